#pragma once

// The data series of the four graph windows and the two printed graphs: the
// bars, points, reference lines, keys and titles, each a pure function of a
// league. The windows, the printed pages and the command-line printer draw
// these and compute nothing of their own. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

#include "core/leaguerecord.h"
#include "core/weekgamefigures.h"

namespace pv {

// Both bar-chart windows draw on one scale: 0 to 300, a tick every 50, a
// black axis on a grey (8) frame.
inline constexpr std::int16_t BarGraphMin = 0;
inline constexpr std::int16_t BarGraphMax = 300;
inline constexpr std::int16_t BarGraphStep = 50;
inline constexpr std::uint8_t BarGraphAxis = 0;
inline constexpr std::int16_t BarGraphBack = 8;

// Average-Goal-Last: the league average, the season goal and the last
// week's average (its series over its games; 0 when no week is bowled or
// the last week holds no bowled game), coloured 9, 12, 10.
std::vector<FigureBar> AverageGoalLastBars(const League& lg);

// Game No. Avg: one bar per game number 1..GamesPerWeek, the average of every
// bowled game in that column (0 for a column never bowled), labelled
// "Gm1".."Gm9".
std::vector<FigureBar> GameNumberBars(const League& lg);

// Line graphs are drawn in green (10) on a grey (8) frame, the reference
// lines in magenta (13, the average) and yellow (11, the goal).
inline constexpr std::uint8_t LineGraphLine = 10;
inline constexpr std::int16_t LineGraphBack = 8;
inline constexpr std::uint8_t LineGraphFrame = 0;
inline constexpr std::uint8_t AverageKeyColour = 13;
inline constexpr std::uint8_t GoalKeyColour = 11;

struct LineGraphSeries {
    // One value per bowled week, week 1 first.
    std::vector<std::int16_t> points;
    // The value the automatic scale is taken from when there are no points
    // (the chart routine reads its first table entry then), so an empty graph
    // always gets the same scale, around the goal.
    std::int16_t emptyScaleValue = 0;
    std::int16_t step = 0;        // roundTo and gridStep of the scale
    std::int16_t reference1 = 0;  // the average line
    std::int16_t reference2 = 0;  // the goal line

    // The window.
    std::int16_t windowPlotLeft = 0;  // twips
    std::string averageKey;           // beside the magenta key
    std::string goalKey;              // beside the yellow key
    std::string verticalTitle;

    // The printed page.
    std::string pageTitleLine1;  // the vertical title, two lines
    std::string pageTitleLine2;
    std::string pageAverageLegend;
    std::string pageGoalLegend;
};

// League Series Graph: each week's series; the average and goal as series
// (times GamesPerWeek); a scale in steps of 25, or of 50, 100, 250, ... where
// 25 would give the automatic scale more than 14 steps (leagues of many
// games a week), so that its labels keep apart and the grid stays light.
LineGraphSeries SeriesGraphSeries(const League& lg);

// Running Average Graph: the whole part of the running average through each
// week; the league average and the goal; a scale in steps of 10.
LineGraphSeries RunningAverageGraphSeries(const League& lg);

}  // namespace pv
