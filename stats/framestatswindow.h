#pragma once

// frmStatsFrames, the Frame Statistics window: the strike, spare, leave and
// split figures of the open league's frames (core/framefigures.h), for the
// league or, chosen in a drop-down, for one week, ball, lane condition or
// game number. The figures are drawn with DrawFrameFigures
// (reports/framestatspage.h), the routine the printed page draws with.
//
// Object names: the drop-down CboFrameSelection, the drawing surface
// PicFrameStats, the buttons buttPrint and buttClose.

#include <memory>

#include "core/framefigures.h"

class QDialog;
class QWidget;

namespace pv {

class frmMain;

// Reads the open league's frames from the extra database and shows the
// window modally through the prompter; a database that cannot be read is
// reported instead. Does nothing while no league is open.
void RunFrameStatistics(frmMain& window);

// The window over `owner` for `statistics`, not yet shown.
std::unique_ptr<QDialog> MakeFrameStatisticsWindow(QWidget& owner, FrameStatistics statistics);

// Connects "&Frame Statistics..." of the Statistics menu to this window.
// Call once per window.
void InstallFrameStatistics(frmMain& window);

}  // namespace pv
