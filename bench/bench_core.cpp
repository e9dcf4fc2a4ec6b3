// Times the store's datafile operations and the summary statistics, each
// beside the raw work it cannot avoid, measured in the same run:
//
//   LoadLeague           one read of one record (open, pread, close)
//   SaveLeague           one durable write of one record (open, write, fsync, close)
//   Summarize            one pass over the 891 score cells of a full league
//   DeriveSeasonFolders  99 reads of one record each
//   DeleteLeague(1)      one durable copy of the whole 99-league file
//
// After the run a table gives each time, its ratio to its baseline and, where
// there is one, whether it meets its target. Missing a target is reported,
// not failed: timings on a loaded machine are no verdict on the code.
//
// Everything happens in a private temporary folder, because the store works
// on "pvale.bwl" in the current folder.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/dates.h"
#include "core/datafile.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/store.h"

namespace fs = std::filesystem;

namespace {

// The folders of the two datafiles: one full league, and 99 full leagues.
fs::path g_oneLeagueDir;
fs::path g_manyLeaguesDir;
std::vector<std::uint8_t> g_manyLeaguesBytes;
constexpr int kManyLeagues = 99;

// A league with every one of its 99 weeks bowled, nine games a week.
pv::League FullLeague(int seed) {
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Benchmark league " + std::to_string(seed);
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = pv::MaxGames;
    lg.ExtraText[pv::FolderText] = "Season " + std::to_string(seed % 10);
    const double start = pv::DateSerial(1996, 9, 3);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = start + 7.0 * (w - 1);
        slot.WeekPointsWon = static_cast<float>(w % 5) * 0.5f;
        slot.WeekPointsLost = 2.0f - slot.WeekPointsWon * 0.5f;
        for (int g = 1; g <= pv::MaxGames; ++g) {
            slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(120 + (w * 37 + g * 53 + seed * 11) % 160);
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(g % 6);
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(w % 7);
        }
    }
    return lg;
}

std::vector<std::uint8_t> Datafile(int leagues) {
    std::vector<std::uint8_t> bytes;
    for (int i = 1; i <= leagues; ++i) {
        const pv::RecordBytes record = pv::EncodeRecord(FullLeague(i));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, p, size);
        if (put <= 0) return false;
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size, off_t offset) {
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

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, bool durable) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (durable) ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// Every benchmark works in the folder of its datafile.
bool EnterFolder(benchmark::State& state, const fs::path& folder) {
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) state.SkipWithError(("cannot enter " + folder.string()).c_str());
    return !ec;
}

// Stops the benchmark with the reason when an operation fails.
bool Check(benchmark::State& state, const pv::Status& status) {
    if (!status) state.SkipWithError(status.reason.c_str());
    return status.ok();
}

// --- One full league ------------------------------------------------------------

void BM_RawRead(benchmark::State& state) {
    if (!EnterFolder(state, g_oneLeagueDir)) return;
    pv::RecordBytes record;
    for (auto _ : state) {
        const int fd = ::open(pv::DatafileName, O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ReadAll(fd, record.data(), record.size(), 0);
        if (fd >= 0) ::close(fd);
        if (!ok) {
            state.SkipWithError("raw read failed");
            break;
        }
        benchmark::DoNotOptimize(record.data());
    }
}
BENCHMARK(BM_RawRead);

void BM_LoadLeague(benchmark::State& state) {
    if (!EnterFolder(state, g_oneLeagueDir)) return;
    pv::CurrentLeague.recordNumber = 1;
    for (auto _ : state) {
        if (!Check(state, pv::LoadLeague())) break;
        benchmark::DoNotOptimize(pv::CurrentLeague.league.GamesPerWeek);
    }
}
BENCHMARK(BM_LoadLeague);

void RawWrite(benchmark::State& state, bool durable) {
    if (!EnterFolder(state, g_oneLeagueDir)) return;
    const pv::RecordBytes record = pv::EncodeRecord(FullLeague(1));
    const std::vector<std::uint8_t> bytes(record.begin(), record.end());
    for (auto _ : state) {
        if (!WriteFile("raw.bwl", bytes, durable)) {
            state.SkipWithError("raw write failed");
            break;
        }
    }
}
void BM_RawWriteDurable(benchmark::State& state) { RawWrite(state, true); }
void BM_RawWriteNotDurable(benchmark::State& state) { RawWrite(state, false); }
BENCHMARK(BM_RawWriteDurable);
BENCHMARK(BM_RawWriteNotDurable);

void BM_SaveLeague(benchmark::State& state) {
    if (!EnterFolder(state, g_oneLeagueDir)) return;
    pv::CurrentLeague.recordNumber = 1;
    pv::CurrentLeague.league = FullLeague(1);
    for (auto _ : state) {
        if (!Check(state, pv::SaveLeague())) break;
    }
}
BENCHMARK(BM_SaveLeague);

void BM_ScoreCells(benchmark::State& state) {
    const pv::League lg = FullLeague(1);
    for (auto _ : state) {
        // The scores must be read afresh every time, as Summarize reads them.
        benchmark::ClobberMemory();
        std::int32_t pins = 0;
        for (int w = 1; w <= pv::WeekSlots; ++w) {
            const auto& score = lg.week(w).Score;
            for (int g = 1; g <= lg.games(); ++g) {
                const std::int16_t s = score[static_cast<std::size_t>(g)];
                if (s >= 0) pins += s;
            }
        }
        benchmark::DoNotOptimize(pins);
    }
}
BENCHMARK(BM_ScoreCells);

void BM_Summarize(benchmark::State& state) {
    const pv::League lg = FullLeague(1);
    for (auto _ : state) {
        pv::LeagueSummary summary = pv::Summarize(lg);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_Summarize);

// --- 99 full leagues --------------------------------------------------------------

void BM_RawRead99(benchmark::State& state) {
    if (!EnterFolder(state, g_manyLeaguesDir)) return;
    pv::RecordBytes record;
    for (auto _ : state) {
        for (int n = 0; n < kManyLeagues; ++n) {
            const off_t offset = static_cast<off_t>(n) * static_cast<off_t>(pv::RecordSize);
            const int fd = ::open(pv::DatafileName, O_RDONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && ReadAll(fd, record.data(), record.size(), offset);
            if (fd >= 0) ::close(fd);
            if (!ok) {
                state.SkipWithError("raw read failed");
                return;
            }
            benchmark::DoNotOptimize(record.data());
        }
    }
}
BENCHMARK(BM_RawRead99);

void BM_DeriveSeasonFolders(benchmark::State& state) {
    if (!EnterFolder(state, g_manyLeaguesDir)) return;
    for (auto _ : state) {
        if (!Check(state, pv::DeriveSeasonFolders())) break;
        benchmark::DoNotOptimize(pv::SeasonFolderList.data());
    }
}
BENCHMARK(BM_DeriveSeasonFolders);

void BM_RawCopy99(benchmark::State& state) {
    if (!EnterFolder(state, g_manyLeaguesDir)) return;
    std::vector<std::uint8_t> bytes(g_manyLeaguesBytes.size());
    for (auto _ : state) {
        const int fd = ::open(pv::DatafileName, O_RDONLY | O_CLOEXEC);
        const bool read = fd >= 0 && ReadAll(fd, bytes.data(), bytes.size(), 0);
        if (fd >= 0) ::close(fd);
        if (!read || !WriteFile("copy.bwl", bytes, true)) {
            state.SkipWithError("raw copy failed");
            break;
        }
    }
}
BENCHMARK(BM_RawCopy99);

void BM_DeleteLeague(benchmark::State& state) {
    if (!EnterFolder(state, g_manyLeaguesDir)) return;
    for (auto _ : state) {
        if (!Check(state, pv::DeleteLeague(1))) break;
        state.PauseTiming();
        const bool restored = WriteFile(pv::DatafileName, g_manyLeaguesBytes, false);
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("cannot restore the datafile");
            break;
        }
    }
}
BENCHMARK(BM_DeleteLeague);

// --- The table ----------------------------------------------------------------------

// Keeps the console output and remembers each benchmark's wall time per
// iteration (the file operations wait on the disk, which CPU time misses).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the mean stands for the benchmark.
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Aggregate && !mean) continue;
            const double ns = run.GetAdjustedRealTime() * ToNanoseconds(run.time_unit);
            auto& slot = m_times[run.run_name.function_name];
            if (mean || !slot.fromMean) slot = {ns, mean};
        }
    }

    std::optional<double> nanoseconds(const std::string& name) const {
        const auto it = m_times.find(name);
        if (it == m_times.end()) return std::nullopt;
        return it->second.ns;
    }

private:
    static double ToNanoseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1.0;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }
    struct Time {
        double ns = 0.0;
        bool fromMean = false;
    };
    std::map<std::string, Time> m_times;
};

std::string Duration(std::optional<double> ns) {
    if (!ns) return "-";
    char buf[32];
    if (*ns >= 1e6) {
        std::snprintf(buf, sizeof buf, "%.3f ms", *ns / 1e6);
    } else if (*ns >= 1e3) {
        std::snprintf(buf, sizeof buf, "%.3f us", *ns / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f ns", *ns);
    }
    return buf;
}

void PrintTable(const CollectingReporter& r) {
    struct Row {
        const char* figure;
        const char* name;
        const char* baselineText;
        const char* baseline;
        double target;  // 0: reported for information only
    };
    const Row rows[] = {
        {"LoadLeague", "BM_LoadLeague", "raw read of one record", "BM_RawRead", 2.0},
        {"SaveLeague", "BM_SaveLeague", "raw durable write", "BM_RawWriteDurable", 2.0},
        {"SaveLeague", "BM_SaveLeague", "raw write, no fsync", "BM_RawWriteNotDurable", 0.0},
        {"Summarize", "BM_Summarize", "one pass over 891 cells", "BM_ScoreCells", 5.0},
        {"DeriveSeasonFolders", "BM_DeriveSeasonFolders", "99 raw record reads", "BM_RawRead99", 0.0},
        {"DeleteLeague(1)", "BM_DeleteLeague", "durable copy of 99 leagues", "BM_RawCopy99", 0.0},
    };
    std::printf("\n%-20s %12s  %-27s %12s %8s  %s\n", "figure", "time", "baseline", "time", "ratio", "target");
    for (const Row& row : rows) {
        const auto time = r.nanoseconds(row.name);
        const auto base = r.nanoseconds(row.baseline);
        std::string ratio = "-";
        std::string verdict = row.target > 0 ? "-" : "(information)";
        if (time && base && *base > 0) {
            const double q = *time / *base;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2fx", q);
            ratio = buf;
            if (row.target > 0) {
                std::snprintf(buf, sizeof buf, "%.0fx: ", row.target);
                verdict = std::string("within ") + buf + (q <= row.target ? "ok" : "over target");
            }
        }
        std::printf("%-20s %12s  %-27s %12s %8s  %s\n", row.figure, Duration(time).c_str(), row.baselineText,
                    Duration(base).c_str(), ratio.c_str(), verdict.c_str());
    }
}

// The private folder with the two datafiles; removed after the run.
std::optional<fs::path> MakeWorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "pinvale-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    const fs::path root = pattern;
    g_oneLeagueDir = root / "one";
    g_manyLeaguesDir = root / "many";
    std::error_code ec;
    fs::create_directory(g_oneLeagueDir, ec);
    fs::create_directory(g_manyLeaguesDir, ec);
    g_manyLeaguesBytes = Datafile(kManyLeagues);
    if (!WriteFile(g_oneLeagueDir / pv::DatafileName, Datafile(1), true) ||
        !WriteFile(g_manyLeaguesDir / pv::DatafileName, g_manyLeaguesBytes, true)) {
        return std::nullopt;
    }
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::error_code ec;
    const fs::path startFolder = fs::current_path(ec);
    const auto root = MakeWorkFolder();
    if (!root) {
        std::fprintf(stderr, "pvbench: cannot prepare a temporary folder with the datafiles\n");
        return 1;
    }

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);

    fs::current_path(startFolder, ec);
    fs::remove_all(*root, ec);
    return 0;
}
