#pragma once

// The four graph windows that stand beside the main window while a league
// is open: frmGrAvGoLa ("Avg-Goal-Last") and frmGrGameNo ("Game No. Avg"),
// bar charts; frmGrSeries ("League Series Graph") and frmGrRunAvg ("Running
// Average Graph"), line graphs with "&Print" (btnPrint) and "&Close"
// (btnClose). Each draws its picture (graphdrawing.h) on a surface named
// picGraph that fills it, from the open league, whenever it is opened,
// resized, restored from minimised or told that the league changed; a
// minimised window is not drawn until it is restored.
//
// A window opens where the "Window Positions" settings put it; a size or
// place not stored (0), or a place wholly off every screen, takes its
// default. Closing (its own "&Close", the frame, the league closing, the
// program ending) unloads it: its toolbar button comes up and, when the
// Remember preference is 1 and it is in its normal state, its place and
// size are stored. The toolbar buttons tbGrAvGoLa .. tbGrRunAvg are pressed
// exactly while their window is shown.

namespace pv {

class frmMain;

enum class GraphKind { AverageGoalLast, GameNumber, Series, RunningAverage };

// The Graphs menu command of one window: hides a shown window (button up),
// or draws and shows it (button pressed), loading it first if needed.
void ToggleGraphWindow(GraphKind kind);

// Shows every window whose Load preference (LoadGrAvGoLa ...) is 1.
void ShowPreferredGraphWindows();

// Redraws every shown window that is not minimised.
void RedrawGraphWindows();

// Unloads the four windows.
void CloseGraphWindows();

// Installs View::RedrawGraphs, ShowPreferredGraphs, CloseGraphWindows and the
// four Graph... commands of the menu and toolbar.
void InstallGraphWindows(frmMain& window);

}  // namespace pv
