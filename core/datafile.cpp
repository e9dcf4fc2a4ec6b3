#include "core/datafile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "core/atomicfile.h"
#include "core/datafilelock.h"
#include "core/filehandle.h"
#include "core/journal.h"

namespace pv {

namespace {

Status failed(const char* what, const std::filesystem::path& file, int error) {
    return Status::failure(std::string("Could not ") + what + " " + file.string() + ": " + std::strerror(error));
}

// A failure of a file or folder that serves `file`, the datafile: the message
// names what failed and, after "for", the datafile it was written for.
Status failedFor(const std::string& what, const std::filesystem::path& file, int error) {
    return Status::failure("Could not write " + what + " for " + file.string() + ": " + std::strerror(error));
}

Status noSuchRecord(const char* what, const std::filesystem::path& file, int n, int count) {
    return Status::failure(std::string("Could not ") + what + " record " + std::to_string(n) + " of " + file.string() +
                           ": the file holds " + std::to_string(count) + (count == 1 ? " record." : " records."));
}

// Reads up to `length` bytes at `offset`, stopping early only at the end of
// the file. Returns the bytes read, or -1 with errno set.
ssize_t readAt(int fd, std::uint8_t* out, std::size_t length, off_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, out + done, length - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Refuses anything but an ordinary file before it is opened: opening a named
// pipe waits for a writer that never comes, and a device has no records.
// With `missing` given, a file that does not exist is not an error: *missing
// is set instead.
Status checkOrdinary(const char* what, const std::filesystem::path& file, bool* missing = nullptr) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (missing != nullptr && errno == ENOENT) {
            *missing = true;
            return Status::success();
        }
        return failed(what, file, errno);
    }
    if (S_ISDIR(info.st_mode)) return failed(what, file, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        return Status::failure(std::string("Could not ") + what + " " + file.string() +
                               ": it is not an ordinary file.");
    }
    return Status::success();
}

// Opens `file` for reading and checks that it is an ordinary file no longer
// than a datafile may be. With `missing` given, a file that does not exist is
// not an error: *missing is set and the handle stays invalid.
Status openForReading(const std::filesystem::path& file, FileHandle& handle, struct stat& info,
                      bool* missing = nullptr) {
    // O_NONBLOCK: opening a pipe or a device returns at once, and the check
    // below refuses it before anything is read.
    handle.reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!handle.valid()) {
        if (missing != nullptr && errno == ENOENT) {
            *missing = true;
            return Status::success();
        }
        return failed("read", file, errno);
    }
    if (::fstat(handle.get(), &info) != 0) return failed("read", file, errno);
    if (S_ISDIR(info.st_mode)) return failed("read", file, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        return Status::failure("Could not read " + file.string() + ": it is not an ordinary file.");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > MaxDatafileBytes) {
        return TooLarge(file, static_cast<std::uintmax_t>(info.st_size), MaxDatafileBytes);
    }
    return Status::success();
}

struct CurrentContent {
    bool exists = false;
    mode_t mode = 0;
    std::vector<std::uint8_t> bytes;
};

// The whole present content of `file`; a missing file is empty, not an error.
Status readContent(const std::filesystem::path& file, CurrentContent& out) {
    out = CurrentContent{};
    FileHandle handle(-1);
    struct stat info {};
    bool missing = false;
    if (Status opened = openForReading(file, handle, info, &missing); !opened) return opened;
    if (missing) return Status::success();
    out.exists = true;
    out.mode = info.st_mode & 07777;
    try {
        out.bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return failed("read", file, ENOMEM);
    }
    const ssize_t got = readAt(handle.get(), out.bytes.data(), out.bytes.size(), 0);
    if (got < 0) return failed("read", file, errno);
    out.bytes.resize(static_cast<std::size_t>(got));
    return Status::success();
}

// Record `n` of `content`, its missing bytes zero.
RecordBytes recordOf(const std::vector<std::uint8_t>& content, int n) {
    RecordBytes record{};
    const std::size_t start = static_cast<std::size_t>(n - 1) * RecordSize;
    if (start < content.size()) {
        const std::size_t length = std::min(RecordSize, content.size() - start);
        std::memcpy(record.data(), content.data() + start, length);
    }
    return record;
}

// `helper`, a file beside the datafile `file`, could not be made: when the
// folder refuses new files the message names the folder, otherwise the file.
Status notCreated(const std::filesystem::path& helper, const std::filesystem::path& file, int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        std::string folder = FolderOf(file).string();
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return failedFor("in the folder " + folder, file, error);
    }
    return failedFor(helper.string(), file, error);
}

// Replaces `file` by `content` atomically through its temporary file
// "pvale.new" (see atomicfile.h). The datafile's write permission is checked
// there too, so a datafile the user made read-only stays unchanged.
Status replaceContent(const std::filesystem::path& file, const std::vector<std::uint8_t>& content) {
    FileReplacement replacement;
    if (Status begun = replacement.begin(file, TemporaryDatafileName); !begun) return begun;
    const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
    if (Status written = replacement.write(bytes); !written) return written;
    return replacement.commit();
}

// Writes `length` bytes at `offset`. Returns 0, or the error with *written
// set to the bytes that reached the file before it.
int writeAt(int fd, const std::uint8_t* data, std::size_t length, off_t offset, std::size_t* written = nullptr) {
    std::size_t done = 0;
    int error = 0;
    while (done < length) {
        const ssize_t put = ::pwrite(fd, data + done, length - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    if (written != nullptr) *written = done;
    return error;
}

// Writes `length` bytes at `offset` and puts them on the disk in the same
// call where the system allows it (RWF_DSYNC), else by writeAt and fdatasync:
// a system call costs more here than the bytes it moves. Returns 0, or the
// error with *written set to the bytes that may have reached the file.
int writeDurablyAt(int fd, const std::uint8_t* data, std::size_t length, off_t offset, std::size_t* written) {
    std::size_t done = 0;
    while (done < length) {
        iovec piece{const_cast<std::uint8_t*>(data + done), length - done};
        const ssize_t put = ::pwritev2(fd, &piece, 1, offset + static_cast<off_t>(done), RWF_DSYNC);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && done == 0 && (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)) {
            if (int error = writeAt(fd, data, length, offset, written); error != 0) return error;
            return ::fdatasync(fd) == 0 ? 0 : errno;
        }
        if (put <= 0) {
            // A full disk or a size limit refuses before it writes; any other
            // error may have come from the flush, after the bytes went in.
            const int error = put < 0 ? errno : EIO;
            *written = error == EFBIG || error == ENOSPC || error == EDQUOT ? done : length;
            return error;
        }
        done += static_cast<std::size_t>(put);
    }
    *written = done;
    return 0;
}

// Flushes the folder that holds `file`, so that a file made or renamed in it
// is found after a crash. Returns 0 or the error.
int flushFolderOf(const std::filesystem::path& file) {
    FileHandle dir(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return errno;
    return ::fsync(dir.get()) == 0 ? 0 : errno;
}

// The file that holds the records when `file` is a symbolic link: writes go
// to it and replacements are built beside it, so that the link stays a link.
std::filesystem::path targetOf(const std::filesystem::path& file) { return FinalTargetOf(file); }

std::filesystem::path journalOf(const std::filesystem::path& target) { return target.parent_path() / JournalName; }

// While this process holds the datafile's lock no other process can leave a
// journal beside it, and every write of this process closes its journal
// before it reports success. So once a look under the lock found the journal
// closed (or settled it), a read of the same, unchanged datafile may skip the
// look until this process writes again or lets the lock go. The datafile is
// known by its device, inode and change time: a replacement or a write by
// anyone else changes them. Each write of this process forgets it first, so
// one that fails part way leaves its journal to the next look.
//
// The settled datafile is kept open for reading, so that a read of a record
// costs one look at the name (that it still leads to the same, unchanged
// file) and the read itself. The descriptor pins the file, so its inode
// cannot be given to another while it is remembered.
struct SettledDatafile {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed {};
    FileHandle reader;
};

std::mutex settledMutex;
SettledDatafile settledDatafile;

bool sameFile(const SettledDatafile& settled, const struct stat& info) {
    return settled.known && S_ISREG(info.st_mode) && settled.device == info.st_dev && settled.inode == info.st_ino &&
           settled.changed.tv_sec == info.st_ctim.tv_sec && settled.changed.tv_nsec == info.st_ctim.tv_nsec;
}

// True when the datafile `info` describes is the one known to have no open
// journal.
bool journalKnownClosed(const struct stat& info) {
    const std::lock_guard<std::mutex> guard(settledMutex);
    return sameFile(settledDatafile, info);
}

bool journalKnownClosed(const std::filesystem::path& target) {
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && journalKnownClosed(info);
}

// Remembers the datafile `info` describes as having no open journal, when
// this process holds the lock of `target`.
void rememberSettled(const std::filesystem::path& target, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || !LockHeldInThisProcess(target)) return;
    const std::lock_guard<std::mutex> guard(settledMutex);
    if (sameFile(settledDatafile, info)) return;
    settledDatafile.known = true;
    settledDatafile.device = info.st_dev;
    settledDatafile.inode = info.st_ino;
    settledDatafile.changed = info.st_ctim;
    settledDatafile.reader.reset();
}

void rememberSettled(const std::filesystem::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) rememberSettled(target, info);
}

void forgetSettled() {
    const std::lock_guard<std::mutex> guard(settledMutex);
    settledDatafile.known = false;
    settledDatafile.reader.reset();
}

bool settledReaderKept() {
    const std::lock_guard<std::mutex> guard(settledMutex);
    return settledDatafile.reader.valid();
}

// Keeps `handle`, open for reading on the file `info` describes, when that is
// the settled datafile and none is kept yet.
void keepReader(const struct stat& info, FileHandle& handle) {
    const std::lock_guard<std::mutex> guard(settledMutex);
    if (sameFile(settledDatafile, info) && !settledDatafile.reader.valid()) settledDatafile.reader = std::move(handle);
}

// What a journal found open beside the datafile is good for. Damaged: it
// does not hold together (torn by a kill while it was written, so the
// datafile was not yet touched, or changed since). Foreign: whole, but the
// datafile is not one its write can have left (replaced since, or gone).
// TooLarge: longer than any write can leave; not read. Valid: to be rolled
// back.
enum class JournalState { None, Damaged, Foreign, TooLarge, Valid };

struct JournalFound {
    JournalState state = JournalState::None;
    Journal journal;
    std::uintmax_t size = 0;  // of the journal file
};

// Closes the journal beside `target` by zeroing its first bytes, so that it
// no longer counts; the file stays to be overwritten by the next write. Not
// flushed: should a crash undo the zeroing, the journal rolls back a write
// that was complete, which still leaves the datafile whole (the old one).
// Returns 0 or the error.
int closeJournalAt(int fd) {
    static constexpr std::uint8_t zeros[8] = {};
    return writeAt(fd, zeros, sizeof zeros, 0);
}

int closeJournal(const std::filesystem::path& target) {
    FileHandle handle(::open(journalOf(target).c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!handle.valid()) return errno == ENOENT ? 0 : errno;
    if (int error = closeJournalAt(handle.get()); error != 0) return error;
    return handle.closeChecked() ? 0 : errno;
}

// Reads the first bytes of the journal open at `fd`. Returns the bytes read
// (-1 on an error) and sets `open` when they are all there and not all zero:
// closing a journal zeroes them, and one cut shorter cannot be open.
ssize_t readJournalHead(int fd, bool& open) {
    std::uint8_t head[8] = {};
    const ssize_t got = readAt(fd, head, sizeof head, 0);
    open = got == static_cast<ssize_t>(sizeof head) &&
           std::any_of(std::begin(head), std::end(head), [](std::uint8_t b) { return b != 0; });
    return got;
}

// False only when the journal beside `target` is surely closed: missing, or
// its first bytes zero. One open and one short read, which every read of a
// record pays; any doubt sends the caller the long way.
bool journalMayBeOpen(const std::filesystem::path& target) {
    FileHandle handle(::open(journalOf(target).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!handle.valid()) return errno != ENOENT;
    bool open = false;
    return readJournalHead(handle.get(), open) < 0 || open;
}

// Reads the journal beside `target` and judges it against the datafile (see
// JournalState). None: no journal, a closed one, or something else under
// its name (which a write will refuse to use); a journal shorter than its
// first eight bytes cannot be open and counts as None too. Memory is taken
// only for what a journal of the datafile's length can hold. Fails when the
// datafile is too large to be read.
Status readJournal(const std::filesystem::path& target, JournalFound& found) {
    found = JournalFound{};
    const std::filesystem::path file = journalOf(target);
    FileHandle handle(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!handle.valid()) {
        if (errno == ENOENT || errno == ELOOP) return Status::success();
        return failed("read", file, errno);
    }
    // Every operation looks here first, so a closed journal costs one short
    // read. Something that is not a file (a folder, a pipe) reads nothing.
    bool open = false;
    readJournalHead(handle.get(), open);
    if (!open) return Status::success();
    struct stat info {};
    if (::fstat(handle.get(), &info) != 0) return failed("read", file, errno);
    if (!S_ISREG(info.st_mode)) return Status::success();
    found.size = static_cast<std::uintmax_t>(info.st_size);

    // The datafile first: one too large to be read has no journal worth
    // reading, and a missing one has none that belongs to it.
    FileHandle data(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat dataInfo {};
    const bool ordinary = data.valid() && ::fstat(data.get(), &dataInfo) == 0 && S_ISREG(dataInfo.st_mode);
    const std::uint64_t length = ordinary ? static_cast<std::uint64_t>(dataInfo.st_size) : 0;
    if (ordinary && length > MaxDatafileBytes) return TooLarge(target, length, MaxDatafileBytes);
    if (found.size > MaxJournalBytes) {
        found.state = JournalState::TooLarge;
        return Status::success();
    }

    found.state = JournalState::Damaged;
    std::uint8_t head[JournalLengthsBytes] = {};
    std::uint64_t oldLength = 0;
    std::uint64_t newLength = 0;
    const ssize_t got = readAt(handle.get(), head, sizeof head, 0);
    if (got < 0) return failed("read", file, errno);
    if (!DecodeJournalLengths(head, static_cast<std::size_t>(got), oldLength, newLength) ||
        newLength > MaxDatafileBytes) {
        return Status::success();
    }
    // A write keeps or grows the file, so its journal's old length lies
    // within the datafile's.
    found.state = JournalState::Foreign;
    if (!ordinary || oldLength > length) return Status::success();

    found.state = JournalState::Damaged;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(found.size, LargestJournalFor(oldLength, newLength))));
    } catch (const std::bad_alloc&) {
        return failed("read", file, ENOMEM);
    }
    const ssize_t all = readAt(handle.get(), bytes.data(), bytes.size(), 0);
    if (all < 0) return failed("read", file, errno);
    bytes.resize(static_cast<std::size_t>(all));
    if (!DecodeJournal(bytes.data(), bytes.size(), found.journal)) return Status::success();

    const int fd = data.get();
    const bool fits = JournalFits(found.journal, length, [fd](std::uint64_t at, std::size_t size, std::uint8_t* out) {
        return readAt(fd, out, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
    });
    found.state = fits ? JournalState::Valid : JournalState::Foreign;
    return Status::success();
}

// What is wrong with the journal `found` beside `target`, as the start of a
// sentence.
std::string journalProblem(const std::filesystem::path& target, const JournalFound& found) {
    const std::string journal = journalOf(target).string();
    switch (found.state) {
    case JournalState::Damaged:
        return "The journal " + journal + " of an unfinished write to " + target.string() + " is damaged";
    case JournalState::TooLarge:
        return "The journal " + journal + " beside " + target.string() +
               " is too large to be the journal of a write (" + std::to_string(found.size) + " bytes, at most " +
               std::to_string(MaxJournalBytes) + ")";
    default:
        return "The journal " + journal + " of an unfinished write does not belong to " + target.string() +
               " as it is now";
    }
}

// The notice for the caller to show (TakeJournalNotice).
std::string& journalNotice() {
    static std::string notice;
    return notice;
}

// Keeps the journal `found` beside `target`, which cannot be rolled back, as
// "pvale.jnl.bad" (the newest such journal replaces an older one), so that
// no later operation takes it for its own. False when it stays where it is.
bool setAside(const std::filesystem::path& target, const JournalFound& found) {
    const std::filesystem::path bad = SetAsideJournalFor(target);
    const std::string problem = journalProblem(target, found) + ", so " + target.string() + " was not changed.";
    if (::rename(journalOf(target).c_str(), bad.c_str()) == 0) {
        journalNotice() = problem + " The journal was kept as " + bad.string() + ".";
        return true;
    }
    journalNotice() = problem + " The journal could not be kept as " + bad.string() + ": " + std::strerror(errno) + ".";
    return false;
}

// A reader that must not write passes over a journal that would be set aside.
void passOver(const std::filesystem::path& target, const JournalFound& found) {
    if (found.state == JournalState::None || found.state == JournalState::Valid) return;
    journalNotice() = journalProblem(target, found) + ", so " + target.string() + " was read as it is.";
}

// Puts the old bytes of `journal` back into the open datafile `fd` and cuts
// it to its old length, then flushes it. Writing the same old bytes twice
// does no harm, so an interrupted rollback is simply run again.
int rollBack(int fd, const Journal& journal) {
    for (const JournalEntry& entry : journal.entries) {
        const off_t start = static_cast<off_t>(entry.record - 1) * static_cast<off_t>(RecordSize) + entry.offset;
        if (int error = writeAt(fd, entry.oldBytes.data(), entry.oldBytes.size(), start); error != 0) return error;
    }
    if (::ftruncate(fd, static_cast<off_t>(journal.oldLength)) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Rolls back a journal left beside `target` by an interrupted write, so that
// the datafile holds exactly what it held before that write, and closes it.
// A journal that cannot be rolled back is set aside without touching the
// datafile; `leftInPlace`, when given, is set when it could not be moved.
// When the rollback cannot be written the journal stays for the next attempt
// and, with `remaining` given, is handed back so that a reader can apply it
// in memory.
Status recover(const std::filesystem::path& target, std::optional<Journal>* remaining = nullptr,
               bool* leftInPlace = nullptr) {
    if (journalKnownClosed(target)) return Status::success();
    JournalFound found;
    if (Status read = readJournal(target, found); !read) return read;
    const std::filesystem::path file = journalOf(target);
    if (found.state == JournalState::None) {
        rememberSettled(target);
        return Status::success();
    }
    // Only the holder of the datafile's lock settles a journal: while another
    // process holds it, its write may be under way and the journal is still
    // being written or guards bytes not yet on the disk. A reader then sees
    // the records as they stood before that write, and nothing is changed.
    DatafileLock settling;
    if (!LockHeldInThisProcess(target)) {
        settling.acquire(target, "a reader settling an interrupted write");
        if (settling.refusal() == DatafileLock::Refusal::HeldElsewhere) {
            if (found.state == JournalState::Valid && remaining != nullptr) *remaining = std::move(found.journal);
            return Status::success();
        }
    }
    if (found.state != JournalState::Valid) {
        const bool moved = setAside(target, found);
        if (leftInPlace != nullptr) *leftInPlace = !moved;
        if (moved) rememberSettled(target);
        return Status::success();
    }
    FileHandle handle(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    int error = handle.valid() ? rollBack(handle.get(), found.journal) : errno;
    if (error == 0 && !handle.closeChecked()) error = errno;
    if (error == 0) error = closeJournal(target);
    if (error != 0) {
        if (remaining != nullptr) *remaining = std::move(found.journal);
        return Status::failure("Could not finish an interrupted write of " + target.string() + " from " +
                               file.string() + ": " + std::strerror(error));
    }
    rememberSettled(target);
    return Status::success();
}

// The records of `target` as they stand once a leftover journal is rolled
// back, read without changing anything on disk. `state` tells what was
// found beside it.
Status readView(const std::filesystem::path& target, CurrentContent& out, JournalFound& found) {
    if (Status read = readContent(target, out); !read) return read;
    if (Status read = readJournal(target, found); !read) return read;
    if (found.state == JournalState::Valid) ApplyJournal(found.journal, out.bytes);
    return Status::success();
}

Status readView(const std::filesystem::path& target, CurrentContent& out) {
    JournalFound found;
    return readView(target, out, found);
}

// Checks a list of writes against a file of `count` records: each goes to a
// record that exists or to the one just after the last, counting the ones
// the list appends before it, and none beyond the most a datafile may hold.
Status checkWrites(const std::filesystem::path& file, const std::vector<RecordWrite>& writes, int count) {
    int reach = count;
    for (const RecordWrite& write : writes) {
        if (write.n < 1 || write.n > reach + 1) return noSuchRecord("write", file, write.n, count);
        if (write.n > MaxLeagues) {
            return Status::failure("Could not write record " + std::to_string(write.n) + " of " + file.string() +
                                   ": a datafile holds at most " + std::to_string(MaxLeagues) + " records.");
        }
        reach = std::max(reach, write.n);
    }
    return Status::success();
}

// A datafile that does not exist yet is made whole beside its place and
// renamed into it: nothing needs a journal.
Status createWith(const std::filesystem::path& target, const std::vector<RecordWrite>& writes) {
    forgetSettled();
    if (Status checked = checkWrites(target, writes, 0); !checked) return checked;
    // A journal left beside a datafile that has since gone belongs to no file
    // and must not be rolled back over the new one: it is set aside.
    bool left = false;
    recover(target, nullptr, &left);
    if (left) closeJournal(target);
    std::vector<std::uint8_t> content;
    for (const RecordWrite& write : writes) {
        const std::size_t start = static_cast<std::size_t>(write.n - 1) * RecordSize;
        if (content.size() < start + RecordSize) content.resize(start + RecordSize, 0);
        std::memcpy(content.data() + start, write.record.data(), RecordSize);
    }
    return replaceContent(target, content);
}

// The bytes of one record that a write must put into the file: [from, to).
struct Span {
    std::size_t from = 0;
    std::size_t to = RecordSize;
};

// Writes the journal for changing the records of `writes` in the open
// datafile `fd` of `length` bytes, flushed (and its folder when the file is
// new), so that it is on the disk before the datafile is touched. It keeps
// the old bytes from the first to the last one that differs, with the
// checksums of the new ones, and the checksums of everything written beyond
// the old end; `spans` get, per write, the bytes to write: those, and all of
// a record's part beyond the old end. A record named more than once in the
// list is written once, with its last bytes.
Status writeJournal(const std::filesystem::path& target, int fd, off_t length, const std::vector<RecordWrite>& writes,
                    int journalFd, bool journalMade, Journal& journal, std::vector<Span>& spans) {
    journal = Journal{};
    journal.oldLength = static_cast<std::uint64_t>(length);
    spans.assign(writes.size(), Span{0, 0});
    int highest = 0;
    for (const RecordWrite& write : writes) highest = std::max(highest, write.n);
    std::vector<std::size_t> last(static_cast<std::size_t>(highest) + 1, 0);
    for (std::size_t i = 0; i < writes.size(); ++i) last[static_cast<std::size_t>(writes[i].n)] = i;
    journal.newLength = std::max<std::uint64_t>(journal.oldLength, static_cast<std::uint64_t>(highest) * RecordSize);
    // What the file holds beyond its old end after the write.
    std::vector<std::uint8_t> appended(static_cast<std::size_t>(journal.newLength - journal.oldLength));

    std::vector<std::uint8_t> old;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const RecordWrite& write = writes[i];
        if (last[static_cast<std::size_t>(write.n)] != i) continue;
        const off_t start = static_cast<off_t>(write.n - 1) * static_cast<off_t>(RecordSize);
        const off_t end = start + static_cast<off_t>(RecordSize);
        if (end > length) {
            const off_t from = std::max(start, length);
            std::memcpy(appended.data() + (from - length), write.record.data() + (from - start),
                        static_cast<std::size_t>(end - from));
        }
        if (start >= length) {
            spans[i] = Span{};
            continue;
        }
        old.resize(static_cast<std::size_t>(std::min<off_t>(RecordSize, length - start)));
        const ssize_t got = readAt(fd, old.data(), old.size(), start);
        if (got < 0) return failed("read", target, errno);
        old.resize(static_cast<std::size_t>(got));

        std::optional<JournalEntry> change = ChangeOf(write.n, old.data(), old.size(), write.record);
        const std::size_t first = change ? static_cast<std::size_t>(change->offset) : old.size();
        const std::size_t changed = change ? first + change->oldBytes.size() : old.size();
        spans[i] = {first, old.size() < RecordSize ? RecordSize : changed};
        if (change) journal.entries.push_back(std::move(*change));
    }
    if (!appended.empty())
        journal.appendedChecksums = ChunkChecksums(journal.oldLength, appended.data(), appended.size());
    const std::vector<std::uint8_t> bytes = EncodeJournal(journal);

    // The journal file is reused: overwritten in place and flushed with its
    // data only. A journal made new needs its folder flushed once, so that
    // its name is found after a crash.
    std::size_t written = 0;
    int error = writeDurablyAt(journalFd, bytes.data(), bytes.size(), 0, &written);
    // A file system that cannot flush folders (EINVAL) orders the entry with
    // the file's own flush; only a real I/O error stops the write.
    if (error == 0 && journalMade && flushFolderOf(target) == EIO) error = EIO;
    if (error != 0) {
        closeJournalAt(journalFd);
        return failedFor(journalOf(target).string(), target, error);
    }
    return Status::success();
}

// Writes `writes` into the existing datafile `target` in place, under a
// journal: the old bytes go to the journal and to the disk first, then the
// records, flushed, then the journal is closed. A kill at any moment leaves
// either a whole open journal, which the next open rolls back, or none, and
// then the datafile is the old one or the new one. A write that fails is rolled
// back at once over the bytes it reached, which works even where the failure
// was a limit on the file's size.
//
// Each system call costs more than the bytes it moves, so the datafile and
// the journal are opened once each: the journal's first bytes tell whether an
// interrupted write must be rolled back first, and the same descriptor then
// takes the new journal and closes it. Writes nothing, and sets `missing`
// when there is no datafile, `link` when `target` is a symbolic link, and
// `interrupted` when an earlier write is still to be rolled back, unless
// `overwriteOpen` (an open journal that could not be set aside, and so
// would stop every write, is overwritten like a closed one).
Status writeInPlace(const std::filesystem::path& target, const std::vector<RecordWrite>& writes, bool& missing,
                    bool& link, bool& interrupted, bool overwriteOpen) {
    missing = false;
    link = false;
    interrupted = false;
    forgetSettled();
    // O_NOFOLLOW: a link is found by the open itself instead of a look
    // beforehand, and its target is written by the next round.
    FileHandle handle(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!handle.valid()) {
        if (errno == ENOENT) {
            missing = true;
            return Status::success();
        }
        if (errno == ELOOP) {
            link = true;
            return Status::success();
        }
        return failed("write", target, errno);
    }
    struct stat info {};
    if (::fstat(handle.get(), &info) != 0) return failed("write", target, errno);
    if (!S_ISREG(info.st_mode)) {
        return Status::failure("Could not write " + target.string() + ": it is not an ordinary file.");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > MaxDatafileBytes) {
        return Status::failure("Could not write " + target.string() + ": it is too large (" +
                               std::to_string(info.st_size) + " bytes, at most " + std::to_string(MaxDatafileBytes) +
                               ").");
    }

    const std::filesystem::path file = journalOf(target);
    FileHandle journalFile(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!journalFile.valid()) return notCreated(file, target, errno);
    struct stat journalInfo {};
    if (::fstat(journalFile.get(), &journalInfo) != 0) return failedFor(file.string(), target, errno);
    if (!S_ISREG(journalInfo.st_mode)) {
        return Status::failure("Could not write " + file.string() + " for " + target.string() +
                               ": it is not an ordinary file.");
    }
    bool open = false;
    if (readJournalHead(journalFile.get(), open) < 0) return failed("read", file, errno);
    if (open && !overwriteOpen) {
        interrupted = true;
        return Status::success();
    }

    if (Status checked = checkWrites(target, writes, RecordCountOfSize(static_cast<std::uintmax_t>(info.st_size)));
        !checked) {
        return checked;
    }
    Journal journal;
    std::vector<Span> spans;
    if (Status journalled = writeJournal(target, handle.get(), info.st_size, writes, journalFile.get(),
                                         journalInfo.st_size == 0, journal, spans);
        !journalled) {
        return journalled;
    }

    // What reached the file, per record, for undoing a failed write. A span
    // begins where its record's journal entry begins.
    Journal reached;
    reached.oldLength = journal.oldLength;
    std::vector<const JournalEntry*> byRecord;
    for (const JournalEntry& entry : journal.entries) {
        if (byRecord.size() <= static_cast<std::size_t>(entry.record)) byRecord.resize(entry.record + 1, nullptr);
        byRecord[static_cast<std::size_t>(entry.record)] = &entry;
    }
    int error = 0;
    // One span is written and flushed in one call; several are flushed once
    // after the last.
    const bool one =
        std::count_if(spans.begin(), spans.end(), [](const Span& span) { return span.to > span.from; }) == 1;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const RecordWrite& write = writes[i];
        const Span span = spans[i];
        if (span.to <= span.from) continue;
        const off_t start = static_cast<off_t>(write.n - 1) * static_cast<off_t>(RecordSize);
        const std::uint8_t* bytes = write.record.data() + span.from;
        const off_t at = start + static_cast<off_t>(span.from);
        std::size_t written = 0;
        error = one ? writeDurablyAt(handle.get(), bytes, span.to - span.from, at, &written)
                    : writeAt(handle.get(), bytes, span.to - span.from, at, &written);
        if (static_cast<std::size_t>(write.n) < byRecord.size() && byRecord[static_cast<std::size_t>(write.n)]) {
            JournalEntry undo = *byRecord[static_cast<std::size_t>(write.n)];
            undo.oldBytes.resize(std::min(written, undo.oldBytes.size()));
            reached.entries.push_back(std::move(undo));
        }
        if (error != 0) break;
    }
    // Data only: the file's times need not survive a crash, its length does,
    // and fdatasync keeps that.
    if (error == 0 && !one && ::fdatasync(handle.get()) != 0) error = errno;
    // The datafile as this write leaves it, known once its journal is closed.
    struct stat written {};
    const bool identified = error == 0 && ::fstat(handle.get(), &written) == 0;

    if (error == 0) {
        if (!handle.closeChecked()) {
            error = errno;
        } else if (const int closing = closeJournalAt(journalFile.get()); closing != 0) {
            // Left open, the journal would undo this write at the next open;
            // undo it now so that the failure reported is the state found.
            FileHandle again(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
            if (again.valid() && rollBack(again.get(), journal) == 0) closeJournal(target);
            return failedFor(file.string(), target, closing);
        } else {
            if (identified) rememberSettled(target, written);
            return Status::success();
        }
    }
    // The journal is closed only once the undo is on the disk; otherwise it
    // stays open and the next open finishes the undo.
    if (handle.valid() && rollBack(handle.get(), reached) == 0) closeJournalAt(journalFile.get());
    return failed("write", target, error);
}

Status writeRecords(const std::filesystem::path& file, const std::vector<RecordWrite>& writes) {
    std::filesystem::path target = file;
    // A link is followed and an interrupted write rolled back, each before a
    // new round; the rollback closes the journal (or sets it aside), so a
    // later round finds it closed.
    bool overwriteOpen = false;
    for (int round = 0; round < 3; ++round) {
        bool missing = false;
        bool link = false;
        bool interrupted = false;
        if (Status written = writeInPlace(target, writes, missing, link, interrupted, overwriteOpen); !written) {
            return written;
        }
        if (missing) return createWith(target, writes);
        if (link) {
            // A link that still leads to a link is a loop.
            if (target != file) return failed("write", target, ELOOP);
            target = targetOf(file);
            continue;
        }
        if (!interrupted) return Status::success();
        if (Status recovered = recover(target, nullptr, &overwriteOpen); !recovered) return recovered;
    }
    return Status::failure("Could not write " + target.string() + ": its journal " + journalOf(target).string() +
                           " could not be closed.");
}

}  // namespace

int RecordCountOfSize(std::uintmax_t size) {
    // RecordSize is odd, so twice the remainder never equals it and rounding
    // half to even never meets a tie.
    const std::uintmax_t count = size / RecordSize + (2 * (size % RecordSize) > RecordSize ? 1 : 0);
    return count > static_cast<std::uintmax_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

bool FileExists(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::status(name, error))) return false;
    const std::string leaf = std::filesystem::path(name).filename().string();
    return !leaf.empty() && leaf.front() != '.';
}

Status CountRecords(const std::filesystem::path& file, int& count) {
    count = 0;
    const std::filesystem::path target = targetOf(file);
    bool missing = false;
    if (Status ordinary = checkOrdinary("read", target, &missing); !ordinary || missing) return ordinary;
    std::optional<Journal> remaining;
    const Status recovered = recover(target, &remaining);
    if (remaining) {
        count = RecordCountOfSize(remaining->oldLength);
        return Status::success();
    }
    if (!recovered) return recovered;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) return failed("read", target, errno);
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > MaxDatafileBytes) return TooLarge(target, size, MaxDatafileBytes);
    count = RecordCountOfSize(size);
    return Status::success();
}

int RecordCount(const std::filesystem::path& file) {
    int count = 0;
    return CountRecords(file, count) ? count : 0;
}

int PeekRecordCount(const std::filesystem::path& file) {
    const std::filesystem::path target = targetOf(file);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > MaxDatafileBytes) return 0;
    JournalFound found;
    if (!readJournal(target, found)) return 0;
    passOver(target, found);
    return RecordCountOfSize(found.state == JournalState::Valid ? found.journal.oldLength : size);
}

Status ReadRecord(const std::filesystem::path& file, int n, RecordBytes& out) {
    // The common case in the fewest system calls: a datafile that is no link,
    // opened at once, with no open journal beside it. Anything else takes the
    // way below, which follows the link and rolls the journal back first.
    //
    // The bytes read tell whether the record exists: a whole record, or a
    // last one cut short that still counts (countOf). A pipe, a folder, a
    // record that does not exist or a failed read go the long way too, which
    // says what is wrong.
    if (n >= 1) {
        const off_t start = static_cast<off_t>(n - 1) * static_cast<off_t>(RecordSize);
        const auto whole = [&](ssize_t got) {
            if (got <= 0 || 2 * static_cast<std::size_t>(got) <= RecordSize) return false;
            std::fill(out.begin() + got, out.end(), std::uint8_t{0});
            return true;
        };
        // Under the lock, the settled datafile is read through the descriptor
        // kept for it (see SettledDatafile) once its name still leads to it.
        // A link never matches: lstat describes the link itself.
        struct stat info {};
        if (settledReaderKept() && ::lstat(file.c_str(), &info) == 0) {
            const std::lock_guard<std::mutex> guard(settledMutex);
            if (sameFile(settledDatafile, info) && settledDatafile.reader.valid() &&
                whole(readAt(settledDatafile.reader.get(), out.data(), RecordSize, start))) {
                return Status::success();
            }
        }
        FileHandle direct(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // Under the lock the journal need not be looked at again once it was
        // found closed.
        const auto settled = [&] {
            if (journalKnownClosed(info)) return true;
            if (journalMayBeOpen(file)) return false;
            rememberSettled(file, info);
            return true;
        };
        if (direct.valid() && ::fstat(direct.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uintmax_t>(info.st_size) <= MaxDatafileBytes && settled() &&
            whole(readAt(direct.get(), out.data(), RecordSize, start))) {
            keepReader(info, direct);
            return Status::success();
        }
    }

    // No check before the journal's: a rollback writes only into an ordinary
    // file, and openForReading refuses anything else.
    const std::filesystem::path target = targetOf(file);
    std::optional<Journal> remaining;
    recover(target, &remaining);
    if (remaining) {
        // The rollback could not be written (a read-only medium): read the
        // records as they were before the interrupted write all the same.
        CurrentContent current;
        if (Status read = readView(target, current); !read) return read;
        const int count = RecordCountOfSize(current.bytes.size());
        if (n < 1 || n > count) return noSuchRecord("read", target, n, count);
        out = recordOf(current.bytes, n);
        return Status::success();
    }

    FileHandle handle(-1);
    struct stat info {};
    if (Status opened = openForReading(target, handle, info); !opened) return opened;
    const int count = RecordCountOfSize(static_cast<std::uintmax_t>(info.st_size));
    if (n < 1 || n > count) return noSuchRecord("read", target, n, count);

    const off_t start = static_cast<off_t>(n - 1) * static_cast<off_t>(RecordSize);
    const ssize_t got = readAt(handle.get(), out.data(), RecordSize, start);
    if (got < 0) return failed("read", target, errno);
    std::fill(out.begin() + got, out.end(), std::uint8_t{0});
    return Status::success();
}

namespace {

Status recordsOf(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                 std::vector<RecordBytes>& out) {
    const int count = RecordCountOfSize(bytes.size());
    std::vector<RecordBytes> records;
    try {
        records.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return failed("read", target, ENOMEM);
    }
    for (int i = 1; i <= count; ++i) records.push_back(recordOf(bytes, i));
    out = std::move(records);
    return Status::success();
}

// Records read per block by ReadRecordsInTurn: few enough that memory does
// not grow with the file, enough that the reads stay few.
constexpr int BlockRecords = 16;

// Puts the old bytes of `journal` that fall in [at, at + size) of a datafile
// `length` bytes long back into `block`, which holds those bytes: ApplyJournal
// for one block of the file.
void applyJournalTo(const Journal& journal, std::uint64_t length, std::uint64_t at, std::uint8_t* block,
                    std::size_t size) {
    const std::uint64_t end = std::min(at + size, length);
    for (const JournalEntry& entry : journal.entries) {
        const std::uint64_t start =
            static_cast<std::uint64_t>(entry.record - 1) * RecordSize + static_cast<std::uint64_t>(entry.offset);
        const std::uint64_t from = std::max(start, at);
        const std::uint64_t to = std::min(start + entry.oldBytes.size(), end);
        if (from >= to) continue;
        std::copy(entry.oldBytes.begin() + static_cast<std::ptrdiff_t>(from - start),
                  entry.oldBytes.begin() + static_cast<std::ptrdiff_t>(to - start), block + (from - at));
    }
}

}  // namespace

Status ReadRecordsInTurn(const std::filesystem::path& file, const RecordVisitor& each) {
    const std::filesystem::path target = targetOf(file);
    if (Status ordinary = checkOrdinary("read", target); !ordinary) return ordinary;
    // A datafile too large to be read is refused by openForReading.
    recover(target);
    FileHandle handle(-1);
    struct stat info {};
    if (Status opened = openForReading(target, handle, info); !opened) return opened;
    // A journal that could not be rolled back on disk is applied to the
    // bytes read instead.
    JournalFound found;
    if (!journalKnownClosed(info)) {
        if (Status read = readJournal(target, found); !read) return read;
    }
    const Journal* journal = found.state == JournalState::Valid ? &found.journal : nullptr;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t length = journal != nullptr ? journal->oldLength : size;
    const int count = RecordCountOfSize(length);

    // Whole records only: a short last record is completed with zeros, and
    // bytes beyond the last counted record are dropped.
    // The block is records laid end to end, so each is handed on in place.
    // It is left uninitialised: every byte handed on is read or zeroed first.
    std::unique_ptr<RecordBytes[]> block;
    try {
        if (count > 0) block.reset(new RecordBytes[static_cast<std::size_t>(std::min(count, BlockRecords))]);
    } catch (const std::bad_alloc&) {
        return failed("read", target, ENOMEM);
    }
    static_assert(sizeof(RecordBytes) == RecordSize);
    std::uint8_t* const bytes = block ? block[0].data() : nullptr;
    for (int first = 1; first <= count; first += BlockRecords) {
        const int records = std::min(BlockRecords, count - first + 1);
        const std::size_t wanted = static_cast<std::size_t>(records) * RecordSize;
        const std::uint64_t at = static_cast<std::uint64_t>(first - 1) * RecordSize;
        const std::uint64_t present = std::min(length, size);
        const std::size_t readable =
            present > at ? static_cast<std::size_t>(std::min<std::uint64_t>(wanted, present - at)) : 0;
        const ssize_t got = readAt(handle.get(), bytes, readable, static_cast<off_t>(at));
        if (got < 0) return failed("read", target, errno);
        std::fill(bytes + got, bytes + wanted, std::uint8_t{0});
        if (journal != nullptr) applyJournalTo(*journal, length, at, bytes, wanted);
        for (int i = 0; i < records; ++i) {
            if (Status taken = each(first + i, count, block[static_cast<std::size_t>(i)]); !taken) return taken;
        }
    }
    return Status::success();
}

Status ReadAllRecords(const std::filesystem::path& file, std::vector<RecordBytes>& out) {
    std::vector<RecordBytes> records;
    Status read = ReadRecordsInTurn(file, [&](int n, int count, const RecordBytes& record) {
        if (n == 1) {
            try {
                records.reserve(static_cast<std::size_t>(count));
            } catch (const std::bad_alloc&) {
                return failed("read", targetOf(file), ENOMEM);
            }
        }
        records.push_back(record);
        return Status::success();
    });
    if (!read) return read;
    out = std::move(records);
    return Status::success();
}

Status PeekAllRecords(const std::filesystem::path& file, std::vector<RecordBytes>& out) {
    const std::filesystem::path target = targetOf(file);
    if (Status ordinary = checkOrdinary("read", target); !ordinary) return ordinary;
    CurrentContent current;
    JournalFound found;
    if (Status read = readView(target, current, found); !read) return read;
    // Passed over like a damaged one, it would leave the records read without
    // a word about what may be missing from them.
    if (found.state == JournalState::TooLarge) return TooLarge(journalOf(target), found.size, MaxJournalBytes);
    passOver(target, found);
    return recordsOf(target, current.bytes, out);
}

Status WriteRecord(const std::filesystem::path& file, int n, const RecordBytes& record) {
    return writeRecords(file, {RecordWrite{n, record}});
}

Status WriteRecords(const std::filesystem::path& file, const std::vector<RecordWrite>& writes) {
    if (writes.empty()) return Status::success();
    return writeRecords(file, writes);
}

Status RecoverDatafile(const std::filesystem::path& file) { return recover(targetOf(file)); }

std::string TakeJournalNotice() { return std::exchange(journalNotice(), std::string()); }

void ForgetSettledJournal() { forgetSettled(); }

Status RemoveRecord(const std::filesystem::path& file, int n) {
    forgetSettled();
    const std::filesystem::path target = targetOf(file);
    bool missing = false;
    if (Status ordinary = checkOrdinary("write", target, &missing); !ordinary) return ordinary;
    if (Status recovered = recover(target); !recovered) return recovered;
    FileHandle in(-1);
    struct stat info {};
    if (Status opened = openForReading(target, in, info, &missing); !opened) return opened;
    const int count = missing ? 0 : RecordCountOfSize(static_cast<std::uintmax_t>(info.st_size));
    if (n < 1 || n > count) return noSuchRecord("remove", target, n, count);

    // The records are copied one at a time into the replacement, so memory
    // holds one record whatever the file's size. Whole records only: a short
    // last record is completed with zeros, and bytes beyond the last counted
    // record are dropped.
    FileReplacement replacement;
    if (Status begun = replacement.begin(target, TemporaryDatafileName); !begun) return begun;
    RecordBytes record;
    for (int i = 1; i <= count; ++i) {
        if (i == n) continue;
        const off_t start = static_cast<off_t>(i - 1) * static_cast<off_t>(RecordSize);
        const ssize_t got = readAt(in.get(), record.data(), RecordSize, start);
        if (got < 0) return failed("read", target, errno);
        std::fill(record.begin() + got, record.end(), std::uint8_t{0});
        const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
        if (Status written = replacement.write(bytes); !written) return written;
    }
    return replacement.commit();
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::filesystem::path TemporaryFileFor(const std::filesystem::path& file) {
    return file.parent_path() / TemporaryDatafileName;
}

std::filesystem::path JournalFileFor(const std::filesystem::path& file) { return file.parent_path() / JournalName; }

std::filesystem::path SetAsideJournalFor(const std::filesystem::path& file) {
    return file.parent_path() / SetAsideJournalName;
}

bool JournalPending(const std::filesystem::path& file) {
    JournalFound found;
    return readJournal(targetOf(file), found) && found.state == JournalState::Valid;
}

Status ReadDatafileCopy(const std::filesystem::path& file, std::string& bytes) {
    if (Status read = ReadWholeFile(file, bytes, MaxDatafileBytes); !read) return read;
    if (bytes.empty() || bytes.size() % RecordSize != 0) {
        return Status::failure(file.string() + " is not a datafile: its size, " + std::to_string(bytes.size()) +
                               " bytes, is not a whole number of leagues of " + std::to_string(RecordSize) + " bytes.");
    }
    return Status::success();
}

}  // namespace pv
