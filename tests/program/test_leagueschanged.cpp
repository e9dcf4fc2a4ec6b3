// Every command that changes the list of leagues, run through the program's
// own windows with every piece installed, must leave each part of the main
// window that follows that list up to date: the season tree built again
// with the datafile's leagues, the right league selected (or none), the
// Career Statistics command enabled exactly while the datafile holds a
// league, and the graph windows redrawn.

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/safetycopy.h"
#include "app/settings.h"
#include "app/views.h"
#include "core/leaguecsv.h"
#include "core/leaguerules.h"
#include "core/rebuildtext.h"
#include "core/store.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"
#include "utils/importwindow.h"

using namespace pv;
using pvtest::Centre;
using pvtest::Click;
using pvtest::Find;
using pvtest::LeagueIn;
using pvtest::Node;
using pvtest::RunModal;

namespace {

// Winter holds leagues 1 and 3, Summer league 2.
std::vector<League> ThreeLeagues()
{
    // The position in this list becomes the record number, and the folders interleave, so League C
    // is record 3 although it is one of just two leagues in Winter.
    return {LeagueIn("League A", "Winter", 1), LeagueIn("League B", "Summer", 1), LeagueIn("League C", "Winter", 1)};
}

// Lines are joined with CR LF and the last one gets its own, so even an empty list writes two
// bytes and counts as success. A file that cannot be opened gives false before anything is
// written. The text goes out as Latin-1, which limits the characters a case can use. QFile closes
// the file when it goes out of scope.
bool WriteLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) > 0;
}

std::filesystem::path PathOf(const QString& path) { return std::filesystem::path(path.toStdString()); }

// The tree's leagues in record order, each as "n folder / description";
// the record numbers come from the nodes' keys.
QStringList TreeLeagues(const frmMain& w)
{
    const QTreeWidget& tree = TreeOf(w);
    // The map sorts by record number, so the result does not depend on the order in which the tree
    // shows its folders. A folder without leagues contributes nothing.
    std::map<int, QString> byRecord;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* folder = tree.topLevelItem(i);
        for (int j = 0; j < folder->childCount(); ++j) {
            const QTreeWidgetItem* league = folder->child(j);
            // The number comes from the node's key and the texts from the nodes themselves, so a
            // league filed under the wrong folder shows up in the comparison.
            byRecord[NodeRecordNumber(*league)] = folder->text(0) + QStringLiteral(" / ") + league->text(0);
        }
    }
    QStringList out;
    for (const auto& [n, text] : byRecord) out << QStringLiteral("%1 %2").arg(n).arg(text);
    return out;
}

// The folders are expanded first so that the league's node is on view when it is selected. Opening
// acts on the selected node, so selecting has to come before it.
void OpenLeagueNumber(frmMain& w, int n)
{
    ExpandAllSeasons(TreeOf(w));
    SelectNode(w, Node(w, LeagueKey(n)));
    OpenSelectedLeague(w);
    // A failed QVERIFY returns from this helper alone. The test body therefore asks
    // QTest::currentTestFailed() after each step that uses it.
    QVERIFY(w.ScoresGridShown());
}

// The left button goes down on the league and moves far enough to start a
// drag; the drag's arrival over `key` and its drop there follow as the
// platform sends them.
void StartDrag(frmMain& w, const QString& key)
{
    // An item view receives its mouse events through its viewport, so press and move are both sent
    // there, in viewport coordinates.
    QWidget* viewport = TreeOf(w).viewport();
    const QPoint from = Centre(w, key);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Two pixels beyond the platform's threshold: with a start distance of 10 the pointer moves 12
    // to the right, which counts as a drag and not as a shaky click.
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
    // A move event names no button as its cause but reports the left one as still held. Without
    // that held button the view would see plain hovering. The button stays down until DropOn
    // releases it.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Finishes what StartDrag began. The payload is the current league's record number as decimal
// text, read at this moment, so the dragged league must still be the current one.
void DropOn(frmMain& w, const QString& key)
{
    QWidget* viewport = TreeOf(w).viewport();
    const QPoint at = Centre(w, key);
    QMimeData mime;
    mime.setData(QString::fromLatin1(LeagueDragFormat), QByteArray::number(CurrentLeague.recordNumber));
    // Enter, move and drop follow in the order Qt delivers them to a drop target. Each is handled
    // before sendEvent returns, so the whole drop is over when this function ends, apart from the
    // button release.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// The New Season wizard with the five texts it requires, finished on its
// last page.
void DriveNewSeasonWizard(QDialog& d)
{
    // Pairs a wizard page with the object name of a line edit on it and the text that goes in.
    struct Entry {
        int page;
        const char* box;
        const char* text;
    };
    const Entry entries[] = {{2, "txtSeason", "League D"},
                             {3, "txtBowler", "Pat Bowler"},
                             {4, "txtHouse", "Sunset Lanes"},
                             {5, "txtLeagueName", "Tuesday Mixed"},
                             {6, "txtTeamName", "Pin Pals"}};
    // Next is clicked once on each of the eleven pages. Page 1 and pages 7 to 11 have no entry
    // here and keep what the wizard offers; the eleventh click finishes it.
    for (int page = 1; page <= 11; ++page) {
        for (const Entry& e : entries) {
            if (e.page != page) continue;
            auto* edit = Find<QLineEdit>(d, QLatin1String(e.box));
            QVERIFY2(edit != nullptr, e.box);
            // The text is set directly and not typed, so the edit emits textChanged but not
            // textEdited.
            edit->setText(QLatin1String(e.text));
        }
        Click(d, QStringLiteral("btnNext"));
    }
    QVERIFY(!d.isVisible());
}

// One command with its set-up and the state expected after it. `files` may be left empty, as the
// test checks it before calling. `before` and `command` are called unchecked, and calling an empty
// std::function throws, so each case must supply both.
struct Case {
    const char* name;
    std::vector<League> start;  // the datafile the program starts with
    // Files the command reads, made before the program starts.
    std::function<void(pvtest::ProgramFixture&)> files;
    // What the user does before the command: opens or highlights a league.
    std::function<void(pvtest::ProgramFixture&, frmMain&)> before;
    // The command itself, with its questions answered.
    std::function<void(pvtest::ProgramFixture&, frmMain&)> command;
    QStringList leagues;  // the tree afterwards, as TreeLeagues gives it
    // Compared with CurrentLeague.recordNumber and, when above 0, also with the tree's selection.
    int selected;         // the league selected afterwards; 0 for none
    bool opened;          // that league is open afterwards
};

std::vector<Case> Cases()
{
    const QString Imported = QString::fromLatin1(DefaultFolderName);
    // Built afresh on each call: once to name the rows and again for each row run. Rows refer to
    // cases by index, so the order must be the same every time. The outer lambdas capture nothing
    // and can safely outlive this function.
    return {
        {"New Season wizard finished",
         ThreeLeagues(),
         {},
         [](pvtest::ProgramFixture&, frmMain& w) { TreeOf(w).setCurrentItem(Node(w, FolderKey("Summer"))); },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             // The wizard is told no folder. The league lands in Summer because the step before
             // highlighted that folder, and it takes record 4, the next after the three already
             // there.
             RunModal(fx, QStringLiteral("WizLeague"), DriveNewSeasonWizard,
                      [&] { SeasonManagerAction(w, mnuSeasonNewLeague)->trigger(); });
         },
         {"1 Winter / League A", "2 Summer / League B", "3 Winter / League C", "4 Summer / League D"},
         4,
         false},
        {"league dropped on another folder",
         ThreeLeagues(),
         {},
         [](pvtest::ProgramFixture&, frmMain& w) {
             ExpandAllSeasons(TreeOf(w));
             // The drag starts in the preparation and not in the command, so the redraw log is
             // cleared between the two and what is counted afterwards comes from the drop.
             StartDrag(w, LeagueKey(1));
         },
         [](pvtest::ProgramFixture&, frmMain& w) { DropOn(w, FolderKey("Summer")); },
         {"1 Summer / League A", "2 Summer / League B", "3 Winter / League C"},
         1,
         false},
        {"last league deleted",
         {LeagueIn("League A", "Winter", 1)},
         {},
         [](pvtest::ProgramFixture&, frmMain& w) {
             ExpandAllSeasons(TreeOf(w));
             TreeOf(w).setCurrentItem(Node(w, LeagueKey(1)));
         },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             // Both answers are registered before the trigger, because the command asks its
             // questions while trigger() is still running. The trailing spaces belong to the
             // texts.
             fx.prompter().expectMessage(Answer::Yes,
                                         QStringLiteral("Are you sure you want to permanently remove this League?  "));
             fx.prompter().expectMessage(Answer::Ok, QStringLiteral("League has been successfully deleted!   "));
             SeasonManagerAction(w, mnuSeasonDelete)->trigger();
         },
         {},
         0,
         false},
        {"Version 4.x import accepted",
         ThreeLeagues(),
         [](pvtest::ProgramFixture& fx) {
             // The base name fall96, shared with the .gms file below, is what the import window is
             // later given as the old season.
             QVERIFY(WriteLines(fx.path("fall96.sum"), {"PINVALE SEASON SUMMARY", "", "Printed 5/1/97", "--------", "",
                                                        "Season summary for Jane   Doe at Sunset Lanes North", "",
                                                        "Averages and highs", "League name: Tuesday Mixed",
                                                        "Team name: Pin Pals", "Start: 9/3/96", "End: 4/29/97"}));
             // The series column agrees with the games: 180 + 201 + 205 = 586 and 190 + 191 + 192
             // = 573.
             QVERIFY(WriteLines(fx.path("fall96.gms"),
                                {"GAME SCORES", "Season: fall96", "", "", "Week Date G1 G2 G3 Series Avg Hdcp Total",
                                 "------", "9/3/96 180 201 205 586", "9/10/96 190 191 192 573"}));
         },
         [](pvtest::ProgramFixture&, frmMain& w) { OpenLeagueNumber(w, 1); },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             RunModal(
                 fx, QStringLiteral("frmImport"),
                 [](QDialog& d) {
                     // The old season picks the pair of files; the new season becomes the league's
                     // text in the tree, "Fall 96" in record 4.
                     Find<QLineEdit>(d, QStringLiteral("txtOldSeason"))->setText(QStringLiteral("fall96"));
                     Find<QLineEdit>(d, QStringLiteral("txtNewSeason"))->setText(QStringLiteral("Fall 96"));
                     Click(d, QStringLiteral("buttImport"));
                     Click(d, QStringLiteral("buttAccept"));
                 },
                 [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
         },
         {"1 Winter / League A", "2 Summer / League B", "3 Winter / League C", "4 " + Imported + " / Fall 96"},
         4,
         true},
        {"league imported from CSV",
         ThreeLeagues(),
         [](pvtest::ProgramFixture& fx) {
             // The folder travels inside the CSV. Spring is not among the starting folders, so the
             // tree has to gain a folder as well as a league.
             QVERIFY(WriteLeagueCsv(PathOf(fx.path("spring.csv")), LeagueIn("League D", "Spring", 1)).ok());
         },
         [](pvtest::ProgramFixture&, frmMain& w) { OpenLeagueNumber(w, 1); },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             // League 1 is open when this runs. Afterwards the new league is selected but not
             // opened, unlike after the Version 4.x import, so the scores grid must be gone.
             fx.prompter().expectFile(fx.path("spring.csv"));
             fx.prompter().expectMessage(
                 Answer::Ok, QStringLiteral("The league \"League D\" was imported into the season folder \"Spring\"."));
             w.Action(QLatin1String(mnuFileImportCsv))->trigger();
         },
         {"1 Winter / League A", "2 Summer / League B", "3 Winter / League C", "4 Spring / League D"},
         4,
         false},
        {"datafile restored from a drive",
         ThreeLeagues(),
         [](pvtest::ProgramFixture& fx) {
             QVERIFY(QDir().mkpath(fx.path("stick")));
             // The backup is written where the datafile goes, then moved onto the drive.
             QVERIFY(fx.writeDatafile({LeagueIn("Old 1", "Fall 1995", 1), LeagueIn("Old 2", "Spring 1996", 1)}));
             // Moving the file, not copying it, leaves the datafile's place free for the three
             // starting leagues, which the test writes next.
             QVERIFY(QFile::rename(pvtest::DatafilePath(fx), fx.path("stick/pvale.bwl")));
             WriteDriveFolder('A', fx.path("stick"));
         },
         [](pvtest::ProgramFixture&, frmMain& w) { OpenLeagueNumber(w, 1); },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             fx.prompter().expectMessage(Answer::Yes);
             fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully restored!"));
             // The restore replaces every record. Number 1 was League A and is now Old 1, so
             // keeping the old selection would point at a different league; none is expected.
             w.Action(QLatin1String(mnuFileRestoreA))->trigger();
         },
         {"1 Fall 1995 / Old 1", "2 Spring 1996 / Old 2"},
         0,
         false},
        {"datafile rebuilt from a drive",
         ThreeLeagues(),
         [](pvtest::ProgramFixture& fx) {
             QVERIFY(QDir().mkpath(fx.path("stick")));
             // The number in the file name decides the record: Rebuild1.txt comes back as league 1
             // and Rebuild2.txt as league 2.
             QVERIFY(WriteRebuildText(PathOf(fx.path("stick/Rebuild1.txt")), LeagueIn("New 1", "Rebuilt", 1)).ok());
             QVERIFY(WriteRebuildText(PathOf(fx.path("stick/Rebuild2.txt")), LeagueIn("New 2", "Rebuilt", 1)).ok());
             WriteDriveFolder('A', fx.path("stick"));
         },
         [](pvtest::ProgramFixture&, frmMain& w) { OpenLeagueNumber(w, 1); },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             fx.prompter().expectMessage(Answer::Yes);  // rebuild?
             fx.prompter().expectMessage(Answer::Yes);  // texts without the list a backup leaves
             fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully rebuilt!  "));
             w.Action(QLatin1String(mnuFileRebuildA))->trigger();
         },
         {"1 Rebuilt / New 1", "2 Rebuilt / New 2"},
         0,
         false},
        {"safety copy restored",
         ThreeLeagues(),
         [](pvtest::ProgramFixture& fx) {
             // The copy holds two leagues; the datafile written after it three.
             QVERIFY(fx.writeDatafile({LeagueIn("Kept 1", "Kept", 1), LeagueIn("Kept 2", "Kept", 1)}));
             // Must run while the two-league datafile is in place; the test body overwrites that
             // file straight afterwards.
             QVERIFY(TakeSafetyCopy());
         },
         [](pvtest::ProgramFixture&, frmMain& w) { OpenLeagueNumber(w, 1); },
         [](pvtest::ProgramFixture& fx, frmMain& w) {
             RunModal(
                 fx, QStringLiteral("frmSafetyCopies"),
                 [](QDialog& d) {
                     auto* list = d.findChild<QTreeWidget*>(QStringLiteral("lstSafetyCopies"));
                     // Exactly one copy is expected, the one taken in the preparation, so the
                     // first row is the right one to restore.
                     QVERIFY(list != nullptr && list->topLevelItemCount() == 1);
                     list->setCurrentItem(list->topLevelItem(0));
                     Click(d, QStringLiteral("btnRestore"));
                 },
                 [&] {
                     fx.prompter().expectMessage(Answer::Yes);
                     fx.prompter().expectMessage(Answer::Ok,
                                                 QStringLiteral("Datafile has been successfully restored!"));
                     w.Action(QLatin1String(mnuFileRestoreSafetyCopy))->trigger();
                 });
         },
         {"1 Kept / Kept 1", "2 Kept / Kept 2"},
         0,
         false},
    };
}

}  // namespace

// Qt Test runs everyFollowerKeepsUp once for each row of its _data function, with init and cleanup
// around every row, so the pacing set for one row is reset before the next.
class TestLeaguesChanged : public QObject {
    Q_OBJECT

private slots:
    void init() { SetImportPacing({0, 0}); }
    void cleanup() { SetImportPacing({}); }

    void everyFollowerKeepsUp_data();
    void everyFollowerKeepsUp();
};

void TestLeaguesChanged::everyFollowerKeepsUp_data()
{
    QTest::addColumn<int>("index");
    const std::vector<Case> cases = Cases();
    // A row carries just the index, as a Case with its std::function members is no ready-made test
    // data type. The cast matters: the streamed type must match the int column.
    for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << int(i);
}

void TestLeaguesChanged::everyFollowerKeepsUp()
{
    QFETCH(int, index);
    // Copied by value, because the vector returned by Cases() is gone at the end of this statement
    // and a reference into it would dangle.
    const Case c = Cases()[std::size_t(index)];
    pvtest::ProgramFixture fx;
    if (c.files) c.files(fx);
    if (QTest::currentTestFailed()) return;
    // Written after the case's own files, since some of those cases use the datafile's place
    // themselves and this must have the last word on what the program opens.
    QVERIFY(fx.writeDatafile(c.start));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    fx.logViews({View::RedrawGraphs});
    c.before(fx, w);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));

    // Set the other way, so that only the command can put it right.
    QAction* career = w.Action(QLatin1String(mnuStatsCareer));
    // After a command that leaves leagues the action starts disabled and must become enabled;
    // after the last league is deleted it starts enabled and must become disabled.
    career->setEnabled(c.leagues.isEmpty());
    // Opening or highlighting a league beforehand may have redrawn the graphs; clearing the log
    // leaves the command's own redraws to count.
    fx.clearViewLog();

    c.command(fx, w);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));

    // The store's count and the tree's content are checked separately, so a tree that was not
    // rebuilt cannot hide behind a correct datafile.
    QCOMPARE(LeagueCount(), int(c.leagues.size()));
    QCOMPARE(TreeLeagues(w), c.leagues);
    QCOMPARE(int(CurrentLeague.recordNumber), c.selected);
    if (c.selected > 0) {
        QTreeWidgetItem* league = Node(w, LeagueKey(c.selected));
        QVERIFY(league != nullptr);
        QVERIFY(league->parent()->isExpanded());
        // Comparing the whole list also rejects a second node left selected.
        QCOMPARE(TreeOf(w).selectedItems(), QList<QTreeWidgetItem*>{league});
    } else {
        QVERIFY(TreeOf(w).selectedItems().isEmpty());
    }
    QCOMPARE(w.ScoresGridShown(), c.opened);
    QCOMPARE(career->isEnabled(), !c.leagues.isEmpty());
    // At least one redraw is required; more than one is accepted.
    QVERIFY(fx.viewCount(View::RedrawGraphs) >= 1);
}

QTEST_MAIN(TestLeaguesChanged)
#include "test_leagueschanged.moc"
