#pragma once

// The figures of the four breakdown windows: the league's bowled games
// grouped by the ball used, the lane condition, the month of the week and
// the lane pair. Each routine returns exactly the grid rows (cell texts,
// UTF-8, left to right) and, for the first three, the bar chart entries the
// window shows; its printed page and the command-line dump use the same.
//
// A game is at/over average when its score reaches AverageBeforeWeek of its
// week. Shares of all games are taken of GamesBowled, which includes
// AdjGames; a base below 1 shows 0.00 as the share.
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

// One bar: the group's average (pins / games as a 32-bit float, 0 for a
// group without games), its palette colour and its label under the bar.
struct BarFigure {
    float value = 0.0f;
    std::uint8_t colour = 0;
    std::string label;
};

// The tallies of one group, for pages that lay the figures out their own way.
struct GroupTally {
    std::int32_t games = 0;  // bowled games
    std::int32_t pins = 0;
    std::int32_t atOver = 0;  // games at/over the average of their week
};

using GridRow = std::vector<std::string>;

struct Breakdown {
    std::vector<BarFigure> bars;     // one per group, groups without games too
    std::vector<GroupTally> groups;  // one per group, in the bars' order
    std::vector<GridRow> rows;       // one per group with games, five cells
};

// Balls 0..5 (0 is "Unknown"); a ball number above 5 counts as ball 0, as
// its name does. Bar labels are the names cut or padded to 10 characters.
Breakdown ByBall(const League& lg);
Breakdown ByBall(const League& lg, const RunningValues& run);
// Lane conditions 0..6; a condition number above 6 counts as condition 0,
// whose default name "Unsure" it is shown under elsewhere. Bar labels are
// the names cut to 9 characters.
Breakdown ByLaneCondition(const League& lg);
Breakdown ByLaneCondition(const League& lg, const RunningValues& run);
// Months January..December of the weeks' dates, whatever the year; a week
// whose date is no calendar day (damaged data) falls in no month.
Breakdown ByMonth(const League& lg);
Breakdown ByMonth(const League& lg, const RunningValues& run);

// The first lane of a week's lane pair, from its WeekLanes text: the whole
// number before the first "-". A text without a dash, or whose part before
// it is empty, not a whole number or below 1, gives 1; a number above 32767
// gives 32767.
std::int16_t LaneKey(std::string_view lanes);

struct LaneNumbersBreakdown {
    // One row per lane pair that occurs, ascending by first lane: lanes,
    // games, pins, average, at/over, points won, points lost.
    std::vector<GridRow> rows;
};

LaneNumbersBreakdown ByLaneNumbers(const League& lg);
LaneNumbersBreakdown ByLaneNumbers(const League& lg, const RunningValues& run);

}  // namespace pv
