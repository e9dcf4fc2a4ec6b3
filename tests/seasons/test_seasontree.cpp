/*
 * Drives the season tree in the main window with mouse events, key events and menu actions, then
 * compares what it shows with the shared CurrentLeague and SeasonFolderList and with the
 * datafile's bytes. Typically a test writes the leagues of WinterSummer through its fixture,
 * starts the program and finds nodes by key, because display order and node index differ. The
 * order matters: the datafile must exist before the start, folders must be open before a league is
 * clicked, and view logging and expected prompts are set up before the action they observe.
 * Functions ending in _data feed rows to the test of the same name.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/store.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;
using pvtest::Centre;
using pvtest::DatafileBytes;
using pvtest::LeagueIn;
using pvtest::StartProgram;

namespace {

// Reads the top level in display order, which is sorted by name, whereas NodeAt follows the index
// order.
QStringList TopLevelTexts(const QTreeWidget& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) texts << tree.topLevelItem(i)->text(0);
    return texts;
}

// Compares by key rather than caption, so a league shown under the right name but carrying the
// wrong record number is still caught.
QStringList ChildKeys(const QTreeWidgetItem& folder)
{
    QStringList keys;
    for (int i = 0; i < folder.childCount(); ++i) keys << NodeKey(*folder.child(i));
    return keys;
}

// Both sides of an icon comparison go through the same pixel format, so QImage equality depends on
// the picture and not on how a pixmap happens to be stored.
QImage IconImage(const QTreeWidgetItem& node)
{
    return node.icon(0).pixmap(13, 13).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Image(TreeImage image) { return SeasonTreeImage(image).toImage().convertToFormat(QImage::Format_ARGB32); }

// Winter holds leagues 1 and 3, Summer league 2.
std::vector<League> WinterSummer()
{
    // The order here fixes the numbers used throughout: leagues become records 1, 2 and 3, and
    // folders are listed by first appearance. Node indexes are then Winter 1, Summer 2, and the
    // leagues 3, 4 and 5.
    return {LeagueIn("Tuesday Mixed", "Winter"), LeagueIn("Summer Trio", "Summer"), LeagueIn("Friday Men", "Winter")};
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls a _data slot before its partner.
// QFETCH looks columns up by name and type, so a renamed or retyped column has to change in both
// functions.
class TestSeasonTree : public QObject {
    Q_OBJECT

private slots:
    void recordNumberOfKey_data();
    void recordNumberOfKey();
    void buildGivesKeysIndexesAndDisplayOrder();
    void leagueWithoutFolderEntry_data();
    void leagueWithoutFolderEntry();
    void expandedFlagsFollowIndexesAcrossRebuild();
    void removingNodeNumbersLaterNodesDown();
    void nodeClickSelectsAndEnables_data();
    void nodeClickSelectsAndEnables();
    void doubleClick_data();
    void doubleClick();
    void rightButtonShowsSeasonManager();
    void emptyTreeSaysHowToBegin();
    void commandsActOnTheHighlightedNode();
    void nothingHighlightedNothingActedOn();
    void closingAFolderHighlightsIt();
    void keyboard_data();
    void keyboard();
    void expandAndCollapseAll();
    void leaguesChangedReachesEveryFollower_data();
    void leaguesChangedReachesEveryFollower();
    void windowGoingAwayLeavesTheTreeAlone();
};

void TestSeasonTree::recordNumberOfKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("number");
    QTest::newRow("folder") << FolderKey("Winter 1996-97") << 0;
    // A folder's name is part of its key, so a name that is itself a number must not be taken for
    // a league's record number.
    QTest::newRow("folder named by digits") << FolderKey("1997") << 0;
    QTest::newRow("league 1") << LeagueKey(1) << 1;
    QTest::newRow("league 12") << LeagueKey(12) << 12;
    QTest::newRow("league beyond three digits") << LeagueKey(1234) << 1234;
    // Text that is no key gives 0, the same answer as a folder. Record numbers start at 1, so 0
    // can stand for "no league".
    QTest::newRow("not a key") << "Winter" << 0;
}

void TestSeasonTree::recordNumberOfKey()
{
    QFETCH(QString, key);
    QFETCH(int, number);
    QCOMPARE(RecordNumberOfKey(key), number);
}

void TestSeasonTree::buildGivesKeysIndexesAndDisplayOrder()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    QCOMPARE(tree.parentWidget(), w.GridPanel);
    QVERIFY(tree.isHeaderHidden());

    // Folders first in list order, then leagues in record order.
    const QStringList keys = {"key0  Winter", "key0  Summer", "key1", "key2", "key3"};
    // Matches the keys position by position, so entry 2 of both lists describes league 1.
    const QStringList texts = {"Winter", "Summer", "Tuesday Mixed", "Summer Trio", "Friday Men"};
    QCOMPARE(NodeCount(tree), 5);
    // Node indexes count from 1 and the lists from 0, hence i - 1. Index 5 is two folders plus
    // league 3, compared with entry 4, "key3" and "Friday Men".
    for (int i = 1; i <= 5; ++i) {
        QTreeWidgetItem* node = NodeAt(tree, i);
        // A failed QVERIFY leaves the test function, so the dereferences below are not reached
        // with a null node.
        QVERIFY(node != nullptr);
        QCOMPARE(NodeKey(*node), keys[i - 1]);
        QCOMPARE(node->text(0), texts[i - 1]);
    }

    // The top level is sorted; the leagues stay in record order.
    QCOMPARE(TopLevelTexts(tree), (QStringList{"Summer", "Winter"}));
    // Winter has index 1 but is top-level item 1 counted from 0, after Summer. Sorting changes the
    // display position and leaves the index alone.
    QCOMPARE(ChildKeys(*tree.topLevelItem(1)), (QStringList{"key1", "key3"}));
    QCOMPARE(ChildKeys(*tree.topLevelItem(0)), (QStringList{"key2"}));

    // Index 1 is the Winter folder, still closed after the start, and index 3 is the first league.
    QCOMPARE(IconImage(*NodeAt(tree, 1)), Image(TreeImage::ClosedFolder));
    QCOMPARE(IconImage(*NodeAt(tree, 3)), Image(TreeImage::League));
    // If the open and closed pictures were equal, the icon checks here and in the rebuild test
    // could not tell the two states apart.
    QVERIFY(Image(TreeImage::OpenFolder) != Image(TreeImage::ClosedFolder));
    QCOMPARE(Image(TreeImage::League).size(), QSize(13, 13));

    // Nothing is highlighted, so nothing is selected and no command acts.
    QCOMPARE(CurrentLeague.selectedNodeIndex, 0);
    QCOMPARE(CurrentLeague.recordNumber, 0);
    QVERIFY(tree.currentItem() == nullptr);
    QVERIFY(tree.selectedItems().isEmpty());
    QVERIFY(!SeasonManagerAction(w, mnuSeasonOpen)->isEnabled());
    QVERIFY(!SeasonManagerAction(w, mnuSeasonNewLeague)->isEnabled());
    QVERIFY(!SeasonManagerAction(w, mnuSeasonDelete)->isEnabled());
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonTree::leagueWithoutFolderEntry_data()
{
    QTest::addColumn<QString>("storedFolder");
    QTest::addColumn<QString>("shownUnder");
    // A blank folder name was never derived (an import); a named one that the
    // list lacks comes from a restore or a folder dropped from the list.
    QTest::newRow("blank folder name") << ""
                                       << "Sample Season #1";
    QTest::newRow("folder missing from the list") << "Summer"
                                                  << "Summer";
}

void TestSeasonTree::leagueWithoutFolderEntry()
{
    QFETCH(QString, storedFolder);
    QFETCH(QString, shownUnder);
    pvtest::ProgramFixture fx;
    // Record 2 is the league whose folder is not in the list; record 1 sits in a listed folder, so
    // exactly one folder has to be supplied.
    QVERIFY(fx.writeDatafile({LeagueIn("Tuesday Mixed", "Winter"), LeagueIn("Odd One", storedFolder)}));
    SeasonFolderList = {"Winter"};
    // Taken before the start, so the comparison at the end also covers anything the start and the
    // first build might write.
    const QByteArray before = DatafileBytes(fx);
    frmMain& w = StartProgram(fx, false);

    QTreeWidgetItem* folder = NodeWithKey(TreeOf(w), FolderKey(shownUnder));
    QVERIFY(folder != nullptr);
    QCOMPARE(ChildKeys(*folder), QStringList{"key2"});
    // The supplied folder goes to the end of the list and Winter keeps its place. The datafile
    // stays byte for byte the same, so a league with a blank folder name still has a blank one on
    // disk.
    QCOMPARE(SeasonFolderList, (std::vector<std::string>{"Winter", shownUnder.toStdString()}));
    QCOMPARE(DatafileBytes(fx), before);
}

void TestSeasonTree::expandedFlagsFollowIndexesAcrossRebuild()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);

    // Nodes are looked up by key each time instead of being kept in a pointer, so the test does
    // not rely on a node object surviving the rebuild.
    NodeWithKey(tree, FolderKey("Winter"))->setExpanded(true);
    QCOMPARE(IconImage(*NodeWithKey(tree, FolderKey("Winter"))), Image(TreeImage::OpenFolder));
    // A folder added at the end of the list: its index after the rebuild
    // was a collapsed league's before it.
    SeasonFolderList.push_back("Autumn");
    Run(View::BuildSeasonTree);

    // Winter is index 1 before and after the rebuild, so its open state carries over. Autumn takes
    // index 3, which belonged to the closed league Tuesday Mixed, and so comes up closed; the
    // leagues move to 4, 5 and 6.
    QVERIFY(NodeWithKey(tree, FolderKey("Winter"))->isExpanded());
    QCOMPARE(IconImage(*NodeWithKey(tree, FolderKey("Winter"))), Image(TreeImage::OpenFolder));
    QVERIFY(!NodeWithKey(tree, FolderKey("Summer"))->isExpanded());
    QVERIFY(!NodeWithKey(tree, FolderKey("Autumn"))->isExpanded());
    QCOMPARE(NodeIndex(*NodeWithKey(tree, FolderKey("Autumn"))), 3);
    QCOMPARE(TopLevelTexts(tree), (QStringList{"Autumn", "Summer", "Winter"}));

    // Opening and closing a folder swaps its icon, and this must also work on the nodes present
    // after a rebuild.
    NodeWithKey(tree, FolderKey("Winter"))->setExpanded(false);
    QCOMPARE(IconImage(*NodeWithKey(tree, FolderKey("Winter"))), Image(TreeImage::ClosedFolder));
}

void TestSeasonTree::removingNodeNumbersLaterNodesDown()
{
    // A bare tree is enough here: adding and removing nodes needs neither a window nor a datafile.
    QTreeWidget tree;
    AddFolderNode(tree, "Winter");
    QTreeWidgetItem* spring = AddFolderNode(tree, "Spring");
    AddFolderNode(tree, "Summer");
    AddLeagueNode(tree, "Winter", 1, "Tuesday Mixed");
    AddLeagueNode(tree, "Summer", 2, "Summer Trio");

    // Before this, Winter, Spring and Summer are 1 to 3 and the leagues 4 and 5. Taking out index
    // 2 moves Summer to 2 and the leagues to 3 and 4, with no gap left.
    RemoveNode(tree, spring);

    QCOMPARE(NodeCount(tree), 4);
    const QStringList keys = {"key0  Winter", "key0  Summer", "key1", "key2"};
    for (int i = 1; i <= 4; ++i) QCOMPARE(NodeKey(*NodeAt(tree, i)), keys[i - 1]);
    // An index past the last node gives null. The next node added then takes 5, one more than the
    // count, and not the 6 it would have had without the removal.
    QVERIFY(NodeAt(tree, 5) == nullptr);
    QCOMPARE(NodeIndex(*AddFolderNode(tree, "Autumn")), 5);
}

void TestSeasonTree::nodeClickSelectsAndEnables_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("recordNumber");
    QTest::addColumn<QString>("status");
    // Summer has index 2 because it is second in the folder list, although it is displayed first.
    // Its record number is 0, as for any folder.
    QTest::newRow("folder") << "key0  Summer" << 2 << 0 << "Summer";
    // Index 5 is the two folders plus record number 3.
    QTest::newRow("league") << "key3" << 5 << 3 << "Friday Men";
}

void TestSeasonTree::nodeClickSelectsAndEnables()
{
    QFETCH(QString, key);
    QFETCH(int, index);
    QFETCH(int, recordNumber);
    QFETCH(QString, status);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    // A league inside a closed folder has no visible row, so there would be nothing to click at.
    ExpandAllSeasons(tree);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Centre(w, key));

    QCOMPARE(CurrentLeague.selectedNodeIndex, index);
    QCOMPARE(CurrentLeague.recordNumber, recordNumber);
    QCOMPARE(w.StatusText(1), status);
    // The two commands exclude each other: opening needs a league, while a new league needs a
    // folder to go into.
    QCOMPARE(SeasonManagerAction(w, mnuSeasonOpen)->isEnabled(), recordNumber != 0);
    QCOMPARE(SeasonManagerAction(w, mnuSeasonNewLeague)->isEnabled(), recordNumber == 0);
}

void TestSeasonTree::doubleClick_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("folder opens nothing") << "key0  Winter" << false;
    QTest::newRow("league opens") << "key3" << true;
}

void TestSeasonTree::doubleClick()
{
    QFETCH(QString, key);
    QFETCH(bool, opens);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    ExpandAllSeasons(tree);
    // Logging begins after the start, so the log compared below reflects the double click and not
    // the program's own start.
    fx.logViews({View::FillScoresGrid, View::RefreshSummary, View::ShowPreferredGraphs});

    // A double click: the first press selects, the second arrives as the double click.
    const QPoint at = Centre(w, key);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    // Sent separately so that the second click is complete and the left button is not left down
    // when the checks run.
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at);

    // A folder may be selected by the first click, but no league gets loaded: the league in memory
    // must still equal a cleared one and Close must stay disabled.
    if (!opens) {
        QVERIFY(fx.viewLog().empty());
        QVERIFY(CurrentLeague.league == ClearedLeague());
        QVERIFY(!w.Action(mnuLeagueClose)->isEnabled());
        return;
    }
    // The comparison covers order as well as content: scores grid, then summary, then graphs, each
    // run once.
    QCOMPARE(fx.viewLog(), (std::vector<View>{View::FillScoresGrid, View::RefreshSummary, View::ShowPreferredGraphs}));
    QCOMPARE(CurrentLeague.recordNumber, 3);
    QCOMPARE(QString::fromStdString(CurrentLeague.league.LeagueDescription.utf8()), QString("Friday Men"));
    QCOMPARE(QString::fromStdString(CurrentLeague.league.ExtraText[FirstLaneConditionText].utf8()), QString("Unsure"));
    QVERIFY(w.Action(mnuLeagueClose)->isEnabled());
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonTree::rightButtonShowsSeasonManager()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    ExpandAllSeasons(tree);

    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, Centre(w, "key2"));

    QMenu& menu = *w.mnuSeasonManager;
    // QTRY_VERIFY keeps the event loop running until the menu is up or the wait runs out, so the
    // popup need not appear within the click itself.
    QTRY_VERIFY(menu.isVisible());
    QStringList captions;
    // Separators are recorded as "-", so the grouping of the commands is checked along with their
    // order and their accelerator marks.
    for (const QAction* action : menu.actions()) captions << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(captions,
             (QStringList{"&Open Selected League", "-", "Create A New &Season Folder", "Create A New &League", "-",
                          "&Expand All Seasons", "&Collapse All Seasons", "-", "&Delete Selected Item"}));
    // The button went down on a league, which is now the selection.
    QVERIFY(SeasonManagerAction(w, mnuSeasonOpen)->isEnabled());
    QVERIFY(!SeasonManagerAction(w, mnuSeasonNewLeague)->isEnabled());
    QVERIFY(SeasonManagerAction(w, mnuSeasonDelete)->isEnabled());
    // Closes the popup before the fixture goes out of scope, so an open menu does not outlast the
    // test.
    menu.hide();
}

// A first start has no datafile: the empty tree tells how to begin, and the
// right-click it asks for reaches the tree through the hint.
void TestSeasonTree::emptyTreeSaysHowToBegin()
{
    pvtest::ProgramFixture fx;
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    auto* hint = tree.findChild<QLabel*>(QStringLiteral("lblTreeHint"));
    QVERIFY(hint != nullptr);
    // isVisibleTo asks whether the hint would show if the tree did, so the answer does not depend
    // on the window being on screen.
    QVERIFY(hint->isVisibleTo(&tree));
    QCOMPARE(hint->text(),
             QStringLiteral("No leagues yet. Right-click here to create a season folder, then a league in it."));

    // The click goes to the native window at the hint's position, and Qt finds the widget under
    // that point. Sent straight to the viewport, it would bypass the hint and prove nothing about
    // it letting the click through.
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, hint->mapTo(&w, hint->rect().center()));
    QMenu& menu = *w.mnuSeasonManager;
    QTRY_VERIFY(menu.isVisible());
    QVERIFY(SeasonManagerAction(w, mnuSeasonNewFolder)->isEnabled());
    menu.hide();

    // The hint has to follow the node count on every route: it goes when a node is added, returns
    // when the last one is removed, and goes again after a full build from the datafile.
    QTreeWidgetItem* folder = AddFolderNode(tree, QStringLiteral("Winter"));
    QVERIFY(!hint->isVisibleTo(&tree));
    RemoveNode(tree, folder);
    QVERIFY(hint->isVisibleTo(&tree));
    QVERIFY(fx.writeDatafile(WinterSummer()));
    BuildSeasonTree(w);
    QVERIFY(!hint->isVisibleTo(&tree));
}

void TestSeasonTree::commandsActOnTheHighlightedNode()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    ExpandAllSeasons(tree);

    // The button goes down on the highlighted folder and comes up on a league.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Centre(w, FolderKey("Winter")));
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, Centre(w, FolderKey("Winter")));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, Centre(w, "key3"));

    // The test does not fix whether the folder or the league ends up highlighted. It requires
    // exactly one highlighted node, and that the current item, CurrentLeague and the status text
    // agree with it.
    const QList<QTreeWidgetItem*> highlighted = tree.selectedItems();
    QCOMPARE(highlighted.size(), 1);
    QTreeWidgetItem* node = highlighted.front();
    QCOMPARE(tree.currentItem(), node);
    QCOMPARE(CurrentLeague.selectedNodeIndex, NodeIndex(*node));
    QCOMPARE(CurrentLeague.recordNumber, NodeRecordNumber(*node));
    QCOMPARE(w.StatusText(1), node->text(0));

    // Delete asks about the node the user sees highlighted.
    if (NodeRecordNumber(*node) != 0)
        fx.prompter().expectMessage(Answer::No, QString("Are you sure you want to permanently remove this League?  "),
                                    node->text(0));
    else
        fx.prompter().expectMessage(Answer::Ok, QString("You cannot delete a Season with Leagues in it!  "),
                                    node->text(0));
    // The prompt is answered while the command runs, so its expectation must already be in place.
    // Answering No for a league, or having the folder refused, means nothing is deleted either
    // way.
    SeasonManagerAction(w, mnuSeasonDelete)->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonTree::nothingHighlightedNothingActedOn()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    ExpandAllSeasons(tree);
    // Selects a league first, so that the rebuild has a highlight, a selection and a status text
    // to clear.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Centre(w, "key3"));
    QCOMPARE(CurrentLeague.recordNumber, 3);
    fx.logViews({View::FillScoresGrid, View::NewSeasonWizard});
    const QByteArray before = DatafileBytes(fx);

    Run(View::BuildSeasonTree);

    QVERIFY(tree.selectedItems().isEmpty());
    QCOMPARE(CurrentLeague.selectedNodeIndex, 0);
    QCOMPARE(CurrentLeague.recordNumber, 0);
    QCOMPARE(w.StatusText(1), QString());
    // The command's name is passed as the failure message, since the line number alone would not
    // tell which of the three was still enabled.
    for (const char* item : {mnuSeasonOpen, mnuSeasonNewLeague, mnuSeasonDelete})
        QVERIFY2(!SeasonManagerAction(w, item)->isEnabled(), item);
    // The commands themselves do nothing either, whatever the store says.
    CurrentLeague.recordNumber = 1;
    // Record 1 and node 1 both exist, so a command that went by these values instead of the tree's
    // highlight would find something to act on.
    CurrentLeague.selectedNodeIndex = 1;
    // The functions are called directly because triggering a disabled action does nothing and
    // would leave their own check untested.
    DeleteSelectedItem(w);
    OpenSelectedLeague(w);
    CreateNewLeague(w);
    QVERIFY(fx.prompter().asked().empty());
    QVERIFY(fx.viewLog().empty());
    QCOMPARE(DatafileBytes(fx), before);
}

void TestSeasonTree::closingAFolderHighlightsIt()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    ExpandAllSeasons(tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Centre(w, "key3"));

    // Collapsing hides the selected league key3, and the highlight moves up to its folder, Winter,
    // instead of staying on a row the user cannot see.
    SeasonManagerAction(w, mnuSeasonCollapseAll)->trigger();

    // The league is out of sight, so it is no longer what Delete acts on.
    QTreeWidgetItem* winter = NodeWithKey(tree, FolderKey("Winter"));
    QCOMPARE(tree.selectedItems(), QList<QTreeWidgetItem*>{winter});
    QCOMPARE(CurrentLeague.recordNumber, 0);
    // The store must follow the highlight without another click: record number 0 and Winter's
    // index, so Delete answers for the folder.
    QCOMPARE(CurrentLeague.selectedNodeIndex, NodeIndex(*winter));
    fx.prompter().expectMessage(Answer::Ok, QString("You cannot delete a Season with Leagues in it!  "),
                                QString("Winter"));
    SeasonManagerAction(w, mnuSeasonDelete)->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonTree::keyboard_data()
{
    QTest::addColumn<QString>("key");  // the highlighted node
    QTest::addColumn<int>("pressed");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("popup");

    QTest::newRow("Enter on a league") << "key3" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << false;
    // The keypad key has its own key code, Key_Enter instead of Key_Return, and carries the keypad
    // modifier, so it needs a row of its own.
    QTest::newRow("keypad Enter on a league")
        << "key3" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << false;
    QTest::newRow("Enter on a folder") << "key0  Winter" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false
                                       << false;
    QTest::newRow("Menu key") << "key3" << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << false << true;
    QTest::newRow("Shift+F10") << "key3" << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
                               << true;
}

void TestSeasonTree::keyboard()
{
    QFETCH(QString, key);
    QFETCH(int, pressed);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);
    QFETCH(bool, popup);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);
    ExpandAllSeasons(tree);
    // Selects without the mouse, so no click has any part in what the key press does.
    SelectNode(w, NodeWithKey(tree, key));
    fx.logViews({View::FillScoresGrid});

    // The key goes to the tree itself, whereas the mouse events in the other tests go to its
    // viewport, the widget that receives them.
    QTest::keyClick(&tree, Qt::Key(pressed), modifiers);

    // Filling the scores grid serves as the sign that a league was opened: once for Enter on a
    // league, not at all for the other rows.
    QCOMPARE(fx.viewCount(View::FillScoresGrid), opens ? 1 : 0);
    if (opens) QCOMPARE(QString::fromStdString(CurrentLeague.league.LeagueDescription.utf8()), QString("Friday Men"));
    QMenu& menu = *w.mnuSeasonManager;
    if (!popup) {
        QVERIFY(!menu.isVisible());
        return;
    }
    QTRY_VERIFY(menu.isVisible());
    // Below the highlighted league, with the league's commands.
    const QRect node = tree.visualItemRect(NodeWithKey(tree, key));
    // visualItemRect is in viewport coordinates and a menu's position is in screen coordinates, so
    // the corner is mapped through the viewport and not through the tree.
    QCOMPARE(menu.pos(), tree.viewport()->mapToGlobal(node.bottomLeft()));
    QVERIFY(SeasonManagerAction(w, mnuSeasonOpen)->isEnabled());
    QVERIFY(!SeasonManagerAction(w, mnuSeasonNewLeague)->isEnabled());
    menu.hide();
}

void TestSeasonTree::expandAndCollapseAll()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    QTreeWidget& tree = TreeOf(w);

    SeasonManagerAction(w, mnuSeasonExpandAll)->trigger();
    for (const char* folder : {"Winter", "Summer"}) QVERIFY(NodeWithKey(tree, FolderKey(folder))->isExpanded());
    SeasonManagerAction(w, mnuSeasonCollapseAll)->trigger();
    for (const char* folder : {"Winter", "Summer"}) QVERIFY(!NodeWithKey(tree, FolderKey(folder))->isExpanded());

    // On an empty tree both do nothing.
    SeasonFolderList.clear();
    // Clearing the folder list is not enough: leagues left in the datafile would put their folders
    // back during the build, as leagueWithoutFolderEntry shows.
    QVERIFY(QFile::remove(fx.path(QString::fromLatin1(DatafileName))));
    Run(View::BuildSeasonTree);
    SeasonManagerAction(w, mnuSeasonExpandAll)->trigger();
    SeasonManagerAction(w, mnuSeasonCollapseAll)->trigger();
    QCOMPARE(NodeCount(tree), 0);
}

void TestSeasonTree::windowGoingAwayLeavesTheTreeAlone()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    ExpandAllSeasons(TreeOf(w));
    QTest::mouseClick(TreeOf(w).viewport(), Qt::LeftButton, {}, Centre(w, "key3"));
    // QPointer turns null when its object is destroyed, so both can be tested during and after the
    // teardown without touching freed memory.
    QPointer<QWidget> viewport = TreeOf(w).viewport();
    QPointer<QMenu> menu = w.mnuSeasonManager;

    // Once the window is going, its tree and menu still exist for a moment
    // but its own part is gone: nothing of the season manager may act then.
    bool menuShown = false;
    // The signal is emitted by the base class destructor, after frmMain's own destructor has
    // finished and before the child widgets are deleted. That is the short span in which the
    // viewport can still receive events.
    QObject::connect(&w, &QObject::destroyed, [&] {
        QVERIFY(viewport != nullptr);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the menu's state can be read on the next line.
        // A posted event would come too late, with the viewport already gone.
        QApplication::sendEvent(viewport, &release);
        menuShown = menu != nullptr && menu->isVisible();
    });
    // The handler runs inside this call and writes to menuShown by reference, so the variable has
    // to be declared before the window is destroyed.
    fx.destroyMainWindow();

    QVERIFY(!menuShown);
    QVERIFY(viewport == nullptr);
}

void TestSeasonTree::leaguesChangedReachesEveryFollower_data()
{
    QTest::addColumn<int>("kept");    // leagues of WinterSummer left in the datafile
    QTest::addColumn<bool>("added");  // a league appended to Summer and announced
    // Keeping 3 deletes nothing, so the added league becomes record 4, the highest number the test
    // looks for.
    QTest::newRow("league added") << 3 << true;
    QTest::newRow("leagues removed") << 1 << false;
    QTest::newRow("every league removed") << 0 << false;
}

void TestSeasonTree::leaguesChangedReachesEveryFollower()
{
    QFETCH(int, kept);
    QFETCH(bool, added);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(WinterSummer()));
    frmMain& w = StartProgram(fx);
    // Set up before the changes so the redraw can be counted. Leagues are then deleted from the
    // highest number down: keeping 1 removes record 3, then 2, and record 1 keeps its number.
    fx.logViews({View::RedrawGraphs});
    while (LeagueCount() > kept) QVERIFY(DeleteLeague(LeagueCount()).ok());
    int select = 0;
    if (added) {
        CurrentLeague.league = LeagueIn("League D", "Summer");
        QVERIFY(AppendLeague().ok());
        // The number is taken before ClearLeague empties the current league. Clearing matters: the
        // selection checked later must come from LeaguesChanged and not be left over from the
        // append.
        select = CurrentLeague.recordNumber;
        ClearLeague();
    }

    LeaguesChanged(select);

    // The tree holds exactly the datafile's leagues, the announced one shown
    // and selected; the menu state and the graphs follow.
    for (int n = 1; n <= 4; ++n) QCOMPARE(NodeWithKey(TreeOf(w), LeagueKey(n)) != nullptr, n <= LeagueCount());
    // With no league added, select is 0 and the expected result is no selection at all.
    QCOMPARE(int(CurrentLeague.recordNumber), select);
    if (added) {
        QTreeWidgetItem* league = NodeWithKey(TreeOf(w), LeagueKey(select));
        // Summer is closed after the start, so the announced league is visible only if its folder
        // has been opened for it.
        QVERIFY(league->parent()->isExpanded());
        QCOMPARE(TreeOf(w).selectedItems(), QList<QTreeWidgetItem*>{league});
        QCOMPARE(int(CurrentLeague.selectedNodeIndex), NodeIndex(*league));
    } else {
        QVERIFY(TreeOf(w).selectedItems().isEmpty());
    }
    // Career statistics need at least one league, so the row that removes every league expects
    // this command to be disabled.
    QCOMPARE(w.Action(QLatin1String(mnuStatsCareer))->isEnabled(), LeagueCount() > 0);
    // Exactly one redraw is expected per announcement, however many leagues were deleted before
    // it.
    QCOMPARE(fx.viewCount(View::RedrawGraphs), 1);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Supplies main with an application object for the widgets. The moc file must be included after
// the class because a Q_OBJECT class declared in a source file has no header for its generated
// code to include.
QTEST_MAIN(TestSeasonTree)
#include "test_seasontree.moc"
