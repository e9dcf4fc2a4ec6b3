#pragma once

// The Final Tally of the New Scores wizard: the week's and the season's
// figures as they will be once the week being entered is saved.

#include <cstdint>
#include <span>
#include <string>

#include "core/leaguerecord.h"

namespace pv {

struct FinalTally {
    std::string date;             // the chosen date, "mm/dd/yy"
    int week = 0;                 // the week's number: WeeksBowled + 1
    int games = 0;                // the week's bowled games
    int series = 0;               // the pins of those games
    std::string average;          // series / games in general format; "0" without games
    std::string previousAverage;  // the league average before the week, "##0.0000"
    std::string newAverage;       // the league average with the week, "##0.0000"
    int goal = 0;                 // SeasonGoal
    std::int64_t totalPins = 0;   // TotalPins + series
    std::int64_t totalGames = 0;  // GamesBowled + games
    std::int64_t totalWeeks = 0;  // WeeksBowled + AdjWeeks + 1
};

// The tally of `lg` with a week bowled on day serial `date` whose games
// 1..GamesPerWeek scored `scores` (scores[0] is game 1; entries beyond
// GamesPerWeek are ignored, missing ones count as not bowled). A negative
// score is a game not bowled, as the statistics count it. The season figures
// include the mid-season adjustments; every average is the exact quotient of
// the pins and games, rounded once.
FinalTally ComputeFinalTally(const League& lg, std::span<const std::int16_t> scores, double date);

}  // namespace pv
