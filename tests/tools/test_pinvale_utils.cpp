// Runs the built pinvale-utils in a private temporary folder: each
// subcommand once where it succeeds and once where it must refuse, with the
// datafile byte for byte as it was after a refusal.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/fixtures.h"
#include "core/leaguecsv.h"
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

std::string Stored(const pv::League& league) { return pvtest::AsString(pv::StoredRecordOf(league)); }

class PinvaleUtils : public pvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        pvtest::TempFolderTest::SetUp();
        fs::create_directory("drive");
        WriteFile(pv::DatafileName, mine);
    }
    std::string datafile() const { return ReadFile(pv::DatafileName); }
    int safetyCopies() const { return static_cast<int>(pv::ListSafetyCopies(pv::DatafileName).size()); }

    const std::string mine = DatafileOf({MakeLeague(1), MakeLeague(2), MakeLeague(3)});
};

TEST_F(PinvaleUtils, Backup)
{
    Outcome r = RunUtils({"backup", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Backed up 3 leagues and their rebuild texts to drive\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), mine);
    EXPECT_EQ(ReadFile("drive/Rebuild3.txt"), pv::RebuildTextOf(MakeLeague(3)));

    r = RunUtils({"backup", "nowhere"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "pinvale-utils: There was a problem accessing nowhere, correct the problem and try again.\n"
              "The folder nowhere does not exist.\n");
}

TEST_F(PinvaleUtils, Restore)
{
    const std::string backup = DatafileOf({MakeLeague(7, 3, "")});
    WriteFile("drive/pvale.bwl", backup);
    Outcome r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Datafile has been successfully restored! (1 league from drive)\n");
    // As the menu command: the folders derived again, a blank one named.
    pv::League named = MakeLeague(7, 3, "Sample Season #1");
    EXPECT_EQ(datafile(), Stored(named));
    EXPECT_EQ(safetyCopies(), 1);

    const std::string now = datafile();
    WriteFile("drive/pvale.bwl", "short");
    r = RunUtils({"restore", "drive"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("drive/pvale.bwl is not a datafile"), std::string::npos) << r.err;
    EXPECT_EQ(datafile(), now);
    EXPECT_EQ(safetyCopies(), 1);
}

TEST_F(PinvaleUtils, Rebuild)
{
    ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(4)));
    ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild2.txt", MakeLeague(5)));
    Outcome r = RunUtils({"rebuild", "drive"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Datafile has been successfully rebuilt! (2 leagues from drive)\n");
    EXPECT_EQ(datafile(), Stored(MakeLeague(4)) + Stored(MakeLeague(5)));
    EXPECT_EQ(ReadFile(pv::ListSafetyCopies(pv::DatafileName).at(0).file), mine);

    const std::string now = datafile();
    std::string text = pv::RebuildTextOf(MakeLeague(5));
    text.replace(text.find(" 1/1/1980 \r\n"), 10, " 2/30/1996");
    WriteFile("drive/Rebuild2.txt", text);
    r = RunUtils({"rebuild", "drive"});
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
    EXPECT_EQ(r.out, ReadFile("drive/Rebuild2.txt"));
    EXPECT_EQ(r.err, "Wrote the rebuild text of league 2 (Rebuild2.txt)\n");

    for (const char* n : {"4", "0", "2x"}) {
        r = RunUtils({"rebuild-text", n});
        EXPECT_EQ(r.exitCode, 2) << n;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "pinvale-utils: there is no league " + std::string(n) + " in pvale.bwl, which holds 3 leagues\n");
    }
}

// MakeLeague's league with its pins adjustment within the 300 a game that
// the editors and the import take. Its games beyond the three it bowls, in
// the week slots, travel as hidden games.
pv::League ImportableLeague(int tag)
{
    pv::League league = MakeLeague(tag);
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
        r = RunUtils({"import-csv", name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_EQ(r.out,
              "Imported drive/002 League 2-league.csv as league 4, \"League 2\", in the season folder \"Winter\"\n");
    const std::string after = datafile();
    ASSERT_EQ(after.size(), 4 * pv::RecordSize);
    EXPECT_EQ(after.substr(0, two.size()), two);
    EXPECT_EQ(after.substr(2 * pv::RecordSize, pv::RecordSize), two.substr(pv::RecordSize));
    EXPECT_EQ(after.substr(3 * pv::RecordSize), two.substr(pv::RecordSize));
    EXPECT_EQ(safetyCopies(), 2);
}

TEST_F(PinvaleUtils, CsvRefusalsWriteNothing)
{
    ASSERT_EQ(RunUtils({"export-csv", "1", "drive"}).exitCode, 0);
    std::string scores = ReadFile("drive/001 League 1.csv");
    scores.replace(scores.find(",133,"), 5, ",2x0,");
    WriteFile("drive/001 League 1.csv", scores);
    Outcome r = RunUtils({"import-csv", "drive/001 League 1.csv"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "pinvale-utils: the league could not be imported, nothing was written: 001 League 1.csv, row 2, column "
              "\"Score 1\": \"2x0\" is not a score from 0 to 300.\n");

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
    EXPECT_EQ(r.err.rfind("pinvale-utils: the league could not be exported: Could not ", 0), 0u) << r.err;
    EXPECT_EQ(datafile(), mine);
    EXPECT_EQ(safetyCopies(), 0);
}

// The lines that say what was done count weeks and games in the singular
// as well.
TEST_F(PinvaleUtils, ImportRawSaysOneWeek)
{
    WriteFile("import.txt", "9/12/2024 180\r\n");
    const Outcome r = RunUtils({"import-raw", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 1 week of import.txt into league 2, \"League 2\" (1 game a week, average 180)\n");
}

TEST_F(PinvaleUtils, WrongArgumentsShowTheUsage)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"backup"}, {"backup", "a", "b"}, {"export", "drive"}}) {
        const Outcome r = RunUtils(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind("usage: pinvale-utils", 0), 0u) << r.err;
    }
    EXPECT_EQ(datafile(), mine);
}

}  // namespace
