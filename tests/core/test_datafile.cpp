/*
 * Checks a file of fixed-size league records byte by byte: counting, reading, writing, appending
 * and removing, and what an interrupted write leaves behind. A typical test builds a file from
 * encoded records, numbered from 1, runs an operation and compares the whole file with the
 * expected bytes. A write into an existing datafile keeps a journal beside it, from which the next
 * ordinary operation rolls an unfinished write back before doing its own work; peeking only reads
 * through it. Removal and the making of a new datafile go through a temporary file instead. Tests
 * that could hang, or that change process limits, run in a child.
 */
#include "core/datafile.h"

#include <cerrno>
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

// The state a kill leaves in the middle of a journalled write: the journal
// holds the old length (two records) and the old bytes of record 2, which is
// half overwritten, and an appended record 3 is half written.
class JournalTest : public DatafileTest {
protected:
    void SetUp() override
    {
        DatafileTest::SetUp();
        LeaveInterruptedWrite();
    }

    void LeaveInterruptedWrite()
    {
        const std::string nine = pvtest::AsString(pv::EncodeRecord(pvtest::MakeLeague(9)));
        // The first 12000 bytes of record 2 are new, the rest old, and 20000 bytes of record 3
        // follow. That makes 70242 bytes, which count as three records as long as the journal is
        // not applied.
        WriteFile(file, one + nine.substr(0, 12000) + two.substr(12000) + three.substr(0, 20000));
        pv::Journal journal;
        // A rollback cuts the file to this length, 50242 bytes, which takes the appended part
        // away. Record 3 needs no entry because it did not exist before the write.
        journal.oldLength = 2 * RecordSize;
        journal.entries.push_back({2, std::vector<std::uint8_t>(two.begin(), two.end())});
        journalBytes = pv::EncodeJournal(journal);
        WriteJournal(journalBytes);
    }

    void WriteJournal(const std::vector<std::uint8_t>& bytes) const
    {
        WriteFile(pv::JournalFileFor(file), std::string(bytes.begin(), bytes.end()));
    }

    std::vector<std::uint8_t> journalBytes;
};

TEST_F(JournalTest, EveryOperationRollsBackFirst)
{
    const pv::RecordBytes five = pv::EncodeRecord(pvtest::MakeLeague(5));
    // The expected bytes depend on the rollback coming first: record 3 is an append only after the
    // cut back to two records, and removing record 1 has to leave the old bytes of record 2, not
    // the half-overwritten ones.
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
        // A run uses the journal up, so the interrupted state is made anew for each case.
        LeaveInterruptedWrite();
        const pv::Status status = c.run();
        EXPECT_TRUE(status) << status.reason;
        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_FALSE(pv::JournalPending(file));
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
    // The rolled-back view has to be put together in memory: both files keep their bytes, and a
    // later ordinary operation can still do the real rollback.
    EXPECT_EQ(ReadFile(file), left);
    EXPECT_EQ(ReadFile(pv::JournalFileFor(file)), std::string(journalBytes.begin(), journalBytes.end()));
}

// A journal that does not hold together was cut short or damaged before the
// write began, so the datafile is taken as it is and the journal dropped.
TEST_F(JournalTest, TornOrForeignJournalIsIgnored)
{
    std::vector<std::vector<std::uint8_t>> damaged;
    for (const std::size_t cut : {std::size_t{1}, std::size_t{8}, journalBytes.size() / 2, journalBytes.size() - 20}) {
        damaged.emplace_back(journalBytes.begin(), journalBytes.end() - static_cast<std::ptrdiff_t>(cut));
    }
    damaged.push_back(journalBytes);
    // The length stays right here, so the damage can be found only by checking the contents.
    damaged.back()[30] ^= 0x40;  // one old byte changed
    damaged.push_back({});
    pv::Journal longer;  // an old length beyond the file: not this file's journal
    // This journal is well formed, so only a comparison with the datafile rules it out: 226089
    // bytes against the 70242 there.
    longer.oldLength = 9 * RecordSize;
    damaged.push_back(pv::EncodeJournal(longer));

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        LeaveInterruptedWrite();
        const std::string left = ReadFile(file);
        WriteJournal(damaged[i]);
        // Peeking comes first because RecordCount drops the journal, and afterwards no damaged one
        // would be left to peek through. Three is the count of the 70242 bytes taken as they are.
        EXPECT_EQ(pv::PeekRecordCount(file), 3);
        EXPECT_EQ(pv::RecordCount(file), 3);
        EXPECT_EQ(ReadFile(file), left);
        EXPECT_FALSE(pv::JournalPending(file));
    }
}

// The journal of an append to an empty file, left by a kill, and then the
// datafile removed by hand: a new datafile must not be cut back to nothing.
TEST_F(JournalTest, JournalOfAVanishedDatafileIsNotAppliedToANewOne)
{
    pv::Journal journal;  // oldLength 0
    WriteJournal(pv::EncodeJournal(journal));
    fs::remove(file);
    ASSERT_TRUE(pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(1))));
    // Counting looks for a journal once more, so a leftover one with the old length 0 would empty
    // the new file here.
    EXPECT_EQ(pv::RecordCount(file), 1);
    EXPECT_EQ(ReadFile(file), one);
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

    // The three calls replace, append and remove: one and two become one and nine, then one, nine
    // and nine, then nine and nine. The removal is the step that goes through the temporary file.
    ASSERT_TRUE(pv::WriteRecord(file, 2, nine));
    ASSERT_TRUE(pv::WriteRecords(file, {{3, nine}}));
    ASSERT_TRUE(pv::RemoveRecord(file, 1));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadFile("real/league.bwl"), pvtest::AsString(nine) + pvtest::AsString(nine));
    EXPECT_EQ(pv::RecordCount(file), 2);
    EXPECT_FALSE(fs::exists("pvale.new") || fs::exists("pvale.jnl"));
    EXPECT_FALSE(fs::exists("real/pvale.new"));
    // The helper files take the folder of the linked file but keep the name pvale, so this is not
    // real/league.jnl. The finished journal is still there, yet not pending.
    EXPECT_TRUE(fs::exists("real/pvale.jnl"));
    EXPECT_FALSE(pv::JournalPending(file));

    // A journal left beside the linked file is found there.
    pv::Journal journal;
    // A journal without entries restores the length alone, so recovery cuts the two records to
    // one.
    journal.oldLength = RecordSize;
    const std::vector<std::uint8_t> bytes = pv::EncodeJournal(journal);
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
