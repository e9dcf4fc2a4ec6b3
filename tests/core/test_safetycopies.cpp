// Safety copies: their names, how many are kept, the order they are listed
// in, and that a failure to make one is reported with the datafile untouched.

#include "core/safetycopies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/dates.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;

// 20 December 2026 at 12:05:01.
const double Noon = pv::DateSerial(2026, 12, 20) + (12 * 3600 + 5 * 60 + 1) / 86400.0;
// Dates count in days, so a second is this fraction of one.
constexpr double Second = 1.0 / 86400.0;

// The first copy of a second carries no number; the suffix starts with -2.
TEST(SafetyCopyName, IsTheLocalTimeToTheSecond)
{
    const struct {
        double now;
        int sequence;
        const char* name;
    } cases[] = {
        {Noon, 1, "pvale-20261220-120501.bwl"},
        {Noon, 2, "pvale-20261220-120501-2.bwl"},
        {Noon, 12, "pvale-20261220-120501-12.bwl"},
        {pv::DateSerial(1999, 1, 2), 1, "pvale-19990102-000000.bwl"},
        // Rounded to the second as a whole: no "60" seconds, the day moves on.
        {pv::DateSerial(2026, 12, 31) + 86399.6 / 86400.0, 1, "pvale-20270101-000000.bwl"},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::SafetyCopyName(c.now, c.sequence), c.name);
}

class SafetyCopies : public pvtest::TempFolderTest {
protected:
    // Reads from disk on each call, so a comparison sees the file as it is at that moment.
    std::string datafile() const { return pvtest::ReadFile(pv::DatafileName); }
};

TEST_F(SafetyCopies, CopyTheDatafileByteForByteAndNumberCopiesOfOneSecond)
{
    const std::string bytes = pvtest::DatafileOf({pvtest::MakeLeague(1), pvtest::MakeLeague(2)});
    pvtest::WriteFile(pv::DatafileName, bytes);
    fs::path made;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_EQ(made, fs::path("Safety Copies") / "pvale-20261220-120501.bwl");
    EXPECT_EQ(pvtest::ReadFile(made), bytes);
    // The same time again must not overwrite the first copy, so this one gets the next number.
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_EQ(made.filename(), "pvale-20261220-120501-2.bwl");
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon + Second, &made));

    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 3u);
    // The newest comes first, and within one second the higher number counts as newer.
    EXPECT_EQ(copies[0].file.filename(), "pvale-20261220-120502.bwl");
    EXPECT_EQ(copies[1].file.filename(), "pvale-20261220-120501-2.bwl");
    EXPECT_EQ(copies[2].file.filename(), "pvale-20261220-120501.bwl");
    EXPECT_EQ(copies[1].sequence, 2);
    // The name holds whole seconds only, so the time is compared with a tolerance of 1e-9 days,
    // about a tenth of a millisecond.
    EXPECT_NEAR(copies[2].made, Noon, 1e-9);
    EXPECT_EQ(copies[0].leagues, 2);
    EXPECT_EQ(datafile(), bytes);
}

TEST_F(SafetyCopies, KeepTheNewestTwentyAndListOnlyTheirOwnNames)
{
    pvtest::WriteFile(pv::DatafileName, pvtest::DatafileOf({pvtest::MakeLeague(1)}));
    fs::create_directory("Safety Copies");
    pvtest::WriteFile("Safety Copies/notes.txt", "mine");
    // The date has seven digits instead of eight, so the file is neither listed nor removed when
    // old copies go.
    pvtest::WriteFile("Safety Copies/pvale-2026122-120501.bwl", "not a name of ours");
    // Ten within one second: "-10" must count as newer than "-9".
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon));
    // With these, 25 copies have been made, and the five oldest must go: the first copy of
    // 12:05:01 and its numbers 2 to 5. Fifteen later copies fill indexes 0 to 14, followed by -10
    // down to -6. Sorting by text would put "-10" before "-6" and remove the wrong ones.
    for (int i = 1; i <= 15; ++i) ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon + i * 60 * Second));

    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 20u);
    EXPECT_EQ(copies.front().file.filename(), "pvale-20261220-122001.bwl");
    EXPECT_EQ(copies[14].file.filename(), "pvale-20261220-120601.bwl");
    EXPECT_EQ(copies[15].file.filename(), "pvale-20261220-120501-10.bwl");
    EXPECT_EQ(copies.back().file.filename(), "pvale-20261220-120501-6.bwl");
    EXPECT_TRUE(fs::exists("Safety Copies/notes.txt"));
    EXPECT_TRUE(fs::exists("Safety Copies/pvale-2026122-120501.bwl"));
    EXPECT_FALSE(fs::exists("Safety Copies/pvale-copy.new"));
}

TEST_F(SafetyCopies, NothingToKeepWithoutADatafile)
{
    // Starts with a value to show that the call clears the path when it makes no copy.
    fs::path made = "x";
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_TRUE(made.empty());
    // An empty datafile is treated like an absent one: the call succeeds, and not even the folder
    // is created.
    pvtest::WriteFile(pv::DatafileName, "");
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(fs::exists("Safety Copies"));
    EXPECT_TRUE(pv::ListSafetyCopies(pv::DatafileName).empty());
}

TEST_F(SafetyCopies, AFailureIsReportedAndLeavesTheDatafileAlone)
{
    const std::string bytes = pvtest::DatafileOf({pvtest::MakeLeague(1)});
    pvtest::WriteFile(pv::DatafileName, bytes);
    // A file where the folder should be.
    pvtest::WriteFile("Safety Copies", "in the way");
    // The folder cannot be created while a file has its name, and the reason must mention that
    // name.
    const pv::Status status = pv::MakeSafetyCopy(pv::DatafileName, Noon);
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason.find("Safety Copies"), std::string::npos) << status.reason;
    EXPECT_EQ(datafile(), bytes);

    fs::remove("Safety Copies");
    fs::create_directory("Safety Copies");
    // Without write permission the folder exists but takes no new file. The mode is restored at
    // the end so that its contents can be removed again.
    ASSERT_EQ(::chmod("Safety Copies", 0555), 0);
    // Permission bits do not stop root, so under that user the copy would succeed and the check
    // would fail.
    AsOrdinaryUser([&] {
        EXPECT_FALSE(pv::MakeSafetyCopy(pv::DatafileName, Noon));
        EXPECT_EQ(datafile(), bytes);
    });
    ::chmod("Safety Copies", 0755);
}

}  // namespace
