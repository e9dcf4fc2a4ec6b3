#include "reports/careerpage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "app/preferences.h"
#include "app/recordtext.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/graphseries.h"

namespace pv {

namespace {

// Printer fonts of the page.
constexpr int SectionFont = 5;
constexpr int CaptionFont = 9;
constexpr int ValueFont = 7;
constexpr int HeadingFont = 17;
constexpr int RowFont = 16;
constexpr int TotalsFont = 17;
constexpr int NoteFont = 8;
// The graph's fonts, the same numbers in either font set.
constexpr int GraphTitleFont = 17;
constexpr int GraphTextFont = 16;

// Palette numbers of coloured printing.
constexpr int SectionColour = 9;
constexpr int HeadingColour = 11;
constexpr int Black = 0;

// "continued" on a further page: right-aligned under the header's
// "Printed" line, as on the other pages that go on.
constexpr int PrintedFont = 11;
constexpr int PrintedY = 750;
constexpr int ContinuedGap = 30;

// Twips. Rows end above the page's foot on every printer the program
// prints to: a letter page less its margins.
constexpr int PageBottom = 14700;
constexpr int BlockTop = 1250;
constexpr int LinesTop = BlockTop + 380;
constexpr int LinePitch = 250;
constexpr int CountsLeft = 6700;
constexpr int GraphGap = 150;
constexpr int GraphAbove = 360;  // the graph's title above its plot
constexpr int GraphBelow = 900;  // its scale numbers, axis caption and key
constexpr int PlotHeight = 3000;
constexpr int PlotMargin = 700;  // either side of the page, room for the scale numbers
constexpr int RowPitch = 220;
constexpr int HeadingsToRows = 280;
constexpr int LaterTableTop = 1300;

// The spacing of the chart's points where the plot has room for it, and the
// narrowest plot, over which fewer points spread out.
constexpr int PointSpacing = 500;
constexpr int MinimumPlotWidth = 4500;

// The reference line that is not drawn: below every scale.
constexpr std::int16_t NoReference = std::numeric_limits<std::int16_t>::min();

// The table's columns: where each starts (left-aligned) or ends
// (right-aligned), and where a left-aligned text must end.
struct Column {
    int x;
    bool right;
    int xmax;
};
constexpr std::array<Column, 7> Columns{{
    {0, false, 2300},
    {2400, false, 6000},
    {6800, true, 0},
    {7900, true, 0},
    {9000, true, 0},
    {10250, true, 0},
    {11300, true, 0},
}};
// With the frame columns the same table is drawn closer, ending at the same right.
constexpr std::array<Column, 10> FrameColumns{{
    {0, false, 1500},
    {1600, false, 3700},
    {4300, true, 0},
    {5250, true, 0},
    {6350, true, 0},
    {7500, true, 0},
    {8250, true, 0},
    {9200, true, 0},
    {10100, true, 0},
    {11300, true, 0},
}};

// The columns of the table of `f`, and a cell's or heading's text by column.
std::span<const Column> ColumnsOf(const CareerFigures& f)
{
    if (f.hasFrames) return FrameColumns;
    return Columns;
}

const std::string& CellOf(const CareerRow& row, std::size_t c)
{
    const auto cells = row.cells();
    return c < cells.size() ? *cells[c] : *row.frameCells()[c - cells.size()];
}

const char* HeadingOf(std::size_t c)
{
    return c < CareerColumns.size() ? CareerColumns[c] : CareerFrameColumns[c - CareerColumns.size()];
}

// `text` in `font` from x, cut short with "..." where it would pass xmax.
void PrintWithin(DrawingSurface& s, int font, int x, int xmax, int y, const QString& text)
{
    s.SetFont(font);
    if (x + s.TextWidth(text) <= xmax) return PrintAt(s, font, x, y, text);
    const QString more = QStringLiteral("...");
    QString fitted = text;
    while (!fitted.isEmpty() && x + s.TextWidth(fitted + more) > xmax) fitted.chop(1);
    PrintAt(s, font, x, y, fitted + more);
}

void PrintColoured(DrawingSurface& s, bool colour, int palette, int font, int x, int y, const QString& text)
{
    if (colour) s.SetForeColor(PaletteColor(palette));
    PrintAt(s, font, x, y, text);
    if (colour) s.SetForeColor(PaletteColor(Black));
}

void PrintRow(DrawingSurface& s, std::span<const Column> columns, int font, int y, const CareerRow& row)
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        const QString text = Text(CellOf(row, c));
        if (col.right)
            PrintRightAligned(s, font, col.x, y, text);
        else
            PrintWithin(s, font, col.x, col.xmax, y, text);
    }
}

void PrintHeadings(DrawingSurface& s, std::span<const Column> columns, int y, bool colour)
{
    if (colour) s.SetForeColor(PaletteColor(HeadingColour));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        const QString text = QLatin1String(HeadingOf(c));
        if (col.right)
            PrintRightAligned(s, HeadingFont, col.x, y, text);
        else
            PrintAt(s, HeadingFont, col.x, y, text);
    }
    if (colour) s.SetForeColor(PaletteColor(Black));
    s.Line(0, y + RowPitch + 15, columns.back().x, y + RowPitch + 15, s.ForeColor());
}

void PrintContinued(DrawingSurface& s)
{
    s.SetFont(PrintedFont);
    const int y = PrintedY + s.TextHeight(QString()) + ContinuedGap;
    PrintRightAligned(s, NoteFont, s.ScaleWidth(), y, QStringLiteral("continued"));
}

// Where the first page's parts stand; the block of highs and counts is as
// tall as the longer of the two lists.
struct FirstPage {
    int plotTop;
    int plotBottom;
    int tableTop;
};

// Each high takes two lines, the league's name under its figures, so that a
// name as long as its field is printed whole.
constexpr int LinesPerHigh = 2;
constexpr int HighLeagueIndent = 300;

FirstPage FirstPageOf(const CareerFigures& f)
{
    const int lines = int(std::max(f.highs.size() * LinesPerHigh, f.counts.size()));
    const int plotTop = LinesTop + lines * LinePitch + GraphGap + GraphAbove;
    const int plotBottom = plotTop + PlotHeight;
    return {plotTop, plotBottom, plotBottom + GraphBelow + GraphGap};
}

// The plot's width and the spacing of its points, both twips: one spacing
// before the first point, between each two and after the last, so that
// the points fill the plot. Whole twips, so that the chart puts every
// point exactly where the spacing says.
struct PlotSpan {
    int width;
    int spacing;
};

PlotSpan PlotSpanOf(int points, int room)
{
    const int places = points + 1;
    const int wanted = std::max(PointSpacing, MinimumPlotWidth / places);
    const int spacing = std::max(1, std::min(wanted, room / places));
    return {spacing * places, spacing};
}

// Rows a table from `headings` down holds.
int RowsFrom(int headings) { return (PageBottom - RowPitch - (headings + HeadingsToRows)) / RowPitch + 1; }

}  // namespace

void DrawCareerGraph(DrawingSurface& s, ChartDevice device, const CareerFigures& f, int left, int top, int right,
                     int bottom, std::uint8_t printColour)
{
    const bool printer = device == ChartDevice::Printer;
    const bool black = printer && printColour != 1;
    // A short career gets a narrower plot, in the middle of the room.
    const std::size_t count = std::min(f.graphPoints.size(), std::size_t(PointTableSize));
    const PlotSpan span = PlotSpanOf(int(count), right - left);
    left += (right - left - span.width) / 2;
    right = left + span.width;
    PrintCentredBetween(s, GraphTitleFont, left, right, top - GraphAbove + 30, Text(f.graphTitle));

    // The chart table is shared by every chart, so it is filled just before.
    for (std::size_t k = 0; k < count; ++k) PointTable[k + 1] = f.graphPoints[k];
    if (count == 0) PointTable[1] = CareerGraphEmptyScale;
    const auto twips = [](int v) { return static_cast<std::int16_t>(std::clamp<int>(v, 0, 32767)); };
    DrawLineGraph(s, device, static_cast<std::int16_t>(count), twips(left), twips(top), twips(right), twips(bottom), 1,
                  1, f.graphStep, f.graphStep, LineGraphFrame, LineGraphLine, printer ? -1 : LineGraphBack,
                  f.graphAverage, NoReference, printColour, twips(span.spacing));
    s.SetDrawWidth(1);
    s.SetDrawStyle(DrawSolid);

    PrintCentredBetween(s, GraphTextFont, left, right, bottom + 330, Text(f.graphAxis));
    // The key of the reference line: a stroke as the line is drawn, then its text.
    const int keyY = bottom + 660;
    if (black) s.SetDrawStyle(DrawDash);
    s.Line(left, keyY + 100, left + 450, keyY + 100, PaletteColor(black ? 0 : AverageKeyColour));
    s.SetDrawStyle(DrawSolid);
    PrintAt(s, GraphTextFont, left + 525, keyY, Text(f.graphKey));
}

int CareerPageCount(const CareerFigures& f)
{
    const int places = int(f.rows.size() + 1 + f.notes.size());  // the totals row and each note take one
    const int first = RowsFrom(FirstPageOf(f).tableTop);
    if (places <= first) return 1;
    const int later = RowsFrom(LaterTableTop);
    return 1 + (places - first + later - 1) / later;
}

PrintJob CareerJob(const CareerFigures& f)
{
    PrintJob job = PrintJobFor(PrintJobId::CareerStatistics);
    job.confirmText = ConfirmPagesText(CareerPageCount(f));
    const QString bowler = Text(f.bowlerName);
    job.recordsFor = bowler.isEmpty() ? QStringLiteral("Records for All Leagues")
                                      : QStringLiteral("Records for ") + bowler + QStringLiteral(", All Leagues");
    return job;
}

void CareerPage(DrawingSurface& s, const CareerFigures& f, bool colour)
{
    PrintColoured(s, colour, SectionColour, SectionFont, 0, BlockTop, QStringLiteral("Career Highs"));
    PrintColoured(s, colour, SectionColour, SectionFont, CountsLeft, BlockTop, QStringLiteral("Milestones"));
    int y = LinesTop;
    for (const CareerHigh& h : f.highs) {
        PrintAt(s, CaptionFont, 0, y, Text(h.caption));
        PrintRightAligned(s, ValueFont, 2700, y, Text(h.value));
        PrintAt(s, CaptionFont, 2850, y, Text(h.date));
        PrintWithin(s, CaptionFont, HighLeagueIndent, CountsLeft - 100, y + LinePitch, Text(h.league));
        y += LinesPerHigh * LinePitch;
    }
    y = LinesTop;
    for (const CareerCount& c : f.counts) {
        PrintAt(s, CaptionFont, CountsLeft, y, Text(c.caption));
        PrintRightAligned(s, ValueFont, Columns.back().x, y, Text(c.value));
        y += LinePitch;
    }

    const FirstPage first = FirstPageOf(f);
    // In the middle of the page, as the other printed graphs are.
    DrawCareerGraph(s, ChartDevice::Printer, f, PlotMargin, first.plotTop, s.ScaleWidth() - PlotMargin,
                    first.plotBottom, colour ? 1 : 0);

    const std::span<const Column> columns = ColumnsOf(f);
    int headings = first.tableTop;
    PrintHeadings(s, columns, headings, colour);
    int row = 0;  // rows on this page
    int capacity = RowsFrom(headings);
    const PrintJob job = CareerJob(f);
    const auto place = [&]() {
        if (row == capacity) {
            s.NewPage();
            PageHeader(s, job.headerTitle, colour, job.recordsFor);
            PrintContinued(s);
            headings = LaterTableTop;
            PrintHeadings(s, columns, headings, colour);
            row = 0;
            capacity = RowsFrom(headings);
        }
        return headings + HeadingsToRows + RowPitch * row++;
    };
    for (const CareerRow& r : f.rows) PrintRow(s, columns, RowFont, place(), r);
    const int totalsY = place();
    s.Line(0, totalsY - 15, columns.back().x, totalsY - 15, s.ForeColor());
    PrintRow(s, columns, TotalsFont, totalsY, f.totals);
    for (const std::string& note : f.notes) PrintAt(s, NoteFont, 0, place(), Text(note));
}

void PrintCareer(const CareerFigures& f, const PrinterSource& printer)
{
    const bool colour = Preferences.PrintColor == 1;
    RunPrintJob(
        CareerJob(f), [f, colour](DrawingSurface& s) { CareerPage(s, f, colour); }, printer);
}

}  // namespace pv
