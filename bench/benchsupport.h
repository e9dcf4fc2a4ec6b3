#pragma once

// What both benchmark programs share: the raw file steps they build their
// datafiles with and time their baselines by (plain POSIX calls, without the
// store's journal or checks, so that a baseline is the least work an
// operation cannot avoid), and the reading of a run's time.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

namespace pvbench {

// Writes all `size` bytes at the file position, however many calls it takes;
// false on the first failed call.
inline bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, p, size);
        if (put <= 0) return false;
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Reads all `size` bytes from `offset` on; false on the first failed call
// or at the end of the file.
inline bool ReadAll(int fd, void* data, std::size_t size, off_t offset)
{
    auto* p = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::pread(fd, p, size, offset);
        if (got <= 0) return false;
        p += got;
        offset += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Replaces `path` with `bytes`, flushed to the disk first when `durable`.
inline bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, bool durable)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (durable) ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// Makes `folder` the current folder (the store works on "pvale.bwl" there);
// otherwise the benchmark is skipped with the reason.
inline bool EnterFolder(benchmark::State& state, const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) state.SkipWithError(("cannot enter " + folder.string()).c_str());
    return !ec;
}

// The nanoseconds in one `unit` of a run's reported time.
inline double ToNanoseconds(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return 1.0;
    case benchmark::kMicrosecond:
        return 1e3;
    case benchmark::kMillisecond:
        return 1e6;
    case benchmark::kSecond:
        return 1e9;
    }
    return 1.0;
}

}  // namespace pvbench
