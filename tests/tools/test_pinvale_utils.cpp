// Runs the built pinvale-utils in a private temporary folder: each
// subcommand once where it succeeds and once where it must refuse, with the
// datafile byte for byte as it was after a refusal.

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/datafilelock.h"
#include "core/datafileutilities.h"
#include "core/extradb.h"
#include "core/fixtures.h"
#include "core/frames.h"
#include "core/framescsv.h"
#include "core/framesfixture.h"
#include "core/handicap.h"
#include "core/leaguecsv.h"
#include "core/lockholder.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "toolrun.h"

namespace {

namespace fs = std::filesystem;
using pvtest::DatafileOf;
using pvtest::MakeLeague;
using pvtest::ReadFile;
using pvtest::WriteFile;

using Outcome = pvtest::ToolOutcome;

// Runs pinvale-utils with `args` in the current folder, collecting stdout
// and stderr.
Outcome RunUtils(const std::vector<std::string>& args) { return pvtest::RunTool(PINVALE_UTILS, args); }

// Gives the exact bytes of one league's record, so that an expected datafile can be put together
// by joining records in league order, as Rebuild does with leagues 4 and 5.
std::string Stored(const pv::League& league) { return pvtest::AsString(pv::StoredRecordOf(league)); }

// Starts each test with the same state: a datafile of three leagues in the current folder, an
// empty folder "drive" to stand for the backup drive, and no safety copies yet.
class PinvaleUtils : public pvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class has to be set up first, as the relative names below are meant for its
        // temporary folder.
        pvtest::TempFolderTest::SetUp();
        fs::create_directory("drive");
        WriteFile(pv::DatafileName, mine);
    }
    // Reads the file again on each call and returns a copy, so a value kept before a run can be
    // compared with a call made after it.
    std::string datafile() const { return ReadFile(pv::DatafileName); }
    // Tells whether a run got as far as replacing the datafile: the count goes up by one with a
    // replacement that succeeds and stays as it was after a refusal.
    int safetyCopies() const { return static_cast<int>(pv::ListSafetyCopies(pv::DatafileName).size()); }

    // Built in memory before SetUp writes it out, and const, so it remains the reference for
    // "unchanged" whatever a run does to the file.
    const std::string mine = DatafileOf({MakeLeague(1), MakeLeague(2), MakeLeague(3)});
};

TEST_F(PinvaleUtils, Backup)
{
    Outcome r = RunUtils({"backup", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Backed up 3 leagues and their rebuild texts to drive\n");
    EXPECT_EQ(r.err, "");
    // The datafile is checked byte for byte. The text of the last league, 3, shows that the run
    // went through the whole datafile and not just its first record.
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), mine);
    EXPECT_EQ(ReadFile("drive/Rebuild3.txt"), pv::RebuildTextOf(MakeLeague(3)));

    // A missing folder is refused and not created. The message has the general line first and the
    // particular cause after it.
    r = RunUtils({"backup", "nowhere"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "pinvale-utils: There was a problem accessing nowhere, correct the problem and try again.\n"
              "The folder nowhere does not exist.\n");
}

TEST_F(PinvaleUtils, Restore)
{
    // The third argument is left blank on purpose: the restore fills it in, so the result is
    // compared with a league named "Sample Season #1" and not with the bytes of the backup.
    const std::string backup = DatafileOf({MakeLeague(7, 3, "")});
    WriteFile("drive/pvale.bwl", backup);
    Outcome r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Datafile has been successfully restored! (1 league from drive)\n");
    // As the menu command: the folders derived again, a blank one named.
    pv::League named = MakeLeague(7, 3, "Sample Season #1");
    EXPECT_EQ(datafile(), Stored(named));
    // The datafile that was replaced is kept as a safety copy. The refused restore further down
    // must leave this count at 1.
    EXPECT_EQ(safetyCopies(), 1);

    const std::string now = datafile();
    // Five bytes are far less than one record, so the file cannot be taken for a datafile of any
    // number of leagues.
    WriteFile("drive/pvale.bwl", "short");
    r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("drive/pvale.bwl is not a datafile"), std::string::npos) << r.err;
    EXPECT_EQ(datafile(), now);
    EXPECT_EQ(safetyCopies(), 1);
}

// The extra database goes into the set and comes back with the datafile;
// when it cannot, the datafile is restored all the same and the run fails
// saying what was not.
TEST_F(PinvaleUtils, BackupAndRestoreCarryTheExtraDatabase)
{
    // Opens the database anew on each call, so it sees the file the tool may have put in place. A
    // failure gives -1 and no maximum gives 0, and neither can be mistaken for the 40 or 60 the
    // test stores.
    const auto maximum = [] {
        std::unique_ptr<pv::ExtraDatabase> db;
        pv::HandicapSettings settings;
        if (!pv::ExtraDatabase::Open(pv::ExtraDatabaseName, db) || !db->HandicapOf("league", settings)) return -1;
        return settings.maximum.value_or(0);
    };
    // The database is closed when the lambda returns, before the tool is run on the same file. An
    // ASSERT in here ends the lambda only, not the test.
    const auto setMaximum = [](int most) {
        std::unique_ptr<pv::ExtraDatabase> db;
        ASSERT_TRUE(pv::ExtraDatabase::Open(pv::ExtraDatabaseName, db));
        ASSERT_TRUE(db->SaveHandicap("league", pv::HandicapSettings{true, 220, 90, most, {}}));
    };
    setMaximum(40);
    Outcome r = RunUtils({"backup", "drive"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists("drive/pvale-extra.db"));

    // The live value is moved away from the saved one, so that reading 40 after the restore can
    // only mean it came back from the drive.
    setMaximum(60);
    r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(maximum(), 40);

    // Database and datafile are both made to differ from the set on the drive. Afterwards each
    // shows by itself whether it was replaced: the datafile must be `mine` again while the maximum
    // is still 60.
    setMaximum(60);
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(9)}));
    ::chmod(pv::ExtraDatabaseName, 0444);
    r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(pv::ExtraDatabaseNotReplacedText), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("pvale-extra.db: it is read-only"), std::string::npos) << r.err;
    EXPECT_EQ(datafile(), mine);
    EXPECT_EQ(maximum(), 60);
}

TEST_F(PinvaleUtils, Rebuild)
{
    // WriteRebuildText writes the texts alone, without the Pinvale.set that the backup command
    // adds.
    ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(4)));
    ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild2.txt", MakeLeague(5)));
    // Texts without the list a backup leaves: refused unless forced.
    Outcome r = RunUtils({"rebuild", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "pinvale-utils: There is no drive/Pinvale.set, the list of files a backup leaves, so nothing tells "
              "whether the rebuild texts there are one whole backup. 2 rebuild texts were found, Rebuild1.txt to "
              "Rebuild2.txt.\n"
              "Nothing was changed; give --force to rebuild from these texts.\n");
    EXPECT_EQ(datafile(), mine);
    r = RunUtils({"rebuild", "--force", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Datafile has been successfully rebuilt! (2 leagues from drive)\n");
    // The leagues are stored in the order of the numbers in the file names: Rebuild1.txt gives
    // league 1, Rebuild2.txt league 2.
    EXPECT_EQ(datafile(), Stored(MakeLeague(4)) + Stored(MakeLeague(5)));
    std::string copied;
    // The copy is read through ReadSafetyCopy because it is stored compressed, so its raw bytes
    // would not equal `mine`. With no copy listed, at(0) throws and the test fails instead of
    // reading past the end.
    ASSERT_TRUE(pv::ReadSafetyCopy(pv::ListSafetyCopies(pv::DatafileName).at(0).file, copied));
    EXPECT_EQ(copied, mine);

    const std::string now = datafile();
    std::string text = pv::RebuildTextOf(MakeLeague(5));
    // Both strings are 10 characters, the old one with its trailing space, so the line end stays
    // where it was. The new value has the form of a date but names a day February does not have.
    text.replace(text.find(" 1/1/1980 \r\n"), 10, " 2/30/1996");
    WriteFile("drive/Rebuild2.txt", text);
    // The option is accepted after the folder as well as before it. It gets past doubts about a
    // set, but not past a text that cannot be read, and the sound Rebuild1.txt is not stored on
    // its own either.
    r = RunUtils({"rebuild", "drive", "--force"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "pinvale-utils: There was a problem accessing drive, correct the problem and try again.\n"
              "Could not read drive/Rebuild2.txt, line 143: \"2/30/1996\" is not a date.\n");
    EXPECT_EQ(datafile(), now);
}

TEST_F(PinvaleUtils, RebuildTextIsWhatTheBackupWrites)
{
    ASSERT_EQ(RunUtils({"backup", "drive"}).exitCode, 0);
    Outcome r = RunUtils({"rebuild-text", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Standard output carries the text and nothing else, so it can be sent straight to a file.
    // That is why the line saying what was written goes to standard error.
    EXPECT_EQ(r.out, ReadFile("drive/Rebuild2.txt"));
    EXPECT_EQ(r.err, "Wrote the rebuild text of league 2 (Rebuild2.txt)\n");

    // One number past the last league, one below the first, and one that begins with a valid
    // number: "2x" must not be read as 2. The message repeats the argument as it was typed.
    for (const char* n : {"4", "0", "2x"}) {
        r = RunUtils({"rebuild-text", n});
        EXPECT_EQ(r.exitCode, 2) << n;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "pinvale-utils: there is no league " + std::string(n) + " in pvale.bwl, which holds 3 leagues\n");
    }
}

// What a menu command asks about, the tool refuses unless given --force.
TEST_F(PinvaleUtils, DoubtfulCopiesAndSetsNeedForce)
{
    pv::League damaged = MakeLeague(2);
    // A game cannot score more than 300. The index is the game number the message gives, so
    // Score[3] of week 1 is reported as week 1, game 3.
    damaged.week(1).Score[3] = 400;
    const std::string copy = DatafileOf({MakeLeague(1), damaged});
    WriteFile("drive/pvale.bwl", copy);
    Outcome r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "pinvale-utils: drive/pvale.bwl holds 1 of 2 leagues that the program cannot open as they stand; the "
              "first is league 2, with a score of 400 in week 1, game 3.\n"
              "Nothing was changed; give --force to restore it anyway.\n");
    EXPECT_EQ(datafile(), mine);
    // The refusal comes before a safety copy is made, so being refused leaves no trace in the
    // folder.
    EXPECT_EQ(safetyCopies(), 0);
    r = RunUtils({"restore", "--force", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Only the size is compared: the datafile goes from three records to the two of the copy,
    // which shows that the forced restore took place.
    EXPECT_EQ(datafile().size(), copy.size());

    // A backup, then one of its texts edited.
    WriteFile(pv::DatafileName, mine);
    // This backup writes the three texts together with the Pinvale.set that describes them. That
    // list is what the edit below is measured against.
    ASSERT_EQ(RunUtils({"backup", "drive"}).exitCode, 0);
    EXPECT_TRUE(fs::exists("drive/Pinvale.set"));
    std::string text = ReadFile("drive/Rebuild3.txt");
    // The new name is as long as the old one, 8 characters, so the size of the file does not give
    // the change away; its contents have to be compared.
    text.replace(text.find("League 3"), 8, "League X");
    WriteFile("drive/Rebuild3.txt", text);
    // The datafile is made different from the set, so a rebuild that went ahead in spite of the
    // refusal would show in the bytes.
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(8)}));
    const std::string before = datafile();
    r = RunUtils({"rebuild", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "pinvale-utils: drive/Rebuild3.txt was changed after the backup was made: it does not match "
              "drive/Pinvale.set.\n"
              "Nothing was changed; give --force to rebuild from it anyway.\n");
    EXPECT_EQ(datafile(), before);
    r = RunUtils({"rebuild", "drive", "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Datafile has been successfully rebuilt! (3 leagues from drive)\n");

    // A set left unfinished is refused, --force or not.
    WriteFile("drive/Pinvale.set", "Pinvale backup set\nstate incomplete\nleagues 3\nend\n");
    // The datafile and the texts on the drive are still there and were accepted with --force just
    // before, so the refusal rests on the state written in the set alone.
    for (const char* command : {"restore", "rebuild"}) {
        r = RunUtils({command, "--force", "drive"});
        EXPECT_EQ(r.exitCode, 2) << command;
        EXPECT_NE(r.err.find("was not finished (drive/Pinvale.set says so)"), std::string::npos) << r.err;
    }
}

// Pipes on the drive and in the data folder are refused at once, and a
// fault in the data folder is not told as the drive's.
TEST_F(PinvaleUtils, PipesAreNeverWaitedOn)
{
    // Runs the tool under a five-second limit, so that a run that blocks fails the test and does
    // not hang it. timeout passes the tool's own exit code through and gives 124 if it had to end
    // the tool.
    const auto guarded = [](const std::vector<std::string>& args) {
        std::vector<std::string> all = {"5", PINVALE_UTILS};
        all.insert(all.end(), args.begin(), args.end());
        return pvtest::RunTool("/usr/bin/timeout", all);
    };
    // Nothing ever opens the other end of this pipe, so an ordinary open for reading would wait
    // for ever.
    ASSERT_EQ(::mkfifo("drive/pvale.bwl", 0644), 0);
    Outcome r = guarded({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 2) << (r.exitCode == 124 ? "it waited on the pipe" : "");
    EXPECT_EQ(r.err,
              "pinvale-utils: There was a problem accessing drive, correct the problem and try again.\n"
              "Could not read drive/pvale.bwl: it is not an ordinary file.\n");

    // The pipe has to go before an ordinary file is written under its name, since opening a pipe
    // for writing waits for a reader.
    fs::remove("drive/pvale.bwl");
    WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(7)}));
    // This pipe has the name of the temporary file the new datafile is written to before it takes
    // the old one's place. It is treated as a leftover: removed, and the restore goes on.
    ASSERT_EQ(::mkfifo("pvale.new", 0644), 0);
    r = guarded({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 0) << (r.exitCode == 124 ? "it waited on the pipe" : r.err);
    EXPECT_FALSE(fs::exists("pvale.new")) << "the stale temporary file is gone";

    // A folder with something in it cannot be removed like a stale file, so the temporary name
    // stays taken. The message has to speak of the datafile, because the drive was read without
    // trouble.
    fs::create_directories("pvale.new/in the way");
    const std::string now = datafile();
    r = guarded({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "pinvale-utils: The datafile could not be replaced; it was left as it is.\n"
              "Could not write pvale.new for pvale.bwl: Is a directory\n");
    EXPECT_EQ(datafile(), now);
}

// MakeLeague's league with its pins adjustment within the 300 a game that
// the editors and the import take. Its games beyond the three it bowls, in
// the week slots, travel as hidden games.
pv::League ImportableLeague(int tag)
{
    pv::League league = MakeLeague(tag);
    // The limit is on pins per game, so the total is derived from the number of games: 3 games
    // would give 450 pins, which is 150 a game and well under 300.
    league.AdjPins = 150 * league.AdjGames;
    return league;
}

TEST_F(PinvaleUtils, CsvExportAndImportComeBackByteForByte)
{
    const std::string two = DatafileOf({ImportableLeague(1), ImportableLeague(2)});
    WriteFile(pv::DatafileName, two);
    Outcome r = RunUtils({"export-csv", "2", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Exported league 2, \"League 2\", to drive/002 League 2.csv and drive/002 League 2-league.csv\n");
    EXPECT_EQ(ReadFile("drive/002 League 2.csv"), pv::LeagueCsvOf(ImportableLeague(2)).scores);

    // The name may leave out ".csv", and name either file of the pair.
    for (const char* name : {"drive/002 League 2", "drive/002 League 2-league.csv"}) {
        // Each pass adds one more copy of league 2 at the end, as league 3 and then league 4. The
        // message checked after the loop is that of the second pass.
        r = RunUtils({"import-csv", name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_EQ(r.out,
              "Imported drive/002 League 2-league.csv as league 4, \"League 2\", in the season folder \"Winter\"\n");
    const std::string after = datafile();
    ASSERT_EQ(after.size(), 4 * pv::RecordSize);
    // Records are cut out by offset from zero, so league 3 begins at 2 * RecordSize. The two
    // original leagues must be untouched, and both added records must equal the second record of
    // `two`.
    EXPECT_EQ(after.substr(0, two.size()), two);
    EXPECT_EQ(after.substr(2 * pv::RecordSize, pv::RecordSize), two.substr(pv::RecordSize));
    EXPECT_EQ(after.substr(3 * pv::RecordSize), two.substr(pv::RecordSize));
    // One for each import, since each import replaces the datafile.
    EXPECT_EQ(safetyCopies(), 2);
}

// A handicap league's settings go out with its setup file and come back
// with the league imported from it, stored by the identity it is added
// with (league 2 holds the one the file brings); settings the setup refuses
// refuse the file.
TEST_F(PinvaleUtils, CsvCarriesHandicapSettings)
{
    pv::League handicap = ImportableLeague(2);
    pv::HandicapSettings settings;
    settings.on = true;
    settings.basis = 210;
    settings.maximum = 40;
    // The settings are stored under the league's identity, and the identity is part of the record.
    // It therefore has to be given before the settings are saved and before the datafile is made
    // from the league.
    pv::GiveLeagueIdentity(handicap);
    ASSERT_TRUE(pv::TheExtraDatabase()->SaveHandicap(pv::LeagueIdentityOf(handicap), settings).ok());
    // The test is done with the shared database here, before the tool works on the same file from
    // a process of its own.
    pv::ResetExtraDatabase();
    WriteFile(pv::DatafileName, DatafileOf({ImportableLeague(1), handicap}));

    ASSERT_EQ(RunUtils({"export-csv", "2", "drive"}).exitCode, 0);
    const std::string setup = ReadFile("drive/002 League 2-league.csv");
    EXPECT_EQ(setup, pv::LeagueCsvOf(handicap, settings).setup);
    EXPECT_NE(setup.find("Handicap Basis,210\r\n"), std::string::npos) << setup;

    Outcome r = RunUtils({"import-csv", "drive/002 League 2.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Decodes the third record, the league just added. The string that datafile() returns is a
    // temporary that lives to the end of this statement, long enough for the bytes to be decoded
    // into a League.
    const pv::League imported =
        pv::DecodeRecord(reinterpret_cast<const std::uint8_t*>(datafile().data()) + 2 * pv::RecordSize, pv::RecordSize);
    // Were the identity in the file kept, both leagues would share one entry and a change to one's
    // handicap would change the other's. The settings must be found under each identity.
    EXPECT_NE(pv::LeagueIdentityOf(imported), pv::LeagueIdentityOf(handicap));
    EXPECT_EQ(pv::HandicapOfLeague(imported), settings);
    EXPECT_EQ(pv::HandicapOfLeague(handicap), settings);

    std::string refused = setup;
    // Replaces the 18 characters of the name and value, leaving the row's line end alone. 100 is a
    // whole number but lies below the least basis allowed, 150.
    refused.replace(refused.find("Handicap Basis,210"), 18, "Handicap Basis,100");
    WriteFile("drive/002 League 2-league.csv", refused);
    const std::string before = datafile();
    r = RunUtils({"import-csv", "drive/002 League 2.csv"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Handicap Basis: \"100\" is not a whole number from 150 to 300."), std::string::npos) << r.err;
    EXPECT_EQ(datafile(), before);
}

TEST_F(PinvaleUtils, CsvRefusalsWriteNothing)
{
    ASSERT_EQ(RunUtils({"export-csv", "1", "drive"}).exitCode, 0);
    std::string scores = ReadFile("drive/001 League 1.csv");
    // The first ",133," is the first score of the first bowler's row, which is row 2 because row 1
    // holds the headings. The length stays the same and only this one value becomes unreadable.
    scores.replace(scores.find(",133,"), 5, ",2x0,");
    WriteFile("drive/001 League 1.csv", scores);
    Outcome r = RunUtils({"import-csv", "drive/001 League 1.csv"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "pinvale-utils: the league could not be imported, nothing was written: 001 League 1.csv, row 2, column "
              "\"Score 1\": \"2x0\" is not a score from 0 to 300.\n");

    // A name without an extension gets ".csv" added before the search, so the message speaks of
    // none.csv.
    r = RunUtils({"import-csv", "drive/none"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "pinvale-utils: the league could not be imported, nothing was written: The scores file "
              "\"none.csv\" was not found.\n");
    r = RunUtils({"export-csv", "4", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "pinvale-utils: there is no league 4 in pvale.bwl, which holds 3 leagues\n");
    r = RunUtils({"export-csv", "1", "nowhere"});
    EXPECT_EQ(r.exitCode, 2);
    // rfind with position 0 finds the text only at the very start, so this tests for a prefix. The
    // rest of the message is left open because the system's own wording follows.
    EXPECT_EQ(r.err.rfind("pinvale-utils: the league could not be exported: Could not ", 0), 0u) << r.err;
    // Checked once for all the refusals above: had any of them written the datafile or made a
    // safety copy, it would show here.
    EXPECT_EQ(datafile(), mine);
    EXPECT_EQ(safetyCopies(), 0);
}

// The frames of league `n` of the datafile as the database holds them.
std::vector<pv::GameFrames> FramesOfLeague(int n)
{
    pv::League league;
    // The league's record is read first, since its identity is the key to the games in the
    // database. A function that returns a value cannot use ASSERT, so failures are noted with
    // EXPECT and the code carries on.
    EXPECT_TRUE(pv::ReadStoredLeague(pv::DatafileName, n, league).ok());
    std::unique_ptr<pv::ExtraDatabase> db;
    std::vector<pv::GameFrames> games;
    EXPECT_TRUE(pv::ExtraDatabase::Open(pv::ExtraDatabaseName, db).ok());
    // The run continues after a failed open, so the pointer has to be tested before it is used.
    if (db) {
        EXPECT_TRUE(db->FramesOf(pv::LeagueIdentityOf(league), games).ok());
    }
    return games;
}

std::string IdentityOfLeague(int n)
{
    pv::League league;
    EXPECT_TRUE(pv::ReadStoredLeague(pv::DatafileName, n, league).ok());
    return pv::LeagueIdentityOf(league);
}

// Saves the sample games under the identity that FramesLeague carries, so a datafile holding that
// league finds them. The database is closed on return, before the tool opens it.
void StoreFramesLeagueGames()
{
    std::unique_ptr<pv::ExtraDatabase> db;
    ASSERT_TRUE(pv::ExtraDatabase::Open(pv::ExtraDatabaseName, db).ok());
    for (const pv::GameFrames& game : pvtest::FramesLeagueGames())
        ASSERT_TRUE(db->SaveFrames(pvtest::FramesLeagueIdentity, game).ok());
}

void ExpectSameFrames(const std::vector<pv::GameFrames>& got, const std::vector<pv::GameFrames>& expected)
{
    // Stops here when the sizes differ, as the loop indexes both lists by the size of the first.
    // Games are compared in order, position by position.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].weekDate, expected[i].weekDate) << i;
        EXPECT_EQ(got[i].game, expected[i].game) << i;
        EXPECT_EQ(got[i].balls, expected[i].balls) << i;
        EXPECT_EQ(got[i].total, expected[i].total) << i;
    }
}

TEST_F(PinvaleUtils, CsvFramesComeBackUnderTheImportedLeaguesIdentity)
{
    // The second league has no frames. It is there to show at the end that the imports attach none
    // to a league that is not theirs.
    WriteFile(pv::DatafileName, DatafileOf({pvtest::FramesLeague(), ImportableLeague(2)}));
    StoreFramesLeagueGames();
    Outcome r = RunUtils({"export-csv", "1", "drive"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Exported league 1, \"Frame Night\", to drive/001 Frame Night.csv, drive/001 Frame Night-league.csv and "
              "drive/001 Frame Night-frames.csv\n");
    EXPECT_EQ(ReadFile("drive/001 Frame Night-frames.csv"),
              pv::FramesCsvOf(pvtest::FramesLeague(), pvtest::FramesLeagueGames()));
    // The game of a date the league has no week of is not carried.
    std::vector<pv::GameFrames> carried = pvtest::FramesLeagueGames();
    // The game without a week is the last of the sample's five, which leaves the four that the
    // import reports.
    carried.pop_back();

    // The identity in the setup file is league 1's, so the import gets a
    // fresh one; a setup file without one gets one for its frames too.
    const std::string setup = ReadFile("drive/001 Frame Night-league.csv");
    // The whole row with its line end, so that erasing it leaves no blank line behind. The check
    // that follows makes sure it is there before its position is used.
    const std::string identityRow = std::string("Extra Text 98,") + pvtest::FramesLeagueIdentity + "\r\n";
    ASSERT_NE(setup.find(identityRow), std::string::npos);
    fs::create_directory("bare");
    for (const char* file : {"001 Frame Night.csv", "001 Frame Night-frames.csv"})
        fs::copy_file(fs::path("drive") / file, fs::path("bare") / file);
    std::string bare = setup;
    bare.erase(bare.find(identityRow), identityRow.size());
    WriteFile("bare/001 Frame Night-league.csv", bare);

    // The first name is the frames file of the set, the second leaves out the extension and points
    // to the copies without an identity. Either must lead to all three files.
    for (const char* chosen : {"drive/001 Frame Night-frames.csv", "bare/001 Frame Night"}) {
        SCOPED_TRACE(chosen);
        r = RunUtils({"import-csv", chosen});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Imports are added at the end, so the count after the run is also the number of the new
        // league: 3 on the first pass, 4 on the second.
        const int added = pv::RecordCountOfSize(datafile().size());
        EXPECT_EQ(r.out, "Imported " + std::string(chosen) + (std::string(chosen).ends_with(".csv") ? "" : ".csv") +
                             " as league " + std::to_string(added) +
                             ", \"Frame Night\", in the season folder \"Fall 2026\" with the frames of 4 games\n");
        // The identity is read back from the stored record, and the frames are then looked up
        // under it. This proves that record and database agree on the same new key.
        const std::string identity = IdentityOfLeague(added);
        EXPECT_EQ(identity.size(), 32u);
        EXPECT_NE(identity, pvtest::FramesLeagueIdentity);
        ExpectSameFrames(FramesOfLeague(added), carried);
    }
    EXPECT_NE(IdentityOfLeague(3), IdentityOfLeague(4));
    // The database still has all five games under league 1's own identity: the export left one out
    // of the file, not out of the database.
    ExpectSameFrames(FramesOfLeague(1), pvtest::FramesLeagueGames());
    EXPECT_TRUE(FramesOfLeague(2).empty());
}

TEST_F(PinvaleUtils, CsvFramesRefusalsWriteNothing)
{
    WriteFile(pv::DatafileName, DatafileOf({pvtest::FramesLeague()}));
    StoreFramesLeagueGames();
    ASSERT_EQ(RunUtils({"export-csv", "1", "drive"}).exitCode, 0);
    const std::string before = datafile();
    // An import with frames writes to the database as well as the datafile, so both are kept to be
    // compared byte for byte.
    const std::string database = ReadFile(pv::ExtraDatabaseName);
    std::string frames = ReadFile("drive/001 Frame Night-frames.csv");
    // The tenth frame's fill ball of the first game knocks down more than stand.
    const std::string fill = "1,2026-09-14,1,10,3,8,7 10,";
    ASSERT_NE(frames.find(fill), std::string::npos);
    // The count of pins goes from 8 to 11 and the list of standing pins is emptied, while the
    // number of commas stays the same. The row keeps its columns, so the refusal is about the
    // value and not the layout.
    frames.replace(frames.find(fill), fill.size(), "1,2026-09-14,1,10,3,11,,");
    WriteFile("drive/001 Frame Night-frames.csv", frames);
    const Outcome r = RunUtils({"import-csv", "drive/001 Frame Night.csv"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "pinvale-utils: the league could not be imported, nothing was written: 001 Frame Night-frames.csv, row "
              "13, column \"Down\": \"11\" is not a number of pins from 0 to 10.\n");
    EXPECT_EQ(datafile(), before);
    EXPECT_EQ(ReadFile(pv::ExtraDatabaseName), database);
    EXPECT_EQ(safetyCopies(), 0);
}

// Runs pinvale-utils with `args` through the shell, under the file-size
// limit `blocks` (of 1024 bytes; 0 for none) and a five-second timeout, its
// stdout going to `out` when given.
Outcome RunUtilsLimited(int blocks, const std::vector<std::string>& args, const std::string& out = {})
{
    // The limit is set in the shell that then becomes the tool, so the test's own process is not
    // limited.
    std::string script = blocks > 0 ? "ulimit -f " + std::to_string(blocks) + " && " : "";
    // After "-c" and the script, the shell takes the next argument as $0 and the rest as "$@". The
    // tool's path is therefore $0, and quoting "$@" keeps arguments with spaces, such as file
    // names, in one piece.
    script += "exec timeout 5 \"$0\" \"$@\"";
    // A file-size limit applies to files and not to pipes, so a command that writes to standard
    // output meets it only when that output goes to a file. The name is put in single quotes and
    // must not contain one itself.
    if (!out.empty()) script += " > '" + out + "'";
    std::vector<std::string> shell = {"-c", script, PINVALE_UTILS};
    shell.insert(shell.end(), args.begin(), args.end());
    return pvtest::RunTool("/bin/bash", shell);
}

// Every file under the current folder whose name ends in ".new".
std::vector<std::string> Temporaries()
{
    std::vector<std::string> found;
    // The extension is what follows the last dot, so "Rebuild1.txt.new" is found as well as
    // "pvale.new".
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.path().extension() == ".new") found.push_back(entry.path().string());
    return found;
}

std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(PinvaleUtils, AFileSizeLimitIsReportedAndLeavesNoPartialFile)
{
    // The datafile and a restored copy take 75 KB (a safety copy, compressed,
    // far less), a rebuild text a few KB, the CSV files of a league of 99
    // weeks more than one.
    struct Case {
        const char* name;
        // Chosen per command to be smaller than what it has to write. Three leagues take 75 KB, so
        // a record takes about 25 KB: 40 lets one through but not two.
        int blocks;
        std::vector<std::string> args;
        std::function<void()> prepare;
        // Where standard output goes; empty leaves it to be collected by the test. Only
        // rebuild-text needs a file, because its output is what meets the limit.
        std::string out;
    };
    const std::vector<Case> cases = {
        {"backup", 40, {"backup", "drive"}, [] {}, ""},
        {"restore",
         40,
         {"restore", "drive"},
         [] {
             WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(7), MakeLeague(8), MakeLeague(9)}));
         },
         ""},
        {"rebuild",
         40,
         {"rebuild", "--force", "drive"},
         [] {
             // Two leagues are enough here: the rebuilt datafile would take about 50 KB against a
             // limit of 40.
             ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(4)));
             ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild2.txt", MakeLeague(5)));
         },
         ""},
        {"export-csv",
         1,
         {"export-csv", "1", "drive"},
         [] { WriteFile(pv::DatafileName, DatafileOf({MakeLeague(1, pv::WeekSlots)})); },
         ""},
        {"import-csv",
         40,
         {"import-csv", "drive/new.csv"},
         [] { ASSERT_TRUE(pv::WriteLeagueCsv("drive/new.csv", MakeLeague(8))); },
         ""},
        {"rebuild-text", 1, {"rebuild-text", "1"}, [] {}, "text.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with an empty drive and the original datafile. `prepare` comes after
        // that, and the state to compare with is taken only once it has run.
        fs::remove_all("drive");
        fs::create_directory("drive");
        WriteFile(pv::DatafileName, mine);
        c.prepare();
        const std::vector<std::string> drive = Entries("drive");
        const std::string before = datafile();
        const Outcome r = RunUtilsLimited(c.blocks, c.args, c.out);
        // A write past the limit raises SIGXFSZ, which by default ends the process. Exit code 2
        // with the system's message requires that the tool outlives the signal and sees the write
        // fail.
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
        EXPECT_EQ(datafile(), before);
        EXPECT_EQ(Entries("drive"), drive);
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        // The shell creates this file itself, so what was written before the limit may remain in
        // it. For the cases that have none, remove does nothing.
        fs::remove("text.out");
    }
}

TEST_F(PinvaleUtils, TheNextRunRemovesTheTemporariesAKilledRunLeft)
{
    // A killed run leaves its temporary under the fixed name beside its
    // target: a partial copy, or anything else that took the name since.
    const auto partial = [](const char* file) { WriteFile(file, std::string(30000, 'p')); };
    const auto pipe = [](const char* file) { ASSERT_EQ(::mkfifo(file, 0666), 0); };
    // No safety copy has been made yet, so the folder has to be created before a leftover can be
    // planted in it.
    fs::create_directory(pv::SafetyCopiesFolderName);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void()> plant;
        // The planted files that must be gone after the run, checked by name so that a failure
        // tells which one stayed.
        std::vector<std::string> stale;
    };
    // The cases run in this order in the same folder: restore and rebuild read what the backup
    // case put on the drive, and rebuild does without --force only because that backup left its
    // Pinvale.set.
    const std::vector<Case> cases = {
        {"backup",
         {"backup", "drive"},
         [&] {
             partial("drive/pvale.new");
             partial("drive/Rebuild1.txt.new");
             partial("drive/Rebuild3.txt.new");
         },
         {"drive/pvale.new", "drive/Rebuild1.txt.new", "drive/Rebuild3.txt.new"}},
        {"export-csv",
         {"export-csv", "1", "drive"},
         [&] {
             partial("drive/001 League 1.csv.new");
             partial("drive/001 League 1-league.csv.new");
         },
         {"drive/001 League 1.csv.new", "drive/001 League 1-league.csv.new"}},
        {"restore",
         {"restore", "drive"},
         [&] {
             pipe("pvale.new");
             partial("Safety Copies/pvale-copy.new");
         },
         {"pvale.new", "Safety Copies/pvale-copy.new"}},
        {"rebuild", {"rebuild", "drive"}, [&] { pipe("pvale.new"); }, {"pvale.new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        // Without a size limit, but still under the timeout, as two of the cases plant a pipe that
        // could block the tool.
        const Outcome r = RunUtilsLimited(0, c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // symlink_status looks at the name itself, so even a link that leads nowhere would count
        // as still present.
        for (const std::string& file : c.stale) EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    }
    // The finished files must hold the new contents in full, with nothing of the planted bytes.
    // The datafile still has three leagues, since it was restored and rebuilt from a backup of the
    // same three.
    EXPECT_EQ(ReadFile("drive/001 League 1.csv"), pv::LeagueCsvOf(MakeLeague(1)).scores);
    EXPECT_EQ(ReadFile("drive/Rebuild3.txt"), pv::RebuildTextOf(MakeLeague(3)));
    EXPECT_EQ(pv::RecordCount(pv::DatafileName), 3);
}

using pvtest::LockHolder;

// Gives each writing command input that it accepts, so that a refusal in these tests can be due to
// the lock alone.
class PinvaleUtilsLocked : public PinvaleUtils {
protected:
    void SetUp() override
    {
        PinvaleUtils::SetUp();
        // A separate folder for the commands that only read the datafile, so that their output
        // does not replace what was put on the drive for the writers.
        fs::create_directory("copy");
        WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(7)}));
        ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(4)));
        ASSERT_TRUE(pv::WriteLeagueCsv("drive/five.csv", ImportableLeague(5)));
        // The .sum and .gms files are a pair that import-v4 finds by the one name "fall96";
        // import.txt is what import-raw reads.
        WriteFile("fall96.sum",
                  "\r\n\r\n\r\n\r\n\r\nSeason summary for Jane Doe at Sunset Lanes\r\n\r\n\r\n"
                  "League name: Tuesday Mixed\r\nTeam name: Pin Pals\r\nStart: 9/3/96\r\nEnd: 4/29/97\r\n");
        WriteFile("fall96.gms",
                  "\r\n\r\n\r\n\r\nWeek Date G1 G2 G3 Series Avg Hdcp Total\r\n\r\n9/3/96 180 201 205 586\r\n");
        WriteFile("import.txt", "9/5/24 178 201 199\r\n");
    }

    // Every subcommand that writes the datafile, each with what it needs.
    const std::vector<std::vector<std::string>> writers = {
        {"restore", "drive"}, {"rebuild", "--force", "drive"},  {"import-v4", "fall96", "Fall 96"},
        {"import-raw", "2"},  {"import-csv", "drive/five.csv"},
    };
};

TEST_F(PinvaleUtilsLocked, WhileTheProgramRunsOnlyTheReadersRun)
{
    // The test itself stands for the program that has the datafile open.
    pv::DatafileLock program;
    // The lock is held by this process until `program` goes out of scope at the end of the test,
    // which is why the message below must give the test's own process number.
    ASSERT_TRUE(program.acquire(pv::DatafileName, pv::ProgramHolder));
    for (const std::vector<std::string>& args : writers) {
        const Outcome r = RunUtils(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "pinvale-utils: pvale.bwl is in use, nothing was written; try again once Pinvale 95 is closed or "
                  "the other command has ended.\npvale.bwl is open in Pinvale 95 (process " +
                      std::to_string(::getpid()) + ").\n")
            << args[0];
    }
    EXPECT_EQ(datafile(), mine);
    EXPECT_EQ(safetyCopies(), 0);

    // These write to another folder or to standard output and leave the datafile alone, so they
    // must work while the lock is held.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"backup", "copy"}, {"rebuild-text", "2"}, {"export-csv", "1", "copy"}}) {
        const Outcome r = RunUtils(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    }
    EXPECT_EQ(ReadFile("copy/pvale.bwl"), mine);
    EXPECT_EQ(pvtest::RunTool(PINVALE_DUMP, {}).exitCode, 0);
    EXPECT_EQ(datafile(), mine);
}

TEST_F(PinvaleUtilsLocked, AToolRefusedByAnotherSaysSoAndRunsOnceItIsKilled)
{
    // A second process holds the lock under the name of another command, so the message should
    // name that command and its process number, not Pinvale 95.
    LockHolder other("pinvale-utils rebuild");
    Outcome r = RunUtils(writers[3]);
    EXPECT_EQ(r.exitCode, 2);
    // The search begins with a line break, so the sentence must stand at the start of a line of
    // its own.
    EXPECT_NE(r.err.find("\npvale.bwl is being changed by pinvale-utils rebuild (process " +
                         std::to_string(other.pid()) + ").\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(datafile(), mine);

    // Killed, it leaves a lock file that no longer locks: each writer runs.
    other.kill();
    // Restore leaves one league, rebuild replaces it with one, import-v4 adds league 2, import-raw
    // fills in league 2 and import-csv adds league 3.
    for (const std::vector<std::string>& args : writers) {
        r = RunUtils(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    }
    EXPECT_EQ(pv::LeagueCount(), 3);  // the rebuild's one league, the two imported
}

// The lines that say what was done count weeks and games in the singular
// as well.
TEST_F(PinvaleUtils, ImportRawSaysOneWeek)
{
    // One line with one score gives one week of one game, so both counts in the message have to be
    // singular and the average is the score itself.
    WriteFile("import.txt", "9/12/2024 180\r\n");
    const Outcome r = RunUtils({"import-raw", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 1 week of import.txt into league 2, \"League 2\" (1 game a week, average 180)\n");
}

TEST_F(PinvaleUtils, WrongArgumentsShowTheUsage)
{
    // No command, a missing folder, one argument too many, an option the command does not take,
    // the option without a folder, the option given twice, and a command that does not exist.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"backup"},
                                               {"backup", "a", "b"},
                                               {"backup", "--force", "drive"},
                                               {"restore", "--force"},
                                               {"rebuild", "--force", "--force", "drive"},
                                               {"export", "drive"}}) {
        const Outcome r = RunUtils(args);
        EXPECT_EQ(r.exitCode, 2);
        // Only the start is compared, so the list of commands in the usage text can grow without
        // changing this test.
        EXPECT_EQ(r.err.rfind("usage: pinvale-utils", 0), 0u) << r.err;
    }
    EXPECT_EQ(datafile(), mine);
}

}  // namespace
