// Safety copies: their names, which are kept whatever the clock does, the
// order they are listed in (copies from before numbering among them), that
// a copy puts the datafile back byte for byte, that a damaged copy is
// refused, that a failure to make one leaves the datafile untouched, and
// that a copy holds what the program would load, a few records at a time.

#include "core/safetycopies.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/datafileutilities.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "fixtures.h"
#include "lockholder.h"

namespace {

namespace fs = std::filesystem;

// 20 December 2026 at 12:05:01.
const double Noon = pv::DateSerial(2026, 12, 20) + (12 * 3600 + 5 * 60 + 1) / 86400.0;
// Dates count in days, so a second is this fraction of one.
constexpr double Second = 1.0 / 86400.0;

TEST(SafetyCopyName, IsTheNumberThenTheLocalTimeToTheSecond)
{
    const struct {
        std::uint64_t number;
        double now;
        const char* name;
    } cases[] = {
        {1, Noon, "pvale-000001-20261220-120501.bwl.gz"},
        {42, Noon, "pvale-000042-20261220-120501.bwl.gz"},
        {1234567, Noon, "pvale-1234567-20261220-120501.bwl.gz"},
        {3, pv::DateSerial(1999, 1, 2), "pvale-000003-19990102-000000.bwl.gz"},
        // Rounded to the second as a whole: no "60" seconds, the day moves on.
        {7, pv::DateSerial(2026, 12, 31) + 86399.6 / 86400.0, "pvale-000007-20270101-000000.bwl.gz"},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::SafetyCopyName(c.number, c.now), c.name);
}

class SafetyCopies : public pvtest::TempFolderTest {
protected:
    // Reads from disk on each call, so a comparison sees the file as it is at that moment.
    std::string datafile() const { return pvtest::ReadFile(pv::DatafileName); }

    // A datafile of `leagues` leagues, each a little different, so that
    // every copy can be told from the others.
    static std::string datafileOf(int leagues)
    {
        std::vector<pv::League> list;
        for (int i = 1; i <= leagues; ++i) list.push_back(pvtest::MakeLeague(i));
        return pvtest::DatafileOf(list);
    }

    static std::string restored(const fs::path& copy)
    {
        std::string bytes;
        const pv::Status read = pv::ReadSafetyCopy(copy, bytes);
        EXPECT_TRUE(read) << read.reason;
        return bytes;
    }

    // `bytes` as a gzip file, the way another program would write it.
    static void writeGzip(const fs::path& file, const std::string& bytes)
    {
        gzFile out = gzopen(file.c_str(), "wb1");
        ASSERT_NE(out, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(gzwrite(out, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
        }
        ASSERT_EQ(gzclose(out), Z_OK);
    }
};

TEST_F(SafetyCopies, ACopyIsCompressedAndRestoresByteForByte)
{
    // Blank leagues, as most records of a large datafile are.
    std::string bytes = datafileOf(3);
    bytes += std::string(40 * pv::RecordSize, '\0');
    pvtest::WriteFile(pv::DatafileName, bytes);
    fs::path made;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_EQ(made, fs::path("Safety Copies") / "pvale-000001-20261220-120501.bwl.gz");
    const std::string stored = pvtest::ReadFile(made);
    EXPECT_EQ(stored.substr(0, 2), "\x1f\x8b");
    EXPECT_LT(stored.size(), bytes.size() / 20);
    EXPECT_EQ(restored(made), bytes);

    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].number, 1u);
    EXPECT_EQ(copies[0].leagues, 43);
    EXPECT_TRUE(copies[0].compressed);
    EXPECT_NEAR(copies[0].made, Noon, 1e-9);

    // Restoring it puts the datafile back, after a copy of the one replaced.
    pvtest::WriteFile(pv::DatafileName, datafileOf(1));
    const pv::UtilityResult result = pv::RestoreSafetyCopy(pv::DatafileName, made, Noon);
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 43);
    EXPECT_EQ(datafile(), bytes);
    const auto after = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(restored(after[0].file), datafileOf(1));
}

// Whatever the clock says, the copies kept are the last twenty made, listed
// in the order they were made; copies of one second are told apart.
TEST_F(SafetyCopies, TheNewestTwentyMadeAreKept)
{
    const auto sameSecond = [](int) { return Noon; };
    // Fifteen copies a minute apart, then the clock goes back an hour.
    const auto clockBack = [](int i) { return i < 15 ? Noon + i * 60 * Second : Noon - 3600 * Second + i * Second; };
    const struct {
        const char* what;
        double (*now)(int);
        int newestSequence;
    } cases[] = {
        {"25 within one second", +sameSecond, 20},
        {"a clock going back", +clockBack, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("Safety Copies");
        for (int i = 0; i < 25; ++i) {
            pvtest::WriteFile(pv::DatafileName, datafileOf(i + 1));
            ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, c.now(i)));
        }
        const auto copies = pv::ListSafetyCopies(pv::DatafileName);
        ASSERT_EQ(copies.size(), 20u);
        for (std::size_t k = 0; k < copies.size(); ++k) {
            const int made = 24 - int(k);  // the copy made k copies before the last
            EXPECT_EQ(copies[k].number, std::uint64_t(made + 1));
            EXPECT_EQ(copies[k].file.filename(), pv::SafetyCopyName(made + 1, c.now(made)));
            EXPECT_EQ(copies[k].leagues, made + 1);
        }
        EXPECT_EQ(copies.front().sequence, c.newestSequence);
        EXPECT_EQ(copies.back().sequence, 1);
        EXPECT_EQ(restored(copies.front().file), datafileOf(25));
        EXPECT_EQ(std::distance(fs::directory_iterator("Safety Copies"), fs::directory_iterator()), 20);
    }
}

// A copy made while the extra database exists keeps it beside, under the
// copy's name; it goes when the copy goes, and a companion a killed copy
// left under the next number never pairs with a copy made without one.
TEST_F(SafetyCopies, TheExtraDatabaseIsKeptBesideTheCopyAndGoesWithIt)
{
    pvtest::WriteFile(pv::DatafileName, datafileOf(1));
    // Left by a copy killed after its database was in place.
    fs::create_directory("Safety Copies");
    const fs::path stale = fs::path("Safety Copies") / "pvale-000001-20261220-120501-extra.db";
    pvtest::WriteFile(stale, "stale");
    fs::path made;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(pv::ListSafetyCopies(pv::DatafileName).front().withDatabase);

    {
        std::unique_ptr<pv::ExtraDatabase> db;
        ASSERT_TRUE(pv::ExtraDatabase::Open(pv::ExtraDatabaseName, db));
        ASSERT_TRUE(db->SaveHandicap("league", pv::HandicapSettings{true, 200, 80, 40, 150}));
    }
    for (int i = 0; i < pv::KeptSafetyCopies; ++i) ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    EXPECT_EQ(pv::SafetyCopyDatabaseOf(made), fs::path("Safety Copies") / "pvale-000021-20261220-120501-extra.db");
    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), std::size_t(pv::KeptSafetyCopies));
    for (const pv::SafetyCopy& copy : copies) EXPECT_TRUE(copy.withDatabase) << copy.file;
    // Twenty copies and their twenty databases: the first copy went alone.
    EXPECT_EQ(std::distance(fs::directory_iterator("Safety Copies"), fs::directory_iterator()),
              2 * pv::KeptSafetyCopies);
    std::unique_ptr<pv::ExtraDatabase> kept;
    ASSERT_TRUE(pv::ExtraDatabase::Open(pv::SafetyCopyDatabaseOf(made), kept));
    pv::HandicapSettings settings;
    ASSERT_TRUE(kept->HandicapOf("league", settings));
    EXPECT_EQ(settings.maximum, 40);

    // Copies from before numbering never have one.
    EXPECT_EQ(pv::SafetyCopyDatabaseOf("Safety Copies/pvale-20261220-120501.bwl"), fs::path());
}

// Copies from before numbering are older than every numbered copy, whatever
// their time, and among themselves ordered by time and sequence; each
// restores byte for byte, and they are the first to go.
TEST_F(SafetyCopies, CopiesFromBeforeNumberingAreListedAsOlder)
{
    fs::create_directory("Safety Copies");
    const struct {
        const char* name;
        int leagues;
    } older[] = {
        {"pvale-20261221-080000.bwl", 4},
        {"pvale-20261220-120501-2.bwl", 3},
        {"pvale-20261220-120501.bwl", 2},
    };
    for (const auto& o : older) pvtest::WriteFile(fs::path("Safety Copies") / o.name, datafileOf(o.leagues));
    // Not ours: left alone and never listed.
    const char* others[] = {"notes.txt", "pvale-2026122-120501.bwl", "pvale-00009-20261220-120501.bwl.gz",
                            "pvale-000000-20261220-120501.bwl.gz", "pvale-000009-20261320-120501.bwl.gz"};
    for (const char* other : others) pvtest::WriteFile(fs::path("Safety Copies") / other, "not a copy of ours");

    // A copy numbered 41 that was made later than the clock now says.
    pvtest::WriteFile(pv::DatafileName, datafileOf(1));
    fs::path made;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon + 3600 * Second, &made));
    fs::rename(made, "Safety Copies/pvale-000041-20261220-130501.bwl.gz");
    pvtest::WriteFile(pv::DatafileName, datafileOf(5));
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon - 3600 * Second, &made));
    EXPECT_EQ(made.filename(), "pvale-000042-20261220-110501.bwl.gz");

    auto copies = pv::ListSafetyCopies(pv::DatafileName);
    std::vector<std::string> names;
    for (const auto& copy : copies) names.push_back(copy.file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"pvale-000042-20261220-110501.bwl.gz",
                                               "pvale-000041-20261220-130501.bwl.gz", "pvale-20261221-080000.bwl",
                                               "pvale-20261220-120501-2.bwl", "pvale-20261220-120501.bwl"}));
    ASSERT_EQ(copies.size(), 5u);
    EXPECT_EQ(copies[2].number, 0u);
    EXPECT_FALSE(copies[2].compressed);
    EXPECT_EQ(copies[3].sequence, 2);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(copies[2 + k].leagues, older[k].leagues);

    const pv::UtilityResult result = pv::RestoreSafetyCopy(pv::DatafileName, copies[3].file, Noon);
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(datafile(), datafileOf(3));

    // Seventeen more copies leave twenty numbered ones: the older names go first.
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon));
    copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 20u);
    EXPECT_EQ(copies.front().number, 60u);
    EXPECT_EQ(copies.back().number, 41u);
    for (const auto& o : older) EXPECT_FALSE(fs::exists(fs::path("Safety Copies") / o.name)) << o.name;
    for (const char* other : others) EXPECT_TRUE(fs::exists(fs::path("Safety Copies") / other)) << other;
    EXPECT_FALSE(fs::exists("Safety Copies/pvale-copy.new"));
}

TEST_F(SafetyCopies, ADamagedCopyIsRefusedAndTheDatafileKept)
{
    const std::string good = datafileOf(40);
    pvtest::WriteFile(pv::DatafileName, good);
    fs::path made;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Noon, &made));
    const std::string sound = pvtest::ReadFile(made);
    ASSERT_GT(sound.size(), 200u);
    const auto withLength = [&](std::uint32_t length) {
        std::string bytes = sound;
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = char(length >> (8 * i) & 0xff);
        return bytes;
    };
    std::string flipped = sound;
    flipped[sound.size() / 2] ^= 0x10;

    const fs::path copy = "Safety Copies/pvale-000099-20261220-120501.bwl.gz";
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        // Its last four bytes, read as the length, may claim anything.
        {"cut in half", sound.substr(0, sound.size() / 2), nullptr},
        {"only a header", sound.substr(0, 12), "cut short"},
        {"a bit flipped", flipped, "damaged"},
        {"more than a datafile holds", withLength(std::uint32_t(pv::MaxDatafileBytes + pv::RecordSize)),
         "more than a datafile"},
        {"inflating beyond its length", withLength(std::uint32_t(pv::RecordSize)), "inflates to more"},
        {"a second stream after its end", sound + sound, "data after its end"},
        {"no gzip at all", good, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pvtest::WriteFile(copy, c.bytes);
        const pv::UtilityResult result = pv::RestoreSafetyCopy(pv::DatafileName, copy, Noon);
        EXPECT_FALSE(result.status);
        EXPECT_NE(result.status.reason.find(copy.string()), std::string::npos) << result.status.reason;
        if (c.why != nullptr) {
            EXPECT_NE(result.status.reason.find(c.why), std::string::npos) << result.status.reason;
        }
        EXPECT_EQ(datafile(), good);
    }

    // Sound gzip that holds no datafile.
    const struct {
        const char* what;
        std::string bytes;
    } notDatafiles[] = {{"nothing", ""}, {"part of a league", std::string(100, 'x')}};
    for (const auto& c : notDatafiles) {
        SCOPED_TRACE(c.what);
        writeGzip(copy, c.bytes);
        const pv::UtilityResult result = pv::RestoreSafetyCopy(pv::DatafileName, copy, Noon);
        EXPECT_FALSE(result.status);
        EXPECT_NE(result.status.reason.find(copy.string()), std::string::npos) << result.status.reason;
        EXPECT_NE(result.status.reason.find("not a whole number of leagues"), std::string::npos)
            << result.status.reason;
        EXPECT_EQ(datafile(), good);
    }
    // Nothing was replaced, so no copy of the datafile was needed.
    EXPECT_EQ(pv::ListSafetyCopies(pv::DatafileName).size(), 2u);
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
    const pv::Status status = pv::MakeSafetyCopy(pv::DatafileName, Noon);
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason.find("Safety Copies"), std::string::npos) << status.reason;
    EXPECT_EQ(datafile(), bytes);

    fs::remove("Safety Copies");
    fs::create_directory("Safety Copies");
    ASSERT_EQ(::chmod("Safety Copies", 0555), 0);
    AsOrdinaryUser([&] {
        EXPECT_FALSE(pv::MakeSafetyCopy(pv::DatafileName, Noon));
        EXPECT_EQ(datafile(), bytes);
    });
    ::chmod("Safety Copies", 0755);

    // A write refused part way (a file-size limit below what the first
    // compressed bytes need: the records are random, so nothing shrinks)
    // leaves no copy, not even its temporary file.
    std::mt19937 random(7);
    std::string noise(8 * pv::RecordSize, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    pvtest::WriteFile(pv::DatafileName, noise);
    const int code = pvtest::RunInChild([&] {
        pv::IgnoreFileSizeSignal();
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 1000;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
        const pv::Status refused = pv::MakeSafetyCopy(pv::DatafileName, Noon);
        EXPECT_NE(refused.reason.find(std::strerror(EFBIG)), std::string::npos) << refused.reason;
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGXFSZ ? "killed by SIGXFSZ" : "");
    EXPECT_TRUE(fs::is_empty("Safety Copies"));
    EXPECT_EQ(datafile(), noise);
}

// An interrupted write is settled before the copy is read, so the copy holds
// the records as they stood before it; while another process holds the
// datafile that write is left to it, and the copy holds the same records,
// the journal applied to the bytes read. The change lies in the second block
// of records read, and the write added a record the copy must not hold.
TEST_F(SafetyCopies, ACopyHoldsTheRecordsBeforeAnInterruptedWrite)
{
    const std::string before = datafileOf(20);
    std::string after = before;
    after.replace(17 * pv::RecordSize, pv::RecordSize, pvtest::DatafileOf({pvtest::MakeLeague(99)}));
    after += pvtest::DatafileOf({pvtest::MakeLeague(98)});
    const std::vector<std::uint8_t> journal =
        pv::EncodeJournal(pv::JournalBetween(std::vector<std::uint8_t>(before.begin(), before.end()),
                                             std::vector<std::uint8_t>(after.begin(), after.end())));
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another process" : "settled");
        fs::remove_all("Safety Copies");
        pvtest::WriteFile(pv::DatafileName, after);
        pvtest::WriteFile(pv::JournalFileFor(pv::DatafileName), std::string(journal.begin(), journal.end()));
        std::optional<pvtest::LockHolder> holder;
        if (held) holder.emplace("pinvale-utils import-raw");
        fs::path made;
        const pv::Status status = pv::MakeSafetyCopy(pv::DatafileName, Noon, &made);
        ASSERT_TRUE(status) << status.reason;
        EXPECT_EQ(restored(made), before);
        EXPECT_EQ(datafile(), held ? after : before);
        EXPECT_EQ(pv::JournalPending(pv::DatafileName), held);
    }
}

// The copy does not hold the datafile in memory: in a child allowed 8 MB
// more address space than it has, a 16 MB datafile (sparse, so it costs no
// time to make) is copied whole.
TEST_F(SafetyCopies, ALargeDatafileIsCopiedAFewRecordsAtATime)
{
    constexpr int records = 640;
    const std::string first = pvtest::DatafileOf({pvtest::MakeLeague(1)});
    pvtest::WriteFile(pv::DatafileName, first);
    ASSERT_EQ(::truncate(pv::DatafileName, static_cast<off_t>(records) * static_cast<off_t>(pv::RecordSize)), 0);
    const int code = pvtest::RunInChild([&] {
        ::alarm(10);
        if (!pvtest::LimitAddressSpaceToUsePlus(8u << 20)) return 10;
        const pv::Status status = pv::MakeSafetyCopy(pv::DatafileName, Noon);
        EXPECT_TRUE(status) << status.reason;
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "the copy hung" : code == 10 ? "no memory limit" : "");
    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(restored(copies[0].file), first + std::string((records - 1) * pv::RecordSize, '\0'));
}

}  // namespace
