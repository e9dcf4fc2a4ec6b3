#include "core/datafile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

// Closes a descriptor on every early return. Paths that must know whether
// close succeeded (the temporary file) call closeChecked themselves.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    void reset(int fd) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Returns false with errno set when the close reports an error. The
    // descriptor is gone either way (Linux never leaves it open).
    bool closeChecked() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

Status failed(const char* what, const std::filesystem::path& file, int error) {
    return Status::failure(std::string("Could not ") + what + " " + file.string() + ": " +
                           std::strerror(error));
}

// A failure of a file or folder that serves `file`, the datafile: the message
// names what failed and, after "for", the datafile it was written for.
Status failedFor(const std::string& what, const std::filesystem::path& file, int error) {
    return Status::failure("Could not write " + what + " for " + file.string() + ": " + std::strerror(error));
}

Status noSuchRecord(const char* what, const std::filesystem::path& file, int n, int count) {
    return Status::failure(std::string("Could not ") + what + " record " + std::to_string(n) +
                           " of " + file.string() + ": the file holds " + std::to_string(count) +
                           (count == 1 ? " record." : " records."));
}

// Records in a file of `size` bytes. RecordSize is odd, so twice the
// remainder never equals it and rounding half to even never meets a tie.
int countOf(std::uintmax_t size) {
    const std::uintmax_t count = size / RecordSize + (2 * (size % RecordSize) > RecordSize ? 1 : 0);
    return count > static_cast<std::uintmax_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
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

// Opens `file` for reading, after checking that it is an ordinary file. With
// `missing` given, a file that does not exist is not an error: *missing is
// set and the handle stays invalid.
Status openForReading(const std::filesystem::path& file, FileHandle& handle, struct stat& info,
                      bool* missing = nullptr) {
    if (Status ordinary = checkOrdinary("read", file, missing); !ordinary) return ordinary;
    if (missing != nullptr && *missing) return Status::success();
    // O_NONBLOCK: should the name be swapped for a pipe after the check, the
    // open still returns at once and the check below refuses it.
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
    out.bytes.resize(static_cast<std::size_t>(info.st_size));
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

// The file's write permission is honoured although the replacement is a
// rename, which the folder alone would allow: a datafile the user made
// read-only stays unchanged.
Status checkWritable(const std::filesystem::path& file, const CurrentContent& current) {
    if (current.exists && ::access(file.c_str(), W_OK) != 0) return failed("write", file, errno);
    return Status::success();
}

// The folder that holds `file`, as the user would look for it.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal();
}

// `helper`, a file beside the datafile `file`, could not be made: when the
// folder refuses new files the message names the folder, otherwise the file.
Status notCreated(const std::filesystem::path& helper, const std::filesystem::path& file, int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        std::string folder = folderOf(file).string();
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return failedFor("in the folder " + folder, file, error);
    }
    return failedFor(helper.string(), file, error);
}

// Replaces `file` by `content` atomically: the temporary file beside it is
// written completely, flushed and renamed over it. On any failure the
// temporary file is removed and `file` is left exactly as it was. The message
// names what failed: the temporary file, its folder, or the datafile.
Status replaceContent(const std::filesystem::path& file, const std::vector<std::uint8_t>& content,
                      const CurrentContent& current) {
    const std::filesystem::path temporary = TemporaryFileFor(file);

    // A stale temporary file (left by an interrupted write) is removed and the
    // new one created exclusively, so that nothing under that name, neither a
    // pipe, a link nor the tail of an older write, takes part in this one.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return notCreated(temporary, file, errno);
    FileHandle handle(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!handle.valid()) return notCreated(temporary, file, errno);
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return failedFor(temporary.string(), file, error);
    };

    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put = ::write(handle.get(), content.data() + done, content.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (put == 0) return fail(EIO);
        done += static_cast<std::size_t>(put);
    }
    if (current.exists && ::fchmod(handle.get(), current.mode) != 0) return fail(errno);
    if (::fsync(handle.get()) != 0) return fail(errno);
    if (!handle.closeChecked()) return fail(errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed("replace", file, error);
    }

    // Makes the rename itself durable. The new content is in place already,
    // so a folder that cannot be flushed does not turn the write into a failure.
    FileHandle dir(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
    return Status::success();
}

}  // namespace

bool FileExists(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::status(name, error))) return false;
    const std::string leaf = std::filesystem::path(name).filename().string();
    return !leaf.empty() && leaf.front() != '.';
}

int RecordCount(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::status(file, error))) return 0;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return 0;
    return countOf(size);
}

Status ReadRecord(const std::filesystem::path& file, int n, RecordBytes& out) {
    FileHandle handle(-1);
    struct stat info {};
    if (Status opened = openForReading(file, handle, info); !opened) return opened;
    const int count = countOf(static_cast<std::uintmax_t>(info.st_size));
    if (n < 1 || n > count) return noSuchRecord("read", file, n, count);

    const off_t start = static_cast<off_t>(n - 1) * static_cast<off_t>(RecordSize);
    const ssize_t got = readAt(handle.get(), out.data(), RecordSize, start);
    if (got < 0) return failed("read", file, errno);
    std::fill(out.begin() + got, out.end(), std::uint8_t{0});
    return Status::success();
}

Status ReadAllRecords(const std::filesystem::path& file, std::vector<RecordBytes>& out) {
    CurrentContent current;
    if (Status read = readContent(file, current); !read) return read;
    const int count = countOf(current.bytes.size());
    std::vector<RecordBytes> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) records.push_back(recordOf(current.bytes, i));
    out = std::move(records);
    return Status::success();
}

Status WriteRecord(const std::filesystem::path& file, int n, const RecordBytes& record) {
    bool missing = false;
    if (Status ordinary = checkOrdinary("write", file, &missing); !ordinary) return ordinary;
    CurrentContent current;
    if (Status read = readContent(file, current); !read) return read;
    const int count = countOf(current.bytes.size());
    if (n < 1 || n > count + 1) return noSuchRecord("write", file, n, count);
    if (Status writable = checkWritable(file, current); !writable) return writable;

    // As a write at the record's place would: later bytes stay, a file that
    // ends inside the record grows to its end.
    std::vector<std::uint8_t> content = current.bytes;
    const std::size_t start = static_cast<std::size_t>(n - 1) * RecordSize;
    if (content.size() < start + RecordSize) content.resize(start + RecordSize, 0);
    std::memcpy(content.data() + start, record.data(), RecordSize);
    return replaceContent(file, content, current);
}

Status RemoveRecord(const std::filesystem::path& file, int n) {
    bool missing = false;
    if (Status ordinary = checkOrdinary("write", file, &missing); !ordinary) return ordinary;
    CurrentContent current;
    if (Status read = readContent(file, current); !read) return read;
    const int count = countOf(current.bytes.size());
    if (n < 1 || n > count) return noSuchRecord("remove", file, n, count);
    if (Status writable = checkWritable(file, current); !writable) return writable;

    // Whole records only: a short last record is completed with zeros, and
    // bytes beyond the last counted record are dropped.
    std::vector<std::uint8_t> content;
    content.reserve(static_cast<std::size_t>(count - 1) * RecordSize);
    for (int i = 1; i <= count; ++i) {
        if (i == n) continue;
        const RecordBytes record = recordOf(current.bytes, i);
        content.insert(content.end(), record.begin(), record.end());
    }
    return replaceContent(file, content, current);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::filesystem::path TemporaryFileFor(const std::filesystem::path& file) {
    return file.parent_path() / TemporaryDatafileName;
}

}  // namespace pv
