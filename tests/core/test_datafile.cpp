#include "core/datafile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "lockholder.h"

namespace {

namespace fs = std::filesystem;
using pv::RecordSize;
using pvtest::ReadFile;
using pvtest::WriteFile;

class FileExistsTest : public pvtest::TempFolderTest {};

TEST_F(FileExistsTest, CountsOnlyVisibleOrdinaryFilesWithADot)
{
    WriteFile("present.txt", "x");
    WriteFile("noext", "x");
    WriteFile(".x.txt", "x");
    fs::create_directory("x.bwl");
    fs::create_directory("sub.d");
    WriteFile("sub.d/inner.txt", "x");
    WriteFile("sub.d/.inner.txt", "x");

    // A leading dot rules a name out, be it at the start of the whole name, as in ./present.txt,
    // or of its last part, as in sub.d/.inner.txt. x.bwl fails because it is a folder.
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"present.txt", true},
        {"noext", false},
        {".x.txt", false},
        {"x.bwl", false},
        {"missing.txt", false},
        {"./present.txt", false},
        {"sub.d/inner.txt", true},
        {"sub.d/.inner.txt", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::FileExists(c.name), c.exists) << c.name;
}

class DatafileTest : public pvtest::TempFolderTest {
protected:
    const fs::path file = "pvale.bwl";
    const std::string one = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(1)));
    const std::string two = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(2)));
    const std::string three = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(3)));
};

TEST_F(DatafileTest, ShortLastRecordReadsWithZeros)
{
    // A record is 25121 bytes, so half of one is 12560.5 and 12561 is the smallest tail that
    // counts as a record.
    WriteFile(file, one + two.substr(0, 12561));
    ASSERT_EQ(pv::RecordCount(file), 2);
    pv::RecordBytes record{};
    ASSERT_TRUE(pv::ReadRecord(file, 2, record));
    EXPECT_EQ(pvtest::AsString(record), two.substr(0, 12561) + std::string(RecordSize - 12561, '\0'));
    ASSERT_TRUE(pv::ReadRecord(file, 1, record));
    EXPECT_EQ(pvtest::AsString(record), one);

    // Half a record or less is no record.
    WriteFile(file, one + two.substr(0, 12560));
    // One byte less falls below the half, so the count goes back to 1 and record 2 cannot be read.
    EXPECT_EQ(pv::RecordCount(file), 1);
    EXPECT_FALSE(pv::ReadRecord(file, 2, record));
}

TEST_F(DatafileTest, ReadOutsideTheRecordsFails)
{
    WriteFile(file, one + two);
    pv::RecordBytes record{};
    // Two records make 1 and 2 the valid numbers; 3, the number an append would use, is no record
    // to a read.
    for (int n : {0, -1, 3}) {
        const pv::Status status = pv::ReadRecord(file, n, record);
        EXPECT_FALSE(status) << n;
        EXPECT_NE(status.reason.find("pvale.bwl"), std::string::npos) << status.reason;
    }
    const pv::Status missing = pv::ReadRecord("nothing.bwl", 1, record);
    EXPECT_EQ(missing.reason, std::string("Could not read nothing.bwl: ") + std::strerror(ENOENT));
}

TEST_F(DatafileTest, ReadAllRecordsPadsTheLastOne)
{
    WriteFile(file, one + two.substr(0, 20000));
    std::vector<pv::RecordBytes> records;
    ASSERT_TRUE(pv::ReadAllRecords(file, records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(pvtest::AsString(records[0]), one);
    EXPECT_EQ(pvtest::AsString(records[1]), two.substr(0, 20000) + std::string(RecordSize - 20000, '\0'));
}

struct WriteCase {
    const char* name;
    std::string before;  // "" with `missing` for no file
    bool missing;
    // Number of the record to write, from 1; one past the count appends.
    int n;
    std::string after;
};

TEST_F(DatafileTest, WriteReplacesAppendsAndCreates)
{
    const pv::RecordBytes record = pv::EncodeRecord(pvtest::MakeLeague(9));
    const std::string nine = pvtest::AsString(record);
    const std::string tail = three.substr(0, 10048);  // 0.4 of a record: not counted
    // A tail of less than half a record is not counted, so with two records in front of it an
    // append still takes number 3 and starts at byte 50242, over the tail. Replacing record 1
    // leaves those bytes alone.
    const WriteCase cases[] = {
        {"replace middle", one + two + three, false, 2, one + nine + three},
        {"replace last", one + two, false, 2, one + nine},
        {"append", one + two, false, 3, one + two + nine},
        {"create missing", "", true, 1, nine},
        {"into empty", "", false, 1, nine},
        {"short last record grows", one + two.substr(0, 12561), false, 2, one + nine},
        {"append over an uncounted tail", one + two + tail, false, 3, one + two + nine},
        {"replace keeps an uncounted tail", one + two + tail, false, 1, nine + two + tail},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file left by the case before has to go, or the case that creates a missing file
        // would start from an existing one.
        fs::remove(file);
        if (!c.missing) WriteFile(file, c.before);
        ASSERT_TRUE(pv::WriteRecord(file, c.n, record));
        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_FALSE(fs::exists(pv::TemporaryFileFor(file)));
        // A finished write may leave the journal file on disk; what counts is that it no longer
        // asks for a rollback.
        EXPECT_FALSE(pv::JournalPending(file));
    }
}

TEST_F(DatafileTest, WriteBeyondTheEndFailsAndChangesNothing)
{
    const pv::RecordBytes record = pv::EncodeRecord(pvtest::MakeLeague(9));
    WriteFile(file, one + two);
    // With two records, 3 is the highest number a write may use; 4 would leave a hole where record
    // 3 belongs.
    for (int n : {0, 4, -3}) {
        EXPECT_FALSE(pv::WriteRecord(file, n, record)) << n;
        EXPECT_EQ(ReadFile(file), one + two);
    }
    EXPECT_FALSE(pv::WriteRecord("absent.bwl", 2, record));
    EXPECT_FALSE(fs::exists("absent.bwl"));
}

TEST_F(DatafileTest, StaleTemporaryFileDoesNotLeak)
{
    WriteFile(file, one + two + three);
    // The stale file is 100488 bytes long and the result 50242, so a temporary file opened without
    // being emptied would leave old records behind the new ones.
    WriteFile(pv::TemporaryFileFor(file), three + three + three + three + "junk");
    ASSERT_TRUE(pv::RemoveRecord(file, 1));
    EXPECT_EQ(ReadFile(file), two + three);

    // A new datafile is the other write that goes through the temporary file.
    fs::remove(file);
    WriteFile(pv::TemporaryFileFor(file), three + three + three + three + "junk");
    ASSERT_TRUE(pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(1))));
    EXPECT_EQ(ReadFile(file), one);
    EXPECT_FALSE(fs::exists(pv::TemporaryFileFor(file)));
}

TEST_F(DatafileTest, RemoveKeepsWholeRecordsOnly)
{
    // A short last record is completed with zeros.
    WriteFile(file, one + two + three.substr(0, 20000));
    ASSERT_TRUE(pv::RemoveRecord(file, 2));
    EXPECT_EQ(ReadFile(file), one + three.substr(0, 20000) + std::string(RecordSize - 20000, '\0'));

    // A tail too short to count as a record is dropped.
    WriteFile(file, one + two + three + two.substr(0, 10048));
    ASSERT_EQ(pv::RecordCount(file), 3);
    ASSERT_TRUE(pv::RemoveRecord(file, 3));
    EXPECT_EQ(ReadFile(file), one + two);
}

TEST_F(DatafileTest, ReplacementKeepsThePermissionBits)
{
    WriteFile(file, one + two);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(pv::WriteRecord(file, 3, pv::EncodeRecord(pvtest::MakeLeague(3))));
    // Removal puts a new file in the place of the old one, so the mode has to be carried over; the
    // defaults for new files would decide it otherwise.
    ASSERT_TRUE(pv::RemoveRecord(file, 1));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(DatafileTest, HelperFilesLiveBesideTheDatafile)
{
    EXPECT_EQ(pv::TemporaryFileFor("pvale.bwl"), fs::path("pvale.new"));
    EXPECT_EQ(pv::TemporaryFileFor("/a/b/pvale.bwl"), fs::path("/a/b/pvale.new"));
    EXPECT_EQ(pv::JournalFileFor("pvale.bwl"), fs::path("pvale.jnl"));
    EXPECT_EQ(pv::JournalFileFor("/a/b/pvale.bwl"), fs::path("/a/b/pvale.jnl"));
}

TEST_F(DatafileTest, WriteRecordsChangesAllOrNothing)
{
    const pv::RecordBytes seven = pv::EncodeRecord(pvtest::MakeLeague(7));
    const pv::RecordBytes eight = pv::EncodeRecord(pvtest::MakeLeague(8));
    const std::string s7 = pvtest::AsString(seven);
    const std::string s8 = pvtest::AsString(eight);
    // Numbers are checked in turn against the length the earlier writes would give: with three
    // records, 4 and then 5 are two appends, while 5 without 4 is a gap. Writes in place may come
    // in any order, and for a repeated number the later bytes stand.
    const struct {
        const char* name;
        std::vector<pv::RecordWrite> writes;
        std::string after;  // "" : refused, the file unchanged
    } cases[] = {
        {"two in place", {{3, seven}, {1, eight}}, s8 + two + s7},
        {"in place and appended", {{2, seven}, {4, eight}}, one + s7 + three + s8},
        {"two appended in turn", {{4, seven}, {5, eight}}, one + two + three + s7 + s8},
        {"the last of one number wins", {{2, seven}, {2, eight}}, one + s8 + three},
        {"a gap refused", {{1, seven}, {5, eight}}, ""},
        {"record 0 refused", {{0, seven}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, one + two + three);
        const pv::Status status = pv::WriteRecords(file, c.writes);
        EXPECT_EQ(status.ok(), !c.after.empty()) << status.reason;
        // In the gap case the write to record 1 would be valid by itself, so the unchanged file
        // shows that one bad number holds back the whole list.
        EXPECT_EQ(ReadFile(file), c.after.empty() ? one + two + three : c.after);
        EXPECT_FALSE(pv::JournalPending(file));
    }
    fs::remove(file);
    ASSERT_TRUE(pv::WriteRecords(file, {{1, seven}, {2, eight}}));
    EXPECT_EQ(ReadFile(file), s7 + s8);
}

// The state a kill leaves in the middle of a journalled write of record 2
// (two becomes nine) and an appended record 3: the journal holds the old
// length (two records) and the old bytes of record 2, which is overwritten
// up to a page, and the appended record is half written.
class JournalTest : public DatafileTest {
protected:
    void SetUp() override
    {
        DatafileTest::SetUp();
        LeaveInterruptedWrite();
    }

    void LeaveInterruptedWrite()
    {
        WriteFile(file, Torn());
        WriteJournal(journalBytes);
    }

    // What the write's pages hold, each old or new, when the kill came.
    std::string Torn() const
    {
        return after.substr(0, Page) + before.substr(Page) + after.substr(before.size(), 20000);
    }

    void WriteJournal(const std::vector<std::uint8_t>& bytes) const
    {
        WriteFile(pv::JournalFileFor(file), std::string(bytes.begin(), bytes.end()));
    }

    // A page boundary inside record 2.
    static constexpr std::size_t Page = 9 * 4096;
    const std::string nine = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(9)));
    const std::string before = one + two;
    const std::string after = one + nine + three;
    const std::vector<std::uint8_t> journalBytes =
        pv::EncodeJournal(pv::JournalBetween(std::vector<std::uint8_t>(before.begin(), before.end()),
                                             std::vector<std::uint8_t>(after.begin(), after.end())));
};

TEST_F(JournalTest, EveryOperationRollsBackFirst)
{
    const pv::RecordBytes five = pv::EncodeRecord(pvtest::MakeLeague(5));
    const struct {
        const char* name;
        std::function<pv::Status()> run;
        std::string after;
    } cases[] = {
        {"RecoverDatafile", [&] { return pv::RecoverDatafile(file); }, one + two},
        {"RecordCount",
         [&] { return pv::RecordCount(file) == 2 ? pv::Status::success() : pv::Status::failure("count"); }, one + two},
        {"ReadRecord",
         [&] {
             pv::RecordBytes r{};
             return pv::ReadRecord(file, 2, r);
         },
         one + two},
        {"ReadAllRecords",
         [&] {
             std::vector<pv::RecordBytes> r;
             return pv::ReadAllRecords(file, r);
         },
         one + two},
        {"WriteRecord", [&] { return pv::WriteRecord(file, 3, five); }, one + two + pvtest::AsString(five)},
        {"RemoveRecord", [&] { return pv::RemoveRecord(file, 1); }, two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveInterruptedWrite();
        const pv::Status status = c.run();
        EXPECT_TRUE(status) << status.reason;
        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_FALSE(pv::JournalPending(file));
        EXPECT_FALSE(fs::exists(pv::SetAsideJournalFor(file)));
    }
    EXPECT_EQ(pv::TakeJournalNotice(), "");
}

// While another process holds the datafile's lock its write may be under
// way: a reader sees the records as they stood before it and leaves the
// datafile and the journal, whole or still being written, to the holder.
TEST_F(JournalTest, TheLockHoldersJournalIsLeftToIt)
{
    const std::string damaged = "PVJNL003 cut short";
    for (const std::string& journal : {std::string(journalBytes.begin(), journalBytes.end()), damaged}) {
        SCOPED_TRACE(journal == damaged ? "a journal still being written" : "a whole journal");
        WriteFile(file, Torn());
        WriteFile(pv::JournalFileFor(file), journal);
        pvtest::LockHolder holder("pinvale-utils import-raw");
        pv::RecordBytes record{};
        std::vector<pv::RecordBytes> records;
        ASSERT_TRUE(pv::RecoverDatafile(file));
        if (journal != damaged) {
            EXPECT_EQ(pv::RecordCount(file), 2);
            ASSERT_TRUE(pv::ReadRecord(file, 2, record));
            EXPECT_EQ(pvtest::AsString(record), two);
            ASSERT_TRUE(pv::ReadAllRecords(file, records));
            EXPECT_EQ(records.size(), 2u);
        }
        EXPECT_EQ(ReadFile(file), Torn());
        EXPECT_EQ(ReadFile(pv::JournalFileFor(file)), journal);
        EXPECT_FALSE(fs::exists(pv::SetAsideJournalFor(file)));

        // Once the holder is gone the next reader settles the write.
        holder.kill();
        ASSERT_TRUE(pv::RecoverDatafile(file));
        EXPECT_FALSE(pv::JournalPending(file));
        EXPECT_EQ(ReadFile(file), journal == damaged ? Torn() : one + two);
        EXPECT_EQ(fs::exists(pv::SetAsideJournalFor(file)), journal == damaged);
        fs::remove(pv::SetAsideJournalFor(file));
        pv::TakeJournalNotice();
    }
}

TEST_F(JournalTest, PeekingReadsThroughTheJournalWithoutWriting)
{
    const std::string left = ReadFile(file);
    std::vector<pv::RecordBytes> records;
    ASSERT_TRUE(pv::PeekAllRecords(file, records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(pvtest::AsString(records[0]) + pvtest::AsString(records[1]), one + two);
    EXPECT_EQ(pv::PeekRecordCount(file), 2);
    EXPECT_EQ(ReadFile(file), left);
    EXPECT_EQ(ReadFile(pv::JournalFileFor(file)), std::string(journalBytes.begin(), journalBytes.end()));
    EXPECT_EQ(pv::TakeJournalNotice(), "");

    // A journal that a write would set aside is passed over, and left.
    WriteFile(file, three + one);
    ASSERT_TRUE(pv::PeekAllRecords(file, records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(pvtest::AsString(records[0]), three);
    EXPECT_EQ(pv::PeekRecordCount(file), 2);
    EXPECT_EQ(ReadFile(pv::JournalFileFor(file)), std::string(journalBytes.begin(), journalBytes.end()));
    EXPECT_FALSE(fs::exists(pv::SetAsideJournalFor(file)));
    EXPECT_EQ(pv::TakeJournalNotice(),
              "The journal pvale.jnl of an unfinished write does not belong to pvale.bwl as it "
              "is now, so pvale.bwl was read as it is.");
}

// A journal is rolled back only onto a datafile that its write can have
// left: every chunk under it old or new, the length between the two. Any
// other datafile (one copied in by hand beside a stale journal) stays as it
// is, and the journal is kept aside with a notice.
TEST_F(JournalTest, RollsBackOnlyOntoADatafileItsWriteCanHaveLeft)
{
    const std::string four = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(4)));
    const std::string five = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(5)));
    std::string flipped = after;
    flipped[RecordSize + 13000] ^= 0x01;
    const struct {
        const char* name;
        std::string datafile;
        bool rolledBack;
    } cases[] = {
        {"torn at a page", Torn(), true},
        {"the old bytes", before, true},
        {"the new bytes, the close lost", after, true},
        {"record 2 new, nothing appended yet", one + nine, true},
        {"another datafile copied in", four + five, false},
        {"another of the new length", four + five + three, false},
        {"one byte of record 2 neither old nor new", flipped, false},
        {"an appended record not the one written", one + nine + five, false},
        {"longer than the write leaves", after + one, false},
        {"shorter than before it", one, false},
    };
    const std::string journal(journalBytes.begin(), journalBytes.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(pv::SetAsideJournalFor(file));
        pv::TakeJournalNotice();
        WriteFile(file, c.datafile);
        WriteJournal(journalBytes);

        EXPECT_EQ(pv::RecordCount(file), c.rolledBack ? 2 : pv::PeekRecordCount(file));
        EXPECT_EQ(ReadFile(file), c.rolledBack ? before : c.datafile);
        EXPECT_FALSE(pv::JournalPending(file));
        if (c.rolledBack) {
            EXPECT_FALSE(fs::exists(pv::SetAsideJournalFor(file)));
            EXPECT_EQ(pv::TakeJournalNotice(), "");
        } else {
            EXPECT_FALSE(fs::exists(pv::JournalFileFor(file)));
            EXPECT_EQ(ReadFile(pv::SetAsideJournalFor(file)), journal);
            EXPECT_EQ(pv::TakeJournalNotice(),
                      "The journal pvale.jnl of an unfinished write does not belong to pvale.bwl as it is now, so "
                      "pvale.bwl was not changed. The journal was kept as pvale.jnl.bad.");
            EXPECT_EQ(pv::TakeJournalNotice(), "") << "told twice";
            EXPECT_EQ(ReadFile(file), c.datafile) << "changed by a later operation";
        }
    }
}

// The journal a write leaves, found open again (a write closes it by zeroing
// its first bytes only), rolls back from every state a kill can leave in
// that write's pages: each page old or new, the length anywhere between.
TEST_F(DatafileTest, WrittenJournalRollsBackFromEveryPageOfItsWrite)
{
    const pv::RecordBytes seven = pv::EncodeRecord(pvtest::MakeLeague(7));
    const pv::RecordBytes eight = pv::EncodeRecord(pvtest::MakeLeague(8));
    pv::RecordBytes week = pv::EncodeRecord(pvtest::MakeLeague(2));
    week[9000] ^= 0x5a;
    week[9300] ^= 0x5a;
    const struct {
        const char* name;
        std::string before;
        std::vector<pv::RecordWrite> writes;
    } cases[] = {
        {"a few bytes of one record", one + two + three, {{2, week}}},
        {"records here and there, one appended", one + two + three, {{3, seven}, {1, eight}, {4, seven}}},
        {"a last record cut short completed", one + two.substr(0, 20000), {{2, seven}}},
        {"a record named twice", one + two, {{2, seven}, {3, eight}, {2, eight}}},
        {"appends to an empty file", "", {{1, seven}, {2, eight}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, c.before);
        ASSERT_TRUE(pv::WriteRecords(file, c.writes));
        const std::string after = ReadFile(file);
        std::string journal = ReadFile(pv::JournalFileFor(file));
        ASSERT_GE(journal.size(), 8u);
        journal.replace(0, 8, "PVJNL003");

        std::vector<std::size_t> cuts;
        for (std::size_t cut = 0; cut < after.size(); cut += 4096) cuts.push_back(cut);
        cuts.push_back(after.size());
        for (const std::size_t cut : cuts) {
            SCOPED_TRACE(cut);
            WriteFile(file, after.substr(0, cut) + (cut < c.before.size() ? c.before.substr(cut) : ""));
            WriteFile(pv::JournalFileFor(file), journal);
            pv::RecoverDatafile(file);
            EXPECT_EQ(ReadFile(file), c.before);
            EXPECT_FALSE(fs::exists(pv::SetAsideJournalFor(file)));
        }
        EXPECT_EQ(pv::TakeJournalNotice(), "");
    }
}

// A journal that does not hold together was cut short or damaged before the
// write began, so the datafile is taken as it is and the journal kept aside.
TEST_F(JournalTest, DamagedJournalIsSetAside)
{
    std::vector<std::vector<std::uint8_t>> damaged;
    for (const std::size_t cut : {std::size_t{1}, journalBytes.size() / 2, journalBytes.size() - 20}) {
        damaged.emplace_back(journalBytes.begin(), journalBytes.end() - static_cast<std::ptrdiff_t>(cut));
    }
    damaged.push_back(journalBytes);
    damaged.back()[40] ^= 0x40;  // one old byte changed
    damaged.push_back(journalBytes);
    damaged.back()[7] = '2';  // another format

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        LeaveInterruptedWrite();
        const std::string left = ReadFile(file);
        WriteJournal(damaged[i]);
        EXPECT_EQ(pv::PeekRecordCount(file), 3);
        EXPECT_EQ(pv::RecordCount(file), 3);
        EXPECT_EQ(ReadFile(file), left);
        EXPECT_FALSE(pv::JournalPending(file));
        // The newest damaged journal replaces an older one.
        EXPECT_EQ(ReadFile(pv::SetAsideJournalFor(file)), std::string(damaged[i].begin(), damaged[i].end()));
        EXPECT_EQ(pv::TakeJournalNotice(),
                  "The journal pvale.jnl of an unfinished write to pvale.bwl is damaged, so "
                  "pvale.bwl was not changed. The journal was kept as pvale.jnl.bad.");
    }

    // Shorter than its first bytes, a journal cannot have been opened.
    fs::remove(pv::SetAsideJournalFor(file));
    WriteJournal({'P', 'V'});
    EXPECT_EQ(pv::RecordCount(file), 3);
    EXPECT_FALSE(fs::exists(pv::SetAsideJournalFor(file)));
    EXPECT_EQ(pv::TakeJournalNotice(), "");
}

// Where the journal cannot be moved (a folder the user may not change) it is
// passed over, and writes still go through, over it.
TEST_F(JournalTest, DamagedJournalThatCannotBeMovedStopsNoWrite)
{
    std::vector<std::uint8_t> damaged = journalBytes;
    damaged[40] ^= 0x40;
    WriteJournal(damaged);
    const std::string left = ReadFile(file);
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
    AsOrdinaryUser([&] {
        EXPECT_EQ(pv::RecordCount(file), 3);
        EXPECT_EQ(ReadFile(file), left);
        EXPECT_EQ(pv::TakeJournalNotice(),
                  std::string("The journal pvale.jnl of an unfinished write to pvale.bwl is damaged, so pvale.bwl was "
                              "not changed. The journal could not be kept as pvale.jnl.bad: ") +
                      std::strerror(EACCES) + ".");
        const pv::Status written = pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(5)));
        EXPECT_TRUE(written) << written.reason;
        EXPECT_FALSE(pv::JournalPending(file));
    });
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    EXPECT_EQ(ReadFile(file).substr(0, RecordSize), pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(5))));
}

// The journal of an append to an empty file, left by a kill, and then the
// datafile removed by hand: a new datafile must not be cut back to nothing.
TEST_F(JournalTest, JournalOfAVanishedDatafileIsNotAppliedToANewOne)
{
    WriteJournal(pv::EncodeJournal(pv::JournalBetween({}, std::vector<std::uint8_t>(one.begin(), one.end()))));
    fs::remove(file);
    ASSERT_TRUE(pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(1))));
    EXPECT_EQ(pv::RecordCount(file), 1);
    EXPECT_EQ(ReadFile(file), one);
    EXPECT_TRUE(fs::exists(pv::SetAsideJournalFor(file)));
    EXPECT_NE(pv::TakeJournalNotice(), "");
}

// Where the rollback cannot be written the records still read as they were
// before the interrupted write, and the journal stays for a later attempt.
TEST_F(JournalTest, ReadOnlyDatafileReadsAsRolledBack)
{
    const std::string left = ReadFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Permission bits do not hold root back, so the calls have to run as an ordinary user for the
    // mode 0444 to matter.
    AsOrdinaryUser([&] {
        EXPECT_EQ(pv::RecordCount(file), 2);
        pv::RecordBytes record{};
        ASSERT_TRUE(pv::ReadRecord(file, 2, record));
        EXPECT_EQ(pvtest::AsString(record), two);
        // The 20000 bytes of record 3 are still in the file, but the old length in the journal
        // ends after record 2.
        EXPECT_FALSE(pv::ReadRecord(file, 3, record));
        const pv::Status refused = pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(4)));
        EXPECT_NE(refused.reason.find(std::strerror(EACCES)), std::string::npos) << refused.reason;
    });
    EXPECT_EQ(ReadFile(file), left);
    EXPECT_TRUE(pv::JournalPending(file));
}

// A datafile reached through a link keeps the link; the file it names gets
// the writes, and the helper files are made beside that file.
TEST_F(DatafileTest, LinkedDatafileStaysALink)
{
    fs::create_directory("real");
    WriteFile("real/league.bwl", one + two);
    fs::create_symlink("real/league.bwl", file);
    const pv::RecordBytes nine = pv::EncodeRecord(pvtest::MakeLeague(9));

    ASSERT_TRUE(pv::WriteRecord(file, 2, nine));
    ASSERT_TRUE(pv::WriteRecords(file, {{3, nine}}));
    ASSERT_TRUE(pv::RemoveRecord(file, 1));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadFile("real/league.bwl"), pvtest::AsString(nine) + pvtest::AsString(nine));
    EXPECT_EQ(pv::RecordCount(file), 2);
    EXPECT_FALSE(fs::exists("pvale.new") || fs::exists("pvale.jnl"));
    EXPECT_FALSE(fs::exists("real/pvale.new"));
    EXPECT_TRUE(fs::exists("real/pvale.jnl"));
    EXPECT_FALSE(pv::JournalPending(file));

    // A journal left beside the linked file is found there.
    const std::string twice = pvtest::AsString(nine) + pvtest::AsString(nine);
    const std::vector<std::uint8_t> bytes = pv::EncodeJournal(pv::JournalBetween(
        std::vector<std::uint8_t>(nine.begin(), nine.end()), std::vector<std::uint8_t>(twice.begin(), twice.end())));
    WriteFile("real/pvale.jnl", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(pv::RecordCount(file), 1);
    EXPECT_EQ(ReadFile("real/league.bwl"), pvtest::AsString(nine));
    EXPECT_TRUE(fs::is_symlink(file));
}

// A named pipe would make every open wait for a writer that never comes. Run
// in a child under an alarm, so that a hang fails the test instead of the run.
TEST_F(DatafileTest, NamedPipesAreRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // A result of 100 plus a signal number stands for a child ended by that signal, which is how
    // the check after it recognises the alarm.
    const int code = pvtest::RunInChild([&] {
        ::alarm(5);
        pv::RecordBytes record{};
        std::vector<pv::RecordBytes> records;
        const std::string refused = "pvale.bwl: it is not an ordinary file.";
        for (const pv::Status& status :
             {pv::ReadRecord(file, 1, record), pv::ReadAllRecords(file, records),
              pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(1))), pv::RemoveRecord(file, 1)}) {
            EXPECT_NE(status.reason.find(refused), std::string::npos) << status.reason;
        }
        EXPECT_EQ(pv::RecordCount(file), 0);
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "an operation waited on the pipe" : "");
    EXPECT_TRUE(fs::is_fifo(file));

    // A pipe under the temporary name is not written through either.
    fs::remove(file);
    WriteFile(file, one + two);
    ASSERT_EQ(::mkfifo(pv::TemporaryFileFor(file).c_str(), 0644), 0);
    // Removal writes the temporary file, and opening a pipe for writing would wait for a reader,
    // hence the alarm again.
    const int removed = pvtest::RunInChild([&] {
        ::alarm(5);
        EXPECT_TRUE(pv::RemoveRecord(file, 1));
        return 0;
    });
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(ReadFile(file), two);
}

// Without the signal ignored, the first write past the limit ends the
// process with SIGXFSZ before the write can report anything.
TEST_F(DatafileTest, FileSizeLimitFailsTheWriteInsteadOfKilling)
{
    WriteFile(file, one + two);
    const int code = pvtest::RunInChild([&] {
        pv::IgnoreFileSizeSignal();
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
        // The limit is one record, 25121 bytes, and the append would begin at byte 50242, so the
        // write fails with EFBIG. The hard limit stays as it was read, so no privilege is needed.
        size.rlim_cur = RecordSize;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
        const pv::Status status = pv::WriteRecord(file, 3, pv::EncodeRecord(pvtest::MakeLeague(3)));
        EXPECT_FALSE(status);
        EXPECT_NE(status.reason.find(std::strerror(EFBIG)), std::string::npos) << status.reason;
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGXFSZ ? "killed by SIGXFSZ" : "");
    EXPECT_EQ(ReadFile(file), one + two);
}

// The replacement is written record by record: a write refused part way
// (here by a size limit inside the second record) leaves the datafile whole
// and no temporary file behind.
TEST_F(DatafileTest, RemoveFailingPartWayLeavesTheDatafile)
{
    const std::string before = one + two + three + one;
    WriteFile(file, before);
    const int code = pvtest::RunInChild([&] {
        pv::IgnoreFileSizeSignal();
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = RecordSize + RecordSize / 2;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
        const pv::Status status = pv::RemoveRecord(file, 1);
        EXPECT_FALSE(status);
        EXPECT_NE(status.reason.find(std::strerror(EFBIG)), std::string::npos) << status.reason;
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGXFSZ ? "killed by SIGXFSZ" : "");
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(fs::exists(pv::TemporaryFileFor(file)));
}

// Removing a league from a large datafile must not hold the file in memory:
// in a child allowed 8 MB more address space than it has, a 16 MB datafile
// (sparse, so it costs no time to make) loses one record.
TEST_F(DatafileTest, RemoveHoldsOneRecordAtATime)
{
    constexpr int records = 640;
    WriteFile(file, one);
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(records) * static_cast<off_t>(RecordSize)), 0);
    const int code = pvtest::RunInChild([&] {
        ::alarm(10);
        if (!pvtest::LimitAddressSpaceToUsePlus(8u << 20)) return 10;
        const pv::Status status = pv::RemoveRecord(file, 1);
        EXPECT_TRUE(status) << status.reason;
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "the removal hung" : code == 10 ? "no memory limit" : "");
    EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(records - 1) * RecordSize);
}

// A datafile or journal far larger than any write can leave (a sparse file
// of 1 TB) is refused at once, with a message, before anything is allocated
// for it: run in a child whose address space could not hold it, under an
// alarm against a hang.
TEST_F(DatafileTest, HugeFilesAreRefusedBeforeAnythingIsAllocated)
{
    constexpr std::uintmax_t Tera = std::uintmax_t{1} << 40;
    const auto sparse = [](const fs::path& name, std::uintmax_t size, const std::string& head = "") {
        WriteFile(name, head);
        ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(size)), 0) << std::strerror(errno);
    };
    const int code = pvtest::RunInChild([&] {
        ::alarm(10);
        if (!pvtest::LimitAddressSpace(256u << 20)) return 10;
        const auto quickly = [](const std::function<pv::Status()>& run) {
            const auto start = std::chrono::steady_clock::now();
            const pv::Status status = run();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            return status;
        };
        pv::RecordBytes record{};
        std::vector<pv::RecordBytes> records;
        const pv::RecordBytes five = pv::EncodeRecord(pvtest::MakeLeague(5));
        int count = 0;
        const struct {
            const char* name;
            std::function<pv::Status()> run;
        } reads[] = {
            {"CountRecords", [&] { return pv::CountRecords(file, count); }},
            {"ReadRecord", [&] { return pv::ReadRecord(file, 1, record); }},
            {"ReadAllRecords", [&] { return pv::ReadAllRecords(file, records); }},
            {"PeekAllRecords", [&] { return pv::PeekAllRecords(file, records); }},
            {"WriteRecord", [&] { return pv::WriteRecord(file, 1, five); }},
            {"WriteRecords",
             [&] {
                 return pv::WriteRecords(file, {{2, five}, {1, five}});
             }},
            {"RemoveRecord", [&] { return pv::RemoveRecord(file, 1); }},
        };
        for (const std::uintmax_t size : {Tera, pv::MaxDatafileBytes + 1}) {
            SCOPED_TRACE(size);
            sparse(file, size);
            const std::string tooLarge =
                "pvale.bwl: it is too large (" + std::to_string(size) + " bytes, at most 823139807).";
            for (const auto& r : reads) {
                const pv::Status status = quickly(r.run);
                EXPECT_NE(status.reason.find(tooLarge), std::string::npos) << r.name << ": " << status.reason;
            }
            EXPECT_EQ(pv::RecordCount(file), 0);
            EXPECT_EQ(pv::PeekRecordCount(file), 0);
            EXPECT_EQ(fs::file_size(file), size);
        }

        // The largest datafile is read, and a write beyond it refused; read
        // whole, it does not fit in this child, and says so.
        sparse(file, pv::MaxDatafileBytes);
        EXPECT_EQ(pv::RecordCount(file), pv::MaxLeagues);
        EXPECT_TRUE(pv::ReadRecord(file, pv::MaxLeagues, record));
        EXPECT_EQ(pv::WriteRecord(file, pv::MaxLeagues + 1, five).reason,
                  "Could not write record 32768 of pvale.bwl: a datafile holds at most 32767 records.");
        EXPECT_EQ(quickly([&] { return pv::ReadAllRecords(file, records); }).reason,
                  std::string("Could not read pvale.bwl: ") + std::strerror(ENOMEM));

        // A journal longer than any write leaves is set aside unread; a
        // reader that must not move it cannot read past it.
        WriteFile(file, one + two);
        sparse(pv::JournalFileFor(file), Tera, "PVJNL003");
        const std::string journalTooLarge = "Could not read pvale.jnl: it is too large (1099511627776 bytes, at most " +
                                            std::to_string(pv::MaxJournalBytes) + ").";
        EXPECT_EQ(quickly([&] { return pv::PeekAllRecords(file, records); }).reason, journalTooLarge);
        EXPECT_EQ(pv::PeekRecordCount(file), 2);
        EXPECT_EQ(pv::RecordCount(file), 2);
        EXPECT_EQ(fs::file_size(pv::SetAsideJournalFor(file)), Tera);
        EXPECT_EQ(pv::TakeJournalNotice(),
                  "The journal pvale.jnl beside pvale.bwl is too large to be the journal of a "
                  "write (1099511627776 bytes, at most " +
                      std::to_string(pv::MaxJournalBytes) +
                      "), so pvale.bwl was not changed. The journal was kept as "
                      "pvale.jnl.bad.");
        EXPECT_TRUE(pv::PeekAllRecords(file, records));
        EXPECT_EQ(ReadFile(file), one + two);
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "an operation hung" : code == 10 ? "no memory limit" : "");
}

TEST_F(DatafileTest, ReadOnlyDatafileIsNotReplaced)
{
    WriteFile(file, one + two);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    AsOrdinaryUser([&] {
        const pv::Status status = pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(5)));
        EXPECT_EQ(status.reason, std::string("Could not write pvale.bwl: ") + std::strerror(EACCES));
        // Putting a new file in the place of an old one needs write permission on the folder only,
        // so removal has to refuse a read-only datafile by a check of its own.
        EXPECT_FALSE(pv::RemoveRecord(file, 1));
    });
    EXPECT_EQ(ReadFile(file), one + two);
}

}  // namespace
