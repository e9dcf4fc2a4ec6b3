#pragma once

// The pictures of the four graph windows, drawn from the data series of
// core/graphseries.h on any DrawingSurface (the window's own, or a recording
// one in tests). Each routine takes the window's size from the surface's
// Width and Height, twips, and draws the whole picture on a cleared surface.
// printColour is the PrintColor preference, which the chart routines use on
// the printer only.

#include <cstdint>
#include <vector>

#include "core/graphseries.h"
#include "core/leaguerecord.h"

namespace pv {

class DrawingSurface;

// Bar charts: the frame from (400, 225) to (width - 350, height - 750).
void DrawAverageGoalLastGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour);
void DrawGameNumberGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour);

// Line graphs: the two keys at the lower left, the plot from (its left, 375)
// to (width - 270, height - 1355), the vertical title and "Week Number".
void DrawSeriesGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour);
void DrawRunningAverageGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour);

// Fills BarTable with `bars` (at most its size); gives the count filled.
std::int16_t FillBarTable(const std::vector<FigureBar>& bars);

// Fills PointTable with the series' points (at most its size) and gives the
// count. Without points the first entry holds the series' emptyScaleValue,
// which the line graph's automatic scale then reads, so an empty graph never
// takes its scale from whatever another graph left in the table.
std::int16_t FillPointTable(const LineGraphSeries& series);

// A twips value brought into the 16-bit range the chart routines take.
std::int16_t ChartTwips(double twips);

}  // namespace pv
