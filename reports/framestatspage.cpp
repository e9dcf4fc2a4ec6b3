#include "reports/framestatspage.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/preferences.h"
#include "app/recordtext.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/formatting.h"

namespace pv {

namespace {

// Fonts, the same numbers in either font set.
constexpr int SectionFont = 7;
constexpr int CaptionFont = 16;
constexpr int ValueFont = 17;
constexpr int HeadingFont = 17;
constexpr int RowFont = 16;
constexpr int CountFont = 16;
constexpr int PinNumberFont = 15;

// Palette numbers: the section titles in colour, everything else black.
constexpr int WindowSectionColour = 1;
constexpr int PrinterSectionColour = 9;
constexpr int Black = 0;
constexpr int White = 15;

// Twips from the figures' top-left corner.
constexpr int LinePitch = 240;
constexpr int ColumnWidth = 4500;  // a line's caption starts here, its value ends at the column's right
constexpr int SecondColumn = 4800;
constexpr int SectionGap = 240;  // between the lines and the titles under them
constexpr int HeadingsBelowTitle = 300;
constexpr int RowsBelowHeadings = 260;
constexpr int LeftColumnEnd = 2700;  // the leaves' "Left" ends here, "Made" and "%" 900 further each
constexpr int FigureColumnStep = 900;
constexpr int RackCentre = 7200;
constexpr int RackFirstRow = 780;  // the back row's centres below the rack's title
constexpr int PinSpacing = 900;
constexpr int RowSpacing = 650;
constexpr int PinRadius = 280;
constexpr int PinNumberGap = 20;

constexpr int PageHeadingTop = 1250;
constexpr int PageFiguresTop = 1700;

// The rack by rows, back row first: each pin and its place across the row
// in half spacings from the rack's middle.
struct RackPin {
    int pin;
    int halfSteps;
    int row;
};
constexpr std::array<RackPin, 10> Rack{{
    {7, -3, 0},
    {8, -1, 0},
    {9, 1, 0},
    {10, 3, 0},
    {4, -2, 1},
    {5, 0, 1},
    {6, 2, 1},
    {2, -1, 2},
    {3, 1, 2},
    {1, 0, 3},
}};

void Section(DrawingSurface& s, ChartDevice device, bool colour, int x1, int x2, int y, const QString& text,
             bool centred)
{
    const bool printer = device == ChartDevice::Printer;
    const bool coloured = !printer || colour;
    if (coloured) s.SetForeColor(PaletteColor(printer ? PrinterSectionColour : WindowSectionColour));
    if (centred)
        PrintCentredBetween(s, SectionFont, x1, x2, y, text);
    else
        PrintAt(s, SectionFont, x1, y, text);
    if (coloured) s.SetForeColor(PaletteColor(Black));
}

int LineRows(const FrameFigures& f) { return int((f.lines.size() + 1) / 2); }

}  // namespace

std::vector<FrameChoice> FrameChoicesOf(const FrameStatistics& statistics)
{
    std::vector<FrameChoice> choices{{FrameSelection::League, 0, "League", &statistics.league}};
    const struct {
        FrameSelection selection;
        const char* prefix;
    } breakdowns[] = {
        {FrameSelection::Week, ""},
        {FrameSelection::Ball, "Ball: "},
        {FrameSelection::LaneCondition, "Lane Condition: "},
        {FrameSelection::GameNumber, ""},
    };
    // A ball and a lane condition may share a name; the prefix tells them apart.
    for (const auto& b : breakdowns)
        for (const FrameGroup& g : statistics.groups(b.selection))
            choices.push_back({b.selection, g.number, b.prefix + g.label, &g.figures});
    return choices;
}

const FrameChoice* FindFrameChoice(const std::vector<FrameChoice>& choices, FrameSelection selection, int number)
{
    for (const FrameChoice& c : choices)
        if (c.selection == selection && (selection == FrameSelection::League || c.number == number)) return &c;
    return nullptr;
}

void DrawFrameFigures(DrawingSurface& s, ChartDevice device, const FrameFigures& f, int left, int top, bool colour)
{
    // The lines: the first half down the left column, the rest down the right.
    const int rows = LineRows(f);
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const int column = int(i) < rows ? 0 : 1;
        const int x = left + column * SecondColumn;
        const int y = top + (int(i) - column * rows) * LinePitch;
        PrintAt(s, CaptionFont, x, y, Text(f.lines[i].caption));
        PrintRightAligned(s, ValueFont, x + ColumnWidth, y, Text(f.lines[i].value));
    }

    // The leaves.
    const int titleY = top + rows * LinePitch + SectionGap;
    Section(s, device, colour, left, left + ColumnWidth, titleY, QStringLiteral("Most Frequent Leaves"), false);
    const int headingsY = titleY + HeadingsBelowTitle;
    const std::array<int, 3> figureEnds{left + LeftColumnEnd, left + LeftColumnEnd + FigureColumnStep,
                                        left + LeftColumnEnd + 2 * FigureColumnStep};
    PrintAt(s, HeadingFont, left, headingsY, QStringLiteral("Leave"));
    PrintRightAligned(s, HeadingFont, figureEnds[0], headingsY, QStringLiteral("Left"));
    PrintRightAligned(s, HeadingFont, figureEnds[1], headingsY, QStringLiteral("Made"));
    PrintRightAligned(s, HeadingFont, figureEnds[2], headingsY, QStringLiteral("%"));
    int y = headingsY + RowsBelowHeadings;
    if (f.leaves.empty()) PrintAt(s, RowFont, left, y, QStringLiteral("No leaves entered pin by pin"));
    for (const LeaveCount& leave : f.leaves) {
        PrintAt(s, RowFont, left, y, Text(leave.text));
        PrintRightAligned(s, RowFont, figureEnds[0], y, QString::number(leave.left));
        PrintRightAligned(s, RowFont, figureEnds[1], y, QString::number(leave.made));
        PrintRightAligned(s, RowFont, figureEnds[2], y, Text(leave.percent));
        y += LinePitch;
    }

    // The rack.
    const int rackLeft = left + SecondColumn;
    const int rackRight = left + FrameFiguresWidth;
    Section(s, device, colour, rackLeft, rackRight, titleY, QStringLiteral("Pins Left Standing"), true);
    const bool printer = device == ChartDevice::Printer;
    const int fillStyle = s.FillStyle();
    const QColor fillColour = s.FillColor();
    // On a window the pins stand out white from its ground; the page is white already.
    s.SetFillStyle(printer ? FillTransparent : FillSolid);
    s.SetFillColor(PaletteColor(White));
    s.SetFont(CountFont);
    const int countHeight = s.TextHeight(QString());
    for (const RackPin& p : Rack) {
        const int x = left + RackCentre + p.halfSteps * PinSpacing / 2;
        const int cy = titleY + RackFirstRow + p.row * RowSpacing;
        s.Circle(x, cy, PinRadius, PaletteColor(Black));
        PrintCentredBetween(s, CountFont, x - PinRadius, x + PinRadius, cy - countHeight / 2,
                            QString::number(f.counts.pinLeft[std::size_t(p.pin - 1)]));
        PrintCentredBetween(s, PinNumberFont, x - PinRadius, x + PinRadius, cy + PinRadius + PinNumberGap,
                            QString::number(p.pin));
    }
    s.SetFillStyle(fillStyle);
    s.SetFillColor(fillColour);
}

int FrameFiguresHeightOf(const FrameFigures& f)
{
    const int leaves =
        HeadingsBelowTitle + RowsBelowHeadings + int(std::max<std::size_t>(f.leaves.size(), 1)) * LinePitch;
    const int rack = RackFirstRow + 3 * RowSpacing + PinRadius + PinNumberGap + LinePitch;
    return LineRows(f) * LinePitch + SectionGap + std::max(leaves, rack);
}

void FrameStatisticsPage(DrawingSurface& s, const FrameChoice& choice, bool colour)
{
    Section(s, ChartDevice::Printer, colour, 0, 0, PageHeadingTop, Text(choice.label), false);
    if (choice.figures) DrawFrameFigures(s, ChartDevice::Printer, *choice.figures, 0, PageFiguresTop, colour);
}

const PrintJob& FrameStatisticsJob() { return PrintJobFor(PrintJobId::FrameStatistics); }

void PrintFrameStatistics(const FrameChoice& choice, const PrinterSource& printer)
{
    const bool colour = Preferences.PrintColor == 1;
    // The body runs for the preview and again for the printer: it keeps its own copy.
    const FrameFigures figures = choice.figures ? *choice.figures : FrameFigures{};
    const FrameChoice kept = choice;
    RunPrintJob(
        FrameStatisticsJob(),
        [kept, figures, colour](DrawingSurface& s) {
            FrameChoice page = kept;
            page.figures = &figures;
            FrameStatisticsPage(s, page, colour);
        },
        printer);
}

PrintResult PrintFrameStatisticsDocument(const FrameChoice& choice, DrawingSurface& surface, bool colour)
{
    return PrintDocument(
        FrameStatisticsJob(), [&](DrawingSurface& s) { FrameStatisticsPage(s, choice, colour); }, surface, colour);
}

}  // namespace pv
