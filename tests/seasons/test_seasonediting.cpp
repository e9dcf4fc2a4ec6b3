/*
 * Drives the season tree of a started program through its menu commands, label editor and mouse
 * and drag events, then compares the tree, the folder list, the selection and the bytes on disk.
 * Each test makes its own ProgramFixture, writes a datafile before the start if it wants leagues,
 * and queues the prompter's answers before the action that will ask for them. A byte snapshot
 * taken before the action shows afterwards which records changed. CurrentLeague and
 * SeasonFolderList are shared with the program, so a click or press on a node has to come before a
 * command or drop that works on the selection.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/store.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;
using pvtest::Centre;
using pvtest::DatafileBytes;
using pvtest::LeagueIn;
using pvtest::Node;
using pvtest::RecordBytesOf;
using pvtest::StartProgram;
using pvtest::StoredLeague;

namespace {

// Winter holds leagues 1, 2 and 4, Summer league 3.
std::vector<League> FourLeagues()
{
    // A league's place in this list is its record number, so League B is record 2 and its node key
    // is "key2". Four leagues and two folders make the 6 nodes that later tests count.
    return {LeagueIn("League A", "Winter"), LeagueIn("League B", "Winter"), LeagueIn("League C", "Summer"),
            LeagueIn("League D", "Winter")};
}

// The program as it starts, with every season folder expanded so that every
// node can be clicked.
frmMain& StartExpanded(pvtest::ProgramFixture& fx)
{
    frmMain& w = StartProgram(fx);
    ExpandAllSeasons(TreeOf(w));
    return w;
}

// The event goes to the viewport, because an item view takes its mouse input there and not on its
// frame. The click also makes the node the selection, which the commands triggered afterwards act
// on.
void Click(frmMain& w, const QString& key)
{
    QTest::mouseClick(TreeOf(w).viewport(), Qt::LeftButton, {}, Centre(w, key));
}

// Going through the action keeps its enabled state in play: a disabled QAction ignores trigger(),
// so a command that is greyed out does nothing here.
void Trigger(frmMain& w, const char* command) { SeasonManagerAction(w, command)->trigger(); }

// A move is caused by no button, hence NoButton, while the held left button is passed separately;
// without it the move would not look like a drag. sendEvent delivers at once, so the edit state
// can be checked as soon as this returns.
void MoveWithButton(frmMain& w, const QPoint& to)
{
    QWidget* viewport = TreeOf(w).viewport();
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// The left button goes down on the node and the mouse moves far enough to
// mean a drag.
void PressAndMove(frmMain& w, const QString& key)
{
    // The move is measured from this same point. With a start distance of 10 pixels the mouse goes
    // 12 to the right and 0 down, just past the threshold and still on the same row.
    const QPoint from = Centre(w, key);
    // The press alone already selects the league, which is how DragAndDropOn later finds its
    // record number. The button is left down; DragAndDropOn releases it.
    QTest::mousePress(TreeOf(w).viewport(), Qt::LeftButton, {}, from);
    MoveWithButton(w, from + QPoint(QApplication::startDragDistance() + 2, 0));
}

// The drag's arrival over `key` and its drop there, as the platform sends them.
void DragAndDropOn(frmMain& w, const QString& key, bool checkTargetShown = false)
{
    QWidget* viewport = TreeOf(w).viewport();
    // Worked out before the events are sent, since a successful drop rebuilds the tree; the
    // release at the end uses the same point.
    const QPoint at = Centre(w, key);
    QMimeData mime;
    // The payload is the selected record number as decimal text, "2" after a press on "key2", so
    // the league dragged must be the current one. The mime data can live on the stack because
    // every event using it is delivered before this function returns.
    mime.setData(QString::fromLatin1(LeagueDragFormat), QByteArray::number(CurrentLeague.recordNumber));
    // The enter comes first because a widget decides there whether it takes the drag at all.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // The target is marked only while the drag hovers, so the check sits between the move and the
    // drop. A failing QCOMPARE returns from this helper alone: the drop is then not sent, but the
    // calling test runs on.
    if (checkTargetShown) QCOMPARE(Node(w, key)->background(0), TreeOf(w).palette().brush(QPalette::Highlight));
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// Counts the writes that reach "pvale.bwl" in a folder: each one ends by
// closing the file it opened for writing in place, or by renaming a new
// file over it. Reads open the file for reading only and do not count.
class DatafileWrites {
public:
    // Non-blocking mode is what lets take() stop when the queue is empty; a blocking read would
    // wait for the next event.
    explicit DatafileWrites(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The folder is watched and not the file, because renaming a new file over the old one
        // replaces the file that a direct watch would be tied to.
        if (m_fd >= 0) ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~DatafileWrites()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    // The object owns its descriptor; a copy would close the same one a second time.
    DatafileWrites(const DatafileWrites&) = delete;
    DatafileWrites& operator=(const DatafileWrites&) = delete;

    // The writes since the last call; -1 when the folder cannot be watched.
    int take()
    {
        if (m_fd < 0) return -1;
        int count = 0;
        // Aligned for inotify_event, because the bytes are read through a pointer to that type.
        alignas(inotify_event) char buffer[4096];
        // Reads until the queue is drained, so that the next call starts from zero. An empty queue
        // makes read() return -1, which ends the loop.
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event without a name has len 0 and must not be compared. Files of other names
                // in the folder are passed over: a temporary file closed and then renamed over the
                // datafile gives two events but counts as one write.
                if (event->len > 0 && std::strcmp(event->name, DatafileName) == 0) ++count;
                // Events vary in length. len covers the name with its padding, so header plus len
                // leads to the start of the next event.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    // The inotify descriptor, or -1 when it could not be created.
    int m_fd;
};

// Gives QCOMPARE a value of the same type as SeasonFolderList. The parentheses of the call also
// keep the commas of the list from being taken as separate macro arguments.
std::vector<std::string> Folders(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace

// Qt Test runs each private slot as a test, once per row if a slot of the same name with "_data"
// supplies rows. The class has no fields, so nothing passes from one row to the next through the
// object.
class TestSeasonEditing : public QObject {
    Q_OBJECT

private slots:
    void createSeasonFolder_data();
    void createSeasonFolder();
    void createNewLeagueRunsWizardForFolder_data();
    void createNewLeagueRunsWizardForFolder();
    void newLeagueIsShownInItsFolder();
    void renameRefused_data();
    void renameRefused();
    void renameLeagueInPlace();
    void enterOnAnUnchangedNameOpensNothing();
    void renameEndedByAClickElsewhere();
    void renameFolderRewritesOnlyItsLeagues();
    void renameMarkSuppressesOneDrag();
    void dropMovesLeagueIntoFolder_data();
    void dropMovesLeagueIntoFolder();
    void dropOnLeagueOrWithoutDragMovesNothing_data();
    void dropOnLeagueOrWithoutDragMovesNothing();
    void deleteLeague_data();
    void deleteLeague();
    void deleteLeagueTakesItsFramesAndSettings();
    void deleteEmptyFolder();
    void deleteFolderWithLeaguesRefused();
    void deleteOnEmptyTreeDoesNothing();
    void unwritableDatafileIsReported();
    void manyLeaguesChangedWithOneWrite_data();
    void manyLeaguesChangedWithOneWrite();
};

void TestSeasonEditing::createSeasonFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("refusal");  // "" when the folder is added or nothing is said
    QTest::addColumn<QString>("added");    // "" when nothing is added

    // A refused name brings the box back holding it; the test then answers
    // "Autumn" there.

    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
    // The tree and the folder list take the name with the outer blanks removed, so "added" differs
    // from "answer" in the next row.
    QTest::newRow("new name") << "Autumn"
                              << ""
                              << "Autumn";
    QTest::newRow("trimmed") << "  Autumn League  "
                             << ""
                             << "Autumn League";
    // The longest name allowed; the row with 41 characters is the first one refused for length.
    QTest::newRow("40 characters") << QString(40, 'a') << "" << QString(40, 'a');
    // Blanks are not the same as the empty answer of the first row: that one counts as a cancel
    // and brings no message, while blanks are refused.
    QTest::newRow("only blanks") << "   "
                                 << "You must enter a name for the new season!   "
                                 << "Autumn";
    QTest::newRow("41 characters") << QString(41, 'x') << "Season names can be no longer than 40 characters!   "
                                   << "Autumn";
    // The leading blank shows that the name is trimmed before it is looked up among the existing
    // ones.
    QTest::newRow("in use") << " Winter"
                            << "That Season name is already in use! Please select a unique name.   "
                            << "Autumn";
    QTest::newRow("a character Windows-1252 cannot store")
        << "Winter \u2603"
        << "Season Name cannot hold the character \"\u2603\". Please type it without that character.   "
        << "Autumn";
}

// A new folder exists only in the list and the tree until a league is stored with its name, so the
// datafile must stay the same in every row, even when the folder is added.
void TestSeasonEditing::createSeasonFolder()
{
    QFETCH(QString, answer);
    QFETCH(QString, refusal);
    QFETCH(QString, added);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    // Taken after the start, so that only what the command does is measured.
    const QByteArray before = DatafileBytes(fx);
    const int nodes = NodeCount(TreeOf(w));

    fx.prompter().expectInput(answer, QString("Please name your new season... (40 characters max)"),
                              QString("Season Name"));
    // A character that cannot be stored is reported under a different title from the other
    // refusals.
    const bool unstorable = refusal.contains("cannot hold the character");
    // A refusal means three prompts in a row: the name box, the message, and the name box again.
    if (!refusal.isEmpty()) {
        fx.prompter().expectMessage(Answer::Ok, refusal, QString(unstorable ? "Invalid Character" : "Season Name"));
        fx.prompter().expectInput("Autumn", QString("Please name your new season... (40 characters max)"),
                                  QString("Season Name"));
    }
    Trigger(w, mnuSeasonNewFolder);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    if (!refusal.isEmpty()) {
        // Index 0 is the first name box, so the message is entry 1.
        QCOMPARE(fx.prompter().asked()[1].icon, Icon::Exclamation);
        // The first box opens empty and the second holds the refused text exactly as typed, blanks
        // included, such as " Winter".
        QCOMPARE(fx.prompter().inputInitials(), (QStringList{"", answer}));
    }
    QCOMPARE(DatafileBytes(fx), before);
    if (added.isEmpty()) {
        QCOMPARE(SeasonFolderList, Folders({"Winter", "Summer"}));
        QCOMPARE(NodeCount(TreeOf(w)), nodes);
        return;
    }
    // The list appends the new folder at its end although the tree sorts it to the top. The extra
    // parentheses protect the commas inside the macro.
    QCOMPARE(SeasonFolderList, (std::vector<std::string>{"Winter", "Summer", added.toStdString()}));
    QTreeWidgetItem* folder = Node(w, FolderKey(added));
    QVERIFY(folder != nullptr);
    QCOMPARE(folder->text(0), added);
    // Node indices start at 1 and a new node gets the next one: with 6 nodes before, the folder is
    // number 7, wherever it is displayed.
    QCOMPARE(NodeIndex(*folder), nodes + 1);
    // The row of forty lower-case letters passes only if the order is not by character code, since
    // "a" comes after "S" and "W" there.
    QCOMPARE(TreeOf(w).indexOfTopLevelItem(folder), 0);  // sorted above Summer and Winter
}

void TestSeasonEditing::createNewLeagueRunsWizardForFolder_data()
{
    // Folder nodes have the key "key0", two blanks and the folder name; league nodes have "key"
    // and the record number.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("runs");
    QTest::newRow("folder") << "key0  Summer" << 1;
    QTest::newRow("league") << "key3" << 0;
}

void TestSeasonEditing::createNewLeagueRunsWizardForFolder()
{
    QFETCH(QString, selected);
    QFETCH(int, runs);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    // Makes each opening of the wizard countable through viewCount().
    fx.logViews({View::NewSeasonWizard});

    Click(w, selected);
    Trigger(w, mnuSeasonNewLeague);
    QCOMPARE(fx.viewCount(View::NewSeasonWizard), runs);
    // The command itself checks the selection too, not only its menu item.
    CreateNewLeague(w);
    // The count runs on from the menu command: 2 after both calls for a folder, still 0 for a
    // league.
    QCOMPARE(fx.viewCount(View::NewSeasonWizard), 2 * runs);
}

// The wizard is replaced by a function that does its data work, so the test covers what the tree
// does when the change is announced.
void TestSeasonEditing::newLeagueIsShownInItsFolder()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartProgram(fx);  // every folder collapsed
    // What a finished New Season wizard does: the league appended in the
    // highlighted folder, the working copy cleared and the change announced.
    InstallView(View::NewSeasonWizard, {});
    InstallView(View::NewSeasonWizard, [] {
        CurrentLeague.league = LeagueIn("League E", "Summer");
        // A failing QVERIFY leaves only this lambda. The announcement is then skipped, and the
        // test body carries on to look for "key5".
        QVERIFY(AppendLeague().ok());
        // Read before ClearLeague(), so the announcement does not depend on what clearing leaves
        // in CurrentLeague.
        const int added = CurrentLeague.recordNumber;
        ClearLeague();
        LeaguesChanged(added);
    });

    // The selected folder must be the one the installed wizard stores the league in, Summer in
    // both places.
    Click(w, FolderKey("Summer"));
    Trigger(w, mnuSeasonNewLeague);

    // Four leagues were in the file, so the appended one is record 5.
    QTreeWidgetItem* league = Node(w, "key5");
    QVERIFY(league != nullptr);
    // The folders start collapsed, so an open Summer can only come from showing the new league.
    QVERIFY(Node(w, FolderKey("Summer"))->isExpanded());
    QCOMPARE(TreeOf(w).selectedItems(), QList<QTreeWidgetItem*>{league});
    QCOMPARE(CurrentLeague.recordNumber, 5);
    QCOMPARE(CurrentLeague.selectedNodeIndex, NodeIndex(*league));
    QVERIFY(SeasonManagerAction(w, mnuSeasonOpen)->isEnabled());

    // A wizard cancelled adds nothing, and the folder stays the selection.
    InstallView(View::NewSeasonWizard, {});
    InstallView(View::NewSeasonWizard, [] {});
    Click(w, FolderKey("Winter"));
    Trigger(w, mnuSeasonNewLeague);
    QCOMPARE(TreeOf(w).selectedItems(), QList<QTreeWidgetItem*>{Node(w, FolderKey("Winter"))});
    // Record number 0 means that no league is selected, as with a folder.
    QCOMPARE(CurrentLeague.recordNumber, 0);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonEditing::renameRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("error");
    // The messages are compared whole, so their trailing blanks count.
    const QString blank = "You must enter a new name!   ";
    const QString tooLong = "Names can be no longer that 40 characters!   ";
    const QString leagueInUse = "That League name is already in use! Please select a unique name.   ";
    const QString seasonInUse = "That Season name is already in use! Please select a unique name.   ";

    QTest::newRow("league blank") << "key1"
                                  << "   " << blank;
    QTest::newRow("folder emptied") << "key0  Winter"
                                    << "" << blank;
    // Without its two trailing blanks the name still has 41 characters, one more than allowed.
    QTest::newRow("41 characters") << "key1" << (QString(41, 'y') + "  ") << tooLong;
    QTest::newRow("league to another league's name") << "key1"
                                                     << " League C " << leagueInUse;
    // A league may not take a folder's name either. The message follows the node being renamed, so
    // it speaks of a League name although a season holds it.
    QTest::newRow("league to a folder's name") << "key1"
                                               << "Summer" << leagueInUse;
    QTest::newRow("folder to another folder's name") << "key0  Winter"
                                                     << "Summer " << seasonInUse;
    // An editor closed on the text it opened with is no rename and says nothing.
    QTest::newRow("league left unchanged") << "key1"
                                           << " League A "
                                           << "";
    QTest::newRow("folder left unchanged") << "key0  Summer"
                                           << "Summer"
                                           << "";
    // What cannot be stored is refused, so the label never shows what the
    // record would not hold.
    QTest::newRow("league with a check mark")
        << "key1"
        << "League \u2713"
        << "League Name cannot hold the character \"\u2713\". Please type it without that character.   ";
    QTest::newRow("folder with a Greek letter")
        << "key0  Winter"
        << "\u03a9 Winter"
        << "Season Name cannot hold the character \"\u03a9\". Please type it without that character.   ";
}

// The checks at the end hold for a refused name and an unchanged one alike: label, key, file and
// folder list stay as they were.
void TestSeasonEditing::renameRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, newText);
    QFETCH(QString, error);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    const QByteArray before = DatafileBytes(fx);
    QTreeWidgetItem* node = Node(w, key);
    const QString old = node->text(0);

    // As with new folders, a character that cannot be stored has its own message title.
    const bool unstorable = error.contains("cannot hold the character");
    if (!error.isEmpty())
        fx.prompter().expectMessage(Answer::Ok, error, QString(unstorable ? "Invalid Character" : "Rename Error"));
    RenameNode(w, *node, newText);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    if (error.isEmpty()) {
        QVERIFY(fx.prompter().asked().empty());
    } else {
        QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
        // The node's editor is open again with the refused text, to correct;
        // Escape leaves the old name.
        QLineEdit* editor = nullptr;
        // A closed editor can remain a child of the viewport, hidden, until it is deleted. Hidden
        // ones are passed over to find the editor that was opened again.
        for (QLineEdit* e : TreeOf(w).viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden()) editor = e;
        QVERIFY(editor != nullptr);
        // The refused text comes back untrimmed, as the user typed it.
        QCOMPARE(editor->text(), newText);
        QVERIFY(TreeOf(w).visualItemRect(node).intersects(editor->geometry()));
        QTest::keyClick(editor, Qt::Key_Escape);
        // Lets the closing of the editor finish before the label is compared.
        QCoreApplication::processEvents();
    }
    QCOMPARE(node->text(0), old);
    QCOMPARE(NodeKey(*node), key);
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(SeasonFolderList, Folders({"Winter", "Summer"}));
    // A rename that did not happen must not leave the mark that would suppress the next drag.
    QVERIFY(!EditStateOf(w).labelJustEdited);
}

void TestSeasonEditing::renameLeagueInPlace()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    QTreeWidget& tree = TreeOf(w);
    // 38 letters and "40" make 40 characters, the limit. Typed with three blanks around them they
    // are 43, so the name passes only if it is trimmed before it is measured.
    const QString name = QString(38, 'n') + "40";
    // The neighbours of record 2, to show that the rename touches no other record.
    const QByteArray others[] = {RecordBytesOf(fx, 1), RecordBytesOf(fx, 3), RecordBytesOf(fx, 4)};

    // F2 edits the current item, so the league has to be clicked first.
    Click(w, "key2");
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The editor is a child of the viewport. QTRY_VERIFY keeps handling events until it appears.
    QTRY_VERIFY((editor = tree.viewport()->findChild<QLineEdit*>()) != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "  " + name + " ");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor passes its Enter on to the tree, where Enter opens a league.
    QVERIFY2(CurrentLeague.league == ClearedLeague(), "the Enter that ended the rename opened the league");

    QTRY_COMPARE(Node(w, "key2")->text(0), name);
    QCOMPARE(Text(StoredLeague(fx, 2).LeagueDescription), name);
    QCOMPARE(RecordBytesOf(fx, 1), others[0]);
    QCOMPARE(RecordBytesOf(fx, 3), others[1]);
    QCOMPARE(RecordBytesOf(fx, 4), others[2]);
    QCOMPARE(CurrentLeague.recordNumber, 2);
    // The rename keeps league 2 selected but leaves no loaded league in the working copy.
    QVERIFY(CurrentLeague.league == ClearedLeague());
    QVERIFY(EditStateOf(w).labelJustEdited);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Nothing is typed, so there is no rename that could take up the Enter; it must still not reach
// the tree as a request to open the league.
void TestSeasonEditing::enterOnAnUnchangedNameOpensNothing()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    QTreeWidget& tree = TreeOf(w);
    const QByteArray before = DatafileBytes(fx);

    Click(w, "key2");
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = tree.viewport()->findChild<QLineEdit*>()) != nullptr);
    // The view deletes its editor after closing it. The QPointer turns null then, so the wait
    // below does not read a deleted object.
    QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(open.isNull() || !open->isVisible());
    // Gives an opening that was merely posted the chance to happen before it is ruled out.
    QCoreApplication::processEvents();

    QVERIFY(CurrentLeague.league == ClearedLeague());
    QCOMPARE(DatafileBytes(fx), before);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// The click ends the edit of one league while it selects another, so the new name must go to the
// node that was edited and not to the one now selected.
void TestSeasonEditing::renameEndedByAClickElsewhere()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    QTreeWidget& tree = TreeOf(w);

    Click(w, "key2");
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = tree.viewport()->findChild<QLineEdit*>()) != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "League Z");
    // No Return is sent: the click on another node is what commits the text.
    Click(w, "key3");

    // The edited league is renamed; the league clicked is the selection.
    QTRY_COMPARE(Text(StoredLeague(fx, 2).LeagueDescription), QString("League Z"));
    QCOMPARE(Node(w, "key2")->text(0), QString("League Z"));
    QCOMPARE(tree.selectedItems(), QList<QTreeWidgetItem*>{Node(w, "key3")});
    QCOMPARE(CurrentLeague.recordNumber, 3);
    QCOMPARE(w.StatusText(1), QString("League C"));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonEditing::renameFolderRewritesOnlyItsLeagues()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    // Summer's league must keep its record byte for byte.
    const QByteArray summerRecord = RecordBytesOf(fx, 3);
    QTreeWidgetItem* winter = Node(w, FolderKey("Winter"));
    Click(w, FolderKey("Winter"));

    RenameNode(w, *winter, " Autumn ");

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // The three leagues in Winter. Each carries the folder name in its own record, so renaming the
    // folder means rewriting all of them.
    for (int n : {1, 2, 4}) {
        const League stored = StoredLeague(fx, n);
        QCOMPARE(Text(stored.ExtraText[FolderText]), QString("Autumn"));
        QCOMPARE(Text(stored.LeagueDescription), Text(FourLeagues()[std::size_t(n - 1)].LeagueDescription));
    }
    QCOMPARE(RecordBytesOf(fx, 3), summerRecord);
    // The new name takes Winter's place in the list, unlike a created folder, which goes to the
    // end.
    QCOMPARE(SeasonFolderList, Folders({"Autumn", "Summer"}));
    QCOMPARE(winter->text(0), QString("Autumn"));
    QCOMPARE(NodeKey(*winter), FolderKey("Autumn"));
    // Winter was sorted below Summer; as Autumn the same node moves up to the first place.
    QCOMPARE(TreeOf(w).indexOfTopLevelItem(winter), 0);
    QCOMPARE(CurrentLeague.recordNumber, 0);
    QVERIFY(EditStateOf(w).labelJustEdited);

    // A league the wizard then creates in the folder hangs under it.
    QCOMPARE(NodeAt(TreeOf(w), CurrentLeague.selectedNodeIndex), winter);
    // Finding the parent by the name "Autumn" works only if the node's key was changed along with
    // its label.
    QCOMPARE(AddLeagueNode(TreeOf(w), "Autumn", 5, "League E")->parent(), winter);
}

// After a rename the first drag movement only clears the mark; the next one starts the drag.
void TestSeasonEditing::renameMarkSuppressesOneDrag()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    RenameNode(w, *Node(w, "key1"), "League Z");
    QVERIFY(EditStateOf(w).labelJustEdited);

    QWidget* viewport = TreeOf(w).viewport();
    const QPoint from = Centre(w, "key3");
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The mark does not stop the press from selecting the league.
    QCOMPARE(CurrentLeague.recordNumber, 3);
    const QPoint away = from + QPoint(QApplication::startDragDistance() + 2, 0);
    MoveWithButton(w, away);
    QVERIFY(!EditStateOf(w).labelJustEdited);
    QVERIFY(!EditStateOf(w).dragging);

    // Two more pixels are enough, because the mouse is already past the start distance from the
    // point of the press.
    MoveWithButton(w, away + QPoint(2, 0));
    QVERIFY(EditStateOf(w).dragging);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, away);
}

void TestSeasonEditing::dropMovesLeagueIntoFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("a collapsed folder") << "Summer";
    // A folder created since the last build gets another index in the
    // rebuild, so its expanded flag would not carry over.
    QTest::newRow("a folder just created") << "Autumn";
}

void TestSeasonEditing::dropMovesLeagueIntoFolder()
{
    QFETCH(QString, folder);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    // This folder holds no league yet, so it is known only to the folder list and the tree when
    // the drop rebuilds the nodes.
    if (folder == "Autumn") {
        fx.prompter().expectInput(folder);
        Trigger(w, mnuSeasonNewFolder);
    }
    // With the target collapsed, finding it open later proves that the drop opened it. Winter is
    // opened again because "key2" must be visible to be pressed.
    CollapseAllSeasons(TreeOf(w));
    Node(w, FolderKey("Winter"))->setExpanded(true);
    const QByteArray others[] = {RecordBytesOf(fx, 1), RecordBytesOf(fx, 3), RecordBytesOf(fx, 4)};

    PressAndMove(w, "key2");
    QVERIFY(EditStateOf(w).dragging);
    DragAndDropOn(w, FolderKey(folder), true);

    QVERIFY(!EditStateOf(w).dragging);
    QCOMPARE(Text(StoredLeague(fx, 2).ExtraText[FolderText]), folder);
    QCOMPARE(RecordBytesOf(fx, 1), others[0]);
    QCOMPARE(RecordBytesOf(fx, 3), others[1]);
    QCOMPARE(RecordBytesOf(fx, 4), others[2]);
    // The tree was rebuilt: the league hangs under its new folder, which is
    // open, and is the highlighted and selected node.
    QTreeWidgetItem* target = Node(w, FolderKey(folder));
    // Looked up after the drop, since the rebuild replaces the nodes and older pointers would be
    // stale.
    QTreeWidgetItem* moved = Node(w, "key2");
    QCOMPARE(moved->parent(), target);
    QVERIFY(target->isExpanded());
    QVERIFY(Node(w, FolderKey("Winter"))->isExpanded());
    QCOMPARE(TreeOf(w).selectedItems(), QList<QTreeWidgetItem*>{moved});
    // Moving a league changes its folder but not its record number, so the selection is still 2.
    QCOMPARE(CurrentLeague.recordNumber, 2);
    QCOMPARE(CurrentLeague.selectedNodeIndex, NodeIndex(*moved));
    QCOMPARE(w.StatusText(1), QString("League B"));
    QVERIFY(CurrentLeague.league == ClearedLeague());
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestSeasonEditing::dropOnLeagueOrWithoutDragMovesNothing_data()
{
    QTest::addColumn<bool>("dragFirst");
    QTest::addColumn<QString>("target");
    QTest::newRow("on a league") << true << "key3";
    QTest::newRow("no drag started") << false << "key0  Summer";
}

// Both rows send a complete drop with league 2 as the payload. One fails on the target, which is
// no folder, the other on the missing drag state.
void TestSeasonEditing::dropOnLeagueOrWithoutDragMovesNothing()
{
    QFETCH(bool, dragFirst);
    QFETCH(QString, target);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    const QByteArray before = DatafileBytes(fx);

    // The click selects the same league as the press would, so the payload is equal and only the
    // dragging flag differs.
    if (dragFirst)
        PressAndMove(w, "key2");
    else
        Click(w, "key2");
    DragAndDropOn(w, target);

    QVERIFY(!EditStateOf(w).dragging);
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(Node(w, "key2")->parent(), Node(w, FolderKey("Winter")));
    QCOMPARE(CurrentLeague.recordNumber, 2);
}

void TestSeasonEditing::deleteLeague_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("yes") << Answer::Yes;
    QTest::newRow("no") << Answer::No;
}

void TestSeasonEditing::deleteLeague()
{
    QFETCH(Answer, answer);
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    const QByteArray before = DatafileBytes(fx);

    Click(w, "key2");
    fx.prompter().expectMessage(answer, QString("Are you sure you want to permanently remove this League?  "),
                                QString("League B"));
    // Queued for "yes" alone, because an expected message that is not shown also has to count as a
    // failure.
    if (answer == Answer::Yes)
        fx.prompter().expectMessage(Answer::Ok, QString("League has been successfully deleted!   "),
                                    QString("It's Gone!"));
    Trigger(w, mnuSeasonDelete);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& question = fx.prompter().asked().front();
    QCOMPARE(question.icon, Icon::Question);
    QCOMPARE(question.buttons, Buttons::YesNo);
    // Pressing Enter without reading must not delete the league.
    QCOMPARE(question.defaultButton, Answer::No);
    if (answer == Answer::No) {
        QCOMPARE(DatafileBytes(fx), before);
        QCOMPARE(NodeCount(TreeOf(w)), 6);
        return;
    }
    QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
    QCOMPARE(LeagueCount(), 3);
    const QStringList formerLeagues = {"League A", "League C", "League D"};
    // The records behind the deleted one move up: League C goes from 3 to 2 and League D from 4 to
    // 3. The node keys must follow the new numbers.
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(Node(w, LeagueKey(n))->text(0), formerLeagues[n - 1]);
        QCOMPARE(Text(StoredLeague(fx, n).LeagueDescription), formerLeagues[n - 1]);
    }
    QVERIFY(Node(w, "key4") == nullptr);
    // Nothing is highlighted in the rebuilt tree: nothing is selected, and
    // the status bar no longer names the deleted league.
    QCOMPARE(CurrentLeague.recordNumber, 0);
    QCOMPARE(CurrentLeague.selectedNodeIndex, 0);
    QCOMPARE(w.StatusText(1), QString());
    QVERIFY(!SeasonManagerAction(w, mnuSeasonDelete)->isEnabled());
}

void TestSeasonEditing::deleteLeagueTakesItsFramesAndSettings()
{
    pvtest::ProgramFixture fx;
    std::vector<League> leagues = FourLeagues();
    // Frames and handicap settings are stored under a league's identity text and not its record
    // number. That matters here, since League C takes over number 2 once League B is gone.
    const std::string gone = "0123456789abcdef0123456789abcdef";
    const std::string kept = "fedcba9876543210fedcba9876543210";
    leagues[1].ExtraText[IdentityText] = gone;
    leagues[2].ExtraText[IdentityText] = kept;
    QVERIFY(fx.writeDatafile(leagues));
    // Both leagues get the same data, so a difference afterwards can only come from the deletion.
    for (const std::string& id : {gone, kept}) {
        GameFrames frames;
        frames.weekDate = leagues[1].week(1).WeekDate;
        frames.balls = {{1, 1, 10, NoPins, false}};
        frames.total = 10;
        QVERIFY(TheExtraDatabase()->SaveFrames(id, frames));
        QVERIFY(TheExtraDatabase()->SaveHandicap(id, HandicapSettings{true, 220, 90, {}, {}}));
    }
    frmMain& w = StartExpanded(fx);

    Click(w, "key2");
    fx.prompter().expectMessage(Answer::Yes, std::nullopt, QString("League B"));
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString("It's Gone!"));
    Trigger(w, mnuSeasonDelete);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));

    // Both reads must succeed for the deleted league too: its absence shows as no frames and
    // settings that are off, not as an error.
    for (const auto& [id, left] : {std::pair{gone, false}, std::pair{kept, true}}) {
        std::vector<GameFrames> frames;
        HandicapSettings settings;
        QVERIFY(TheExtraDatabase()->FramesOf(id, frames));
        QVERIFY(TheExtraDatabase()->HandicapOf(id, settings));
        QCOMPARE(frames.size(), std::size_t(left ? 1 : 0));
        QCOMPARE(settings.on, left);
    }
}

void TestSeasonEditing::deleteEmptyFolder()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    QTreeWidget& tree = TreeOf(w);
    // One of the two is deleted and the other must survive. With no league in it, Spring cannot be
    // recovered from the records.
    for (const char* name : {"Autumn", "Spring"}) {
        fx.prompter().expectInput(name);
        Trigger(w, mnuSeasonNewFolder);
    }
    const QByteArray before = DatafileBytes(fx);

    Click(w, FolderKey("Autumn"));
    fx.prompter().expectMessage(Answer::Yes, QString("Are you sure you want to remove this Season folder?  "),
                                QString("Autumn"));
    fx.prompter().expectMessage(Answer::Ok, QString("Season has been successfully deleted!  "), QString("It's Gone!"));
    Trigger(w, mnuSeasonDelete);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(Node(w, FolderKey("Autumn")) == nullptr);
    QCOMPARE(DatafileBytes(fx), before);
    // The other empty folder keeps its node and its place in the list.
    QCOMPARE(SeasonFolderList, Folders({"Winter", "Summer", "Spring"}));
    // Four leagues and three folders, after 8 nodes before the deletion.
    QCOMPARE(NodeCount(tree), 7);
    // The indices must run from 1 to 7 without a gap, so the nodes behind the removed one are
    // numbered again.
    for (int i = 1; i <= 7; ++i) QVERIFY(NodeAt(tree, i) != nullptr);
    // The node now selected is the one selectedNodeIndex names.
    QTreeWidgetItem* selected = NodeAt(tree, CurrentLeague.selectedNodeIndex);
    QVERIFY(selected != nullptr);
    QCOMPARE(tree.currentItem(), selected);
    QCOMPARE(CurrentLeague.recordNumber, NodeRecordNumber(*selected));
    QCOMPARE(w.StatusText(1), selected->text(0));
}

// The refusal is the only prompt: no question comes first, so there is nothing to confirm.
void TestSeasonEditing::deleteFolderWithLeaguesRefused()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    const QByteArray before = DatafileBytes(fx);

    Click(w, FolderKey("Summer"));
    fx.prompter().expectMessage(Answer::Ok, QString("You cannot delete a Season with Leagues in it!  "),
                                QString("Summer"));
    Trigger(w, mnuSeasonDelete);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(NodeCount(TreeOf(w)), 6);
    QCOMPARE(SeasonFolderList, Folders({"Winter", "Summer"}));
}

// No datafile is written here, so the program starts without a node and the command has nothing to
// ask about.
void TestSeasonEditing::deleteOnEmptyTreeDoesNothing()
{
    pvtest::ProgramFixture fx;
    frmMain& w = StartExpanded(fx);
    QCOMPARE(NodeCount(TreeOf(w)), 0);

    Trigger(w, mnuSeasonDelete);

    QVERIFY(fx.prompter().asked().empty());
}

void TestSeasonEditing::unwritableDatafileIsReported()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(FourLeagues()));
    frmMain& w = StartExpanded(fx);
    const QByteArray before = DatafileBytes(fx);
    // Writes go through "pvale.jnl" or "pvale.new"; folders of those names stop every one.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
    // Both folders are made after the start, so the program has already read its leagues normally
    // when the write fails.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));

    fx.prompter().expectMessage(Answer::Ok);
    RenameNode(w, *Node(w, "key1"), "League Z");

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& report = fx.prompter().asked().back();
    QCOMPARE(report.icon, Icon::Critical);
    QVERIFY2(report.text.contains(QString::fromLatin1(DatafileName)), qPrintable(report.text));
    // The label must go back to the stored name, or the tree would show a rename that the file
    // does not hold.
    QCOMPARE(Node(w, "key1")->text(0), QString("League A"));
    QCOMPARE(DatafileBytes(fx), before);
    // With the rename undone, the next drag must start at once.
    QVERIFY(!EditStateOf(w).labelJustEdited);
}

void TestSeasonEditing::manyLeaguesChangedWithOneWrite_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("fails");
    for (const char* command : {"rename a folder", "delete a folder", "move a league"}) {
        QTest::addRow("%s", command) << command << false;
        QTest::addRow("%s, the write failing", command) << command << true;
    }
}

// A command that changes several leagues writes the datafile once, all of
// them or none: a folder renamed (its three leagues), an empty folder
// deleted (the two leagues without a folder name get theirs as the folders
// are derived again), a league moved. A write that fails leaves every league
// as it was and is reported.
void TestSeasonEditing::manyLeaguesChangedWithOneWrite()
{
    QFETCH(QString, command);
    QFETCH(bool, fails);
    pvtest::ProgramFixture fx;
    std::vector<League> leagues = FourLeagues();
    // Records 5 and 6, the two that the folder deletion has to give a name.
    leagues.push_back(LeagueIn("League E", ""));
    leagues.push_back(LeagueIn("League F", ""));
    QVERIFY(fx.writeDatafile(leagues));
    // Filled in by hand before the start. Leagues 5 and 6 must still lack a folder name when the
    // deletion derives the folders, or it would have nothing to write.
    SeasonFolderList = Folders({"Winter", "Summer"});
    frmMain& w = StartProgram(fx, false);
    ExpandAllSeasons(TreeOf(w));
    // Spring is created before the snapshots, so that foldersBefore contains it and only the
    // deletion is measured.
    if (command == "delete a folder") {
        fx.prompter().expectInput("Spring");
        Trigger(w, mnuSeasonNewFolder);
        Click(w, FolderKey("Spring"));
    }
    const QByteArray before = DatafileBytes(fx);
    const std::vector<std::string> foldersBefore = SeasonFolderList;
    if (fails) {
        // Neither a journal nor a replacement file can be made beside the datafile.
        QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));
        QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
    }
    DatafileWrites writes(fx.folder());
    // Confirms that the watch was set up, since -1 would fail here, and that counting starts at
    // zero.
    QVERIFY(writes.take() == 0);

    // Only the deletion says something when all goes well.
    QString failure;
    if (command == "rename a folder") {
        failure = "The season could not be renamed.";
        if (fails) fx.prompter().expectMessage(Answer::Ok);
        RenameNode(w, *Node(w, FolderKey("Winter")), "Autumn");
    } else if (command == "delete a folder") {
        failure = "The season folders could not be read again.";
        // The deletion has two prompts either way: after the question comes the success message or
        // the error report. The second is therefore queued without looking at "fails".
        fx.prompter().expectMessage(Answer::Yes, QString("Are you sure you want to remove this Season folder?  "));
        fx.prompter().expectMessage(Answer::Ok);
        Trigger(w, mnuSeasonDelete);
    } else {
        failure = "The league could not be moved.";
        if (fails) fx.prompter().expectMessage(Answer::Ok);
        PressAndMove(w, "key2");
        DragAndDropOn(w, FolderKey("Summer"));
    }

    if (fails) {
        QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
        // The report is the last thing asked in all three commands. Its text starts with a
        // sentence that depends on the command.
        const pvtest::Asked& report = fx.prompter().asked().back();
        QCOMPARE(report.title, QString::fromLatin1(DatafileErrorTitle));
        QCOMPARE(report.icon, Icon::Critical);
        QVERIFY2(report.text.startsWith(failure), qPrintable(report.text));
        QCOMPARE(DatafileBytes(fx), before);
        // The folder list and the label must agree with the file, which still says Winter.
        if (command == "rename a folder") {
            QCOMPARE(SeasonFolderList, foldersBefore);
            QCOMPARE(Node(w, FolderKey("Winter"))->text(0), QString("Winter"));
        }
        return;
    }
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // Writing record by record would give 3 here for the folder rename and 2 for the deletion.
    QCOMPARE(writes.take(), 1);
    const std::map<QString, std::vector<int>> changed = {
        {"rename a folder", {1, 2, 4}}, {"delete a folder", {5, 6}}, {"move a league", {2}}};
    // "Sample Season #1" is the name that leagues without a folder receive when the folders are
    // derived.
    const std::map<QString, QString> newFolder = {
        {"rename a folder", "Autumn"}, {"delete a folder", "Sample Season #1"}, {"move a league", "Summer"}};
    const std::vector<int>& records = changed.at(command);
    for (int n = 1; n <= 6; ++n) {
        const bool isChanged = std::find(records.begin(), records.end(), n) != records.end();
        const League& league = leagues[std::size_t(n - 1)];
        // Changed records are checked for their new folder, the others byte for byte. Record n
        // starts at (n - 1) * RecordSize in the snapshot, so record 3 begins after two whole
        // records.
        if (isChanged)
            QCOMPARE(Text(StoredLeague(fx, n).ExtraText[FolderText]), newFolder.at(command));
        else
            QCOMPARE(pvtest::RecordBytesOf(fx, n),
                     before.mid(qsizetype(n - 1) * qsizetype(RecordSize), qsizetype(RecordSize)));
        // The league name must survive in every record, changed or not.
        QCOMPARE(Text(StoredLeague(fx, n).LeagueDescription), Text(league.LeagueDescription));
    }
}

// Creates the QApplication that widgets need and runs the slots. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSeasonEditing)
#include "test_seasonediting.moc"
