#include "core/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/datafile.h"

namespace pv {

namespace {

Status failed(const char* what, const std::filesystem::path& file, int error) {
    return Status::failure(std::string("Could not ") + what + " " + file.string() + ": " + std::strerror(error));
}

Status notOrdinary(const char* what, const std::filesystem::path& file) {
    return Status::failure(std::string("Could not ") + what + " " + file.string() + ": it is not an ordinary file.");
}

// Whether two paths name the same place, as far as their text tells.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    const std::filesystem::path one = std::filesystem::absolute(a, error).lexically_normal();
    const std::filesystem::path two = std::filesystem::absolute(b, error).lexically_normal();
    return one == two;
}

}  // namespace

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal();
}

std::filesystem::path FinalTargetOf(const std::filesystem::path& file) {
    std::filesystem::path p = file;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, error))) return p;
        const std::filesystem::path link = std::filesystem::read_symlink(p, error);
        if (error) return p;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return p;
}

Status TooLarge(const std::filesystem::path& file, std::uintmax_t size, std::uintmax_t limit) {
    return Status::failure("Could not read " + file.string() + ": it is too large (" + std::to_string(size) +
                           " bytes, at most " + std::to_string(limit) + ").");
}

Status OpenForReading(const std::filesystem::path& file, std::uintmax_t limit, FileHandle& handle, std::uintmax_t& size,
                      bool* missing) {
    size = 0;
    handle.reset();
    auto cannotOpen = [&](int error) {
        if (missing != nullptr && error == ENOENT) {
            *missing = true;
            return Status::success();
        }
        return failed("read", file, error);
    };
    // Whatever is no ordinary file is refused before it is opened: opening a
    // device can act on it (a tape rewinds, a terminal becomes ours).
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return cannotOpen(errno);
    if (S_ISDIR(info.st_mode)) return failed("read", file, EISDIR);
    if (!S_ISREG(info.st_mode)) return notOrdinary("read", file);
    // O_NONBLOCK: should a pipe or a device take the file's place meanwhile,
    // the open returns at once and the check below refuses it.
    handle.reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!handle.valid()) return cannotOpen(errno);
    auto refused = [&](Status status) {
        handle.reset();
        return status;
    };
    if (::fstat(handle.get(), &info) != 0) return refused(failed("read", file, errno));
    if (S_ISDIR(info.st_mode)) return refused(failed("read", file, EISDIR));
    if (!S_ISREG(info.st_mode)) return refused(notOrdinary("read", file));
    size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit) return refused(TooLarge(file, size, limit));
    // Reads of an ordinary file never block; the flag goes so that a file
    // on a slow medium is read as usual.
    const int flags = ::fcntl(handle.get(), F_GETFL);
    if (flags >= 0) ::fcntl(handle.get(), F_SETFL, flags & ~O_NONBLOCK);
    return Status::success();
}

Status ReadWholeFile(const std::filesystem::path& file, std::string& out, std::uintmax_t limit) {
    FileHandle handle;
    std::uintmax_t size = 0;
    if (Status opened = OpenForReading(file, limit, handle, size); !opened) return opened;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(handle.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed("read", file, errno);
        }
        if (got == 0) break;
        // A file that grows while it is read stays within the limit.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) return TooLarge(file, bytes.size() + got, limit);
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    out = std::move(bytes);
    return Status::success();
}

FileReplacement::~FileReplacement() { abandon(); }

FileReplacement::FileReplacement(FileReplacement&& other) noexcept { *this = std::move(other); }

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        abandon();
        m_named = std::move(other.m_named);
        m_target = std::move(other.m_target);
        m_temporary = std::move(other.m_temporary);
        m_handle = std::move(other.m_handle);
        m_pending = std::exchange(other.m_pending, false);
        m_exists = other.m_exists;
        m_flushed = other.m_flushed;
        m_mode = other.m_mode;
        m_owner = other.m_owner;
        m_group = other.m_group;
    }
    return *this;
}

Status FileReplacement::failedTemporary(int error) {
    abandon();
    return Status::failure("Could not write " + m_temporary.string() + " for " + m_target.string() + ": " +
                           std::strerror(error));
}

Status FileReplacement::begin(const std::filesystem::path& file, const std::filesystem::path& temporaryName) {
    abandon();
    m_named = file;
    m_flushed = false;
    // A file that is a symbolic link stays one: the file it names is
    // replaced, through a temporary file beside that file.
    m_target = FinalTargetOf(file);
    std::filesystem::path name = temporaryName.filename();
    // The temporary file is removed before it is made, so it never goes by
    // the target's own name.
    if (name.empty() || name == m_target.filename()) {
        name = m_target.filename();
        name += ".new";
    }
    m_temporary = m_target.parent_path() / name;

    // Only an ordinary file is replaced: a rename over a device node, a pipe
    // or a folder would put a file where something else must stand. A file
    // the user made read-only stays as it is, although the rename would need
    // only the folder's permission; its write bits count for root too.
    struct stat current {};
    m_exists = ::lstat(m_target.c_str(), &current) == 0;
    if (!m_exists && errno != ENOENT) return failed("write", m_target, errno);
    if (m_exists && S_ISDIR(current.st_mode)) return failed("write", m_target, EISDIR);
    if (m_exists && S_ISLNK(current.st_mode)) return failed("write", m_target, ELOOP);
    if (m_exists && !S_ISREG(current.st_mode)) return notOrdinary("write", m_target);
    if (m_exists && ::access(m_target.c_str(), W_OK) != 0) return failed("write", m_target, errno);
    if (m_exists && (current.st_mode & 0222) == 0) return failed("write", m_target, EACCES);
    m_mode = m_exists ? static_cast<unsigned>(current.st_mode & 07777) : 0;
    m_owner = current.st_uid;
    m_group = current.st_gid;

    // A folder that refuses new files, or is not there, is named as the
    // cause, since the user must fix the folder, not the file.
    auto notCreated = [&](int error) {
        std::string folder = FolderOf(m_target).string();
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (error == ENOENT)
            return Status::failure("Could not write " + m_target.string() + ": the folder " + folder +
                                   " does not exist.");
        if (error == EACCES || error == EPERM || error == EROFS)
            return Status::failure("Could not write in the folder " + folder + " for " + m_target.string() + ": " +
                                   std::strerror(error));
        return Status::failure("Could not write " + m_temporary.string() + " for " + m_target.string() + ": " +
                               std::strerror(error));
    };
    // A stale temporary file (left by an interrupted write) is removed and the
    // new one created exclusively, so that nothing else under its name takes
    // part. A folder or a device under that name is not the program's to
    // remove: it is named and left alone.
    struct stat stale {};
    if (::lstat(m_temporary.c_str(), &stale) == 0) {
        if (S_ISDIR(stale.st_mode)) return notCreated(EISDIR);
        if (S_ISCHR(stale.st_mode) || S_ISBLK(stale.st_mode))
            return Status::failure("Could not write " + m_temporary.string() + " for " + m_target.string() +
                                   ": it is a device, not an ordinary file.");
        if (::unlink(m_temporary.c_str()) != 0 && errno != ENOENT) return notCreated(errno);
    } else if (errno != ENOENT) {
        return notCreated(errno);
    }
    m_handle.reset(::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!m_handle.valid()) return notCreated(errno);
    m_pending = true;
    return Status::success();
}

Status FileReplacement::write(std::string_view bytes) {
    if (!m_handle.valid()) return failed("write", m_target.empty() ? m_named : m_target, EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(m_handle.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return failedTemporary(errno);
        }
        if (put == 0) return failedTemporary(EIO);
        done += static_cast<std::size_t>(put);
    }
    return Status::success();
}

Status FileReplacement::flush() {
    if (!m_handle.valid()) return failed("write", m_target.empty() ? m_named : m_target, EBADF);
    if (m_flushed) return Status::success();
    if (m_exists) {
        // The file keeps its owner where this process may give it (root
        // replacing a user's file); otherwise the temporary file's owner stays.
        if (m_owner != ::geteuid() || m_group != ::getegid()) {
            [[maybe_unused]] const int kept = ::fchown(m_handle.get(), m_owner, m_group);
        }
        if (::fchmod(m_handle.get(), static_cast<mode_t>(m_mode)) != 0) return failedTemporary(errno);
    }
    if (::fsync(m_handle.get()) != 0) return failedTemporary(errno);
    m_flushed = true;
    return Status::success();
}

Status FileReplacement::commit() {
    if (Status flushed = flush(); !flushed) return flushed;
    // A close can report a write that failed late (a full network drive).
    if (!m_handle.closeChecked()) return failedTemporary(errno);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        abandon();
        return failed("replace", m_target, error);
    }
    m_pending = false;
    // Makes the rename itself durable. The new content is in place already,
    // so a folder that cannot be flushed does not turn the write into a failure.
    FileHandle dir(::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
    return Status::success();
}

void FileReplacement::abandon() {
    m_handle.reset();
    if (!m_pending) return;
    m_pending = false;
    ::unlink(m_temporary.c_str());
}

Status ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                   const std::filesystem::path& temporaryName) {
    FileReplacement replacement;
    if (Status begun = replacement.begin(file, temporaryName); !begun) return begun;
    if (Status written = replacement.write(bytes); !written) return written;
    return replacement.commit();
}

Status ReplaceFiles(const std::vector<FileContent>& files) {
    std::vector<FileReplacement> replacements(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Status begun = replacements[i].begin(files[i].file); !begun) return begun;
        // Two names of one file (a link beside its target) would share a
        // temporary file, and one content would silently win.
        for (std::size_t k = 0; k < i; ++k) {
            if (sameFile(replacements[k].target(), replacements[i].target()))
                return Status::failure("Could not write " + files[i].file.string() + ": it is the same file as " +
                                       files[k].file.string() + ".");
        }
        if (Status written = replacements[i].write(files[i].bytes); !written) return written;
        // Flushed before any rename: a disk that fills up fails here, while
        // every target is still the old one.
        if (Status flushed = replacements[i].flush(); !flushed) return flushed;
    }
    for (FileReplacement& replacement : replacements) {
        if (Status committed = replacement.commit(); !committed) return committed;
    }
    return Status::success();
}

Status ReplaceAllRecords(const std::filesystem::path& datafile, const std::vector<RecordBytes>& records) {
    FileReplacement replacement;
    if (Status begun = replacement.begin(datafile, TemporaryDatafileName); !begun) return begun;
    for (const RecordBytes& record : records) {
        const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
        if (Status written = replacement.write(bytes); !written) return written;
    }
    return replacement.commit();
}

}  // namespace pv
