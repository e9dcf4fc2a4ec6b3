#include "core/datafilelock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/atomicfile.h"
#include "core/datafile.h"

namespace pv {

namespace {

// The most of a lock file read for its holder's name: a process number and a
// tool's name and command fit many times over.
constexpr std::size_t HolderTextLimit = 256;

// What stands under the lock file's name when it is no ordinary file.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

Status notOrdinary(const std::filesystem::path& datafile, const std::filesystem::path& lock, const char* kind) {
    return Status::failure("Could not lock " + datafile.string() + ": its lock file " + lock.string() + " is " + kind +
                           ", not an ordinary file.");
}

Status failed(const std::filesystem::path& datafile, const std::filesystem::path& lock, int error) {
    return Status::failure("Could not lock " + datafile.string() + " through " + lock.string() + ": " +
                           std::strerror(error));
}

// The holder's words for the message of a refused taker, from what the holder
// wrote: "<process> <name>\n". Only printable characters are kept, so that an
// odd file cannot put anything strange into a message.
std::string heldBy(int fd, const std::filesystem::path& datafile, const std::filesystem::path& lock) {
    char buffer[HolderTextLimit];
    ssize_t got = -1;
    do got = ::pread(fd, buffer, sizeof buffer, 0);
    while (got < 0 && errno == EINTR);
    const std::string_view text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    long pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    std::string name;
    if (error == std::errc() && pid > 0 && end != text.data() + text.size() && *end == ' ') {
        for (const char* c = end + 1; c != text.data() + text.size() && *c != '\n'; ++c) {
            if (*c >= ' ' && *c <= '~') name += *c;
        }
    }
    const std::string process = " (process " + std::to_string(pid) + ")";
    if (name == ProgramHolder) return datafile.string() + " is open in Pinvale 95" + process + ".";
    if (!name.empty()) return datafile.string() + " is being changed by " + name + process + ".";
    return datafile.string() + " is in use by another process, which holds its lock " + lock.string() + ".";
}

// The lock files held by this process, by device and inode.
std::set<std::pair<unsigned long long, unsigned long long>>& heldHere() {
    static std::set<std::pair<unsigned long long, unsigned long long>> held;
    return held;
}

}  // namespace

bool LockHeldInThisProcess(const std::filesystem::path& datafile) {
    if (heldHere().empty()) return false;
    struct stat info {};
    if (::lstat(LockFileFor(datafile).c_str(), &info) != 0) return false;
    return heldHere().count(
               {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)}) != 0;
}

std::filesystem::path LockFileFor(const std::filesystem::path& datafile) {
    return FinalTargetOf(datafile).parent_path() / LockFileName;
}

DatafileLock::~DatafileLock() { release(); }

Status DatafileLock::acquire(const std::filesystem::path& datafile, std::string_view holder) {
    if (held()) return Status::success();
    m_refusal = Refusal::Failed;
    const std::filesystem::path lock = LockFileFor(datafile);

    // Whatever is not an ordinary file is refused before it is opened: opening
    // a device may act on it, and a link may lead anywhere.
    struct stat info {};
    if (::lstat(lock.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return notOrdinary(datafile, lock, kindOf(info.st_mode));
    } else if (errno != ENOENT) {
        return failed(datafile, lock, errno);
    }

    constexpr int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    bool writable = true;
    FileHandle handle(::open(lock.c_str(), O_RDWR | O_CREAT | flags, 0644));
    if (!handle.valid()) {
        const int error = errno;
        if (error == ELOOP) return notOrdinary(datafile, lock, "a symbolic link");
        if (error == EISDIR) return notOrdinary(datafile, lock, "a folder");
        if (error == ENOENT || error == ENOTDIR) {
            m_refusal = Refusal::FolderUnwritable;
            return failed(datafile, lock, error);
        }
        if (error != EACCES && error != EROFS && error != EPERM) return failed(datafile, lock, error);
        // A lock file the user may not write still takes the lock.
        handle.reset(::open(lock.c_str(), O_RDONLY | flags));
        writable = false;
        if (!handle.valid()) {
            if (errno != ENOENT) return failed(datafile, lock, errno);
            m_refusal = Refusal::FolderUnwritable;
            return Status::failure("Could not lock " + datafile.string() + ": its lock file " + lock.string() +
                                   " cannot be made: " + std::strerror(error));
        }
    }
    if (::fstat(handle.get(), &info) != 0) return failed(datafile, lock, errno);
    if (!S_ISREG(info.st_mode)) return notOrdinary(datafile, lock, kindOf(info.st_mode));

    int locked = -1;
    do locked = ::flock(handle.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno != EWOULDBLOCK) return failed(datafile, lock, errno);
        m_refusal = Refusal::HeldElsewhere;
        return Status::failure(heldBy(handle.get(), datafile, lock));
    }

    if (writable) {
        const std::string text = std::to_string(::getpid()) + " " + std::string(holder) + "\n";
        // The holder's name serves messages only; a lock that could not record
        // it is still held.
        if (::ftruncate(handle.get(), 0) == 0) (void)!::pwrite(handle.get(), text.data(), text.size(), 0);
    }
    m_handle = std::move(handle);
    m_refusal = Refusal::None;
    m_device = static_cast<unsigned long long>(info.st_dev);
    m_inode = static_cast<unsigned long long>(info.st_ino);
    heldHere().insert({m_device, m_inode});
    return Status::success();
}

void DatafileLock::release() {
    if (!held()) return;
    // The holder's name goes with the lock; the file stays, since removing it
    // would let two takers lock two different files of the same name.
    (void)!::ftruncate(m_handle.get(), 0);
    m_handle.reset();
    heldHere().erase({m_device, m_inode});
    // Without the lock another process may write, and leave a journal.
    ForgetSettledJournal();
}

}  // namespace pv
