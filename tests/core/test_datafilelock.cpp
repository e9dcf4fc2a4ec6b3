// The datafile's lock: one holder at a time, released with its holder's
// process however that ends, and nothing but an ordinary lock file used.

#include "core/datafilelock.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "fixtures.h"
#include "lockholder.h"

namespace {

namespace fs = std::filesystem;
using pv::DatafileLock;
using pvtest::ReadFile;
using pvtest::WriteFile;

using Holder = pvtest::LockHolder;

// Runs `body` in a child and fails unless it ends well within five seconds:
// a taker that waits on a lock, a pipe or a device would hang the test.
void WithinFiveSeconds(const std::function<void()>& body)
{
    // Anything still buffered here would be copied into the child and printed a second time by the
    // child's own flush, so the buffers are emptied before the fork.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        // _exit skips the stdio flush, so the child has to write out its failure messages by hand
        // or they would be lost.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so the loop looks about once a
    // millisecond and can notice the deadline, which a blocking wait could not.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "still waiting after five seconds";
        }
        ::usleep(1000);
    }
    // A failed check in the child marks only the child's copy of the test, so the exit code is
    // what carries it here. A child ended by a signal fails WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
}

class DatafileLockTest : public pvtest::TempFolderTest {};

TEST_F(DatafileLockTest, OneHolderAtATime)
{
    DatafileLock first;
    ASSERT_TRUE(first.acquire(pv::DatafileName, pv::ProgramHolder));
    EXPECT_TRUE(first.held());
    // The whole content is the process number, a space, the holder's name and a line break:
    // process 4711 leaves "4711 program". The refusal below is worded from this record.
    EXPECT_EQ(ReadFile("pvale.lck"), std::to_string(::getpid()) + " program\n");
    EXPECT_TRUE(first.acquire(pv::DatafileName, pv::ProgramHolder)) << "taken again by its holder";

    // A second lock of the same file is refused, in this process as in any other.
    DatafileLock second;
    // The refused lock is a second object in the same process. Classic POSIX record locks belong
    // to a process and would not, on their own, set these two against each other.
    const pv::Status refused = second.acquire(pv::DatafileName, "pinvale-utils restore");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.refusal(), DatafileLock::Refusal::HeldElsewhere);
    EXPECT_EQ(refused.reason, "pvale.bwl is open in Pinvale 95 (process " + std::to_string(::getpid()) + ").");

    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(fs::is_regular_file("pvale.lck")) << "the lock file stays";
    EXPECT_TRUE(second.acquire(pv::DatafileName, "pinvale-utils restore"));
    EXPECT_EQ(second.refusal(), DatafileLock::Refusal::None);
    EXPECT_FALSE(first.acquire(pv::DatafileName, pv::ProgramHolder));
}

TEST_F(DatafileLockTest, ARefusalNamesTheRecordedHolder)
{
    struct Case {
        const char* written;  // the lock file's content after the holder took it; nullptr = as written
        std::string reason;   // with %p for the holder's process
    };
    // The reason follows the file's text: 17 is printed although the holder is another process, an
    // empty or unreadable record falls back to the general sentence, and the escape byte is
    // dropped from a name while the printable "[2J" after it stays.
    const Case cases[] = {
        {nullptr, "pvale.bwl is being changed by pinvale-utils import-raw (process %p)."},
        {"17 program\n", "pvale.bwl is open in Pinvale 95 (process 17)."},
        {"", "pvale.bwl is in use by another process, which holds its lock pvale.lck."},
        {"not a holder", "pvale.bwl is in use by another process, which holds its lock pvale.lck."},
        {"9 pinvale-utils \x1b[2Jrebuild\n", "pvale.bwl is being changed by pinvale-utils [2Jrebuild (process 9)."},
    };
    for (const Case& c : cases) {
        Holder holder("pinvale-utils import-raw");
        // Only the text changes here. The holder keeps its lock, so acquire still has to refuse,
        // whatever the file says.
        if (c.written != nullptr) WriteFile("pvale.lck", c.written);
        std::string reason = c.reason;
        if (const auto at = reason.find("%p"); at != std::string::npos)
            reason.replace(at, 2, std::to_string(holder.pid()));
        DatafileLock lock;
        EXPECT_EQ(lock.acquire(pv::DatafileName, pv::ProgramHolder).reason, reason);
    }
}

TEST_F(DatafileLockTest, AKilledHolderLeavesAStaleLockThatIsTaken)
{
    Holder holder(std::string(pv::ProgramHolder));
    DatafileLock lock;
    // Without this refusal the success after the kill would prove nothing, as the holder might
    // never have had the lock.
    EXPECT_FALSE(lock.acquire(pv::DatafileName, "pinvale-utils rebuild"));
    holder.kill();
    // The dead holder's name is still in the file; only the kernel's lock counts.
    EXPECT_NE(ReadFile("pvale.lck"), "");
    EXPECT_TRUE(lock.acquire(pv::DatafileName, "pinvale-utils rebuild"));
}

TEST_F(DatafileLockTest, AHolderKilledAtAnyMomentNeverBlocksTheNext)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 3000);  // microseconds
    for (int run = 0; run < 30; ++run) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                // Declared inside the loop so that each pass also destroys it: the child goes
                // round through taking and releasing, and the signal can land in either.
                DatafileLock lock;
                (void)lock.acquire(pv::DatafileName, "pinvale-utils import-csv");
            }
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Ends with the pass, which releases it before the next child is forked. Held longer, it
        // would leave that child nothing but refusals.
        DatafileLock lock;
        const pv::Status taken = lock.acquire(pv::DatafileName, pv::ProgramHolder);
        ASSERT_TRUE(taken) << "run " << run << ": " << taken.reason;
    }
}

TEST_F(DatafileLockTest, OnlyAnOrdinaryLockFileIsUsed)
{
    // One row below links to this file; its content shows whether acquire wrote through the link.
    WriteFile("target", "untouched");
    struct Case {
        const char* name;
        std::function<bool()> make;
        const char* kind;
    };
    const Case cases[] = {
        {"folder", [] { return fs::create_directory("pvale.lck"); }, "a folder"},
        {"named pipe", [] { return ::mkfifo("pvale.lck", 0644) == 0; }, "a named pipe"},
        {"link to a file",
         [] {
             fs::create_symlink("target", "pvale.lck");
             return true;
         },
         "a symbolic link"},
        {"dangling link",
         [] {
             fs::create_symlink("missing", "pvale.lck");
             return true;
         },
         "a symbolic link"},
        {"device", [] { return ::mknod("pvale.lck", S_IFCHR | 0666, ::makedev(1, 3)) == 0; }, "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make()) {
            ASSERT_EQ(std::string(c.name), "device") << "could not make the " << c.name;
            continue;  // only root may make a device node
        }
        WithinFiveSeconds([&] {
            DatafileLock lock;
            const pv::Status refused = lock.acquire(pv::DatafileName, pv::ProgramHolder);
            EXPECT_EQ(refused.reason, std::string("Could not lock pvale.bwl: its lock file pvale.lck is ") + c.kind +
                                          ", not an ordinary file.");
            EXPECT_EQ(lock.refusal(), DatafileLock::Refusal::Failed);
            EXPECT_FALSE(lock.held());
        });
        // A link must be refused and not followed: writing through it would change "target", and
        // creating through the dangling one would make "missing".
        EXPECT_EQ(ReadFile("target"), "untouched");
        EXPECT_FALSE(fs::exists("missing"));
        // fs::remove takes away a link itself and not what it points at, so "target" is still
        // there for the next row.
        fs::remove("pvale.lck");
    }
}

TEST_F(DatafileLockTest, TheLockIsBesideTheFileALinkEndsAt)
{
    fs::create_directory("real");
    WriteFile("real/pvale.bwl", "");
    fs::create_symlink("real/pvale.bwl", pv::DatafileName);
    EXPECT_EQ(pv::LockFileFor(pv::DatafileName), fs::path("real/pvale.lck"));
    DatafileLock viaLink;
    ASSERT_TRUE(viaLink.acquire(pv::DatafileName, pv::ProgramHolder));
    DatafileLock direct;
    // Both paths end at real/pvale.lck, so the second lock is refused, yet the reason names the
    // datafile as this caller spelled it.
    EXPECT_EQ(direct.acquire("real/pvale.bwl", pv::ProgramHolder).reason,
              "real/pvale.bwl is open in Pinvale 95 (process " + std::to_string(::getpid()) + ").");

    // A link into a folder that is gone: no lock file, as no datafile, can be made there.
    fs::create_symlink("gone/pvale.bwl", "other.bwl");
    DatafileLock nowhere;
    EXPECT_EQ(nowhere.acquire("other.bwl", pv::ProgramHolder).reason,
              "Could not lock other.bwl through gone/pvale.lck: No such file or directory");
    EXPECT_EQ(nowhere.refusal(), DatafileLock::Refusal::FolderUnwritable);
}

TEST_F(DatafileLockTest, AReadOnlyFolder)
{
    // Root passes permission checks whatever the mode bits say, so these checks mean something
    // only for an ordinary user.
    AsOrdinaryUser([&] {
        // No lock file can be made where nothing can be written.
        fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
        DatafileLock lock;
        const pv::Status refused = lock.acquire(pv::DatafileName, pv::ProgramHolder);
        EXPECT_EQ(refused.reason,
                  "Could not lock pvale.bwl: its lock file pvale.lck cannot be made: Permission denied");
        EXPECT_EQ(lock.refusal(), DatafileLock::Refusal::FolderUnwritable);
        EXPECT_FALSE(fs::exists("pvale.lck"));

        // A lock file already there, even one the user may not write, still locks.
        fs::permissions(folder(), fs::perms::owner_all);
        WriteFile("pvale.lck", "");
        fs::permissions("pvale.lck", fs::perms::owner_read);
        fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
        // The file can be read but not written, so the holder's name cannot be recorded and the
        // next refusal has only the general sentence. The lock object refused above is used again
        // and must still work.
        EXPECT_TRUE(lock.acquire(pv::DatafileName, pv::ProgramHolder));
        DatafileLock second;
        EXPECT_EQ(second.acquire(pv::DatafileName, pv::ProgramHolder).reason,
                  "pvale.bwl is in use by another process, which holds its lock pvale.lck.");
        // Write permission is given back so that the folder can be emptied once the test is over.
        fs::permissions(folder(), fs::perms::owner_all);
    });
}

}  // namespace
