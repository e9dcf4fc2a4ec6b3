#pragma once

// The frame statistics as the Frame Statistics window shows them and its
// page prints them: the figures' lines, the table of the most frequent
// leaves and a rack picture of how often each pin was left standing, all
// from core/framefigures.h and laid out in twips on a DrawingSurface. The
// window draws DrawFrameFigures on its own surface; the page draws it after
// the page header under a heading naming the selection.

#include <string>
#include <vector>

#include "charts/chartprimitives.h"
#include "core/framefigures.h"
#include "reports/reportframe.h"

namespace pv {

class DrawingSurface;

// One entry of the window's drop-down: the league, or one group of a
// breakdown, with the text that names it and the figures it shows. The
// figures belong to the FrameStatistics the choice was made from.
struct FrameChoice {
    FrameSelection selection = FrameSelection::League;
    int number = 0;     // the group's number; 0 for the league
    std::string label;  // "League", "Week 3 (09/14/26)", "Ball: Hammer", "Lane Condition: Dry", "Game 2"
    const FrameFigures* figures = nullptr;
};

// "League", then every week, ball, lane condition and game number with
// frames, in that order, each breakdown in ascending number.
std::vector<FrameChoice> FrameChoicesOf(const FrameStatistics& statistics);

// The choice of `selection` and `number` (number ignored for the league),
// or nullptr when no such group holds frames.
const FrameChoice* FindFrameChoice(const std::vector<FrameChoice>& choices, FrameSelection selection, int number);

// The room DrawFrameFigures takes for `f`, twips: FrameFiguresWidth across
// and FrameFiguresHeightOf(f) down.
inline constexpr int FrameFiguresWidth = 9600;
int FrameFiguresHeightOf(const FrameFigures& f);

// Draws `f` with its top-left corner at (left, top): the lines in two
// columns (caption, value ending at the column's right), under them the
// leaves (pins, left, made, conversion %) on the left and the rack on the
// right, back row at the top as the bowler sees it, each pin a circle with
// its pin-left count inside and its number under it. On the printer black
// unless `colour`.
void DrawFrameFigures(DrawingSurface& s, ChartDevice device, const FrameFigures& f, int left, int top, bool colour);

// The page's body after the page header: the choice's label as a heading,
// then DrawFrameFigures.
void FrameStatisticsPage(DrawingSurface& s, const FrameChoice& choice, bool colour);

// The page's job: "Frame Statistics", one page, job retry.
const PrintJob& FrameStatisticsJob();

// The window's "&Print": RunPrintJob of the page of `choice` (its figures
// copied now), in colour when the PrintColor preference is 1.
void PrintFrameStatistics(const FrameChoice& choice, const PrinterSource& printer = SystemPrinter);

// The page as one document on `surface` without any question, for
// pinvale-print.
PrintResult PrintFrameStatisticsDocument(const FrameChoice& choice, DrawingSurface& surface, bool colour);

}  // namespace pv
