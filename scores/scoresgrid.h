#pragma once

// The scores grid Grid1 of the main window: one row per week slot of the open
// league, one column per game, then the week's series and the running average,
// and its popup menu "Scores &Grid". Row 0 is the fixed header row and
// column 0 the fixed week-label column; the grid is read-only.
//
// Columns for G = GamesPerWeek: 0 label, 1..G games, G + 1 spacer,
// G + 2 "Series Total", G + 3 spacer, G + 4 "Running Avg".

namespace pv {

class frmMain;

// Fills the grid of the main window from the working copy: hides the season
// tree, rebuilds every cell and shows the grid. A league just opened (the
// grid was hidden) starts at row 1, column 1, shown from the top; a refill of
// the league already shown keeps the current cell (within the league's
// columns) and the scrolling. Nothing can fail. Does nothing before the main
// window exists.
void FillScoresGrid();

// The grid's current cell, the subject of every popup command: row = week
// slot 1..99, column = 1..G + 4; never the fixed row or column. 0 before the
// first fill or without a main window.
int CurrentGridRow();
int CurrentGridColumn();

// Installs View::FillScoresGrid and connects the grid's mouse handling and
// the items of mnuScoresGrid. The three statistics items and the print item
// run View::GameStats, View::WeekStats, View::ColumnStats and
// View::PrintScoresGrid; the edit and delete items call the week editors.
void InstallScoresGrid(frmMain& w);

}  // namespace pv
