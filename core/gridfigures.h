#pragma once

// The texts of the scores grid's cells (UTF-8), exactly as the grid shows
// them; the grid lays them out and adds nothing.

#include <string>
#include <vector>

#include "core/leaguerecord.h"

namespace pv {

// Every cell of the grid of `lg`, row by row: row 0 is the header ("Game 1"
// .. "Game G", "Series Total", "Running Avg"), rows 1..WeekSlots the week
// slots. Each row has G + 5 columns for G = lg.games(): 0 label, 1..G games,
// G + 1 spacer, G + 2 series, G + 3 spacer, G + 4 running average. A bowled
// week shows "w]  mm/dd/yy ", its bowled games, its series and the running
// average "###.00"; spacers, games not bowled and unused slots are empty.
std::vector<std::vector<std::string>> GridCellTexts(const League& lg);

}  // namespace pv
