#pragma once

// The figures of the League Statistics window: how often the bowler reaches
// the average, the goal and a chosen threshold, for games and for series,
// every game and series in ascending order, and the team's won/lost record
// split by the bowler's series. The window, its printed page and the
// command-line dump all show these texts (UTF-8); nothing recomputes them.
//
// The routines that use the running values over the weeks also take the
// league's RunningValues, for a caller that shows several figures of one
// league and counts them once; the form without one builds its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/leaguerecord.h"
#include "core/statistics.h"

namespace pv {

// The thresholds the window starts with: 200 for a game, 200 per game for a
// series.
inline constexpr std::int16_t DefaultGamesThreshold = 200;
std::int16_t DefaultSeriesThreshold(const League& lg);

// A threshold as typed into its box: the text's leading number (0 when it
// has none) rounded to a whole number, halves to the even neighbour. A
// number beyond the 16-bit range is brought to its nearest end, so any text
// gives a threshold.
std::int16_t ThresholdOf(std::string_view typed);

// "count of base = pp.pp%"; a base below 1 gives 0.00 as the percentage.
std::string CountCaption(std::int64_t count, std::int64_t base);

// The result of a threshold box: bowled games of the bowled weeks scoring
// `threshold` or more, over GamesBowled; weeks whose series reaches it, over
// WeeksBowled. A game not bowled never counts, whatever the threshold.
std::string GamesAtOverThreshold(const League& lg, std::int16_t threshold);
std::string SeriesAtOverThreshold(const League& lg, std::int16_t threshold);

struct LeagueStatisticsFigures {
    // "Game Statistics"
    std::string totalGames;          // GamesBowled, adjustment included
    std::string gameAverage;         // "##0.0000"
    std::string gamesAtOverAverage;  // each game against the average of its time
    std::string gamesAtOverGoal;
    std::string gamesThreshold;  // the threshold the next figure used
    std::string gamesAtOverThreshold;
    // "Series Statistics"
    std::string totalWeeks;
    std::string seriesAverage;  // the league average times the games per week, "###.00"
    std::string seriesAtOverAverage;
    std::string seriesAtOverGoal;
    std::string seriesThreshold;
    std::string seriesAtOverThreshold;
    // "Team Records": "won - lost = pp.pp%" of the weeks whose series reached
    // the average of its time, and of the other weeks; no adjustment in
    // either.
    std::string overAverageTeamRecord;
    std::string underAverageTeamRecord;
    // "score<TAB>mm/dd/yy" of every bowled game (two-digit scores with a
    // leading 0) and "series<TAB>mm/dd/yy" of every week, in ascending order.
    std::vector<std::string> allGames;
    std::vector<std::string> allSeries;
};

LeagueStatisticsFigures LeagueStatistics(const League& lg, std::int16_t gamesThreshold, std::int16_t seriesThreshold);
LeagueStatisticsFigures LeagueStatistics(const League& lg, std::int16_t gamesThreshold, std::int16_t seriesThreshold,
                                         const RunningValues& run);
// The figures as the window shows them when it opens: with the default
// thresholds.
LeagueStatisticsFigures LeagueStatistics(const League& lg);
LeagueStatisticsFigures LeagueStatistics(const League& lg, const RunningValues& run);

}  // namespace pv
