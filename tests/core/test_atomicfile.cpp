// The whole-file reader and writer, and the readers and writers built on
// them, faced with what can stand under a file's name besides an ordinary
// file, with links, stale temporary files, permissions, size limits and
// huge sparse files. Every case that could block runs in a child process
// that an alarm ends after five seconds.

#include "core/atomicfile.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/datafileutilities.h"
#include "core/importfiles.h"
#include "core/leaguecsv.h"
#include "core/rebuildtext.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;
using pvtest::ReadFile;
using pvtest::WriteFile;

// Guarded's result is compared with this: a child that a signal ends is taken to report 100 plus
// the signal's number, so 114 on Linux, where SIGALRM is 14.
constexpr int HungCode = 100 + SIGALRM;

// Runs `body` in a child that an alarm ends after five seconds.
int Guarded(const std::function<void()>& body)
{
    // The alarm is set in the child before the body runs, so an open that blocks on a pipe is
    // ended by SIGALRM's default action and the test program goes on. What the body changes in
    // memory stays in the child; the caller learns of it through the exit code and the files on
    // disk.
    return pvtest::RunInChild([&] {
        ::alarm(5);
        body();
        return 0;
    });
}

std::string Explained(int code)
{
    return code == HungCode ? "it hung" : "the child ended with " + std::to_string(code);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What can stand under a file's name.
enum class Odd { Pipe, Device, Folder, Socket, LinkToPipe, LinkToDevice, LinkLoop, DanglingLink };

struct OddCase {
    const char* name;
    Odd kind;
};

// The two device entries are the ones a test may pass over, since making the node needs rights an
// ordinary user lacks. The other kinds must succeed.
const OddCase OddCases[] = {
    {"a named pipe", Odd::Pipe},
    {"a device", Odd::Device},
    {"a folder", Odd::Folder},
    {"a socket", Odd::Socket},
    {"a link to a pipe", Odd::LinkToPipe},
    {"a link to a device", Odd::LinkToDevice},
    {"a link loop", Odd::LinkLoop},
    {"a dangling link", Odd::DanglingLink},
};

// Makes `kind` at `file`; a link's target is `file` + ".target". False when
// this process may not make it (a device node needs root).
bool MakeOdd(Odd kind, const fs::path& file)
{
    // The target stands beside the link: "file.txt" gives "file.txt.target", a name Leftovers does
    // not mistake for a temporary.
    fs::path target = file;
    target += ".target";
    switch (kind) {
    case Odd::Pipe:
        // Opening a pipe for reading waits until somebody opens it for writing, and the other way
        // round, which is the hang that Guarded has to catch.
        return ::mkfifo(file.c_str(), 0666) == 0;
    case Odd::Device:
        // The null device's numbers: nothing is lost should a fault open it.
        return ::mknod(file.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    case Odd::Folder:
        return fs::create_directory(file);
    case Odd::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a fixed array that also needs the closing zero, so a path of its full size
        // is refused before strcpy could run past the end. The caller then fails its assertion, as
        // a socket is not among the kinds it may skip.
        if (file.string().size() >= sizeof address.sun_path) return false;
        std::strcpy(address.sun_path, file.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // It is bind that makes the name in the folder. The name outlives the descriptor, so
        // closing it leaves a socket file that nobody listens on.
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
        return bound;
    }
    case Odd::LinkToPipe:
        // The link's text is the bare file name, which is resolved from the link's own folder and
        // not from the current one. The pipe is made first, so a failure leaves no link.
        return MakeOdd(Odd::Pipe, target) && ::symlink(target.filename().c_str(), file.c_str()) == 0;
    case Odd::LinkToDevice:
        // Unlike the pipe's link, this one holds the target's path as given, which is a full path
        // when the caller builds it from folder().
        return MakeOdd(Odd::Device, target) && ::symlink(target.c_str(), file.c_str()) == 0;
    case Odd::LinkLoop:
        // "file.txt" points at "file.txt.target" and that points back, so following either one
        // ends with the error for too many links.
        return ::symlink(target.filename().c_str(), file.c_str()) == 0 &&
               ::symlink(file.filename().c_str(), target.c_str()) == 0;
    case Odd::DanglingLink:
        // The folders on the way are missing too, so even a program that creates files through
        // links could not make this target.
        return ::symlink("nowhere/at/all", file.c_str()) == 0;
    }
    return false;
}

// The kind, inode, mode and device number of `file` and of a link's target.
std::string Snapshot(const fs::path& file)
{
    // Equal text before and after means that nothing was replaced, removed or given another mode;
    // contents are not compared. A pipe of mode 0644 shows as its inode, then 4516 (4096 for the
    // type plus 420) and device 0.
    std::string shot;
    fs::path target = file;
    target += ".target";
    for (const fs::path& p : {file, target}) {
        struct stat info {};
        // lstat looks at the link itself, so a link swapped for an ordinary file shows up as a
        // change. A name that does not exist adds nothing, as with the target of a kind that has
        // none.
        if (::lstat(p.c_str(), &info) != 0) continue;
        shot +=
            std::to_string(info.st_ino) + ":" + std::to_string(info.st_mode) + ":" + std::to_string(info.st_rdev) + " ";
    }
    return shot;
}

// Every name in `folder` that a write left behind under a temporary name.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // "file.txt.new" has 12 characters and is compared from the eighth on. A file called just
        // ".new" does not count, and subfolders are not searched, so a caller checks each folder
        // by itself.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0) left.push_back(name);
    }
    return left;
}

// The scores and the setup are the two halves of one league's pair. Where one half is the odd
// thing, the other is sound, so the failure has to come from the odd one.
const std::string PairScores = pv::LeagueCsvOf(pvtest::MakeLeague(1)).scores;
const std::string PairSetup = pv::LeagueCsvOf(pvtest::MakeLeague(1)).setup;

// One reader or writer: the odd thing goes at `file`, `others` are written
// beside it first and must read the same afterwards.
struct Operation {
    // More than a label: the tests take a name that begins with "Read" for a reader, so a new
    // reader or writer has to be named accordingly.
    const char* name;
    // The name relative to the case's folder. The tests also look for it in the failure's reason.
    const char* file;
    std::vector<std::pair<const char*, std::string>> others;
    // Gets the case's folder and must touch nothing outside it, as the cases share one temporary
    // folder.
    std::function<pv::Status(const fs::path& folder)> run;
};

std::vector<Operation> Operations()
{
    using pv::Status;
    // The writers' lambdas capture a copy, because the returned operations outlive this function's
    // variables.
    const pv::League league = pvtest::MakeLeague(2);
    return {
        {"ReadWholeFile",
         "file.txt",
         {},
         [](const fs::path& d) {
             std::string bytes;
             return pv::ReadWholeFile(d / "file.txt", bytes, 1024);
         }},
        {"OpenForReading",
         "file.txt",
         {},
         [](const fs::path& d) {
             pv::FileHandle handle;
             std::uintmax_t size = 0;
             return pv::OpenForReading(d / "file.txt", 1024, handle, size);
         }},
        {"ReadRebuildText",
         "Rebuild1.txt",
         {},
         [](const fs::path& d) {
             pv::League out;
             return pv::ReadRebuildText(d / "Rebuild1.txt", out);
         }},
        {"ReadLeagueCsv, the scores file",
         "odd.csv",
         {{"odd-league.csv", PairSetup}},
         [](const fs::path& d) {
             pv::League out;
             // The call names the scores file alone in both CSV cases, and the setup file is found
             // from it. The text "odd-league.csv" does not contain "odd.csv", so the reason shows
             // which half was refused.
             return pv::ReadLeagueCsv(d / "odd.csv", out);
         }},
        {"ReadLeagueCsv, the setup file",
         "odd-league.csv",
         {{"odd.csv", PairScores}},
         [](const fs::path& d) {
             pv::League out;
             return pv::ReadLeagueCsv(d / "odd.csv", out);
         }},
        {"ReadSeasonSummaryFile",
         "old.sum",
         {},
         [](const fs::path& d) {
             pv::SeasonSummary out;
             return pv::ReadSeasonSummaryFile(d / "old.sum", out);
         }},
        {"ReadGameScoresFile",
         "old.gms",
         {},
         [](const fs::path& d) {
             pv::ImportedScores out;
             return pv::ReadGameScoresFile(d / "old.gms", out);
         }},
        {"ReadRawScoresFile",
         "import.txt",
         {},
         [](const fs::path& d) {
             pv::ImportedScores out;
             return pv::ReadRawScoresFile(d / "import.txt", out);
         }},
        {"ReadDatafileCopy",
         "pvale.bwl",
         {},
         [](const fs::path& d) {
             std::string bytes;
             return pv::ReadDatafileCopy(d / "pvale.bwl", bytes);
         }},
        {"ReplaceFile", "file.txt", {}, [](const fs::path& d) { return pv::ReplaceFile(d / "file.txt", "new"); }},
        {"FileReplacement",
         "file.txt",
         {},
         [](const fs::path& d) {
             pv::FileReplacement replacement;
             // The refusal has to come from begin itself, before any content is handed over.
             return replacement.begin(d / "file.txt");
         }},
        {"ReplaceFiles, the second file",
         "file.txt",
         {{"first.txt", "old"}},
         [](const fs::path& d) {
             // The first file could be replaced without trouble. It must still read "old"
             // afterwards, which fails if the files are replaced one by one without looking at the
             // second.
             return pv::ReplaceFiles({{d / "first.txt", "new"}, {d / "file.txt", "new"}});
         }},
        {"ReplaceAllRecords",
         "pvale.bwl",
         {},
         [league](const fs::path& d) { return pv::ReplaceAllRecords(d / "pvale.bwl", {pv::EncodeRecord(league)}); }},
        {"WriteRebuildText",
         "Rebuild1.txt",
         {},
         [league](const fs::path& d) { return pv::WriteRebuildText(d / "Rebuild1.txt", league); }},
        {"WriteLeagueCsv, the scores file",
         "odd.csv",
         {{"odd-league.csv", PairSetup}},
         [league](const fs::path& d) { return pv::WriteLeagueCsv(d / "odd.csv", league); }},
        {"WriteLeagueCsv, the setup file",
         "odd-league.csv",
         {{"odd.csv", PairScores}},
         [league](const fs::path& d) { return pv::WriteLeagueCsv(d / "odd.csv", league); }},
    };
}

// The tests mix bare names with paths made from folder(), so they need the fixture's temporary
// folder to be the current one as well.
class AtomicFile : public pvtest::TempFolderTest {};

// Crosses each odd thing with each operation, in a new folder every time so that no case sees
// another's remains. With 8 kinds, 9 readers and 7 writers that is 121 cases, as the writers leave
// out the dangling link.
TEST_F(AtomicFile, NoReaderOrWriterTakesWhatIsNoOrdinaryFile)
{
    const std::vector<Operation> operations = Operations();
    int n = 0;
    for (const OddCase& odd : OddCases) {
        for (const Operation& op : operations) {
            // A writer follows a dangling link to make the file it names.
            if (odd.kind == Odd::DanglingLink && std::string_view(op.name).find("Read") != 0 &&
                std::string_view(op.name) != "OpenForReading")
                continue;
            SCOPED_TRACE(std::string(op.name) + " with " + odd.name);
            const fs::path dir = folder() / ("case" + std::to_string(++n));
            fs::create_directory(dir);
            for (const auto& [name, bytes] : op.others) WriteFile(dir / name, bytes);
            // Failing to make the odd thing is accepted for devices alone; for other kinds it
            // would silently drop the case, so it stops the test.
            if (!MakeOdd(odd.kind, dir / op.file)) {
                ASSERT_TRUE(odd.kind == Odd::Device || odd.kind == Odd::LinkToDevice) << std::strerror(errno);
                continue;  // no device nodes for this user
            }
            const std::string before = Snapshot(dir / op.file);

            const int code = Guarded([&] {
                const pv::Status status = op.run(dir);
                EXPECT_FALSE(status.ok());
                // The reason must name the file that was refused, which matters most where an
                // operation handles two.
                EXPECT_TRUE(Contains(status.reason, op.file)) << status.reason;
            });
            EXPECT_EQ(code, 0) << Explained(code);
            // Checked in the parent, which sees the same files: the refused thing must be the very
            // same inode, not a fresh copy under its name.
            EXPECT_EQ(Snapshot(dir / op.file), before);
            for (const auto& [name, bytes] : op.others) EXPECT_EQ(ReadFile(dir / name), bytes) << name;
            EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        }
    }
}

TEST_F(AtomicFile, ALinkStaysALinkAndItsFinalTargetIsReplaced)
{
    fs::create_directory("sub");
    WriteFile("sub/real.txt", "old");
    struct Case {
        const char* name;
        const char* link;
        const char* pointsAt;
        const char* replaced;
    };
    // The order counts: the chain goes through rel.txt, which the first case makes. An empty
    // pointsAt stands for the absolute path, known only at run time. The dangling link names a
    // file in a folder that exists, so here the write creates it.
    const Case cases[] = {
        {"relative", "rel.txt", "sub/real.txt", "sub/real.txt"},
        {"relative inside a folder", "sub/rel2.txt", "real.txt", "sub/real.txt"},
        {"absolute", "abs.txt", "", "sub/real.txt"},
        {"a chain", "chain.txt", "rel.txt", "sub/real.txt"},
        {"dangling", "dangling.txt", "sub/made.txt", "sub/made.txt"},
    };
    const std::string absolute = (folder() / "sub/real.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::symlink(*c.pointsAt != '\0' ? c.pointsAt : absolute.c_str(), c.link), 0);
        // Each case writes text of its own, so what an earlier case left in sub/real.txt cannot
        // pass for this one's result.
        const std::string content = std::string("by ") + c.name;
        ASSERT_TRUE(pv::ReplaceFile(c.link, content).ok());
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(ReadFile(c.replaced), content);
        std::string back;
        ASSERT_TRUE(pv::ReadWholeFile(c.link, back, 1024).ok());
        EXPECT_EQ(back, content);
        // A temporary could be left beside the link or beside its final target, so both folders
        // are searched.
        EXPECT_EQ(Leftovers("."), std::vector<std::string>{});
        EXPECT_EQ(Leftovers("sub"), std::vector<std::string>{});
    }
}

TEST_F(AtomicFile, AStaleTemporaryIsRemovedUnlessAFolderOrADeviceHoldsItsName)
{
    // The target of the stale link below. Writing through that link instead of removing it would
    // overwrite this file.
    WriteFile("victim.txt", "keep");
    struct Case {
        const char* name;
        std::function<bool()> make;
        // Whether the replacement is to succeed. Where it is false, the old file and the thing
        // holding the temporary's name must both stay.
        bool written;
    };
    const Case cases[] = {
        {"the tail of an older write",
         [] {
             // Far longer than the new content, so a temporary reused without being cut to length
             // would leave its tail of x behind the three letters of "new".
             WriteFile("file.txt.new", std::string(100000, 'x'));
             return true;
         },
         true},
        {"a named pipe", [] { return ::mkfifo("file.txt.new", 0666) == 0; }, true},
        {"a link to another file", [] { return ::symlink("victim.txt", "file.txt.new") == 0; }, true},
        {"a folder", [] { return fs::create_directory("file.txt.new"); }, false},
        {"a device", [] { return MakeOdd(Odd::Device, "file.txt.new"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back each round, since a round that succeeds leaves "new" here and would hide a
        // later one that wrote nothing.
        WriteFile("file.txt", "old");
        if (!c.make()) {
            ASSERT_EQ(std::string(c.name), "a device");
            continue;
        }
        const std::string before = Snapshot("file.txt.new");
        const int code = Guarded([&] {
            const pv::Status status = pv::ReplaceFile("file.txt", "new");
            EXPECT_EQ(status.ok(), c.written) << status.reason;
            if (!c.written) {
                EXPECT_TRUE(Contains(status.reason, "file.txt.new")) << status.reason;
            }
        });
        EXPECT_EQ(code, 0) << Explained(code);
        EXPECT_EQ(ReadFile("file.txt"), c.written ? "new" : "old");
        EXPECT_EQ(ReadFile("victim.txt"), "keep");
        if (c.written) {
            // symlink_status does not follow links, so a link left under the temporary's name
            // would be noticed even if its target were gone.
            EXPECT_FALSE(fs::exists(fs::symlink_status("file.txt.new")));
        } else {
            EXPECT_EQ(Snapshot("file.txt.new"), before);
            // Frees the name for the next case. The folder is empty, so remove can delete it as it
            // does a file.
            fs::remove("file.txt.new");
        }
    }
}

TEST_F(AtomicFile, PermissionsAndOwnerStayAReadOnlyFileIsRefused)
{
    WriteFile("kept.txt", "old");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so the mode has to be
    // carried over to pass.
    ASSERT_EQ(::chmod("kept.txt", 0640), 0);
    const bool root = ::geteuid() == 0;
    // Giving a file to another user takes root's rights; for others the owner is not tested.
    if (root) {
        ASSERT_EQ(::chown("kept.txt", 65534, 65534), 0);
    }
    ASSERT_TRUE(pv::ReplaceFile("kept.txt", "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat("kept.txt", &info), 0);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
    }

    // Refused for root as well, whom the permission bits do not stop.
    WriteFile("locked.txt", "old");
    // Renaming over a file asks for write permission on the folder and not on the file, so the
    // refusal needs a check of its own.
    ASSERT_EQ(::chmod("locked.txt", 0444), 0);
    const pv::Status refused = pv::ReplaceFile("locked.txt", "new");
    EXPECT_TRUE(Contains(refused.reason, "locked.txt")) << refused.reason;
    EXPECT_EQ(ReadFile("locked.txt"), "old");
    EXPECT_EQ(Leftovers("."), std::vector<std::string>{});
}

TEST_F(AtomicFile, AFolderThatTakesNoFileIsNamed)
{
    const pv::Status missing = pv::ReplaceFile("gone/file.txt", "new");
    // The call gives a relative path, yet the reason must show the folder's full path.
    EXPECT_TRUE(Contains(missing.reason, "the folder " + (folder() / "gone").string() + " does not exist"))
        << missing.reason;

    fs::create_directory("shut");
    WriteFile("shut/file.txt", "old");
    // Root passes over a folder's permission bits, so the refusal can be seen only as an ordinary
    // user.
    AsOrdinaryUser([&] {
        // Without the write bit no temporary can be made in the folder, while the remaining bits
        // still let the file be read for the check below.
        ASSERT_EQ(::chmod("shut", 0555), 0);
        const pv::Status refused = pv::ReplaceFile("shut/file.txt", "new");
        EXPECT_TRUE(Contains(refused.reason, "in the folder " + (folder() / "shut").string())) << refused.reason;
        EXPECT_EQ(ReadFile("shut/file.txt"), "old");
        ::chmod("shut", 0755);
    });
}

// Told apart from 0, a finished run, and from HungCode, so a case that cannot be set up is not
// counted as a failure.
constexpr int SkippedCode = 77;

// Gives the child a file system of its own at `dir` with room for 16 KB;
// false where this process may not mount one.
bool MountSmallDisk(const fs::path& dir)
{
    // The order matters: a mount namespace of its own first, then all mounts made private so that
    // nothing spreads back to the parent, and the small disk last. The mount goes away with the
    // child, and no unmounting is needed.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
}

TEST_F(AtomicFile, AWriteThatFailsLeavesEveryTargetAsItWas)
{
    struct Fault {
        const char* name;
        // The system's text for the error, which the reason must carry along with the file's name.
        const char* cause;
        std::function<bool(const fs::path& dir)> set;
    };
    const Fault faults[] = {
        {"the file-size limit", "File too large",
         [](const fs::path&) {
             // Ignored as the program ignores it, so the write fails instead.
             pv::IgnoreFileSizeSignal();
             // The limit holds for the child alone. The short texts fit below 8192 bytes, and the
             // 40000 of the big one do not.
             const rlimit size{8192, 8192};
             return ::setrlimit(RLIMIT_FSIZE, &size) == 0;
         }},
        {"a full disk", "No space left on device", MountSmallDisk},
    };
    // Above both the 8192 bytes of the size limit and the 16384 of the small disk, so one content
    // serves both faults.
    const std::string big(40000, 'b');
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const fs::path dir = folder() / "disk";
        fs::remove_all(dir);
        fs::create_directory(dir);
        // The mount is the child's alone, so everything is checked there.
        const int code = Guarded([&] {
            // _exit ends the child at once with this code, without running the test program's own
            // exit work.
            if (!fault.set(dir)) ::_exit(SkippedCode);
            // Written after the fault is set, because mounting the disk hides whatever the folder
            // held before.
            WriteFile(dir / "first.txt", "old first");
            WriteFile(dir / "second.txt", "old second");
            const auto failedFor = [&](const pv::Status& status, const char* file) {
                EXPECT_TRUE(Contains(status.reason, file) && Contains(status.reason, fault.cause)) << status.reason;
            };
            failedFor(pv::ReplaceFile(dir / "second.txt", big), "second.txt");
            // The first content would fit. It must not appear, as the second file of the same call
            // cannot be written.
            failedFor(pv::ReplaceFiles({{dir / "first.txt", "new first"}, {dir / "second.txt", big}}), "second.txt");
            // Counts on two records being too large for either fault. The file did not exist
            // before, so it must not exist afterwards, not even empty.
            failedFor(pv::ReplaceAllRecords(dir / "pvale.bwl", std::vector<pv::RecordBytes>(2)), "pvale.bwl");
            EXPECT_EQ(ReadFile(dir / "first.txt"), "old first");
            EXPECT_EQ(ReadFile(dir / "second.txt"), "old second");
            EXPECT_FALSE(fs::exists(dir / "pvale.bwl"));
            EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        });
        if (code == SkippedCode) continue;  // no mounts for this user
        EXPECT_EQ(code, 0) << Explained(code);
    }
}

TEST_F(AtomicFile, ReplaceFilesRefusesOneFileUnderTwoNames)
{
    WriteFile("file.txt", "old");
    ASSERT_EQ(::symlink("file.txt", "alias.txt"), 0);
    // Both names lead to one file, which cannot hold both contents. The reason names the second
    // entry, where the clash is found.
    const pv::Status status = pv::ReplaceFiles({{"file.txt", "one"}, {"alias.txt", "two"}});
    EXPECT_TRUE(Contains(status.reason, "alias.txt")) << status.reason;
    EXPECT_EQ(ReadFile("file.txt"), "old");
    EXPECT_EQ(Leftovers("."), std::vector<std::string>{});
}

TEST_F(AtomicFile, AHugeSparseFileIsRefusedAtOnceWithoutTheMemory)
{
    const std::vector<Operation> operations = Operations();
    // The 1 is made an off_t before the shift, since an int has no bit 40. The result is
    // 1,099,511,627,776 bytes.
    constexpr off_t Terabyte = off_t{1} << 40;
    constexpr rlim_t Memory = 100 * 1024 * 1024;
    int n = 0;
    for (const Operation& op : operations) {
        // In "OpenForReading" the text is found at 7 and not at 0, so that operation is passed
        // over here along with the writers.
        if (std::string_view(op.name).find("Read") != 0) continue;
        SCOPED_TRACE(op.name);
        const fs::path dir = folder() / ("case" + std::to_string(++n));
        fs::create_directory(dir);
        for (const auto& [name, bytes] : op.others) WriteFile(dir / name, bytes);
        {
            // The inner block closes the handle before the reader starts.
            pv::FileHandle huge(::open((dir / op.file).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
            ASSERT_TRUE(huge.valid());
            // Extending the file this way stores no data, so it takes next to no room on the disk
            // while reporting its full size.
            ASSERT_EQ(::ftruncate(huge.get(), Terabyte), 0) << std::strerror(errno);
        }
        const int code = Guarded([&] {
            // Limits the child's whole address space to 104,857,600 bytes, so a buffer made to the
            // file's size fails at once instead of using up the machine's memory.
            const rlimit memory{Memory, Memory};
            ASSERT_EQ(::setrlimit(RLIMIT_AS, &memory), 0);
            const auto start = std::chrono::steady_clock::now();
            const pv::Status status = op.run(dir);
            // Reading up to the limit before giving up would not do for a file this long; the size
            // has to be looked at first.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            EXPECT_TRUE(Contains(status.reason, op.file)) << status.reason;
            // The readers word the refusal in two ways, and either is accepted.
            EXPECT_TRUE(Contains(status.reason, "too large") || Contains(status.reason, "larger than"))
                << status.reason;
        });
        EXPECT_EQ(code, 0) << Explained(code);
    }
}

}  // namespace
