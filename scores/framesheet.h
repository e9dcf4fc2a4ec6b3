#pragma once

// The frame sheet (frmFrameSheet): one game of a bowled week entered frame
// by frame, from the scores grid's popup ("&Enter Frames...") or Ctrl+F.
// Ten frame boxes show the marks and running totals; a pin deck of ten
// toggles shows the pins left standing by the ball being entered.
//
// Keys: in the frame boxes 0-9 enter a count, X a strike, / a spare, - a
// miss, F a foul, Backspace takes the last ball back, Enter presses OK. Tab
// moves to the pin deck, where 1-9 and 0 (pin 10) raise or drop the pins
// left standing and Enter throws the ball that leaves them; X, /, -, F and
// Backspace work there too. A ball the rules refuse is shown in a message
// and changes nothing.
//
// OK needs all ten frames. It stores the frames in the extra database and
// then writes their total as the game's score with the grid's own save
// (SaveWorkingCopy, then LeagueChanged), giving the league its identity
// first when it has none. A stored score that differs from the total is
// replaced only after a question. When either write fails the failure is
// shown, the other is put back, and the sheet stays open. Cancel stores
// nothing.

#include <vector>

#include "core/framesheetmodel.h"

namespace pv {

// The grid's tooltip on a game whose stored frames disagree with its score.
inline constexpr char FramesOutOfStepTip[] = "frames out of step";

// Opens the frame sheet modally for game `column` of week `row` (a bowled
// week, a game column; any other cell does nothing). Frames that are out of
// step are offered to be fixed (their total written as the score),
// discarded, or left as they are, before the sheet opens on them.
void EnterFramesCommand(int row, int column);

// The game cells of the open league whose frames are out of step. None
// while the league has no identity, or when the database cannot be read (a
// grid fill shows no message).
std::vector<GameCell> OpenLeagueFramesOutOfStep();

}  // namespace pv
