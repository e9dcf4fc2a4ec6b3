/*
 * Checks how the summary panel's dial is drawn, mostly by recording the drawing calls and
 * measuring them. Dial gives a dial with chosen figures, DrawPinOMeter draws it on a
 * RecordingSurface, and the helpers pick out calls by kind, colour and distance from the centre
 * and turn their ends into angles. Coordinates are whole twips with y running down, so lengths and
 * angles are compared with small tolerances. One test paints on a WindowSurface and counts pixels
 * instead, because a list of calls does not show what one drawing covers of another.
 */
#include <cmath>
#include <numbers>

#include <QTest>

#include "app/fonts.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"
#include "core/leaguerecord.h"
#include "stats/pinometer.h"
#include "stats/summarypanel.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;
using pvtest::SurfaceCall;

namespace {

constexpr double Pi = std::numbers::pi;

// The summary panel's dial: centre (1080, 1800), radius 795, 0..300.
PinOMeter Dial(int average = 0, int goal = 0, std::int32_t pins = 0, std::int32_t games = 0)
{
    // An empty league serves only to get the panel's geometry and scale; the four figures that
    // depend on bowling are then set by hand.
    PinOMeter dial = SummaryPinOMeter(League());
    dial.average = average;
    dial.goal = goal;
    dial.pins = pins;
    dial.games = games;
    return dial;
}

double Distance(const PinOMeter& d, int x, int y) { return std::hypot(x - d.centreX, y - d.centreY); }

// Degrees counter-clockwise from 3 o'clock, screen y down, in -180..180.
double Degrees(const PinOMeter& d, double x, double y) { return std::atan2(d.centreY - y, x - d.centreX) * 180.0 / Pi; }

// The difference of two directions in degrees, folded into 0..180.
double AngleGap(double a, double b)
{
    // atan2 gives the lower left end of the scale as -162 where the tests say 198. The difference
    // is 360, which fmod turns into 0; a gap of 350 is folded into 10.
    const double gap = std::fmod(std::fabs(a - b), 360.0);
    return gap > 180.0 ? 360.0 - gap : gap;
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Radial strokes in `colour` from `inner` of the radius out to the arc,
// in the order drawn.
std::vector<SurfaceCall> Strokes(const RecordingSurface& s, const PinOMeter& d, double inner, const QColor& colour)
{
    // A stroke counts only if it runs outwards, with its first point at the inner radius. The 1.5
    // twips allow for rounding to whole coordinates, yet keep the numbered marks, which start at
    // 636, well apart from the small ones, which start at 715.5.
    std::vector<SurfaceCall> out;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line")))
        if (c.colour == colour && Near(Distance(d, c.x, c.y), inner * d.radius, 1.5) &&
            Near(Distance(d, c.x2, c.y2), d.radius, 1.5))
            out.push_back(c);
    return out;
}

// The point of the pointer drawn in `colour` farthest from the centre.
QPointF Tip(const RecordingSurface& s, const PinOMeter& d, const QColor& colour, int* strokes = nullptr)
{
    // Starting from the centre makes any other point farther, and both ends of a line are tried,
    // so the direction in which it was drawn does not matter. With no line in the colour the
    // result is the centre and a count of 0.
    QPointF tip(d.centreX, d.centreY);
    int n = 0;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line"))) {
        if (c.colour != colour) continue;
        ++n;
        for (const QPointF p : {QPointF(c.x, c.y), QPointF(c.x2, c.y2)})
            if (Distance(d, int(p.x()), int(p.y())) > Distance(d, int(tip.x()), int(tip.y()))) tip = p;
    }
    if (strokes) *strokes = n;
    return tip;
}

int IndexOf(const RecordingSurface& s, const std::function<bool(const SurfaceCall&)>& match)
{
    const auto& calls = s.calls();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (match(calls[i])) return int(i);
    return -1;
}

int IndexOfPrint(const RecordingSurface& s, const QString& text)
{
    // The whole text must match: "0" finds the label at the low end of the scale, not the "0076"
    // of the counter.
    return IndexOf(s, [&](const SurfaceCall& c) { return c.op == QLatin1String("Print") && c.text == text; });
}

}  // namespace

class TestPinOMeter : public QObject {
    Q_OBJECT

private slots:
    void scaleArc();
    void numberedMarks_data();
    void numberedMarks();
    void smallMarks();
    void pointers_data();
    void pointers();
    void counters();
    void counterText_data();
    void counterText();
    void drawingOrder();
    void pointersPassUnderTheCounters_data();
    void pointersPassUnderTheCounters();
    void degenerateDialDrawsNothing();
};

void TestPinOMeter::scaleArc()
{
    RecordingSurface s;
    const PinOMeter d = Dial();
    DrawPinOMeter(s, d);
    std::vector<SurfaceCall> arcs;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Arc")))
        if (c.colour == PaletteColor(12)) arcs.push_back(c);
    QCOMPARE(int(arcs.size()), 1);
    const SurfaceCall& arc = arcs.front();
    QCOMPARE(QPoint(arc.x, arc.y), QPoint(1080, 1800));
    QCOMPARE(arc.x2, 795);
    // Counter-clockwise from the lower right over the top to the lower left.
    QVERIFY(Near(arc.start, 1.9 * Pi, 1e-9));
    QVERIFY(Near(arc.end, 1.1 * Pi, 1e-9));
}

void TestPinOMeter::numberedMarks_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("degrees");

    // Right to left: 300 at the lower right, 150 straight up, 0 at the lower left.
    const struct {
        const char* label;
        double degrees;
    } rows[] = {{"300", -18}, {"250", 18}, {"200", 54}, {"150", 90}, {"100", 126}, {"50", 162}, {"0", 198}};
    // The marks are numbered from 1 in drawing order, and neighbours are 50 pins or 216 / 6 = 36
    // degrees apart.
    int mark = 1;
    for (const auto& r : rows) {
        QTest::addRow("mark %d reads %s", mark, r.label) << mark << QString::fromLatin1(r.label) << r.degrees;
        ++mark;
    }
}

void TestPinOMeter::numberedMarks()
{
    QFETCH(int, mark);
    QFETCH(QString, label);
    QFETCH(double, degrees);

    RecordingSurface s;
    const PinOMeter d = Dial();
    DrawPinOMeter(s, d);

    const auto strokes = Strokes(s, d, 0.8, PaletteColor(12));
    QCOMPARE(int(strokes.size()), 7);
    const SurfaceCall& stroke = strokes.at(std::size_t(mark - 1));
    // Both ends must lie in the mark's direction, which makes the stroke radial; a slanted line
    // could pass with one end alone.
    QVERIFY2(AngleGap(Degrees(d, stroke.x2, stroke.y2), degrees) < 0.2, qPrintable(stroke.toString()));
    QVERIFY2(AngleGap(Degrees(d, stroke.x, stroke.y), degrees) < 0.2, qPrintable(stroke.toString()));

    // The labels are the first texts, one per mark, in screen font 14 and
    // colour 15.
    const auto prints = s.prints();
    QVERIFY(prints.size() >= 7);
    const SurfaceCall& text = prints.at(std::size_t(mark - 1));
    QCOMPARE(text.text, label);
    QCOMPARE(text.font, 14);
    QCOMPARE(text.colour, PaletteColor(15));

    // The label lies in its mark's direction, wholly outside the arc: its
    // nearest point to the centre is at least the 90-twip gap beyond it.
    const QRectF box(text.x, text.y, s.charWidth * label.size(), s.lineHeight);
    QVERIFY2(AngleGap(Degrees(d, box.center().x(), box.center().y()), degrees) < 12, qPrintable(text.toString()));
    // Clamping the centre to the box gives the box's point nearest to it. The 1 taken off below
    // allows for rounding.
    const double nearestX = std::clamp<double>(d.centreX, box.left(), box.right());
    const double nearestY = std::clamp<double>(d.centreY, box.top(), box.bottom());
    QVERIFY2(std::hypot(nearestX - d.centreX, nearestY - d.centreY) >= d.radius + 90 - 1, qPrintable(text.toString()));
}

void TestPinOMeter::smallMarks()
{
    RecordingSurface s;
    const PinOMeter d = Dial();
    DrawPinOMeter(s, d);
    const auto strokes = Strokes(s, d, 0.9, PaletteColor(12));
    // 300 pins in steps of ten give 30 gaps and 31 marks, at 216 / 30 = 7.2 degrees. Every fifth
    // step shares its direction with a numbered mark: -18 + 5 * 7.2 = 18 is the place of 250.
    QCOMPARE(int(strokes.size()), 31);
    // One every 7.2 degrees, ten pins of average apart, from the right end.
    for (int i = 0; i < 31; ++i) {
        const SurfaceCall& c = strokes.at(std::size_t(i));
        QVERIFY2(AngleGap(Degrees(d, c.x2, c.y2), -18 + 7.2 * i) < 0.2, qPrintable(c.toString()));
    }
}

void TestPinOMeter::pointers_data()
{
    QTest::addColumn<int>("average");
    QTest::addColumn<int>("goal");
    QTest::addColumn<double>("averageDegrees");
    QTest::addColumn<double>("goalDegrees");

    // v sits at pi * (1.1 - 1.2 * v / 300).
    QTest::newRow("196 against 200") << 196 << 200 << 198 - 0.72 * 196 << 198 - 0.72 * 200;
    QTest::newRow("both at the lowest end") << 0 << 0 << 198.0 << 198.0;
    QTest::newRow("150 straight up, 300 at the right end") << 150 << 300 << 90.0 << -18.0;
    // Beyond the scale a pointer rests on its stop.
    QTest::newRow("beyond the scale") << 320 << -5 << -18.0 << 198.0;
}

void TestPinOMeter::pointers()
{
    QFETCH(int, average);
    QFETCH(int, goal);
    QFETCH(double, averageDegrees);
    QFETCH(double, goalDegrees);

    RecordingSurface s;
    const PinOMeter d = Dial(average, goal);
    DrawPinOMeter(s, d);

    // The average's pointer is the longer one, 755.25 twips against 636 for the goal, and the
    // colour is what tells them apart in the recording.
    const struct {
        QColor colour;
        double degrees;
        double length;
    } pointers[] = {{PaletteColor(14), averageDegrees, 0.95 * 795}, {PaletteColor(10), goalDegrees, 0.8 * 795}};
    for (const auto& p : pointers) {
        int strokes = 0;
        const QPointF tip = Tip(s, d, p.colour, &strokes);
        QCOMPARE(strokes, 4);
        QVERIFY2(Near(Distance(d, int(tip.x()), int(tip.y())), p.length, 1.5), qPrintable(p.colour.name()));
        QVERIFY2(AngleGap(Degrees(d, tip.x(), tip.y()), p.degrees) < 0.2,
                 qPrintable(QStringLiteral("%1 at %2").arg(p.colour.name()).arg(Degrees(d, tip.x(), tip.y()))));
    }
}

void TestPinOMeter::counters()
{
    RecordingSurface s;
    const PinOMeter d = Dial(196, 200, 14938, 76);
    DrawPinOMeter(s, d);

    // y0 = 1800 - 0.45 * 795, rounded: 1442. Texts are centred across the
    // dial's width, 285 .. 1875, in screen font 15.
    const struct {
        // The widths are 100 twips a character, so "0076" starts at 285 + (1590 - 400) / 2 = 880.
        // Digits lie 15 twips below the top of their box, and the captions start 165 above it:
        // 1442 - 165 and 2055 - 165 = 1890.
        const char* text;
        int width;
        int top;
    } texts[] = {
        {"Games", 500, 1442 - 165}, {"0076", 400, 1442 + 15}, {"014938", 600, 1800 + 270}, {"Pins", 400, 1890}};
    for (const auto& t : texts) {
        const int i = IndexOfPrint(s, QLatin1String(t.text));
        QVERIFY2(i >= 0, t.text);
        const SurfaceCall& c = s.calls().at(std::size_t(i));
        QCOMPARE(QPoint(c.x, c.y), QPoint(285 + (1590 - t.width) / 2, t.top));
        QCOMPARE(c.font, CounterFont);
    }

    const QColor rim(230, 230, 230);
    std::vector<QRect> boxes;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Box")))
        if (c.colour == rim) boxes.emplace_back(QPoint(c.x, c.y), QPoint(c.x2, c.y2));
    QCOMPARE(boxes.size(), std::size_t(2));
    QCOMPARE(boxes.at(0), QRect(QPoint(1080 - 240, 1442), QPoint(1080 + 195, 1442 + 165)));
    QCOMPARE(boxes.at(1), QRect(QPoint(1080 - 330, 1800 + 255), QPoint(1080 + 285, 1800 + 420)));
}

void TestPinOMeter::counterText_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");

    // The number of digits is a least width: 76 becomes "0076", while 1234567 keeps all seven
    // digits in six places. A total below zero is shown as zero.
    QTest::newRow("padded") << 76 << 4 << "0076";
    QTest::newRow("none yet") << 0 << 6 << "000000";
    QTest::newRow("past the 16-bit range") << 267300 << 6 << "267300";
    QTest::newRow("more digits than places") << 1234567 << 6 << "1234567";
    QTest::newRow("negative adjustment") << -12 << 4 << "0000";
}

void TestPinOMeter::counterText()
{
    QFETCH(int, total);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(CounterText(total, digits), text);
}

void TestPinOMeter::drawingOrder()
{
    RecordingSurface s;
    const PinOMeter d = Dial(196, 200, 14938, 76);
    DrawPinOMeter(s, d);

    const QColor rim(230, 230, 230);
    const auto box = [&](int top) {
        return IndexOf(
            s, [&](const SurfaceCall& c) { return c.op == QLatin1String("Box") && c.colour == rim && c.y == top; });
    };
    // Scale and pointers take several lines each, so the last one in their colour stands for the
    // step being finished.
    const auto lastLine = [&](const QColor& colour) {
        int last = -1;
        for (std::size_t i = 0; i < s.calls().size(); ++i)
            if (s.calls()[i].op == QLatin1String("Line") && s.calls()[i].colour == colour) last = int(i);
        return last;
    };
    const int arc =
        IndexOf(s, [](const SurfaceCall& c) { return c.op == QLatin1String("Arc") && c.colour == PaletteColor(12); });
    const int hub = IndexOf(s, [](const SurfaceCall& c) {
        return c.op == QLatin1String("Circle") && c.x2 < 795 && c.colour == PaletteColor(7);
    });
    // The counters come after the pointers, each on a plate of the face.
    const auto plate = [&](int below) {
        // The plate is recognised by spanning the counter's top edge: it starts above it, where
        // the caption goes, and ends below it.
        return IndexOf(
            s, [&](const SurfaceCall& c) { return c.op == QLatin1String("FilledBox") && c.y < below && c.y2 > below; });
    };
    const QList<int> order{arc,
                           IndexOfPrint(s, QStringLiteral("300")),
                           IndexOfPrint(s, QStringLiteral("0")),
                           lastLine(PaletteColor(12)),
                           lastLine(PaletteColor(14)),
                           lastLine(PaletteColor(10)),
                           hub,
                           plate(1442),
                           box(1442),
                           IndexOfPrint(s, QStringLiteral("0076")),
                           IndexOfPrint(s, QStringLiteral("Games")),
                           plate(2055),
                           box(2055),
                           IndexOfPrint(s, QStringLiteral("014938")),
                           IndexOfPrint(s, QStringLiteral("Pins"))};
    // Checked before the order, because a missing call has index -1 and at the head of the list
    // would pass as being first.
    QVERIFY2(!order.contains(-1), qPrintable(s.log().join('\n')));
    for (int i = 1; i < order.size(); ++i) QVERIFY2(order[i - 1] < order[i], qPrintable(QString::number(i)));
    // The pins caption is the very last thing drawn.
    QCOMPARE(s.prints().back().text, QStringLiteral("Pins"));
    // The counter totals are drawn with the last colour, the captions with
    // the sixth.
    QCOMPARE(s.calls().at(std::size_t(IndexOfPrint(s, QStringLiteral("0076")))).colour, PaletteColor(15));
    QCOMPARE(s.calls().at(std::size_t(IndexOfPrint(s, QStringLiteral("Pins")))).colour, PaletteColor(7));
}

void TestPinOMeter::pointersPassUnderTheCounters_data()
{
    QTest::addColumn<int>("average");
    QTest::addColumn<int>("goal");

    // 150 points to 90 degrees, right through the counter; 100 and 210 point to 126 and 46.8
    // degrees, one on each side of it.
    QTest::newRow("straight up") << 150 << 150;
    QTest::newRow("at the counter's edges") << 100 << 210;
}

// On the panel's picture no pointer colour shows inside the game counter
// or its caption, wherever the pointers cross them.
void TestPinOMeter::pointersPassUnderTheCounters()
{
    QFETCH(int, average);
    QFETCH(int, goal);

    // Fonts are built first because this test paints real text; the recording surface has a
    // character size of its own.
    BuildFontSets();
    WindowSurface picture;
    picture.resize(TwipsToPixelsX(2295), TwipsToPixelsY(2520));
    picture.SetBackColor(PaletteColor(0));
    DrawPinOMeter(picture, Dial(average, goal, 14938, 76));

    // The game counter's window and the caption above it.
    const QRect counter(QPoint(TwipsToPixelsX(1080 - 240), TwipsToPixelsY(1442 - 165)),
                        QPoint(TwipsToPixelsX(1080 + 195), TwipsToPixelsY(1442 + 165)));
    const QImage& image = picture.Picture();
    int pointerPixels = 0;
    for (int y = counter.top(); y <= counter.bottom(); ++y)
        for (int x = counter.left(); x <= counter.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == PaletteColor(14).rgb() || p == PaletteColor(10).rgb()) ++pointerPixels;
        }
    QCOMPARE(pointerPixels, 0);

    // The pointers are drawn elsewhere on the picture.
    int shown = 0;
    // Without this second count, the zero above would also be reached by a dial whose pointers
    // were never drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == PaletteColor(14).rgb() || image.pixel(x, y) == PaletteColor(10).rgb()) ++shown;
    QVERIFY2(shown > 20, qPrintable(QString::number(shown)));
}

void TestPinOMeter::degenerateDialDrawsNothing()
{
    RecordingSurface s;
    PinOMeter d = Dial(100);
    // A scale without length has no place for a value, since the angle depends on a fraction of
    // the scale's span. Drawing must then give no output at all, arc and counters included.
    d.highest = d.lowest;
    DrawPinOMeter(s, d);
    QCOMPARE(s.outputs(), 0);
}

QTEST_MAIN(TestPinOMeter)
#include "test_pinometer.moc"
