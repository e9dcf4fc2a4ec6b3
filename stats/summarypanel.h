#pragma once

// The summary panel on the left of the main window: the bowler's name, the
// Pin-O-Meter with the average and the goal, the league particulars, the
// team with its won/lost record (SSTab1), and the league's highs and lows
// with their dates (HighLowTab). The summary refresh fills all of it, and
// the status bar texts, from the current league.
//
// Object names of what InstallSummaryPanel builds:
//   tabPinOMeter: picPinOMeter (the black picture surface carrying the
//     dial, a WindowSurface), on it PnlMainName, lblMainAverageCaption,
//     lblMainAverage, lblMainGoalCaption, lblMainGoal
//   tabLeague: lblMainHouse, lblMainLeagueName, lblMainLeagueDay,
//     lblMainStartDate, lblMainEndDate
//   tabTeam: lblMainTeam, lblMainMember(1) .. lblMainMember(5),
//     lblMainPointsWon, lblMainPointsLost, lblMainWinPercent
//   tabHighs: lblMainHighGame, lblMainHighSeries, lblMainHighAverage and
//     their date labels lblMainHighGameDate, lblMainHighSeriesDate,
//     lblMainHighAverageDate; under them, shown for a handicap league only,
//     lblMainHighHdcpGame and lblMainHighHdcpSeries with their captions and
//     date labels
//   tabLows: the same with Low
// Fixed captions are labels too, named after their value label with
// "Caption" added.

#include "core/leaguerecord.h"
#include "stats/pinometer.h"

namespace pv {

class frmMain;

// Builds the panel's labels and picture into the tab pages of `w` (once per
// window) and installs View::RefreshSummary, which refreshes the panel of
// `w` while that window lives.
void InstallSummaryPanel(frmMain& w);

// The summary refresh: every label, the dial and the three status bar
// panels of `w` from CurrentLeague, then a repaint. Does nothing on a window
// the panel was not installed into.
void RefreshSummary(frmMain& w);

// The dial the refresh draws for `league`: the average rounded to a whole
// number (halves to even), the goal, the pin and game totals with the
// adjustments, and the panel's fixed scale, colours and captions.
PinOMeter SummaryPinOMeter(const League& league);

}  // namespace pv
