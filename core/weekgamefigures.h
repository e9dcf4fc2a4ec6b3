#pragma once

// The figures of the three windows that look at one cell, one row and one
// column of the scores grid: one game (frmStatsCell), one week (frmStatsRow)
// and one game number across the season (frmStatsCol). Every text is UTF-8
// and exactly as the window shows it; the printed pages and the dump use the
// same. Each game is judged against the average used for its week,
// AverageBeforeWeek: the bowler's average as it stood when it was bowled.
//
// The routines that use the running values over the weeks also take the
// league's RunningValues, for a caller that shows several figures of one
// league and counts them once; the form without one builds its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/leaguerecord.h"
#include "core/statistics.h"

namespace pv {

// One bar of a three-bar chart: its value, palette colour and label.
struct FigureBar {
    float value = 0;
    std::uint8_t colour = 0;
    std::string label;
};

// The three windows' chart: scale, step and colours are the same for both.
inline constexpr std::int16_t FigureChartMin = 0;
inline constexpr std::int16_t FigureChartMax = 300;
inline constexpr std::int16_t FigureChartStep = 50;
inline constexpr std::uint8_t FigureChartAxis = 0;
inline constexpr std::int16_t FigureChartBack = 8;

// True when week w (1..WeeksBowled) holds game g (1..GamesPerWeek) and it
// was bowled: the one-game window has something to show.
bool HasBowledGame(const League& lg, int w, int g);

struct GameFigures {
    std::string weekNumber;
    std::string gameNumber;
    std::string date;  // "mmm dd, yyyy"
    std::string score;
    std::string averageUsed;
    std::string lanes;
    std::string ballUsed;
    std::string laneCondition;
    std::string overUnder;  // "12 Pins Under", "8 Pins Over!", "You hit your average!"
};

// Game g of week w. Needs HasBowledGame(lg, w, g); otherwise every text is
// empty.
GameFigures GameStatistics(const League& lg, int w, int g);

struct WeekFigures {
    std::string caption;     // "Statistics for Week 3"
    std::string leagueDate;  // "mmm dd, yyyy"
    std::string lanes;
    std::string series;
    std::string weekAverage;  // "##0.00"
    std::string averageUsed;
    std::string gamesBowled;  // "2 of 3"
    std::string totalGames;
    std::string pointsWon;
    std::string pointsLost;
    std::string notes;
    std::string basedOn;  // "(Based on this week's 180 average)"
    // Gm#, Score, Ball Used, Lane Cond, +/- Avg. for games 1..GamesPerWeek.
    std::vector<std::array<std::string, 5>> rows;
    std::array<std::string, 5> seriesRow;
    std::string chartTitle1;  // "Week 3 Average vs."
    std::string chartTitle2;  // "Running and Goal"
    // The printed week page's second chart line, which reads as the game
    // number page's: "League and Goal".
    std::string pageChartTitle2;
    std::array<FigureBar, 3> bars;
    bool hasPrevious = false;  // "< &Last Week" is enabled
    bool hasNext = false;      // "&Next Week >" is enabled
};

// The week window's chart rectangle, twips.
inline constexpr std::int16_t WeekChartLeft = 5775, WeekChartTop = 810;
inline constexpr std::int16_t WeekChartRight = 7710, WeekChartBottom = 3000;

// Week w, 1..WeeksBowled; any other number gives empty texts, no rows and
// zero bars.
WeekFigures WeekStatistics(const League& lg, int w);
WeekFigures WeekStatistics(const League& lg, int w, const RunningValues& run);

struct GameNumberFigures {
    std::string caption;              // "Statistics for Game 2"
    std::string heading;              // "Game 2 Scores"
    std::vector<std::string> scores;  // "095\t09/10/96", ascending by score
    std::string numberOfGames;
    std::string numberOfWeeks;
    std::string totalPins;
    std::string gameAverage;  // "###.00"
    std::string avgOrHigher;  // "5 of 10 (50.00%)"
    std::string chartTitle1;  // "Game 2 Average vs."
    std::string chartTitle2;  // "League and Goal"
    std::array<FigureBar, 3> bars;
    bool hasPrevious = false;  // "< &Last Game" is enabled
    bool hasNext = false;      // "&Next Game >" is enabled
};

// The game-number window's chart rectangle, twips.
inline constexpr std::int16_t GameNumberChartLeft = 3315, GameNumberChartTop = 750;
inline constexpr std::int16_t GameNumberChartRight = 5170, GameNumberChartBottom = 2910;

// Game number g, 1..GamesPerWeek; any other number counts no game.
GameNumberFigures GameNumberStatistics(const League& lg, int g);
GameNumberFigures GameNumberStatistics(const League& lg, int g, const RunningValues& run);

}  // namespace pv
