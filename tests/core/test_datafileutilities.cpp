// Backup, restore and rebuild on files: what each writes, what each refuses
// with the datafile byte for byte as it was, and a datafile that is always
// the old one or the new one when the process is killed at any moment.

#include "core/datafileutilities.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/dates.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;
using pvtest::DatafileOf;
using pvtest::MakeLeague;
using pvtest::ReadFile;
using pvtest::WriteFile;

const double Now = pv::DateSerial(2026, 12, 20) + 0.5;

int LineCount(const std::string& text)
{
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

std::string Stored(const pv::League& league) { return pvtest::AsString(pv::StoredRecordOf(league)); }

class Utilities : public pvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        pvtest::TempFolderTest::SetUp();
        fs::create_directory("drive");
    }
    std::string datafile() const { return ReadFile(pv::DatafileName); }
};

TEST_F(Utilities, BackupWritesTheCopyAndOneTextPerLeague)
{
    const std::string three = DatafileOf({MakeLeague(1), MakeLeague(2), MakeLeague(3)});
    WriteFile(pv::DatafileName, three);
    const pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, "drive");
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 3);
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), three);
    for (int n = 1; n <= 3; ++n) {
        const std::string text = ReadFile("drive/Rebuild" + std::to_string(n) + ".txt");
        EXPECT_EQ(LineCount(text), 814);
        EXPECT_EQ(text, pv::RebuildTextOf(MakeLeague(n)));
    }
    EXPECT_FALSE(fs::exists("drive/Rebuild4.txt"));
    EXPECT_FALSE(fs::exists("drive/pvale.new"));
    EXPECT_EQ(datafile(), three);

    // A league deleted since: the next backup leaves two texts, so a rebuild
    // cannot bring the deleted league back. Texts of other names stay.
    WriteFile("drive/Rebuild7.txt", "from an older, larger backup");
    WriteFile("drive/Rebuild01.txt", "not one of ours");
    ASSERT_TRUE(pv::DeleteLeague(2));
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    EXPECT_TRUE(fs::exists("drive/Rebuild2.txt"));
    EXPECT_FALSE(fs::exists("drive/Rebuild3.txt"));
    EXPECT_FALSE(fs::exists("drive/Rebuild7.txt"));
    EXPECT_TRUE(fs::exists("drive/Rebuild01.txt"));
    EXPECT_EQ(ReadFile("drive/Rebuild2.txt"), pv::RebuildTextOf(MakeLeague(3)));
}

TEST_F(Utilities, BackupRefusesAMissingOrUnwritableDriveAndAnEmptyDatafile)
{
    const std::string three = DatafileOf({MakeLeague(1), MakeLeague(2), MakeLeague(3)});
    WriteFile(pv::DatafileName, three);
    pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, "nowhere");
    EXPECT_EQ(result.status.reason, "The folder nowhere does not exist.");

    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    const std::string earlier = ReadFile("drive/pvale.bwl");
    WriteFile(pv::DatafileName, "");
    result = pv::BackupDatafile(pv::DatafileName, "drive");
    EXPECT_FALSE(result.status);
    EXPECT_NE(result.status.reason.find("no leagues"), std::string::npos) << result.status.reason;
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_TRUE(fs::exists("drive/Rebuild3.txt"));

    // A copy that cannot be written (its temporary name is taken by a folder)
    // leaves the earlier backup whole.
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(5)}));
    fs::create_directories("drive/pvale.new/in the way");
    result = pv::BackupDatafile(pv::DatafileName, "drive");
    EXPECT_EQ(result.status.reason,
              std::string("Could not write drive/pvale.new for drive/pvale.bwl: ") + std::strerror(EISDIR));
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_EQ(ReadFile("drive/Rebuild1.txt"), pv::RebuildTextOf(MakeLeague(1)));
    fs::remove_all("drive/pvale.new");

    ASSERT_EQ(::chmod("drive", 0555), 0);
    AsOrdinaryUser([&] {
        result = pv::BackupDatafile(pv::DatafileName, "drive");
        EXPECT_EQ(result.status.reason, std::string("Could not write in drive: ") + std::strerror(EACCES));
    });
    ::chmod("drive", 0755);
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_EQ(ReadFile("drive/Rebuild1.txt"), pv::RebuildTextOf(MakeLeague(1)));
}

TEST_F(Utilities, RestoreReplacesTheDatafileAfterASafetyCopy)
{
    const std::string mine = DatafileOf({MakeLeague(1), MakeLeague(2)});
    const std::string backedUp = DatafileOf({MakeLeague(7), MakeLeague(8), MakeLeague(9)});
    WriteFile(pv::DatafileName, mine);
    WriteFile("drive/pvale.bwl", backedUp);
    const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 3);
    EXPECT_EQ(datafile(), backedUp);
    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 1u);
    std::string copied;
    ASSERT_TRUE(pv::ReadSafetyCopy(copies[0].file, copied));
    EXPECT_EQ(copied, mine);

    // The safety copy puts the datafile back byte for byte, after a safety
    // copy of its own.
    ASSERT_TRUE(pv::RestoreSafetyCopy(pv::DatafileName, copies[0].file, Now).status);
    EXPECT_EQ(datafile(), mine);
    EXPECT_EQ(pv::ListSafetyCopies(pv::DatafileName).size(), 2u);
}

TEST_F(Utilities, ADatafileThatIsALinkStaysOne)
{
    fs::create_directory("real");
    WriteFile("real/pvale.bwl", DatafileOf({MakeLeague(1)}));
    fs::create_symlink("real/pvale.bwl", pv::DatafileName);
    const std::string backedUp = DatafileOf({MakeLeague(7), MakeLeague(8)});
    WriteFile("drive/pvale.bwl", backedUp);
    ASSERT_TRUE(pv::RestoreDatafile(pv::DatafileName, "drive", Now).status);
    EXPECT_TRUE(fs::is_symlink(pv::DatafileName));
    EXPECT_EQ(ReadFile("real/pvale.bwl"), backedUp);
    EXPECT_FALSE(fs::exists("real/pvale.new"));
}

TEST_F(Utilities, RestoreRefusesWhatIsNotADatafile)
{
    const std::string mine = DatafileOf({MakeLeague(1)});
    WriteFile(pv::DatafileName, mine);
    const struct {
        const char* name;
        std::string copy;  // "-" for no file at all
        std::string reason;
    } cases[] = {
        {"missing", "-", "Could not read drive/pvale.bwl: No such file or directory"},
        {"empty", "",
         "drive/pvale.bwl is not a datafile: its size, 0 bytes, is not a whole number of leagues of 25121 bytes."},
        {"torn", DatafileOf({MakeLeague(2)}) + "x",
         "drive/pvale.bwl is not a datafile: its size, 25122 bytes, is not a whole number of leagues of 25121 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("drive/pvale.bwl");
        if (c.copy != "-") WriteFile("drive/pvale.bwl", c.copy);
        const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
        EXPECT_EQ(result.status.reason, c.reason);
        EXPECT_FALSE(result.safetyCopyFailed);
        EXPECT_EQ(datafile(), mine);
    }
    EXPECT_TRUE(pv::ListSafetyCopies(pv::DatafileName).empty()) << "a refused restore needs no safety copy";
    EXPECT_EQ(pv::RestoreDatafile(pv::DatafileName, "nowhere", Now).status.reason,
              "The folder nowhere does not exist.");
}

TEST_F(Utilities, NoRestoreOrRebuildWithoutItsSafetyCopy)
{
    const std::string mine = DatafileOf({MakeLeague(1)});
    WriteFile(pv::DatafileName, mine);
    WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(2)}));
    ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(3)));
    WriteFile("Safety Copies", "a file in the way");
    for (const auto& result :
         {pv::RestoreDatafile(pv::DatafileName, "drive", Now), pv::RebuildDatafile(pv::DatafileName, "drive", Now)}) {
        EXPECT_FALSE(result.status);
        EXPECT_TRUE(result.safetyCopyFailed);
        EXPECT_EQ(datafile(), mine);
    }
}

TEST_F(Utilities, RebuildReadsTheTextsUpToTheFirstMissingOne)
{
    std::vector<pv::League> leagues;
    for (int n = 1; n <= 6; ++n) leagues.push_back(MakeLeague(n, 4));
    leagues[1].week(2) = pv::EmptyWeekSlot();  // a gap, closed as a save closes it
    for (int n : {1, 2, 3, 4, 6}) {
        ASSERT_TRUE(pv::WriteRebuildText("drive/" + pv::RebuildTextFileName(n), leagues[std::size_t(n - 1)]));
    }
    // Six leagues before: the rebuilt datafile holds the four rebuilt ones only.
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(11), MakeLeague(12), MakeLeague(13), MakeLeague(14),
                                            MakeLeague(15), MakeLeague(16)}));
    const pv::UtilityResult result = pv::RebuildDatafile(pv::DatafileName, "drive", Now);
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 4);
    EXPECT_EQ(datafile(), Stored(leagues[0]) + Stored(leagues[1]) + Stored(leagues[2]) + Stored(leagues[3]));
    EXPECT_EQ(pv::ListSafetyCopies(pv::DatafileName).size(), 1u);
    EXPECT_FALSE(fs::exists("pvale.new"));
}

TEST_F(Utilities, RebuildRefusesATextItCannotReadAndChangesNothing)
{
    const std::string mine = DatafileOf({MakeLeague(8), MakeLeague(9)});
    WriteFile(pv::DatafileName, mine);
    const std::string good = pv::RebuildTextOf(MakeLeague(2));
    const std::string scores = " 164  165  166 ";
    ASSERT_NE(good.find(scores), std::string::npos);
    std::string abc = good;
    abc.replace(abc.find(scores), scores.size(), " 164  abc  166 ");
    std::string short1 = good.substr(0, good.rfind("\r\n", good.size() - 3) + 2);
    const struct {
        const char* name;
        std::string second;
        std::string reason;
    } cases[] = {
        {"a number changed to abc", abc, "Could not read drive/Rebuild2.txt, line 123: \"abc\" is not a number."},
        {"one line missing", short1,
         "Could not read drive/Rebuild2.txt, line 814: the text ends before line 814 of 814."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("drive/Rebuild1.txt", good);
        WriteFile("drive/Rebuild2.txt", c.second);
        WriteFile("drive/Rebuild3.txt", good);
        const pv::UtilityResult result = pv::RebuildDatafile(pv::DatafileName, "drive", Now);
        EXPECT_EQ(result.status.reason, c.reason);
        EXPECT_EQ(datafile(), mine);
        EXPECT_FALSE(fs::exists("pvale.new"));
    }
    // Nothing to rebuild from is no success either.
    fs::remove_all("drive");
    fs::create_directory("drive");
    EXPECT_EQ(pv::RebuildDatafile(pv::DatafileName, "drive", Now).status.reason,
              "There is no drive/Rebuild1.txt to rebuild from; the datafile was left as it is.");
    EXPECT_EQ(datafile(), mine);
    EXPECT_TRUE(pv::ListSafetyCopies(pv::DatafileName).empty());
}

// A child restores and rebuilds in turn and is killed at a random moment,
// again and again: the datafile is always one of the two, never torn.
TEST_F(Utilities, KilledRestoreAndRebuildLeaveTheOldOrTheNewDatafile)
{
    const std::string restored = DatafileOf({MakeLeague(1, 30), MakeLeague(2, 30), MakeLeague(3, 30)});
    std::string rebuilt;
    for (int n = 1; n <= 4; ++n) {
        const pv::League league = MakeLeague(10 + n, 40);
        ASSERT_TRUE(pv::WriteRebuildText("drive/" + pv::RebuildTextFileName(n), league));
        rebuilt += Stored(league);
    }
    WriteFile("drive/pvale.bwl", restored);
    WriteFile(pv::DatafileName, restored);
    const std::set<std::string> legal = {restored, rebuilt};

    auto round = [&] {
        return pv::RebuildDatafile(pv::DatafileName, "drive", Now).status.ok() &&
               pv::RestoreDatafile(pv::DatafileName, "drive", Now).status.ok();
    };
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(round());
    const auto roundTime =
        std::chrono::duration_cast<std::chrono::microseconds>((std::chrono::steady_clock::now() - start) / 3);
    const long longestDelay = std::clamp<long>(roundTime.count() * 3 / 2, 1000, 60000);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, longestDelay);

    std::set<std::string> seen;
    for (int kill = 0; kill < 60; ++kill) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            for (;;) {
                if (!round()) ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself before kill " << kill;
        const std::string now = datafile();
        ASSERT_EQ(legal.count(now), 1u) << "kill " << kill << " (seed " << seed << ") left " << now.size() << " bytes";
        seen.insert(now);
    }
    std::cout << "kill test: seed " << seed << ", " << seen.size() << " states seen\n";
}

}  // namespace
