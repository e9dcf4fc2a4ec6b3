/*
 * Checks the two printed graph pages, running average and series, against exact positions, colours
 * and texts. Season supplies a fixed league, a page function draws it on a RecordingSurface, and
 * the recorded calls are filtered by drawing style, colour or text. The last test runs the whole
 * print command instead, answering its prompts and reading the PDF back as text. Coordinates are
 * in twips and follow from the plot's box, so moving the frame moves the expected titles and
 * reference lines too.
 */
#include <memory>

#include <QTest>

#include "app/preferences.h"
#include "charts/drawingsurface.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "graphs/graphprinting.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;
using pvtest::SurfaceCall;

// The printed graphs on a recording page (11520 twips wide, so the plot runs
// from 1440 to 10080) and on a PDF read back.

namespace {

using GraphPage = void (*)(DrawingSurface&, const League&, std::uint8_t);
using PrintGraph = void (*)(const PrinterSource&);

// Three weeks of three games, goal 180: running averages 180, 178, 175 and
// a league average of 175 (series 525). Both reference lines fall inside
// both graphs' scales.
League Season()
{
    League lg;
    lg.BowlerName = "Pat Jones";
    lg.LeagueDescription = "Tuesday Mixed";
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 180;
    // A score of -1 is a game not bowled and is left out of the count: week 1 gives 540 / 3 = 180,
    // week 2 brings (540 + 350) / 5 = 178 and week 3 brings (890 + 510) / 8 = 175. Changing a
    // score changes the legends expected below.
    const int scores[3][3] = {{190, 180, 170}, {200, -1, 150}, {95, 210, 205}};
    for (int w = 1; w <= 3; ++w) {
        lg.week(w).WeekDate = 35000.0 + 7 * w;
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

// The lines drawn in DrawStyle `style`.
std::vector<SurfaceCall> LinesInStyle(const RecordingSurface& s, int style)
{
    // The order of drawing is kept, and the tests rely on it: entry 0 is the reference line in the
    // plot, entry 1 its legend sample.
    std::vector<SurfaceCall> out;
    for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line")))
        if (c.drawStyle == style) out.push_back(c);
    return out;
}

bool HasPrint(const RecordingSurface& s, int x, int y, int font, const QString& text)
{
    for (const SurfaceCall& c : s.prints())
        if (c.x == x && c.y == y && c.font == font && c.text == text) return true;
    return false;
}

}  // namespace

class TestGraphPrinting : public QObject {
    Q_OBJECT
private slots:
    void referenceLinesAndTheirSamples_data();
    void referenceLinesAndTheirSamples();
    void titlesAndLegend_data();
    void titlesAndLegend();
    void noWeekPrintsFrameScaleTitlesAndLegend();
    void printedToPdf_data();
    void printedToPdf();
};

void TestGraphPrinting::referenceLinesAndTheirSamples_data()
{
    QTest::addColumn<GraphPage>("page");
    QTest::addColumn<int>("printColour");
    for (int colour : {0, 1}) {
        // A bare function name would not be streamed as the GraphPage type the column was declared
        // with, so each one is converted explicitly.
        QTest::addRow("running average, PrintColor %d", colour) << GraphPage(RunningAverageGraphPage) << colour;
        QTest::addRow("series, PrintColor %d", colour) << GraphPage(SeriesGraphPage) << colour;
    }
}

void TestGraphPrinting::referenceLinesAndTheirSamples()
{
    QFETCH(GraphPage, page);
    QFETCH(int, printColour);
    RecordingSurface s;
    page(s, Season(), std::uint8_t(printColour));
    const QString log = s.log().join(QLatin1Char('\n'));

    const std::vector<SurfaceCall> dashed = LinesInStyle(s, DrawDash);
    const std::vector<SurfaceCall> dotted = LinesInStyle(s, DrawDot);
    if (printColour == 1) {
        // In colour every line is solid; the average is magenta, the goal
        // yellow, both three pixels wide, in the graph and in the legend.
        QVERIFY2(dashed.empty() && dotted.empty(), qPrintable(log));
        // Each pair is the height of a legend sample and the palette number of its line.
        for (const auto& [y, colour] : {std::pair{10480, 13}, std::pair{10780, 11}}) {
            std::vector<SurfaceCall> lines;
            for (const SurfaceCall& c : s.callsOf(QStringLiteral("Line")))
                if (c.colour == PaletteColor(colour) && c.drawWidth == 3) lines.push_back(c);
            QVERIFY2(lines.size() == 2,
                     qPrintable(QStringLiteral("colour %1: %2 lines").arg(colour).arg(lines.size())));
            QCOMPARE(lines.at(0).x, 1440 + 15);
            QCOMPARE(lines.at(1).toString(),
                     QStringLiteral("Line 300,%1-750,%1 %2").arg(y).arg(PaletteColor(colour).name()));
        }
    } else {
        // In black the average is dashed and the goal dotted, one pixel
        // wide: the reference line across the plot and its legend sample.
        for (const std::vector<SurfaceCall>* lines : {&dashed, &dotted}) {
            // A third line here would mean that the dash or dot style had spread to another line
            // of the page.
            QCOMPARE(int(lines->size()), 2);
            const SurfaceCall& reference = lines->at(0);
            QCOMPARE(reference.x, 1440 + 15);
            QCOMPARE(reference.x2, 10080);
            for (const SurfaceCall& c : *lines) {
                QCOMPARE(c.colour, PaletteColor(0));
                QCOMPARE(c.drawWidth, 1);
            }
        }
        QCOMPARE(dashed.at(1).toString(), QStringLiteral("Line 300,10480-750,10480 #000000"));
        QCOMPARE(dotted.at(1).toString(), QStringLiteral("Line 300,10780-750,10780 #000000"));
        // The graph's line and points are black too.
        for (const SurfaceCall& c : s.callsOf(QStringLiteral("Circle"))) QCOMPARE(c.colour, PaletteColor(0));
    }
    // One point for each week, in colour as in black; week 2 gets its point in spite of the
    // missing game.
    QCOMPARE(int(s.callsOf(QStringLiteral("Circle")).size()), 3);
    // The pen is left solid and thin for what the page prints next.
    QCOMPARE(s.DrawStyle(), int(DrawSolid));
    QCOMPARE(s.DrawWidth(), 1);
}

void TestGraphPrinting::titlesAndLegend_data()
{
    QTest::addColumn<GraphPage>("page");
    QTest::addColumn<QString>("title1");
    QTest::addColumn<QString>("title2");
    QTest::addColumn<QString>("averageLegend");
    QTest::addColumn<QString>("goalLegend");
    QTest::newRow("running average") << GraphPage(RunningAverageGraphPage) << QStringLiteral("Running")
                                     << QStringLiteral("Average") << QStringLiteral("Season Average (175.00)")
                                     << QStringLiteral("Season Goal (180)");
    // The series figures are those of one game times three games a week: 175 * 3 = 525 and 180 * 3
    // = 540.
    QTest::newRow("series") << GraphPage(SeriesGraphPage) << QStringLiteral("Series") << QStringLiteral("Scores")
                            << QStringLiteral("Series Average (525.00)") << QStringLiteral("Series Goal (540)");
}

void TestGraphPrinting::titlesAndLegend()
{
    QFETCH(GraphPage, page);
    QFETCH(QString, title1);
    QFETCH(QString, title2);
    QFETCH(QString, averageLegend);
    QFETCH(QString, goalLegend);
    RecordingSurface s;
    page(s, Season(), 0);
    const QString log = s.log().join(QLatin1Char('\n'));
    // The vertical title ends 420 twips left of the plot, either side of
    // its middle height.
    QVERIFY2(HasPrint(s, 1020 - 100 * int(title1.size()), 6350, 11, title1), qPrintable(log));
    // The expected places count 100 twips a character: "Average" has 7 and starts at 1020 - 700 =
    // 320. The second title line stands 180 twips below the first.
    QVERIFY(HasPrint(s, 1020 - 100 * int(title2.size()), 6530, 11, title2));
    // Centred under a plot 10080 - 1440 = 8640 wide: 11 characters take 1100, so the text starts
    // at 1440 + 3770 = 5210.
    QVERIFY(HasPrint(s, 1440 + (8640 - 1100) / 2, 9255, 11, QStringLiteral("Week Number")));
    // A legend text starts 50 twips right of its sample line, which ends at 750, and 80 twips
    // above the line's height.
    QVERIFY(HasPrint(s, 800, 10400, 11, averageLegend));
    QVERIFY(HasPrint(s, 800, 10700, 11, goalLegend));
}

void TestGraphPrinting::noWeekPrintsFrameScaleTitlesAndLegend()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 180;
    RecordingSurface s;
    RunningAverageGraphPage(s, lg, 0);
    QVERIFY(s.callsOf(QStringLiteral("Circle")).empty());
    // The first box recorded is the plot's frame, whose edges the positions in the other tests are
    // measured from.
    QCOMPARE(s.callsOf(QStringLiteral("Box")).at(0).toString(), QStringLiteral("Box 1440,4000-10080,9000 #000000"));
    const QStringList texts = s.texts();
    // With no game bowled the average prints as .00, without a leading zero. The scale labels
    // begin with a blank, and whole texts are compared, so the blank has to be there.
    for (const char* text :
         {" 200", " 170", "Running", "Average", "Week Number", "Season Average (.00)", "Season Goal (180)"})
        QVERIFY2(texts.contains(QLatin1String(text)), text);
}

void TestGraphPrinting::printedToPdf_data()
{
    QTest::addColumn<PrintGraph>("print");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("running average") << PrintGraph(PrintRunningAverageGraph)
                                     << QStringList{
                                            "Season Average Graph",    "Running",          "Average", "Week Number",
                                            "Season Average (175.00)", "Season Goal (180)"};
    QTest::newRow("series") << PrintGraph(PrintSeriesGraph)
                            << QStringList{
                                   "Series Graph",     "Series", "Scores", "Week Number", "Series Average (525.00)",
                                   "Series Goal (540)"};
}

void TestGraphPrinting::printedToPdf()
{
    QFETCH(PrintGraph, print);
    QFETCH(QStringList, expected);
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    pvtest::ProgramFixture fx;
    // The print functions are given no league; they read CurrentLeague, so it is filled before the
    // call.
    CurrentLeague.league = Season();
    Preferences.PrintPreview = 0;  // straight to the print dialog: the page is what is tested here
    const QString pdf = fx.path(QStringLiteral("graph.pdf"));
    // Both answers are queued before printing starts, because the prompts come up while print is
    // still running: the confirmation first, then the printer, which sends the page to the PDF
    // path.
    fx.prompter()
        .expectMessage(Answer::Yes, QStringLiteral("One (1) page will be printed, continue?"),
                       QStringLiteral("Print Graph?"))
        .expectPrinter(pdf);
    print(SystemPrinter);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    const QString text = pvtest::PdfText(pdf);
    // Common to both graphs; it joins the bowler's name and the league description from Season.
    expected << QStringLiteral("Records for Pat Jones, Tuesday Mixed");
    for (const QString& e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGraphPrinting)
#include "test_graphprinting.moc"
