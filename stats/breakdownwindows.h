#pragma once

// The four breakdown windows: the open league's games by ball used, lane
// condition, month and lane pair (figures of core/breakdowns.h). Each shows
// its grid and, but for the lane pairs, a bar chart of the group averages
// above it; "&Print" prints its page, "&Close" closes it.
//
// Object names: the windows frmStatsBall, frmStatsLaneCondition,
// frmStatsMonth and frmStatsLaneNumbers; in each the grid grdStats (row 0
// is the header row), the chart surface picChart (a WindowSurface; not in
// the lane numbers window), and the buttons buttPrint and buttClose.

namespace pv {

class frmMain;

enum class BreakdownKind { Ball, LaneCondition, Month, LaneNumbers };

// Shows the window of `kind` modally through the prompter for the open
// league; does nothing while no league is open.
void RunBreakdown(frmMain& window, BreakdownKind kind);

}  // namespace pv
