/*
 * Draws the four graphs as bar charts or line graphs, on any surface and at any size. A draw
 * routine first derives its data from the league, then copies it into BarTable or PointTable, and
 * last calls the chart routine with just the number of entries. Both tables are shared by all
 * graphs, so filling and drawing must follow each other with no other chart between them.
 */
#include "graphs/graphdrawing.h"

#include <algorithm>
#include <cstddef>

#include "app/recordtext.h"
#include "charts/chartprimitives.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/numbers.h"

namespace pv {
namespace {

constexpr int KeyFont = 16;    // MS Sans Serif 8
constexpr int TitleFont = 17;  // MS Sans Serif 8 bold

void DrawBars(DrawingSurface& s, const std::vector<FigureBar>& bars, std::uint8_t printColour)
{
    const std::int16_t count = FillBarTable(bars);
    // A surface of 2490 by 3000 twips gets the frame (400, 225) to (2140, 2250).
    DrawBarChart(s, ChartDevice::Window, count, 400, 225, ChartTwips(s.Width() - 350.0), ChartTwips(s.Height() - 750.0),
                 BarGraphMin, BarGraphMax, BarGraphStep, BarGraphAxis, BarGraphBack, printColour);
}

// A key: a box filled in its colour, outlined in the foreground colour, and
// its text beside it.
void DrawKey(DrawingSurface& s, std::uint8_t colour, int top, const std::string& text)
{
    s.Line(120, top, 450, top + 195, PaletteColor(colour), LineMode::FilledBox);
    s.Line(120, top, 450, top + 195, s.ForeColor(), LineMode::Box);
    PrintAt(s, KeyFont, 525, top + 15, Text(text));
}

void DrawLines(DrawingSurface& s, const LineGraphSeries& series, std::uint8_t printColour)
{
    const int height = s.Height();
    const std::int16_t count = FillPointTable(series);
    // Each key box is 195 high, so the first ends at height - 705 and leaves 45 twips before the
    // second.
    DrawKey(s, AverageKeyColour, height - 900, series.averageKey);
    DrawKey(s, GoalKeyColour, height - 660, series.goalKey);
    const std::int16_t left = series.windowPlotLeft;
    const std::int16_t right = ChartTwips(s.Width() - 270.0);
    // At a height of 4500 the plot ends at 3145, "Week Number" stands at 3445 and the keys start
    // at 3600, so the three don't overlap.
    const std::int16_t bottom = ChartTwips(height - 1355.0);
    DrawLineGraph(s, ChartDevice::Window, count, left, 375, right, bottom, 1, 1, series.step, series.step,
                  LineGraphFrame, LineGraphLine, LineGraphBack, series.reference1, series.reference2, printColour);
    PrintAt(s, TitleFont, 50, 75, Text(series.verticalTitle));
    PrintCentredBetween(s, TitleFont, left, right, bottom + 300, QStringLiteral("Week Number"));
}

}  // namespace

std::int16_t ChartTwips(double twips) { return ToInt16(twips); }

std::int16_t FillBarTable(const std::vector<FigureBar>& bars)
{
    const std::size_t count = std::min<std::size_t>(bars.size(), BarTableSize);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries count from 1. Those above the returned count keep what an earlier chart left
        // there.
        BarEntry& e = BarTable[i + 1];
        e.value = bars[i].value;
        e.colour = bars[i].colour;
        e.label = Text(bars[i].label);
    }
    return static_cast<std::int16_t>(count);
}

std::int16_t FillPointTable(const LineGraphSeries& series)
{
    const std::size_t count = std::min<std::size_t>(series.points.size(), PointTableSize);
    for (std::size_t k = 0; k < count; ++k) PointTable[k + 1] = series.points[k];
    // The count stays 0 although entry 1 is written, so it serves the scale and isn't counted as a
    // point.
    if (count == 0) PointTable[1] = series.emptyScaleValue;
    return static_cast<std::int16_t>(count);
}

void DrawAverageGoalLastGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour)
{
    DrawBars(surface, AverageGoalLastBars(lg), printColour);
}

void DrawGameNumberGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour)
{
    DrawBars(surface, GameNumberBars(lg), printColour);
}

void DrawSeriesGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour)
{
    DrawLines(surface, SeriesGraphSeries(lg), printColour);
}

void DrawRunningAverageGraph(DrawingSurface& surface, const League& lg, std::uint8_t printColour)
{
    DrawLines(surface, RunningAverageGraphSeries(lg), printColour);
}

}  // namespace pv
