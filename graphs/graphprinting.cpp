/*
 * Lays out a line graph and its legend on a printer page and runs the print jobs for it. The page
 * routines turn a league into a series and share GraphPage, which fills PointTable before the
 * chart routine draws from it. Horizontal places follow the paper's width, while vertical ones are
 * fixed.
 */
#include "graphs/graphprinting.h"

#include "app/preferences.h"
#include "app/recordtext.h"
#include "charts/chartprimitives.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/graphseries.h"
#include "core/numbers.h"
#include "core/store.h"
#include "graphs/graphdrawing.h"

namespace pv {
namespace {

constexpr int PageFont = 11;  // Arial 8 bold
constexpr std::int16_t PlotTop = 4000;
constexpr std::int16_t PlotBottom = 9000;

// A legend line: a sample of the reference line as the graph draws it, and
// its text.
void LegendLine(DrawingSurface& s, bool colour, std::uint8_t paletteColour, int blackStyle, int y,
                const std::string& text)
{
    // Colour samples are told apart by their colour, black ones by their line style.
    s.SetDrawWidth(colour ? 3 : 1);
    s.SetDrawStyle(colour ? DrawSolid : blackStyle);
    // The sample ends at 750, 50 short of its text, and lies 80 below the text's top.
    s.Line(300, y + 80, 750, y + 80, PaletteColor(colour ? paletteColour : 0));
    PrintAt(s, PageFont, 800, y, Text(text));
}

void GraphPage(DrawingSurface& s, const LineGraphSeries& series, std::uint8_t printColour)
{
    const std::int16_t count = FillPointTable(series);
    // A page 12000 wide gives a plot from 1500 to 10500.
    const std::int16_t left = ChartTwips(RoundHalfEven(0.125 * s.ScaleWidth()));
    const std::int16_t right = ChartTwips(RoundHalfEven(0.875 * s.ScaleWidth()));
    DrawLineGraph(s, ChartDevice::Printer, count, left, PlotTop, right, PlotBottom, 1, 1, series.step, series.step,
                  LineGraphFrame, LineGraphLine, -1, series.reference1, series.reference2, printColour);
    // The vertical title either side of the plot's middle height.
    const int middle = (PlotTop + PlotBottom) / 2;
    // With the middle at 6500 the two title lines start at 6350 and 6530, both ending 420 left of
    // the plot.
    PrintRightAligned(s, PageFont, left - 420, middle - 150, Text(series.pageTitleLine1));
    PrintRightAligned(s, PageFont, left - 420, middle + 30, Text(series.pageTitleLine2));
    PrintCentredBetween(s, PageFont, left, right, PlotBottom + 255, QStringLiteral("Week Number"));
    const bool colour = printColour == 1;
    LegendLine(s, colour, AverageKeyColour, DrawDash, 10400, series.pageAverageLegend);
    LegendLine(s, colour, GoalKeyColour, DrawDot, 10700, series.pageGoalLegend);
    // LegendLine leaves its pen set: width 3 after a colour page, dots after a black one.
    s.SetDrawStyle(DrawSolid);
    s.SetDrawWidth(1);
}

}  // namespace

void RunningAverageGraphPage(DrawingSurface& page, const League& lg, std::uint8_t printColour)
{
    GraphPage(page, RunningAverageGraphSeries(lg), printColour);
}

void SeriesGraphPage(DrawingSurface& page, const League& lg, std::uint8_t printColour)
{
    GraphPage(page, SeriesGraphSeries(lg), printColour);
}

void PrintRunningAverageGraph(const PrinterSource& printer)
{
    // The league and the colour preference are read when the page is drawn, not when the job is
    // set up.
    RunPrintJob(
        PrintJobFor(PrintJobId::RunningAverageGraph),
        [](DrawingSurface& s) { RunningAverageGraphPage(s, CurrentLeague.league, Preferences.PrintColor); }, printer);
}

void PrintSeriesGraph(const PrinterSource& printer)
{
    RunPrintJob(
        PrintJobFor(PrintJobId::SeriesGraph),
        [](DrawingSurface& s) { SeriesGraphPage(s, CurrentLeague.league, Preferences.PrintColor); }, printer);
}

}  // namespace pv
