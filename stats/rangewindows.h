#pragma once

// The two modal tools of the Statistics menu: Scores Within Range (frmRange)
// and What If (frmWhatIf). Both show the figures of core/rangefigures.h for
// the current league.
//
// Object names:
//   frmRange: lblIntro, fraSelectRange with cboLowLimit, cboHighLimit and
//     btnCalculate; fraRangeStats with lblGamesIn, lblTotalGames, lblPercent;
//     fraRangeScores with the column captions and lstRangeScores;
//     picRange (the WindowSurface under the whole window, carrying the pie);
//     btnPrint, btnClose.
//   frmWhatIf: LstRaisePins, LstOverWeeks, LblCurAvg, LblNewAvg,
//     btnCalculate, LblResult, TxtShootNext, LblShootResult, btnClose; a
//     handicap league's window also has LblNextHdcpCaption and LblNextHdcp.

namespace pv {

class frmMain;

// Shows the window modally through the prompter, centred on the screen. The
// range window's "&Print" prints the page of its last calculation's limits.
void ShowScoresWithinRange();
void ShowWhatIf();

// Installs View::ScoresWithinRange and View::WhatIf, and the game, week and
// game-number windows of gridstatswindows.h: every window of this group.
void InstallRangeAndCellWindows(frmMain& w);

}  // namespace pv
