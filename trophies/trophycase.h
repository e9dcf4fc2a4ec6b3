#pragma once

// The trophy case, frmTrophyCase: a modal window with the 23 badges of
// AwardTable and the lines of each award written beside its badge. Nothing
// is kept: the awards are tested against the open league at every opening.
//
// Object names: frmTrophyCase; picTrophyCase, the light grey surface that
// fills the window and carries the written lines (a WindowSurface); the
// badge panels by their table names (Pnl150Game .. PnlTriplicate), raised
// when the award was received and sunken when not, each holding its picture
// named with "pic" for "Pnl" (pic150Game .. picTriplicate); buttClose.

#include <array>

#include "core/trophies.h"

namespace pv {

class DrawingSurface;
class frmMain;

// A badge's panel is BadgeWidth x BadgeHeight twips with its top-left
// corner at (BadgeLeft(column), BadgeTop(row)); column 1..3, row 1..9.
inline constexpr int BadgeWidth = 1125;
inline constexpr int BadgeHeight = 600;
int BadgeLeft(int column);
int BadgeTop(int row);

// Writes the lines of every award beside its badge, in screen font 15 with
// PrintAt: left edge 60 twips right of the badge, top at the badge's top
// plus the line's offset. Awards are written in the order given.
void WriteAwardLines(DrawingSurface& surface, const std::array<Award, AwardCount>& awards);

// Shows the trophy case of the open league (CurrentLeague.recordNumber > 0)
// modally through the prompter, centred on the screen; does nothing without
// an open league.
void RunTrophyCase(frmMain& window);

// Installs View::TrophyCase ("&Trophy Case" and the toolbar's Trophy
// button) for `window`. A routine run after the window is gone does nothing.
void InstallTrophyCase(frmMain& window);

}  // namespace pv
