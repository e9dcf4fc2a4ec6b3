#pragma once

// A file descriptor closed on every early return. Paths that must know
// whether close succeeded (a file about to be renamed into place) call
// closeChecked themselves.

#include <unistd.h>

namespace pv {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : m_fd(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    void reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Returns false with errno set when the close reports an error. The
    // descriptor is gone either way (Linux never leaves it open).
    bool closeChecked() { return ::close(release()) == 0; }

private:
    int m_fd = -1;
};

}  // namespace pv
