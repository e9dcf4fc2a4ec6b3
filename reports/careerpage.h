#pragma once

// The career page: the career highs and milestone counts, the graph of the
// average by league and the table of every league with its totals row, as
// the career window shows them (core/careerfigures.h), laid out in twips
// after the page header. A table longer than the first page goes on to
// further pages, each with the page header, "continued" and the headings.
// While some league has frames the table gains the frame columns, its
// columns then set closer within the same width.
//
// The graph routine is shared with the window, which draws it on its own
// surface.

#include <cstdint>

#include <QString>

#include "charts/chartprimitives.h"
#include "core/careerfigures.h"
#include "reports/reportframe.h"

namespace pv {

class DrawingSurface;

// The line graph of f.graphPoints with its plot between `top` and
// `bottom` and in the middle of `left` to `right`, twips, with
// f.graphAverage as its reference line, the title above the plot, the axis
// caption under it and the reference line's key below that. On the printer
// black and dashed unless printColour is 1. Draws 900 twips under `bottom`
// and 360 above `top`, and the scale numbers left of the plot, inside a
// margin the caller leaves. The points stand evenly spaced with one
// spacing left of the first and right of the last: 500 twips apart where
// the width given allows it, the plot then only as wide as they need but
// never narrower than 4500 twips, over which fewer points spread out.

void DrawCareerGraph(DrawingSurface& s, ChartDevice device, const CareerFigures& f, int left, int top, int right,
                     int bottom, std::uint8_t printColour);

// The pages the career prints: the first holds the highs, counts, graph
// and the first rows; each further page the next rows.
int CareerPageCount(const CareerFigures& f);

// The career job: "Career Statistics" with the confirmation naming the
// pages it prints and a header naming the bowler of every league.
PrintJob CareerJob(const CareerFigures& f);

// The body, drawn after the job's page header (it starts further pages
// itself). `colour` is the PrintColor preference being 1.
void CareerPage(DrawingSurface& s, const CareerFigures& f, bool colour);

// The window's "&Print": RunPrintJob of the job and the body.
void PrintCareer(const CareerFigures& f, const PrinterSource& printer = SystemPrinter);

}  // namespace pv
