/*
 * Tests the scores grid of the main window end to end, from the league record through the filled
 * cells to the popup menu and the windows it opens. Qt Test runs init() before and cleanup() after
 * each test or data row, so each works on a new program fixture. A test calls show() first, which
 * builds the window and fills the grid from the global CurrentLeague. It then drives the grid with
 * real mouse and key events, and compares cell texts, the current cell and the enabled popup
 * items. Tests that expect a dialog queue it with the fixture's prompter before triggering the
 * item, and cleanup() reports what the prompter found wrong.
 */
#include <memory>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "scores/scoresgrid.h"
#include "support/handicapleague.h"
#include "support/programfixture.h"
#include "support/standintree.h"

using namespace pv;

// Lets View travel through a QVariant, which QTest::addColumn<View> and QFETCH need further down.
// The macro has to stand at global scope, before the first use of the type in a test table.
Q_DECLARE_METATYPE(pv::View)

namespace {

// The main window's scores grid, which its piece made and hosts there.
QTableWidget& GridOf(const pv::frmMain& w)
{
    // The grid is looked up by object name, so InstallScoresGrid() must have run on this window
    // first, as show() sees to.
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("Grid1"));
    Q_ASSERT(grid != nullptr);
    return *grid;
}

// Scores fill the slots from 1 upward, so a score's index equals its game number and its grid
// column; slot 0 is left alone. A score of -1 means a game not bowled, while 0 is a bowled game.
// Slots past the end of the list keep what they held: {0, 1} would set games 1 and 2 and leave
// game 3 as it was.
void SetWeek(League& lg, int w, double date, std::initializer_list<int> scores)
{
    lg.week(w).WeekDate = date;
    int g = 1;
    for (int s : scores) lg.week(w).Score[static_cast<std::size_t>(g++)] = static_cast<std::int16_t>(s);
}

// Three games a week, three weeks bowled:
//   week 1, 09/06/96: nothing bowled           series 0,   average .00
//   week 2, 09/13/96: 0, 1, not bowled         series 1,   average .50
//   week 3, 09/20/96: 245, 0, 180              series 425, average 426 / 5 = 85.20
// A score stored in column 4 lies beyond GamesPerWeek and must not show.
League ThreeWeeks()
{
    League lg = ClearedLeague();
    lg.GamesPerWeek = 3;
    SetWeek(lg, 1, DateSerial(1996, 9, 6), {-1, -1, -1});
    SetWeek(lg, 2, DateSerial(1996, 9, 13), {0, 1, -1});
    SetWeek(lg, 3, DateSerial(1996, 9, 20), {245, 0, 180, 300});
    // The values are large enough to show up if they leaked in: week 3 would then read (426 + 900)
    // / (5 + 3) = 165.75 rather than 85.20.
    lg.AdjGames = 3;  // adjustments stay out of the running average
    lg.AdjPins = 900;
    return lg;
}

// A league with no week entered. The game count is not limited here, so a test can pass 12 and see
// how the grid copes with more than nine games.
League Empty(int games)
{
    League lg = ClearedLeague();
    lg.GamesPerWeek = static_cast<std::uint8_t>(games);
    return lg;
}

// A cell without an item gives a marker instead of an empty text, so a comparison with "" passes
// only where the fill really made an empty item.
QString Text(const QTableWidget& grid, int r, int c)
{
    const QTableWidgetItem* cell = grid.item(r, c);
    return cell ? cell->text() : QStringLiteral("<no item>");
}

// The point is in viewport coordinates, which is why the tests send mouse events to viewport() and
// map popup positions from there. The cell must be scrolled into sight, or the point falls outside
// the viewport.
QPoint CellCentre(const QTableWidget& grid, int r, int c)
{
    return grid.visualRect(grid.model()->index(r, c)).center();
}

// The popup's items as letters, '-' for a disabled one: G game stats,
// W week stats, C column stats, A edit game, E edit week, D delete week,
// P print.
QString Enabling(const frmMain& w)
{
    const char* names[] = {mnuGridGameStats, mnuGridWeekStats,  mnuGridColumnStats, mnuGridEditGame,
                           mnuGridEditWeek,  mnuGridDeleteWeek, mnuGridPrint};
    // Each letter stands at the index of its action in names, so the two lists must keep the same
    // order and the same length as the loop bound of 7. A cell in the series column of an entered
    // week, for instance, gives "-W--EDP".
    const QString letters = QStringLiteral("GWCAEDP");
    QString s;
    for (int i = 0; i < 7; ++i) s += w.Action(QLatin1String(names[i]))->isEnabled() ? letters[i] : QLatin1Char('-');
    return s;
}

}  // namespace

class TestScoresGrid : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void cellTexts_data();
    void cellTexts();
    void refillLeavesNothingBehind();
    void handicapColumns();
    void saveKeepsTheCurrentCell();
    void runningAverageRoundedOnce();

    void enabling_data();
    void enabling();
    void keyboardMovesStayOffTheFixedCells();
    void rightButtonMakesTheCellCurrent_data();
    void rightButtonMakesTheCellCurrent();
    void deleteActsOnTheWeekRightClicked();
    void popupKeys_data();
    void popupKeys();
    void doubleClickOpensPopup();
    void fixedRowAndColumnStayInPlace();

    void statisticsAndPrintItemsRunTheirWindows_data();
    void statisticsAndPrintItemsRunTheirWindows();
    void editItemsOpenTheEditors();

private:
    // The main window with the scores grid installed, showing `lg`.
    frmMain& show(const League& lg);
    // Left-clicks the centre of a cell. It needs an earlier show(), since it goes through w.
    void click(int r, int c);

    std::unique_ptr<pvtest::ProgramFixture> fx;
    // Borrowed from the fixture, which makes the window in show(). It is null until then and again
    // after cleanup(), so it must not outlive fx.
    frmMain* w = nullptr;
};

void TestScoresGrid::init() { fx = std::make_unique<pvtest::ProgramFixture>(); }

// The order matters. The popup is closed while its window still exists, and the prompter's
// failures are copied out before the fixture that holds them is destroyed. QVERIFY2 comes last
// because it returns from the function on failure; placed earlier, it would leave the old fixture
// alive while init() builds the next one. A test without a window skips the hide.
void TestScoresGrid::cleanup()
{
    if (w) w->mnuScoresGrid->hide();
    w = nullptr;
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

// The grid is installed before the fill runs, and the league is put in CurrentLeague before either
// the fill or SetLeagueOpenState() looks at it. The league is copied, so a test may later change
// CurrentLeague without touching its own local one.
frmMain& TestScoresGrid::show(const League& lg)
{
    w = &fx->createMainWindow();
    // Put in place before the grid is installed, so that layout() can check that it is hidden once
    // the scores show.
    pvtest::HostedTree(*w);
    InstallScoresGrid(*w);
    CurrentLeague.recordNumber = 1;
    CurrentLeague.league = lg;
    Run(View::FillScoresGrid);
    SetLeagueOpenState();
    return *w;
}

void TestScoresGrid::click(int r, int c)
{
    QTest::mouseClick(GridOf(*w).viewport(), Qt::LeftButton, {}, CellCentre(GridOf(*w), r, c));
}

void TestScoresGrid::layout_data()
{
    // Widths are in twips and are converted when compared. The column count is the games plus
    // five: label, spacer, series, spacer and average, so 3 games give 8 columns and 9 games give
    // 14.
    QTest::addColumn<int>("games");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("3 games") << 3
                             << QStringList{"", "Game 1", "Game 2", "Game 3", "", "Series Total", "", "Running Avg"}
                             << QList<int>{1140, 570, 570, 570, 30, 570, 30, 660};
    QTest::newRow("9 games") << 9 << QStringList{"",       "Game 1",       "Game 2", "Game 3",     "Game 4",
                                                 "Game 5", "Game 6",       "Game 7", "Game 8",     "Game 9",
                                                 "",       "Series Total", "",       "Running Avg"}
                             << QList<int>{1140, 570, 570, 570, 570, 570, 570, 570, 570, 570, 30, 570, 30, 660};
    // A damaged record with more than nine games a week still gets nine columns.
    QTest::newRow("damaged 12") << 12 << QStringList{"",       "Game 1",       "Game 2", "Game 3",     "Game 4",
                                                     "Game 5", "Game 6",       "Game 7", "Game 8",     "Game 9",
                                                     "",       "Series Total", "",       "Running Avg"}
                                << QList<int>{1140, 570, 570, 570, 570, 570, 570, 570, 570, 570, 30, 570, 30, 660};
}

void TestScoresGrid::layout()
{
    QFETCH(int, games);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, widths);
    frmMain& win = show(Empty(games));
    QTableWidget& grid = GridOf(win);

    QVERIFY(grid.isVisible());
    QVERIFY(!pvtest::HostedTree(win).isVisible());
    QCOMPARE(grid.pos(), QPoint(TwipsToPixelsX(30), TwipsToPixelsY(30)));
    // The panel width goes to twips, loses 75 and comes back to pixels, so the expected value is
    // rounded in one conversion; subtracting an already converted 75 could differ by a pixel.
    QCOMPARE(grid.width(), TwipsToPixelsX(PixelsToTwipsX(win.GridPanel->width()) - 75));
    // One header row and 99 week rows, made whether or not the weeks have been entered.
    QCOMPARE(grid.rowCount(), 100);
    // Compared before the loop, because headers and widths are indexed by the grid's own column
    // number below.
    QCOMPARE(grid.columnCount(), headers.size());
    QCOMPARE(grid.rowHeight(0), TwipsToPixelsY(420));
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < grid.columnCount(); ++c) {
        QCOMPARE(Text(grid, 0, c), headers[c]);
        QCOMPARE(grid.columnWidth(c), TwipsToPixelsX(widths[c]));
        const Qt::Alignment expected = c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
        // The header, the first week and the last slot stand for the rest of the rows.
        for (int r : {0, 1, 99}) {
            QCOMPARE(Qt::Alignment(grid.item(r, c)->textAlignment()), expected);
            QVERIFY(!(grid.item(r, c)->flags() & Qt::ItemIsEditable));
        }
    }
    // No week entered: 99 empty rows.
    for (int r = 1; r < 100; ++r)
        for (int c = 0; c < grid.columnCount(); ++c) QCOMPARE(Text(grid, r, c), QString());
    // With nothing entered the current cell is still the first game of the first week, not a
    // header or label cell.
    QCOMPARE(CurrentGridRow(), 1);
    QCOMPARE(CurrentGridColumn(), 1);
}

void TestScoresGrid::cellTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("texts");  // columns 0..7

    // An entered week in which nobody bowled still shows a series of 0 and an average of .00; only
    // a row past the last week is blank throughout. Averages below one have no leading zero, and
    // the label ends in a space.
    QTest::newRow("no game bowled") << 1 << QStringList{"1]  09/06/96 ", "", "", "", "", "0", "", ".00"};
    QTest::newRow("gutter, 1, missed") << 2 << QStringList{"2]  09/13/96 ", "0", "1", "", "", "1", "", ".50"};
    QTest::newRow("full week") << 3 << QStringList{"3]  09/20/96 ", "245", "0", "180", "", "425", "", "85.20"};
    QTest::newRow("after the last week") << 4 << QStringList{"", "", "", "", "", "", "", ""};
    QTest::newRow("last slot") << 99 << QStringList{"", "", "", "", "", "", "", ""};
}

void TestScoresGrid::cellTexts()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    const QTableWidget& grid = GridOf(show(ThreeWeeks()));
    QStringList shown;
    for (int c = 0; c < grid.columnCount(); ++c) shown << Text(grid, row, c);
    QCOMPARE(shown, texts);
}

void TestScoresGrid::refillLeavesNothingBehind()
{
    League nine = Empty(9);
    for (int week = 1; week <= 12; ++week)
        SetWeek(nine, week, DateSerial(1996, 9, 1) + 7 * week, {200, 201, 202, 203, 204, 205, 206, 207, 208});
    frmMain& win = show(nine);
    QTableWidget& grid = GridOf(win);
    // Week 12 falls 84 days after September 1, which is November 24. The scores 200 to 208 are the
    // same in each week, so the running average is their middle value, 204.00.
    QCOMPARE(Text(grid, 12, 0), QStringLiteral("12]  11/24/96 "));
    QCOMPARE(Text(grid, 12, 9), QStringLiteral("208"));
    QCOMPARE(Text(grid, 12, 13), QStringLiteral("204.00"));
    // Column 12 exists only in the wide layout of 14 columns. After the refill with 8 columns the
    // nearest one left is 7, which is what the checks below expect.
    grid.setCurrentCell(5, 12);
    QCOMPARE(CurrentGridRow(), 5);

    // Fewer games and fewer weeks: the refill is whole, and the current cell
    // stays in its row, in the last column there is now.
    CurrentLeague.league = ThreeWeeks();
    FillScoresGrid();
    QCOMPARE(grid.columnCount(), 8);
    QCOMPARE(Text(grid, 0, 7), QStringLiteral("Running Avg"));
    QCOMPARE(Text(grid, 3, 7), QStringLiteral("85.20"));
    for (int r : {4, 12})
        for (int c = 0; c < 8; ++c) QCOMPARE(Text(grid, r, c), QString());
    QCOMPARE(CurrentGridRow(), 5);
    QCOMPARE(CurrentGridColumn(), 7);
    QCOMPARE(grid.selectedItems(), QList<QTableWidgetItem*>{grid.item(5, 7)});
    // Row 5 now lies below the three weeks and column 7 is no game, so only printing remains. This
    // shows that the enabling is worked out again after the refill, not kept from the old league.
    QCOMPARE(Enabling(win), QStringLiteral("------P"));
}

// A save refills the grid; the popup keys right after an edit must act on
// the week edited, not on week 1. Opening a league starts at the top.
// 220 at 90% with a maximum of 40: weeks 1 and 2 have no game before them
// and no entering average, so no handicap; week 3, judged against the 0 of
// week 2's two games, gets the maximum. The two columns follow the series;
// a league without handicap shown next has the grid of before.
void TestScoresGrid::handicapColumns()
{
    League lg = ThreeWeeks();
    // The handicap has to be stored in the league before show() copies and fills it, since the
    // number of columns depends on it.
    QVERIFY(pvtest::StoreHandicap(lg, pvtest::Handicap(220, 90, 40)));
    QTableWidget& grid = GridOf(show(lg));

    const QStringList headers{"",     "Game 1",      "Game 2", "Game 3",     "", "Series Total",
                              "Hdcp", "Hdcp Series", "",       "Running Avg"};
    // The two handicap columns, 570 and 660 twips wide, sit at 6 and 7 between the series and the
    // second spacer, which moves the running average from column 7 to 9.
    const QList<int> widths{1140, 570, 570, 570, 30, 570, 570, 660, 30, 660};
    QCOMPARE(grid.columnCount(), headers.size());
    for (int c = 0; c < grid.columnCount(); ++c) {
        QCOMPARE(Text(grid, 0, c), headers[c]);
        QCOMPARE(grid.columnWidth(c), TwipsToPixelsX(widths[c]));
    }
    // Week 3 traced: 90% of the gap between 220 and an average near 0 is about 198, cut to the
    // maximum of 40. The handicap counts once for each of the three bowled games, so the series
    // becomes 425 + 3 * 40 = 545. In week 2 the handicap is 0 and the series stays 1. The fourth
    // row checks that the new columns are blank below the last week too.
    const QList<QStringList> rows{
        {"1]  09/06/96 ", "", "", "", "", "0", "0", "0", "", ".00"},
        {"2]  09/13/96 ", "0", "1", "", "", "1", "0", "1", "", ".50"},
        {"3]  09/20/96 ", "245", "0", "180", "", "425", "40", "545", "", "85.20"},
        {"", "", "", "", "", "", "", "", "", ""},
    };
    for (int r = 1; r <= rows.size(); ++r) {
        QStringList shown;
        for (int c = 0; c < grid.columnCount(); ++c) shown << Text(grid, r, c);
        // Grid row 0 is the header, so week r is compared with entry r - 1.
        QCOMPARE(shown, rows[r - 1]);
    }

    // Column 6 was headed "Hdcp" a moment ago and must now be an unlabelled spacer again, with the
    // average back in column 7.
    CurrentLeague.league = ThreeWeeks();
    FillScoresGrid();
    QCOMPARE(grid.columnCount(), 8);
    QCOMPARE(Text(grid, 0, 6), QString());
    QCOMPARE(Text(grid, 3, 7), QStringLiteral("85.20"));
}

void TestScoresGrid::saveKeepsTheCurrentCell()
{
    League forty = Empty(3);
    for (int week = 1; week <= 40; ++week) SetWeek(forty, week, DateSerial(1996, 9, 1) + 7 * week, {150, 160, 170});
    frmMain& win = show(forty);
    // The window has to be small enough to scroll, or the scroll position would be 0 throughout
    // and prove nothing.
    win.resize(TwipsToPixelsX(9000), TwipsToPixelsY(5000));  // too short for 40 weeks
    QTableWidget& grid = GridOf(win);
    grid.setFocus();
    // From row 1, 29 steps down end on week 30, and one step right goes from game 1 to game 2.
    for (int i = 0; i < 29; ++i) QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(CurrentGridRow(), 30);
    const int scrolled = grid.verticalScrollBar()->value();
    // Guards the later comparison: two equal positions of 0 would pass even if the refill jumped
    // to the top.
    QVERIFY(scrolled > 0);

    // The record is changed directly and LeagueChanged() then announces it as a save does. Row,
    // column and scroll position must all survive the refill.
    CurrentLeague.league.week(30).Score[2] = 299;
    LeagueChanged();
    QCOMPARE(Text(grid, 30, 2), QStringLiteral("299"));
    QCOMPARE(CurrentGridRow(), 30);
    QCOMPARE(CurrentGridColumn(), 2);
    QCOMPARE(grid.verticalScrollBar()->value(), scrolled);
    QCOMPARE(Enabling(win), QStringLiteral("GWCAEDP"));

    // The same league is put back, but ClearLeague() in between makes it count as newly opened, so
    // the fill starts at week 1, game 1 and scrolls to the top. Without that call the fill would
    // keep the position, as refillLeavesNothingBehind() relies on.
    ClearLeague();
    CurrentLeague.recordNumber = 1;
    CurrentLeague.league = forty;
    Run(View::FillScoresGrid);
    QCOMPARE(CurrentGridRow(), 1);
    QCOMPARE(CurrentGridColumn(), 1);
    QCOMPARE(grid.verticalScrollBar()->value(), 0);
}

// 51254 pins in 341 games is 150.3049..., whose 32-bit float reads 150.305
// and would round a second time to 150.31.
void TestScoresGrid::runningAverageRoundedOnce()
{
    League nine = Empty(9);
    // 38 weeks of 9 games less the one not bowled make 341 games. With 150 in each but the first,
    // which is 254, the pins are 340 * 150 + 254 = 51254.
    for (int week = 1; week <= 38; ++week) {
        SetWeek(nine, week, DateSerial(1996, 9, 1) + 7 * week,
                {150, 150, 150, 150, 150, 150, 150, 150, week == 38 ? -1 : 150});
    }
    nine.week(1).Score[1] = 254;
    const QTableWidget& grid = GridOf(show(nine));
    // The last week has eight bowled games, 8 * 150 = 1200, so the -1 is neither added to the
    // series nor counted as a game.
    QCOMPARE(Text(grid, 38, 11), QStringLiteral("1200"));
    QCOMPARE(Text(grid, 38, 13), QStringLiteral("150.30"));
}

void TestScoresGrid::enabling_data()
{
    QTest::addColumn<bool>("weeks");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("enabled");

    // The rows show what each item hangs on: week stats, edit week and delete week need an entered
    // week; column stats need a game column; edit game needs both; game stats need a bowled score
    // as well. Print is enabled in each row. A missed game can thus be edited, though it has no
    // statistics.
    QTest::newRow("bowled game") << true << 3 << 1 << "GWCAEDP";
    QTest::newRow("score 0") << true << 3 << 2 << "GWCAEDP";
    QTest::newRow("missed game") << true << 2 << 3 << "-WCAEDP";
    QTest::newRow("week without games") << true << 1 << 2 << "-WCAEDP";
    QTest::newRow("spacer") << true << 3 << 4 << "-W--EDP";
    QTest::newRow("series") << true << 3 << 5 << "-W--EDP";
    QTest::newRow("running average") << true << 3 << 7 << "-W--EDP";
    QTest::newRow("below last week, game") << true << 4 << 1 << "--C---P";
    QTest::newRow("below last week, series") << true << 4 << 5 << "------P";
    QTest::newRow("no weeks, game") << false << 1 << 1 << "--C---P";
    QTest::newRow("no weeks, average") << false << 2 << 7 << "------P";
}

void TestScoresGrid::enabling()
{
    QFETCH(bool, weeks);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, enabled);
    frmMain& win = show(weeks ? ThreeWeeks() : Empty(3));
    // Start from the opposite cell so that the click has to change things.
    click(row == 1 ? 4 : 1, column == 1 ? 5 : 1);
    click(row, column);
    QCOMPARE(CurrentGridRow(), row);
    QCOMPARE(CurrentGridColumn(), column);
    QCOMPARE(Enabling(win), enabled);
}

void TestScoresGrid::keyboardMovesStayOffTheFixedCells()
{
    frmMain& win = show(ThreeWeeks());
    QTableWidget& grid = GridOf(win);
    grid.setFocus();
    // Week 1 has no bowled game, so game stats are disabled right after the fill, before any key
    // or click.
    QCOMPARE(Enabling(win), QStringLiteral("-WCAEDP"));
    // From the top left score cell each of these keys would lead into the header row or the label
    // column of a plain table; here the current cell must not move.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Home, Qt::Key_PageUp}) {
        QTest::keyClick(&grid, key);
        QCOMPARE(CurrentGridRow(), 1);
        QCOMPARE(CurrentGridColumn(), 1);
    }
    // Moving by keyboard sets the enabling as a click does.
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(CurrentGridRow(), 3);
    QCOMPARE(Enabling(win), QStringLiteral("GWCAEDP"));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(Enabling(win), QStringLiteral("--C---P"));
    QTest::keyClick(&grid, Qt::Key_End);
    QCOMPARE(CurrentGridColumn(), 7);
    QCOMPARE(Enabling(win), QStringLiteral("------P"));
}

void TestScoresGrid::rightButtonMakesTheCellCurrent_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("currentRow");  // the current cell afterwards
    QTest::addColumn<int>("currentColumn");
    QTest::addColumn<QString>("enabled");

    // A click on a header or label cell still opens the popup, but the items keep acting on the
    // cell current before, (3, 1) in this test. The other rows move the current cell to the one
    // clicked.
    QTest::newRow("a week cell") << 2 << 3 << 2 << 3 << "-WCAEDP";
    QTest::newRow("below the last week") << 4 << 5 << 4 << 5 << "------P";
    QTest::newRow("the header row") << 0 << 2 << 3 << 1 << "GWCAEDP";
    QTest::newRow("the label column") << 1 << 0 << 3 << 1 << "GWCAEDP";
}

// The popup acts on the cell pointed at, not on the cell current before.
void TestScoresGrid::rightButtonMakesTheCellCurrent()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, currentRow);
    QFETCH(int, currentColumn);
    QFETCH(QString, enabled);
    frmMain& win = show(ThreeWeeks());
    QTableWidget& grid = GridOf(win);
    // Gives a known current cell that differs from each cell right-clicked in the table.
    click(3, 1);
    const QPoint at = CellCentre(grid, row, column);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, at);
    // The check waits in the event loop, so the popup may appear some time after the click has
    // been delivered.
    QTRY_VERIFY(win.mnuScoresGrid->isVisible());
    QCOMPARE(win.mnuScoresGrid->pos(), grid.viewport()->mapToGlobal(at));
    QCOMPARE(CurrentGridRow(), currentRow);
    QCOMPARE(CurrentGridColumn(), currentColumn);
    QCOMPARE(Enabling(win), enabled);
}

// After a save the grid is filled again and its current cell is row 1; a
// right-click on week 3 must still delete week 3.
void TestScoresGrid::deleteActsOnTheWeekRightClicked()
{
    frmMain& win = show(ThreeWeeks());
    QTableWidget& grid = GridOf(win);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, 3, 2));
    QTRY_VERIFY(win.mnuScoresGrid->isVisible());
    win.mnuScoresGrid->hide();
    // The expectation is queued first because trigger() runs the handler at once. Both texts carry
    // the date of week 3, so a delete aimed at another week does not match and is reported in
    // cleanup(). The answer No leaves the league as it was.
    fx->prompter().expectMessage(Answer::No,
                                 QStringLiteral("Are you sure you want to permanently delete this week?\n\n"
                                                "Week 3 (09/20/96)"),
                                 QStringLiteral("The week of 9/20/1996 will be history!"));
    win.Action("mnuGridDeleteWeek")->trigger();
}

void TestScoresGrid::popupKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestScoresGrid::popupKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    frmMain& win = show(ThreeWeeks());
    QTableWidget& grid = GridOf(win);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(win.mnuScoresGrid->isVisible());
    // A key press has no pointer position, so the popup opens at the centre of the current cell,
    // here week 3, game 1.
    QCOMPARE(win.mnuScoresGrid->pos(), grid.viewport()->mapToGlobal(CellCentre(grid, 3, 1)));
    QCOMPARE(Enabling(win), QStringLiteral("GWCAEDP"));
}

void TestScoresGrid::doubleClickOpensPopup()
{
    frmMain& win = show(ThreeWeeks());
    QTableWidget& grid = GridOf(win);
    // Week 2, game 3 was not bowled. The double click must still make it current and open the
    // popup at the pointer, with game stats disabled.
    const QPoint at = CellCentre(grid, 2, 3);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(win.mnuScoresGrid->isVisible());
    QCOMPARE(win.mnuScoresGrid->pos(), grid.viewport()->mapToGlobal(at));
    QCOMPARE(CurrentGridRow(), 2);
    QCOMPARE(CurrentGridColumn(), 3);
    QCOMPARE(Enabling(win), QStringLiteral("-WCAEDP"));
}

void TestScoresGrid::fixedRowAndColumnStayInPlace()
{
    League nine = Empty(9);
    // All 99 slots are filled, each with game 1 only, so that the grid is tall enough to scroll
    // all the way to its last row.
    for (int week = 1; week <= 99; ++week) SetWeek(nine, week, DateSerial(1996, 1, 1) + 7 * week, {100 + week});
    frmMain& win = show(nine);
    win.resize(TwipsToPixelsX(7000), TwipsToPixelsY(6000));  // too small for every column
    QTableWidget& grid = GridOf(win);
    // The fixed parts are two extra table views laid over the grid and found by name. The index
    // comparisons below hold only if they use the grid's own model, since equal indexes must come
    // from the same model.
    auto* fixedRow = grid.findChild<QTableView*>(QStringLiteral("Grid1FixedRow"));
    auto* fixedColumn = grid.findChild<QTableView*>(QStringLiteral("Grid1FixedColumn"));
    QVERIFY(fixedRow && fixedColumn);

    // The last cell, reached by keyboard, scrolls into sight.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(CurrentGridRow(), 99);
    QCOMPARE(CurrentGridColumn(), 13);
    QVERIFY(grid.verticalScrollBar()->value() > 0);
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    // Being scrolled is not enough: the whole rectangle of the last cell must lie inside the
    // viewport.
    QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));

    // The header row and the label column still show at the top and left,
    // and they scroll along with the cells they head.
    const QPoint topRight(fixedRow->width() - 2, fixedRow->height() / 2);
    QCOMPARE(fixedRow->indexAt(topRight), grid.indexAt(topRight).siblingAtRow(0));
    QCOMPARE(fixedRow->indexAt(topRight).data().toString(), QStringLiteral("Running Avg"));
    const QPoint bottomLeft(fixedColumn->width() / 2, fixedColumn->height() - 2);
    QCOMPARE(fixedColumn->indexAt(bottomLeft), grid.indexAt(bottomLeft).siblingAtColumn(0));
    QVERIFY(fixedColumn->indexAt(bottomLeft).data().toString().startsWith(QStringLiteral("99]  ")));

    // Back to the first week: it comes out from under the header row and the
    // label column rather than staying hidden beneath them.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(CurrentGridRow(), 1);
    QCOMPARE(CurrentGridColumn(), 1);
    const QRect first = grid.visualRect(grid.currentIndex());
    // The first score cell starts exactly where the header row and label column end, so nothing of
    // it is covered.
    QCOMPARE(first.top(), grid.rowHeight(0));
    QCOMPARE(first.left(), grid.columnWidth(0));
}

void TestScoresGrid::statisticsAndPrintItemsRunTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<View>("view");

    QTest::newRow("game") << mnuGridGameStats << View::GameStats;
    QTest::newRow("week") << mnuGridWeekStats << View::WeekStats;
    QTest::newRow("column") << mnuGridColumnStats << View::ColumnStats;
    QTest::newRow("print") << mnuGridPrint << View::PrintScoresGrid;
}

void TestScoresGrid::statisticsAndPrintItemsRunTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(View, view);
    frmMain& win = show(ThreeWeeks());
    // The four views are logged before one of them is replaced by the counter below, so an entry
    // in the log means that the item ran a window other than its own.
    fx->logViews({View::GameStats, View::WeekStats, View::ColumnStats, View::PrintScoresGrid});
    InstallScoresGrid(win);  // a second install must not connect the items twice
    click(3, 2);
    int runs = 0, seenRow = 0, seenColumn = 0;
    InstallView(view, {});
    // Records the current cell at the moment the window runs, since the statistics windows take
    // their week and game from it. Were the item connected twice by the second install, runs would
    // be 2.
    InstallView(view, [&] {
        ++runs;
        seenRow = CurrentGridRow();
        seenColumn = CurrentGridColumn();
    });
    win.Action(item)->trigger();
    QCOMPARE(runs, 1);
    QCOMPARE(seenRow, 3);
    QCOMPARE(seenColumn, 2);
    QVERIFY(fx->viewLog().empty());  // no other window
}

void TestScoresGrid::editItemsOpenTheEditors()
{
    frmMain& win = show(ThreeWeeks());
    // A missed game, for which edit game is enabled all the same.
    click(2, 3);
    fx->prompter().expectModal({}, QStringLiteral("frmEditGame"));
    win.Action(mnuGridEditGame)->trigger();
    fx->prompter().expectModal({}, QStringLiteral("frmEditWeek"));
    win.Action(mnuGridEditWeek)->trigger();
    // Only the answer matters here; the wording is checked in deleteActsOnTheWeekRightClicked().
    fx->prompter().expectMessage(Answer::No);
    win.Action(mnuGridDeleteWeek)->trigger();
    // Both editors and the refused delete must leave the record equal to a newly built copy.
    QVERIFY(CurrentLeague.league == ThreeWeeks());
}

// Supplies main() with an application object, which widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header; without it the
// test slots would have no meta-object code.
QTEST_MAIN(TestScoresGrid)
#include "test_scoresgrid.moc"
