#pragma once

// The texts of the scores grid's cells (UTF-8), exactly as the grid shows
// them; the grid lays them out and adds nothing.
//
// The routines that use the running values over the weeks also take the
// league's RunningValues, for a caller that shows several figures of one
// league and counts them once; the form without one builds its own.

#include <string>
#include <vector>

#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"

namespace pv {

// Every cell of the grid of `lg`, row by row: row 0 is the header ("Game 1"
// .. "Game G", "Series Total", "Running Avg"), rows 1..WeekSlots the week
// slots. Each row has G + 5 columns for G = lg.games(): 0 label, 1..G games,
// G + 1 spacer, G + 2 series, G + 3 spacer, G + 4 running average. A bowled
// week shows "w]  mm/dd/yy ", its bowled games, its series and the running
// average "###.00"; spacers, games not bowled and unused slots are empty.
//
// A handicap league (`handicap` given, from HandicapFiguresOf with handicap
// on) has two more columns after the series: G + 3 "Hdcp", the week's
// handicap per game, and G + 4 "Hdcp Series"; the spacer and the running
// average follow at G + 5 and G + 6.
std::vector<std::vector<std::string>> GridCellTexts(const League& lg);
std::vector<std::vector<std::string>> GridCellTexts(const League& lg, const RunningValues& run,
                                                    const HandicapFigures* handicap = nullptr);

}  // namespace pv
