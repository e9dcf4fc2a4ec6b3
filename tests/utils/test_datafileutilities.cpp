// The "&Datafile Utilities" commands through the main window with every
// piece installed: the drive folder asked for once and remembered, the
// questions and messages, the league open or closed afterwards, the safety
// copies the destructive commands take, and the drive rows of Preferences.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/clock.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/preferencesdialog.h"
#include "app/safetycopy.h"
#include "app/settings.h"
#include "core/datafile.h"
#include "core/datafileutilities.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "scores/weekeditors.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;
using pvtest::DatafileBytes;
using pvtest::LeagueIn;

namespace {

// The title that marks a fault on the drive side, such as a missing folder or an unreadable
// backup. Faults in the program's own data folder are expected under the title Datafile Error
// instead, and one test below holds the two apart.
const QString DriveError = QStringLiteral("Disk Drive Error");
const QString Attention = QStringLiteral("Attention!");

// 20 December 2026, 12:05:01 local time.
const double Noon = DateSerial(2026, 12, 20) + (12 * 3600 + 5 * 60 + 1) / 86400.0;

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// comparison against the bytes a test expects.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the image of a datafile by joining the encoded records end to end, with nothing before,
// between or after them. Tests use it both to plant files and as the expected content after a
// restore.
QByteArray BytesOf(const std::vector<League>& leagues)
{
    QByteArray bytes;
    for (const League& league : leagues) {
        const RecordBytes record = EncodeRecord(league);
        bytes.append(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
    }
    return bytes;
}

// Replaces the whole file, so a shorter content leaves no tail of the old one behind. It creates a
// missing file but not a missing folder, which is why the tests call mkpath first.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Two leagues share the folder Winter and one is in Summer, so a tree built from them has five
// nodes: two folders and three leagues. The third argument gives them a week 1, which the
// delete-week tests need; without it LeagueIn makes a week-2 league.
std::vector<League> ThreeLeagues()
{
    return {LeagueIn("League A", "Winter", 1), LeagueIn("League B", "Winter", 1), LeagueIn("League C", "Summer", 1)};
}

// Holds the program's clock at Noon for as long as the object lives. A failed QVERIFY returns from
// the test at once, so the clock is released in the destructor and not by a call at the end.
// Declared before the fixture, it outlives it.
class FixedClock {
public:
    FixedClock() { FixClock(Noon); }
    ~FixedClock() { UnfixClock(); }
};

// Highlights a node as a click does; the tree's commands act on it.
void Highlight(frmMain& w, QTreeWidgetItem* node)
{
    // QVERIFY returns from this helper alone, not from the test that called it, so a null node
    // leaves the tree's current item as it was.
    QVERIFY(node != nullptr);
    TreeOf(w).setCurrentItem(node);
}

// Opens league n from the tree as the user does.
void OpenLeagueNumber(frmMain& w, int n)
{
    ExpandAllSeasons(TreeOf(w));
    QTreeWidgetItem* node = pvtest::Node(w, LeagueKey(n));
    QVERIFY(node != nullptr);
    Highlight(w, node);
    OpenSelectedLeague(w);
    // Ends the helper with proof that the league really opened. As a failure here returns just to
    // the caller, each test that uses this helper asks currentTestFailed straight afterwards.
    QVERIFY(w.ScoresGridShown());
}

// Counts the copies that the program itself would list for its datafile, including one without a
// sequence number in its name.
int SafetyCopyCount() { return int(ListSafetyCopies(DatafileName).size()); }

// The datafile a safety copy holds, inflated.
QByteArray CopyBytes(const SafetyCopy& copy)
{
    // A copy that cannot be read gives an empty array, which never equals the non-empty datafile
    // it is compared with.
    std::string bytes;
    return ReadSafetyCopy(copy.file, bytes) ? QByteArray::fromStdString(bytes) : QByteArray();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. Every slot makes its own fixture
// and queues its answers before the dialog that needs them opens, so no slot depends on files left
// by an earlier one.
class TestDatafileUtilities : public QObject {
    Q_OBJECT
private slots:
    void backupAsksForTheFolderOnceAndLeavesTheLeagueOpen();
    void backupToAMissingFolderGivesTheDriveMessage();
    void cancelledChooserOrNoAsksNothingMore();
    void restoreReplacesTheDatafileAndShowsEveryFolder();
    void restoreBringsTheExtraDatabaseBackOrSaysWhyNot();
    void rebuildOfAnUnreadableTextChangesNothing();
    void rebuildReplacesTheDatafile();
    void doubtfulSetsAreTakenOnlyAfterAYes();
    void dataFolderFaultsAreNotBlamedOnTheDrive();
    void deleteCommandsTakeASafetyCopyFirst();
    void failedSafetyCopyStopsTheDelete();
    void restoreASafetyCopyPutsTheDatafileBack();
    void preferencesEditTheDriveFolders();
};

void TestDatafileUtilities::backupAsksForTheFolderOnceAndLeavesTheLeagueOpen()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    // The tests that highlight or open a league call this before the program starts. Those that
    // need no league from the tree beforehand can do without it.
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    OpenLeagueNumber(w, 2);
    // Without this line a failure inside the helper would let the test run on with no league open
    // and report misleading faults further down.
    if (QTest::currentTestFailed()) return;
    // A copy by value, kept to prove after the backup that the league in memory was not touched.
    const League open = CurrentLeague.league;
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));

    // Answers are queued in the order the program is to ask: first the folder chooser, as no
    // folder is stored for drive A:, then the question, whose text already names the chosen
    // folder.
    fx.prompter().expectFolder(drive);
    fx.prompter().expectMessage(
        Answer::Yes,
        QStringLiteral("Are you sure you wish to back-up your datafile to floppy drive A: (%1)?  ").arg(drive),
        QStringLiteral("Make Back-up"));
    w.Action(QLatin1String(mnuFileBackupA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // Entry 0 of the record is the folder chooser, so the question is entry 1. Its default button
    // is No, so that pressing Enter by reflex does not start the command.
    QCOMPARE(fx.prompter().asked()[1].icon, Icon::Exclamation);
    QCOMPARE(fx.prompter().asked()[1].defaultButton, Answer::No);
    QCOMPARE(ReadDriveFolder('A'), drive);
    QCOMPARE(FileBytes(drive + "/pvale.bwl"), DatafileBytes(fx));
    // A backup writes one rebuild text per league, numbered as the leagues are, besides the copy
    // of the datafile. The three leagues differ, yet each text has the same number of lines, each
    // ended by a carriage return and a line feed.
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(FileBytes(drive + QStringLiteral("/Rebuild%1.txt").arg(n)).count("\r\n"), 814);
    // A backup reads the datafile and changes nothing in it, so unlike a restore it has no reason
    // to close the open league.
    QVERIFY(w.ScoresGridShown());
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(2));
    QVERIFY(CurrentLeague.league == open);

    // The second time the folder is known; drive B: has its own.
    fx.freshPrompter().expectMessage(Answer::Yes);
    // No folder answer is queued this time, so a second chooser would make the prompter report a
    // failure.
    w.Action(QLatin1String(mnuFileBackupA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // The folder chosen for drive A: must not have been stored for drive B: as well.
    QCOMPARE(ReadDriveFolder('B'), QString());
}

void TestDatafileUtilities::backupToAMissingFolderGivesTheDriveMessage()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = fx.startProgram();
    const QString drive = fx.path(QStringLiteral("gone"));
    // Storing the folder directly skips the chooser. The folder is never created, so the fault
    // comes to light after the question has been answered with Yes.
    WriteDriveFolder('B', drive);

    fx.prompter().expectMessage(Answer::Yes);
    // Passing std::nullopt leaves the text open here while the title is fixed; the text itself is
    // compared below, from the record of what was asked.
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, DriveError);
    w.Action(QLatin1String(mnuFileBackupB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& told = fx.prompter().asked().back();
    QCOMPARE(told.text, QStringLiteral("There was a problem accessing Drive B: (%1), correct the problem and try "
                                       "again.\n\nThe folder %1 does not exist.")
                            .arg(drive));
    QCOMPARE(told.icon, Icon::Exclamation);
}

void TestDatafileUtilities::cancelledChooserOrNoAsksNothingMore()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = fx.startProgram();
    const QByteArray before = DatafileBytes(fx);
    // An empty string stands for a cancelled chooser. The first two commands both use drive A:, so
    // the second chooser also proves that the first cancel stored nothing.
    for (const char* item : {mnuFileBackupA, mnuFileRestoreA, mnuFileRebuildB}) {
        fx.freshPrompter().expectFolder(QString());
        w.Action(QLatin1String(item))->trigger();
        QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    }
    QCOMPARE(ReadDriveFolder('A'), QString());

    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    // Puts a usable backup and rebuild text on the drive, so that the answer No is the one thing
    // that keeps the restore and the rebuild from going ahead.
    QVERIFY(WriteBytes(drive + "/pvale.bwl", BytesOf({LeagueIn("Other", "Other")})));
    QVERIFY(WriteRebuildText((drive + "/Rebuild1.txt").toStdString(), LeagueIn("Other", "Other")));
    WriteDriveFolder('A', drive);
    for (const char* item : {mnuFileBackupA, mnuFileRestoreA, mnuFileRebuildA}) {
        fx.freshPrompter().expectMessage(Answer::No);
        w.Action(QLatin1String(item))->trigger();
        QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    }
    QCOMPARE(DatafileBytes(fx), before);
    // Rebuild1.txt was planted above and would prove nothing. A backup of the three leagues would
    // have added Rebuild2.txt, so its absence shows that the refused backup wrote no text for the
    // second league.
    QVERIFY(!QFile::exists(drive + "/Rebuild2.txt"));
    // The safety copy belongs after the confirmation: a command that is answered with No leaves no
    // copy behind.
    QCOMPARE(SafetyCopyCount(), 0);
}

void TestDatafileUtilities::restoreReplacesTheDatafileAndShowsEveryFolder()
{
    // The name of a safety copy carries the time it was made, so the clock must stand still for
    // the name to be predictable.
    FixedClock clock;
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    OpenLeagueNumber(w, 1);
    if (QTest::currentTestFailed()) return;
    // What the safety copy must hold later: the datafile as it stood before the restore overwrote
    // it.
    const QByteArray before = DatafileBytes(fx);

    // The backup holds folders the running program has never seen.
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    const QByteArray backup = BytesOf({LeagueIn("Old 1", "Fall 1995"), LeagueIn("Old 2", "Spring 1996")});
    QVERIFY(WriteBytes(drive + "/pvale.bwl", backup));
    WriteDriveFolder('B', drive);

    fx.prompter().expectMessage(
        Answer::Yes,
        QStringLiteral("Are you sure you wish to restore your datafile from Drive B: (%1)? Your current datafile will "
                       "be overwritten.  ")
            .arg(drive),
        Attention);
    fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully restored!"),
                                QStringLiteral("Restore Complete"));
    w.Action(QLatin1String(mnuFileRestoreB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), backup);
    // The open league came from the datafile that was just replaced, so its record number would
    // now point at an unrelated league. The restore therefore closes it, and record number 0 means
    // that none is open.
    QVERIFY(!w.ScoresGridShown());
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(0));
    QVERIFY(pvtest::Node(w, FolderKey(QStringLiteral("Fall 1995"))) != nullptr);
    QVERIFY(pvtest::Node(w, FolderKey(QStringLiteral("Spring 1996"))) != nullptr);
    // The tree follows the restored datafile alone. A folder known before the restore goes when no
    // restored league is in it, even though the program had it in its tree.
    QVERIFY(pvtest::Node(w, FolderKey(QStringLiteral("Winter"))) == nullptr);
    QVERIFY(pvtest::Node(w, LeagueKey(2)) != nullptr);
    const auto copies = ListSafetyCopies(DatafileName);
    QCOMPARE(int(copies.size()), 1);
    // The name is made of the sequence number, the date and the time: the first copy gives 000001,
    // and Noon gives 20261220 and 120501.
    QCOMPARE(copies[0].file.filename().string(), std::string("pvale-000001-20261220-120501.bwl.gz"));
    QCOMPARE(CopyBytes(copies[0]), before);

    // A file on the drive that is not a datafile is refused, with the open
    // league and the datafile as they were.
    OpenLeagueNumber(w, 1);
    if (QTest::currentTestFailed()) return;
    // Overwrites the good backup with 14 bytes of text. The stored folder still exists, so the
    // refusal must come from the content of the file.
    QVERIFY(WriteBytes(drive + "/pvale.bwl", QByteArray("not a datafile")));
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, DriveError);
    w.Action(QLatin1String(mnuFileRestoreB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(fx.prompter().asked().back().text.contains(QStringLiteral("is not a datafile")));
    QCOMPARE(DatafileBytes(fx), backup);
    // The file on the drive is checked before the open league is closed, so a refused restore
    // leaves the user where he was.
    QVERIFY(w.ScoresGridShown());
}

void TestDatafileUtilities::restoreBringsTheExtraDatabaseBackOrSaysWhyNot()
{
    FixedClock clock;
    pvtest::ProgramFixture fx;
    std::vector<League> leagues = ThreeLeagues();
    const std::string id = "0123456789abcdef0123456789abcdef";
    // The identity text is the key that joins a league's record in the datafile to its settings in
    // the extra database, so it must be in the league before either is saved.
    leagues[0].ExtraText[IdentityText] = id;
    QVERIFY(fx.writeDatafile(leagues));
    QVERIFY(TheExtraDatabase()->SaveHandicap(id, HandicapSettings{true, 220, 90, 50, {}}));
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    // Takes the backup by a direct call while the stored maximum is 50, before the program starts.
    // The datafile and the extra database are thereby saved as they are at this moment.
    QVERIFY(BackupDatafile(DatafileName, drive.toStdString()).status);
    WriteDriveFolder('B', drive);
    frmMain& w = fx.startProgram();
    // Gives -1 when no settings are found for the league, which keeps that case apart from
    // settings whose maximum is empty. The database is asked for anew at each call, so no pointer
    // is held across a restore.
    const auto maximum = [&] {
        HandicapSettings settings;
        return TheExtraDatabase()->HandicapOf(id, settings) ? settings.maximum : std::optional<int>(-1);
    };

    // Moves the maximum from 50 to 60 after the backup. The restore must bring back 50; if it
    // replaced the datafile alone, 60 would remain.
    QVERIFY(TheExtraDatabase()->SaveHandicap(id, HandicapSettings{true, 220, 90, 60, {}}));
    fx.prompter().expectMessage(Answer::Yes, std::nullopt, Attention);
    fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully restored!"),
                                QStringLiteral("Restore Complete"));
    w.Action(QLatin1String(mnuFileRestoreB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(maximum(), std::optional<int>(50));

    // A database that cannot be written: the datafile is put back and shown
    // all the same, and the message says what was not.
    QVERIFY(WriteBytes(fx.path(QString::fromLatin1(DatafileName)), BytesOf({LeagueIn("Other", "Fall", 1)})));
    QVERIFY(TheExtraDatabase()->SaveHandicap(id, HandicapSettings{true, 220, 90, 60, {}}));
    // Read-only, so the old settings can still be read for the last check while replacing them
    // fails.
    QVERIFY(QFile::setPermissions(fx.path(QString::fromLatin1(ExtraDatabaseName)), QFileDevice::ReadOwner));
    fx.freshPrompter().expectMessage(Answer::Yes, std::nullopt, Attention);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(ExtraDatabaseErrorTitle));
    w.Action(QLatin1String(mnuFileRestoreB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const QString told = fx.prompter().asked().back().text;
    QVERIFY2(told.startsWith(QString::fromLatin1(ExtraDatabaseNotReplacedText)), qPrintable(told));
    // The two halves of a restore can end differently: the datafile is the backed-up one and the
    // tree shows its folders, while the maximum in the database stays at 60.
    QCOMPARE(DatafileBytes(fx), BytesOf(leagues));
    QVERIFY(pvtest::Node(w, FolderKey(QStringLiteral("Summer"))) != nullptr);
    QCOMPARE(maximum(), std::optional<int>(60));
}

void TestDatafileUtilities::rebuildOfAnUnreadableTextChangesNothing()
{
    FixedClock clock;
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    OpenLeagueNumber(w, 3);
    if (QTest::currentTestFailed()) return;
    const QByteArray before = DatafileBytes(fx);
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    // The first text is sound and the second is not, so the fault is met when one league has
    // already been read. A rebuild that wrote as it read would leave the datafile half replaced.
    QVERIFY(WriteRebuildText((drive + "/Rebuild1.txt").toStdString(), LeagueIn("New 1", "New")));
    std::string second = RebuildTextOf(LeagueIn("New 2", "New"));
    second.replace(second.find(" 3 \r\n"), 3, "abc");  // games per week, line 13
    QVERIFY(WriteBytes(drive + "/Rebuild2.txt", QByteArray::fromStdString(second)));
    WriteDriveFolder('A', drive);

    // This drive has no list of files either, yet no question about that is expected: an
    // unreadable text is refused before the user is asked to accept the set.
    fx.prompter().expectMessage(Answer::Yes, std::nullopt, Attention);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, DriveError);
    w.Action(QLatin1String(mnuFileRebuildA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(fx.prompter().asked().back().text,
             QStringLiteral("There was a problem accessing Drive A: (%1), correct the problem and try again.\n\n"
                            "Could not read %1/Rebuild2.txt, line 13: \"abc\" is not a number.")
                 .arg(drive));
    QCOMPARE(DatafileBytes(fx), before);
    // The league stays open because the texts are read in full before anything is closed or
    // replaced.
    QVERIFY(w.ScoresGridShown());
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(3));
}

void TestDatafileUtilities::rebuildReplacesTheDatafile()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    // The week-2 league has an empty week 1: the rebuild stores it as a save does.
    const League first = LeagueIn("New 1", "Rebuilt");
    QVERIFY(WriteRebuildText((drive + "/Rebuild1.txt").toStdString(), first));
    WriteDriveFolder('A', drive);

    fx.prompter().expectMessage(
        Answer::Yes,
        QStringLiteral("Are you sure you wish to rebuild your datafile from Drive A: (%1)? Your current datafile will "
                       "be overwritten.  ")
            .arg(drive),
        Attention);
    // Texts without the list a backup leaves are taken after a question.
    fx.prompter().expectMessage(
        Answer::Yes,
        QStringLiteral("There is no %1/Pinvale.set, the list of files a backup leaves, so nothing tells whether the "
                       "rebuild texts there are one whole backup. 1 rebuild text was found, Rebuild1.txt.  Do you "
                       "wish to rebuild your datafile from these texts?  ")
            .arg(drive),
        Attention);
    fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully rebuilt!  "),
                                QStringLiteral("Rebuild Complete"));
    w.Action(QLatin1String(mnuFileRebuildA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(fx.prompter().asked()[1].icon, Icon::Exclamation);
    QCOMPARE(fx.prompter().asked()[1].defaultButton, Answer::No);
    // The expected record comes from StoredRecordOf and not from EncodeRecord, because what is
    // stored for this league is not its plain encoding: its empty week 1 is written as a save
    // would write it.
    const RecordBytes stored = StoredRecordOf(first);
    QCOMPARE(DatafileBytes(fx), QByteArray(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size())));
    // One folder and one league: the three old leagues and their two folders are gone from the
    // tree.
    QCOMPARE(NodeCount(TreeOf(w)), 2);
    QVERIFY(pvtest::Node(w, FolderKey(QStringLiteral("Rebuilt"))) != nullptr);
    // The clock runs freely in this test, so the copy is counted and its name is not compared.
    QCOMPARE(SafetyCopyCount(), 1);
}

void TestDatafileUtilities::doubtfulSetsAreTakenOnlyAfterAYes()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    OpenLeagueNumber(w, 2);
    if (QTest::currentTestFailed()) return;
    const QByteArray before = DatafileBytes(fx);
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    WriteDriveFolder('A', drive);

    // A copy with a score no score box holds.
    League damaged = LeagueIn("Damaged", "Winter");
    // LeagueIn makes a week-2 league by default, so the damage goes into a week that exists. Score
    // index 1 is game 1, which is how the message below reports it.
    damaged.week(2).Score[1] = 400;
    // The sound league comes first, so the message must count one faulty league of two and still
    // name league 2, not league 1.
    const QByteArray copy = BytesOf({LeagueIn("Sound", "Winter"), damaged});
    QVERIFY(WriteBytes(drive + "/pvale.bwl", copy));
    const QString faulty = QStringLiteral(
                               "%1/pvale.bwl holds 1 of 2 leagues that the program cannot open as they stand; the "
                               "first is league 2, with a "
                               "score of 400 in week 2, game 1.  Do you wish to restore it anyway?  ")
                               .arg(drive);
    // Two questions in turn: first the usual one about overwriting, then the one about the
    // doubtful content. The No goes to the second, so the first Yes alone must change nothing.
    fx.prompter().expectMessage(Answer::Yes, std::nullopt, Attention);
    fx.prompter().expectMessage(Answer::No, faulty, Attention);
    w.Action(QLatin1String(mnuFileRestoreA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(fx.prompter().asked()[1].icon, Icon::Exclamation);
    QCOMPARE(fx.prompter().asked()[1].defaultButton, Answer::No);
    QCOMPARE(DatafileBytes(fx), before);
    QVERIFY(w.ScoresGridShown());
    // The safety copy waits for both answers; a Yes to the first question does not make one.
    QCOMPARE(SafetyCopyCount(), 0);

    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Yes, faulty);
    fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully restored!"));
    w.Action(QLatin1String(mnuFileRestoreA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // After the second Yes the file is restored byte for byte, with the score of 400 still in it.
    // Restoring does not repair a league.
    QCOMPARE(DatafileBytes(fx), copy);
    QVERIFY(!w.ScoresGridShown());

    // A backup's text edited by hand afterwards.
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    fx.freshPrompter().expectMessage(Answer::Yes);
    // This backup gives the drive its three rebuild texts and Pinvale.set, the list they are later
    // checked against.
    w.Action(QLatin1String(mnuFileBackupA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const QString second = drive + QStringLiteral("/Rebuild2.txt");
    QByteArray text = FileBytes(second);
    // Both names are eight characters long, so the text keeps its size and its lines and can still
    // be read as a league. Just a comparison of content with the list can tell that it was
    // changed.
    text.replace("League B", "League X");
    QVERIFY(WriteBytes(second, text));
    const QByteArray backedUp = DatafileBytes(fx);
    // Puts an unrelated league in the datafile, so that a refused rebuild and a completed one can
    // be told apart.
    QVERIFY(WriteBytes(fx.path(QStringLiteral("pvale.bwl")), BytesOf({LeagueIn("Other", "Other")})));
    const QByteArray other = DatafileBytes(fx);
    const QString changed =
        QStringLiteral(
            "%1 was changed after the backup was made: it does not match %2/Pinvale.set.  Do you wish to rebuild your "
            "datafile from it anyway?  ")
            .arg(second, drive);
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::No, changed, Attention);
    w.Action(QLatin1String(mnuFileRebuildA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), other);

    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Yes, changed);
    fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully rebuilt!  "));
    w.Action(QLatin1String(mnuFileRebuildA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // The sizes are compared and not the bytes, as the second league now has the edited name.
    // Equal size means that as many records were written as were backed up.
    QCOMPARE(DatafileBytes(fx).size(), backedUp.size());
    QVERIFY(pvtest::Node(w, LeagueKey(3)) != nullptr);

    // A rebuild text missing from the set is refused without a question.
    QVERIFY(QFile::remove(drive + QStringLiteral("/Rebuild3.txt")));
    const QByteArray rebuilt = DatafileBytes(fx);
    // Rebuild2.txt is still the edited one, but no question about it is expected: a text missing
    // from the list settles the matter first, and the rebuild is refused.
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(
        Answer::Ok,
        QStringLiteral("There was a problem accessing Drive A: (%1), correct the problem and try again.\n\nCould not "
                       "read %1/Rebuild3.txt: it is missing from the backup that %1/Pinvale.set lists; nothing was "
                       "rebuilt.")
            .arg(drive),
        DriveError);
    w.Action(QLatin1String(mnuFileRebuildA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), rebuilt);
}

void TestDatafileUtilities::dataFolderFaultsAreNotBlamedOnTheDrive()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    const QByteArray before = DatafileBytes(fx);
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    WriteDriveFolder('B', drive);
    // A sound backup on the drive rules out the drive as the cause, so whatever fails next lies in
    // the data folder.
    QVERIFY(WriteBytes(drive + "/pvale.bwl", BytesOf({LeagueIn("Other", "Other")})));
    // A folder where the datafile's temporary file belongs.
    QVERIFY(QDir().mkpath(fx.path(QStringLiteral("pvale.new/in the way"))));

    fx.prompter().expectMessage(Answer::Yes);
    // The message names the temporary file, as the new content goes to pvale.new before it takes
    // the place of pvale.bwl. The old datafile is therefore still whole when the write fails.
    fx.prompter().expectMessage(Answer::Ok,
                                QStringLiteral("The datafile could not be replaced; it was left as it is.\n\nCould not "
                                               "write pvale.new for pvale.bwl: Is a directory"),
                                QStringLiteral("Datafile Error"));
    w.Action(QLatin1String(mnuFileRestoreB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), before);

    // A datafile that ends inside a record is not backed up over a good backup.
    QVERIFY(QDir(fx.path(QStringLiteral("pvale.new"))).removeRecursively());
    // The cut works because 37000 bytes is less than the three records and is not a whole number
    // of them. If the record size changes, the figure must be chosen anew here and in the message
    // below.
    QVERIFY(WriteBytes(fx.path(QStringLiteral("pvale.bwl")), before.left(37000)));
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QStringLiteral("Datafile Error"));
    w.Action(QLatin1String(mnuFileBackupB))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const QString told = fx.prompter().asked().back().text;
    QVERIFY2(told.startsWith(QStringLiteral("The datafile could not be backed up; the backup on Drive B: (%1) was "
                                            "left as it is.\n\npvale.bwl is damaged: its size, 37000 bytes")
                                 .arg(drive)),
             qPrintable(told));
    QVERIFY(!told.contains(QStringLiteral("problem accessing")));
    // The earlier backup on the drive is still there unchanged, so the datafile is checked before
    // the backup is overwritten.
    QCOMPARE(FileBytes(drive + "/pvale.bwl"), BytesOf({LeagueIn("Other", "Other")}));
}

void TestDatafileUtilities::deleteCommandsTakeASafetyCopyFirst()
{
    FixedClock clock;
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    ExpandAllSeasons(TreeOf(w));
    // The datafile before each deletion is kept, since a copy taken too late would hold the result
    // of the deletion and not what was lost.
    const QByteArray three = DatafileBytes(fx);

    // Delete league.
    Highlight(w, pvtest::Node(w, LeagueKey(2)));
    fx.prompter().expectMessage(Answer::Yes,
                                QStringLiteral("Are you sure you want to permanently remove this League?  "));
    fx.prompter().expectMessage(Answer::Ok);
    DeleteSelectedItem(w);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(LeagueCount(), 2);
    auto copies = ListSafetyCopies(DatafileName);
    QCOMPARE(int(copies.size()), 1);
    QCOMPARE(CopyBytes(copies[0]), three);

    // Delete week, in the open league.
    OpenLeagueNumber(w, 1);
    if (QTest::currentTestFailed()) return;
    const QByteArray two = DatafileBytes(fx);
    fx.freshPrompter().expectMessage(Answer::Yes,
                                     QStringLiteral("Are you sure you want to permanently delete this week?\n\n"
                                                    "Week 1 (10/28/95)"));
    DeleteWeekCommand(1);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    copies = ListSafetyCopies(DatafileName);
    QCOMPARE(int(copies.size()), 2);
    // The clock has not moved, so both copies bear the same time and the sequence number alone
    // keeps their names apart. The list is newest first, which puts number 2 at index 0.
    QCOMPARE(copies[0].file.filename().string(), std::string("pvale-000002-20261220-120501.bwl.gz"));
    QCOMPARE(copies[0].sequence, 2);
    QCOMPARE(CopyBytes(copies[0]), two);

    // Delete an empty folder; an answered No takes no copy.
    w.Action(QLatin1String(mnuLeagueClose))->trigger();
    // A folder without leagues cannot come from the datafile, so it is added to the program's list
    // directly. The tree must then be built again before the folder has a node to highlight.
    SeasonFolderList.push_back("Empty");
    Run(View::BuildSeasonTree);
    Highlight(w, pvtest::Node(w, FolderKey(QStringLiteral("Empty"))));
    fx.freshPrompter().expectMessage(Answer::No,
                                     QStringLiteral("Are you sure you want to remove this Season folder?  "));
    DeleteSelectedItem(w);
    QCOMPARE(SafetyCopyCount(), 2);
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok);
    DeleteSelectedItem(w);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // Removing the folder takes a copy too, although it holds no league. The count goes from 2 to
    // 3 with the Yes and stayed at 2 with the No.
    QCOMPARE(SafetyCopyCount(), 3);
}

void TestDatafileUtilities::failedSafetyCopyStopsTheDelete()
{
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();
    ExpandAllSeasons(TreeOf(w));
    const QByteArray before = DatafileBytes(fx);
    // A file where the folder of safety copies belongs.
    QVERIFY(WriteBytes(fx.path(QString::fromLatin1(SafetyCopiesFolderName)), "in the way"));

    Highlight(w, pvtest::Node(w, LeagueKey(2)));
    // The user confirms first and the copy fails afterwards. That failure ends the command: the
    // second message is the fault and not the report of a finished deletion.
    fx.prompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(SafetyCopyFailureTitle));
    DeleteSelectedItem(w);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(fx.prompter().asked().back().text.startsWith(QString::fromLatin1(SafetyCopyFailureText)));
    QCOMPARE(DatafileBytes(fx), before);

    OpenLeagueNumber(w, 1);
    if (QTest::currentTestFailed()) return;
    const League open = CurrentLeague.league;
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(SafetyCopyFailureTitle));
    DeleteWeekCommand(1);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), before);
    // The deletion of a week works on the open league, so the league in memory must be unchanged
    // as well as the file. Otherwise a later save would carry out the deletion after all.
    QVERIFY(CurrentLeague.league == open);

    // Restore stops the same way, before anything is replaced.
    const QString drive = fx.path(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(drive));
    QVERIFY(WriteBytes(drive + "/pvale.bwl", BytesOf({LeagueIn("Other", "Other")})));
    WriteDriveFolder('A', drive);
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(SafetyCopyFailureTitle));
    w.Action(QLatin1String(mnuFileRestoreA))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), before);
    // The copy is attempted before the league is closed, so a failed one leaves the scores on the
    // screen.
    QVERIFY(w.ScoresGridShown());
}

void TestDatafileUtilities::restoreASafetyCopyPutsTheDatafileBack()
{
    FixedClock clock;
    pvtest::ProgramFixture fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    QVERIFY(DeriveSeasonFolders());
    frmMain& w = fx.startProgram();

    fx.prompter().expectMessage(Answer::Ok, QStringLiteral("There are no safety copies to restore.  "),
                                QStringLiteral("Restore a Safety Copy"));
    w.Action(QLatin1String(mnuFileRestoreSafetyCopy))->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));

    const QByteArray three = DatafileBytes(fx);
    ExpandAllSeasons(TreeOf(w));
    Highlight(w, pvtest::Node(w, LeagueKey(3)));
    fx.freshPrompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok);
    DeleteSelectedItem(w);
    // Moves the clock on by 61 seconds, from 12:05:01 to 12:06:02, so the two copies differ in
    // both the minute and the second shown in the list. The FixedClock object still releases the
    // clock at the end.
    FixClock(Noon + 61.0 / 86400.0);
    // League 3 is already gone, so the copy made by this deletion holds two leagues, while the
    // first one holds three.
    Highlight(w, pvtest::Node(w, LeagueKey(1)));
    fx.prompter().expectMessage(Answer::Yes);
    fx.prompter().expectMessage(Answer::Ok);
    DeleteSelectedItem(w);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(LeagueCount(), 1);
    // A copy from before numbering, named for a later time: older all the same.
    QVERIFY(WriteBytes(
        fx.path(QStringLiteral("Safety Copies/pvale-20261221-080000.bwl")),
        BytesOf({LeagueIn("W", "Winter"), LeagueIn("X", "Winter"), LeagueIn("Y", "Winter"), LeagueIn("Z", "Winter")})));

    // The list, newest first; the older numbered copy is chosen.
    QStringList rows;
    fx.freshPrompter();
    // The menu command does not return while the dialog is open. The first function therefore
    // works the dialog from inside, and the second queues the answers and then triggers the
    // command that opens it.
    const int result = pvtest::RunModal(
        fx, QStringLiteral("frmSafetyCopies"),
        [&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("lstSafetyCopies"));
            QVERIFY(list != nullptr);
            // The rows are copied as text while the dialog is open and compared after it has
            // closed.
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = list->topLevelItem(i);
                rows << row->text(0) + " | " + row->text(1) + " | " + row->text(2);
            }
            // Row 0 is the copy of 12:06:02 with two leagues, so row 1 is the one of 12:05:01 with
            // three. Choosing a row other than the first proves that the selection is obeyed.
            list->setCurrentItem(list->topLevelItem(1));
            pvtest::Click(d, QStringLiteral("btnRestore"));
        },
        [&] {
            fx.prompter().expectMessage(
                Answer::Yes,
                QStringLiteral("Are you sure you wish to restore your datafile from the safety copy of Dec 20, 2026 "
                               "12:05:01 PM? Your current datafile will be overwritten.  "),
                Attention);
            fx.prompter().expectMessage(Answer::Ok, QStringLiteral("Datafile has been successfully restored!"));
            w.Action(QLatin1String(mnuFileRestoreSafetyCopy))->trigger();
        });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // The last column is the number of leagues in the copy. The unnumbered file stands last
    // although its date is the latest, as numbered copies go before it whatever the times say.
    QCOMPARE(rows, QStringList({"Dec 20, 2026 | 12:06:02 PM | 2", "Dec 20, 2026 | 12:05:01 PM | 3",
                                "Dec 21, 2026 | 08:00:00 AM | 4"}));
    QCOMPARE(DatafileBytes(fx), three);
    // Two copies from the deletions, the file written by hand, and one that the restore itself
    // took of the datafile with one league. A restore can thus be undone in its turn.
    QCOMPARE(SafetyCopyCount(), 4);
    QVERIFY(pvtest::Node(w, FolderKey(QStringLiteral("Summer"))) != nullptr);
    QCOMPARE(NodeCount(TreeOf(w)), 5);

    // Cancel puts nothing back.
    fx.freshPrompter();
    pvtest::RunModal(
        fx, QStringLiteral("frmSafetyCopies"), [&](QDialog& d) { pvtest::Click(d, QStringLiteral("btnCancel")); },
        [&] { w.Action(QLatin1String(mnuFileRestoreSafetyCopy))->trigger(); });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(DatafileBytes(fx), three);
    QCOMPARE(SafetyCopyCount(), 4);
}

void TestDatafileUtilities::preferencesEditTheDriveFolders()
{
    pvtest::ProgramFixture fx;
    WriteDriveFolder('A', QStringLiteral("/media/stick/pinvale"));
    // Opens the dialog and hands it to the given function. Passing the steps in lets the test open
    // it twice, once to cancel and once to save.
    auto openPreferences = [&](const std::function<void(QDialog&)>& drive) {
        return pvtest::RunModal(fx, QStringLiteral("frmPreferences"), drive, [] { ShowPreferencesDialog(); });
    };

    openPreferences([&](QDialog& d) {
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtDriveA"))->text(), QStringLiteral("/media/stick/pinvale"));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtDriveB"))->text(), QString());
        fx.prompter().expectFolder(QStringLiteral("/home/bowler/backup"));
        pvtest::Click(d, QStringLiteral("btnBrowseB"));
        fx.prompter().expectFolder(QString());  // cancelled: the box keeps its folder
        pvtest::Click(d, QStringLiteral("btnBrowseA"));
        // By now the box for drive B: holds the folder just chosen, but the dialog is left by
        // Cancel. The check below proves that browsing fills the box and stores nothing.
        pvtest::Click(d, QStringLiteral("btnCancel"));
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(ReadDriveFolder('B'), QString());

    openPreferences([&](QDialog& d) {
        fx.prompter().expectFolder(QStringLiteral("/home/bowler/backup"));
        pvtest::Click(d, QStringLiteral("btnBrowseB"));
        QLineEdit* a = d.findChild<QLineEdit*>(QStringLiteral("txtDriveA"));
        a->clear();
        // The trailing space is typed on purpose: the stored folder is expected without it. The
        // box is cleared first, as typing would otherwise add to the folder shown there.
        QTest::keyClicks(a, QStringLiteral("/mnt/usb "));
        pvtest::Click(d, QStringLiteral("btnSave"));
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(ReadDriveFolder('A'), QStringLiteral("/mnt/usb"));
    QCOMPARE(ReadDriveFolder('B'), QStringLiteral("/home/bowler/backup"));
}

// Supplies main, which makes the application object and runs the slots. The class is declared in a
// source file and not in a header, so the generated .moc file has to be included after it.
QTEST_MAIN(TestDatafileUtilities)
#include "test_datafileutilities.moc"
