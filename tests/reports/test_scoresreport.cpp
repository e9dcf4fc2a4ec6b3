// The score sheet: where its texts and marks go, on a recording surface, and
// what comes out on paper, printed to a PDF and read back.

#include <QDialog>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>

#include "app/clock.h"
#include "app/objectnames.h"
#include "app/preferences.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/scoresheet.h"
#include "core/store.h"
#include "reports/scoresreport.h"
#include "support/handicapleague.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;

namespace {

const QString OnePage = QStringLiteral("One (1) page will be printed, continue?");
const QString TwoPages = QStringLiteral("Two (2) pages will be printed, continue?");
const QString Title = QStringLiteral("Print Scores?");

double Week1Date() { return DateSerial(1996, 9, 3); }

// Five weeks of three games (as in the core tests of the sheet):
//   week 1: 190 180 170  judged against its own 180; series 540, average 180 (highs)
//   week 2: 200  -  150  judged against 180
//   week 3: 210 210 100  judged against 178; both 210s are the high game
//   week 4:  -   -   -   nothing bowled
//   week 5: 180 180 180  judged against 176; series 540 ties week 1
League Season()
{
    League lg;
    lg.BowlerName.setUtf8("Pat Jones");
    lg.LeagueDescription.setUtf8("Tuesday Mixed");
    lg.GamesPerWeek = 3;
    const int scores[5][3] = {{190, 180, 170}, {200, -1, 150}, {210, 210, 100}, {-1, -1, -1}, {180, 180, 180}};
    for (int w = 1; w <= 5; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = Week1Date() + 7.0 * (w - 1);
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    lg.week(2).WeekLanes = " 7-8";
    return lg;
}

// `weeks` weeks of three games; week w scores 100 + w in every game.
League Weeks(int weeks)
{
    League lg;
    lg.BowlerName.setUtf8("Pat Jones");
    lg.LeagueDescription.setUtf8("Tuesday Mixed");
    lg.GamesPerWeek = 3;
    for (int w = 1; w <= weeks; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = Week1Date() + 7.0 * (w - 1);
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(100 + w);
    }
    return lg;
}

// The marks drawn: "Line" or "Box" with its corners, in order.
QStringList Marks(const RecordingSurface& s, const QColor& outline, const QColor& underline)
{
    QStringList out;
    for (const pvtest::SurfaceCall& c : s.calls()) {
        if (c.op != QLatin1String("Line") && c.op != QLatin1String("Box")) continue;
        const bool box = c.op == QLatin1String("Box");
        QString m = QStringLiteral("%1 %2,%3-%4,%5").arg(c.op).arg(c.x).arg(c.y).arg(c.x2).arg(c.y2);
        if (c.colour != (box ? outline : underline)) m += QStringLiteral(" colour ") + c.colour.name();
        if (c.drawWidth != 2) m += QStringLiteral(" width %1").arg(c.drawWidth);
        out << m;
    }
    return out;
}

// "text x,y fN" for each text printed.
QStringList Placed(const RecordingSurface& s)
{
    QStringList out;
    for (const pvtest::SurfaceCall& c : s.prints())
        out << QStringLiteral("%1 %2,%3 f%4").arg(c.text).arg(c.x).arg(c.y).arg(c.font);
    return out;
}

bool Has(const QStringList& list, const QString& entry) { return list.contains(entry); }

}  // namespace

class TestScoresReport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void marks_data();
    void marks();
    void textsAndColumns();
    void noWeekBowled();
    void secondPageOnTheSurface();
    void handicapColumnsOnTheSurface();
    void withoutHandicapAsBefore();

    void pagesOnPaper_data();
    void pagesOnPaper();
    void handicapOnPaper();
    void previewShowsThePrintedPages();
    void installedOnTheGridMenu();
    void printedFromTheProgramsGridMenu();

private:
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

void TestScoresReport::init()
{
    m_fx = std::make_unique<pvtest::ProgramFixture>();
    FixClock(DateSerial(1996, 10, 8) + 0.5);
}

void TestScoresReport::cleanup()
{
    QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
    UnfixClock();
    m_fx.reset();
}

void TestScoresReport::marks_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QColor>("outline");
    QTest::addColumn<QColor>("underline");
    QTest::newRow("black") << false << PaletteColor(0) << PaletteColor(0);
    QTest::newRow("colour") << true << PaletteColor(13) << PaletteColor(10);
}

// On the 11520-twip page three games make a table 6300 wide from x0 2610;
// the series column is at 7410. Rows of weeks 1..5 at y 2400..3200.
void TestScoresReport::marks()
{
    QFETCH(bool, colour);
    QFETCH(QColor, outline);
    QFETCH(QColor, underline);

    RecordingSurface s;
    ScoresReportBody(s, ScoreSheetOf(Season()), colour);

    const QStringList expected{
        // week 1: games 1 and 2 at or over their own 180; the high series
        // (tied), its underline and the high average.
        "Line 5220,2560-5520,2560",
        "Line 5920,2560-6220,2560",
        "Box 7455,2400-7860,2580",
        "Box 8205,2400-8805,2580",
        "Line 7500,2560-7815,2560",
        // week 2: 200 over 180; the missed game 2 and 150 unmarked.
        "Line 5220,2760-5520,2760",
        // week 3: both 210s underlined and outlined as the high game.
        "Line 5220,2960-5520,2960",
        "Box 5200,2800-5540,2980",
        "Line 5920,2960-6220,2960",
        "Box 5900,2800-6240,2980",
        // week 4: nothing bowled, nothing marked.
        // week 5: every game over 176; the tied high series and its underline.
        "Line 5220,3360-5520,3360",
        "Line 5920,3360-6220,3360",
        "Line 6620,3360-6920,3360",
        "Box 7455,3200-7860,3380",
        "Line 7500,3360-7815,3360",
        // the legend, below the averages row at 3450
        "Box 2610,4450-2910,4615",
        "Line 2610,4885-2910,4885",
    };
    QCOMPARE(Marks(s, outline, underline), expected);
    // The outlines frame their figures without filling over them.
    for (const pvtest::SurfaceCall& c : s.callsOf(QStringLiteral("Box"))) QCOMPARE(c.fillStyle, int(FillTransparent));
    QCOMPARE(s.DrawWidth(), 1);
}

void TestScoresReport::textsAndColumns()
{
    RecordingSurface s;
    ScoresReportBody(s, ScoreSheetOf(Season()), false);
    const QStringList placed = Placed(s);

    const QStringList headings{"Wk 2610,2200 f17",     "Date 3160,2200 f17",   "Lanes 4460,2200 f17",
                               "Gm1 5210,2200 f17",    "Gm2 5910,2200 f17",    "Gm3 6610,2200 f17",
                               "Series 7410,2200 f17", "Average 8210,2200 f17"};
    QCOMPARE(placed.mid(0, headings.size()), headings);

    // Week 2: lanes as stored, the missed game left out, the series centred
    // in its 480 twips.
    const QStringList week2{"2 2610,2600 f16",     "Sep 10, 1996 3160,2600 f16", " 7-8 4490,2600 f16",
                            "200 5240,2600 f16",   "150 6640,2600 f16",          "350 7500,2600 f16",
                            "178.00 8260,2600 f16"};
    for (const QString& e : week2) QVERIFY2(Has(placed, e), qPrintable(e + "\n" + placed.join('\n')));
    for (const pvtest::SurfaceCall& c : s.prints()) QVERIFY2(!(c.y == 2600 && c.x == 5940), qPrintable(c.text));
    // Week 4 bowled nothing: series 0 and the average as it stood.
    QVERIFY(Has(placed, "0 7600,3000 f16"));
    QVERIFY(Has(placed, "176.25 8260,3000 f16"));

    const QStringList tail{"Averages 4210,3450 f13",
                           "195.00 5130,3450 f13",
                           "190.00 5830,3450 f13",
                           "150.00 6530,3450 f13",
                           "League highs are outlined 3010,4450 f16",
                           "Average or better scores are underlined 3010,4750 f16"};
    QCOMPARE(placed.mid(placed.size() - tail.size()), tail);
}

// The headings, an averages row of zeros 250 twips below them, the legend.
void TestScoresReport::noWeekBowled()
{
    League lg;
    lg.GamesPerWeek = 2;
    RecordingSurface s;
    ScoresReportBody(s, ScoreSheetOf(lg), false);
    // Two games: x0 = (11520 - 5600) / 2.
    const QStringList expected{"Wk 2960,2200 f17",
                               "Date 3510,2200 f17",
                               "Lanes 4810,2200 f17",
                               "Gm1 5560,2200 f17",
                               "Gm2 6260,2200 f17",
                               "Series 7060,2200 f17",
                               "Average 7860,2200 f17",
                               "Averages 4560,2450 f13",
                               "0.00 5480,2450 f13",
                               "0.00 6180,2450 f13",
                               "League highs are outlined 3360,3450 f16",
                               "Average or better scores are underlined 3360,3750 f16"};
    QCOMPARE(Placed(s), expected);
    QCOMPARE(s.callsOf(QStringLiteral("NewPage")).size(), std::size_t(0));
}

// 51 weeks: the break after week 50, the second page's header, "continued"
// below the header's "Printed" line, the headings again and week 51 as its
// first row.
void TestScoresReport::secondPageOnTheSurface()
{
    CurrentLeague.league = Weeks(51);
    RecordingSurface s;
    ScoresReportBody(s, ScoreSheetOf(CurrentLeague.league), false);

    const auto& calls = s.calls();
    const auto newPage = std::find_if(calls.begin(), calls.end(),
                                      [](const pvtest::SurfaceCall& c) { return c.op == QLatin1String("NewPage"); });
    QVERIFY(newPage != calls.end());
    QStringList before, after;
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        if (it->op != QLatin1String("Print")) continue;
        (it < newPage ? before : after)
            << QStringLiteral("%1 %2,%3 f%4").arg(it->text).arg(it->x).arg(it->y).arg(it->font);
    }
    QVERIFY(Has(before, "50 2610,12200 f16"));
    QVERIFY(!before.join('\n').contains(QStringLiteral("Averages")));

    QCOMPARE(after.value(2), QStringLiteral("Season Scores %1,280 f3").arg(11520 - 1300));
    // "Printed ..." ends at the right edge at 750, one 200-twip line high.
    QCOMPARE(after.value(5), QStringLiteral("continued %1,980 f8").arg(11520 - 900));
    QCOMPARE(after.value(6), QStringLiteral("Wk 2610,2200 f17"));
    QVERIFY(Has(after, "51 2610,2400 f16"));
    QVERIFY(Has(after, "Averages 4210,2650 f13"));
    QCOMPARE(int(s.callsOf(QStringLiteral("NewPage")).size()), 1);
}

// A handicap sheet of three games: the table is 3 x 600 + 5900 wide, so
// x0 = (11520 - 7700) / 2 = 1910 and xs = 1910 + 1800 + 2700 = 6410; the rule
// centred under the header. 220 at 90% from an entering 170: week 2 gets 36.
void TestScoresReport::handicapColumnsOnTheSurface()
{
    RecordingSurface s;
    ScoresReportBody(s, ScoreSheetOf(Season(), pvtest::Handicap(220, 90, std::nullopt, 170)), false);
    const QStringList placed = Placed(s);

    QCOMPARE(placed.value(0), QStringLiteral("Handicap: 90% of 220 4760,1800 f16"));
    const QStringList headings{"Wk 1910,2200 f17",     "Date 2460,2200 f17", "Lanes 3760,2200 f17",
                               "Gm1 4410,2200 f17",    "Gm2 5010,2200 f17",  "Gm3 5610,2200 f17",
                               "Series 6410,2200 f17", "Hdcp 7160,2200 f17", "Hdcp Series 7760,2200 f17",
                               "Average 8910,2200 f17"};
    QCOMPARE(placed.mid(1, headings.size()), headings);
    const QStringList week2{"2 1910,2600 f16",   "Sep 10, 1996 2460,2600 f16", " 7-8 3790,2600 f16",
                            "200 4440,2600 f16", "150 5640,2600 f16",          "350 6500,2600 f16",
                            "36 7260,2600 f16",  "422 8060,2600 f16",          "178.00 8960,2600 f16"};
    for (const QString& e : week2) QVERIFY2(Has(placed, e), qPrintable(e + "\n" + placed.join('\n')));
    // The average's outline moves with it: week 1 holds the high average.
    QVERIFY(Has(Marks(s, PaletteColor(0), PaletteColor(0)), QStringLiteral("Box 8905,2400-9505,2580")));
}

// A league with an identity and handicap settings that are off prints the
// sheet of a league without any, call for call.
void TestScoresReport::withoutHandicapAsBefore()
{
    League lg = Season();
    pv::HandicapSettings off = pvtest::Handicap(220, 90);
    off.on = false;
    QVERIFY(pvtest::StoreHandicap(lg, off));
    RecordingSurface plain, stored;
    ScoresReportBody(plain, ScoreSheetOf(Season()), true);
    ScoresReportBody(stored, ScoreSheetOf(lg, HandicapOfLeague(lg)), true);
    QCOMPARE(stored.calls().size(), plain.calls().size());
    for (std::size_t i = 0; i < plain.calls().size(); ++i)
        QCOMPARE(stored.calls()[i].toString(), plain.calls()[i].toString());
}

// The command prints the handicap columns and rule of a handicap league; a
// league whose settings are off prints the same text as one without any.
void TestScoresReport::handicapOnPaper()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    Preferences.PrintPreview = 0;
    const auto printed = [this](const League& lg, const QString& name) {
        CurrentLeague.league = lg;
        const QString pdf = m_fx->path(name);
        m_fx->prompter().expectMessage(Answer::Yes, OnePage, Title).expectPrinter(pdf);
        ScoresReport();
        return pvtest::PdfText(pdf, 1);
    };
    const QString plain = printed(Season(), QStringLiteral("plain.pdf"));

    League lg = Season();
    pv::HandicapSettings settings = pvtest::Handicap(220, 90, std::nullopt, 170);
    settings.on = false;
    QVERIFY(pvtest::StoreHandicap(lg, settings));
    QCOMPARE(printed(lg, QStringLiteral("off.pdf")), plain);

    settings.on = true;
    QVERIFY(pvtest::StoreHandicap(lg, settings));
    const QString text = printed(lg, QStringLiteral("on.pdf"));
    for (const QString& e : {QStringLiteral("Handicap: 90% of 220"), QStringLiteral("Hdcp Series"),
                             QStringLiteral("675"), QStringLiteral("657")})
        QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
    QVERIFY(!plain.contains(QStringLiteral("Hdcp")));
}

void TestScoresReport::pagesOnPaper_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("pages");
    QTest::newRow("49 weeks") << 49 << OnePage << 1;
    QTest::newRow("50 weeks") << 50 << TwoPages << 2;
    QTest::newRow("51 weeks") << 51 << TwoPages << 2;
}

// The command as the grid's menu runs it: the confirmation names the pages
// that come out; the second page holds the header, "continued", the
// headings, the rows after week 50, the averages row and the legend.
void TestScoresReport::pagesOnPaper()
{
    QFETCH(int, weeks);
    QFETCH(QString, confirmation);
    QFETCH(int, pages);
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    Preferences.PrintPreview = 0;
    CurrentLeague.league = Weeks(weeks);

    const QString pdf = m_fx->path(QStringLiteral("scores.pdf"));
    m_fx->prompter().expectMessage(Answer::Yes, confirmation, Title).expectPrinter(pdf);
    ScoresReport();

    QCOMPARE(pvtest::PdfPageCount(pdf), pages);
    const QString first = pvtest::PdfText(pdf, 1);
    for (const QString& e : {QStringLiteral("League Scores"), QStringLiteral("Records for Pat Jones, Tuesday Mixed"),
                             QStringLiteral("Gm3"), QStringLiteral("Sep 03, 1996"), QStringLiteral("101.00")})
        QVERIFY2(first.contains(e), qPrintable(e + " not in:\n" + first));
    const QString lastWeekOnFirst =
        QString::fromStdString(FormatDate(Week1Date() + 7.0 * (std::min(weeks, 50) - 1), DateFormat::MmmDdYyyy));
    QVERIFY(first.contains(lastWeekOnFirst));

    const QString last = pvtest::PdfText(pdf, pages);
    for (const QString& e : {QStringLiteral("Averages"), QStringLiteral("League highs are outlined"),
                             QStringLiteral("Average or better scores are underlined")})
        QVERIFY2(last.contains(e), qPrintable(e + " not in:\n" + last));
    if (pages == 1) {
        QVERIFY(!first.contains(QStringLiteral("continued")));
        return;
    }
    QVERIFY(!first.contains(QStringLiteral("Averages")));
    const QString second = last;
    for (const QString& e :
         {QStringLiteral("Season Scores"), QStringLiteral("Printed Oct 08, 1996"), QStringLiteral("Wk"),
          QStringLiteral("Lanes"), QStringLiteral("Gm1"), QStringLiteral("Series"), QStringLiteral("Average")})
        QVERIFY2(second.contains(e), qPrintable(e + " not in:\n" + second));
    QVERIFY(!second.contains(QStringLiteral("League Scores")));
    QVERIFY(!second.contains(lastWeekOnFirst));
    QCOMPARE(second.contains(QStringLiteral("151")), weeks == 51);

    // "continued" stands on a line of its own, after the "Printed" line and
    // before the headings.
    const QStringList lines = second.split(QLatin1Char('\n'));
    int printed = -1, continued = -1, headings = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("Printed"))) printed = i;
        if (lines[i].contains(QStringLiteral("continued"))) continued = i;
        if (lines[i].contains(QStringLiteral("Gm1"))) headings = i;
    }
    QVERIFY2(printed >= 0 && printed < continued && continued < headings, qPrintable(second));
    QCOMPARE(lines[continued].trimmed(), QStringLiteral("continued"));
}

// With the preference on, the preview of a 50-week sheet shows the two
// pages the PDF then gets.
void TestScoresReport::previewShowsThePrintedPages()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    CurrentLeague.league = Weeks(50);
    const QString pdf = m_fx->path(QStringLiteral("scores.pdf"));
    int previewPages = 0;
    m_fx->prompter()
        .expectMessage(Answer::Yes, TwoPages, Title)
        .expectModal(
            [&](QDialog& d) {
                if (auto* w = d.findChild<QPrintPreviewWidget*>()) previewPages = w->pageCount();
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
                return d.result();
            },
            QStringLiteral("frmPrintPreview"))
        .expectPrinter(pdf);
    ScoresReport();
    QCOMPARE(previewPages, 2);
    QCOMPARE(pvtest::PdfPageCount(pdf), 2);
}

void TestScoresReport::installedOnTheGridMenu()
{
    frmMain& w = m_fx->createMainWindow(false);
    InstallScoresReport(w);
    CurrentLeague.league = Season();
    m_fx->prompter().expectMessage(Answer::No, OnePage, Title);
    Run(View::PrintScoresGrid);
}

// In the assembled program the grid menu's "&Print Scores Grid" prints the
// open league's sheet.
void TestScoresReport::printedFromTheProgramsGridMenu()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    Preferences.PrintPreview = 0;
    QVERIFY(m_fx->useSampleDatafile());
    frmMain& w = m_fx->startProgram();
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague().ok());
    const QString description = QString::fromStdString(CurrentLeague.league.LeagueDescription.utf8());
    const QString pdf = m_fx->path(QStringLiteral("grid.pdf"));
    m_fx->prompter().expectMessage(Answer::Yes, OnePage, Title).expectPrinter(pdf);
    w.Action(QString::fromLatin1(mnuGridPrint))->trigger();
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    QVERIFY(pvtest::PdfText(pdf).contains(description));
}

QTEST_MAIN(TestScoresReport)
#include "test_scoresreport.moc"
