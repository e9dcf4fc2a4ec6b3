#pragma once

// What the benchmark programs share: the leagues their datafiles are made
// of, the raw file steps they build those datafiles with and time their
// baselines by (plain POSIX calls, without the store's journal or checks, so
// that a baseline is the least work an operation cannot avoid), their
// private temporary folder, the child processes they time, and the reading
// of a run's time.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerecord.h"

namespace pvbench {

// A league with every one of its 99 weeks bowled, nine games a week, a week
// apart from `firstWeek` on, in folder "Season `season`". The scores vary
// with `n`, so that no two leagues are alike.
inline pv::League FullLeague(int n, int season, double firstWeek = pv::DateSerial(1996, 9, 3))
{
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Benchmark league " + std::to_string(n);
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = pv::MaxGames;
    lg.ExtraText[pv::FolderText] = "Season " + std::to_string(season);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = firstWeek + 7.0 * (w - 1);
        for (int g = 1; g <= pv::MaxGames; ++g)
            slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(120 + (w * 37 + g * 53 + n * 11) % 160);
    }
    return lg;
}

// FullLeague(seed) in folder "Season `seed % 10`", with the points of every
// week and the ball and lane condition of every game filled in as well.
inline pv::League DetailedLeague(int seed)
{
    pv::League lg = FullLeague(seed, seed % 10);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekPointsWon = static_cast<float>(w % 5) * 0.5f;
        slot.WeekPointsLost = 2.0f - slot.WeekPointsWon * 0.5f;
        for (int g = 1; g <= pv::MaxGames; ++g) {
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(g % 6);
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(w % 7);
        }
    }
    return lg;
}

// The records of leagues 1 to `leagues`, `league(n)` each, one after the other.
template <typename MakeLeague>
std::vector<std::uint8_t> Records(int leagues, MakeLeague&& league)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(leagues) * pv::RecordSize);
    for (int n = 1; n <= leagues; ++n) {
        const pv::RecordBytes record = pv::EncodeRecord(league(n));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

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

// Fills `bytes` from the start of the file at `path`; false when it cannot be
// opened or holds fewer bytes.
inline bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ReadAll(fd, bytes.data(), bytes.size(), 0);
    if (fd >= 0) ::close(fd);
    return ok;
}

// Writes the datafile `path` of leagues 1 to `leagues`, `league(n)` each, a
// record at a time: the set-up holds one league, never the file, and so does
// not raise the peak memory of what runs after it.
template <typename MakeLeague>
bool WriteDatafile(const std::filesystem::path& path, int leagues, MakeLeague&& league)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (int n = 1; n <= leagues && ok; ++n) {
        const pv::RecordBytes record = pv::EncodeRecord(league(n));
        ok = WriteAll(fd, record.data(), record.size());
    }
    return ::close(fd) == 0 && ok;
}

// A fresh private folder "<stem>-XXXXXX" in the temporary folder; nullopt
// when none can be made.
inline std::optional<std::filesystem::path> MakeTemporaryFolder(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return std::filesystem::path(pattern);
}

// How a child process is started: in which folder (empty: this one), whether
// its program is looked up on the path, whether its errors are dropped with
// its output, and whether its windows are made offscreen.
struct ChildSetup {
    std::filesystem::path folder;
    bool searchPath = false;
    bool dropErrors = false;
    bool offscreen = false;
};

struct ChildRun {
    bool ok = false;       // it ran and exited with 0
    double seconds = 0.0;  // from the fork to its end
    long peakKiB = 0;      // its largest resident set
};

// Runs `argv` with its output sent to /dev/null, and waits for it.
inline ChildRun RunChild(const std::vector<std::string>& argv, const ChildSetup& setup = {})
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) ::_exit(127);
        if (setup.offscreen) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(126);
        if (setup.dropErrors && ::dup2(null, STDERR_FILENO) < 0) ::_exit(126);
        if (setup.searchPath)
            ::execvp(args[0], args.data());
        else
            ::execv(args[0], args.data());
        ::_exit(127);
    }
    ChildRun run;
    if (pid < 0) return run;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKiB = usage.ru_maxrss;  // ru_maxrss is in KiB
    return run;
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
