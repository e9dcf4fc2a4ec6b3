#pragma once

// The two printed graphs, each one page: the running average graph ("Season
// Average Graph") and the series graph ("Series Graph"). The page is laid
// out for the paper from the league, not copied from a window.
//
// The page routines draw the body under the page header on the printer
// surface, so the print preview and the command-line printer print the same
// page through the print flow of reports/reportframe.h; the Print routines
// are the windows' "&Print" buttons: the job-retry flow around the page of
// the open league.

#include <cstdint>

#include "core/leaguerecord.h"
#include "reports/reportframe.h"

namespace pv {

class DrawingSurface;

// The body of each page (the page header is the print flow's): the graph in
// a plot from (ScaleWidth / 8, 4000) to (7 ScaleWidth / 8, 9000), its
// vertical title, "Week Number" and the legend of the two reference lines.
// Unless printColour is 1 the graph is black, the average line and its
// sample dashed and the goal line and its sample dotted. Leaves DrawStyle 0
// and DrawWidth 1.
void RunningAverageGraphPage(DrawingSurface& page, const League& lg, std::uint8_t printColour);
void SeriesGraphPage(DrawingSurface& page, const League& lg, std::uint8_t printColour);

// The print jobs of the open league (PrintJobId::RunningAverageGraph,
// PrintJobId::SeriesGraph) with their confirmation, busy notice and printer
// error retry, printing where `printer` says (the system print dialog by
// default). Use Preferences.PrintColor.
void PrintRunningAverageGraph(const PrinterSource& printer = SystemPrinter);
void PrintSeriesGraph(const PrinterSource& printer = SystemPrinter);

}  // namespace pv
