/*
 * Checks the printed statistics pages at two levels. Some tests run the whole program: they open a
 * league, click a window's print button, answer the prompts through the fixture's prompter and
 * read the text back from the PDF. The others hand a league straight to the page functions and
 * inspect the calls left on a RecordingSurface, down to position, font and colour. Both draw on
 * the same small fixture league or a longer one grown from it, so the expected figures can be
 * worked out by hand. In either kind, expected prompts must be queued before the action that
 * raises them.
 */
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "app/clock.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/preferences.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/dates.h"
#include "core/leaguestatsfigures.h"
#include "core/rangefigures.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "reports/reportframe.h"
#include "reports/statisticspages.h"
#include "stats/gridstatswindows.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"
#include "support/recordingsurface.h"

using namespace pv;
using pvtest::RecordingSurface;
using pvtest::SurfaceCall;

namespace {

const QString WarningText =
    QStringLiteral("There seams to be a problem with your printer,\nplease correct the problem and try again...");
// The confirmation of a one-page job. Jobs of two pages are expected to ask "Two (2) pages will be
// printed, continue?" instead, so this text also asserts the page count.
const QString OnePage = QStringLiteral("One (1) page will be printed, continue?");

// Three weeks of three games in September and October 1996, goal 200. Ball 1
// has a name longer than a bar label; game 2 of week 2 was not bowled.
League FixtureLeague()
{
    League lg;
    lg.BowlerName = "Pat Jones";
    lg.LeagueDescription = "Tuesday Mixed";
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 200;
    lg.BallName[1] = "Hammerhead Pro";
    // One row per week, one column per game; -1 marks a game not bowled. Eight games count, and
    // the series come to 540, 350 and 510. Many expected figures below derive from these numbers,
    // so changing one means working those out again.
    const int scores[3][3] = {{190, 180, 170}, {200, -1, 150}, {95, 210, 205}};
    const double dates[3] = {DateSerial(1996, 9, 3), DateSerial(1996, 9, 10), DateSerial(1996, 10, 1)};
    const char* lanes[3] = {"1-2", "11-12", "1-2"};
    // Weeks and games are counted from 1 in the league, while the local arrays start at 0, hence
    // the "- 1" on each lookup.
    for (int w = 1; w <= 3; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = dates[w - 1];
        slot.WeekLanes = lanes[w - 1];
        slot.WeekPointsWon = 3;
        slot.WeekPointsLost = 1;
        for (int g = 1; g <= 3; ++g) {
            slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
            // Ball 1 is used in game 1 of each week and ball 0 otherwise, which gives ball 1 the
            // scores 190, 200 and 95. Game 3 gets lane condition 2 and the others condition 0, so
            // condition 1 has no games at all.
            slot.BallUsed[std::size_t(g)] = g == 1 ? 1 : 0;
            slot.LaneCond[std::size_t(g)] = std::uint8_t(g == 3 ? 2 : 0);
        }
        slot.WeekNotes = "Week " + std::to_string(w) + " notes";
    }
    return lg;
}

// A league of `weeks` weeks of three games, every game bowled.
League LongLeague(int weeks)
{
    // Starts from the fixture league for its names, goal and games per week. Lanes, balls and
    // notes are set for the first three weeks only; later weeks keep whatever the slot holds by
    // default.
    League lg = FixtureLeague();
    for (int w = 1; w <= weeks; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        // The remainder keeps scores within 100 to 299, so none is -1 and the fixture's missed
        // game is overwritten. Week 34, game 1 gives 100 + (238 + 13) % 200 = 151.
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(100 + (w * 7 + g * 13) % 200);
    }
    return lg;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The calls of `s` printing `text`.
std::vector<SurfaceCall> PrintsOf(const RecordingSurface& s, const QString& text)
{
    // Matches the whole text, not a part of it, and keeps print order. Callers use this: front is
    // the first print of a text and back() the last, which helps when the same figure appears in
    // more than one place.
    std::vector<SurfaceCall> out;
    for (const SurfaceCall& c : s.prints())
        if (c.text == text) out.push_back(c);
    return out;
}

// Runs steps on a recording page; stops at the first failure as the flow
// would wait for the user.
void RunSteps(const std::vector<PrintStep>& steps, RecordingSurface& s)
{
    // The steps print the body of a page. The first page's header comes from PageHeaderSteps,
    // which the stepRetry test runs separately, so header texts of page one are not found on a
    // surface filled here.
    for (const PrintStep& step : steps) step(s);
}

// The page's texts as the window shows them: every visible label's text and
// every cell of its grids, blanks trimmed.
QStringList WindowTexts(QWidget* window)
{
    // Labels reading "?" are left out because they are not figures that the page repeats.
    QStringList out;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (!l->text().isEmpty() && l->text() != QLatin1String("?")) out << l->text().trimmed();
    // Rows start at 1, so the grid's heading row is not collected. Cells without an item or
    // holding only blanks are skipped too.
    for (const QTableWidget* t : window->findChildren<QTableWidget*>())
        for (int r = 1; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* item = t->item(r, c); item && !item->text().trimmed().isEmpty())
                    out << item->text().trimmed();
    return out;
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each data row of a
// data-driven one, so every case starts with a new fixture and leaves no window open for the next.
class TestStatisticsPages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void printButtonsPrintTheWindowsFigures_data();
    void printButtonsPrintTheWindowsFigures();
    void leagueStatisticsPrintsTheWindowsThresholds();
    void pagesPrintTheInputsLastCounted();

    void breakdownBlocksAndLabels();
    void monthTableNamesEveryMonth();
    void rangeListColumnsAndFurtherPages();
    void longRangeListPreviewsAndPrintsItsPages();
    void rangePieLabelsStayApart();
    void weekBlockValuesEndBeforeTheNextBlock();
    void crowdedBarLabelsAllPrintOnRows();
    void weekNotesStopAboveTheGameStatistics();
    void weekGameNotBowled();
    void gameNumberListMovesToANewColumn();
    void laneNumbersGoOnToASecondPage();
    void subjectsNotInTheLeaguePrintNothing();

    void stepRetry_data();
    void stepRetry();

private:
    // Owns the program under test, its data folder and the prompter that answers its dialogs.
    // Created in init and destroyed in cleanup.
    std::unique_ptr<pvtest::ProgramFixture> fx;
    // Not owned: it points at the window returned by the fixture's startProgram and is set only in
    // the tests that start the program. Cleanup clears it before the fixture goes.
    frmMain* w = nullptr;
};

void TestStatisticsPages::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    // Noon on 2 October 1996, the day after the fixture's last week. A fixed clock keeps anything
    // that depends on today's date the same on every run.
    FixClock(DateSerial(1996, 10, 2) + 0.5);
}

void TestStatisticsPages::cleanup()
{
    // The order matters here. The grid windows are closed while the program still exists, and the
    // prompter's failures are copied out before the fixture that holds them is destroyed.
    CloseGridStatsWindows();
    const QString failures = fx->prompterFailures();
    w = nullptr;
    fx.reset();
    UnfixClock();
    // Comes last because a failing QVERIFY2 returns at once. Placed earlier it would skip the
    // teardown and leave the fixture and the fixed clock to the next test.
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestStatisticsPages::printButtonsPrintTheWindowsFigures_data()
{
    QTest::addColumn<QString>("menu");    // the command that opens a modal window, or ""
    QTest::addColumn<QString>("window");  // a grid window's object name ("" for a modal one)
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");  // the confirmation's title
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("more");  // texts of the page beyond the window's

    // A row fills either menu or window, never both, and the test uses that to choose how to open
    // the window.
    const auto row = [](const char* name, const char* menu, const char* window, const char* button, const char* title,
                        const char* header, const QStringList& more) {
        QTest::newRow(name) << QString::fromLatin1(menu) << QString::fromLatin1(window) << QString::fromLatin1(button)
                            << QString::fromLatin1(title) << QString::fromLatin1(header) << more;
    };
    // The thresholds 200 and 600 appear here without being typed in, so they are the ones the
    // window opens with: the goal of 200, and three games at that goal.
    row("league statistics", mnuStatsLeague, "", "buttPrint", "Ready to Print?", "League Statistics",
        {"Game Statistics", "Series Statistics", "Team Records", "Games at/over 200:", "Series at/over 600:"});
    row("by ball", mnuStatsBall, "", "buttPrint", "Ready to Print?", "Statistics By Ball Used",
        {"Average by Ball Used", "Total Pins.......", "Over Avg.......", "Hammerhead"});
    row("by lane condition", mnuStatsLaneCondition, "", "buttPrint", "Ready to Print?", "Statistics By Lane Condition",
        {"Average by Lane Condition", "Total Games.."});
    row("by month", mnuStatsMonth, "", "buttPrint", "Ready to Print?", "Statistics By Month",
        {"Average By Month", "At/Over Avg", "January", "December"});
    row("by lane number", mnuStatsLaneNumbers, "", "buttPrint", "Ready to Print?", "Statistics By Lane Number",
        {"Pts Won", "Pts Lost"});
    row("scores within range", mnuStatsRange, "", "btnPrint", "Ready to Print?", "Scores Within Range",
        {"Range Statistics", "Selected Low Limit:", "(Score, Date, Game #)", "Out Of Range", "09/10/96"});
    // The three grid windows title their confirmation "Ready To Print?" with a capital T, while
    // the menu windows use "Ready to Print?". The row carries the title so that each is expected
    // as it stands.
    row("single game", "", "frmStatsCell", "btnPrint", "Ready To Print?", "Single Game Statistics",
        {"Statistics for Week 2 Game 1", "Score for this game:", "Over/Under Average Used:"});
    row("week", "", "frmStatsRow", "btnPrint", "Ready To Print?", "Statistics for Week 2",
        {"Weekly Facts", "Weekly Notes", "Week 2 notes", "Did not bowl", "Team Points Won:"});
    // "180    09/03/96" is game 2 of week 1, a score and its date with four blanks between. Game 2
    // of week 2 was not bowled.
    row("game number", "", "frmStatsCol", "btnPrint", "Ready To Print?", "Statistics for Game 2",
        {"Game 2 Facts", "Avg or Higher :", "Game 2 Scores and Dates Bowled", "180    09/03/96"});
}

// Each window's "&Print" asks its confirmation, then the print dialog, and
// the PDF holds the page's title and every figure the window shows.
void TestStatisticsPages::printButtonsPrintTheWindowsFigures()
{
    QFETCH(QString, menu);
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, header);
    QFETCH(QStringList, more);
    // The pages are checked by extracting text from the PDF with external tools, so the case is
    // skipped where they are missing.
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler's tools are not installed");

    QVERIFY(fx->writeDatafile({FixtureLeague()}));
    w = &fx->startProgram();
    // With the preview off, the confirmation leads straight to the print dialog, which is why only
    // those two prompts are queued below.
    Preferences.PrintPreview = 0;
    // The data file holds a single league, and record 1 selects it for OpenLeague.
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague().ok());
    Run(View::FillScoresGrid);
    SetLeagueOpenState();

    const QString pdf = fx->path(QStringLiteral("page.pdf"));
    QStringList shown;
    // Reads the window before clicking, so the figures compared are those on show when the page
    // was made. The confirmation and the printer are queued in the order they appear. A failed
    // QVERIFY in here leaves only the lambda; the test function itself carries on.
    const auto print = [&](QWidget* win) {
        shown = WindowTexts(win);
        fx->prompter().expectMessage(Answer::Yes, OnePage, title);
        fx->prompter().expectPrinter(pdf);
        auto* b = win->findChild<QPushButton*>(button);
        QVERIFY(b != nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    if (!menu.isEmpty()) {
        // The menu command opens a modal dialog and does not return until it closes, so everything
        // done to the dialog has to happen in this handler, queued before the trigger. Rejecting
        // the dialog at the end lets the command finish.
        fx->prompter().expectModal([&](QDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            print(&d);
            d.reject();
            return int(QDialog::Rejected);
        });
        w->Action(menu)->trigger();
    } else {
        // Week 2 is the one with the missed game. The cell window takes game 1 of it, a bowled
        // 200; the row window takes the whole week, where "Did not bowl" is expected; the column
        // window takes game 2 across the weeks.
        if (window == QLatin1String("frmStatsCell")) ShowGameStats(2, 1);
        if (window == QLatin1String("frmStatsRow")) ShowWeekStats(2);
        if (window == QLatin1String("frmStatsCol")) ShowColumnStats(2);
        QWidget* win = nullptr;
        // These windows are not modal and the Show functions' results are not used here, so the
        // window is found by object name among the visible top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == window && top->isVisible()) win = top;
        QVERIFY(win != nullptr);
        print(win);
    }
    // Checked before the PDF is opened: a prompt that was unexpected or never came explains a
    // missing or wrong page better than a failed text search would.
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    QVERIFY(!shown.isEmpty());

    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    const QString text = pvtest::PdfText(pdf);
    QVERIFY2(text.contains(header), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Records for Pat Jones, Tuesday Mixed")));
    // The window's captions are not all on the page; its figures are.
    const QStringList captions{"Score",
                               "Date",
                               "Game #",
                               "Low limit:",
                               "High limit:",
                               "Gm#",
                               "Ball Used",
                               "Lane Cond",
                               "+/- Avg.",
                               "Series",
                               "Games Within Range:",
                               "Total Games Bowled:",
                               "Percentage in Range:",
                               "Over/Under Average Used",
                               "Points Won:",
                               "Week Number:",
                               "Game Number:",
                               "Date:",
                               "Score:",
                               "Avg or Higher:",
                               "Even"};
    // What is left after the captions, the labels ending in a colon, those opening with a bracket
    // and the range window's instruction is taken for a figure and must be on the page. A new
    // caption that fits none of these patterns has to be added to the list above.
    for (const QString& t : shown) {
        if (captions.contains(t) || t.endsWith(QLatin1Char(':')) || t.startsWith(QLatin1Char('(')) ||
            t.startsWith(QLatin1String("Select a low")))
            continue;
        QVERIFY2(text.contains(t), qPrintable(QStringLiteral("\"%1\" is not on the page:\n%2").arg(t, text)));
    }
    for (const QString& t : more) QVERIFY2(text.contains(t), qPrintable(QStringLiteral("no \"%1\"").arg(t)));
}

// The page prints the thresholds the window last counted with, and their
// counts, not the defaults.
void TestStatisticsPages::leagueStatisticsPrintsTheWindowsThresholds()
{
    const League lg = FixtureLeague();
    RecordingSurface s;
    // Both thresholds differ from the opening 200 and 600, so a page falling back on the defaults
    // would fail. Four games reach 190 (190, 200, 210 and 205) against three at 200; two series
    // reach 500 (540 and 510) against none at 600.
    RunSteps(LeagueStatisticsSteps(lg, 190, 500, false), s);
    const LeagueStatisticsFigures f = LeagueStatistics(lg, 190, 500);
    const auto label = PrintsOf(s, QStringLiteral("Games at/over 190:"));
    QCOMPARE(int(label.size()), 1);
    QCOMPARE(label[0].x, 2400);
    QCOMPARE(label[0].y, 2400 + 1300);
    // The figure is a short text that may be printed elsewhere on the page as well, so the last
    // print is taken and its place compared. It stands on the same line as its label, y 3700, in
    // the value column at x 4750.
    const auto value = PrintsOf(s, Q(f.gamesAtOverThreshold));
    QVERIFY(!value.empty());
    QCOMPARE(value.back().x, 4750);
    QCOMPARE(value.back().y, 2400 + 1300);
    QCOMPARE(int(PrintsOf(s, QStringLiteral("Series at/over 500:")).size()), 1);
    QCOMPARE(PrintsOf(s, Q(f.underAverageTeamRecord)).back().x, 6900);
}

// Thresholds and limits typed into the windows and counted reach the page.
void TestStatisticsPages::pagesPrintTheInputsLastCounted()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler's tools are not installed");
    QVERIFY(fx->writeDatafile({FixtureLeague()}));
    w = &fx->startProgram();
    Preferences.PrintPreview = 0;
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague().ok());
    SetLeagueOpenState();

    // Types into an editable combo box as a user would. Selecting all first makes the typed text
    // replace the old value instead of adding to it, and Return commits it.
    const auto enter = [](QDialog& d, const char* box, const QString& text) {
        auto* b = d.findChild<QComboBox*>(QString::fromLatin1(box));
        QVERIFY(b != nullptr);
        b->lineEdit()->selectAll();
        QTest::keyClicks(b->lineEdit(), text);
        QTest::keyClick(b->lineEdit(), Qt::Key_Return);
    };
    // The type function works on the open dialog, so it can run only inside the modal handler
    // below.
    struct Case {
        const char* menu;
        std::function<void(QDialog&)> type;
        const char* button;
        QStringList labels;    // the window's results, read after typing
        QStringList expected;  // texts of the page
    };
    // The league window recounts when Return is pressed in a box, but the range window is also
    // sent a click on btnCalculate. For 150 to 199 the games in range are 190, 180, 170 and 150:
    // four of eight.
    std::vector<Case> cases{
        {mnuStatsLeague,
         [&](QDialog& d) {
             enter(d, "CboGamesOverThis", QStringLiteral("190"));
             enter(d, "CboSeriesOverThis", QStringLiteral("450"));
         },
         "buttPrint",
         {"LblGamesOverThis", "LblSeriesOverThis"},
         {"Games at/over 190:", "Series at/over 450:"}},
        {mnuStatsRange,
         [&](QDialog& d) {
             enter(d, "cboLowLimit", QStringLiteral("150"));
             enter(d, "cboHighLimit", QStringLiteral("199"));
             QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnCalculate")), Qt::LeftButton);
         },
         "btnPrint",
         {"lblGamesIn", "lblPercent"},
         {"Selected Low Limit:   150", "Selected High Limit: 199", "190    09/03/96", "170    09/03/96"}},
    };
    const QString pdf = fx->path(QStringLiteral("inputs.pdf"));
    // Both cases print to the same path, so each PDF is read before the next case runs.
    for (Case& c : cases) {
        QStringList shown;
        // The result labels are read after typing and before printing, which ties the page to the
        // last count rather than to the figures the window opened with.
        fx->prompter().expectModal([&](QDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            c.type(d);
            for (const QString& name : c.labels) shown << d.findChild<QLabel*>(name)->text();
            fx->prompter().expectMessage(Answer::Yes, OnePage, QStringLiteral("Ready to Print?"));
            fx->prompter().expectPrinter(pdf);
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
            d.reject();
            return int(QDialog::Rejected);
        });
        w->Action(QString::fromLatin1(c.menu))->trigger();
        QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
        const QString text =
            pvtest::PdfText(pdf).replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
        // Runs of blanks are reduced to one on both sides, since the spacing in text extracted
        // from a PDF follows the layout and need not match the number of blanks in the source
        // string.
        for (const QString& t : shown + c.expected) {
            const QString single = QString(t).replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
            QVERIFY2(text.contains(single), qPrintable(QStringLiteral("no \"%1\" in\n%2").arg(single, text)));
        }
    }
}

// By ball: names cut to 11 under the bars, one block per ball with games,
// 1110 twips apart from 2155, the average in green when printing in colour.
void TestStatisticsPages::breakdownBlocksAndLabels()
{
    Preferences.PrintColor = 1;
    const League lg = FixtureLeague();
    RecordingSurface s;
    s.charWidth = 50;  // narrow enough for every bar to be labelled
    ByBallPage(s, lg, true);
    // The first 11 characters of "Hammerhead Pro" are "Hammerhead" and the blank after it, so the
    // bar's label ends in a blank. That also keeps it distinct from the full name heading the
    // block.
    QCOMPARE(int(PrintsOf(s, QStringLiteral("Hammerhead ")).size()), 1);
    const auto unknown = PrintsOf(s, QStringLiteral("Unknown"));
    const auto hammer = PrintsOf(s, QStringLiteral("Hammerhead Pro"));
    QCOMPARE(int(unknown.size()), 1);
    QCOMPARE(int(hammer.size()), 1);
    // Ball 0 takes the first block and ball 1 the next, 1110 lower at y 3265. The games line is
    // 420 below its block's top, at 3685.
    QCOMPARE(QList<int>({unknown[0].x, unknown[0].y}), QList<int>({7600, 2155}));
    QCOMPARE(QList<int>({hammer[0].x, hammer[0].y}), QList<int>({7600, 2155 + 1110}));
    QCOMPARE(hammer[0].colour, PaletteColor(11));
    // Ball 1: 190, 200, 95 over 8 games bowled.
    const auto games = PrintsOf(s, QStringLiteral("3 = 37.50%"));
    QCOMPARE(int(games.size()), 1);
    QCOMPARE(QList<int>({games[0].x, games[0].y}), QList<int>({8800, 2155 + 1110 + 420}));
    // 190 + 200 + 95 = 485, and 485 / 3 = 161.67.
    const auto average = PrintsOf(s, QStringLiteral("161.67"));
    QCOMPARE(int(average.size()), 1);
    QCOMPARE(average[0].colour, PaletteColor(10));
    // Balls without games get no block.
    QVERIFY(PrintsOf(s, QStringLiteral("Unassigned")).empty());
    QCOMPARE(int(PrintsOf(s, QStringLiteral("Total Pins.......")).size()), 2);

    // Conditions 0 and 2 have games and condition 1 has none. The second block still follows
    // directly at 2155 + 1080, so an unused condition leaves no gap.
    RecordingSurface c;
    ByLaneConditionPage(c, lg, false);
    const auto first = PrintsOf(c, QStringLiteral("Total Pins......."));
    QCOMPARE(int(first.size()), 2);
    QCOMPARE(QList<int>({first[0].x, first[0].y, first[1].y}), QList<int>({7900, 2155 + 210, 2155 + 1080 + 210}));
}

void TestStatisticsPages::monthTableNamesEveryMonth()
{
    // A month's row lies at 7500 + 225 times its number: January at 7725, September at 9525,
    // October at 9750. Of the eight games, five fall in the two September weeks and three on 1
    // October.
    RecordingSurface s;
    ByMonthPage(s, FixtureLeague(), false);
    const auto january = PrintsOf(s, QStringLiteral("January"));
    const auto october = PrintsOf(s, QStringLiteral("October"));
    QCOMPARE(int(january.size()), 1);
    QCOMPARE(QList<int>({january[0].x, january[0].y}), QList<int>({2550, 7725}));
    QCOMPARE(october[0].y, 7500 + 225 * 10);
    // September: 5 games of 8, October: 3.
    const auto september = PrintsOf(s, QStringLiteral("5 of 8 = 62.50%"));
    QCOMPARE(int(september.size()), 1);
    QCOMPARE(QList<int>({september[0].x, september[0].y}), QList<int>({5550, 7500 + 225 * 9}));
    QCOMPARE(PrintsOf(s, QStringLiteral("3 of 8 = 37.50%")).at(0).y, 7500 + 225 * 10);
    // Nothing but the name on a month without games.
    for (const SurfaceCall& c : s.prints())
        if (c.y == 7725) QCOMPARE(c.text, QStringLiteral("January"));
}

// 297 games in range: six columns of 40 on the first page, then a page with
// the same header, "continued" and the list's heading; nothing past the
// page's foot or right edge.
void TestStatisticsPages::rangeListColumnsAndFurtherPages()
{
    const League lg = LongLeague(99);
    CurrentLeague.league = lg;
    // 99 weeks of three games, with scores from 100 to 299, all lie between 0 and 300. These
    // figures give the order in which the page is expected to list them.
    const RangeFigures f = ScoresWithinRange(lg, 0, 300);
    QCOMPARE(int(f.games.size()), 297);
    RecordingSurface s;
    RunSteps(ScoresWithinRangeSteps(lg, 0, 300, false), s);

    // Each entry's score is the first print at its place; the pages split
    // at the NewPage call.
    std::vector<std::vector<SurfaceCall>> pages(1);
    for (const SurfaceCall& c : s.calls()) {
        if (c.op == QLatin1String("NewPage")) pages.emplace_back();
        if (c.op == QLatin1String("Print")) pages.back().push_back(c);
    }
    QCOMPARE(int(pages.size()), 2);
    // Picks the score column out of a page: font 17, at or below the top of the list. The top
    // differs by page, 5400 on the first, which has the chart and statistics above the list, and
    // 2400 on the second.
    const auto scores = [&](const std::vector<SurfaceCall>& page, int top) {
        std::vector<SurfaceCall> out;
        for (const SurfaceCall& c : page)
            if (c.font == 17 && c.y >= top) out.push_back(c);
        return out;
    };
    const std::vector<SurfaceCall> first = scores(pages[0], 5400);
    QCOMPARE(int(first.size()), 240);
    // Columns are 1920 apart unless six of them would not fit. Here (11520 - 900 - 1550) / 5 =
    // 1814 is smaller, so the sixth column starts at 900 + 5 * 1814 = 9970.
    const int pitch = std::min(1920, (11520 - 900 - 1550) / 5);
    // The entries at the edges: the first and last of column one, the first of column two and the
    // last of column six. Entry 239 is in column 239 / 40 = 5, row 39, so at y 5400 + 210 * 39 =
    // 13590.
    for (int n : {0, 39, 40, 239}) {
        QCOMPARE(first[std::size_t(n)].x, 900 + pitch * (n / 40));
        QCOMPARE(first[std::size_t(n)].y, 5400 + 210 * (n % 40));
    }
    // An entry of the figures holds tab-separated parts with the score first.
    QCOMPARE(first[0].text, Q(f.games[0]).section(QLatin1Char('\t'), 0, 0));

    const QStringList second = [&] {
        QStringList t;
        for (const SurfaceCall& c : pages[1]) t << c.text;
        return t;
    }();
    QVERIFY(second.contains(QStringLiteral("Scores Within Range")));
    QVERIFY(second.contains(QStringLiteral("Records for Pat Jones, Tuesday Mixed")));
    const auto continued = PrintsOf(s, QStringLiteral("continued"));
    QCOMPARE(int(continued.size()), 1);
    // Nine letters at 100 twips each take 900, so "continued" ends at 11520.
    QCOMPARE(continued[0].x, 11520 - 900);
    QVERIFY(continued[0].y > 750 + 200);
    QVERIFY(!second.contains(QStringLiteral("Range Statistics")));
    const std::vector<SurfaceCall> rest = scores(pages[1], 2400);
    // 297 games less the 240 on the first page. Entry 240 therefore opens the second page, and its
    // entry 40 opens the second column there.
    QCOMPARE(int(rest.size()), 57);
    QCOMPARE(QList<int>({rest[0].x, rest[0].y}), QList<int>({900, 2400}));
    QCOMPARE(rest[0].text, Q(f.games[240]).section(QLatin1Char('\t'), 0, 0));
    QCOMPARE(QList<int>({rest[40].x, rest[40].y}), QList<int>({900 + pitch, 2400}));

    // Takes a line as 200 twips high and a character as 100 wide when testing the page's foot and
    // right edge.
    for (const SurfaceCall& c : s.prints()) {
        QVERIFY2(c.y + 200 <= s.scaleHeight, qPrintable(c.toString()));
        QVERIFY2(c.x + 100 * int(c.text.size()) <= s.scaleWidth, qPrintable(c.toString()));
    }
}

// The confirmation names the pages, the preview shows them and the PDF
// gets them, the second with "continued".
void TestStatisticsPages::longRangeListPreviewsAndPrintsItsPages()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler's tools are not installed");
    CurrentLeague.league = LongLeague(99);
    StatisticsInputs in = OpeningInputs(CurrentLeague.league);
    // With the low limit at 0 the list outgrows the 240 entries that fit on the first page.
    in.lowLimit = 0;
    const auto print = PrepareStatisticsPrint(StatisticsPage::ScoresWithinRange, CurrentLeague.league, in, false);
    QVERIFY(print.has_value());
    const QString pdf = fx->path(QStringLiteral("range.pdf"));
    // Stays 0 if the preview dialog has no preview widget, so the comparison after the run fails
    // in that case as well.
    int previewPages = 0;
    // The three prompts are queued in the order of the flow: confirmation, preview, print dialog.
    // The page count is read before the preview's print button is clicked, since that click ends
    // the preview. Unlike the tests that set PrintPreview to 0, this one needs the preview on.
    fx->prompter()
        .expectMessage(Answer::Yes, QStringLiteral("Two (2) pages will be printed, continue?"),
                       QStringLiteral("Ready to Print?"))
        .expectModal(
            [&](QDialog& d) {
                if (auto* p = d.findChild<QPrintPreviewWidget*>()) previewPages = p->pageCount();
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
                return d.result();
            },
            QStringLiteral("frmPrintPreview"))
        .expectPrinter(pdf);
    RunStatisticsPrint(*print);
    QCOMPARE(previewPages, 2);
    QCOMPARE(pvtest::PdfPageCount(pdf), 2);
    const QString second = pvtest::PdfText(pdf, 2);
    QVERIFY(second.contains(QStringLiteral("Scores Within Range")));
    QVERIFY(second.contains(QStringLiteral("continued")));
    QVERIFY(second.contains(QStringLiteral("Games Within Range")));
}

// Notes too long for their space flow in the column and end above "Game
// Statistics"; the words printed are the notes' first words.
// Nine narrow slices side by side at 9 o'clock: their two-line labels are
// stacked clear of each other and stay above the list of games.
void TestStatisticsPages::rangePieLabelsStayApart()
{
    League lg = FixtureLeague();
    lg.GamesPerWeek = 9;
    // Weeks 1 to 9 each have one 250, in the game with the week's number; the other games are 150.
    // Each of the nine game numbers thus has one game in range out of 180, a slice of 2 degrees,
    // and 171 games are out of range.
    for (int week = 1; week <= 20; ++week) {
        WeekSlot& slot = lg.week(week);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (week - 1);
        for (int g = 1; g <= 9; ++g) slot.Score[std::size_t(g)] = std::int16_t(g == week ? 250 : 150);
    }
    CurrentLeague.league = lg;
    RecordingSurface s;
    RunSteps(ScoresWithinRangeSteps(lg, 200, 300, false), s);

    // The labels' lines in font 15, in pairs, but for the rest's one line.
    std::vector<SurfaceCall> lines;
    for (const SurfaceCall& c : s.prints())
        if (c.font == 15 && c.text != QLatin1String("Out Of Range")) lines.push_back(c);
    // Nine labels of two lines each. The check also protects what follows: pairing relies on a
    // label's two lines being printed one after the other, and back() needs a label to exist.
    QCOMPARE(int(lines.size()), 18);
    std::vector<std::pair<SurfaceCall, SurfaceCall>> labels;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) labels.emplace_back(lines[i], lines[i + 1]);
    // Sorted from top to bottom so that comparing neighbours is enough: each label must start no
    // higher than the end of the second line of the one above it.
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.first.y < b.first.y; });
    for (std::size_t i = 1; i < labels.size(); ++i)
        QVERIFY2(labels[i].first.y >= labels[i - 1].second.y + s.lineHeight,
                 qPrintable(labels[i - 1].second.toString() + QStringLiteral(" / ") + labels[i].first.toString()));
    // 5400 is where the list of games begins on the first page.
    QVERIFY2(labels.back().second.y + s.lineHeight <= 5400, qPrintable(labels.back().second.toString()));
}

void TestStatisticsPages::weekNotesStopAboveTheGameStatistics()
{
    League lg = FixtureLeague();
    std::string notes;
    // Stops once the text reaches 140 characters, after "word22", which is more than the space
    // holds. Numbered words make a lost, repeated or misplaced one show up in the comparison.
    for (int i = 1; notes.size() < 140; ++i) notes += "word" + std::to_string(i) + " ";
    lg.week(1).WeekNotes = notes;
    RecordingSurface s;
    s.charWidth = 300;  // 15 characters a line in the column 600..5160
    WeekPage(s, lg, 1, false);

    const auto heading = PrintsOf(s, QStringLiteral("Game Statistics"));
    QCOMPARE(int(heading.size()), 1);
    QCOMPARE(heading[0].y, 7500);
    QStringList printed;
    // Each word is printed by a call of its own, so the recorded texts can be compared with the
    // split notes directly. The bounds are the column, x 600 to 5160, and the space from 5400 to
    // the heading at 7500.
    for (const SurfaceCall& c : s.prints()) {
        if (!c.text.startsWith(QLatin1String("word"))) continue;
        printed << c.text;
        QVERIFY2(c.y >= 5400 && c.y + 200 <= 7500, qPrintable(c.toString()));
        QVERIFY2(c.x >= 600 && c.x + s.TextWidth(c.text) <= 11520 / 2 - 600, qPrintable(c.toString()));
    }
    QVERIFY(!printed.isEmpty());
    const QStringList all = QString::fromStdString(notes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Some words must be left over; otherwise the notes would have fitted and the test would say
    // nothing about cutting them off.
    QVERIFY(printed.size() < all.size());
    QCOMPARE(printed, all.mid(0, printed.size()));
    // The last line used is the last that ends above the block.
    int lowest = 0;
    for (const SurfaceCall& c : s.prints())
        if (c.text.startsWith(QLatin1String("word"))) lowest = std::max(lowest, c.y);
    // 2100 / 200 gives ten whole lines, the last at 5400 + 200 * 9 = 7200 and ending at 7400. An
    // eleventh would end at 7600, inside the block below.
    QCOMPARE(lowest, 5400 + 200 * ((7500 - 5400) / 200 - 1));
}

// Week 2's game 2 was not bowled: "Did not bowl" for its score, and its
// ball and condition still shown; three blocks a row.
void TestStatisticsPages::weekGameNotBowled()
{
    const League lg = FixtureLeague();
    RecordingSurface s;
    WeekPage(s, lg, 2, false);
    const auto missed = PrintsOf(s, QStringLiteral("Did not bowl"));
    QCOMPARE(int(missed.size()), 1);
    // The game blocks start at x 600, 4100 and 7600, with values 1500 to the right of their
    // labels. Game 2's score is therefore at x 5600, 630 below the block's top.
    QCOMPARE(QList<int>({missed[0].x, missed[0].y}), QList<int>({4100 + 1500, 7500 + 630}));
    bool ballShown = false;
    // Looks at the exact place of the ball's value, as "Unknown" could appear for other games too.
    // Game 2 uses ball 0.
    for (const SurfaceCall& c : s.prints())
        if (c.x == 4100 + 1500 && c.y == 7500 + 855) ballShown = c.text == QStringLiteral("Unknown");
    QVERIFY(ballShown);
    QCOMPARE(PrintsOf(s, QStringLiteral("Game 3")).at(0).x, 7600);
    // The chart's second title line reads as on the game number page.
    QCOMPARE(int(PrintsOf(s, QStringLiteral("League and Goal")).size()), 1);
    QVERIFY(PrintsOf(s, QStringLiteral("Running and Goal")).empty());
    // The series' comparison from the window's table, beside the series.
    const auto series = PrintsOf(s, QStringLiteral("(") + Q(WeekStatistics(lg, 2).seriesRow[4]) + QStringLiteral(")"));
    QCOMPARE(int(series.size()), 1);
    QCOMPARE(QList<int>({series[0].x, series[0].y}), QList<int>({2900, 3250}));
}

// Ball and lane condition names in wide capitals, measured in real faces:
// each block's values end before the next block's labels, in the smaller
// face where the value face is too wide, and the last block on the page.
void TestStatisticsPages::weekBlockValuesEndBeforeTheNextBlock()
{
    League lg = FixtureLeague();
    lg.BallName[1] = "WWWWWWWWWWWWWWW";
    lg.ExtraText[92] = "WWWWWWWWWW";
    // The default fixed character width would not show whether wide capitals fit, so this surface
    // measures with real fonts.
    RecordingSurface s(RecordingSurface::Metrics::ScreenFonts);
    WeekPage(s, lg, 1, false);
    int wide = 0;
    for (const SurfaceCall& c : s.prints()) {
        const int x = c.x - 1500;  // the block's left edge, for a value
        // Keeps the values of the three blocks from the ball's line downwards. A print counts as a
        // value when it lies 1500 right of a block's left edge.
        if (c.y < 7500 + 855 || (x != 600 && x != 4100 && x != 7600)) continue;
        // Text width depends on the font currently set, and a value may be in the smaller face, so
        // the font of the recorded call is restored before measuring.
        s.SetFont(c.font);
        const int end = c.x + s.TextWidth(c.text);
        // Blocks are 3500 apart and a gap of 100 is kept before the next labels: a value in the
        // first block starts at 2100 and must end by 4000. For the last block the page's width
        // limits it as well.
        QVERIFY2(end <= std::min(x + 3500 - 100, s.scaleWidth), qPrintable(c.toString()));
        if (c.text.startsWith(QLatin1String("WWW"))) ++wide;
    }
    QCOMPARE(wide, 2);  // game 1's ball and game 3's condition
}

// Ball names in capitals crowd under their bars: the page still names
// every bar, on rows where neighbours would run together.
void TestStatisticsPages::crowdedBarLabelsAllPrintOnRows()
{
    League lg = FixtureLeague();
    // Cut to 11 characters every name becomes "MAGNUM WARH", so all labels are equally wide and
    // the number that tells them apart is gone. They are told apart by position only.
    for (std::size_t i = 0; i < lg.BallName.size(); ++i) lg.BallName[i] = "MAGNUM WARHEAD " + std::to_string(i);
    RecordingSurface s(RecordingSurface::Metrics::ScreenFonts);
    ByBallPage(s, lg, false);
    std::vector<SurfaceCall> labels;
    for (const SurfaceCall& c : s.prints())
        if (c.y > 2500 + 3500 && c.text == QLatin1String("MAGNUM WARH")) labels.push_back(c);
    // Only balls 0 and 1 have games in the fixture, yet six labels are expected: bars without
    // games are named as well.
    QCOMPARE(int(labels.size()), 6);
    for (std::size_t i = 1; i < labels.size(); ++i) {
        // Labels come in order from left to right. The overlap test below relies on this, as it
        // checks only that the earlier label ends before the later one starts. Labels on different
        // rows cannot collide and are skipped.
        QVERIFY(labels[i].x > labels[i - 1].x);
        for (std::size_t j = 0; j < i; ++j) {
            if (labels[j].y != labels[i].y) continue;
            s.SetFont(labels[j].font);
            QVERIFY2(labels[j].x + s.TextWidth(labels[j].text) < labels[i].x,
                     qPrintable(labels[j].toString() + QStringLiteral(" / ") + labels[i].toString()));
        }
    }
}

// Game 1 bowled in each of 40 weeks: weeks 1 to 33 in the first column,
// 34 to 40 in the second, each week number right-aligned before its score.
void TestStatisticsPages::gameNumberListMovesToANewColumn()
{
    const League lg = LongLeague(40);
    RecordingSurface s;
    GameNumberPage(s, lg, 1, false);
    // Font 13 separates the week numbers from other prints of the same digits. A number that is
    // not found gives an empty call, so the comparisons on it fail instead of reading past the
    // end.
    const auto week = [&](int n) {
        for (const SurfaceCall& c : s.prints())
            if (c.font == 13 && c.text == QString::number(n)) return c;
        return SurfaceCall{};
    };
    QCOMPARE(week(1).y, 5000);
    // Week numbers end 150 twips before the entry, at 100 twips a digit: one digit starts at 900 -
    // 250 = 650, the two digits of week 34 at 2700 - 350 = 2350.
    QCOMPARE(week(1).x, 900 - 150 - 100);
    QCOMPARE(week(33).y, 5000 + 225 * 32);
    QCOMPARE(week(34).y, 5000);
    QCOMPARE(week(34).x, 2700 - 150 - 200);
    QCOMPARE(week(40).y, 5000 + 225 * 6);
    // Week 34 is 33 weeks, or 231 days, after 3 September 1996, hence 22 April 1997. The score is
    // read from the league rather than written out.
    const int score = lg.week(34).Score[1];
    const QString entry = QString::number(score) + QStringLiteral("    ") + QStringLiteral("04/22/97");
    QCOMPARE(PrintsOf(s, entry).at(0).x, 2700);
}

// Lane pairs beyond a page's rows go on to a page with the header,
// "continued" and the headings again.
void TestStatisticsPages::laneNumbersGoOnToASecondPage()
{
    League lg = LongLeague(80);
    // Every week gets a lane pair of its own, from "1-2" to "80-81", so the table has 80 rows to
    // place.
    for (int week = 1; week <= 80; ++week)
        lg.week(week).WeekLanes = std::to_string(week) + "-" + std::to_string(week + 1);
    CurrentLeague.league = lg;
    RecordingSurface s;
    ByLaneNumberPage(s, lg, false);
    QCOMPARE(PrepareStatisticsPrint(StatisticsPage::ByLaneNumber, lg, OpeningInputs(lg), false)->job.confirmText,
             QStringLiteral("Two (2) pages will be printed, continue?"));
    QCOMPARE(int(s.callsOf(QStringLiteral("NewPage")).size()), 1);
    QCOMPARE(int(PrintsOf(s, QStringLiteral("Lanes")).size()), 2);
    QCOMPARE(int(PrintsOf(s, QStringLiteral("continued")).size()), 1);
    QCOMPARE(PrintsOf(s, QStringLiteral("1-2")).at(0).y, 2100 + 225);
    for (const SurfaceCall& c : s.prints()) QVERIFY2(c.y + 200 <= s.scaleHeight, qPrintable(c.toString()));
    // Row n of a page lies at 2100 + 225 * n, which puts row 56 at 14700. Pair "57-58" must then
    // open the second page. Ordered as text, "10-11" would come right after "1-2" and another pair
    // would be there.
    const int perPage = 56;
    QCOMPARE(PrintsOf(s, QStringLiteral("%1-%2").arg(perPage + 1).arg(perPage + 2)).at(0).y, 2100 + 225);
}

void TestStatisticsPages::subjectsNotInTheLeaguePrintNothing()
{
    const League lg = FixtureLeague();
    StatisticsInputs in = OpeningInputs(lg);
    // Three games a week at the goal of 200 give 600.
    QCOMPARE(in.seriesThreshold, std::int16_t(600));
    // Holds the inputs by reference, so each call sees the values assigned just before it.
    const auto prepared = [&](StatisticsPage page) { return PrepareStatisticsPrint(page, lg, in, false).has_value(); };
    // One past the end in both cases: the league has three weeks of three games. The single game
    // is inside those bounds and is refused only because its score is -1.
    in.week = 4;
    in.gameNumber = 4;
    in.cellWeek = 2;
    in.cellGame = 2;  // not bowled
    QVERIFY(!prepared(StatisticsPage::Week));
    QVERIFY(!prepared(StatisticsPage::GameNumber));
    QVERIFY(!prepared(StatisticsPage::SingleGame));
    // The highest valid week and game number, and a bowled game in the same week 2, show that the
    // refusals above came from the subject and not from the other inputs.
    in.week = 3;
    in.gameNumber = 3;
    in.cellGame = 1;
    QVERIFY(prepared(StatisticsPage::Week));
    QVERIFY(prepared(StatisticsPage::GameNumber));
    QVERIFY(prepared(StatisticsPage::SingleGame));
    QCOMPARE(PrepareStatisticsPrint(StatisticsPage::Week, lg, in, false)->job.headerTitle,
             QStringLiteral("Statistics for Week 3"));
    QCOMPARE(PrepareStatisticsPrint(StatisticsPage::GameNumber, lg, in, false)->job.headerTitle,
             QStringLiteral("Statistics for Game 3"));
}

void TestStatisticsPages::stepRetry_data()
{
    // The page is carried as a plain int and cast back in the test, so the enumeration needs no
    // registration as a test data type.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("failing");  // the text whose output fails
    QTest::addColumn<bool>("retry");
    QTest::newRow("league statistics, retry")
        << int(StatisticsPage::LeagueStatistics) << QStringLiteral("Series Statistics") << true;
    QTest::newRow("league statistics, cancel")
        << int(StatisticsPage::LeagueStatistics) << QStringLiteral("Series Statistics") << false;
    QTest::newRow("range, retry") << int(StatisticsPage::ScoresWithinRange) << QStringLiteral("Games Within Range")
                                  << true;
    QTest::newRow("range, cancel") << int(StatisticsPage::ScoresWithinRange) << QStringLiteral("Games Within Range")
                                   << false;
}

// A failing step is asked about; Retry prints that step again and the page
// goes on to its end, Cancel abandons the document there.
void TestStatisticsPages::stepRetry()
{
    QFETCH(int, page);
    QFETCH(QString, failing);
    QFETCH(bool, retry);
    const League lg = FixtureLeague();
    CurrentLeague.league = lg;
    const auto print = PrepareStatisticsPrint(StatisticsPage(page), lg, OpeningInputs(lg), false);
    QVERIFY(print.has_value());
    // Only this flow asks about a failing step and can repeat it, so the rest of the test depends
    // on it.
    QCOMPARE(print->job.flow, PrintFlow::StepRetry);

    // Find the output that prints `failing` on a clean run.
    RecordingSurface probe;
    for (const PrintStep& step : PageHeaderSteps(print->job.headerTitle, false)) step(probe);
    RunSteps(print->steps, probe);
    // Counts outputs from 1 up to the first print of the failing text. Only calls that put
    // something out are counted, not settings such as SetFont; the list must agree with what
    // failOutputs counts, or a different output would fail. The header steps run first because the
    // real job prints them first.
    int n = 0, failAt = 0;
    for (const SurfaceCall& c : probe.calls()) {
        if (c.op == QLatin1String("Print") || c.op == QLatin1String("NewLine") || c.op == QLatin1String("Line") ||
            c.op == QLatin1String("Box") || c.op == QLatin1String("FilledBox") || c.op == QLatin1String("Circle") ||
            c.op == QLatin1String("Arc") || c.op == QLatin1String("Wedge") || c.op == QLatin1String("NewPage") ||
            c.op == QLatin1String("EndDoc"))
            ++n;
        if (c.op == QLatin1String("Print") && c.text == failing && failAt == 0) failAt = n;
    }
    QVERIFY(failAt > 0);

    Preferences.PrintPreview = 0;
    // Shared with the run below, so the recorded calls can still be examined after the job has
    // ended.
    auto surface = std::make_shared<RecordingSurface>();
    surface->failOutputs(failAt);
    fx->prompter().expectMessage(Answer::Yes, OnePage, QStringLiteral("Ready to Print?"));
    // The printer error is expected exactly once. On Retry the repeated step succeeds, so no
    // second question is queued.
    fx->prompter().expectMessage(retry ? Answer::Retry : Answer::Cancel, WarningText, QStringLiteral("Printer Error!"));
    RunStatisticsPrint(*print, [surface] { return surface; });

    // A failed print is recorded too, marked as failed. Retry therefore leaves two attempts and
    // Cancel one.
    const auto attempts = PrintsOf(*surface, failing);
    QCOMPARE(int(attempts.size()), retry ? 2 : 1);
    QVERIFY(attempts[0].failed);
    // The document ends in exactly one way: after Retry with EndDoc and no KillDoc, after Cancel
    // with KillDoc and no EndDoc.
    QVERIFY(surface->callsOf(QStringLiteral("KillDoc")).empty() == retry);
    QVERIFY(surface->callsOf(QStringLiteral("EndDoc")).empty() == !retry);
    if (retry) {
        QVERIFY(!attempts[1].failed);
        // Nothing before the failing step was printed twice.
        QCOMPARE(int(PrintsOf(*surface, QStringLiteral("Pinvale 95")).size()), 1);
    }
}

QTEST_MAIN(TestStatisticsPages)
#include "test_statisticspages.moc"
