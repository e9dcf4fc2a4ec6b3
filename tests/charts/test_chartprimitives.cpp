/*
 * Checks the bar chart, pie chart and line graph routines by the exact drawing calls they make. A
 * test fills the global BarTable, PieTable or PointTable, whose entries count from 1, calls the
 * routine on a RecordingSurface, and compares the recorded calls as text, in order. The tables are
 * shared by all tests, so init resets them before each one. Expected coordinates are written as
 * plain numbers in twips with y growing downwards; a change in rounding or in the order of drawing
 * therefore shows up as a differing line. The last test paints on a real window surface and
 * samples pixels instead.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <QApplication>
#include <QRect>
#include <QTest>

#include "app/fonts.h"
#include "charts/chartprimitives.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;
using pvtest::SurfaceCall;

// The recording surface's fixed metrics (100 twips a character, 200 a line)
// make text positions plain sums. Lines are compared as the surface writes
// them: "Line x1,y1-x2,y2 #colour".

namespace {

// The bar chart frame most cases use: 2025 twips for the values 0 to 300,
// 6.75 twips a unit, so halves occur and show the rounding.
constexpr int BarLeft = 400;
// The frame is 1740 twips wide, of which 315 are not used for bars. That leaves 1425 twips to
// share: one bar gets them all, two get 712 each, nine get 158 each. The first bar starts 150
// twips inside the frame, at x 550.
constexpr int BarTop = 225;
constexpr int BarRight = 2140;
constexpr int BarBottom = 2250;

// The line graph rectangle: 46.0833 twips a unit over 140 to 200.
constexpr int PlotLeft = 550;
// The plot is 5990 twips wide and 2765 high; over the 60 units from 140 to 200 this gives the
// 46.0833 twips a unit.
constexpr int PlotTop = 375;
constexpr int PlotRight = 6540;
constexpr int PlotBottom = 3140;

// The surface records wedge angles in radians, while the expected angles are written in degrees.
constexpr double Degree = std::numbers::pi / 180;

// Written in the lower-case form that QColor::name() returns, since colours are compared as
// strings.
const QString Black = QStringLiteral("#000000");
const QString Grey = QStringLiteral("#808080");
const QString White = QStringLiteral("#ffffff");

// The calls whose op is one of `ops`, as the surface writes them.
QStringList Log(const RecordingSurface& s, const QStringList& ops)
{
    // Calls with different ops stay in the order they were made, so a comparison also checks what
    // is painted over what.
    QStringList out;
    for (const SurfaceCall& c : s.calls())
        if (ops.contains(c.op)) out << c.toString();
    return out;
}

// Has to match SurfaceCall::toString() character for character. The op can also be "Box" or
// "FilledBox", which are written with the same two corners.
QString Line(int x1, int y1, int x2, int y2, const QString& colour, const char* op = "Line")
{
    return QStringLiteral("%1 %2,%3-%4,%5 %6").arg(QLatin1String(op)).arg(x1).arg(y1).arg(x2).arg(y2).arg(colour);
}

QString Print(int x, int y, int font, const QString& text, const QString& colour = QStringLiteral("#000000"))
{
    // Colour and text go in through one arg call, so a percent sign in the text is not taken for
    // another placeholder.
    return QStringLiteral("Print %1,%2 f%3 %4 \"%5\"").arg(x).arg(y).arg(font).arg(colour, text);
}

QString Setter(const char* op, int value) { return QStringLiteral("%1 %2").arg(QLatin1String(op)).arg(value); }

// Compares two call lists and shows both whole when they differ.
void CompareLogs(const QStringList& actual, const QStringList& expected)
{
    // QFAIL leaves this helper alone, so the calling test goes on and can report further differing
    // lists in the same run.
    if (actual != expected)
        QFAIL(qPrintable(QStringLiteral("got:\n  %1\nexpected:\n  %2")
                             .arg(actual.join(QStringLiteral("\n  ")), expected.join(QStringLiteral("\n  ")))));
}

// Fills entries 1 to n with labels "B1", "B2" and so on, all in colour 9 (blue). A test that needs
// other colours or labels must set them after this call, which overwrites both.
void SetBars(const std::vector<float>& values)
{
    int i = 1;
    for (float v : values) {
        BarTable[i].value = v;
        BarTable[i].colour = 9;
        BarTable[i].label = QStringLiteral("B%1").arg(i);
        ++i;
    }
}

// Draws in the shared frame with a scale up to 300 in steps of 50 and a grey background (8).
// printColour matters on the printer: 1 draws in colours, anything the tests pass besides it, 0,
// in black.
void DrawBars(RecordingSurface& s, ChartDevice device, int count, int printColour = 0, int scaleMin = 0,
              int axisColour = 0)
{
    DrawBarChart(s, device, count, BarLeft, BarTop, BarRight, BarBottom, scaleMin, 300, 50, axisColour, 8, printColour);
}

// Fills the table from entry 1. The points are narrowed to 16 bits, so values must fit that range.
void SetPoints(const std::vector<int>& points)
{
    int k = 1;
    for (int p : points) PointTable[k++] = std::int16_t(p);
}

// A bound of 1 for axisMin or axisMax asks for an automatic one. The default references, 165 and
// 185, lie inside the 140 to 200 axis, so both lines are drawn unless a test passes others. The
// graph's own colour is 10, light green.
void DrawPlot(RecordingSurface& s, ChartDevice device, int count, int axisMin, int axisMax, int printColour = 0,
              int reference1 = 165, int reference2 = 185, int right = PlotRight)
{
    DrawLineGraph(s, device, count, PlotLeft, PlotTop, right, PlotBottom, axisMin, axisMax, 10, 10, 0, 10, 8,
                  reference1, reference2, printColour);
}

// Angles run counter-clockwise from 3 o'clock. An end smaller than the start means the wedge
// passes 3 o'clock: 270 to 90 is the right half of the circle.
struct WedgeCase {
    int entry;  // PieTable entry, 0 for the rest of the circle
    double startDegrees;
    double endDegrees;
};

}  // namespace

// Needed so that these types can be used as QTest data columns and fetched again with QFETCH.
Q_DECLARE_METATYPE(ChartDevice)
Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<WedgeCase>)

class TestChartPrimitives : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void barFrameTicksAndScale();
    void barShapes_data();
    void barShapes();
    void barValueLabel_data();
    void barValueLabel();
    void barBelowScaleMinKeepsHatchOrder();
    void barLabelsCrowded_data();
    void barLabelsCrowded();
    void barValueColour_data();
    void barValueColour();
    void barValuesCrowded_data();
    void barValuesCrowded();

    void pieWedges_data();
    void pieWedges();
    void pieLabels_data();
    void pieLabels();

    void lineAutomaticBounds_data();
    void lineAutomaticBounds();
    void lineOnWindow();
    void lineWeekLabels_data();
    void lineWeekLabels();
    void lineReferenceRange_data();
    void lineReferenceRange();
    void lineOnPrinter_data();
    void lineOnPrinter();

    void countsBeyondTables();
    void drawsOnWindowSurface();
};

void TestChartPrimitives::initTestCase() { BuildFontSets(); }

// Runs before each data row too. Without it a bar colour, label or pie share set by one case would
// still be in the table for the next.
void TestChartPrimitives::init() { ResetChartTables(); }

// ------------------------------------------------------------ bar chart

void TestChartPrimitives::barFrameTicksAndScale()
{
    RecordingSurface s;
    // No bars, so the log holds nothing but frame, ticks and scale. A scale label is 100 twips a
    // character including its leading blank: " 0" starts at 400 - 60 - 200 = 140, and " 300" at
    // 400 - 60 - 400 = -60, left of the surface's origin.
    DrawBars(s, ChartDevice::Window, 0);

    QStringList lines{
        Line(BarLeft, BarTop, BarRight, BarBottom, Grey, "FilledBox"),
        Line(BarLeft, BarTop, BarRight, BarBottom, Black, "Box"),
    };
    // Major ticks at 50 to 250, minor ones at 25 to 275, on both sides.
    for (int y : {1912, 1575, 1238, 900, 562}) {
        // Halves round to the even number: 50 lies at 2250 - 337.5 = 1912.5, giving 1912, while
        // 150 lies at 1237.5, giving 1238. Major ticks are 150 twips long.
        lines << Line(400, y, 550, y, Black) << Line(1990, y, 2140, y, Black);
    }
    // Minor ticks are 75 twips long and lie halfway between the major ones; 25 is at 2250 - 168.75
    // = 2081.25, giving 2081.
    for (int y : {2081, 1744, 1406, 1069, 731, 394}) {
        lines << Line(400, y, 475, y, Black) << Line(2065, y, 2140, y, Black);
    }
    CompareLogs(Log(s, {"Line", "Box", "FilledBox"}), lines);

    // Labels 0 to 300 ending 60 twips left of the frame.
    CompareLogs(Log(s, {"Print"}), {
                                       Print(140, 2160, 16, " 0"),
                                       Print(40, 1822, 16, " 50"),
                                       Print(-60, 1485, 16, " 100"),
                                       Print(-60, 1148, 16, " 150"),
                                       Print(-60, 810, 16, " 200"),
                                       Print(-60, 472, 16, " 250"),
                                       Print(-60, 135, 16, " 300"),
                                   });
}

// The height uses the value cut to a whole number: 187.6 counts as 187, so the top is 2250 - 187 *
// 6.75 = 987.75, giving 988; uncut it would be 984. The bars take x 550 to 1262 and 1262 to 1974.
void TestChartPrimitives::barShapes_data()
{
    QTest::addColumn<ChartDevice>("device");
    QTest::addColumn<int>("printColour");
    QTest::addColumn<QStringList>("expected");

    // Two bars of 712 twips (1425 / 2 rounds to even): 187.6 in blue and 100
    // in red, both labelled inside; axis colour 1 (dark blue).
    const QString navy = QStringLiteral("#000080");
    const QString blue = QStringLiteral("#0000ff");
    const QString red = QStringLiteral("#ff0000");
    const QString frameBack = Line(BarLeft, BarTop, BarRight, BarBottom, Grey, "FilledBox");
    const QString frameLine = Line(BarLeft, BarTop, BarRight, BarBottom, navy, "Box");

    // On a window a bar starts 15 twips to the right of its slot and ends 15 above the frame's
    // foot, so it does not cover the frame line: 550 becomes 565 and 2250 becomes 2235.
    QTest::newRow("window: bars inside the frame")
        << ChartDevice::Window << 0
        << QStringList{frameBack, frameLine, Line(565, 2235, 1262, 988, blue, "FilledBox"),
                       Line(1277, 2235, 1974, 1575, red, "FilledBox")};
    QTest::newRow("window ignores printColour")
        << ChartDevice::Window << 1
        << QStringList{frameBack, frameLine, Line(565, 2235, 1262, 988, blue, "FilledBox"),
                       Line(1277, 2235, 1974, 1575, red, "FilledBox")};
    // The printed bar fills its slot down to the axis. The white patch reaches 15 twips past the
    // value on both sides: the text is at 756 and 300 wide, so the patch runs from 741 to 1071. It
    // starts at the value's top, 988 + 30 = 1018.
    QTest::newRow("colour printer: thick frame, full bars, white patches")
        << ChartDevice::Printer << 1
        << QStringList{Setter("SetDrawWidth", 3),
                       frameBack,
                       frameLine,
                       Setter("SetDrawWidth", 1),
                       Line(550, 2250, 1262, 988, blue, "FilledBox"),
                       Line(741, 1018, 1071, 1188, White, "FilledBox"),
                       Line(1262, 2250, 1974, 1575, red, "FilledBox"),
                       Line(1453, 1605, 1783, 1775, White, "FilledBox")};
    // Black takes the place of the axis colour asked for, and patterns 4 and 5 tell the bars
    // apart. The fill style returns to 1 after each bar, before the patch is drawn.
    QTest::newRow("black printer: black frame, no fill, hatched bars")
        << ChartDevice::Printer << 0
        << QStringList{Setter("SetDrawWidth", 3),
                       Line(BarLeft, BarTop, BarRight, BarBottom, Black, "Box"),
                       Setter("SetDrawWidth", 1),
                       Setter("SetFillStyle", 4),
                       Line(550, 2250, 1262, 988, Black, "Box"),
                       Setter("SetFillStyle", 1),
                       Line(741, 1018, 1071, 1188, White, "FilledBox"),
                       Setter("SetFillStyle", 5),
                       Line(1262, 2250, 1974, 1575, Black, "Box"),
                       Setter("SetFillStyle", 1),
                       Line(1453, 1605, 1783, 1775, White, "FilledBox")};
}

void TestChartPrimitives::barShapes()
{
    QFETCH(ChartDevice, device);
    QFETCH(int, printColour);
    QFETCH(QStringList, expected);

    SetBars({187.6f, 100});
    BarTable[2].colour = 12;
    RecordingSurface s;
    DrawBars(s, device, 2, printColour, 0, 1);

    CompareLogs(Log(s, {"Box", "FilledBox", "SetFillStyle", "SetDrawWidth"}), expected);

    // The black printer draws the ticks in black too.
    const QString tickColour = device == ChartDevice::Printer && printColour != 1 ? Black : QStringLiteral("#000080");
    // Ticks and bars use different calls here, so each recorded "Line" is a tick.
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line"))) QCOMPARE(c.colour.name(), tickColour);

    // Bar labels sit under the axis, centred on the bar's inner part; value
    // labels are centred on the whole bar, white inside the window's blue
    // and red bars.
    const QString valueColour = device == ChartDevice::Window ? White : Black;
    // The first seven prints are the scale labels 0 to 300. "B1" is centred between 565 and 1262,
    // at 913.5 - 100, giving 813; "187" is centred on the whole 712, at 550 + (712 - 300) / 2 =
    // 756.
    CompareLogs(Log(s, {"Print"}).mid(7), {
                                              Print(813, 2295, 16, "B1"),
                                              Print(1525, 2295, 16, "B2"),
                                              Print(756, 1018, 16, "187", valueColour),
                                              Print(1468, 1605, 16, "100", valueColour),
                                          });
}

void TestChartPrimitives::barValueLabel_data()
{
    QTest::addColumn<ChartDevice>("device");
    QTest::addColumn<int>("scaleMin");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("labelTop");
    QTest::addColumn<int>("whitePatches");

    // One bar of 1425 twips from x 550; the label's width is 200, so it
    // starts at 550 + 612. A tenth of the range is the line between above
    // (bar top - 210) and inside (bar top + 30).
    QTest::newRow("29 of 300: above") << ChartDevice::Window << 0 << 29.0f << "29" << 2054 - 210 << 0;
    // The value is cut to 29 before it is compared with a tenth of the range, so 29.9 stays above
    // the bar, and the bar's top is that of 29: 2250 - 195.75, giving 2054.
    QTest::newRow("29.9 of 300: above") << ChartDevice::Window << 0 << 29.9f << "29" << 2054 - 210 << 0;
    QTest::newRow("30 of 300: inside") << ChartDevice::Window << 0 << 30.0f << "30" << 2048 + 30 << 0;
    QTest::newRow("printer, 29: above, no patch") << ChartDevice::Printer << 0 << 29.0f << "29" << 2054 - 210 << 0;
    // The patch belongs to values inside a bar; one above its bar stands on the plain background
    // and needs none.
    QTest::newRow("printer, 30: inside on a patch") << ChartDevice::Printer << 0 << 30.0f << "30" << 2048 + 30 << 1;
    // On 100 to 300 a tenth is 20 units above scaleMin.
    QTest::newRow("119 on 100 to 300: above") << ChartDevice::Window << 100 << 119.0f << "119" << 2058 - 210 << 0;
    // 200 units over 2025 twips are 10.125 a unit, so 120 puts the top at 2250 - 202.5 = 2047.5,
    // rounded to the even 2048.
    QTest::newRow("120 on 100 to 300: inside") << ChartDevice::Window << 100 << 120.0f << "120" << 2048 + 30 << 0;
}

void TestChartPrimitives::barValueLabel()
{
    QFETCH(ChartDevice, device);
    QFETCH(int, scaleMin);
    QFETCH(float, value);
    QFETCH(QString, text);
    QFETCH(int, labelTop);
    QFETCH(int, whitePatches);

    SetBars({value});
    RecordingSurface s;
    // printColour is 1, so on the printer the bar is filled in its own colour, blue, and a white
    // FilledBox can be nothing but a patch.
    DrawBars(s, device, 1, 1, scaleMin);

    const std::vector<SurfaceCall> prints = s.prints();
    QVERIFY(!prints.empty());
    // The values are printed after the scale and the bar labels, so with one bar its value is the
    // last print.
    const SurfaceCall& label = prints.back();
    QCOMPARE(label.text, text);
    QCOMPARE(label.y, labelTop);
    // Two characters start at 550 + (1425 - 200) / 2, giving 612 past the bar's left edge; a third
    // character widens the text by 100 and moves its start left by 50.
    QCOMPARE(label.x, 550 + 612 + (text.size() == 3 ? -50 : 0));
    QCOMPARE(label.font, 16);

    int patches = 0;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("FilledBox")))
        if (c.colour.name() == White) ++patches;
    QCOMPARE(patches, whitePatches);
}

void TestChartPrimitives::barBelowScaleMinKeepsHatchOrder()
{
    // The second bar lies below the scale: no bar and no value, but its
    // pattern is used up, so the bars keep their patterns by position.
    SetBars({200, -5, 100, 50, 120, 80, 90});
    // With seven bars a slot is about 203 twips. One-character labels of 100 twips fit in it, so
    // none is left out for lack of room and all seven can be expected.
    for (int i = 1; i <= 7; ++i) BarTable[i].label = QStringLiteral("B");
    RecordingSurface s;
    DrawBars(s, ChartDevice::Printer, 7, 0);

    QStringList styles;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("SetFillStyle"))) styles << QString::number(c.x);
    // The patterns go 4, 5, 6, 7, 2, 3 and then start again with 4 for the seventh bar. The second
    // bar's 5 is missing from the list but still counted, and each 1 is the reset after a bar.
    QCOMPARE(styles, QStringList({"4", "1", "6", "1", "7", "1", "2", "1", "3", "1", "4", "1"}));
    // One box for the frame and six for the bars, since the black printer draws a bar as a hatched
    // "Box".
    QCOMPARE(s.callsOf(QStringLiteral("Box")).size(), std::size_t(1 + 6));

    // Every bar keeps its label under the axis; the values skip the second.
    const QStringList texts = s.texts().mid(7);
    QCOMPARE(texts, QStringList({"B", "B", "B", "B", "B", "B", "B", "200", "100", "50", "120", "80", "90"}));
}

void TestChartPrimitives::barLabelsCrowded_data()
{
    QTest::addColumn<int>("barWidth");  // in units of the labels' widths, see below
    QTest::addColumn<int>("font");
    QTest::addColumn<QStringList>("labelled");

    // Nine bars "Gm1" to "Gm9" as the game number chart draws them, measured
    // in the screen fonts. 0: room for font 16; 1: for font 15 only; 2: not
    // even for that, but for every other label.
    QTest::newRow("room for the label face")
        << 0 << 16 << QStringList{"Gm1", "Gm2", "Gm3", "Gm4", "Gm5", "Gm6", "Gm7", "Gm8", "Gm9"};
    QTest::newRow("a smaller face") << 1 << 15
                                    << QStringList{"Gm1", "Gm2", "Gm3", "Gm4", "Gm5", "Gm6", "Gm7", "Gm8", "Gm9"};
    QTest::newRow("every other bar") << 2 << 15 << QStringList{"Gm1", "Gm3", "Gm5", "Gm7", "Gm9"};
}

// Bar labels never run together: a smaller face first, then fewer labels.
void TestChartPrimitives::barLabelsCrowded()
{
    QFETCH(int, barWidth);
    QFETCH(int, font);
    QFETCH(QStringList, labelled);

    RecordingSurface s(RecordingSurface::Metrics::ScreenFonts);
    s.SetFont(16);
    const int wide = s.TextWidth(QStringLiteral("Gm9"));
    s.SetFont(15);
    const int narrow = s.TextWidth(QStringLiteral("Gm9"));
    QVERIFY(narrow < wide);
    // The first width holds the larger face with space to spare, the second lies between what the
    // two faces need. The third is two thirds of the smaller label plus 30: too little for one
    // label a bar, but two bars together give four thirds, enough for every other label.
    const int widths[] = {wide + 40, (wide + narrow) / 2 + 30, (narrow + 30) * 2 / 3};
    const int w = widths[barWidth];

    for (int i = 1; i <= 9; ++i) {
        BarTable[i].value = 150;
        BarTable[i].label = QStringLiteral("Gm%1").arg(i);
    }
    // Drops what the measuring above may have recorded, so the chart's own calls are all that is
    // examined.
    s.clearCalls();
    // Adding the 315 twips that bars do not use makes each of the nine bars exactly w wide. The
    // right edge is narrowed to 16 bits, so w must stay small enough for that.
    DrawBarChart(s, ChartDevice::Window, 9, 400, 225, std::int16_t(400 + 315 + 9 * w), 2250, 0, 300, 50, 0, 8, 0);

    std::vector<SurfaceCall> labels;
    for (const SurfaceCall& c : s.prints())
        if (c.text.startsWith(QLatin1String("Gm"))) labels.push_back(c);
    QStringList texts;
    for (const SurfaceCall& c : labels) texts << c.text;
    QCOMPARE(texts, labelled);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QCOMPARE(labels[i].font, font);
        // Centred on its bar, and clear of the next label.
        s.SetFont(font);
        const int textWidth = s.TextWidth(labels[i].text);
        // Taken from the label's digits, not from i: with every other label left out, the second
        // label printed is "Gm3" and belongs to bar 3.
        const int bar = labels[i].text.mid(2).toInt();
        // Bar n starts at 400 + 150 + (n - 1) * w, and its visible part begins 15 twips further
        // in, so the centre lies at (15 + w) / 2 from the bar's start.
        const int centre = 400 + (bar - 1) * w + 150 + (15 + w) / 2;
        // One twip of tolerance covers the halving of odd widths in whole numbers.
        QVERIFY2(std::abs(labels[i].x + textWidth / 2 - centre) <= 1, qPrintable(labels[i].toString()));
        if (i + 1 < labels.size())
            QVERIFY2(labels[i].x + textWidth < labels[i + 1].x, qPrintable(labels[i].toString()));
    }
}

void TestChartPrimitives::barValueColour_data()
{
    QTest::addColumn<ChartDevice>("device");
    QTest::addColumn<int>("colour");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");

    // On a window a value inside a dark bar is white; above its bar, on a
    // light bar and on the printer's white patch it stays black.
    QTest::newRow("inside blue") << ChartDevice::Window << 9 << 200.0f << White;
    QTest::newRow("inside red") << ChartDevice::Window << 12 << 200.0f << White;
    QTest::newRow("inside dark blue") << ChartDevice::Window << 1 << 200.0f << White;
    QTest::newRow("inside light green") << ChartDevice::Window << 10 << 200.0f << Black;
    QTest::newRow("inside yellow") << ChartDevice::Window << 14 << 200.0f << Black;
    QTest::newRow("inside light grey") << ChartDevice::Window << 7 << 200.0f << Black;
    // 20 is less than a tenth of the 300 range, so the value stands above the bar, on the frame's
    // grey, and the bar's dark colour does not matter.
    QTest::newRow("above blue") << ChartDevice::Window << 9 << 20.0f << Black;
    QTest::newRow("printer, inside blue") << ChartDevice::Printer << 9 << 200.0f << Black;
}

void TestChartPrimitives::barValueColour()
{
    QFETCH(ChartDevice, device);
    QFETCH(int, colour);
    QFETCH(float, value);
    QFETCH(QString, expected);

    SetBars({value, value});
    BarTable[1].colour = std::uint8_t(colour);
    // The second bar is light green, on which a value is black. A white left over from the first
    // bar's value would therefore show in the last print.
    BarTable[2].colour = 10;
    RecordingSurface s;
    DrawBars(s, device, 2, 1);

    const std::vector<SurfaceCall> prints = s.prints();
    QVERIFY(prints.size() >= 2);
    // Values are printed last and in bar order, so the last but one print is the first bar's
    // value.
    QCOMPARE(prints[prints.size() - 2].colour.name(), expected);
    // The next bar's value is black again.
    QCOMPARE(prints.back().colour.name(), Black);
}

void TestChartPrimitives::barValuesCrowded_data()
{
    QTest::addColumn<ChartDevice>("device");
    QTest::addColumn<std::vector<float>>("values");

    // Nine bars in the game number window's default frame, 400 to 2140:
    // 158 twips a bar, narrower than "150" in either face.
    QTest::newRow("window, equal averages") << ChartDevice::Window << std::vector<float>(9, 150.0f);
    // Mixes tall and low bars, so labels inside one bar stand beside labels above the next. The
    // bar of 0 still prints its "0", which is why nine values are expected.
    QTest::newRow("window, inside and above")
        << ChartDevice::Window << std::vector<float>{150, 20, 150, 25, 290, 0, 160, 155, 9};
    QTest::newRow("printer, inside and above")
        << ChartDevice::Printer << std::vector<float>{150, 20, 150, 25, 290, 0, 160, 155, 9};
}

// Values wider than their bars take the smaller face and move apart, each
// centred on its bar: no two overlap.
void TestChartPrimitives::barValuesCrowded()
{
    QFETCH(ChartDevice, device);
    QFETCH(std::vector<float>, values);

    SetBars(values);
    RecordingSurface s(RecordingSurface::Metrics::ScreenFonts);
    DrawBarChart(s, device, 9, 400, 225, 2140, 2250, 0, 300, 50, 0, 8, 0);
    // Adding 4 before dividing by 9 rounds to the nearest whole number: 1425 / 9 is 158.3, giving
    // 158.
    const int barWidth = (2140 - 400 - 315 + 4) / 9;

    struct Placed {
        QRect rect;
        QString text;
    };
    std::vector<Placed> labels;
    for (const SurfaceCall& c : s.prints()) {
        // Scale labels end left of the frame at x 400, and the bar labels start with "B"; what
        // remains are the values.
        if (c.text.startsWith(QLatin1Char('B')) || c.x < 400) continue;  // bar and scale labels
        s.SetFont(c.font);
        labels.push_back({QRect(c.x, c.y, s.TextWidth(c.text), s.TextHeight(c.text)), c.text});
        QCOMPARE(c.font, 15);
    }
    QCOMPARE(int(labels.size()), 9);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QCOMPARE(labels[i].text, QString::number(int(values[i])));
        // Values are centred on the whole slot, unlike the bar labels, so the 15 twips on the left
        // do not enter here.
        const int centre = 400 + int(i) * barWidth + 150 + barWidth / 2;
        QVERIFY2(std::abs(labels[i].rect.center().x() - centre) <= 2, qPrintable(labels[i].text));
        // Each label is compared with all earlier ones, not just its neighbour, because labels
        // that moved up or down could meet one further away.
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!labels[i].rect.intersects(labels[j].rect),
                     qPrintable(QStringLiteral("%1 and %2").arg(labels[j].text, labels[i].text)));
    }
}

// ------------------------------------------------------------ pie chart

void TestChartPrimitives::pieWedges_data()
{
    // The rest is centred on 3 o'clock, so the first slice starts at half the rest's angle. With
    // 25 and 25 the rest is 180 degrees, the first slice starts at 90, and each slice spans 25 *
    // 3.6 = 90 degrees.
    QTest::addColumn<std::vector<float>>("shares");
    QTest::addColumn<std::vector<WedgeCase>>("expected");

    QTest::newRow("25 and 25") << std::vector<float>{25, 25}
                               << std::vector<WedgeCase>{{1, 90, 180}, {2, 180, 270}, {0, 270, 90}};
    QTest::newRow("adding up to 100: no rest")
        << std::vector<float>{50, 50} << std::vector<WedgeCase>{{1, 0, 180}, {2, 180, 360}};
    // 32-bit shares that add up to 100 fall short of the circle by a
    // rounding error, which is no rest.
    QTest::newRow("10 and 90: no rest") << std::vector<float>{10, 90}
                                        << std::vector<WedgeCase>{{1, 0, 36}, {2, 36, 360}};
    QTest::newRow("ninths: no rest") << std::vector<float>{100.0f / 9, 800.0f / 9}
                                     << std::vector<WedgeCase>{{1, 0, 40}, {2, 40, 360}};
    // Here 0.005 percent, 0.018 degrees, is missing. The slices still start at half of it, 0.009,
    // but the gap is small enough to be left without a wedge.
    QTest::newRow("0.005 short: no rest")
        << std::vector<float>{50, 49.995f} << std::vector<WedgeCase>{{1, 0.009, 180.009}, {2, 180.009, 359.991}};
    // 0.02 percent is 0.072 degrees and does get a wedge, so the limit for a rest lies between
    // this row and the one before.
    QTest::newRow("0.02 short: a rest") << std::vector<float>{50, 49.98f}
                                        << std::vector<WedgeCase>{
                                               {1, 0.036, 180.036}, {2, 180.036, 359.964}, {0, 359.964, 0.036}};
    // The rest is 360 degrees and half of it is 180, so the wedge starts and ends at 180; equal
    // angles stand for the full circle here.
    QTest::newRow("all 0: the whole disc is the rest")
        << std::vector<float>{0, 0} << std::vector<WedgeCase>{{0, 180, 180}};
    // The shares add up to 50, so the first slice starts at 90 and spans 108 degrees. The 0 takes
    // no angle, and the third entry follows at 198 with its own colours.
    QTest::newRow("a share of 0 draws no wedge")
        << std::vector<float>{30, 0, 20} << std::vector<WedgeCase>{{1, 90, 198}, {3, 198, 270}, {0, 270, 90}};
}

void TestChartPrimitives::pieWedges()
{
    QFETCH(std::vector<float>, shares);
    QFETCH(std::vector<WedgeCase>, expected);

    for (std::size_t j = 1; j <= shares.size(); ++j) {
        // Each entry gets its own fill, pattern and outline, so a wedge drawn with another entry's
        // looks is noticed.
        PieTable[j].share = shares[j - 1];
        PieTable[j].fillColour = std::uint8_t(8 + j);
        PieTable[j].fillStyle = std::uint8_t(j + 1);
        PieTable[j].outlineColour = std::uint8_t(j);
    }
    RecordingSurface s;
    // The rest is to be filled with colour 4 and outlined in 3, and the checks below expect these
    // for entry 0. Its label is empty, so it prints nothing.
    DrawPieChart(s, int(shares.size()), 5095, 3060, 900, 225, 4, 3, 0, QString());

    const std::vector<SurfaceCall> wedges = s.callsOf(QStringLiteral("Wedge"));
    QCOMPARE(wedges.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SurfaceCall& w = wedges[i];
        const WedgeCase& e = expected[i];
        QCOMPARE(w.x, 5095);
        QCOMPARE(w.y, 3060);
        QCOMPARE(w.x2, 900);
        // 1e-5 radians is about 0.0006 degrees. This absorbs the error of 32-bit shares yet still
        // resolves the 0.009 degree offset in the rows about a nearly full circle.
        QVERIFY2(std::abs(w.start - e.startDegrees * Degree) < 1e-5, qPrintable(w.toString()));
        QVERIFY2(std::abs(w.end - e.endDegrees * Degree) < 1e-5, qPrintable(w.toString()));
        const PieEntry& entry = PieTable[e.entry];
        QCOMPARE(w.colour, PaletteColor(e.entry ? entry.outlineColour : 3));
        QCOMPARE(w.fillColor, PaletteColor(e.entry ? entry.fillColour : 4));
        QCOMPARE(w.fillStyle, e.entry ? int(entry.fillStyle) : 0);
    }
    // Each slice prints its two label lines; the blank rest label nothing.
    QVERIFY(s.prints().size() == 2 * (expected.size() - (expected.back().entry == 0 ? 1 : 0)));
    // A box drawn next, a chart's frame, is not filled with the pie's styles.
    QCOMPARE(s.FillStyle(), int(FillTransparent));
}

// A leader runs from the rim outwards by its given length. Share 10 beside a rest of 10 covers 18
// to 54 degrees, with its middle at 36: the leader goes from 900 to 1125 twips from the centre, x
// 5823 to 6005. The text starts 30 twips further, at 6035, and the second line is 135 lower. On
// the left, 200 twips of text end 15 before 4025, so they start at 3810.
void TestChartPrimitives::pieLabels_data()
{
    QTest::addColumn<std::vector<float>>("shares");
    QTest::addColumn<int>("leader");
    QTest::addColumn<QString>("restLabel");
    QTest::addColumn<QStringList>("expected");

    // Centre (5095, 3060), radius 900. Labels go right of a leader ending on
    // the right half, right-aligned 15 twips before one on the left half.
    QTest::newRow("both sides and the rest")
        << std::vector<float>{10, 80} << 225 << "Out Of Range"
        << QStringList{Line(5823, 2531, 6005, 2399, Black), Print(6035, 2324, 15, "A1"),
                       Print(6035, 2459, 15, "A2"),         Line(4239, 3338, 4025, 3408, Black),
                       Print(3810, 3333, 15, "B1"),         Print(3810, 3468, 15, "B2"),
                       Line(5995, 3060, 6220, 3060, Black), Print(6250, 2985, 15, "Out Of Range")};
    // Middles exactly at 12 o'clock (right) and 6 o'clock (left).
    QTest::newRow("quarter boundaries") << std::vector<float>{50, 50} << 225 << ""
                                        << QStringList{
                                               Line(5095, 2160, 5095, 1935, Black), Print(5125, 1860, 15, "A1"),
                                               Print(5125, 1995, 15, "A2"),         Line(5095, 3960, 5095, 4185, Black),
                                               Print(4880, 4110, 15, "B1"),         Print(4880, 4245, 15, "B2")};
    // One share of 100 covers 0 to 360 degrees, so its middle is at 180. The next row reaches the
    // same leader and labels another way: a share of 25 leaves a rest of 270, and the slice covers
    // 135 to 225.
    QTest::newRow("middle at 9 o'clock exactly: left side")
        << std::vector<float>{100} << 225 << ""
        << QStringList{Line(4195, 3060, 3970, 3060, Black), Print(3755, 2985, 15, "A1"), Print(3755, 3120, 15, "A2")};
    QTest::newRow("blank rest label: no leader for the rest")
        << std::vector<float>{25} << 225 << "   "
        << QStringList{Line(4195, 3060, 3970, 3060, Black), Print(3755, 2985, 15, "A1"), Print(3755, 3120, 15, "A2")};
    // Without a rest the first slice starts at 0, so its middle is at 18 degrees instead of the 36
    // in the first row, and the label given for the rest is not printed.
    QTest::newRow("adding up to 100: no rest label")
        << std::vector<float>{10, 90} << 225 << "Out Of Range"
        << QStringList{Line(5951, 2782, 6165, 2712, Black), Print(6195, 2637, 15, "A1"), Print(6195, 2772, 15, "A2"),
                       Line(4239, 3338, 4025, 3408, Black), Print(3810, 3333, 15, "B1"), Print(3810, 3468, 15, "B2")};
    QTest::newRow("leader 0: no labels") << std::vector<float>{10, 80} << 0 << "Out Of Range" << QStringList{};
}

void TestChartPrimitives::pieLabels()
{
    QFETCH(std::vector<float>, shares);
    QFETCH(int, leader);
    QFETCH(QString, restLabel);
    QFETCH(QStringList, expected);

    for (std::size_t j = 1; j <= shares.size(); ++j) {
        PieTable[j].share = shares[j - 1];
        // Entry 1 gets "A1" and "A2", entry 2 "B1" and "B2". Each line is two characters, 200
        // twips, which the right-aligned positions depend on.
        const QChar letter(char16_t(u'A' + j - 1));
        PieTable[j].line1 = letter + QLatin1Char('1');
        PieTable[j].line2 = letter + QLatin1Char('2');
    }
    RecordingSurface s;
    DrawPieChart(s, int(shares.size()), 5095, 3060, 900, std::int16_t(leader), 1, 1, 0, restLabel);
    CompareLogs(Log(s, {"Line", "Print"}), expected);
}

// ------------------------------------------------------------ line graph

void TestChartPrimitives::lineAutomaticBounds_data()
{
    // The expected bounds fit this working: round down to a step, then go two steps up for the top
    // and one step down for the bottom. 187 gives 180 + 20 = 200, 190 gives 210, 143 gives 140 -
    // 10 = 130. By 25, 620 gives 600 + 50 = 650 and 480 gives 475 - 25 = 450.
    QTest::addColumn<std::vector<int>>("points");
    QTest::addColumn<int>("axisMin");
    QTest::addColumn<int>("axisMax");
    QTest::addColumn<int>("roundTo");
    QTest::addColumn<QString>("topLabel");
    QTest::addColumn<QString>("bottomLabel");

    // An automatic bound (1) leaves at least one step of roundTo beyond the
    // points, more above when the top point lies on a step.
    QTest::newRow("143 to 187") << std::vector<int>{160, 143, 187, 170} << 1 << 1 << 10 << " 200"
                                << " 130";
    QTest::newRow("top point 190") << std::vector<int>{160, 143, 190, 170} << 1 << 1 << 10 << " 210"
                                   << " 130";
    QTest::newRow("lowest point on a step") << std::vector<int>{150, 140, 170} << 1 << 1 << 10 << " 190"
                                            << " 130";
    QTest::newRow("series by 25") << std::vector<int>{540, 480, 620} << 1 << 1 << 25 << " 650"
                                  << " 450";
    QTest::newRow("fixed bounds kept") << std::vector<int>{160, 143, 187} << 100 << 250 << 10 << " 250"
                                       << " 100";
    // Each bound is handled on its own: the fixed 100 stays while the top is still worked out from
    // 187.
    QTest::newRow("one bound fixed") << std::vector<int>{160, 143, 187} << 100 << 1 << 10 << " 200"
                                     << " 100";
}

void TestChartPrimitives::lineAutomaticBounds()
{
    QFETCH(std::vector<int>, points);
    QFETCH(int, axisMin);
    QFETCH(int, axisMax);
    QFETCH(int, roundTo);
    QFETCH(QString, topLabel);
    QFETCH(QString, bottomLabel);

    SetPoints(points);
    RecordingSurface s;
    // The references are 0, outside every axis in the rows, so no reference line is drawn and the
    // graph's scale is all that matters.
    DrawLineGraph(s, ChartDevice::Window, std::int16_t(points.size()), PlotLeft, PlotTop, PlotRight, PlotBottom,
                  std::int16_t(axisMin), std::int16_t(axisMax), std::int16_t(roundTo), std::int16_t(roundTo), 0, 10, 8,
                  0, 0, 0);

    // The scale labels (font 16) run from the top bound, at the plot's top,
    // down to the bottom one.
    std::vector<SurfaceCall> scale;
    // Font 16 separates the scale labels from the week labels, which are printed in font 15.
    for (const SurfaceCall& c : s.prints())
        if (c.font == 16) scale.push_back(c);
    QVERIFY(scale.size() >= 2);
    QCOMPARE(scale.front().text, topLabel);
    // The label is centred on the plot's top edge: half of the 200 twip line height lies above it.
    QCOMPARE(scale.front().y, PlotTop - 100);
    QCOMPARE(scale.back().text, bottomLabel);
}

void TestChartPrimitives::lineOnWindow()
{
    // Axis 140 to 200 chosen from the points; 2765 twips for 60 units.
    SetPoints({150, 170, 160, 180, 175});
    RecordingSurface s;
    DrawPlot(s, ChartDevice::Window, 5, 1, 1);

    const QString green = QStringLiteral("#00ff00");
    QStringList lines{
        Line(PlotLeft, PlotTop, PlotRight, PlotBottom, Grey, "FilledBox"),
        Line(PlotLeft, PlotTop, PlotRight, PlotBottom, Black, "Box"),
    };
    // Weeks 500 twips apart (5990 / 6 is more than the most, 500).
    const int xs[] = {1050, 1550, 2050, 2550, 3050};
    for (int x : xs)
        lines << Line(x, PlotTop, x, PlotTop + 120, Black) << Line(x, PlotBottom, x, PlotBottom - 120, Black);
    // Grid every 461 twips, from the first step below the top down to the
    // last step above the bottom.
    for (int y : {836, 1297, 1758, 2219, 2680}) lines << Line(PlotLeft + 15, y, PlotRight, y, Black);
    // Reference lines at 165 (magenta) and 185 (cyan).
    lines << Line(565, 1988, 6540, 1988, QStringLiteral("#ff00ff"))
          << Line(565, 1066, 6540, 1066, QStringLiteral("#00ffff"));
    // Each point is rounded on its own: 150 is 460.83 above the bottom, giving 2679. The grid adds
    // up rounded steps of 461 and reaches 2680 for the same value, so the two may differ by a
    // twip.
    const int ys[] = {2679, 1758, 2218, 1297, 1527};
    for (int k = 0; k < 5; ++k) lines << QStringLiteral("Circle %1,%2 r15 0..0 %3").arg(xs[k]).arg(ys[k]).arg(green);
    // Five points need four joining lines, and these come after all the circles.
    for (int k = 0; k < 4; ++k) lines << Line(xs[k], ys[k], xs[k + 1], ys[k + 1], green);
    CompareLogs(Log(s, {"Line", "Box", "FilledBox", "Circle"}), lines);

    QStringList prints;
    // The tops run down from 375 - 100 = 275 in the same rounded steps of 461 as the grid.
    const int labelTops[] = {275, 736, 1197, 1658, 2119, 2580, 3041};
    for (int i = 0; i < 7; ++i) prints << Print(110, labelTops[i], 16, QStringLiteral(" %1").arg(200 - 10 * i));
    for (int k = 0; k < 5; ++k) prints << Print(xs[k] - 50, PlotBottom + 45, 15, QString::number(k + 1));
    CompareLogs(Log(s, {"Print"}), prints);

    QCOMPARE(s.DrawWidth(), 1);
}

void TestChartPrimitives::lineWeekLabels_data()
{
    QTest::addColumn<ChartDevice>("device");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QStringList>("expected");

    // A label may stay when the widest one plus 15 fits the spacing: 100 + 15 = 115 for one digit,
    // 200 + 15 = 215 for two. With 12 weeks 164 apart, two weeks give 328 and suffice; at 100
    // apart they give 200, so three are needed. Printed labels have a leading blank and therefore
    // need 215 from week 1 on.
    const int b = PlotBottom;
    // Weeks with the given spacing from x 550: weeks at 550 + k·dx.
    // Labels are 100 twips a character and need 15 between them. They stay
    // on one line, clear of the axis title below.
    QTest::newRow("window, 115 apart: one row")
        << ChartDevice::Window << 4 << 115
        << QStringList{Print(615, b + 45, 15, "1"), Print(730, b + 45, 15, "2"), Print(845, b + 45, 15, "3"),
                       Print(960, b + 45, 15, "4")};
    QTest::newRow("window, 114 apart: every other week")
        << ChartDevice::Window << 4 << 114 << QStringList{Print(614, b + 45, 15, "1"), Print(842, b + 45, 15, "3")};
    QTest::newRow("window, 12 weeks 164 apart: two digits crowd")
        << ChartDevice::Window << 12 << 164
        << QStringList{Print(664, b + 45, 15, "1"),  Print(992, b + 45, 15, "3"),  Print(1320, b + 45, 15, "5"),
                       Print(1648, b + 45, 15, "7"), Print(1976, b + 45, 15, "9"), Print(2254, b + 45, 15, "11")};
    QTest::newRow("window, 12 weeks 100 apart: every third week")
        << ChartDevice::Window << 12 << 100
        << QStringList{Print(600, b + 45, 15, "1"), Print(900, b + 45, 15, "4"), Print(1200, b + 45, 15, "7"),
                       Print(1450, b + 45, 15, "10")};
    QTest::newRow("printer, 215 apart: one row with blanks")
        << ChartDevice::Printer << 4 << 215
        << QStringList{Print(675, b + 50, 15, " 1"), Print(890, b + 50, 15, " 2"), Print(1105, b + 50, 15, " 3"),
                       Print(1320, b + 50, 15, " 4")};
    QTest::newRow("printer, 164 apart: every other week")
        << ChartDevice::Printer << 4 << 164 << QStringList{Print(624, b + 50, 15, " 1"), Print(952, b + 50, 15, " 3")};
}

void TestChartPrimitives::lineWeekLabels()
{
    QFETCH(ChartDevice, device);
    QFETCH(int, weeks);
    QFETCH(int, dx);
    QFETCH(QStringList, expected);

    // The heights do not matter here; the points just stay between 150 and 165 so that each week
    // has one.
    for (int k = 1; k <= weeks; ++k) PointTable[k] = std::int16_t(150 + 5 * (k % 4));
    RecordingSurface s;
    // The plot's width is divided by the number of weeks plus one, so this right edge makes the
    // spacing exactly dx. It must not exceed 500, the widest spacing used.
    DrawPlot(s, device, weeks, 1, 1, 1, 165, 185, PlotLeft + (weeks + 1) * dx);

    QStringList actual;
    for (const SurfaceCall& c : s.calls()) {
        if (c.op == QLatin1String("Print") && c.font == 15) actual << c.toString();
        // No row expects a grey line, so one drawn anywhere in the graph makes the lists differ.
        if (c.op == QLatin1String("Line") && c.colour.name() == Grey) actual << c.toString();
    }
    CompareLogs(actual, expected);
}

void TestChartPrimitives::lineReferenceRange_data()
{
    QTest::addColumn<int>("reference");
    QTest::addColumn<bool>("drawn");

    // Fixed axis 140 to 200: a reference line shows only inside it.
    QTest::newRow("below") << 139 << false;
    QTest::newRow("bottom bound") << 140 << true;
    QTest::newRow("top bound") << 200 << true;
    QTest::newRow("above") << 201 << false;
}

void TestChartPrimitives::lineReferenceRange()
{
    QFETCH(int, reference);
    QFETCH(bool, drawn);

    SetPoints({150, 170});
    RecordingSurface s;
    // Both references get the same value, so the two lines must appear together at one height or
    // not at all.
    DrawPlot(s, ChartDevice::Window, 2, 140, 200, 0, reference, reference);

    // Only used when the lines are expected: 140 lies on the plot's bottom edge and 200 on its top
    // edge. Both bounds count as inside.
    const int y = reference == 140 ? PlotBottom : PlotTop;
    const QStringList expected = drawn ? QStringList{Line(565, y, 6540, y, QStringLiteral("#ff00ff")),
                                                     Line(565, y, 6540, y, QStringLiteral("#00ffff"))}
                                       : QStringList{};
    QStringList actual;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line")))
        if (c.colour.name() == QLatin1String("#ff00ff") || c.colour.name() == QLatin1String("#00ffff"))
            actual << c.toString();
    CompareLogs(actual, expected);
}

void TestChartPrimitives::lineOnPrinter_data()
{
    QTest::addColumn<int>("printColour");
    QTest::addColumn<QStringList>("expected");

    // The frame, the references with the pen state they are drawn in, one
    // point and one joining line.
    const auto ref = [](int y, int width, int style, const QString& colour) {
        // Adds the pen's width and style to the line's text: in black the two references share one
        // colour, and the style is what tells them apart.
        return QStringLiteral("%1 w%2 s%3").arg(Line(565, y, 6540, y, colour)).arg(width).arg(style);
    };
    QTest::newRow("colour") << 1 << QStringList{"FilledBox w3",
                                                "Box w3 #000000",
                                                ref(1988, 3, 0, "#ff00ff"),
                                                ref(1066, 3, 0, "#00ffff"),
                                                "Circle w1 s0 #00ff00",
                                                "Line w3 #00ff00"};
    QTest::newRow("black: dashed average, dotted goal")
        << 0
        << QStringList{"Box w3 #000000", ref(1988, 1, 1, Black), ref(1066, 1, 2, Black), "Circle w1 s0 #000000",
                       "Line w3 #000000"};
}

void TestChartPrimitives::lineOnPrinter()
{
    QFETCH(int, printColour);
    QFETCH(QStringList, expected);

    SetPoints({150, 170, 160, 180, 175});
    RecordingSurface s;
    DrawPlot(s, ChartDevice::Printer, 5, 1, 1, printColour);

    const std::vector<SurfaceCall>& calls = s.calls();
    QStringList actual;
    for (const SurfaceCall& c : calls) {
        if (c.op == QLatin1String("FilledBox")) actual << QStringLiteral("FilledBox w%1").arg(c.drawWidth);
        if (c.op == QLatin1String("Box")) actual << QStringLiteral("Box w%1 %2").arg(c.drawWidth).arg(c.colour.name());
        // The ends alone would not do, because grid lines can span the same width; the heights
        // 1988 and 1066, for 165 and 185, single out the references.
        if (c.op == QLatin1String("Line") && c.x == 565 && c.x2 == PlotRight)
            if (c.y == 1988 || c.y == 1066)
                actual << QStringLiteral("%1 w%2 s%3").arg(c.toString()).arg(c.drawWidth).arg(c.drawStyle);
    }
    const std::vector<SurfaceCall> circles = s.callsOf(QStringLiteral("Circle"));
    QCOMPARE(circles.size(), std::size_t(5));
    actual << QStringLiteral("Circle w%1 s%2 %3")
                  .arg(circles[0].drawWidth)
                  .arg(circles[0].drawStyle)
                  .arg(circles[0].colour.name());
    const std::vector<SurfaceCall> lines = s.callsOf(QStringLiteral("Line"));
    QVERIFY(!lines.empty());
    // The joining lines are drawn last, so the last "Line" is the one that ends at the fifth week,
    // at x 550 + 5 * 500 = 3050.
    const SurfaceCall& join = lines.back();
    QCOMPARE(join.x2, 3050);
    actual << QStringLiteral("Line w%1 %2").arg(join.drawWidth).arg(join.colour.name());
    CompareLogs(actual, expected);

    // The pen is left thick for the print routine to reset.
    QCOMPARE(s.DrawWidth(), 3);
    // The style is back to 0 in both rows, even though the black one drew its last reference
    // dotted.
    QCOMPARE(s.DrawStyle(), 0);
}

// ------------------------------------------------------------ all three

void TestChartPrimitives::countsBeyondTables()
{
    // A count past a table's end reads only the table.
    for (int i = 1; i <= BarTableSize; ++i) BarTable[i].value = 100;
    // At 5 percent each the shares stay below 100 for a table of fewer than 20 entries, so a rest
    // wedge is expected as well, the one extra in the count below.
    for (int j = 1; j <= PieTableSize; ++j) PieTable[j].share = 5;
    for (int k = 1; k <= PointTableSize; ++k) PointTable[k] = 150;

    RecordingSurface bars;
    // The counts used here, 120, 12 and 150, must stay larger than the tables they go with; a
    // table grown past its count would leave this test checking nothing.
    DrawBarChart(bars, ChartDevice::Window, 120, 0, 0, 20000, 3000, 0, 300, 50, 0, -1, 0);
    // The bars stand on the frame's foot (the crowded values' patches do not).
    int drawn = 0;
    // Bars on a window end 15 twips above the frame's foot, here at 3000 - 15 = 2985, which sets
    // them apart from the background, whose corner is elsewhere.
    for (const SurfaceCall& c : bars.callsOf(QStringLiteral("FilledBox"))) drawn += c.y == 3000 - 15;
    QCOMPARE(drawn, BarTableSize);

    RecordingSurface pie;
    DrawPieChart(pie, 12, 5000, 3000, 900, 0, 1, 1, 0, QString());
    QCOMPARE(pie.callsOf(QStringLiteral("Wedge")).size(), std::size_t(PieTableSize + 1));

    RecordingSurface plot;
    DrawLineGraph(plot, ChartDevice::Window, 150, 0, 0, 20000, 3000, 1, 1, 10, 10, 0, 10, -1, 0, 0, 0);
    QCOMPARE(plot.callsOf(QStringLiteral("Circle")).size(), std::size_t(PointTableSize));
}

void TestChartPrimitives::drawsOnWindowSurface()
{
    WindowSurface w;
    // 180 by 220 pixels are 2700 by 3300 twips, so there is room outside the frame, which ends at
    // x 2350, for the white sample at 2500.
    w.resize(180, 220);
    w.SetBackColor(PaletteColor(15));
    SetBars({250});
    BarTable[1].colour = 12;
    DrawBarChart(w, ChartDevice::Window, 1, 400, 225, 2350, 2550, 0, 300, 50, 0, 8, 0);

    // At 15 twips a pixel (96 dpi): grey inside the frame above the bar,
    // red in the bar, white outside the frame.
    const QImage& picture = w.Picture();
    const auto pixel = [&](int xTwips, int yTwips) {
        return QColor(picture.pixel(TwipsToPixelsX(xTwips), TwipsToPixelsY(yTwips))).name();
    };
    // The bar of 250 is 2325 * 250 / 300 = 1937.5 twips high, so its top is near 612. The sample
    // at 300 lies above it, and the one at 2000 lies well below the value's text inside the bar.
    QCOMPARE(pixel(1500, 300), Grey);
    QCOMPARE(pixel(1500, 2000), QStringLiteral("#ff0000"));
    QCOMPARE(pixel(2500, 2000), White);
}

QTEST_MAIN(TestChartPrimitives)
#include "test_chartprimitives.moc"
