/*
 * Builds the main window through a fixture and checks it from outside: menus, toolbar, program
 * states, layout, tool windows, focus, closing and stored positions. Most tests create the window,
 * host a plain table in place of the scores grid, set the global state a case needs (Preferences,
 * CurrentLeague, ScreenClass, settings), trigger an action or resize, then compare widgets, the
 * prompter's questions and the log of views that ran. Order matters throughout: preferences,
 * expected answers and view logging must be in place before the action that uses them. Window
 * changes that arrive through the event loop are awaited with the QTRY macros instead of being
 * read at once.
 */
#include <csignal>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "app/icons.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/views.h"
#include "app/windowpositions.h"
#include "core/store.h"
#include "support/childoutput.h"
#include "support/programfixture.h"
#include "support/standintree.h"

using namespace pv;

// These registrations let View, inside a QList, and Answer be used as column types in the test
// data tables and fetched again by type. They must stand at global scope, ahead of the first
// column that uses them.
Q_DECLARE_METATYPE(pv::View)
Q_DECLARE_METATYPE(pv::Answer)

namespace {

// A stand-in for the scores grid, hosted as the grid's piece hosts it.
QTableWidget& HostGrid(frmMain& w)
{
    // Created without a parent. Hosting places it under the window's GridPanel, as designLayout
    // checks, so the window's widget tree then owns it and the returned reference is good only
    // while the window lives.
    auto* grid = new QTableWidget;
    w.HostScoresGrid(grid);
    return *grid;
}

// A menu's items as their captions, "-" for a separator.
QStringList Items(const QWidget* menu)
{
    // Captions keep their "&" markers, so a comparison also covers the access keys, not just the
    // words.
    QStringList items;
    for (const QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

// Converts the corner and the size separately, each rounded on its own. The expected width
// therefore does not depend on where the left edge falls.
QRect TwipsRectToPixels(int left, int top, int width, int height)
{
    return {TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height)};
}

// The default "absent" tells a key that was never written from one holding a number, zero
// included. The part completes the key, so "Left" reads "MainLeft".
QString StoredMain(const char* part)
{
    return ReadSetting(WindowPositionsSection, QStringLiteral("Main") + QLatin1String(part), QStringLiteral("absent"));
}

}  // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, whose rows it runs one by one. init and cleanup surround each row, so a row starts
// with its own fixture.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menus_data();
    void menus();
    void toolbarButtons_data();
    void toolbarButtons();
    void toolbarImagesAreDistinct();
    void unknownActionNameStopsTheProgram();

    void programStates_data();
    void programStates();
    void graphButtonsPressedPerPreferences_data();
    void graphButtonsPressedPerPreferences();
    void graphButtonFollowsItsWindowNotTheClick();

    void commandsRunTheirViews_data();
    void commandsRunTheirViews();

    void loadSteps();
    void placedFromStoredPositions_data();
    void placedFromStoredPositions();
    void designLayout();
    void resizeRule_data();
    void resizeRule();
    void toolWindowsFollowTheMainWindow();
    void focusMovesToTheGrid();

    void closeCurrentLeague_data();
    void closeCurrentLeague();
    void exitCommand_data();
    void exitCommand();
    void closingFromTheFrameAsksNothing();
    void positionsStoredOnShutdown_data();
    void positionsStoredOnShutdown();

private:
    // The sample's first league opened, as the season tree opens one.
    QTableWidget& openLeague(frmMain& w);

    // Held by pointer so that cleanup can destroy the program's state at a chosen moment and init
    // can build it anew. It is empty between rows.
    std::unique_ptr<pvtest::ProgramFixture> fx;
};

void TestMainWindow::init() { fx = std::make_unique<pvtest::ProgramFixture>(); }

void TestMainWindow::cleanup()
{
    // The failures are copied out before the fixture goes, and judged only afterwards: QVERIFY2
    // returns from the function when it fails, so testing first would skip the reset.
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

// Brings the window to the state most league tests need: sample data in use, record 1 open, the
// tree hidden, the grid shown and the commands enabled. It can be called again in the same test,
// and then hosts a fresh grid.
QTableWidget& TestMainWindow::openLeague(frmMain& w)
{
    QTableWidget& grid = HostGrid(w);
    // The checks sit in a lambda returning void because QVERIFY expands to a bare return, which a
    // function returning a reference cannot contain. A failed check is recorded but leaves only
    // the lambda; the lines after it still run.
    [&] {
        QVERIFY(fx->useSampleDatafile());
        // OpenLeague takes no argument, so the record number has to be set before the call.
        CurrentLeague.recordNumber = 1;
        QVERIFY(OpenLeague().ok());
    }();
    // The tree and the grid take turns in the same panel, so one is hidden before the other is
    // shown.
    pvtest::HostedTree(w).hide();
    grid.show();
    SetLeagueOpenState();
    return grid;
}

// Lists each menu by object name with its exact items in order. Captions that share a first letter
// take their key from inside the word: "&Restore Datafile" has R, so "R&ebuild Datafile" uses E.
void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("File") << mnuFile
                          << QStringList{
                                 "&Preferences", "&Datafile Utilities", "&Import", "Import League from &CSV...", "-",
                                 "E&xit"};
    QTest::newRow("Datafile Utilities") << mnuFileUtilities
                                        << QStringList{"&Backup Datafile", "&Restore Datafile", "R&ebuild Datafile",
                                                       "Restore a &Safety Copy...", "Export &All Leagues to CSV..."};
    QTest::newRow("Backup") << mnuFileBackup << QStringList{"Backup to Drive &A:", "Backup to Drive &B:"};
    QTest::newRow("Restore") << mnuFileRestore << QStringList{"Restore from Drive &A:", "Restore from Drive &B:"};
    QTest::newRow("Rebuild") << mnuFileRebuild << QStringList{"Rebuild from Drive &A:", "Rebuild from Drive &B:"};
    QTest::newRow("Import") << mnuFileImport << QStringList{"&Version 4.x Import", "&Raw Scores Import"};
    QTest::newRow("League") << mnuLeague << QStringList{"&New Scores Wizard...",   "-", "&Close Current League",
                                                        "View/Edit &League Setup", "-", "&Trophy Case",
                                                        "&Export League to CSV..."};
    QTest::newRow("Statistics") << mnuStats
                                << QStringList{"&Graphs",
                                               "-",
                                               "&League Statistics",
                                               "by &Ball Used",
                                               "by Lane &Condition",
                                               "by Lane &Numbers",
                                               "by &Month",
                                               "-",
                                               "What &If...?",
                                               "Scores Within &Range",
                                               "-",
                                               "Career &Statistics",
                                               "&Frame Statistics..."};
    QTest::newRow("Graphs") << mnuStatsGraphs
                            << QStringList{"&Average-Goal-Last", "&Game Number Average", "&League Series",
                                           "&Running Average"};
    QTest::newRow("Help") << mnuHelp
                          << QStringList{"&Pinvale Help", "&Orlo's Top Ten Tips", "Tip of the &Day", "-",
                                         "&About Pinvale"};
    QTest::newRow("Scores Grid")
        << mnuScoresGrid
        << QStringList{"View Stats for this &Game", "View Stats for this &Week", "View Stats for this &Column", "-",
                       "Edit this G&ame",           "Edit this W&eek",           "&Delete this Week",           "-",
                       "&Print Scores Grid"};
    // An empty list still requires the menu to exist, and to hold no items at all.
    QTest::newRow("Season Manager") << mnuSeasonManager << QStringList{};
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    frmMain& w = fx->createMainWindow();
    const QMenu* m = w.findChild<QMenu*>(menu);
    QVERIFY(m);
    QCOMPARE(Items(m), items);
    // An access key names one item of its menu: a second one with the same
    // key would only be highlighted, never run.
    QSet<QChar> keys;
    // Separators and captions without a marker have no key and are passed over, as is a marker
    // with nothing after it. Keys are compared in lower case because access keys ignore case:
    // "&Export" and "R&ebuild" in one menu would clash.
    for (const QString& item : items) {
        const qsizetype at = item.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= item.size()) continue;
        const QChar key = item.at(at + 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(item));
        keys.insert(key);
    }

    // Only the four top menus are on the menu bar; the popups have their captions.
    QCOMPARE(Items(w.menuBar()), (QStringList{"&File", "&League", "&Statistics", "&Help"}));
    QCOMPARE(w.mnuScoresGrid->title(), QStringLiteral("Scores &Grid"));
    QCOMPARE(w.mnuSeasonManager->title(), QStringLiteral("Season &Manager"));
}

// Rows follow the toolbar from left to right, separators included, so position is tested as well
// as content.
void TestMainWindow::toolbarButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tooltip");

    const struct {
        const char* key;
        const char* tooltip;
    } rows[] = {
        {"Exit", "Exit Pinvale"},
        {"About", "About Pinvale"},
        {"Preferences", "Set Program Preferences"},
        {"-", ""},
        {"Close", "Close Current League"},
        {"NewScores", "New Scores Wizard..."},
        {"SetUp", "View/Edit League Set-up"},
        {"Trophy", "View Trophy Case"},
        {"-", ""},
        {"WhatIf", "What If...?"},
        {"LeagueStats", "League Statistics"},
        {"Range", "Scores Within Range"},
        {"-", ""},
        {"GrAvGoLa", "Average-Goal-Last Graph"},
        {"GrGameNo", "Game Number Average Graph"},
        {"GrSeries", "Series Scores Graph"},
        {"GrRunAvg", "Running Average Graph"},
    };
    // Counted from 1, which puts the separators at 4, 9 and 13, the same numbers as in the names
    // tbSeparator4, tbSeparator9 and tbSeparator13. The index also keeps the row names unique,
    // since the separators share the key "-".
    int index = 1;
    for (const auto& r : rows) {
        QTest::addRow("%d %s", index, r.key) << index << QString::fromLatin1(r.key) << QString::fromLatin1(r.tooltip);
        ++index;
    }
}

void TestMainWindow::toolbarButtons()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QString, tooltip);
    frmMain& w = fx->createMainWindow();
    const QList<QAction*> buttons = w.Toolbar1->actions();
    // Checked before indexing, so that index - 1 (0 to 16) stays inside the list.
    QCOMPARE(buttons.size(), 17);
    const QAction* b = buttons[index - 1];
    // A separator has no key, tooltip or icon to compare, so its row ends here.
    if (key == "-") {
        QVERIFY(b->isSeparator());
        return;
    }
    QCOMPARE(b->data().toString(), key);
    QCOMPARE(b->toolTip(), tooltip);
    // The lookup by name must return the very action found at this position: key "Exit" is found
    // as "tbExit".
    QCOMPARE(w.Action("tb" + key), b);
    // An icon reports at most the size asked for, so a missing or smaller picture gives a
    // different size and fails here.
    QCOMPARE(b->icon().actualSize(QSize(24, 24)), QSize(24, 24));
    // Only the graph buttons keep a pressed state.
    QCOMPARE(b->isCheckable(), key.startsWith("Gr"));
}

// Compares the images by their raw pixels, so a picture loaded twice under different numbers is
// caught. Valid numbers run from 1 to ToolbarImageCount; the numbers just outside, 0 and count +
// 1, must give a null pixmap.
void TestMainWindow::toolbarImagesAreDistinct()
{
    QSet<QByteArray> seen;
    for (int n = 1; n <= ToolbarImageCount; ++n) {
        const QImage image = ToolbarImage(n).toImage();
        QCOMPARE(image.size(), QSize(ToolbarImageSize, ToolbarImageSize));
        // This constructor copies the pixels, so the set's entries outlive the image, which is
        // gone at the end of each pass.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        QVERIFY2(!seen.contains(bytes), qPrintable(QString("image %1 repeats an earlier one").arg(n)));
        seen.insert(bytes);
    }
    QVERIFY(ToolbarImage(0).isNull());
    QVERIFY(ToolbarImage(ToolbarImageCount + 1).isNull());
}

// First proves that the lookup works for a known name, so that the failure which follows is due to
// the name and not to the window.
void TestMainWindow::unknownActionNameStopsTheProgram()
{
    frmMain& w = fx->createMainWindow(false);
    QCOMPARE(w.Action(mnuFileExit)->objectName(), QString::fromLatin1(mnuFileExit));

    // The lookup runs in a child process, which it must stop; what the child
    // writes (the test log takes the message) comes back through a pipe.
    // The exit is reached only when the unknown name passed silently.
    const pvtest::ChildOutcome child =
        pvtest::RunCapturingOutput([&] { (void)w.Action(QStringLiteral("mnuFileNoSuchItem")); }, 0);
    QVERIFY(child.status != -1);
    const int status = child.status;
    const QByteArray& written = child.written;
    // True only if a signal ended the child. An ordinary exit, whatever its code, means that the
    // lookup came back or the program ended in another way.
    QVERIFY2(WIFSIGNALED(status), "the lookup of an unknown name returned");
    QVERIFY2(written.contains("mnuFileNoSuchItem"), written.constData());
}

// The items fall into groups: toolbar buttons that are there in both states, buttons that appear
// with a league, menu items that need a league, and menu items that do not.
void TestMainWindow::programStates_data()
{
    // For each item: shown (toolbar) or enabled (menu) with no league open
    // and with one open.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("noLeague");
    QTest::addColumn<bool>("leagueOpen");

    // The separators keep their places even when the league buttons between them are hidden.
    for (const char* key : {tbExit, tbAbout, tbPreferences, "tbSeparator4", "tbSeparator9", "tbSeparator13"})
        QTest::newRow(key) << key << true << true;
    for (const char* key : {tbClose, tbNewScores, tbSetUp, tbTrophy, tbWhatIf, tbLeagueStats, tbRange, tbGrAvGoLa,
                            tbGrGameNo, tbGrSeries, tbGrRunAvg})
        QTest::newRow(key) << key << false << true;
    for (const char* item : {mnuFileImportRaw, mnuLeagueNewScores, mnuLeagueClose, mnuLeagueSetup, mnuLeagueTrophy,
                             mnuStatsGraphs, mnuStatsLeague, mnuStatsBall, mnuStatsLaneCondition, mnuStatsLaneNumbers,
                             mnuStatsMonth, mnuStatsWhatIf, mnuStatsRange})
        QTest::newRow(item) << item << false << true;
    // The League and Statistics menus themselves stay enabled with no league open, although many
    // of their items do not, so they can still be opened.
    for (const char* item : {mnuFileImport, mnuFileExit, mnuFilePreferences, mnuFileUtilities, mnuFileImportVersion4,
                             mnuHelpContents, mnuHelpTopTen, mnuHelpTip, mnuHelpAbout, mnuLeague, mnuStats})
        QTest::newRow(item) << item << true << true;
}

void TestMainWindow::programStates()
{
    QFETCH(QString, item);
    QFETCH(bool, noLeague);
    QFETCH(bool, leagueOpen);
    frmMain& w = fx->createMainWindow();
    const QAction* a = w.Action(item);
    QVERIFY(a);
    // The "tb" prefix decides what counts: toolbar buttons are hidden when they don't apply, menu
    // items are greyed. Being a lambda, it reads the action afresh after each state change.
    auto state = [&] { return item.startsWith("tb") ? a->isVisible() : a->isEnabled(); };

    // Goes through all three steps on one window: the loaded state must equal the no-league state,
    // and closing must undo whatever opening changed.
    QCOMPARE(state(), noLeague);  // as loaded
    SetLeagueOpenState();
    QCOMPARE(state(), leagueOpen);
    SetNoLeagueState();
    QCOMPARE(state(), noLeague);
}

void TestMainWindow::graphButtonsPressedPerPreferences_data()
{
    QTest::addColumn<QList<int>>("preferences");  // AvGoLa, GameNo, Series, RunAvg

    QTest::newRow("defaults") << QList<int>{1, 1, 0, 0};
    QTest::newRow("none") << QList<int>{0, 0, 0, 0};
    QTest::newRow("all") << QList<int>{1, 1, 1, 1};
    QTest::newRow("series and running average") << QList<int>{0, 0, 1, 1};
    // The value 2 must leave the button released. The flag is compared with 1 and not taken as
    // true for any nonzero value.
    QTest::newRow("only 1 counts") << QList<int>{2, 0, 1, 0};
}

void TestMainWindow::graphButtonsPressedPerPreferences()
{
    QFETCH(QList<int>, preferences);
    frmMain& w = fx->createMainWindow();
    // Start from the opposite so that a button left alone shows.
    for (const char* b : {tbGrAvGoLa, tbGrGameNo, tbGrSeries, tbGrRunAvg}) w.Action(b)->setChecked(true);
    // Three buttons start pressed and this one released. Row "none" thus catches any of the three
    // that is not released, and row "all" catches this one if it is not pressed.
    w.Action(tbGrSeries)->setChecked(false);

    Preferences.LoadGrAvGoLa = std::int16_t(preferences[0]);
    Preferences.LoadGrGameNo = std::int16_t(preferences[1]);
    Preferences.LoadGrSeries = std::int16_t(preferences[2]);
    Preferences.LoadGrRunAvg = std::int16_t(preferences[3]);
    // The preferences must be set by now: this call is what copies them to the buttons.
    SetLeagueOpenState();
    const char* buttons[] = {tbGrAvGoLa, tbGrGameNo, tbGrSeries, tbGrRunAvg};
    for (int i = 0; i < 4; ++i) QCOMPARE(w.Action(buttons[i])->isChecked(), preferences[i] == 1);
}

// The graph buttons are checkable, and a plain Qt click would toggle them. The rule tested is that
// a click only runs the command, while the pressed state is set by the graph window alone.
void TestMainWindow::graphButtonFollowsItsWindowNotTheClick()
{
    frmMain& w = fx->createMainWindow();
    // Without an open league the graph buttons are hidden and there would be nothing to click.
    openLeague(w);
    QAction* button = w.Action(tbGrSeries);
    QVERIFY(!button->isChecked());
    // The click goes to the toolbar's widget for the action and not to the action itself, because
    // the toggling under test belongs to a real mouse click.
    auto* tool = qobject_cast<QToolButton*>(w.Toolbar1->widgetForAction(button));
    QVERIFY(tool);

    // Nothing installed: the click changes nothing.
    QTest::mouseClick(tool, Qt::LeftButton);
    QVERIFY(!button->isChecked());

    // A graph window that toggles shows its state on the button.
    bool shown = false;
    // The view holds references to these locals, so it must not run after this function returns.
    // Two clicks take it through shown and hidden, and the button must agree each time.
    InstallView(View::GraphSeries, [&] {
        shown = !shown;
        button->setChecked(shown);
    });
    QTest::mouseClick(tool, Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(button->isChecked());
    QTest::mouseClick(tool, Qt::LeftButton);
    QVERIFY(!shown);
    QVERIFY(!button->isChecked());
}

// Each row gives a menu item, the toolbar key for the same command if there is one, and the views
// it runs in order.
void TestMainWindow::commandsRunTheirViews_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("key");  // the toolbar key that runs the same command, or ""
    QTest::addColumn<QList<View>>("views");

    auto row = [](const char* item, const char* key, QList<View> views) {
        QTest::newRow(item) << QString::fromLatin1(item) << QString::fromLatin1(key) << views;
    };
    row(mnuFileBackupA, "", {View::BackupA});
    row(mnuFileBackupB, "", {View::BackupB});
    row(mnuFileRestoreA, "", {View::RestoreA});
    row(mnuFileRestoreB, "", {View::RestoreB});
    row(mnuFileRebuildA, "", {View::RebuildA});
    row(mnuFileRebuildB, "", {View::RebuildB});
    row(mnuFileImportVersion4, "", {View::ImportVersion4});
    row(mnuFileImportRaw, "", {View::ImportRawScores});
    // The wizard comes first and the summary is refreshed after it, so that the summary can show
    // what was entered.
    row(mnuLeagueNewScores, "NewScores", {View::NewScoresWizard, View::RefreshSummary});
    row(mnuLeagueSetup, "SetUp", {View::LeagueSetup});
    row(mnuLeagueTrophy, "Trophy", {View::TrophyCase});
    row(mnuStatsGraphAvGoLa, "GrAvGoLa", {View::GraphAverageGoalLast});
    row(mnuStatsGraphGameNo, "GrGameNo", {View::GraphGameNumber});
    row(mnuStatsGraphSeries, "GrSeries", {View::GraphSeries});
    row(mnuStatsGraphRunAvg, "GrRunAvg", {View::GraphRunningAverage});
    row(mnuStatsLeague, "LeagueStats", {View::LeagueStatistics});
    row(mnuStatsBall, "", {View::StatsByBall});
    row(mnuStatsLaneCondition, "", {View::StatsByLaneCondition});
    row(mnuStatsLaneNumbers, "", {View::StatsByLaneNumbers});
    row(mnuStatsMonth, "", {View::StatsByMonth});
    row(mnuStatsWhatIf, "WhatIf", {View::WhatIf});
    row(mnuStatsRange, "Range", {View::ScoresWithinRange});
    // Closing runs three views: the summary and the graphs are dealt with first and the season
    // tree is built last, the same order as in loadSteps.
    row(mnuLeagueClose, "Close", {View::RefreshSummary, View::CloseGraphWindows, View::BuildSeasonTree});
    // The grid's popup runs nothing until the scores grid connects it.
    for (const char* item : {mnuGridGameStats, mnuGridWeekStats, mnuGridColumnStats, mnuGridEditGame, mnuGridEditWeek,
                             mnuGridDeleteWeek, mnuGridPrint})
        row(item, "", {});
}

void TestMainWindow::commandsRunTheirViews()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, key);
    QFETCH(QList<View>, views);
    frmMain& w = fx->createMainWindow();
    openLeague(w);
    // Far more views are logged than a row expects, so that a command which also runs a wrong view
    // fails the comparison. A new View value should be added here, or its stray runs would go
    // unnoticed. The list's values live as long as this variable.
    std::initializer_list<View> all{View::BuildSeasonTree,
                                    View::RefreshSummary,
                                    View::FillScoresGrid,
                                    View::RedrawGraphs,
                                    View::ShowPreferredGraphs,
                                    View::CloseGraphWindows,
                                    View::NewSeasonWizard,
                                    View::NewScoresWizard,
                                    View::LeagueSetup,
                                    View::TrophyCase,
                                    View::WhatIf,
                                    View::LeagueStatistics,
                                    View::ScoresWithinRange,
                                    View::StatsByBall,
                                    View::StatsByLaneCondition,
                                    View::StatsByLaneNumbers,
                                    View::StatsByMonth,
                                    View::GraphAverageGoalLast,
                                    View::GraphGameNumber,
                                    View::GraphSeries,
                                    View::GraphRunningAverage,
                                    View::BackupA,
                                    View::BackupB,
                                    View::RestoreA,
                                    View::RestoreB,
                                    View::RebuildA,
                                    View::RebuildB,
                                    View::ImportVersion4,
                                    View::ImportRawScores};
    fx->logViews(all);

    w.Action(menuItem)->trigger();
    // Compared as whole lists: order, repeats and extra views all count, and an empty expected
    // list means that nothing may run.
    QCOMPARE(QList<View>(fx->viewLog().begin(), fx->viewLog().end()), views);
    if (key.isEmpty()) return;

    // The toolbar button of the same name, clicked, runs the same command.
    openLeague(w);
    // Opened again because the command may have closed the league, which hides the button. The log
    // is cleared after that, so only the click's views are compared.
    fx->clearViewLog();
    QWidget* button = w.Toolbar1->widgetForAction(w.Action("tb" + key));
    QVERIFY(button);
    // The toolbar may need a turn of the event loop to show the button, and a click on a hidden
    // widget would not count.
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QList<View>(fx->viewLog().begin(), fx->viewLog().end()), views);
}

// Puts the window into a state far from the loaded one (another title, tree hidden, grid shown,
// league 2 open) so that each thing Load has to reset is seen to change.
void TestMainWindow::loadSteps()
{
    QVERIFY(fx->useSampleDatafile());
    frmMain& w = fx->createMainWindow(false);
    w.setWindowTitle("something else");
    pvtest::HostedTree(w).hide();
    QTableWidget& grid = HostGrid(w);
    grid.show();
    CurrentLeague.recordNumber = 2;
    QVERIFY(OpenLeague().ok());
    SetLeagueOpenState();
    // Logging starts only after the league is open, so what is recorded comes from Load alone.
    fx->logViews({View::BuildSeasonTree, View::RefreshSummary, View::CloseGraphWindows});

    w.Load();
    QCOMPARE(w.windowTitle(), QStringLiteral("Pinvale 95"));
    QVERIFY(CurrentLeague.league == ClearedLeague());
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(2));  // ClearLeague keeps it
    // isHidden asks about the widget's own flag, whereas isVisible would also depend on whether
    // the main window is on screen.
    QVERIFY(grid.isHidden());
    QVERIFY(!pvtest::HostedTree(w).isHidden());
    QVERIFY(!w.Action(tbClose)->isVisible());
    QVERIFY(!w.Action(mnuLeagueClose)->isEnabled());
    // ClearLeague's refresh and graph closing, then the tree; the summary is
    // filled once.
    const std::vector<View> expected{View::RefreshSummary, View::CloseGraphWindows, View::BuildSeasonTree};
    QVERIFY(fx->viewLog() == expected);
}

// Left, top, width and height are judged separately: a key left out falls back to its default
// without disturbing the others. The default corner depends on the screen class, the default size
// of 8250 by 6750 does not.
void TestMainWindow::placedFromStoredPositions_data()
{
    QTest::addColumn<int>("screenClass");
    QTest::addColumn<QStringList>("stored");  // MainLeft, MainTop, MainWidth, MainHeight; "" = absent
    QTest::addColumn<QRect>("twips");

    QTest::newRow("1024 defaults") << 1024 << QStringList{"", "", "", ""} << QRect(2310, 2385, 8250, 6750);
    QTest::newRow("800 defaults") << 800 << QStringList{"", "", "", ""} << QRect(630, 1125, 8250, 6750);
    QTest::newRow("640 defaults") << 640 << QStringList{"", "", "", ""} << QRect(0, 0, 8250, 6750);
    QTest::newRow("stored") << 800 << QStringList{"1500", "900", "9000", "7200"} << QRect(1500, 900, 9000, 7200);
    // Zero is a valid corner but not a valid size: here the stored 0 is used in place of 2310 and
    // 2385, while in "zero size" the width and height return to their defaults.
    QTest::newRow("stored 0 corner is used") << 1024 << QStringList{"0", "0", "", ""} << QRect(0, 0, 8250, 6750);
    // Only the corner is given up when it lies off the screens; the stored size of 9000 by 7200 is
    // kept.
    QTest::newRow("off every screen") << 1024 << QStringList{"99999", "-99999", "9000", "7200"}
                                      << QRect(2310, 2385, 9000, 7200);
    QTest::newRow("zero size") << 800 << QStringList{"1500", "900", "0", "0"} << QRect(1500, 900, 8250, 6750);
    // Text that is no number behaves like 0: the corner becomes 0, 0, and the size, as 0 is not
    // allowed there, takes the defaults.
    QTest::newRow("texts") << 800 << QStringList{"left", "top", "wide", "high"} << QRect(0, 0, 8250, 6750);
}

void TestMainWindow::placedFromStoredPositions()
{
    QFETCH(int, screenClass);
    QFETCH(QStringList, stored);
    QFETCH(QRect, twips);
    const char* parts[] = {"Left", "Top", "Width", "Height"};
    // An empty string means that the key is not written at all, which is not the same as storing
    // an empty value.
    for (int i = 0; i < 4; ++i)
        if (!stored[i].isEmpty()) WriteSetting(WindowPositionsSection, QStringLiteral("Main") + parts[i], stored[i]);
    // Must be set before Load, which uses it to choose the default corner.
    ScreenClass = std::int16_t(screenClass);

    frmMain& w = fx->createMainWindow(false);
    w.Load();
    const QRect expected = TwipsRectToPixels(twips.x(), twips.y(), twips.width(), twips.height());
    // Qt's pos includes the window frame and size leaves it out, so the stored corner is that of
    // the frame and the stored size that of the client area.
    QCOMPARE(w.pos(), expected.topLeft());
    QCOMPARE(w.size(), expected.size());
}

// Checks the fixed places, given in twips. They fit together with gaps of 75: the left tabs end at
// 60 + 2535 = 2595 and the panel starts at 2670; the upper tab ends at 570 + 3045 = 3615 and the
// lower one starts at 3690.
void TestMainWindow::designLayout()
{
    frmMain& w = fx->createMainWindow();
    const QTableWidget& grid = HostGrid(w);
    QCOMPARE(w.Toolbar1->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(w.Toolbar1->height(), TwipsToPixelsY(510));
    QCOMPARE(w.Toolbar1->width(), w.centralWidget()->width());
    QCOMPARE(w.SSTab1->geometry(), TwipsRectToPixels(60, 570, 2535, 3045));
    // Only position and width are fixed. The height follows the window and is covered by
    // resizeRule.
    QCOMPARE(w.HighLowTab->pos(), QPoint(TwipsToPixelsX(60), TwipsToPixelsY(3690)));
    QCOMPARE(w.HighLowTab->width(), TwipsToPixelsX(2535));
    QCOMPARE(w.GridPanel->pos(), QPoint(TwipsToPixelsX(2670), TwipsToPixelsY(570)));
    QCOMPARE(pvtest::HostedTree(w).parentWidget(), w.GridPanel);
    QCOMPARE(grid.parentWidget(), w.GridPanel);
    QCOMPARE(pvtest::HostedTree(w).pos(), QPoint(TwipsToPixelsX(30), TwipsToPixelsY(30)));
    // Hosting alone must not show the grid; it stays hidden until a league is open.
    QVERIFY(grid.isHidden());
    QVERIFY(!w.ScoresGridShown());

    auto captions = [](const QTabWidget* t) {
        QStringList c;
        for (int i = 0; i < t->count(); ++i) c << t->tabText(i);
        return c;
    };
    QCOMPARE(captions(w.SSTab1), (QStringList{"Pin-O-Meter", "League", "Team"}));
    QCOMPARE(captions(w.HighLowTab), (QStringList{"League Highs", "Lows"}));
    // Every caption fits its tab.
    for (const QTabWidget* t : {w.SSTab1, w.HighLowTab}) {
        const QTabBar* bar = t->tabBar();
        // If the bar were wider than the tab widget, Qt would add scroll buttons and some captions
        // would be out of sight.
        QVERIFY(bar->width() <= t->width());
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->tabRect(i).width() > bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                     qPrintable(bar->tabText(i)));
    }

    // Status bar: three panels sharing the width, the first wider, the third centred.
    QCOMPARE(w.statusBar(), w.StatusBar1);
    QCOMPARE(w.StatusBar1->height(), TwipsToPixelsY(285));
    // The pattern takes only the numbered panel labels and passes over any other label in the
    // status bar. The loop below confirms that the list is in panel order.
    const QList<QLabel*> panels = w.StatusBar1->findChildren<QLabel*>(QRegularExpression("^StatusBar1Panel\\d$"));
    QCOMPARE(panels.size(), 3);
    QVERIFY(panels[0]->width() > panels[1]->width());
    QCOMPARE(panels[1]->width(), panels[2]->width());
    // The alignment is a set of flags, so the horizontal one is tested by itself and a vertical
    // one may be present too.
    QVERIFY(panels[2]->alignment() & Qt::AlignHCenter);
    // Panels are numbered from 1 in the window's functions but from 0 in the list, so panel 3 is
    // panels[2].
    for (int panel = 1; panel <= 3; ++panel) {
        w.SetStatusText(panel, QString("text %1").arg(panel));
        QCOMPARE(panels[panel - 1]->text(), QString("text %1").arg(panel));
        QCOMPARE(w.StatusText(panel), QString("text %1").arg(panel));
    }
}

// The rule is to lay out only from 6450 by 6000 twips upward, both limits included. In each "too
// small" row just one side is short, so each limit is tested by itself.
void TestMainWindow::resizeRule_data()
{
    QTest::addColumn<int>("widthPixels");
    QTest::addColumn<int>("heightPixels");
    QTest::addColumn<bool>("laidOut");

    // Pixels, because the window cannot be any finer; the rule works on
    // their twips.
    const int minWidth = TwipsToPixelsX(6450);
    const int minHeight = TwipsToPixelsY(6000);
    QTest::newRow("one pixel too narrow") << minWidth - 1 << TwipsToPixelsY(7000) << false;
    QTest::newRow("one pixel too low") << TwipsToPixelsX(9000) << minHeight - 1 << false;
    QTest::newRow("smallest laid out") << minWidth << minHeight << true;
    QTest::newRow("wide") << TwipsToPixelsX(12000) << TwipsToPixelsY(9000) << true;
}

void TestMainWindow::resizeRule()
{
    QFETCH(int, widthPixels);
    QFETCH(int, heightPixels);
    QFETCH(bool, laidOut);
    frmMain& w = fx->createMainWindow();
    const QTableWidget& grid = HostGrid(w);
    // Starts from a size above both minimums and different from the sizes in the rows, so the
    // measures taken next come from a real layout and the later resize is a real change.
    w.resize(TwipsToPixelsX(7500), TwipsToPixelsY(6600));
    QTRY_COMPARE(w.size(), QSize(TwipsToPixelsX(7500), TwipsToPixelsY(6600)));
    const QSize panelBefore = w.GridPanel->size();
    const QSize innerBefore = pvtest::HostedTree(w).size();
    const int highLowBefore = w.HighLowTab->height();

    w.resize(widthPixels, heightPixels);
    QTRY_COMPARE(w.size(), QSize(widthPixels, heightPixels));
    // Below the minimum the parts must keep the sizes of the last layout; they are not shrunk or
    // hidden.
    if (!laidOut) {
        QCOMPARE(w.GridPanel->size(), panelBefore);
        QCOMPARE(pvtest::HostedTree(w).size(), innerBefore);
        QCOMPARE(w.HighLowTab->height(), highLowBefore);
        return;
    }
    // Heights run down to the status bar, the bottom of the client area.
    const int width = PixelsToTwipsX(widthPixels);
    const int height = PixelsToTwipsY(w.centralWidget()->height());
    // The panel starts at 2670, so taking 2820 from the width leaves 150 free at the right. A
    // window 12000 wide gives a panel of 9180 and, 75 less, an inner width of 9105.
    QCOMPARE(w.GridPanel->size(), QSize(TwipsToPixelsX(width - 2820), TwipsToPixelsY(height - 570)));
    const QSize inner(TwipsToPixelsX(width - 2820 - 75), TwipsToPixelsY(height - 570 - 75));
    QCOMPARE(pvtest::HostedTree(w).size(), inner);
    // The tree and the grid get the same size even though only one of them is shown, so swapping
    // them needs no new layout.
    QCOMPARE(grid.size(), inner);
    QCOMPARE(w.HighLowTab->height(), TwipsToPixelsY(height - 3690));

    // A maximised window is laid out too.
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QTRY_COMPARE(w.GridPanel->width(), TwipsToPixelsX(PixelsToTwipsX(w.width()) - 2820));
}

// Registered windows are minimised and restored with the main window, but only those that are
// open. The main window doesn't own them: here they are locals which end with the function.
void TestMainWindow::toolWindowsFollowTheMainWindow()
{
    frmMain& w = fx->createMainWindow();
    QWidget graph;
    QWidget weekStats;
    QWidget closedStats;
    // Held by pointer so that it can be destroyed while still registered. Minimising afterwards
    // would reach a dead window if the list kept it.
    auto deleted = std::make_unique<QWidget>();
    for (QWidget* t : {&graph, &weekStats, &closedStats, deleted.get()}) {
        t->resize(100, 80);
        w.RegisterToolWindow(t);
    }
    graph.show();
    weekStats.show();
    deleted->show();
    deleted.reset();  // drops out of the list by itself

    w.showMinimized();
    QTRY_VERIFY(graph.isMinimized());
    QTRY_VERIFY(weekStats.isMinimized());
    // Minimising a closed window would bring it back to the taskbar, so it has to stay hidden
    // through both changes.
    QVERIFY(closedStats.isHidden());

    w.showNormal();
    QTRY_VERIFY(!graph.isMinimized());
    QTRY_VERIFY(!weekStats.isMinimized());
    QVERIFY(closedStats.isHidden());

    // Maximising the main window leaves them as they are.
    graph.showMinimized();
    QTRY_VERIFY(graph.isMinimized());
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QVERIFY(graph.isMinimized());
    QVERIFY(!weekStats.isMinimized());
}

void TestMainWindow::focusMovesToTheGrid()
{
    frmMain& w = fx->createMainWindow();
    const QTableWidget& grid = openLeague(w);
    // Keyboard focus exists only in the active window, so each activation is awaited before the
    // focus is tested.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.HighLowTab->setFocus();
    QTRY_VERIFY(w.HighLowTab->hasFocus());

    // A second window takes the activation away; returning to the main window is what moves the
    // focus.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(grid.hasFocus());

    // With the tree shown the focus stays where it was.
    ClearLeague();
    w.HighLowTab->setFocus();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(w.HighLowTab->hasFocus());
}

void TestMainWindow::closeCurrentLeague_data()
{
    QTest::addColumn<int>("confirmClose");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("no confirmation") << 0 << false << Answer::Yes;
    QTest::newRow("confirmed") << 1 << true << Answer::Yes;
    QTest::newRow("declined") << 1 << true << Answer::No;
    // Here any nonzero value asks, unlike the Remember and graph preferences, for which only 1
    // counts.
    QTest::newRow("any nonzero asks") << 2 << true << Answer::No;
}

void TestMainWindow::closeCurrentLeague()
{
    QFETCH(int, confirmClose);
    QFETCH(bool, asked);
    QFETCH(Answer, answer);
    frmMain& w = fx->createMainWindow();
    const QTableWidget& grid = openLeague(w);
    // A copy, so that it can be compared after the command has had its chance to clear the global
    // league.
    const League open = CurrentLeague.league;
    Preferences.ConfirmClose = std::int16_t(confirmClose);
    // The answer must be waiting before the trigger, because the question is asked and answered
    // inside that call. With no question expected, nothing is prepared.
    if (asked)
        fx->prompter().expectMessage(answer, QStringLiteral("Are you sure you want to Close this league?  "),
                                     QStringLiteral("Close League?"));
    fx->logViews({View::BuildSeasonTree, View::RefreshSummary, View::CloseGraphWindows});

    w.Action(mnuLeagueClose)->trigger();

    if (asked) {
        const pvtest::Asked& q = fx->prompter().asked().back();
        QCOMPARE(q.icon, Icon::Question);
        QCOMPARE(q.buttons, Buttons::YesNo);
    }
    // Holds for both answers: a wait cursor set while closing must be taken off again.
    QVERIFY(!QGuiApplication::overrideCursor());
    // Declining must leave everything as it was: the league, the grid, the buttons, and no view
    // run at all.
    if (answer == Answer::No) {
        QVERIFY(CurrentLeague.league == open);
        QVERIFY(grid.isVisible());
        QVERIFY(w.Action(tbClose)->isVisible());
        QVERIFY(fx->viewLog().empty());
        return;
    }
    QVERIFY(CurrentLeague.league == ClearedLeague());
    QVERIFY(grid.isHidden());
    QVERIFY(pvtest::HostedTree(w).isVisible());
    QVERIFY(!w.Action(tbClose)->isVisible());
    QVERIFY(!w.Action(mnuLeagueClose)->isEnabled());
    const std::vector<View> expected{View::RefreshSummary, View::CloseGraphWindows, View::BuildSeasonTree};
    QVERIFY(fx->viewLog() == expected);
}

void TestMainWindow::exitCommand_data()
{
    QTest::addColumn<int>("confirmExit");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("fromToolbar");

    QTest::newRow("no confirmation") << 0 << false << Answer::Yes << false;
    QTest::newRow("confirmed") << 1 << true << Answer::Yes << false;
    QTest::newRow("declined") << 1 << true << Answer::No << false;
    QTest::newRow("toolbar, confirmed") << 1 << true << Answer::Yes << true;
    QTest::newRow("toolbar, declined") << 1 << true << Answer::No << true;
}

void TestMainWindow::exitCommand()
{
    QFETCH(int, confirmExit);
    QFETCH(bool, asked);
    QFETCH(Answer, answer);
    QFETCH(bool, fromToolbar);
    frmMain& w = fx->createMainWindow();
    Preferences.ConfirmExit = std::int16_t(confirmExit);
    if (asked)
        fx->prompter().expectMessage(answer, QStringLiteral("Are you sure you want to Exit?  "),
                                     QStringLiteral("Exit?"));
    fx->logViews({View::CloseGraphWindows});
    // Whatever ran while the window was being set up must not add to the count taken below.
    fx->clearViewLog();

    // Both ways in must lead to the same question and the same result.
    if (fromToolbar)
        QTest::mouseClick(w.Toolbar1->widgetForAction(w.Action(tbExit)), Qt::LeftButton);
    else
        w.Action(mnuFileExit)->trigger();

    if (asked) {
        const pvtest::Asked& q = fx->prompter().asked().back();
        QCOMPARE(q.icon, Icon::Question);
        QCOMPARE(q.buttons, Buttons::YesNo);
        // No is the default button, so pressing Enter by reflex doesn't end the program.
        QCOMPARE(q.defaultButton, Answer::No);
    }
    const bool ended = answer == Answer::Yes;
    // Confirmed, the window is gone, the graphs were closed once and a position was stored.
    // Declined, the window is still there, the count is 0 and the setting is still absent.
    QCOMPARE(w.isVisible(), !ended);
    QCOMPARE(fx->viewCount(View::CloseGraphWindows), ended ? 1 : 0);
    QCOMPARE(StoredMain("Left") == "absent", !ended);
}

void TestMainWindow::closingFromTheFrameAsksNothing()
{
    frmMain& w = fx->createMainWindow();
    // Set so that a question would appear if closing from the frame went through the exit command.
    Preferences.ConfirmExit = 1;
    fx->logViews({View::CloseGraphWindows});
    fx->clearViewLog();
    QWidget graph;
    graph.show();
    w.RegisterToolWindow(&graph);

    QVERIFY(w.close());
    // The frame's close button asks nothing, yet goes through the full shutdown: other windows
    // closed, graphs closed, position stored.
    QVERIFY(fx->prompter().asked().empty());
    QVERIFY(!w.isVisible());
    QVERIFY(!graph.isVisible());  // every window is closed
    QCOMPARE(fx->viewCount(View::CloseGraphWindows), 1);
    QCOMPARE(StoredMain("Width"), QString::number(PixelsToTwipsX(w.width())));

    // The shutdown runs once, even when asked again.
    Shutdown();
    QCOMPARE(fx->viewCount(View::CloseGraphWindows), 1);
}

// A position is stored only if Remember is exactly 1 and the window is in its normal state. A
// maximised or minimised window has no size worth restoring.
void TestMainWindow::positionsStoredOnShutdown_data()
{
    QTest::addColumn<int>("remember");
    QTest::addColumn<int>("state");  // Qt::WindowState
    QTest::addColumn<bool>("stored");

    QTest::newRow("normal, Remember 1") << 1 << int(Qt::WindowNoState) << true;
    QTest::newRow("normal, Remember 0") << 0 << int(Qt::WindowNoState) << false;
    QTest::newRow("normal, Remember 2") << 2 << int(Qt::WindowNoState) << false;
    QTest::newRow("maximised") << 1 << int(Qt::WindowMaximized) << false;
    QTest::newRow("minimised") << 1 << int(Qt::WindowMinimized) << false;
}

void TestMainWindow::positionsStoredOnShutdown()
{
    QFETCH(int, remember);
    QFETCH(int, state);
    QFETCH(bool, stored);
    frmMain& w = fx->createMainWindow();
    w.move(TwipsToPixelsX(1200), TwipsToPixelsY(900));
    w.resize(TwipsToPixelsX(9000), TwipsToPixelsY(7200));
    QTRY_COMPARE(w.size(), QSize(TwipsToPixelsX(9000), TwipsToPixelsY(7200)));
    // Set after the move and resize, so that the window really leaves a known normal size for the
    // state under test.
    w.setWindowState(Qt::WindowState(state));
    QTRY_COMPARE(int(w.windowState()), state);
    Preferences.Remember = std::int16_t(remember);
    // No answer is prepared in this test, so the exit must not ask.
    Preferences.ConfirmExit = 0;

    ExitCommand();
    QVERIFY(!w.isVisible());
    if (!stored) {
        for (const char* part : {"Left", "Top", "Width", "Height"})
            QCOMPARE(StoredMain(part), QStringLiteral("absent"));
        return;
    }
    // The corner is compared with where the window really is, since the window system may not put
    // it exactly where asked. The size was awaited above, so plain numbers will do for it.
    QCOMPARE(StoredMain("Left"), QString::number(PixelsToTwipsX(w.x())));
    QCOMPARE(StoredMain("Top"), QString::number(PixelsToTwipsY(w.y())));
    QCOMPARE(StoredMain("Width"), QStringLiteral("9000"));
    QCOMPARE(StoredMain("Height"), QStringLiteral("7200"));
    // What is stored brings the window back to the same place.
    const TwipsRect back = ReadMainWindowPosition(ScreenClass);
    QCOMPARE(QPoint(TwipsToPixelsX(back.left), TwipsToPixelsY(back.top)), w.pos());
}

// Supplies main with the application object that widgets need. The class is defined in a source
// file, so its moc output has to be included after it for the slots and the meta-object to exist.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
