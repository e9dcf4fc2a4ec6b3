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
//     btnCalculate, LblResult, TxtShootNext, LblShootResult, btnClose.

#include <cstdint>

namespace pv {

class frmMain;

// Shows the window modally through the prompter, centred on the screen.
void ShowScoresWithinRange();
void ShowWhatIf();

// The limits of the last calculation of the range window (200 and 300
// before the first), for its printed page.
struct RangeLimits {
    std::int16_t low;
    std::int16_t high;
};
RangeLimits ScoresWithinRangeLimits();

// Installs View::ScoresWithinRange and View::WhatIf, and the game, week and
// game-number windows of gridstatswindows.h: every window of this group.
void InstallRangeAndCellWindows(frmMain& w);

}  // namespace pv
