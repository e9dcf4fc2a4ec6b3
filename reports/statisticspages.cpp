#include "reports/statisticspages.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include <QString>

#include "app/recordtext.h"
#include "charts/chartprimitives.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/breakdowns.h"
#include "core/cp1252.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "core/words.h"

namespace pv {

namespace {

// Printer fonts of the pages.
constexpr int SectionFont = 5;
constexpr int LabelFont = 9;
constexpr int ValueFont = 7;
constexpr int SmallLabelFont = 16;
constexpr int SmallValueFont = 17;
constexpr int NoteFont = 8;
constexpr int CaptionFont = 12;
constexpr int WeekNumberFont = 13;

// Palette numbers of coloured printing.
constexpr int SectionColour = 9;
constexpr int TableHeadingColour = 11;
constexpr int MainFigureColour = 10;
constexpr int Black = 0;

// Every bar chart of the pages: 0 to 300 by 50, black axis, no ground.
constexpr std::int16_t ScaleMin = 0, ScaleMax = 300, ScaleStep = 50;
constexpr std::uint8_t AxisColour = 0;
constexpr std::int16_t NoBackColour = -1;

// "continued" on a page that carries on a list: right-aligned under the
// header's "Printed" line, which ends at the same right edge.
constexpr int PrintedFont = 11;
// PrintContinued measures down from this height, so it has to stay equal to the y at which the
// page header prints its "Printed" line.
constexpr int PrintedY = 750;
constexpr int ContinuedGap = 30;

// Grid cells begin with a blank that the window's columns use as a margin.
QString Cell(const std::string& utf8) { return TrimmedText(Text(utf8)); }

// Prints in palette `palette` when printing in colour, then back to black.
void PrintColoured(DrawingSurface& s, bool colour, int palette, int font, int x, int y, const QString& text)
{
    // Without colour the pen is left alone, so the text comes out in whatever colour is set.
    // Callers therefore keep black as the resting colour between calls.
    if (colour) s.SetForeColor(PaletteColor(palette));
    PrintAt(s, font, x, y, text);
    if (colour) s.SetForeColor(PaletteColor(Black));
}

// Where a block of figures prints: each label in its font from labelX (or
// ending at labelX), each value in its font from valueX.
struct FigureColumns {
    int labelFont;
    int labelX;
    int valueFont;
    int valueX;
    bool labelsEndAtX = false;
};

// One line of a block: the label, then the value; the block's main figure
// prints in its own colour when printing in colour.
void PrintFigure(DrawingSurface& s, bool colour, const FigureColumns& at, int y, const QString& label,
                 const QString& value, bool main = false)
{
    if (at.labelsEndAtX)
        PrintRightAligned(s, at.labelFont, at.labelX, y, label);
    else
        PrintAt(s, at.labelFont, at.labelX, y, label);
    if (main)
        PrintColoured(s, colour, MainFigureColour, at.valueFont, at.valueX, y, value);
    else
        PrintAt(s, at.valueFont, at.valueX, y, value);
}

// A value that must end by xmax, before the next column: in `font` when it
// fits, else in the smaller bold face of the page header's lines, cut at
// the end if even that is too wide.
void PrintWithin(DrawingSurface& s, int font, int x, int xmax, int y, const QString& text)
{
    // The width test needs the font set first, because TextWidth measures in the surface's current
    // font. The same holds for the second try in the smaller face.
    constexpr int SmallerFont = 11;
    s.SetFont(font);
    if (x + s.TextWidth(text) <= xmax) return PrintAt(s, font, x, y, text);
    s.SetFont(SmallerFont);
    // Characters are dropped from the end one at a time until the text fits. The loop stops at one
    // character, so a non-empty value leaves a mark even where the column has no room for it.
    QString fitted = text;
    while (fitted.size() > 1 && x + s.TextWidth(fitted) > xmax) fitted.chop(1);
    PrintAt(s, SmallerFont, x, y, fitted);
}

// Has the signature of a print step, so RangeSteps can push it into its list as it stands, while
// ByLaneNumberPage calls it directly after the header of a further page.
void PrintContinued(DrawingSurface& s)
{
    // The header line's font is set only to measure that line's height; the word itself is then
    // printed in NoteFont.
    s.SetFont(PrintedFont);
    const int y = PrintedY + s.TextHeight(QString()) + ContinuedGap;
    PrintRightAligned(s, NoteFont, s.ScaleWidth(), y, QStringLiteral("continued"));
}

// One bar ready for the chart table, its label already converted to QString. The pages bring their
// differing core figures into this form so that DrawBars can serve them all.
struct PageBar {
    float value = 0;
    std::uint8_t colour = 0;
    QString label;
};

// Copies the bars into the shared chart table and draws them on the common 0 to 300 scale. The
// corner coordinates are narrowed to 16 bits for the chart code, so they must stay at or below
// 32767. Bars beyond the table's size are left out.
void DrawBars(DrawingSurface& s, const std::vector<PageBar>& bars, int left, int top, int right, int bottom,
              bool colour)
{
    // The chart table is shared by every chart, so it is filled just before.
    const std::size_t count = std::min(bars.size(), std::size_t(BarTableSize));
    // The table is filled from index 1, so bar 0 goes to entry 1 and the count passed on equals
    // the last entry used.
    for (std::size_t i = 0; i < count; ++i) BarTable[i + 1] = {bars[i].value, bars[i].colour, bars[i].label};
    DrawBarChart(s, ChartDevice::Printer, static_cast<std::int16_t>(count), static_cast<std::int16_t>(left),
                 static_cast<std::int16_t>(top), static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom),
                 ScaleMin, ScaleMax, ScaleStep, AxisColour, NoBackColour, colour ? 1 : 0);
}

// Converts the three bars that the week and game number pages show beside their facts. The order
// is kept, since it is the order of the bars in the chart.
std::vector<PageBar> ThreeBars(const std::array<FigureBar, 3>& bars)
{
    std::vector<PageBar> out;
    for (const FigureBar& b : bars) out.push_back({b.value, b.colour, Text(b.label)});
    return out;
}

// ---------------------------------------------------------------------------
// By ball and by lane condition: a chart on the left, a block of figures per
// group with games on the right.

constexpr int BreakdownTop = 2500;
constexpr int ChartHeight = 3500;

// What differs between the two breakdown pages. Both callers fill it by position, so the fields
// can't be reordered alone: 6900, 7600, 7750, 8800, 1110 are chartRight, nameX, labelX, valueX and
// pitch. The pitch is the distance from one group's name to the next and must exceed 840, the
// offset of a block's last line.
struct BlockLayout {
    QString chartTitle;
    int chartRight;
    int nameX;
    int labelX;
    int valueX;
    int pitch;
};

void BreakdownPage(DrawingSurface& s, const Breakdown& b, const std::vector<PageBar>& bars, const BlockLayout& l,
                   bool colour)
{
    constexpr int ChartLeft = 900;
    const int titleY = BreakdownTop - 345;
    if (colour) s.SetForeColor(PaletteColor(SectionColour));
    PrintCentredBetween(s, SectionFont, ChartLeft, l.chartRight, titleY, l.chartTitle);
    if (colour) s.SetForeColor(PaletteColor(Black));
    DrawBars(s, bars, ChartLeft, BreakdownTop, l.chartRight, BreakdownTop + ChartHeight, colour);

    // The rows hold the groups with games, in the groups' order.
    std::size_t row = 0;
    int y = titleY;
    for (const GroupTally& group : b.groups) {
        if (group.games < 1 || row >= b.rows.size()) continue;
        const GridRow& r = b.rows[row++];
        PrintColoured(s, colour, TableHeadingColour, SmallValueFont, l.nameX, y, Cell(r[0]));
        const FigureColumns at{SmallLabelFont, l.labelX, SmallLabelFont, l.valueX};
        PrintFigure(s, colour, at, y + 210, QStringLiteral("Total Pins......."), Cell(r[2]));
        PrintFigure(s, colour, at, y + 420, QStringLiteral("Total Games.."), Cell(r[3]));
        PrintFigure(s, colour, at, y + 630, QStringLiteral("Average........."), Cell(r[1]), true);
        PrintFigure(s, colour, at, y + 840, QStringLiteral("Over Avg......."), Cell(r[4]));
        y += l.pitch;
    }
}

// ---------------------------------------------------------------------------
// League statistics and scores within range, as steps.

struct StepList {
    // Steps run in the order they are pushed, so a colour change affects the steps after it until
    // another step changes it back.
    std::vector<PrintStep> steps;
    bool colour;

    // The lambda captures its arguments by value, so a step can run long after the strings it was
    // built from are gone, and can be run again.
    void text(int font, int x, int y, const QString& t)
    {
        steps.push_back([=](DrawingSurface& s) { PrintAt(s, font, x, y, t); });
    }
    void coloured(int palette, int font, int x, int y, const QString& t)
    {
        // In colour this adds three steps: set the palette colour, print, return to black. In
        // black it adds the single text step. Code that counts on the number of steps per line
        // must allow for both.
        if (!colour) return text(font, x, y, t);
        steps.push_back([palette](DrawingSurface& s) { s.SetForeColor(PaletteColor(palette)); });
        text(font, x, y, t);
        steps.push_back([](DrawingSurface& s) { s.SetForeColor(PaletteColor(Black)); });
    }
};

// The range list: 40 entries a column, six columns a page.
constexpr int RangeRows = 40;
constexpr int RangeColumns = 6;
// Both the page count in the confirmation and the page breaks in RangeSteps use this number, 40 x
// 6 = 240, so the two agree as long as neither gets a limit of its own.
constexpr int RangeEntriesPerPage = RangeRows * RangeColumns;
constexpr int RangeListX = 900;
constexpr int RangeColumnPitch = 1920;
constexpr int RangeRowPitch = 210;
// From an entry's left edge to the end of its game number, with room for
// the digit: the sixth column must end on the page.
constexpr int RangeEntryWidth = 1550;

// Left edge of a column, counted from 0. The normal pitch is 1920, and a narrower page shrinks it
// so that the sixth entry still ends on the page. At a width of 11520 the pitch is (11520 - 900 -
// 1550) / 5 = 1814, so the last column starts at 9970 and ends at 11520.
int RangeColumnX(const DrawingSurface& s, int column)
{
    // There are only five gaps between six columns, hence the division by RangeColumns - 1. The
    // result can be negative on a very narrow surface; the clamp to 0 below keeps columns from
    // running leftwards.
    const int fitting = (s.ScaleWidth() - RangeListX - RangeEntryWidth) / (RangeColumns - 1);
    return RangeListX + column * std::max(0, std::min(RangeColumnPitch, fitting));
}

// The lane pairs' table: 56 rows a page end above the foot of a Letter or
// A4 page.
constexpr int LanePairsTop = 2100;
constexpr int LanePairsPitch = 225;
// The last row of a full page stands at 2100 + 56 x 225 = 14700. A change of top or pitch moves
// that row, so this count must be worked out again with it.
constexpr int LanePairsPerPage = 56;

int PagesFor(std::size_t entries, int perPage)
{
    // Division rounded up, with at least one page because an empty list still prints its headings.
    // At 240 a page, 0 and 240 entries give 1 page, and 241 give 2.
    return std::max(1, int((entries + std::size_t(perPage) - 1) / std::size_t(perPage)));
}

// Words of `text` that PrintFlowed places within x..xmax from y whose lines
// end at `bottom` or above: all of them, a head of them, or none.
QString FlowedWithin(DrawingSurface& s, int font, int x, int xmax, int y, int bottom, const QString& text)
{
    // The font has to be set before TextHeight and TextWidth, or the lines would be measured in
    // the previous font and break elsewhere than in print.
    s.SetFont(font);
    const int pitch = s.TextHeight(text);
    // Not even the first line fits, so nothing is returned and the caller prints nothing.
    if (y + pitch > bottom) return {};
    const std::string words = text.toStdString();
    const int count = WordCount(words);
    if (count <= 1 || s.TextWidth(text) <= xmax - x) return text;
    const auto word = [&](int i) { return Text(GetWords(words, i, 1)); };
    // Walks through the words as the printing will place them, without drawing. cx is where the
    // next word would start and cy the top of the current line. From 5400 to 7500 with a line
    // height of 240, eight lines fit: the eighth ends at 7320, and a ninth would end at 7560.
    int cx = x;
    int cy = y;
    for (int i = 1; i < count; ++i) {
        cx += s.TextWidth(word(i) + QLatin1Char(' '));
        // Looks ahead to the next word, measured without its trailing blank, since a blank at the
        // line's end may pass the edge. The loop ends at count - 1 so that there is a next word to
        // look at.
        if (cx + s.TextWidth(word(i + 1)) > xmax) {
            cx = x;
            cy += pitch;
            // The next word would open a line that ends below the limit, so the text is cut after
            // word i, at a word boundary.
            if (cy + pitch > bottom) return Text(GetWords(words, 1, i));
        }
    }
    return text;
}

}  // namespace

// Inputs used when InstallStatisticsPages was given no source for them. The series threshold
// depends on the league and is computed here; the other fields keep the defaults of
// StatisticsInputs.
StatisticsInputs OpeningInputs(const League& lg)
{
    StatisticsInputs in;
    in.seriesThreshold = DefaultSeriesThreshold(lg);
    return in;
}

// Bar i, ball i and colour i belong together by index, so the colours have to follow the order of
// the league's balls. Each label is padded or cut to exactly 11 characters.
void ByBallPage(DrawingSurface& s, const League& lg, bool colour)
{
    static const std::array<std::uint8_t, BallCount> Colours{12, 9, 10, 11, 13, 14};
    const Breakdown b = ByBall(lg);
    std::vector<PageBar> bars;
    for (std::size_t i = 0; i < b.bars.size() && i < Colours.size(); ++i)
        bars.push_back({b.bars[i].value, Colours[i], Text(lg.BallName[i]).leftJustified(11, QLatin1Char(' '), true)});
    BreakdownPage(s, b, bars, {QStringLiteral("Average by Ball Used"), 6900, 7600, 7750, 8800, 1110}, colour);
}

void ByLaneConditionPage(DrawingSurface& s, const League& lg, bool colour)
{
    static const std::array<std::uint8_t, LaneConditions> Colours{12, 9, 10, 11, 13, 14, 7};
    const Breakdown b = ByLaneCondition(lg);
    std::vector<PageBar> bars;
    // Stops at the shorter of the two lists, so neither the bars nor the colours are read past
    // their end.
    for (std::size_t i = 0; i < b.bars.size() && i < Colours.size(); ++i) {
        // The condition's name comes in code page 1252 and is converted before it is cut, so that
        // the limit of ten counts characters and not bytes. Trimming afterwards removes a blank
        // left at the cut.
        const QString name = Text(Utf8FromCp1252(LaneConditionName(lg, std::uint8_t(i))));
        bars.push_back({b.bars[i].value, Colours[i], TrimmedText(name.left(10))});
    }
    BreakdownPage(s, b, bars, {QStringLiteral("Average by Lane Condition"), 7140, 7750, 7900, 8950, 1080}, colour);
}

// Draws the chart across the page and the month table below it. Unlike the ball and lane condition
// pages, it takes the bar colours from the breakdown itself.
void ByMonthPage(DrawingSurface& s, const League& lg, bool colour)
{
    constexpr int Left = 2250, Top = 2500, Right = 9000, Bottom = 6000;
    const Breakdown b = ByMonth(lg);
    std::vector<PageBar> bars;
    for (const BarFigure& bar : b.bars) bars.push_back({bar.value, bar.colour, Text(bar.label)});
    if (colour) s.SetForeColor(PaletteColor(SectionColour));
    PrintCentredBetween(s, SectionFont, Left, Right, 2155, QStringLiteral("Average By Month"));
    if (colour) s.SetForeColor(PaletteColor(Black));
    DrawBars(s, bars, Left, Top, Right, Bottom, colour);

    constexpr int HeadingY = 7440;
    if (colour) s.SetForeColor(PaletteColor(TableHeadingColour));
    PrintAt(s, SmallValueFont, 3840, HeadingY, QStringLiteral("Average"));
    PrintAt(s, SmallValueFont, 4800, HeadingY, QStringLiteral("Pins"));
    PrintAt(s, SmallValueFont, 5550, HeadingY, QStringLiteral("Games"));
    PrintAt(s, SmallValueFont, 7230, HeadingY, QStringLiteral("At/Over Avg"));
    if (colour) s.SetForeColor(PaletteColor(Black));
    // The table names every month, with games or not.
    std::size_t row = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        // The months start one pitch below 7500: January is at 7725 and December at 7500 + 12 x
        // 225 = 10200.
        const int y = 7500 + 225 * int(m + 1);
        PrintAt(s, SmallValueFont, 2550, y, Text(std::string(MonthName(int(m + 1)))));
        // A month without games keeps its name and its line but gets no figures, and `row` does
        // not move, because the breakdown has rows only for months with games. If January is
        // empty, February's figures are in row 0.
        if (m >= b.groups.size() || b.groups[m].games < 1 || row >= b.rows.size()) continue;
        const GridRow& r = b.rows[row++];
        PrintAt(s, SmallLabelFont, 3900, y, Cell(r[1]));
        PrintAt(s, SmallLabelFont, 4800, y, Cell(r[2]));
        PrintAt(s, SmallLabelFont, 5550, y, Cell(r[3]));
        PrintAt(s, SmallLabelFont, 7230, y, Cell(r[4]));
    }
}

void ByLaneNumberPage(DrawingSurface& s, const League& lg, bool colour)
{
    constexpr int Top = LanePairsTop;
    constexpr int Pitch = LanePairsPitch;
    const auto headings = [&] {
        if (colour) s.SetForeColor(PaletteColor(TableHeadingColour));
        const std::pair<int, const char*> columns[] = {{2100, "Lanes"},   {3000, "Games"},       {3900, "Pins"},
                                                       {4800, "Average"}, {5800, "At/Over Avg"}, {7200, "Pts Won"},
                                                       {8400, "Pts Lost"}};
        for (const auto& [x, caption] : columns) PrintAt(s, SmallValueFont, x, Top, QLatin1String(caption));
        if (colour) s.SetForeColor(PaletteColor(Black));
    };
    headings();
    // A house with more lane pairs than one page holds goes on to another
    // page with the same header, "continued" and the headings.
    int k = 0;
    for (const GridRow& r : ByLaneNumbers(lg).rows) {
        if (k == LanePairsPerPage) {
            s.NewPage();
            PageHeader(s, PrintJobFor(PrintJobId::ByLaneNumber).headerTitle, colour);
            PrintContinued(s);
            headings();
            k = 0;
        }
        const int y = Top + Pitch * ++k;
        PrintAt(s, SmallLabelFont, 2100, y, Text(r[0]));
        PrintCentredBetween(s, SmallLabelFont, 3000, 3570, y, Text(r[1]));
        PrintAt(s, SmallLabelFont, 3900, y, Text(r[2]));
        PrintAt(s, SmallLabelFont, 4860, y, Text(r[3]));
        PrintAt(s, SmallLabelFont, 5800, y, Text(r[4]));
        PrintCentredBetween(s, SmallLabelFont, 7200, 7800, y, Text(r[5]));
        PrintCentredBetween(s, SmallLabelFont, 8400, 9000, y, Text(r[6]));
    }
}

void SingleGamePage(DrawingSurface& s, const League& lg, int w, int g, bool colour)
{
    const GameFigures f = GameStatistics(lg, w, g);
    if (colour) s.SetForeColor(PaletteColor(SectionColour));
    PrintCentred(
        s, SectionFont, 3000,
        QStringLiteral("Statistics for Week ") + Text(f.weekNumber) + QStringLiteral(" Game ") + Text(f.gameNumber));
    if (colour) s.SetForeColor(PaletteColor(Black));
    PrintCentred(s, NoteFont, 3400, Text(f.date));
    const FigureColumns at{LabelFont, s.ScaleWidth() / 2 - 45, ValueFont, s.ScaleWidth() / 2 + 45, true};
    const struct {
        int y;
        const char* label;
        const std::string& value;
        bool main;
    } figures[] = {
        {4300, "Score for this game:", f.score, true},
        {4600, "Average Used:", f.averageUsed, false},
        {4900, "Lanes:", f.lanes, false},
        {5200, "Ball Used:", f.ballUsed, false},
        {5500, "Lane Condition:", f.laneCondition, false},
        {6000, "Over/Under Average Used:", f.overUnder, false},
    };
    for (const auto& figure : figures)
        PrintFigure(s, colour, at, figure.y, QLatin1String(figure.label), Text(figure.value), figure.main);
}

void WeekPage(DrawingSurface& s, const League& lg, int w, bool colour)
{
    const WeekFigures f = WeekStatistics(lg, w);
    constexpr int LabelX = 600, ValueX = 2300;
    PrintColoured(s, colour, SectionColour, SectionFont, LabelX, 2400, QStringLiteral("Weekly Facts"));
    const auto figure = [&](int y, const char* label, const std::string& value, bool main = false) {
        PrintFigure(s, colour, {LabelFont, LabelX, ValueFont, ValueX}, y, QLatin1String(label), Text(value), main);
    };
    figure(2800, "League Date:", f.leagueDate);
    figure(3025, "Lanes:", f.lanes);
    figure(3250, "Series:", f.series, true);
    PrintAt(s, NoteFont, 2900, 3250, QStringLiteral("(") + Text(f.seriesRow[4]) + QStringLiteral(")"));
    figure(3475, "Week Average:", f.weekAverage);
    figure(3700, "Average Used:", f.averageUsed);
    figure(3925, "Games Bowled:", f.gamesBowled);
    figure(4150, "Total Games:", f.totalGames);
    figure(4405, "Team Points Won:", f.pointsWon);
    PrintAt(s, LabelFont, 2700, 4405, QStringLiteral("Lost:"));
    PrintAt(s, ValueFont, 3185, 4405, Text(f.pointsLost));

    // The notes flow in their column and stop above "Game Statistics".
    constexpr int GamesY = 7500;
    constexpr int GameBlockPitch = 3500;
    constexpr int GameBlockGap = 100;
    PrintColoured(s, colour, SectionColour, SectionFont, LabelX, 5000, QStringLiteral("Weekly Notes"));
    const int notesRight = s.ScaleWidth() / 2 - 600;
    const QString notes = FlowedWithin(s, LabelFont, LabelX, notesRight, 5400, GamesY, Text(f.notes));
    if (!notes.isEmpty()) PrintFlowed(s, LabelFont, LabelX, notesRight, 5400, notes);

    const int chartX = s.ScaleWidth() / 2 + 1050;
    PrintColoured(s, colour, SectionColour, SectionFont, chartX, 2400, Text(f.chartTitle1));
    PrintColoured(s, colour, SectionColour, SectionFont, chartX, 2685, Text(f.pageChartTitle2));
    DrawBars(s, ThreeBars(f.bars), chartX, 3300, chartX + 2500, 6300, colour);

    PrintColoured(s, colour, SectionColour, SectionFont, LabelX, GamesY, QStringLiteral("Game Statistics"));
    PrintAt(s, NoteFont, 2650, 7530, Text(f.basedOn));
    const WeekSlot& slot = lg.week(w);
    int bx = 600;
    int by = GamesY;
    for (std::size_t j = 1; j <= f.rows.size(); ++j) {
        const std::array<std::string, 5>& row = f.rows[j - 1];
        const int vx = bx + 1500;
        PrintColoured(s, colour, TableHeadingColour, ValueFont, bx, by + 375, QStringLiteral("Game ") + Text(row[0]));
        PrintAt(s, LabelFont, bx, by + 630, QStringLiteral("Score:"));
        if (IsBowled(slot.Score[j]))
            PrintColoured(s, colour, MainFigureColour, ValueFont, vx, by + 630, Text(row[1]));
        else
            PrintAt(s, ValueFont, vx, by + 630, QStringLiteral("Did not bowl"));
        // A game not bowled still shows the ball and condition it holds.
        // Names in wide capitals would run into the next block's labels.
        const int vxmax = std::min(bx + GameBlockPitch - GameBlockGap, s.ScaleWidth());
        PrintAt(s, LabelFont, bx, by + 855, QStringLiteral("Ball Used:"));
        PrintWithin(s, ValueFont, vx, vxmax, by + 855, Text(Utf8FromCp1252(BallNameOf(lg, slot.BallUsed[j]))));
        PrintAt(s, LabelFont, bx, by + 1080, QStringLiteral("Lane Condition:"));
        PrintWithin(s, ValueFont, vx, vxmax, by + 1080, Text(Utf8FromCp1252(LaneConditionName(lg, slot.LaneCond[j]))));
        PrintAt(s, LabelFont, bx, by + 1305, QStringLiteral("Over/Under:"));
        PrintWithin(s, ValueFont, vx, vxmax, by + 1305, Text(row[4]));
        bx += GameBlockPitch;
        if (bx > 7600) {
            bx = 600;
            by += 1500;
        }
    }
}

void GameNumberPage(DrawingSurface& s, const League& lg, int g, bool colour)
{
    const GameNumberFigures f = GameNumberStatistics(lg, g);
    const QString game = QStringLiteral("Game ") + QString::number(g);
    constexpr int LabelX = 600, ValueX = 2410;
    PrintColoured(s, colour, SectionColour, SectionFont, LabelX, 2400, game + QStringLiteral(" Facts"));
    const auto figure = [&](int y, const char* label, const std::string& value, bool main = false) {
        PrintFigure(s, colour, {LabelFont, LabelX, ValueFont, ValueX}, y, QLatin1String(label), Text(value), main);
    };
    figure(2800, "Number of Games:", f.numberOfGames);
    figure(3025, "Number of Weeks:", f.numberOfWeeks);
    figure(3250, "Total Pins:", f.totalPins);
    figure(3475, "Game Average:", f.gameAverage, true);
    figure(3760, "Avg or Higher :", f.avgOrHigher);
    PrintAt(s, CaptionFont, LabelX, 3985, QStringLiteral("(Based on your average at the time you bowled)"));

    const int chartX = s.ScaleWidth() / 2 + 1410;
    PrintColoured(s, colour, SectionColour, SectionFont, chartX, 2400, Text(f.chartTitle1));
    PrintColoured(s, colour, SectionColour, SectionFont, chartX, 2685, Text(f.chartTitle2));
    DrawBars(s, ThreeBars(f.bars), chartX, 3300, chartX + 2500, 6300, colour);

    // The list is in week order, 33 weeks a column.
    PrintColoured(s, colour, SectionColour, SectionFont, LabelX, 4600,
                  game + QStringLiteral(" Scores and Dates Bowled"));
    constexpr int PerColumn = 33;
    const int weeks = WeeksBowled(lg);
    int n = 0;
    for (int w = 1; w <= weeks && g >= 1 && g <= lg.games(); ++w) {
        const WeekSlot& slot = lg.week(w);
        const int score = slot.Score[static_cast<std::size_t>(g)];
        if (!IsBowled(score)) continue;
        const int x = 900 + 1800 * (n / PerColumn);
        const int y = 5000 + 225 * (n % PerColumn);
        ++n;
        PrintRightAligned(s, WeekNumberFont, x - 150, y, QString::number(w));
        PrintAt(s, SmallLabelFont, x, y,
                QString::number(score) + QStringLiteral("    ") + Text(FormatDate(slot.WeekDate, DateFormat::MmDdYy)));
    }
}

// Builds the whole page as steps at once. The texts are converted and copied into the steps, so
// neither the league nor the figures are needed when the steps run.
std::vector<PrintStep> LeagueStatisticsSteps(const League& lg, std::int16_t gamesThreshold,
                                             std::int16_t seriesThreshold, bool colour)
{
    const LeagueStatisticsFigures f = LeagueStatistics(lg, gamesThreshold, seriesThreshold);
    StepList list{{}, colour};
    constexpr int X = 2400;
    // The pairs point into f and are read before the lambda returns; only copies of the texts go
    // into the list. The second pair of each section is printed in the main figure colour, so the
    // average has to stay in that place.
    const auto section = [&](int y, const char* heading, int valueX,
                             const std::vector<std::pair<QString, const std::string*>>& figures) {
        list.coloured(SectionColour, SectionFont, X, y, QLatin1String(heading));
        const int offsets[] = {400, 625, 850, 1075, 1300};
        // Figures beyond the five line offsets would not be printed; a sixth line needs a sixth
        // offset.
        for (std::size_t i = 0; i < figures.size() && i < std::size(offsets); ++i) {
            list.text(LabelFont, X, y + offsets[i], figures[i].first);
            // The averages are each section's main figure.
            if (i == 1)
                list.coloured(MainFigureColour, ValueFont, valueX, y + offsets[i], Text(*figures[i].second));
            else
                list.text(ValueFont, valueX, y + offsets[i], Text(*figures[i].second));
        }
    };
    section(
        2400, "Game Statistics", 4750,
        {{QStringLiteral("Total Games:"), &f.totalGames},
         {QStringLiteral("Game Average:"), &f.gameAverage},
         {QStringLiteral("Games at/over Average:"), &f.gamesAtOverAverage},
         {QStringLiteral("Games at/over Goal:"), &f.gamesAtOverGoal},
         {QStringLiteral("Games at/over ") + Text(f.gamesThreshold) + QStringLiteral(":"), &f.gamesAtOverThreshold}});
    section(4800, "Series Statistics", 4750,
            {{QStringLiteral("Total Weeks:"), &f.totalWeeks},
             {QStringLiteral("Series Average:"), &f.seriesAverage},
             {QStringLiteral("Series at/over Average:"), &f.seriesAtOverAverage},
             {QStringLiteral("Series at/over Goal:"), &f.seriesAtOverGoal},
             {QStringLiteral("Series at/over ") + Text(f.seriesThreshold) + QStringLiteral(":"),
              &f.seriesAtOverThreshold}});
    // Team Records has no average: both records print alike.
    list.coloured(SectionColour, SectionFont, X, 7200, QStringLiteral("Team Records"));
    list.text(LabelFont, X, 7600, QStringLiteral("Won/Lost when you bowled over series average:"));
    list.text(ValueFont, 6900, 7600, Text(f.overAverageTeamRecord));
    list.text(LabelFont, X, 7825, QStringLiteral("Won/Lost when you bowled under series average:"));
    list.text(ValueFont, 6900, 7825, Text(f.underAverageTeamRecord));
    return list.steps;
}

namespace {

std::vector<PrintStep> RangeSteps(const RangeFigures& f, bool colour)
{
    StepList list{{}, colour};
    list.coloured(SectionColour, SectionFont, 900, 2025, QStringLiteral("Range Statistics"));
    const std::pair<const char*, const std::string*> figures[] = {
        {"Selected Low Limit:", &f.low},
        {"Selected High Limit:", &f.high},
        {"Total Games Within Range:", &f.gamesWithinRange},
        {"Total Number of Games:", &f.totalGamesBowled},
        {"Percentage Within Range:", &f.percentageInRange},
    };
    int rowY = 2400;
    for (const auto& [label, value] : figures) {
        list.text(SmallLabelFont, 900, rowY, QLatin1String(label));
        list.text(SmallValueFont, 3300, rowY, Text(*value));
        rowY += 210;
    }

    // The pie: slices as the window has them, solid in colour, outlined only
    // in black; the rest of the games blue, or hatched in black.
    std::vector<PieEntry> slices;
    for (const RangePieSlice& p : f.pie)
        slices.push_back({p.share, p.fillColour, std::uint8_t(colour ? FillSolid : FillTransparent), p.outlineColour,
                          Text(p.label1), Text(p.label2)});
    list.steps.push_back([slices, colour](DrawingSurface& s) {
        const std::size_t count = std::min(slices.size(), std::size_t(PieTableSize));
        for (std::size_t i = 0; i < count; ++i) PieTable[i + 1] = slices[i];
        const std::uint8_t rest = colour ? RangeRestColour : std::uint8_t(Black);
        DrawPieChart(s, static_cast<std::int16_t>(count), 7800, 3600, 1200, 210, rest, rest,
                     std::uint8_t(colour ? FillSolid : FillHorizontal), QString::fromLatin1(RangeRestLabel));
    });

    const auto listHeading = [&](int y) {
        list.coloured(SectionColour, SectionFont, 900, y, QStringLiteral("Games Within Range"));
        list.text(CaptionFont, 3360, y + 75, QStringLiteral("(Score, Date, Game #)"));
    };
    listHeading(5025);
    int top = 5400;
    const QString title = PrintJobFor(PrintJobId::ScoresWithinRange).headerTitle;
    for (std::size_t n = 0; n < f.games.size(); ++n) {
        const int onPage = int(n % RangeEntriesPerPage);
        if (n > 0 && onPage == 0) {
            // A further page: the same header and "continued", the list's
            // heading where the range statistics stood.
            list.steps.push_back([](DrawingSurface& s) { s.NewPage(); });
            const std::vector<PrintStep> header = PageHeaderSteps(title, colour);
            list.steps.insert(list.steps.end(), header.begin(), header.end());
            list.steps.push_back(PrintContinued);
            listHeading(2025);
            top = 2400;
        }
        const QString entry = Text(f.games[n]);
        const int tab = entry.indexOf(QLatin1Char('\t'));
        const QString score = entry.left(tab);
        const QString date = entry.mid(tab + 1, 8);
        const QString game = entry.right(1);
        const int column = onPage / RangeRows;
        const int y = top + RangeRowPitch * (onPage % RangeRows);
        list.steps.push_back([=](DrawingSurface& s) { PrintAt(s, SmallValueFont, RangeColumnX(s, column), y, score); });
        list.steps.push_back(
            [=](DrawingSurface& s) { PrintAt(s, SmallLabelFont, RangeColumnX(s, column) + 480, y, date); });
        list.steps.push_back(
            [=](DrawingSurface& s) { PrintAt(s, SmallLabelFont, RangeColumnX(s, column) + 1350, y, game); });
    }
    return list.steps;
}

}  // namespace

std::vector<PrintStep> ScoresWithinRangeSteps(const League& lg, std::int16_t low, std::int16_t high, bool colour)
{
    return RangeSteps(ScoresWithinRange(lg, low, high), colour);
}

std::optional<StatisticsPrint> PrepareStatisticsPrint(StatisticsPage page, const League& lg, const StatisticsInputs& in,
                                                      bool colour)
{
    // The bodies draw from a copy taken now: a preview and the printer get
    // the same page.
    const auto league = std::make_shared<const League>(lg);
    const auto body = [&](PrintJobId id, void (*draw)(DrawingSurface&, const League&, bool)) {
        return StatisticsPrint{
            PrintJobFor(id), [league, draw, colour](DrawingSurface& s) { draw(s, *league, colour); }, {}};
    };
    switch (page) {
    case StatisticsPage::LeagueStatistics:
        return StatisticsPrint{PrintJobFor(PrintJobId::LeagueStatistics),
                               {},
                               LeagueStatisticsSteps(lg, in.gamesThreshold, in.seriesThreshold, colour)};
    case StatisticsPage::ScoresWithinRange: {
        PrintJob job = PrintJobFor(PrintJobId::ScoresWithinRange);
        const RangeFigures f = ScoresWithinRange(lg, in.lowLimit, in.highLimit);
        job.confirmText = ConfirmPagesText(PagesFor(f.games.size(), RangeEntriesPerPage));
        return StatisticsPrint{job, {}, RangeSteps(f, colour)};
    }
    case StatisticsPage::ByBall:
        return body(PrintJobId::ByBall, ByBallPage);
    case StatisticsPage::ByLaneCondition:
        return body(PrintJobId::ByLaneCondition, ByLaneConditionPage);
    case StatisticsPage::ByMonth:
        return body(PrintJobId::ByMonth, ByMonthPage);
    case StatisticsPage::ByLaneNumber: {
        StatisticsPrint print = body(PrintJobId::ByLaneNumber, ByLaneNumberPage);
        print.job.confirmText = ConfirmPagesText(PagesFor(ByLaneNumbers(lg).rows.size(), LanePairsPerPage));
        return print;
    }
    case StatisticsPage::SingleGame: {
        if (!HasBowledGame(lg, in.cellWeek, in.cellGame)) return std::nullopt;
        const int w = in.cellWeek, g = in.cellGame;
        return StatisticsPrint{PrintJobFor(PrintJobId::SingleGame),
                               [league, w, g, colour](DrawingSurface& s) { SingleGamePage(s, *league, w, g, colour); },
                               {}};
    }
    case StatisticsPage::Week: {
        const int w = in.week;
        if (w < 1 || w > WeeksBowled(lg)) return std::nullopt;
        PrintJob job = PrintJobFor(PrintJobId::Week);
        job.headerTitle = Text(WeekStatistics(lg, w).caption);
        return StatisticsPrint{job, [league, w, colour](DrawingSurface& s) { WeekPage(s, *league, w, colour); }, {}};
    }
    case StatisticsPage::GameNumber: {
        const int g = in.gameNumber;
        if (g < 1 || g > lg.games()) return std::nullopt;
        PrintJob job = PrintJobFor(PrintJobId::GameNumber);
        job.headerTitle = GameNumberTitle(g);
        return StatisticsPrint{
            job, [league, g, colour](DrawingSurface& s) { GameNumberPage(s, *league, g, colour); }, {}};
    }
    }
    return std::nullopt;
}

// The job's flow decides which member is used, so it has to agree with what PrepareStatisticsPrint
// filled: StepRetry for the two pages made of steps, another flow for those with a body. A
// mismatch would print from an empty member.
void RunStatisticsPrint(const StatisticsPrint& print, const PrinterSource& printer)
{
    if (print.job.flow == PrintFlow::StepRetry)
        RunStepPrint(print.job, print.steps, printer);
    else
        RunPrintJob(print.job, print.body, printer);
}

PrintResult PrintStatisticsDocument(const StatisticsPrint& print, DrawingSurface& surface, bool colour)
{
    return print.job.flow == PrintFlow::StepRetry ? PrintStepDocument(print.job, print.steps, surface, colour)
                                                  : PrintDocument(print.job, print.body, surface, colour);
}

void PrintStatisticsPage(StatisticsPage page, const League& lg, const StatisticsInputs& inputs, bool colour,
                         const PrinterSource& printer)
{
    if (const auto print = PrepareStatisticsPrint(page, lg, inputs, colour)) RunStatisticsPrint(*print, printer);
}

}  // namespace pv
