#include "core/atomicfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/datafile.h"

namespace pv {

namespace {

Status failed(const char* what, const std::filesystem::path& file, int error) {
    return Status::failure(std::string("Could not ") + what + " " + file.string() + ": " + std::strerror(error));
}

// Closes the descriptor on every early return.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Linux never leaves the descriptor open after close, whatever it returns.
    bool closeChecked() {
        const int d = fd;
        fd = -1;
        return ::close(d) == 0;
    }
};

}  // namespace

Status ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    Descriptor handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (handle.fd < 0) return failed("read", file, errno);
    struct stat info {};
    if (::fstat(handle.fd, &info) != 0) return failed("read", file, errno);
    if (S_ISDIR(info.st_mode)) return failed("read", file, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        return Status::failure("Could not read " + file.string() + ": it is not an ordinary file.");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(handle.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed("read", file, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    out = std::move(bytes);
    return Status::success();
}

Status ReplaceFile(const std::filesystem::path& named, std::string_view bytes,
                   const std::filesystem::path& temporaryName) {
    // A file that is a symbolic link stays one: the file it names is
    // replaced, through a temporary file beside that file.
    std::filesystem::path file = named;
    std::filesystem::path temporary = temporaryName;
    std::error_code linkError;
    if (std::filesystem::is_symlink(named, linkError)) {
        file = std::filesystem::weakly_canonical(named, linkError);
        if (linkError) return Status::failure("Could not write " + named.string() + ": " + linkError.message());
        temporary = file.parent_path() / temporaryName.filename();
    }

    // A file the user made read-only stays as it is, although the rename
    // would need only the folder's permission.
    struct stat current {};
    const bool exists = ::stat(file.c_str(), &current) == 0;
    if (exists && S_ISDIR(current.st_mode)) return failed("write", file, EISDIR);
    if (exists && ::access(file.c_str(), W_OK) != 0) return failed("write", file, errno);

    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return failed("write", file, error);
    };
    // O_TRUNC: what an interrupted earlier write left must not survive.
    Descriptor handle(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (handle.fd < 0) return failed("write", file, errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(handle.fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (put == 0) return fail(EIO);
        done += static_cast<std::size_t>(put);
    }
    if (exists && ::fchmod(handle.fd, current.st_mode & 07777) != 0) return fail(errno);
    if (::fsync(handle.fd) != 0) return fail(errno);
    if (!handle.closeChecked()) return fail(errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail(errno);

    // Makes the rename durable; the new content is in place already, so a
    // folder that cannot be flushed does not turn the write into a failure.
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return Status::success();
}

Status ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path temporary = file;
    temporary += ".new";
    return ReplaceFile(file, bytes, temporary);
}

Status ReplaceAllRecords(const std::filesystem::path& datafile, const std::vector<RecordBytes>& records) {
    std::string bytes;
    bytes.reserve(records.size() * RecordSize);
    for (const RecordBytes& record : records) {
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return ReplaceFile(datafile, bytes, TemporaryFileFor(datafile));
}

}  // namespace pv
