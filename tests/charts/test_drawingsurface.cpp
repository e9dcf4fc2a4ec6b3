/*
 * Draws on the window and printer surfaces and judges the outcome by reading it back: colours from
 * the window's picture or a grab of it, text and ink from PDF files that poppler tools turn into
 * text or images. Coordinates handed to a surface are twips, 1440 to the inch and 15 to a screen
 * pixel, so checks on images first convert them to pixels. Table-driven tests carry their drawing
 * as a function, which the test body runs on a fresh surface. PDF files go into one temporary
 * folder shared by the tests, and a file is read only after EndDoc has finished it.
 */
#include <cmath>
#include <functional>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "app/fonts.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"
#include "support/pdfpages.h"
#include "support/recordingsurface.h"

using namespace pv;

namespace {

constexpr double Pi = std::numbers::pi;

using Drawing = std::function<void(DrawingSurface&)>;

// One point of a picture and the colour it must have. The position is in twips, like the drawing
// calls, so a row's shape and its probes share one coordinate system.
struct Probe {
    int x;  // twips
    int y;
    QColor expected;
};

// The point must lie inside the image once converted: on a 300 pixel wide surface that means x
// below 4500 twips.
QColor PixelAt(const QImage& image, int xTwips, int yTwips)
{
    return image.pixelColor(TwipsToPixelsX(xTwips), TwipsToPixelsY(yTwips));
}

// The bounding box of the pixels that are not white.
QRect InkBounds(const QImage& image)
{
    // A null rectangle united with a pixel becomes that pixel, so the first ink found sets the
    // bounds and an image without ink gives back a null rectangle.
    QRect r;
    // Ink here means darker than mid grey. Full yellow has a grey value of about 215 and does not
    // count, which lets black text be found on a yellow ground; light grey edge pixels from
    // smoothing are left out too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
    return r;
}

// Counts from x0 up to but not including x1. Unlike InkBounds, a pixel of any colour other than
// pure white counts, however pale.
int InkAlongRow(const QImage& image, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        if (image.pixelColor(x, y) != Qt::white) ++n;
    return n;
}

// The printer is only set up here; no file is written until something prints. Ownership passes to
// the PrinterSurface, so a test that needs the page layout must read it before handing the printer
// over.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

}  // namespace

// Qt Test stores table columns by meta type, so addColumn and QFETCH need these types declared.
// The macro specialises a Qt template and has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Drawing)
Q_DECLARE_METATYPE(PrintDestination)
Q_DECLARE_METATYPE(std::vector<Probe>)

class TestDrawingSurface : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, before the first test.
    void initTestCase();

    // Qt Test pairs slots by name: palette_data fills a table, then palette runs once for each row
    // of it. The same holds for the other slots ending in _data, so both halves of a pair must be
    // renamed together.
    void palette_data();
    void palette();
    void everySurfaceKeepsTheStateAlike_data();
    void everySurfaceKeepsTheStateAlike();

    void windowShapes_data();
    void windowShapes();
    void windowPenWidthAndStyle();
    void windowPrintPlacesTextWithoutBackground();
    void windowMeasuresLikeScreenFonts();
    void windowKeepsPictureOnResize();
    void windowRedrawsOnResize();
    void windowCls();

    void printerOpensOnFirstOutput();
    void printerNewPage();
    void printerMapsTwipsByResolution();
    void printerDashesAndHatchesShowOnPaper();
    void printerLineWidthIsInDotsOf300Dpi_data();
    void printerLineWidthIsInDotsOf300Dpi();
    void printerHatchesAreFinerThanTheFrame();
    void printerMeasuresInTwips();
    void printerFailureIsReported();
    void printerKillDocLeavesNothing();
    void spoolOptions_data();
    void spoolOptions();
    void systemSpoolerWithoutPrintingSystem();

private:
    // Deleted with its contents when the test object goes. As the tests share it, each uses file
    // names of its own.
    QTemporaryDir m_dir;
};

void TestDrawingSurface::initTestCase()
{
    // Must come before the tests select fonts and measure or print text with them.
    BuildFontSets();
    QVERIFY(m_dir.isValid());
}

void TestDrawingSurface::palette_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QColor>("rgb");
    // Indexed by palette number. The tests below lean on 7 (light grey), 9 (blue), 10 (green), 12
    // (red) and 14 (yellow).
    const int rgb[16][3] = {{0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},  {128, 0, 0}, {128, 0, 128},
                            {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},    {0, 255, 0}, {0, 255, 255},
                            {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255}};
    for (int n = 0; n < 16; ++n) QTest::addRow("%d", n) << n << QColor(rgb[n][0], rgb[n][1], rgb[n][2]);
    // Numbers just outside 0 to 15 give black rather than wrapping round or failing.
    QTest::newRow("below the palette") << -1 << QColor(0, 0, 0);
    QTest::newRow("above the palette") << 16 << QColor(0, 0, 0);
}

void TestDrawingSurface::palette()
{
    QFETCH(int, n);
    QFETCH(QColor, rgb);
    QCOMPARE(PaletteColor(n), rgb);
}

// A 300 x 300 pixel window surface on white; probes are in twips.
void TestDrawingSurface::everySurfaceKeepsTheStateAlike_data()
{
    QTest::addColumn<Drawing>("set");
    // All six values are compared as one list, so a row states the complete state and also shows
    // that a setter left the other values alone.
    QTest::addColumn<QList<int>>("expected");  // font, fill style, draw width, draw style, x, y

    const auto row = [](const char* name, Drawing set, QList<int> expected) { QTest::newRow(name) << set << expected; };
    // This row calls no setter: a new surface starts with font 16, no fill, a solid pen of width 1
    // and the position at the origin.
    row("defaults", [](DrawingSurface&) {}, {16, FillTransparent, 1, DrawSolid, 0, 0});
    row("values taken",
        [](DrawingSurface& s) {
            s.SetFont(3);
            s.SetFillStyle(FillCross);
            s.SetDrawWidth(4);
            s.SetDrawStyle(DrawDot);
            s.SetCurrentX(720);
            // A negative position is kept as given, not clamped to the surface.
            s.SetCurrentY(-45);
        },
        {3, FillCross, 4, DrawDot, 720, -45});
    row("numbers outside their range ignored",
        [](DrawingSurface& s) {
            // A valid number comes first so that an ignored one can be told from a reset: fonts 0
            // and 18 must leave 5 in place, not bring back the default 16. The fill and draw
            // styles below follow the same pattern.
            s.SetFont(5);
            s.SetFont(0);
            s.SetFont(18);
            s.SetFillStyle(FillSolid);
            s.SetFillStyle(8);
            s.SetFillStyle(-1);
            s.SetDrawStyle(DrawDash);
            s.SetDrawStyle(3);
        },
        {5, FillSolid, 1, DrawDash, 0, 0});
    row("a width below 1 is 1",
        [](DrawingSurface& s) {
            // Width is clamped where the other numbers are ignored: after 3, a width of 0 gives 1
            // and does not leave 3 standing.
            s.SetDrawWidth(3);
            s.SetDrawWidth(0);
        },
        {16, FillTransparent, 1, DrawSolid, 0, 0});
    row("negative width", [](DrawingSurface& s) { s.SetDrawWidth(-7); }, {16, FillTransparent, 1, DrawSolid, 0, 0});
}

// The window, the printer and the tests' recording surface keep the drawing
// state by the same rules.
void TestDrawingSurface::everySurfaceKeepsTheStateAlike()
{
    QFETCH(Drawing, set);
    QFETCH(QList<int>, expected);

    WindowSurface window;
    // Only state is set on this printer, which does not open a document.
    PrinterSurface printer(PdfPrinter(m_dir.filePath(QStringLiteral("state.pdf"))));
    pvtest::RecordingSurface recording;
    // The list type is spelled out because the three pointers have different types, from which a
    // plain braced list could not deduce a common one.
    for (DrawingSurface* s : std::initializer_list<DrawingSurface*>{&window, &printer, &recording}) {
        // The colours are set before the row's function runs and compared after it, so a setter
        // for another value that disturbed them would show.
        s->SetForeColor(PaletteColor(12));
        s->SetFillColor(PaletteColor(9));
        set(*s);
        const QList<int> state{s->Font(), s->FillStyle(), s->DrawWidth(), s->DrawStyle(), s->CurrentX(), s->CurrentY()};
        QCOMPARE(state, expected);
        QCOMPARE(s->ForeColor(), PaletteColor(12));
        QCOMPARE(s->FillColor(), PaletteColor(9));
    }
}

void TestDrawingSurface::windowShapes_data()
{
    QTest::addColumn<Drawing>("draw");
    QTest::addColumn<std::vector<Probe>>("probes");

    // The drawings below capture these values by copy. They run from windowShapes after this
    // function has returned, when references to its locals would dangle.
    const QColor white = Qt::white;
    const QColor red = PaletteColor(12);
    const QColor green = PaletteColor(10);
    const QColor blue = PaletteColor(9);
    // In pixels the centre is 150 and the radius 100, so round shapes reach from 50 to 250 on the
    // 300 pixel surface and leave room outside for white probes.
    const int c = 2250;  // the centre of round shapes
    const int r = 1500;

    // The corners are given lower right first, so this also checks that their order does not
    // matter. The probe at 750,750 is the corner itself, which belongs to the box.
    QTest::newRow("filled box is solid in its colour")
        << Drawing([=](DrawingSurface& s) { s.Line(1500, 1500, 750, 750, red, LineMode::FilledBox); })
        << std::vector<Probe>{{1125, 1125, red}, {750, 750, red}, {600, 1125, white}, {1125, 1700, white}};
    // The two colours come from different places: the interior takes the surface's fill colour,
    // while the outline takes the colour passed to Line.
    QTest::newRow("box interior by fill style and colour") << Drawing([=](DrawingSurface& s) {
        s.SetFillStyle(FillSolid);
        s.SetFillColor(green);
        s.Line(750, 750, 2250, 2250, blue, LineMode::Box);
    }) << std::vector<Probe>{{1500, 1500, green}, {750, 1500, blue}, {2250, 1500, blue}, {600, 1500, white}};
    QTest::newRow("box is transparent by default")
        << Drawing([=](DrawingSurface& s) { s.Line(750, 750, 2250, 2250, blue, LineMode::Box); })
        << std::vector<Probe>{{1500, 1500, white}, {750, 1500, blue}};
    // Hatches are lines of the fill colour 8 pixels apart on a grid fixed
    // to the surface: rows, columns, x + y or x - y a multiple of 8.
    const auto hatched = [=](int style) {
        // The inner function copies style and the colours, as it outlives the call to hatched that
        // made it.
        return Drawing([=](DrawingSurface& s) {
            s.SetFillStyle(style);
            s.SetFillColor(green);
            s.Line(750, 750, 2250, 2250, blue, LineMode::Box);
        });
    };
    // Hatch checks must hit exact pixels, so they are written in pixels and turned into twips,
    // which PixelAt turns back. Pixel 64 becomes 960 twips and returns as 64.
    const auto px = [](int x, int y) { return std::pair{PixelsToTwipsX(x), PixelsToTwipsY(y)}; };
    const auto probe = [&](int x, int y, QColor colour) { return Probe{px(x, y).first, px(x, y).second, colour}; };
    // The box spans pixels 50 to 150, so hatch probes stay well inside its outline. Row 64 is a
    // multiple of 8 and carries a line; row 68 lies halfway to the next one.
    QTest::newRow("horizontal hatch") << hatched(FillHorizontal)
                                      << std::vector<Probe>{probe(100, 64, green), probe(100, 68, white)};
    QTest::newRow("vertical hatch") << hatched(FillVertical)
                                    << std::vector<Probe>{probe(64, 100, green), probe(68, 100, white)};
    // This hatch inks pixels whose x + y is a multiple of 8: 60 + 68 = 128 is on a line, 60 + 64 =
    // 124 falls midway between two.
    QTest::newRow("upward diagonal hatch")
        << hatched(FillUpwardDiagonal) << std::vector<Probe>{probe(60, 68, green), probe(60, 64, white)};
    // Here x - y decides: 68 - 60 = 8 is on a line, 66 - 60 = 6 is not.
    QTest::newRow("downward diagonal hatch")
        << hatched(FillDownwardDiagonal) << std::vector<Probe>{probe(68, 60, green), probe(66, 60, white)};
    // Pixel 68,100 misses both sets of lines, as each coordinate is 4 past a multiple of 8.
    QTest::newRow("cross hatch") << hatched(FillCross)
                                 << std::vector<Probe>{probe(100, 64, green), probe(64, 100, green),
                                                       probe(68, 100, white)};
    // The white probe at 66,60 has a sum of 126 and a difference of 6, so neither diagonal passes
    // through it.
    QTest::newRow("diagonal cross hatch")
        << hatched(FillDiagonalCross)
        << std::vector<Probe>{probe(60, 68, green), probe(68, 60, green), probe(66, 60, white)};
    // Leaving out the colour argument selects the current ForeColor. The second probe lies 150
    // twips, or 10 pixels, below the line and shows that nothing spread there.
    QTest::newRow("line without a colour uses ForeColor") << Drawing([=](DrawingSurface& s) {
        s.SetForeColor(red);
        s.Line(0, 750, 4500, 750);
    }) << std::vector<Probe>{{1500, 750, red}, {1500, 900, white}};
    // The last probe is inside the square around the circle but about 1980 twips from the centre,
    // beyond the radius of 1500. It would be green if the whole square were filled.
    QTest::newRow("circle interior by fill style") << Drawing([=](DrawingSurface& s) {
        s.SetFillStyle(FillSolid);
        s.SetFillColor(green);
        s.Circle(c, c, r, blue);
    }) << std::vector<Probe>{{c, c, green}, {c + 1000, c, green}, {c + 1400, c + 1400, white}};
    // Angles run counter-clockwise from 3 o'clock, which is upwards on the
    // screen for the first quarter.
    QTest::newRow("wedge of the first quarter") << Drawing([=](DrawingSurface& s) {
        // A probe 600 twips off in both directions is about 849 from the centre, well within the
        // radius, so each one tests a single quarter away from the outline.
        s.SetFillStyle(FillSolid);
        s.SetFillColor(green);
        s.Wedge(c, c, r, 0, Pi / 2, blue);
    })
                                                << std::vector<Probe>{{c + 600, c - 600, green},
                                                                      {c + 600, c + 600, white},
                                                                      {c - 600, c - 600, white},
                                                                      {c - 600, c + 600, white}};
    QTest::newRow("wedge of the second quarter") << Drawing([=](DrawingSurface& s) {
        s.SetFillStyle(FillSolid);
        s.SetFillColor(green);
        s.Wedge(c, c, r, Pi / 2, Pi, blue);
    }) << std::vector<Probe>{{c - 600, c - 600, green}, {c + 600, c - 600, white}, {c - 600, c + 600, white}};
    // The start angle is larger than the end angle. Going counter-clockwise from 270 degrees to 90
    // crosses zero, so the right half is filled; swapping the angles into rising order would fill
    // the left half instead.
    QTest::newRow("wedge through 3 o'clock") << Drawing([=](DrawingSurface& s) {
        s.SetFillStyle(FillSolid);
        s.SetFillColor(green);
        s.Wedge(c, c, r, 3 * Pi / 2, Pi / 2, blue);
    })
                                             << std::vector<Probe>{{c + 600, c - 600, green},
                                                                   {c + 600, c + 600, green},
                                                                   {c - 600, c - 600, white},
                                                                   {c - 600, c + 600, white}};
    // Equal angles could also mean an empty wedge. Here they mean a full turn, so all four
    // quarters must be filled.
    QTest::newRow("wedge from an angle round to the same angle is the whole disc")
        << Drawing([=](DrawingSurface& s) {
               s.SetFillStyle(FillSolid);
               s.SetFillColor(green);
               s.Wedge(c, c, r, Pi, Pi, blue);
           })
        << std::vector<Probe>{{c + 600, c - 600, green},
                              {c + 600, c + 600, green},
                              {c - 600, c - 600, green},
                              {c - 600, c + 600, green}};
    // A solid fill is set on purpose: the arc has to leave its inside white although a wedge with
    // the same angles would fill it.
    QTest::newRow("arc is not filled") << Drawing([=](DrawingSurface& s) {
        s.SetFillStyle(FillSolid);
        s.SetFillColor(green);
        s.Arc(c, c, r, 0, Pi / 2, blue);
    }) << std::vector<Probe>{{c + 600, c - 600, white}};
    // The same rule as in the state table, seen in the picture: the solid fill chosen before the
    // bad number is still what gets drawn.
    QTest::newRow("out-of-range fill style is ignored") << Drawing([=](DrawingSurface& s) {
        s.SetFillStyle(FillSolid);
        s.SetFillStyle(8);
        s.SetFillColor(green);
        s.Line(750, 750, 2250, 2250, blue, LineMode::Box);
    }) << std::vector<Probe>{{1500, 1500, green}};
}

void TestDrawingSurface::windowShapes()
{
    QFETCH(Drawing, draw);
    QFETCH(std::vector<Probe>, probes);

    WindowSurface s;
    // The window is never shown in this test; its picture takes drawing and can be read all the
    // same.
    s.resize(300, 300);
    draw(s);
    for (const Probe& p : probes)
        QVERIFY2(PixelAt(s.Picture(), p.x, p.y) == p.expected,
                 qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                .arg(p.x)
                                .arg(p.y)
                                .arg(PixelAt(s.Picture(), p.x, p.y).name(), p.expected.name())));
}

void TestDrawingSurface::windowPenWidthAndStyle()
{
    WindowSurface s;
    s.resize(300, 300);
    // 750 twips is pixel row 50.
    const int y = TwipsToPixelsY(750);
    s.Line(0, 750, 4500, 750, Qt::black);
    QCOMPARE(InkAlongRow(s.Picture(), y + 2, 0, 300), 0);

    s.Cls();
    s.SetDrawWidth(5);
    s.Line(0, 750, 4500, 750, Qt::black);
    // A width of 5 centred on row 50 covers rows 48 to 52, so row 52 is fully inked and row 54 is
    // blank. Ten pixels at either end are left out, giving 290 - 10 = 280.
    QCOMPARE(InkAlongRow(s.Picture(), y + 2, 10, 290), 280);
    QCOMPARE(InkAlongRow(s.Picture(), y + 4, 10, 290), 0);

    for (int style : {DrawDash, DrawDot}) {
        s.Cls();
        s.SetDrawWidth(1);
        s.SetDrawStyle(style);
        s.Line(0, 750, 4500, 750, Qt::black);
        const int ink = InkAlongRow(s.Picture(), y, 10, 290);
        // Of the 280 pixels looked at, a broken line must ink some but not nearly all. The wide
        // limits let dashes and dots pass the same check without fixing their exact pattern.
        QVERIFY2(ink > 40 && ink < 250, qPrintable(QString::number(ink)));
    }
}

void TestDrawingSurface::windowPrintPlacesTextWithoutBackground()
{
    WindowSurface s;
    s.resize(400, 200);
    const QColor yellow = PaletteColor(14);
    // 6000 by 3000 twips covers the whole 400 by 200 pixel picture, so any white found behind the
    // text would have been painted by Print.
    s.Line(0, 0, 6000, 3000, yellow, LineMode::FilledBox);
    s.SetFont(5);
    s.SetCurrentX(1500);
    s.SetCurrentY(750);
    const QString text = QStringLiteral("HHHH");
    const int w = s.TextWidth(text);
    const int h = s.TextHeight(text);
    s.Print(text);
    // Print ends the line: x returns to 0, not to the 1500 where the text began, and y moves down
    // by one text height.
    QCOMPARE(s.CurrentX(), 0);
    QCOMPARE(s.CurrentY(), 750 + h);
    // With no text, Print still moves down one line.
    s.Print();
    QCOMPARE(s.CurrentY(), 750 + 2 * h);

    const QImage& image = s.Picture();
    const QRect ink = InkBounds(image);
    const QRect box(TwipsToPixelsX(1500), TwipsToPixelsY(750), TwipsToPixelsX(w), TwipsToPixelsY(h));
    // The ink must fall inside the box measured beforehand, so TextWidth and TextHeight agree with
    // what Print draws. One pixel of slack on each side allows for rounding.
    QVERIFY2(
        box.adjusted(-1, -1, 1, 1).contains(ink),
        qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // Rules out a stray mark that would fit the box but is far narrower than the measured text.
    QVERIFY(ink.width() > box.width() / 2);
    // Between the letters the yellow stays: no background was painted.
    int yellowInBox = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixelColor(x, y) == yellow) ++yellowInBox;
    QVERIFY(yellowInBox > box.width() * box.height() / 4);
}

// The chart tests measure with the recording surface's screen-font metrics;
// a window must measure the same.
void TestDrawingSurface::windowMeasuresLikeScreenFonts()
{
    WindowSurface s;
    pvtest::RecordingSurface r(pvtest::RecordingSurface::Metrics::ScreenFonts);
    const QString text = QStringLiteral("Season Average Graph");
    for (int font : {1, 3, 9, 11, 16}) {
        s.SetFont(font);
        r.SetFont(font);
        QCOMPARE(s.TextWidth(text), r.TextWidth(text));
        QCOMPARE(s.TextHeight(text), r.TextHeight(text));
    }
    s.SetFont(1);
    const int large = s.TextWidth(text);
    s.SetFont(15);
    // Font 1 has to be more than twice as wide as font 15, so two surfaces that both ignored the
    // font number could not pass on agreement alone.
    QVERIFY(large > 2 * s.TextWidth(text));
}

void TestDrawingSurface::windowKeepsPictureOnResize()
{
    WindowSurface s;
    s.resize(200, 200);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    const QColor red = PaletteColor(12);
    s.Line(750, 750, 1500, 1500, red, LineMode::FilledBox);
    // Painting reaches the screen through the event loop, so the grab is retried until the square
    // shows. Pixel 75 is 1125 twips, the middle of the square.
    QTRY_COMPARE(s.grab().toImage().pixelColor(75, 75), red);

    // No redraw function is set here, so the drawing has to be carried over from the old picture.
    // The square ends at pixel 100 and thus survives the smaller size; the area gained afterwards
    // must be white.
    s.resize(100, 100);
    s.resize(300, 300);
    QCOMPARE(s.ScaleWidth(), PixelsToTwipsX(300));
    QCOMPARE(PixelAt(s.Picture(), 1125, 1125), red);
    // Picture is checked above and the widget's own painting here, as either could be out of step
    // with the other.
    const QImage shown = s.grab().toImage();
    QCOMPARE(shown.pixelColor(75, 75), red);
    QCOMPARE(shown.pixelColor(250, 250), QColor(Qt::white));
}

void TestDrawingSurface::windowRedrawsOnResize()
{
    WindowSurface s;
    s.resize(200, 200);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    int redraws = 0;
    // A box in the lower-right corner, wherever that is.
    s.SetRedraw([&](WindowSurface& w) {
        ++redraws;
        w.Line(w.ScaleWidth() - 300, w.ScaleHeight() - 300, w.ScaleWidth(), w.ScaleHeight(), Qt::black,
               LineMode::FilledBox);
    });
    s.Redraw();
    // Exactly one call so far shows that SetRedraw only stores the function and Redraw runs it.
    QCOMPARE(redraws, 1);
    QCOMPARE(s.Picture().pixelColor(195, 195), QColor(Qt::black));

    s.resize(320, 240);
    // One resize causes one redraw, already done by the time resize returns for this visible
    // window.
    QCOMPARE(redraws, 2);
    QCOMPARE(s.Picture().size(), QSize(320, 240));
    // The function works from the new scale: 300 twips is 20 pixels, so the box now spans 300 to
    // 320 across and 220 to 240 down. The old corner at 195,195 must be white, which means the
    // picture is cleared before redrawing.
    QCOMPARE(s.Picture().pixelColor(315, 235), QColor(Qt::black));
    QCOMPARE(s.Picture().pixelColor(195, 195), QColor(Qt::white));
}

void TestDrawingSurface::windowCls()
{
    WindowSurface s;
    s.resize(100, 100);
    s.Line(0, 0, 1500, 1500, Qt::black, LineMode::FilledBox);
    s.SetCurrentX(300);
    s.SetCurrentY(400);
    // Setting the background colour clears the surface as well: the black box gives way to the new
    // colour and the position set above returns to the origin, with no call to Cls.
    s.SetBackColor(PaletteColor(7));
    QCOMPARE(s.Picture().pixelColor(50, 50), PaletteColor(7));
    QCOMPARE(s.CurrentX(), 0);
    QCOMPARE(s.CurrentY(), 0);
}

void TestDrawingSurface::printerOpensOnFirstOutput()
{
    const QString untouched = m_dir.filePath(QStringLiteral("untouched.pdf"));
    {
        PrinterSurface p(PdfPrinter(untouched));
        p.SetFont(3);
        p.SetForeColor(Qt::red);
        QVERIFY(!p.DocumentOpen());
        // Ending a document that was never opened is no error and makes no file. This half needs
        // no PDF tools and so comes before the skip.
        p.EndDoc();
        QVERIFY(!p.Failed());
    }
    QVERIFY(!QFile::exists(untouched));

    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
    PrinterSurface p(PdfPrinter(printed));
    p.SetFont(5);
    p.SetCurrentX(1440);
    p.SetCurrentY(1440);
    p.Print(QStringLiteral("Hello printer"));
    QVERIFY(p.DocumentOpen());
    p.EndDoc();
    QVERIFY(!p.Failed());
    QVERIFY(!p.DocumentOpen());
    QVERIFY(pvtest::PdfText(printed).contains(QStringLiteral("Hello printer")));
}

void TestDrawingSurface::printerNewPage()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    PrinterSurface p(PdfPrinter(path));
    p.Print(QStringLiteral("Page one"));
    p.NewPage();
    // The position returns to the top of the page at once, although the new page itself is begun
    // only by the next output.
    QCOMPARE(p.CurrentY(), 0);
    p.Print(QStringLiteral("Page two"));
    // A NewPage with nothing after it adds no page.
    p.NewPage();
    p.EndDoc();
    QCOMPARE(pvtest::PdfPageCount(path), 2);
    QVERIFY(pvtest::PdfText(path, 1).contains(QStringLiteral("Page one")));
    QVERIFY(pvtest::PdfText(path, 2).contains(QStringLiteral("Page two")));
    QVERIFY(!pvtest::PdfText(path, 2).contains(QStringLiteral("Page one")));
}

// An inch of twips is an inch on paper, measured from the printable area.
void TestDrawingSurface::printerMapsTwipsByResolution()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString path = m_dir.filePath(QStringLiteral("inch.pdf"));
    auto printer = PdfPrinter(path);
    // Taken before the move below, after which this pointer is empty. The rectangle is in points
    // and leaves out the margins.
    const QRect paint = printer->pageLayout().paintRectPoints();
    PrinterSurface p(std::move(printer));
    // Width covers the whole sheet and ScaleWidth only the printable part. A point is 20 twips, as
    // 1440 / 72 = 20.
    QVERIFY(p.ScaleWidth() < p.Width());
    QCOMPARE(p.ScaleWidth(), paint.width() * 20);
    p.Line(1440, 720, 2880, 1440, Qt::black, LineMode::FilledBox);
    p.EndDoc();

    // At 72 dpi one image pixel is one point, so the box at 1440,720 must start 72 pixels right of
    // and 36 below the printable corner, and measure 72 by 36. The checks allow a pixel for
    // rounding.
    const QImage page = pvtest::PdfPageImage(path, 1, 72, m_dir.filePath(QStringLiteral("inch")));
    QVERIFY(!page.isNull());
    const QRect ink = InkBounds(page);
    QVERIFY2(std::abs(ink.left() - (paint.left() + 72)) <= 1, qPrintable(QString::number(ink.left())));
    QVERIFY2(std::abs(ink.top() - (paint.top() + 36)) <= 1, qPrintable(QString::number(ink.top())));
    QVERIFY2(std::abs(ink.width() - 72) <= 1, qPrintable(QString::number(ink.width())));
    QVERIFY2(std::abs(ink.height() - 36) <= 1, qPrintable(QString::number(ink.height())));
}

// Dashes and hatch lines are spaced as on the screen, not a few printer
// dots apart, where they would look solid or grey.
void TestDrawingSurface::printerDashesAndHatchesShowOnPaper()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString path = m_dir.filePath(QStringLiteral("styles.pdf"));
    auto printer = PdfPrinter(path);
    const QRect paint = printer->pageLayout().paintRectPoints();
    PrinterSurface p(std::move(printer));
    p.SetDrawStyle(DrawDash);
    p.Line(0, 720, 5760, 720, Qt::black);
    p.SetDrawStyle(DrawSolid);
    p.SetFillStyle(FillHorizontal);
    p.SetFillColor(Qt::black);
    // The outline is white so that only the hatch lines leave ink in the box.
    p.Line(1440, 1440, 2880, 2880, Qt::white, LineMode::Box);
    p.EndDoc();

    const int dpi = 96;
    const QImage page = pvtest::PdfPageImage(path, 1, dpi, m_dir.filePath(QStringLiteral("styles")));
    QVERIFY(!page.isNull());
    // Converts points to image pixels. Multiplying first keeps the integer division from dropping
    // more than a fraction of one pixel.
    const int left = paint.left() * dpi / 72;
    const int top = paint.top() * dpi / 72;
    int dashInk = 0;
    // The line lies half an inch down and is 4 inches long. Of the 364 pixels scanned, more than
    // 96 and fewer than 288 must be inked; a solid line would give nearly all of them. The limit
    // of 200 also catches thin strokes that render as grey.
    for (int x = left + 10; x < left + 4 * dpi - 10; ++x)
        if (qGray(page.pixel(x, top + dpi / 2)) < 200) ++dashInk;
    QVERIFY2(dashInk > dpi && dashInk < 3 * dpi, qPrintable(QString::number(dashInk)));

    int hatchRows = 0;
    for (int y = top + dpi + 2; y < top + 2 * dpi - 2; ++y)
        if (qGray(page.pixel(left + dpi * 3 / 2, y)) < 200) ++hatchRows;
    QVERIFY2(hatchRows >= 10 && hatchRows <= 30, qPrintable(QString::number(hatchRows)));
}

void TestDrawingSurface::printerLineWidthIsInDotsOf300Dpi_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("drawWidth");

    // Read back at 600 dpi, a width of n is 2n pixels on every printer.
    QTest::newRow("1200 dpi, width 1") << 1200 << 1;
    QTest::newRow("1200 dpi, width 3 (a chart frame)") << 1200 << 3;
    QTest::newRow("600 dpi, width 3") << 600 << 3;
    QTest::newRow("300 dpi, width 2") << 300 << 2;
}

// A line of DrawWidth n is n/300 inch thick on paper, not n printer pixels.
void TestDrawingSurface::printerLineWidthIsInDotsOf300Dpi()
{
    QFETCH(int, resolution);
    QFETCH(int, drawWidth);

    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString path = m_dir.filePath(QStringLiteral("width.pdf"));
    auto printer = PdfPrinter(path);
    // The resolution has to be set while the test still owns the printer.
    printer->setResolution(resolution);
    const QRect paint = printer->pageLayout().paintRectPoints();
    PrinterSurface p(std::move(printer));
    p.SetDrawWidth(drawWidth);
    p.Line(720, 1440, 4320, 1440, Qt::black);
    p.Line(1440, 2160, 1440, 5040, Qt::black);
    p.EndDoc();

    const int dpi = 600;
    const QImage page = pvtest::PdfPageImage(path, 1, dpi, m_dir.filePath(QStringLiteral("width")));
    QVERIFY(!page.isNull());
    const int left = paint.left() * dpi / 72;
    const int top = paint.top() * dpi / 72;
    // Across the horizontal line at x 1.5 inch, across the vertical one at
    // y 2.5 inches.
    int rows = 0;
    // The vertical line stands at x 1 inch and starts at y 1.5 inches, so neither scan meets the
    // other line and each count is the thickness of one stroke.
    for (int y = top + dpi / 2; y < top + 3 * dpi / 2; ++y)
        if (qGray(page.pixel(left + 3 * dpi / 2, y)) < 128) ++rows;
    int columns = 0;
    for (int x = left + dpi / 2; x < left + 3 * dpi / 2; ++x)
        if (qGray(page.pixel(x, top + 5 * dpi / 2)) < 128) ++columns;
    // Width 3 read at 600 dpi is 3 * 600 / 300 = 6 pixels, whatever resolution the printer was
    // given.
    const int expected = drawWidth * dpi / 300;
    QVERIFY2(std::abs(rows - expected) <= 1, qPrintable(QStringLiteral("%1 rows").arg(rows)));
    QVERIFY2(std::abs(columns - expected) <= 1, qPrintable(QStringLiteral("%1 columns").arg(columns)));
}

// A hatched bar prints as on the screen: a thick outline over hatch lines
// one dot wide, not hatches heavier than the frame.
void TestDrawingSurface::printerHatchesAreFinerThanTheFrame()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString path = m_dir.filePath(QStringLiteral("hatch.pdf"));
    auto printer = PdfPrinter(path);
    const QRect paint = printer->pageLayout().paintRectPoints();
    PrinterSurface p(std::move(printer));
    p.SetDrawWidth(3);
    p.SetFillStyle(FillHorizontal);
    p.SetFillColor(Qt::black);
    p.Line(1440, 1440, 2880, 2880, Qt::black, LineMode::Box);
    p.EndDoc();

    const int dpi = 600;
    const QImage page = pvtest::PdfPageImage(path, 1, dpi, m_dir.filePath(QStringLiteral("hatch")));
    QVERIFY(!page.isNull());
    const int left = paint.left() * dpi / 72;
    const int top = paint.top() * dpi / 72;
    // Runs of ink down the middle of the box: the top edge, then hatches.
    QList<int> runs;
    int run = 0;
    // The scan starts 20 pixels above the box to take in the full thickness of its top edge, and
    // stops 20 pixels short of the bottom edge, which would otherwise be taken for a hatch line
    // that is too thick.
    for (int y = top + dpi - 20; y < top + 2 * dpi - 20; ++y) {
        if (qGray(page.pixel(left + 3 * dpi / 2, y)) < 128) {
            ++run;
        } else if (run > 0) {
            // A run is stored only when a light pixel follows it, so a line cut off by the end of
            // the scan is not measured.
            runs << run;
            run = 0;
        }
    }
    // A failed check leaves the test here, so runs[0] below is known to exist.
    QVERIFY2(runs.size() >= 5, qPrintable(QString::number(runs.size())));
    const QString all = QString::number(runs.size()) + QStringLiteral(" runs, first ") + QString::number(runs[0]);
    // The frame is 3 dots of 1/300 inch, 6 pixels at this resolution. A one dot hatch is 2 pixels,
    // and 1 to 3 are accepted.
    QVERIFY2(std::abs(runs[0] - 6) <= 1, qPrintable(all));
    for (int i = 1; i < runs.size(); ++i)
        QVERIFY2(runs[i] >= 1 && runs[i] <= 3, qPrintable(all + QStringLiteral(", hatch %1").arg(runs[i])));
}

// The same font in points is about as many twips wide on paper as on the
// screen.
void TestDrawingSurface::printerMeasuresInTwips()
{
    PrinterSurface p(PdfPrinter(m_dir.filePath(QStringLiteral("measure.pdf"))));
    WindowSurface w;
    const QString text = QStringLiteral("Records for Pat Jones, Tuesday Mixed");
    for (int font : {1, 11}) {
        p.SetFont(font);
        w.SetFont(font);
        // Each surface measures with the fonts of its own device, so the results are only required
        // to be close: within a tenth for widths and a fifth for heights.
        QVERIFY2(std::abs(p.TextWidth(text) - w.TextWidth(text)) < w.TextWidth(text) / 10,
                 qPrintable(QStringLiteral("%1 %2").arg(p.TextWidth(text)).arg(w.TextWidth(text))));
        QVERIFY(std::abs(p.TextHeight(text) - w.TextHeight(text)) < w.TextHeight(text) / 5);
    }
}

void TestDrawingSurface::printerFailureIsReported()
{
    const QString path = m_dir.filePath(QStringLiteral("no such folder/out.pdf"));
    PrinterSurface p(PdfPrinter(path));
    // A path that cannot be written goes unnoticed at construction, because the file is opened
    // only by the first output.
    QVERIFY(!p.Failed());
    QVERIFY(p.ErrorText().isEmpty());
    p.Print(QStringLiteral("Hello"));
    QVERIFY(p.Failed());
    QVERIFY2(p.ErrorText().contains(path), qPrintable(p.ErrorText()));
    QVERIFY(!p.DocumentOpen());
    // The failure stands through later calls...
    p.Line(0, 0, 100, 100);
    p.EndDoc();
    QVERIFY(p.Failed());
    // ...until cleared; the next output tries the printer again.
    p.ClearError();
    QVERIFY(!p.Failed());
    // Creating the folder makes the same path usable, so the retry below succeeds without a new
    // surface.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("no such folder")));
    p.Print(QStringLiteral("Hello"));
    QVERIFY(!p.Failed());
    p.EndDoc();
    QVERIFY(!p.Failed());
    QVERIFY(QFile::exists(path));
}

void TestDrawingSurface::printerKillDocLeavesNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("killed.pdf"));
    {
        PrinterSurface p(PdfPrinter(path));
        p.Print(QStringLiteral("Half a page"));
        p.KillDoc();
        QVERIFY(!p.DocumentOpen());
        // Checked while the surface still exists: KillDoc itself must leave no file, not the
        // destructor later.
        QVERIFY(!QFile::exists(path));
    }
    // A surface dropped with its document still open abandons it too.
    {
        PrinterSurface p(PdfPrinter(path));
        p.Print(QStringLiteral("Half a page"));
    }
    QVERIFY(!QFile::exists(path));
    // A file the document would have replaced stays as it was.
    {
        // The inner scope closes the file, so its bytes are on disk before the surface starts a
        // document on the same path.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the older page");
    }
    {
        PrinterSurface p(PdfPrinter(path));
        p.Print(QStringLiteral("Half a page"));
        p.KillDoc();
    }
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old text is intact although a document was opened and printed to, so output must not
    // touch the target file before EndDoc completes it.
    QCOMPARE(old.readAll(), QByteArray("the older page"));
    // The trailing star also matches files named after the target, so a partial file left beside
    // it would be found.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("killed.pdf*")}, QDir::Files), QStringList{"killed.pdf"});
}

void TestDrawingSurface::spoolOptions_data()
{
    QTest::addColumn<PrintDestination>("destination");
    QTest::addColumn<QStringList>("options");  // name=value, in order

    using Sides = PrintDestination::Sides;
    const auto destination = [](int copies, bool collate, Sides sides, bool colour, const QPageSize& paper,
                                const char* pages) {
        PrintDestination d;
        d.printer = QStringLiteral("Office");
        d.copies = copies;
        d.collate = collate;
        d.sides = sides;
        d.colour = colour;
        // Each row is landscape, yet the options expected below carry no orientation and name the
        // paper upright, such as 300x400.
        d.layout = QPageLayout(paper, QPageLayout::Landscape, QMarginsF());
        d.pages = QString::fromLatin1(pages);
        return d;
    };
    // A single copy gives neither a copies nor a collation option even though collate is set, and
    // an empty page list gives no page-ranges.
    QTest::newRow("one copy, as it comes")
        << destination(1, true, Sides::OneSided, true, QPageSize(QPageSize::Letter), "")
        << QStringList{"sides=one-sided", "print-color-mode=color", "media=Letter"};
    QTest::newRow("copies uncollated, both sides, grey, some pages")
        << destination(3, false, Sides::LongEdge, false, QPageSize(QPageSize::A4), "2-3")
        << QStringList{"copies=3",
                       "multiple-document-handling=separate-documents-uncollated-copies",
                       "sides=two-sided-long-edge",
                       "print-color-mode=monochrome",
                       "media=A4",
                       "page-ranges=2-3"};
    // A size that is not a standard paper is named by its width and height in points.
    QTest::newRow("collated, short edge, a paper of its own")
        << destination(2, true, Sides::ShortEdge, true, QPageSize(QSize(300, 400), QPageSize::Point), "")
        << QStringList{"copies=2", "multiple-document-handling=separate-documents-collated-copies",
                       "sides=two-sided-short-edge", "print-color-mode=color", "media=Custom.300x400"};
}

// What the printing system is told to do with the document the dialog's
// choices produced.
void TestDrawingSurface::spoolOptions()
{
    QFETCH(PrintDestination, destination);
    QFETCH(QStringList, options);
    QStringList got;
    // Joined in the order SpoolOptions returns them, and the list comparison is sensitive to
    // order, so reordering the options there fails the test.
    for (const auto& [name, value] : SpoolOptions(destination)) got << name + QLatin1Char('=') + value;
    QCOMPARE(got, options);
}

// With no printing system to reach, the document is not taken: the failure
// names the printer, and abandoning the document leaves no file of it.
void TestDrawingSurface::systemSpoolerWithoutPrintingSystem()
{
    // The CUPS client takes its server from this variable, and a path in it means a local socket.
    // None exists at this one, so the printing system cannot be reached even on a machine that has
    // it running.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no-cups.sock"))));
    // A temporary folder of this test's own: the tests running beside it
    // spool their documents in the system's.
    const QString spoolFolder = m_dir.filePath(QStringLiteral("spool"));
    QVERIFY(QDir().mkpath(spoolFolder));
    const QByteArray systemTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(spoolFolder));
    // Confirms that Qt follows the variable just set; otherwise the file listings would look in
    // the wrong folder.
    QCOMPARE(QDir::tempPath(), spoolFolder);
    const QStringList before = QDir::temp().entryList({QStringLiteral("pinvale-*.pdf")}, QDir::Files);
    PrintDestination d;
    d.printer = QStringLiteral("Office");
    d.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18));
    {
        // Built from a destination instead of a printer object, so finishing the document hands it
        // to the printing system.
        PrinterSurface p(d);
        p.Print(QStringLiteral("Hello printer"));
        p.EndDoc();
        QVERIFY(p.Failed());
        QVERIFY2(p.ErrorText().contains(QStringLiteral("Office")), qPrintable(p.ErrorText()));
        // The failed hand-over leaves the document for the caller to drop. Once it is killed, the
        // listing below must match the one taken before printing.
        p.KillDoc();
    }
    qunsetenv("CUPS_SERVER");
    QCOMPARE(QDir::temp().entryList({QStringLiteral("pinvale-*.pdf")}, QDir::Files), before);
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being set to nothing.
    if (systemTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", systemTemporary);
}

// Starts a QApplication, which the window surfaces need, and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestDrawingSurface)
#include "test_drawingsurface.moc"
