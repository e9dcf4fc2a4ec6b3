/*
 * Opens the league statistics windows from the main window's menu actions and holds their grids
 * against the figures the core routines give for the same league. A league is written to a
 * datafile and opened into CurrentLeague, the shared state from which the tests work out what they
 * expect. The windows are modal, so a test queues a function with the fixture's prompter first and
 * triggers the action after; that function runs inside the window, makes the checks and has to
 * close it. The window's result code then tells whether it opened and was closed by its button.
 */
#include <algorithm>
#include <functional>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/mainwindow.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "core/breakdowns.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/store.h"
#include "stats/leaguestatswindow.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// Three weeks of a three-game league from September to January, two balls
// named, three lane conditions and two lane pairs used, 13 games adjusted.
League FixtureLeague()
{
    League lg;
    lg.LeagueDescription.setUtf8("Fall 96");
    lg.GamesPerWeek = 3;
    lg.AdjGames = 13;
    lg.AdjPins = 2100;
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Urethane Pearl";
    const int scores[3][3] = {{180, 95, 200}, {150, -1, 210}, {160, 170, 100}};
    const int balls[3][3] = {{1, 0, 1}, {0, 0, 2}, {2, 2, 1}};
    const int conditions[3][3] = {{1, 1, 1}, {0, 0, 5}, {0, 0, 0}};
    // Three different months across a year's end, so month figures cannot rest on the month's
    // number alone: January 1997 comes after December 1996.
    const double dates[3] = {DateSerial(1996, 9, 3), DateSerial(1996, 12, 10), DateSerial(1997, 1, 7)};
    const char* lanes[3] = {"11-12", "3-4", "11-12"};
    // Weeks and games count from 1 in a League, the tables above from 0, hence the subtractions:
    // week 2 game 3 takes scores[1][2], 210.
    for (int w = 1; w <= 3; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = dates[w - 1];
        slot.WeekLanes = lanes[w - 1];
        slot.WeekPointsWon = 2.5f;
        slot.WeekPointsLost = 1.5f;
        for (int g = 1; g <= 3; ++g) {
            slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
            slot.BallUsed[std::size_t(g)] = std::uint8_t(balls[w - 1][g - 1]);
            slot.LaneCond[std::size_t(g)] = std::uint8_t(conditions[w - 1][g - 1]);
        }
    }
    return lg;
}

// Brings the program to the state a user has after opening the only league. The datafile comes
// first, since the league is opened from it, and the record number is set before OpenLeague.
// Failures are only warned of: QVERIFY leaves with a bare return, which a function returning a
// reference cannot use, so the test runs on to its own checks.
frmMain& StartWithLeagueOpen(pvtest::ProgramFixture& fx, const League& lg)
{
    if (!fx.writeDatafile({lg})) qWarning("datafile not written");
    frmMain& w = fx.createMainWindow();
    InstallLeagueStatistics(w);
    CurrentLeague.recordNumber = 1;
    if (!OpenLeague()) qWarning("league not opened");
    SetLeagueOpenState();
    return w;
}

// Queues the window `name` with `drive` acting on it, then runs the command
// `action`. Returns the window's result code, -1 when it did not open.
int OpenWith(pvtest::ProgramFixture& fx, frmMain& w, const QString& action, const QString& name,
             const std::function<void(QDialog&)>& drive)
{
    // Stays -1 when the action is missing or the window never came up, so a caller comparing with
    // QDialog::Accepted fails in both cases.
    int result = -1;
    // Queued before the trigger below, which does not come back until the modal window has closed.
    // The lambda holds references to this function's locals and is meant to run within that call.
    fx.prompter().expectModal(
        [&](QDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            // `drive` must close the window itself: the result is read straight after it, and a
            // dialog still open has no accepted result to give.
            drive(d);
            result = d.result();
            return result;
        },
        name);
    QAction* a = w.Action(action);
    if (a != nullptr) a->trigger();
    return result;
}

// Finds the button by object name. A missing one fails the test, but QVERIFY2 returns from this
// function alone, so the caller's next statement still runs.
void Click(QDialog& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b != nullptr, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Every cell of the grid, row by row; "" for an empty cell.
QList<QStringList> Cells(const QTableWidget& grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        // A cell without an item reads as a null QString, which compares equal to the empty
        // strings Expected pads with.
        for (int c = 0; c < grid.columnCount(); ++c) row << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

// The grid as the window should show it: the header, the routine's rows,
// empty rows up to `rowCount`.
QList<QStringList> Expected(const QStringList& header, const std::vector<GridRow>& rows, int rowCount)
{
    // The header is the first row of the result because these windows keep it in row 0 of the
    // grid, among the ordinary cells. Rows beyond `rowCount` are not dropped, so a grid cut short
    // differs in length and fails.
    QList<QStringList> all{header};
    for (const GridRow& row : rows) {
        QStringList cells;
        for (const std::string& cell : row) cells << QString::fromStdString(cell);
        all << cells;
    }
    while (all.size() < rowCount) all << QStringList(header.size(), QString());
    return all;
}

// Picks the core routine a data row is checked against. It travels through the test data as an
// int, so no metatype has to be declared for it.
enum Kind { Ball, Condition, Month, Lanes };

}  // namespace

class TestBreakdownWindows : public QObject {
    Q_OBJECT
private slots:
    void eachWindowOpensShowsItsFiguresAndCloses_data();
    void eachWindowOpensShowsItsFiguresAndCloses();
    void theLaneNumbersGridGrowsPastElevenRows();
    void everyWindowOpensOnEveryLeagueOfTheSampleDatafile();
};

// One row per window. `rowCount` includes the header, so 13 for the months leaves twelve rows
// beneath it. The leading blanks in the headings are part of the texts compared.
void TestBreakdownWindows::eachWindowOpensShowsItsFiguresAndCloses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rowCount");
    const QStringList shares{"Average", "Pins", " Games", " At/Over Avg"};
    QTest::newRow("ball") << int(Ball) << "mnuStatsBall"
                          << "frmStatsBall"
                          << "Statistics By Ball Used" << (QStringList{" Ball Name"} + shares) << 7;
    QTest::newRow("condition") << int(Condition) << "mnuStatsLaneCondition"
                               << "frmStatsLaneCondition"
                               << "Average By Lane Condition" << (QStringList{" Condition"} + shares) << 8;
    QTest::newRow("month") << int(Month) << "mnuStatsMonth"
                           << "frmStatsMonth"
                           << "Statistics by Month" << (QStringList{" Month"} + shares) << 13;
    QTest::newRow("lanes") << int(Lanes) << "mnuStatsLaneNumbers"
                           << "frmStatsLaneNumbers"
                           << "Statistics by Lane Numbers"
                           << QStringList{"Lanes", "Games", "Pins", "Average", "At/Over Avg", "Pts Won", "Pts Lost"}
                           << 11;
}

void TestBreakdownWindows::eachWindowOpensShowsItsFiguresAndCloses()
{
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QStringList, header);
    QFETCH(int, rowCount);

    pvtest::ProgramFixture fx;
    frmMain& w = StartWithLeagueOpen(fx, FixtureLeague());
    // Read after the league was opened, so the expected figures come from the league as the
    // datafile gave it back, not from the fixture in memory.
    const League& lg = CurrentLeague.league;
    // For Lanes this falls through to ByMonth, whose result then goes unused: the rows come from
    // ByLaneNumbers and the chart checks are skipped.
    const Breakdown b = kind == Ball ? ByBall(lg) : kind == Condition ? ByLaneCondition(lg) : ByMonth(lg);
    const std::vector<GridRow> rows = kind == Lanes ? ByLaneNumbers(lg).rows : b.rows;
    QVERIFY(!rows.empty());
    // The chart tables are shared by the program. Emptied here, they can hold the expected bars
    // later only if this window filled them.
    ResetChartTables();

    const int result = OpenWith(fx, w, action, name, [&](QDialog& d) {
        QCOMPARE(d.windowTitle(), caption);
        // Half the free room is worked out in twips and turned into pixels last; the same sum done
        // in pixels could round to a neighbouring pixel.
        const QPoint centred(TwipsToPixelsX((ScreenWidthTwips() - PixelsToTwipsX(d.width())) / 2),
                             TwipsToPixelsY((ScreenHeightTwips() - PixelsToTwipsY(d.height())) / 2));
        QCOMPARE(d.pos(), centred);
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("grdStats"));
        QVERIFY(grid != nullptr);
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(Cells(*grid), Expected(header, rows, rowCount));

        auto* chart = d.findChild<WindowSurface*>(QStringLiteral("picChart"));
        if (kind == Lanes) {
            QVERIFY(chart == nullptr);
        } else {
            QVERIFY(chart != nullptr);
            // The chart was drawn from the routine's bars, on its grey ground.
            for (std::size_t i = 0; i < b.bars.size(); ++i) {
                // BarTable is filled from index 1, the routine's bars from 0.
                QCOMPARE(BarTable[i + 1].value, b.bars[i].value);
                QCOMPARE(int(BarTable[i + 1].colour), int(b.bars[i].colour));
                QCOMPARE(BarTable[i + 1].label, QString::fromStdString(b.bars[i].label));
            }
            const QPoint inside(TwipsToPixelsX(700), TwipsToPixelsY(325));
            QCOMPARE(chart->Picture().pixelColor(inside), PaletteColor(8));
        }

        // "&Print" asks to print the page; No prints nothing.
        fx.prompter().expectMessage(Answer::No, {}, QStringLiteral("Ready to Print?"));
        // The answer has to be queued before this click, which brings the question up.
        Click(d, "buttPrint");
        Click(d, "buttClose");
        QTRY_VERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Twelve weeks on twelve lane pairs, 1-2 to 23-24, need twelve rows and the header, 13 in all, two
// more than the grid's usual 11.
void TestBreakdownWindows::theLaneNumbersGridGrowsPastElevenRows()
{
    League lg;
    lg.GamesPerWeek = 3;
    for (int w = 1; w <= 12; ++w) {
        lg.week(w).WeekDate = DateSerial(1996, 9, 1) + 7 * w;
        lg.week(w).WeekLanes = std::to_string(2 * w - 1) + "-" + std::to_string(2 * w);
        lg.week(w).Score[1] = 150;
    }
    pvtest::ProgramFixture fx;
    frmMain& w = StartWithLeagueOpen(fx, lg);
    OpenWith(fx, w, QStringLiteral("mnuStatsLaneNumbers"), QStringLiteral("frmStatsLaneNumbers"), [&](QDialog& d) {
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("grdStats"));
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->rowCount(), 13);
        // Row 0 is the header, so the twelfth pair is in row 12. It also shows the pairs are not
        // in plain text order, where 23-24 would come before 3-4.
        QCOMPARE(grid->item(12, 0)->text(), QStringLiteral("23-24"));
        Click(d, "buttClose");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestBreakdownWindows::everyWindowOpensOnEveryLeagueOfTheSampleDatafile()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.useSampleDatafile());
    frmMain& w = fx.createMainWindow();
    InstallLeagueStatistics(w);
    const int leagues = LeagueCount();
    QVERIFY(leagues > 0);
    const struct {
        const char* action;
        const char* name;
    } windows[] = {{"mnuStatsLeague", "frmStatsLeague"},
                   {"mnuStatsBall", "frmStatsBall"},
                   {"mnuStatsLaneCondition", "frmStatsLaneCondition"},
                   {"mnuStatsLaneNumbers", "frmStatsLaneNumbers"},
                   {"mnuStatsMonth", "frmStatsMonth"}};
    for (int n = 1; n <= leagues; ++n) {
        CurrentLeague.recordNumber = n;
        QVERIFY(OpenLeague().ok());
        SetLeagueOpenState();
        // Taken after OpenLeague, since it depends on the league now open. Nine lane rows still
        // give a grid of 11, twelve give 13.
        const int laneRows = int(ByLaneNumbers(CurrentLeague.league).rows.size());
        for (const auto& window : windows) {
            const int result =
                OpenWith(fx, w, QLatin1String(window.action), QLatin1String(window.name), [&](QDialog& d) {
                    if (auto* grid = d.findChild<QTableWidget*>(QStringLiteral("grdStats"));
                        grid != nullptr && QLatin1String(window.name) == QLatin1String("frmStatsLaneNumbers"))
                        QCOMPARE(grid->rowCount(), std::max(11, laneRows + 1));
                    Click(d, "buttClose");
                });
            QCOMPARE(result, int(QDialog::Accepted));
        }
    }
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Makes the application object and runs the slots; the moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestBreakdownWindows)
#include "test_breakdownwindows.moc"
