// Times the store's datafile operations and the summary statistics, each
// beside the raw work it cannot avoid, measured in the same run:
//
//   LoadLeague           one read of one record (open, pread, close)
//   SaveLeague           at 1, 99, 1000 and 5000 leagues: one durable write of
//                        one record in place in the same file (open, pwrite,
//                        fsync, close); the journalled save must not grow
//                        with the file
//   Summarize            one pass over the 891 score cells of a full league
//   DeriveSeasonFolders  99 reads of one record each
//   DeleteLeague(1)      one durable copy of the whole 99-league file
//
// The sized figures are repeated, and their spread (the standard deviation
// as a share of the mean) is printed beside each; a ratio's spread combines
// those of its two figures. After the run a table gives each time, its ratio
// to its baseline and, where there is one, whether it meets its target: "ok"
// or "over target" only when the ratio is clear of the target by twice its
// spread, "unclear" otherwise. Missing a target is reported, not failed:
// timings on a loaded machine are no verdict on the code.
//
// Everything happens in a private temporary folder, because the store works
// on "pvale.bwl" in the current folder.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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

#include "bench/benchsupport.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/store.h"

namespace fs = std::filesystem;

namespace {

using pvbench::EnterFolder;
using pvbench::ReadAll;
using pvbench::WriteAll;
using pvbench::WriteFile;

// The folders of the two datafiles: one full league, and 99 full leagues.
fs::path g_oneLeagueDir;
fs::path g_manyLeaguesDir;
std::vector<std::uint8_t> g_manyLeaguesBytes;
constexpr int kManyLeagues = 99;

// A league with every one of its 99 weeks bowled, nine games a week.
pv::League FullLeague(int seed)
{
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
            slot.Score[static_cast<std::size_t>(g)] =
                static_cast<std::int16_t>(120 + (w * 37 + g * 53 + seed * 11) % 160);
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(g % 6);
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(w % 7);
        }
    }
    return lg;
}

std::vector<std::uint8_t> Datafile(int leagues)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 1; i <= leagues; ++i) {
        const pv::RecordBytes record = pv::EncodeRecord(FullLeague(i));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Stops the benchmark with the reason when an operation fails.
bool Check(benchmark::State& state, const pv::Status& status)
{
    if (!status) state.SkipWithError(status.reason.c_str());
    return status.ok();
}

// --- One full league ------------------------------------------------------------

void BM_RawRead(benchmark::State& state)
{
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

void BM_LoadLeague(benchmark::State& state)
{
    if (!EnterFolder(state, g_oneLeagueDir)) return;
    pv::CurrentLeague.recordNumber = 1;
    for (auto _ : state) {
        if (!Check(state, pv::LoadLeague())) break;
        benchmark::DoNotOptimize(pv::CurrentLeague.league.GamesPerWeek);
    }
}
BENCHMARK(BM_LoadLeague);

void BM_ScoreCells(benchmark::State& state)
{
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

void BM_Summarize(benchmark::State& state)
{
    const pv::League lg = FullLeague(1);
    for (auto _ : state) {
        pv::LeagueSummary summary = pv::Summarize(lg);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_Summarize);

// --- 99 full leagues --------------------------------------------------------------

void BM_RawRead99(benchmark::State& state)
{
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

void BM_DeriveSeasonFolders(benchmark::State& state)
{
    if (!EnterFolder(state, g_manyLeaguesDir)) return;
    for (auto _ : state) {
        if (!Check(state, pv::DeriveSeasonFolders())) break;
        benchmark::DoNotOptimize(pv::SeasonFolderList.data());
    }
}
BENCHMARK(BM_DeriveSeasonFolders);

void BM_RawCopy99(benchmark::State& state)
{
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

void BM_DeleteLeague(benchmark::State& state)
{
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

// --- SaveLeague at every size ---------------------------------------------------

constexpr int kSizedRepetitions = 8;
fs::path g_root;

// The folder of a datafile of `leagues` full leagues, made at first use: the
// big ones take a moment to write and are not needed by a filtered run.
const fs::path* SizedFolder(int leagues)
{
    static std::map<int, fs::path> folders;
    if (const auto it = folders.find(leagues); it != folders.end()) return &it->second;
    const fs::path folder = g_root / ("leagues" + std::to_string(leagues));
    std::error_code ec;
    fs::create_directory(folder, ec);
    // The leagues repeat a few shapes: the bytes do not matter, the size does.
    std::vector<std::uint8_t> shapes = Datafile(7);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(leagues) * pv::RecordSize);
    for (int i = 0; i < leagues; ++i) {
        const auto from = shapes.begin() + static_cast<std::ptrdiff_t>((i % 7) * pv::RecordSize);
        bytes.insert(bytes.end(), from, from + static_cast<std::ptrdiff_t>(pv::RecordSize));
    }
    if (!WriteFile(folder / pv::DatafileName, bytes, true)) return nullptr;
    return &folders.emplace(leagues, folder).first->second;
}

// One durable write of `record` into a file beside the datafile.
bool SideWrite(const pv::RecordBytes& record)
{
    const int fd = ::open("side.jnl", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::pwrite(fd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size());
    ok = ok && ::fdatasync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    return ok;
}

// The record both figures write: one in the middle of the file.
int MiddleRecord(int leagues) { return leagues / 2 + 1; }

// One durable write of record `n` in place: open, pwrite, fsync, close.
bool InPlaceWrite(const pv::RecordBytes& record, int n)
{
    const off_t offset = static_cast<off_t>(n - 1) * static_cast<off_t>(pv::RecordSize);
    const int fd = ::open(pv::DatafileName, O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    std::size_t done = 0;
    while (ok && done < record.size()) {
        const ssize_t put = ::pwrite(fd, record.data() + done, record.size() - done, offset + static_cast<off_t>(done));
        ok = put > 0;
        if (ok) done += static_cast<std::size_t>(put);
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    return ok;
}

// SaveLeague of an edited league and its baseline, an in-place durable write
// of the same whole record, taken in turns within one loop, so that both meet the same state of a disk
// that others share. The counters give each one's time and their ratio.
void BM_SaveAgainstInPlace(benchmark::State& state)
{
    const int leagues = static_cast<int>(state.range(0));
    const fs::path* folder = SizedFolder(leagues);
    if (folder == nullptr) {
        state.SkipWithError("cannot write the datafile");
        return;
    }
    if (!EnterFolder(state, *folder)) return;
    const int n = MiddleRecord(leagues);
    pv::CurrentLeague.recordNumber = static_cast<std::int16_t>(n);
    pv::CurrentLeague.league = FullLeague(3);
    const pv::RecordBytes record = pv::StoredRecordOf(pv::CurrentLeague.league);
    // The first save makes the journal file; later ones reuse it.
    if (!Check(state, pv::SaveLeague())) return;

    using Clock = std::chrono::steady_clock;
    Clock::duration saving{};
    Clock::duration writing{};
    Clock::duration floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!InPlaceWrite(record, n)) {
            state.SkipWithError("in-place write failed");
            return;
        }
        // The least that any save able to undo itself after a crash must do:
        // the old bytes on the disk in a file beside, then the new ones.
        const auto f0 = Clock::now();
        if (!SideWrite(record) || !InPlaceWrite(record, n)) {
            state.SkipWithError("ordered writes failed");
            return;
        }
        floor += Clock::now() - f0;
        // Each save carries an edit, as a command's would: one score of a
        // week changed, and the week's notes.
        pv::WeekSlot& week = pv::CurrentLeague.league.week(50);
        week.Score[1] = static_cast<std::int16_t>(week.Score[1] == 150 ? 151 : 150);
        week.WeekNotes = "Edited " + std::to_string(week.Score[1]);
        const auto t1 = Clock::now();
        if (!Check(state, pv::SaveLeague())) return;
        const auto t2 = Clock::now();
        writing += f0 - t0;
        saving += t2 - t1;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double saveUs = std::chrono::duration<double, std::micro>(saving).count() / iterations;
    const double writeUs = std::chrono::duration<double, std::micro>(writing).count() / iterations;
    const double floorUs = std::chrono::duration<double, std::micro>(floor).count() / iterations;
    state.counters["save_us"] = saveUs;
    state.counters["inplace_us"] = writeUs;
    state.counters["ratio"] = writeUs > 0 ? saveUs / writeUs : 0.0;
    state.counters["floor_us"] = floorUs;
    state.counters["floor_ratio"] = floorUs > 0 ? saveUs / floorUs : 0.0;
}
BENCHMARK(BM_SaveAgainstInPlace)
    ->Arg(1)
    ->Arg(99)
    ->Arg(1000)
    ->Arg(5000)
    ->Repetitions(kSizedRepetitions)
    ->MinTime(0.05)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime();

// --- The table ----------------------------------------------------------------------

// Keeps the console output and remembers each benchmark's wall time per
// iteration (the file operations wait on the disk, which CPU time misses),
// by name with its argument ("BM_SaveLeagueSized/99"), and with repetitions
// its standard deviation as well.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double ns = 0.0;
        std::optional<double> spread;  // standard deviation / mean, with repetitions
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            const double ns = run.GetAdjustedRealTime() * pvbench::ToNanoseconds(run.time_unit);
            Entry& entry = m_times[name];
            if (run.run_type != Run::RT_Aggregate) {
                if (!entry.mean) entry.single = ns;
            } else if (run.aggregate_name == "mean") {
                entry.mean = ns;
            } else if (run.aggregate_name == "stddev") {
                entry.stddev = ns;
            }
            // Counters, as figures of their own: "BM_X/99:ratio".
            for (const auto& [counter, value] : run.counters) {
                Entry& c = m_times[name + ":" + counter];
                if (run.run_type != Run::RT_Aggregate) {
                    if (!c.mean) c.single = value.value;
                } else if (run.aggregate_name == "mean") {
                    c.mean = value.value;
                } else if (run.aggregate_name == "stddev") {
                    c.stddev = value.value;
                }
            }
        }
    }

    std::optional<Figure> figure(const std::string& name) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end()) return std::nullopt;
        const Entry& e = it->second;
        if (e.mean) {
            Figure f{*e.mean, std::nullopt};
            if (e.stddev && *e.mean > 0) f.spread = *e.stddev / *e.mean;
            return f;
        }
        if (e.single) return Figure{*e.single, std::nullopt};
        return std::nullopt;
    }

private:
    struct Entry {
        std::optional<double> single;
        std::optional<double> mean;
        std::optional<double> stddev;
    };
    std::map<std::string, Entry> m_times;
};

std::string Duration(const std::optional<CollectingReporter::Figure>& f)
{
    if (!f) return "-";
    char buf[48];
    const double ns = f->ns;
    if (ns >= 1e6) {
        std::snprintf(buf, sizeof buf, "%.3f ms", ns / 1e6);
    } else if (ns >= 1e3) {
        std::snprintf(buf, sizeof buf, "%.3f us", ns / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f ns", ns);
    }
    std::string text = buf;
    if (f->spread) {
        std::snprintf(buf, sizeof buf, " +-%.0f%%", *f->spread * 100.0);
        text += buf;
    }
    return text;
}

void PrintTable(const CollectingReporter& r)
{
    struct Row {
        std::string figure;
        std::string name;
        std::string baselineText;
        std::string baseline;
        double target;  // 0: reported for information only
    };
    std::vector<Row> rows = {
        {"LoadLeague", "BM_LoadLeague", "raw read of one record", "BM_RawRead", 2.0},
    };
    rows.push_back({"Summarize", "BM_Summarize", "one pass over 891 cells", "BM_ScoreCells", 5.0});
    rows.push_back({"DeriveSeasonFolders", "BM_DeriveSeasonFolders", "99 raw record reads", "BM_RawRead99", 0.0});
    rows.push_back({"DeleteLeague(1)", "BM_DeleteLeague", "durable copy of 99 leagues", "BM_RawCopy99", 0.0});

    std::printf("\n%-26s %18s  %-27s %18s %14s  %s\n", "figure", "time", "baseline", "time", "ratio", "target");
    // SaveLeague at each size, taken in turns with its baseline: the ratio is
    // the mean of the repetitions' ratios, with their spread.
    for (const int leagues : {1, 99, 1000, 5000}) {
        const std::string name = "BM_SaveAgainstInPlace/" + std::to_string(leagues);
        const auto microseconds = [](std::optional<CollectingReporter::Figure> f) {
            if (f) f->ns *= 1e3;
            return f;
        };
        const auto save = microseconds(r.figure(name + ":save_us"));
        const auto base = microseconds(r.figure(name + ":inplace_us"));
        const auto ratio = r.figure(name + ":ratio");
        std::string ratioText = "-";
        std::string verdict = "-";
        if (ratio) {
            const double spread = ratio->spread ? ratio->ns * *ratio->spread : 0.0;
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.2fx +-%.2f", ratio->ns, spread);
            ratioText = buf;
            verdict = std::string("within 2x: ") + (ratio->ns + 2 * spread <= 2.0  ? "ok"
                                                    : ratio->ns - 2 * spread > 2.0 ? "over target"
                                                                                   : "unclear");
        }
        const std::string figure = "SaveLeague, " + std::to_string(leagues) + (leagues == 1 ? " league" : " leagues");
        std::printf("%-26s %18s  %-27s %18s %14s  %s\n", figure.c_str(), Duration(save).c_str(),
                    "durable in-place write", Duration(base).c_str(), ratioText.c_str(), verdict.c_str());
        // Against two ordered durable writes, for information: what the save
        // spends beyond the two flushes that its undo needs.
        const auto floor = microseconds(r.figure(name + ":floor_us"));
        if (const auto floorRatio = r.figure(name + ":floor_ratio")) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.2fx +-%.2f", floorRatio->ns,
                          floorRatio->spread ? floorRatio->ns * *floorRatio->spread : 0.0);
            std::printf("%-26s %18s  %-27s %18s %14s  %s\n", "", "", "two ordered durable writes",
                        Duration(floor).c_str(), buf, "(information)");
        }
    }
    for (const Row& row : rows) {
        const auto time = r.figure(row.name);
        const auto base = r.figure(row.baseline);
        std::string ratio = "-";
        std::string verdict = row.target > 0 ? "-" : "(information)";
        if (time && base && base->ns > 0) {
            const double q = time->ns / base->ns;
            // The spread of a quotient: the two relative spreads combined.
            const double spread = time->spread && base->spread
                                      ? q * std::sqrt(*time->spread * *time->spread + *base->spread * *base->spread)
                                      : 0.0;
            char buf[48];
            if (spread > 0) {
                std::snprintf(buf, sizeof buf, "%.2fx +-%.2f", q, spread);
            } else {
                std::snprintf(buf, sizeof buf, "%.2fx", q);
            }
            ratio = buf;
            if (row.target > 0) {
                const char* outcome = q + 2 * spread <= row.target  ? "ok"
                                      : q - 2 * spread > row.target ? "over target"
                                                                    : "unclear";
                std::snprintf(buf, sizeof buf, "within %.0fx: ", row.target);
                verdict = std::string(buf) + outcome;
            }
        }
        std::printf("%-26s %18s  %-27s %18s %14s  %s\n", row.figure.c_str(), Duration(time).c_str(),
                    row.baselineText.c_str(), Duration(base).c_str(), ratio.c_str(), verdict.c_str());
    }
}

// The private folder with the two datafiles; removed after the run.
std::optional<fs::path> MakeWorkFolder()
{
    std::string pattern = (fs::temp_directory_path() / "pinvale-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    const fs::path root = pattern;
    g_root = root;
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

int main(int argc, char** argv)
{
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
