/*
 * Drives the CSV export and import through the main window's menu actions, with a scripted
 * prompter standing in for the user. A test queues the dialogs it expects together with their
 * answers, triggers an action, and then compares files, datafile bytes, league count and safety
 * copies. The queueing must come before the trigger, because the answers are needed while the
 * action runs. Each test gets a new fixture and output folder, and what the prompter found wrong
 * is reported when the test ends. Helpers such as LeagueCount and the global CurrentLeague work on
 * the running program's data, so startWithSample comes first.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/frames.h"
#include "core/leaguecsv.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"
#include "utils/csvcommands.h"

using namespace pv;

namespace {

const QString ExportLeagueTitle = QStringLiteral("Export League to CSV");
const QString ExportAllTitle = QStringLiteral("Export All Leagues to CSV");
const QString ImportTitle = QStringLiteral("Import League from CSV");
// Ends in a blank line, so that a row's reason can be appended as it stands to form the whole
// message.
const QString Refused = QStringLiteral("The league could not be imported. Nothing was written.\n\n");

// Cast to int because QCOMPARE wants both sides of one type and the tests compare with plain
// numbers.
int SafetyCopies() { return int(ListSafetyCopies(DatafileName).size()); }

// A file that cannot be opened gives an empty array, the same as an empty file, so compare the
// result with known content or check that the file exists.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. A failed QVERIFY leaves only this helper: the test is marked as
// failed, but its caller carries on. The file is closed on return, so the program reads complete
// bytes afterwards.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Comparing as bytes keeps line ends and encoding part of the check.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

// Qt Test calls the private slots as tests, with init() and cleanup() around each one and around
// each data row. The slot ending in _data supplies the rows for the slot of the same name.
class TestCsvCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportLeagueWritesTheOpenLeaguesPair();
    void exportAllAndImportGiveBackTheSampleLeagues();
    void exportAllAsksOnceBeforeReplacing();
    void importShowsTheLeagueInItsFolder();
    void importOfALeagueHeldAlreadyGivesItAFreshIdentity();
    void refusedImportChangesNothing_data();
    void refusedImportChangesNothing();
    void aFailedSafetyCopyStopsTheImport();
    void importIntoAnEmptyDatafileEnablesTheCareer();

private:
    frmMain& startWithSample();
    // A disabled action ignores trigger(), so nothing would be asked and the queued dialogs would
    // stay unused.
    void trigger(const char* item) { fx->mainWindow()->Action(QLatin1String(item))->trigger(); }
    // Only joins the names; the file need not exist.
    QString out(const QString& name) const { return QDir(m_out).filePath(name); }

    // Held by pointer so that init() can build a new fixture and cleanup() can destroy it between
    // tests.
    std::unique_ptr<pvtest::ProgramFixture> fx;
    QString m_out;
};

// The output folder lies under the fixture's path and has a space in its name, so the paths in the
// tests hold one too.
void TestCsvCommands::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    m_out = fx->path(QStringLiteral("csv out"));
    QDir().mkpath(m_out);
}

// The failures are copied before the fixture that holds them is destroyed. The check stands last
// because a failing QVERIFY2 returns at once and would skip the reset, leaving the program alive
// into the next init().
void TestCsvCommands::cleanup()
{
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

// The datafile and its season folders must be in place before the program starts. A failed copy
// only warns: QVERIFY returns without a value and cannot be used in a function that returns a
// reference. The test then fails on its own checks.
frmMain& TestCsvCommands::startWithSample()
{
    if (!fx->useSampleDatafile()) qWarning("sample datafile not copied");
    DeriveSeasonFolders();
    return fx->startProgram();
}

// Exports one league by way of the save chooser: cancelled, then under a new name, then over a
// setup file that is already there, answered first No and then Yes.
void TestCsvCommands::exportLeagueWritesTheOpenLeaguesPair()
{
    frmMain& w = startWithSample();
    // The item is enabled only while a league is open, so it is checked on both sides of opening
    // one.
    QVERIFY(!w.Action(QLatin1String(mnuLeagueExportCsv))->isEnabled());
    SelectNode(w, pvtest::Node(w, LeagueKey(1)));
    OpenSelectedLeague(w);
    QVERIFY(w.Action(QLatin1String(mnuLeagueExportCsv))->isEnabled());

    // Cancelling the chooser writes nothing.
    const QString proposed = QDir(QDir::homePath()).filePath(QStringLiteral("Tuesday Trios 1996-97.csv"));
    // An empty name is the chooser's answer for a cancel. The proposed name is the league's
    // description with ".csv", in the home folder.
    fx->prompter().expectSaveFile(QString(), proposed);
    trigger(mnuLeagueExportCsv);
    QVERIFY(QDir(m_out).isEmpty());

    // A name typed without ".csv" gets it.
    fx->prompter().expectSaveFile(out(QStringLiteral("trios")), proposed);
    // From the typed "trios" come trios.csv and trios-league.csv, and the message must name both.
    fx->prompter().expectMessage(Answer::Ok,
                                 QStringLiteral("The league \"Tuesday Trios 1996-97\" was exported to\n%1\nwith its "
                                                "setup in\n%2")
                                     .arg(out(QStringLiteral("trios.csv")), out(QStringLiteral("trios-league.csv"))),
                                 ExportLeagueTitle);
    trigger(mnuLeagueExportCsv);
    QCOMPARE(fx->prompter().asked().back().icon, Icon::Information);

    // The league as stored, whose lane condition names are blank, not the
    // working copy that shows their defaults.
    const LeagueCsvTexts texts = LeagueCsvOf(pvtest::StoredLeague(*fx, 1));
    QCOMPARE(FileBytes(out(QStringLiteral("trios.csv"))), Bytes(texts.scores));
    QCOMPARE(FileBytes(out(QStringLiteral("trios-league.csv"))), Bytes(texts.setup));
    // A blank name leaves nothing between the comma and the line end; a default filled in by the
    // working copy would show up here.
    QVERIFY(texts.setup.find("Lane Condition Name 0,\r\n") != std::string::npos);

    // The chooser asks only about the name it was given; the setup file
    // beside it is asked about before it is replaced.
    WriteBytes(out(QStringLiteral("trios-league.csv")), "mine");
    const QString question =
        QStringLiteral("%1\nalready exists. Replace it?").arg(out(QStringLiteral("trios-league.csv")));
    fx->prompter().expectSaveFile(out(QStringLiteral("trios.csv")), proposed);
    // No further message is queued after the No, so a report of success would be one too many. The
    // file must still hold "mine".
    fx->prompter().expectMessage(Answer::No, question, ExportLeagueTitle);
    trigger(mnuLeagueExportCsv);
    QCOMPARE(FileBytes(out(QStringLiteral("trios-league.csv"))), QByteArray("mine"));
    fx->prompter().expectSaveFile(out(QStringLiteral("trios.csv")), proposed);
    // The same question answered Yes, followed by the closing message, whose text was already
    // checked above.
    fx->prompter().expectMessage(Answer::Yes, question, ExportLeagueTitle).expectMessage(Answer::Ok);
    trigger(mnuLeagueExportCsv);
    QCOMPARE(FileBytes(out(QStringLiteral("trios-league.csv"))), Bytes(texts.setup));
}

// A round trip: four leagues go out as eight files and come back as records 5 to 8, which must
// equal records 1 to 4 byte for byte.
void TestCsvCommands::exportAllAndImportGiveBackTheSampleLeagues()
{
    startWithSample();
    const QByteArray sample = pvtest::DatafileBytes(*fx);
    QCOMPARE(LeagueCount(), 4);
    fx->prompter().expectFolder(m_out);
    fx->prompter().expectMessage(Answer::Ok, QStringLiteral("4 leagues were exported to\n%1").arg(m_out),
                                 ExportAllTitle);
    trigger(mnuFileExportAllCsv);
    const QStringList names = QDir(m_out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names.size(), 8);
    // The setup file sorts first because '-' comes before '.' in "...97-league.csv" and
    // "...97.csv".
    QCOMPARE(names.first(), QStringLiteral("001 Tuesday Trios 1996-97-league.csv"));

    // One file is chosen per league. The second entry is a setup file, to show that either half of
    // a pair leads to the whole league. The order must follow the record numbers, or the byte
    // comparison below fails.
    const char* const files[] = {"001 Tuesday Trios 1996-97.csv", "002 Thursday Doubles 1996-97-league.csv",
                                 "003 Summer Fun 1997.csv", "004 Tuesday Trios 1997-98.csv"};
    for (const char* file : files) {
        fx->prompter().expectFile(out(QLatin1String(file)));
        fx->prompter().expectMessage(Answer::Ok, {}, ImportTitle);
        trigger(mnuFileImportCsv);
    }
    QCOMPARE(LeagueCount(), 8);
    const QByteArray after = pvtest::DatafileBytes(*fx);
    // The imports only append: the old part is unchanged, and what follows it is a second copy of
    // the sample.
    QCOMPARE(after.left(sample.size()), sample);
    QCOMPARE(after.mid(sample.size()), sample);
    // One copy for each of the four imports; the export, which leaves the datafile alone, makes
    // none.
    QCOMPARE(SafetyCopies(), 4);
}

// Exporting into a folder that already holds files brings one question for the whole set, not one
// per file.
void TestCsvCommands::exportAllAsksOnceBeforeReplacing()
{
    startWithSample();
    fx->prompter().expectFolder(m_out).expectMessage(Answer::Ok);
    trigger(mnuFileExportAllCsv);
    const QString mine = out(QStringLiteral("003 Summer Fun 1997.csv"));
    WriteBytes(mine, "mine");
    // Of the eight files one is now missing, which makes the seven in the question. It also shows
    // after a No that not even the file with nothing to replace was written.
    QFile::remove(out(QStringLiteral("004 Tuesday Trios 1997-98-league.csv")));

    const QString question =
        QStringLiteral("7 of the files to be written already exist in\n%1\nReplace them?").arg(m_out);
    fx->prompter().expectFolder(m_out).expectMessage(Answer::No, question, ExportAllTitle);
    trigger(mnuFileExportAllCsv);
    // No is the default button, so a careless Enter replaces nothing.
    QCOMPARE(fx->prompter().asked().back().defaultButton, Answer::No);
    QCOMPARE(FileBytes(mine), QByteArray("mine"));
    QVERIFY(!QFile::exists(out(QStringLiteral("004 Tuesday Trios 1997-98-league.csv"))));

    fx->prompter().expectFolder(m_out).expectMessage(Answer::Yes, question).expectMessage(Answer::Ok);
    trigger(mnuFileExportAllCsv);
    QCOMPARE(FileBytes(mine), Bytes(LeagueCsvOf(pvtest::StoredLeague(*fx, 3)).scores));
    QVERIFY(QFile::exists(out(QStringLiteral("004 Tuesday Trios 1997-98-league.csv"))));

    // A folder that cannot be written names the file that failed.
    fx->prompter().expectFolder(fx->path(QStringLiteral("missing"))).expectMessage(Answer::Ok, {}, ExportAllTitle);
    trigger(mnuFileExportAllCsv);
    QVERIFY(fx->prompter().asked().back().text.startsWith(QStringLiteral("The export stopped after 0 leagues of 4.")));
    QVERIFY(fx->prompter().asked().back().text.contains(QStringLiteral("001 Tuesday Trios 1996-97-league.csv")));
    QCOMPARE(fx->prompter().asked().back().icon, Icon::Critical);
}

void TestCsvCommands::importShowsTheLeagueInItsFolder()
{
    frmMain& w = startWithSample();
    // A stored league with a new description and folder name, so its import must add a season
    // folder and cannot be mistaken for the original.
    League spring = pvtest::StoredLeague(*fx, 3);
    spring.LeagueDescription = "Spring Fling";
    spring.ExtraText[FolderText] = "Spring 1998";
    QVERIFY(WriteLeagueCsv(std::filesystem::path(out(QStringLiteral("spring.csv")).toStdString()), spring).ok());
    // A league open before the import is closed by it, so the tree shows.
    SelectNode(w, pvtest::Node(w, LeagueKey(1)));
    OpenSelectedLeague(w);
    QVERIFY(!TreeOf(w).isVisible());

    // The setup file is chosen here although the pair was written under the name of the scores
    // file.
    fx->prompter().expectFile(out(QStringLiteral("spring-league.csv")));
    fx->prompter().expectMessage(
        Answer::Ok, QStringLiteral("The league \"Spring Fling\" was imported into the season folder \"Spring 1998\"."),
        ImportTitle);
    trigger(mnuFileImportCsv);
    QCOMPARE(fx->prompter().asked().back().icon, Icon::Information);

    QCOMPARE(LeagueCount(), 5);
    // The new record must match the encoded league in all RecordSize bytes. QByteArray copies them
    // while the temporary returned by EncodeRecord still exists.
    QCOMPARE(pvtest::RecordBytesOf(*fx, 5),
             QByteArray(reinterpret_cast<const char*>(EncodeRecord(spring).data()), qsizetype(RecordSize)));
    // Retries while events are handled, since the tree need not be visible the moment the action
    // returns. The node is looked up only after that.
    QTRY_VERIFY(TreeOf(w).isVisible());
    QTreeWidgetItem* node = pvtest::Node(w, LeagueKey(5));
    QVERIFY(node != nullptr);
    QCOMPARE(node->text(0), QStringLiteral("Spring Fling"));
    QCOMPARE(node->parent()->text(0), QStringLiteral("Spring 1998"));
    // The import leaves its league highlighted in the tree and its number in CurrentLeague, though
    // the league open before was number 1.
    QCOMPARE(HighlightedNode(TreeOf(w)), node);
    QCOMPARE(int(CurrentLeague.recordNumber), 5);
    QCOMPARE(SafetyCopies(), 1);
}

// Importing a league whose identity is already in the datafile must give the copy a new one and
// leave the first as it was.
void TestCsvCommands::importOfALeagueHeldAlreadyGivesItAFreshIdentity()
{
    startWithSample();
    const std::string id = "0123456789abcdef0123456789abcdef";
    // LoadLeague and SaveLeague work on the record that CurrentLeague names, so the number is set
    // first. Saving puts the identity in the datafile, and the file written next carries the same
    // one.
    CurrentLeague.recordNumber = 3;
    QVERIFY(LoadLeague());
    CurrentLeague.league.ExtraText[IdentityText] = id;
    QVERIFY(SaveLeague());
    QVERIFY(WriteLeagueCsv(std::filesystem::path(out(QStringLiteral("copy.csv")).toStdString()), CurrentLeague.league)
                .ok());

    fx->prompter().expectFile(out(QStringLiteral("copy.csv")));
    fx->prompter().expectMessage(Answer::Ok, std::nullopt, ImportTitle);
    trigger(mnuFileImportCsv);
    // Checked here and not only in cleanup(), so that an unexpected dialog is reported with its
    // text before the count below fails for the same reason.
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    QCOMPARE(LeagueCount(), 5);
    const std::string imported = LeagueIdentityOf(pvtest::StoredLeague(*fx, 5));
    QCOMPARE(LeagueIdentityOf(pvtest::StoredLeague(*fx, 3)), id);
    QVERIFY(imported != id);
    // The new identity has the length of the old one, 32 characters.
    QCOMPARE(imported.size(), std::size_t(32));
}

// `chosen` is the file picked in the dialog, `replace` and `with` are the edit made to the
// exported pair, and `reason` is the end of the message. An empty `replace` means that the setup
// file is removed instead.
void TestCsvCommands::refusedImportChangesNothing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("reason");

    // The edit and the complaint are in the same file; the message names the row, the column and
    // the text found there.
    QTest::newRow("a score that is none")
        << "001 Tuesday Trios 1996-97.csv"
        << ",191,"
        << ",2x0,"
        << "001 Tuesday Trios 1996-97.csv, row 2, column \"Score 2\": \"2x0\" is not a score from 0 to 300.";
    // The setup file is edited, but the complaint names the scores file: its row 2 still uses
    // "Bowling Ball", which the setup no longer lists.
    QTest::newRow("a ball the league has not")
        << "001 Tuesday Trios 1996-97-league.csv"
        << "Spare Ball,Average,173"
        << "Bowling Ball,Average,173"
        << "001 Tuesday Trios 1996-97.csv, row 2, column \"Ball 2\": \"Bowling Ball\" is not a ball of the league.";
    // The scores file is chosen while the fault lies in the setup file, so the message must name
    // the file at fault and not the one picked.
    QTest::newRow("a name outside Windows-1252")
        << "001 Tuesday Trios 1996-97.csv"
        << "Pat Smith"
        << "Pat Smith ☃"
        << "001 Tuesday Trios 1996-97-league.csv, row 3, column \"Value\": Bowler: \"☃\" is not a Windows-1252 "
           "character, which the datafile cannot store.";
    QTest::newRow("no setup file") << "001 Tuesday Trios 1996-97.csv" << QString() << QString()
                                   << "The setup file \"001 Tuesday Trios 1996-97-league.csv\" was not found beside "
                                      "\"001 Tuesday Trios 1996-97.csv\".";
}

void TestCsvCommands::refusedImportChangesNothing()
{
    QFETCH(QString, chosen);
    QFETCH(QString, replace);
    QFETCH(QString, with);
    QFETCH(QString, reason);

    startWithSample();
    fx->prompter().expectFolder(m_out).expectMessage(Answer::Ok);
    trigger(mnuFileExportAllCsv);
    const QString scores = out(QStringLiteral("001 Tuesday Trios 1996-97.csv"));
    const QString setup = out(QStringLiteral("001 Tuesday Trios 1996-97-league.csv"));
    if (replace.isEmpty()) {
        QFile::remove(setup);
    } else {
        // The text is in one of the pair.
        for (const QString& file : {scores, setup}) {
            QByteArray bytes = FileBytes(file);
            if (!bytes.contains(replace.toUtf8())) continue;
            // Only the first occurrence is changed. Position and length are counted in UTF-8
            // bytes, not characters: "Pat Smith ☃" is 11 characters but 13 bytes.
            bytes.replace(bytes.indexOf(replace.toUtf8()), replace.toUtf8().size(), with.toUtf8());
            WriteBytes(file, bytes);
        }
    }
    // Taken after the export and just before the import, so a difference can only come from the
    // import.
    const QByteArray before = pvtest::DatafileBytes(*fx);

    fx->prompter().expectFile(out(chosen));
    fx->prompter().expectMessage(Answer::Ok, Refused + reason, ImportTitle);
    trigger(mnuFileImportCsv);
    QCOMPARE(fx->prompter().asked().back().icon, Icon::Exclamation);
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
    // No safety copy either: the pair is refused before the import gets as far as making one.
    QCOMPARE(SafetyCopies(), 0);
}

// The pair is valid here, so the import gets as far as the safety copy. When that fails it must
// stop before touching the datafile.
void TestCsvCommands::aFailedSafetyCopyStopsTheImport()
{
    startWithSample();
    fx->prompter().expectFolder(m_out).expectMessage(Answer::Ok);
    trigger(mnuFileExportAllCsv);
    // A file where the copies' folder belongs: no copy can be made.
    WriteBytes(fx->path(QString::fromLatin1(SafetyCopiesFolderName)), "in the way");
    const QByteArray before = pvtest::DatafileBytes(*fx);

    fx->prompter().expectFile(out(QStringLiteral("003 Summer Fun 1997.csv")));
    // This is the only message queued, so a report of a finished import after it would count as
    // unexpected.
    fx->prompter().expectMessage(Answer::Ok, {}, QStringLiteral("Safety Copy"));
    trigger(mnuFileImportCsv);
    QVERIFY(fx->prompter().asked().back().text.startsWith(QString::fromLatin1(SafetyCopyFailureText)));
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
}

void TestCsvCommands::importIntoAnEmptyDatafileEnablesTheCareer()
{
    frmMain& w = startWithSample();
    // Read and written out before the deletions below, which leave no league to export.
    const League first = pvtest::StoredLeague(*fx, 1);
    QVERIFY(WriteLeagueCsv(std::filesystem::path(out(QStringLiteral("first.csv")).toStdString()), first).ok());
    // Deletes from the last number down, 4, 3, 2, 1, so that each number is still within the count
    // as it shrinks.
    for (int n = LeagueCount(); n >= 1; --n) QVERIFY(DeleteLeague(n).ok());
    // DeleteLeague was called directly, not through the menu, so the window has to be told before
    // its actions match the empty datafile.
    LeaguesChanged(0);
    QVERIFY(!w.Action(QLatin1String(mnuStatsCareer))->isEnabled());

    fx->prompter().expectFile(out(QStringLiteral("first.csv"))).expectMessage(Answer::Ok, {}, ImportTitle);
    trigger(mnuFileImportCsv);
    QCOMPARE(LeagueCount(), 1);
    // Nothing calls LeaguesChanged after the import here; the import itself must bring the action
    // back.
    QVERIFY(w.Action(QLatin1String(mnuStatsCareer))->isEnabled());
}

// The class has Q_OBJECT and is defined in this source file, so the generated moc code is included
// at the end, after the definition it needs.
QTEST_MAIN(TestCsvCommands)
#include "test_csvcommands.moc"
