/*
 * Opens the game, week and game-number statistics windows from the scores grid and compares what
 * they show with the figures core computes for the same league. Each test starts with a freshly
 * written three-week league, opened in a main window that has the grid and these windows
 * installed. A test clicks a grid cell, triggers a menu command on it and then steps, prints or
 * closes the window that appears. Some tests change CurrentLeague in memory and then refresh or
 * restore the windows, which must follow the change. The expected figures are computed anew at
 * every comparison, so a comparison belongs after the change it tests.
 */
#include <memory>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/mainwindow.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "scores/scoresgrid.h"
#include "stats/gridstatswindows.h"
#include "stats/rangewindows.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// The main window's scores grid, which its piece made and hosts there.
QTableWidget& GridOf(const pv::frmMain& w)
{
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("Grid1"));
    Q_ASSERT(grid != nullptr);
    return *grid;
}

// Three weeks of three games from 3 September 1996, goal 200; game 2 of
// week 2 was not bowled and week 3 opens with a 95.
League FixtureLeague()
{
    // The series are 540, 350 and 510, and game 1 has the scores 190, 200 and 95; the totals
    // expected in the tests follow from these. A score of -1 marks a game that was not bowled.
    League lg;
    lg.LeagueDescription = "Fall";
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 200;
    lg.BallName[1] = "Hammer";
    const int scores[3][3] = {{190, 180, 170}, {200, -1, 150}, {95, 210, 205}};
    for (int w = 1; w <= 3; ++w) {
        WeekSlot& slot = lg.week(w);
        // The weeks fall on 3, 10 and 17 September. Weeks and games count from 1 in the record,
        // but the table of scores counts from 0.
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
        // Only the first game of each week names a ball; the others keep the record's default.
        slot.BallUsed[1] = 1;
        slot.WeekNotes = "Week " + std::to_string(w);
    }
    return lg;
}

// Hidden windows do not count, so a null result means that the window was closed or hidden, or
// never came up.
QWidget* Window(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(name) && top->isVisible()) return top;
    return nullptr;
}

// A label that is missing yields a text naming it, so the comparison fails with that name instead
// of reading through a null pointer.
QString Label(QWidget* window, const char* name)
{
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The button must exist under exactly this name; unlike Label, there is no substitute for a
// missing one.
bool Enabled(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
}

// The click passes through Qt's event handling, so a disabled button does not react to it.
void Click(QWidget* window, const char* name)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Core's figures are std::string and the controls give QString; QCOMPARE wants the same type on
// both sides.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class TestGridStatsWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gameWindowFromThePopup();
    void weekWindowStepsAndDisablesAtTheEnds();
    void weekWindowTable();
    void columnWindowStepsAndDisablesAtTheEnds();
    void commandAgainShowsTheNewSubject();
    void windowsFollowADeletedWeek();
    void fewerGamesPerWeek();
    void windowsCloseWithTheLeague();
    void restoredWindowShowsTheLeagueAsItIsNow();

private:
    void popup(int row, int column, const char* item);
    void compareWeek(QWidget* window, int week);
    void compareColumn(QWidget* window, int game);

    std::unique_ptr<pvtest::ProgramFixture> fx;
    // Points at the current fixture's window: init sets it anew for each test, and it must not be
    // used once cleanup has reset the fixture.
    frmMain* w = nullptr;
};

// The order matters: the datafile exists before the league is opened from it, the grid's piece is
// installed before anything looks up the grid, and the grid is filled before a test clicks its
// cells. The wait for exposure lets those clicks land on a window that is really on screen.
void TestGridStatsWindows::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    QVERIFY(fx->writeDatafile({FixtureLeague()}));
    w = &fx->createMainWindow(false);
    InstallScoresGrid(*w);
    InstallRangeAndCellWindows(*w);
    w->Load();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague().ok());
    Run(View::FillScoresGrid);
    SetLeagueOpenState();
}

void TestGridStatsWindows::cleanup()
{
    // The statistics windows are closed while the main window and the fixture still exist. The
    // prompter's failures are copied before the reset and checked after it, so that a failure
    // cannot skip the teardown.
    CloseGridStatsWindows();
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

// Clicks the grid's cell and runs an item of its popup.
void TestGridStatsWindows::popup(int row, int column, const char* item)
{
    QTableWidget& grid = GridOf(*w);
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself. Row and column equal the week and game numbers here: row 3, column 1 is game 1
    // of week 3.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, column)).center());
    // The command works on the current cell, so the test first makes sure that the click selected
    // the intended one. The action is then triggered directly, without bringing up the menu.
    QCOMPARE(CurrentGridRow(), row);
    QCOMPARE(CurrentGridColumn(), column);
    w->Action(QString::fromLatin1(item))->trigger();
}

void TestGridStatsWindows::compareWeek(QWidget* window, int week)
{
    const WeekFigures f = WeekStatistics(CurrentLeague.league, week);
    QCOMPARE(window->windowTitle(), Q(f.caption));
    QCOMPARE(Label(window, "lblLeagueDate"), Q(f.leagueDate));
    QCOMPARE(Label(window, "lblSeries"), Q(f.series));
    QCOMPARE(Label(window, "lblWeekAverage"), Q(f.weekAverage));
    QCOMPARE(Label(window, "lblAverageUsed"), Q(f.averageUsed));
    QCOMPARE(Label(window, "lblGamesBowled"), Q(f.gamesBowled));
    QCOMPARE(Label(window, "lblTotalGames"), Q(f.totalGames));
    QCOMPARE(Label(window, "lblNotes"), Q(f.notes));
    QCOMPARE(Label(window, "lblBasedOn"), Q(f.basedOn));
    QCOMPARE(Enabled(window, "btnLastWeek"), f.hasPrevious);
    QCOMPARE(Enabled(window, "btnNextWeek"), f.hasNext);
}

void TestGridStatsWindows::compareColumn(QWidget* window, int game)
{
    const GameNumberFigures f = GameNumberStatistics(CurrentLeague.league, game);
    QCOMPARE(window->windowTitle(), Q(f.caption));
    QCOMPARE(Label(window, "lblHeading"), Q(f.heading));
    QCOMPARE(Label(window, "lblNumberOfGames"), Q(f.numberOfGames));
    QCOMPARE(Label(window, "lblNumberOfWeeks"), Q(f.numberOfWeeks));
    QCOMPARE(Label(window, "lblTotalPins"), Q(f.totalPins));
    QCOMPARE(Label(window, "lblGameAverage"), Q(f.gameAverage));
    QCOMPARE(Label(window, "lblAvgOrHigher"), Q(f.avgOrHigher));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lstScores"));
    // The counts are compared first; a mismatch returns here, before the loop could index beyond
    // the expected scores.
    QCOMPARE(list->count(), int(f.scores.size()));
    for (int i = 0; i < list->count(); ++i) QCOMPARE(list->item(i)->text(), Q(f.scores[std::size_t(i)]));
    QCOMPARE(Enabled(window, "btnLastGame"), f.hasPrevious);
    QCOMPARE(Enabled(window, "btnNextGame"), f.hasNext);
}

void TestGridStatsWindows::gameWindowFromThePopup()
{
    popup(3, 1, "mnuGridGameStats");
    QWidget* window = nullptr;
    // The assignment inside the macro is repeated until the window appears, which leaves the
    // pointer set for the lines below.
    QTRY_VERIFY((window = Window("frmStatsCell")));
    QVERIFY(!window->isModal());
    const GameFigures f = GameStatistics(CurrentLeague.league, 3, 1);
    QCOMPARE(window->windowTitle(), QStringLiteral("Game Statistics"));
    QCOMPARE(Label(window, "lblWeekNumber"), QStringLiteral("3"));
    QCOMPARE(Label(window, "lblGameNumber"), QStringLiteral("1"));
    QCOMPARE(Label(window, "lblDate"), QStringLiteral("Sep 17, 1996"));
    QCOMPARE(Label(window, "lblScore"), QStringLiteral("95"));
    QCOMPARE(Label(window, "lblAverageUsed"), Q(f.averageUsed));
    QCOMPARE(Label(window, "lblBallUsed"), QStringLiteral("Hammer"));
    QCOMPARE(Label(window, "lblOverUnder"), Q(f.overUnder));

    // The answer is queued before the click because the question comes up during it. Answering No
    // ends the test of the button at the question.
    fx->prompter().expectMessage(Answer::No, {}, QStringLiteral("Ready To Print?"));
    Click(window, "btnPrint");
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    Click(window, "btnClose");
    QTRY_VERIFY(!Window("frmStatsCell"));
}

void TestGridStatsWindows::weekWindowStepsAndDisablesAtTheEnds()
{
    // Starts at the last week and steps 3, 2, 1, 2, so both ends and the way back are covered. The
    // button btnLastWeek goes to the week before, not to the final one.
    popup(3, 2, "mnuGridWeekStats");
    QWidget* window = nullptr;
    QTRY_VERIFY((window = Window("frmStatsRow")));
    compareWeek(window, 3);
    QVERIFY(!Enabled(window, "btnNextWeek"));
    Click(window, "btnLastWeek");
    compareWeek(window, 2);
    QVERIFY(Enabled(window, "btnNextWeek"));
    Click(window, "btnLastWeek");
    compareWeek(window, 1);
    QVERIFY(!Enabled(window, "btnLastWeek"));
    Click(window, "btnNextWeek");
    compareWeek(window, 2);

    fx->prompter().expectMessage(Answer::No, {}, QStringLiteral("Ready To Print?"));
    Click(window, "btnPrint");
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    Click(window, "btnClose");
    QTRY_VERIFY(!Window("frmStatsRow"));
}

void TestGridStatsWindows::weekWindowTable()
{
    // Game 1 of week 2 on lanes of a name longer than its column.
    const std::string longName = "Heavy oil with a long dry backend";
    // Lane condition 4 takes its name from the fourth text after FirstLaneConditionText. Both
    // changes are made in memory before the window opens, so it is filled with them from the
    // start.
    CurrentLeague.league.ExtraText[FirstLaneConditionText + 4] = longName;
    CurrentLeague.league.week(2).LaneCond[1] = 4;
    popup(2, 1, "mnuGridWeekStats");
    QWidget* window = nullptr;
    QTRY_VERIFY((window = Window("frmStatsRow")));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("grdGames"));
    QVERIFY(table->isVisible());
    const QStringList headers{"Gm#", "Score", "Ball Used", "Lane Cond", "+/- Avg."};
    for (int c = 0; c < 5; ++c) QCOMPARE(table->horizontalHeaderItem(c)->text(), headers[c]);
    const WeekFigures f = WeekStatistics(CurrentLeague.league, 2);
    QCOMPARE(table->rowCount(), 5);  // three games, the separator, the series
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) QCOMPARE(table->item(r, c)->text(), Q(f.rows[std::size_t(r)][std::size_t(c)]));
    // Row 1 is game 2, whose score in week 2 is -1.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Did not bowl"));
    // The separator row may have no item at all or an empty one; both count as blank.
    QVERIFY(!table->item(3, 0) || table->item(3, 0)->text().isEmpty());
    for (int c = 0; c < 5; ++c) QCOMPARE(table->item(4, c)->text(), Q(f.seriesRow[std::size_t(c)]));
    QVERIFY(table->rowHeight(3) < table->rowHeight(0));
    // The long name shows whole in its tooltip; names that fit have none.
    QCOMPARE(table->item(0, 3)->text(), Q(longName));
    QCOMPARE(table->item(0, 3)->toolTip(), Q(longName));
    QVERIFY(table->item(2, 3)->toolTip().isEmpty());
}

void TestGridStatsWindows::columnWindowStepsAndDisablesAtTheEnds()
{
    popup(1, 1, "mnuGridColumnStats");
    QWidget* window = nullptr;
    QTRY_VERIFY((window = Window("frmStatsCol")));
    compareColumn(window, 1);
    // The 95 of week 3 comes first although it was bowled last, and it is padded to three digits.
    QCOMPARE(window->findChild<QListWidget*>(QStringLiteral("lstScores"))->item(0)->text(),
             QStringLiteral("095\t09/17/96"));
    QVERIFY(!Enabled(window, "btnLastGame"));
    Click(window, "btnNextGame");
    compareColumn(window, 2);
    Click(window, "btnNextGame");
    compareColumn(window, 3);
    QVERIFY(!Enabled(window, "btnNextGame"));
    Click(window, "btnLastGame");
    compareColumn(window, 2);

    fx->prompter().expectMessage(Answer::No, {}, QStringLiteral("Ready To Print?"));
    Click(window, "btnPrint");
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    Click(window, "btnClose");
    QTRY_VERIFY(!Window("frmStatsCol"));
}

void TestGridStatsWindows::commandAgainShowsTheNewSubject()
{
    popup(1, 1, "mnuGridWeekStats");
    QWidget* first = nullptr;
    QTRY_VERIFY((first = Window("frmStatsRow")));
    compareWeek(first, 1);
    popup(3, 1, "mnuGridWeekStats");
    // The same pointer shows that the second command refilled the open window instead of making
    // another.
    QCOMPARE(Window("frmStatsRow"), first);
    compareWeek(first, 3);
}

void TestGridStatsWindows::windowsFollowADeletedWeek()
{
    // All three windows stand on week 3 or game 3 before the deletion, so each has to react in its
    // own way: the first closes, the second moves to another week and the third stays on its game
    // with fewer weeks.
    popup(3, 1, "mnuGridGameStats");
    popup(3, 1, "mnuGridWeekStats");
    popup(3, 3, "mnuGridColumnStats");
    QTRY_VERIFY(Window("frmStatsCell") && Window("frmStatsRow") && Window("frmStatsCol"));

    // Week 2 goes: week 3 moves up into its slot and there is no week 3.
    fx->prompter().expectMessage(Answer::Yes);
    popup(2, 1, "mnuGridDeleteWeek");
    QCOMPARE(WeeksBowled(CurrentLeague.league), 2);
    Run(View::RefreshStatisticsWindows);

    QTRY_VERIFY(!Window("frmStatsCell"));  // its game is gone
    QWidget* row = Window("frmStatsRow");
    QVERIFY(row);
    compareWeek(row, 2);
    // The window now shows week 2, which holds the scores of the former week 3: 95 + 210 + 205 =
    // 510.
    QCOMPARE(Label(row, "lblSeries"), QStringLiteral("510"));
    QVERIFY(!Enabled(row, "btnNextWeek"));
    QWidget* col = Window("frmStatsCol");
    QVERIFY(col);
    compareColumn(col, 3);
    QCOMPARE(Label(col, "lblNumberOfWeeks"), QStringLiteral("2"));
}

void TestGridStatsWindows::fewerGamesPerWeek()
{
    popup(1, 3, "mnuGridGameStats");
    popup(1, 3, "mnuGridColumnStats");
    QTRY_VERIFY(Window("frmStatsCell") && Window("frmStatsCol"));
    // With two games a week, game 3 no longer exists. Its game window has to close, while the
    // game-number window falls back to game 2, now the last one, so its next button is disabled.
    CurrentLeague.league.GamesPerWeek = 2;
    Run(View::RefreshStatisticsWindows);
    QTRY_VERIFY(!Window("frmStatsCell"));
    QWidget* col = Window("frmStatsCol");
    QVERIFY(col);
    compareColumn(col, 2);
    QVERIFY(!Enabled(col, "btnNextGame"));
}

void TestGridStatsWindows::windowsCloseWithTheLeague()
{
    popup(1, 1, "mnuGridGameStats");
    popup(1, 1, "mnuGridWeekStats");
    popup(1, 1, "mnuGridColumnStats");
    QTRY_VERIFY(Window("frmStatsCell") && Window("frmStatsRow") && Window("frmStatsCol"));
    // Clearing the league has to close all three windows by itself; no refresh is run before the
    // check.
    ClearLeague();
    QTRY_VERIFY(!Window("frmStatsCell") && !Window("frmStatsRow") && !Window("frmStatsCol"));
    // Nothing is left to refill.
    Run(View::RefreshStatisticsWindows);
    QVERIFY(!Window("frmStatsRow"));
}

void TestGridStatsWindows::restoredWindowShowsTheLeagueAsItIsNow()
{
    popup(1, 1, "mnuGridColumnStats");
    QWidget* window = nullptr;
    QTRY_VERIFY((window = Window("frmStatsCol")));
    // The test waits until the window really is minimized, so that the score changes while it
    // cannot be seen.
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    CurrentLeague.league.week(1).Score[1] = 250;
    window->showNormal();
    QTRY_VERIFY(!window->isMinimized());
    // Game 1 now adds up to 250 + 200 + 95 = 545 instead of 485. No refresh command is run:
    // restoring the window alone has to refill it, and the check is repeated because that may take
    // a turn of the event loop.
    QTRY_COMPARE(Label(window, "lblTotalPins"), QStringLiteral("545"));
    compareColumn(window, 1);
}

QTEST_MAIN(TestGridStatsWindows)
#include "test_gridstatswindows.moc"
