#include "core/datafile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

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

TEST_F(FileExistsTest, CountsOnlyVisibleOrdinaryFilesWithADot) {
    WriteFile("present.txt", "x");
    WriteFile("noext", "x");
    WriteFile(".x.txt", "x");
    fs::create_directory("x.bwl");
    fs::create_directory("sub.d");
    WriteFile("sub.d/inner.txt", "x");
    WriteFile("sub.d/.inner.txt", "x");

    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"present.txt", true},   {"noext", false},           {".x.txt", false},
        {"x.bwl", false},        {"missing.txt", false},     {"./present.txt", false},
        {"sub.d/inner.txt", true}, {"sub.d/.inner.txt", false}, {"", false},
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

TEST_F(DatafileTest, ShortLastRecordReadsWithZeros) {
    WriteFile(file, one + two.substr(0, 12561));
    ASSERT_EQ(pv::RecordCount(file), 2);
    pv::RecordBytes record{};
    ASSERT_TRUE(pv::ReadRecord(file, 2, record));
    EXPECT_EQ(pvtest::AsString(record), two.substr(0, 12561) + std::string(RecordSize - 12561, '\0'));
    ASSERT_TRUE(pv::ReadRecord(file, 1, record));
    EXPECT_EQ(pvtest::AsString(record), one);
}

TEST_F(DatafileTest, ReadOutsideTheRecordsFails) {
    WriteFile(file, one + two);
    pv::RecordBytes record{};
    for (int n : {0, -1, 3}) {
        const pv::Status status = pv::ReadRecord(file, n, record);
        EXPECT_FALSE(status) << n;
        EXPECT_NE(status.reason.find("pvale.bwl"), std::string::npos) << status.reason;
    }
    const pv::Status missing = pv::ReadRecord("nothing.bwl", 1, record);
    EXPECT_EQ(missing.reason, std::string("Could not read nothing.bwl: ") + std::strerror(ENOENT));
}

TEST_F(DatafileTest, ReadAllRecordsPadsTheLastOne) {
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
    int n;
    std::string after;
};

TEST_F(DatafileTest, WriteReplacesAppendsAndCreates) {
    const pv::RecordBytes record = pv::EncodeRecord(pvtest::MakeLeague(9));
    const std::string nine = pvtest::AsString(record);
    const std::string tail = three.substr(0, 10048);  // 0.4 of a record: not counted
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
        fs::remove(file);
        if (!c.missing) WriteFile(file, c.before);
        ASSERT_TRUE(pv::WriteRecord(file, c.n, record));
        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_FALSE(fs::exists(pv::TemporaryFileFor(file)));
    }
}

TEST_F(DatafileTest, WriteBeyondTheEndFailsAndChangesNothing) {
    const pv::RecordBytes record = pv::EncodeRecord(pvtest::MakeLeague(9));
    WriteFile(file, one + two);
    for (int n : {0, 4, -3}) {
        EXPECT_FALSE(pv::WriteRecord(file, n, record)) << n;
        EXPECT_EQ(ReadFile(file), one + two);
    }
    EXPECT_FALSE(pv::WriteRecord("absent.bwl", 2, record));
    EXPECT_FALSE(fs::exists("absent.bwl"));
}

TEST_F(DatafileTest, StaleTemporaryFileDoesNotLeak) {
    WriteFile(file, one + two + three);
    WriteFile(pv::TemporaryFileFor(file), three + three + three + three + "junk");
    ASSERT_TRUE(pv::RemoveRecord(file, 1));
    EXPECT_EQ(ReadFile(file), two + three);

    WriteFile(pv::TemporaryFileFor(file), three + three + three + three + "junk");
    ASSERT_TRUE(pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(1))));
    EXPECT_EQ(ReadFile(file), one + three);
    EXPECT_FALSE(fs::exists(pv::TemporaryFileFor(file)));
}

TEST_F(DatafileTest, RemoveKeepsWholeRecordsOnly) {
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

TEST_F(DatafileTest, ReplacementKeepsThePermissionBits) {
    WriteFile(file, one + two);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(pv::WriteRecord(file, 3, pv::EncodeRecord(pvtest::MakeLeague(3))));
    ASSERT_TRUE(pv::RemoveRecord(file, 1));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(DatafileTest, TemporaryFileLivesBesideTheDatafile) {
    EXPECT_EQ(pv::TemporaryFileFor("pvale.bwl"), fs::path("pvale.new"));
    EXPECT_EQ(pv::TemporaryFileFor("/a/b/pvale.bwl"), fs::path("/a/b/pvale.new"));
}

// A named pipe would make every open wait for a writer that never comes. Run
// in a child under an alarm, so that a hang fails the test instead of the run.
TEST_F(DatafileTest, NamedPipesAreRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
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
TEST_F(DatafileTest, FileSizeLimitFailsTheWriteInsteadOfKilling) {
    WriteFile(file, one + two);
    const int code = pvtest::RunInChild([&] {
        pv::IgnoreFileSizeSignal();
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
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

TEST_F(DatafileTest, ReadOnlyDatafileIsNotReplaced) {
    WriteFile(file, one + two);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    AsOrdinaryUser([&] {
        const pv::Status status = pv::WriteRecord(file, 1, pv::EncodeRecord(pvtest::MakeLeague(5)));
        EXPECT_EQ(status.reason, std::string("Could not write pvale.bwl: ") + std::strerror(EACCES));
        EXPECT_FALSE(pv::RemoveRecord(file, 1));
    });
    EXPECT_EQ(ReadFile(file), one + two);
}

}  // namespace
