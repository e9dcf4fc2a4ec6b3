#pragma once

// frmStatsCareer, the Career Statistics window: every league of the
// datafile in one table with the career's totals, the career highs and
// milestone counts, and a graph of the average by league. Its figures are
// those of core/careerfigures.h, read from the datafile when it opens;
// "&Print" prints them (reports/careerpage.h).
//
// Object names: the frames fraHighs, fraCounts, fraGraph, fraLeagues; the
// table GrdCareer (the headings, one row per league; it takes the focus and
// scrolls; the frame columns CareerFrameColumns follow the others while
// some league has frames), under it GrdCareerTotals (the totals row, always in sight) and
// the notes LblCareerNote<i>; for high i (from 0) the labels
// LblHigh<i>Caption, LblHigh<i>, LblHigh<i>League and LblHigh<i>Date; for
// count i LblCount<i>Caption and LblCount<i>; the graph surface
// PicCareerGraph; the buttons buttPrint and buttClose. The window shows
// fewer rows, and then a lower graph, rather than pass the screen's
// available height.

#include <memory>

#include "core/careerfigures.h"

class QDialog;
class QWidget;

namespace pv {

class frmMain;

// Reads the career and shows the window modally through the prompter,
// centred on `window`. A datafile that cannot be read is reported instead.
void RunCareerStatistics(frmMain& window);

// The window over `owner`, filled from `figures` and not yet shown: what
// RunCareerStatistics shows once it has read them.
std::unique_ptr<QDialog> MakeCareerWindow(QWidget& owner, CareerFigures figures);

// Installs View::CareerStatistics (this window) for `window`. Call once per
// window; a view run after the window is gone does nothing.
void InstallCareerStatistics(frmMain& window);

}  // namespace pv
