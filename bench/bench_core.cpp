// Times the store's datafile operations and the summary statistics, each
// beside the raw work it cannot avoid, measured in the same run:
//
//   LoadLeague           one read of one record (open, pread, close), taken
//                        in turns with the load, under the datafile's lock as
//                        in the program (and, for information, without it)
//   SaveLeague           at 1, 99, 1000 and 5000 leagues: one durable write of
//                        one record in place in the same file (open, pwrite,
//                        fsync, close), and two such writes one after the
//                        other, the least a save that can undo itself needs;
//                        the journalled save must not grow with the file
//   Summarize            one pass over the 891 score cells of a full league
//   DeriveSeasonFolders  99 reads of one record each
//   DeleteLeague(1)      one durable copy of the whole 99-league file
//   DeleteLeague, 1000   one durable copy of the whole 1000-league file, taken
//                        in turns with the delete, and with the delete after
//                        its safety copy as the command makes them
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
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchreport.h"
#include "bench/benchsupport.h"
#include "core/datafile.h"
#include "core/datafilelock.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/safetycopies.h"
#include "core/statistics.h"
#include "core/store.h"

namespace fs = std::filesystem;

namespace {

using pvbench::EnterFolder;
using pvbench::ReadAll;
using pvbench::ReadFile;
using pvbench::WriteAll;
using pvbench::WriteFile;

// The private folder of the run, and in it the folders of the two
// datafiles: one full league, and 99 full leagues.
fs::path g_root;
fs::path g_oneLeagueDir;
fs::path g_manyLeaguesDir;
std::vector<std::uint8_t> g_manyLeaguesBytes;
constexpr int kManyLeagues = 99;

using pvbench::DetailedLeague;

std::vector<std::uint8_t> Datafile(int leagues) { return pvbench::Records(leagues, DetailedLeague); }

// A datafile of `leagues` leagues that repeat a few shapes: the bytes do not
// matter, the size does.
std::vector<std::uint8_t> RepeatedDatafile(int leagues)
{
    const std::vector<std::uint8_t> shapes = Datafile(7);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(leagues) * pv::RecordSize);
    for (int i = 0; i < leagues; ++i) {
        const auto from = shapes.begin() + static_cast<std::ptrdiff_t>((i % 7) * pv::RecordSize);
        bytes.insert(bytes.end(), from, from + static_cast<std::ptrdiff_t>(pv::RecordSize));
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

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration total, benchmark::State& state)
{
    return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
}

// LoadLeague and its baseline, a raw read of the same record into a buffer,
// taken in turns within one loop so that both meet the same machine. With
// argument 1 the datafile's lock is held, as the program holds it for its
// whole run; with 0 it is not, as by a tool that only reads.
void BM_LoadAgainstRawRead(benchmark::State& state)
{
    if (!EnterFolder(state, g_oneLeagueDir)) return;
    pv::DatafileLock lock;
    if (state.range(0) == 1 && !Check(state, lock.acquire(pv::DatafileName, pv::ProgramHolder))) return;
    pv::CurrentLeague.recordNumber = 1;
    pv::RecordBytes record;
    Clock::duration loading{};
    Clock::duration reading{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int fd = ::open(pv::DatafileName, O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ReadAll(fd, record.data(), record.size(), 0);
        if (fd >= 0) ::close(fd);
        benchmark::DoNotOptimize(record.data());
        const auto t1 = Clock::now();
        if (!ok) {
            state.SkipWithError("raw read failed");
            return;
        }
        if (!Check(state, pv::LoadLeague())) return;
        benchmark::DoNotOptimize(pv::CurrentLeague.league.GamesPerWeek);
        const auto t2 = Clock::now();
        reading += t1 - t0;
        loading += t2 - t1;
    }
    const double loadUs = Microseconds(loading, state);
    const double readUs = Microseconds(reading, state);
    state.counters["load_us"] = loadUs;
    state.counters["raw_us"] = readUs;
    state.counters["ratio"] = readUs > 0 ? loadUs / readUs : 0.0;
}
BENCHMARK(BM_LoadAgainstRawRead)
    ->Arg(1)
    ->Arg(0)
    ->Repetitions(8)
    ->MinTime(0.05)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime();

void BM_ScoreCells(benchmark::State& state)
{
    const pv::League lg = DetailedLeague(1);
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
    const pv::League lg = DetailedLeague(1);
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
        if (!ReadFile(pv::DatafileName, bytes) || !WriteFile("copy.bwl", bytes, true)) {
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

// --- Delete at 1000 leagues --------------------------------------------------------

constexpr int kDeleteLeagues = 1000;

// The folder of the 1000-league datafile for the delete: "full.bwl" keeps the
// content, durable once, and "pvale.bwl" is a second name of it, so that the
// file a delete replaced comes back by linking the name again, without
// writing anything.
const fs::path* DeleteFolder()
{
    static std::optional<fs::path> folder;
    if (folder) return &*folder;
    const fs::path made = g_root / "delete1000";
    std::error_code ec;
    fs::create_directory(made, ec);
    if (!WriteFile(made / "full.bwl", RepeatedDatafile(kDeleteLeagues), true)) return nullptr;
    folder = made;
    return &*folder;
}

bool RestoreFullDatafile()
{
    ::unlink(pv::DatafileName);
    return ::link("full.bwl", pv::DatafileName) == 0;
}

// DeleteLeague(1) at 1000 leagues, alone and after its safety copy, and their
// baseline, one durable copy of the whole file (read whole, written, flushed),
// taken in turns within one loop.
void BM_DeleteAgainstCopy(benchmark::State& state)
{
    const fs::path* folder = DeleteFolder();
    if (folder == nullptr) {
        state.SkipWithError("cannot write the datafile");
        return;
    }
    if (!EnterFolder(state, *folder)) return;
    if (!RestoreFullDatafile()) {
        state.SkipWithError("cannot link the datafile");
        return;
    }
    const double now = pv::DateSerial(2026, 1, 15);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kDeleteLeagues) * pv::RecordSize);
    Clock::duration copying{};
    Clock::duration deleting{};
    Clock::duration withCopy{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!ReadFile(pv::DatafileName, bytes) || !WriteFile("copy.bwl", bytes, true)) {
            state.SkipWithError("raw copy failed");
            return;
        }
        const auto t1 = Clock::now();
        if (!Check(state, pv::DeleteLeague(1))) return;
        const auto t2 = Clock::now();
        if (!RestoreFullDatafile()) {
            state.SkipWithError("cannot link the datafile");
            return;
        }
        const auto t3 = Clock::now();
        if (!Check(state, pv::MakeSafetyCopy(pv::DatafileName, now)) || !Check(state, pv::DeleteLeague(1))) return;
        const auto t4 = Clock::now();
        if (!RestoreFullDatafile()) {
            state.SkipWithError("cannot link the datafile");
            return;
        }
        copying += t1 - t0;
        deleting += t2 - t1;
        withCopy += t4 - t3;
    }
    const double copyUs = Microseconds(copying, state);
    const double deleteUs = Microseconds(deleting, state);
    const double withCopyUs = Microseconds(withCopy, state);
    state.counters["copy_us"] = copyUs;
    state.counters["delete_us"] = deleteUs;
    state.counters["ratio"] = copyUs > 0 ? deleteUs / copyUs : 0.0;
    state.counters["with_copy_us"] = withCopyUs;
    state.counters["with_copy_ratio"] = copyUs > 0 ? withCopyUs / copyUs : 0.0;
}
BENCHMARK(BM_DeleteAgainstCopy)
    ->Repetitions(5)
    ->MinTime(0.05)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// --- SaveLeague at every size ---------------------------------------------------

constexpr int kSizedRepetitions = 8;

// The folder of a datafile of `leagues` full leagues, made at first use: the
// big ones take a moment to write and are not needed by a filtered run.
const fs::path* SizedFolder(int leagues)
{
    static std::map<int, fs::path> folders;
    if (const auto it = folders.find(leagues); it != folders.end()) return &it->second;
    const fs::path folder = g_root / ("leagues" + std::to_string(leagues));
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (!WriteFile(folder / pv::DatafileName, RepeatedDatafile(leagues), true)) return nullptr;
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
    pv::CurrentLeague.league = DetailedLeague(3);
    const pv::RecordBytes record = pv::StoredRecordOf(pv::CurrentLeague.league);
    // The first save makes the journal file; later ones reuse it.
    if (!Check(state, pv::SaveLeague())) return;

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
    if (f->spread) text += pvbench::SpreadText(*f->spread);
    return text;
}

// "1.23x +-0.04", and whether it is within `target` (0: information only).
std::pair<std::string, std::string> RatioText(double q, double spread, double target)
{
    char ratio[48];
    std::snprintf(ratio, sizeof ratio, "%.2fx", q);
    const std::string text = spread > 0 ? pvbench::RatioText(q, spread) : ratio;
    if (target <= 0) return {text, "(information)"};
    const char* outcome = q + 2 * spread <= target ? "ok" : q - 2 * spread > target ? "over target" : "unclear";
    char verdict[48];
    std::snprintf(verdict, sizeof verdict, "within %gx: %s", target, outcome);
    return {text, verdict};
}

void PrintTable(const CollectingReporter& r)
{
    const char* const line = "%-26s %18s  %-27s %18s %14s  %s\n";
    std::printf("\n");
    std::printf(line, "figure", "time", "baseline", "time", "ratio", "target");

    // A figure taken in turns with its baseline: the ratio is the mean of the
    // repetitions' ratios, with their spread.
    struct Paired {
        std::string figure;
        std::string name;  // benchmark with its argument
        std::string time;  // counters, in microseconds
        std::string baseline;
        std::string ratio;
        std::string baselineText;
        double target;
    };
    std::vector<Paired> paired = {
        {"LoadLeague", "BM_LoadAgainstRawRead/1", "load_us", "raw_us", "ratio", "raw read of one record", 1.3},
        {"  without the lock", "BM_LoadAgainstRawRead/0", "load_us", "raw_us", "ratio", "raw read of one record", 0.0},
    };
    for (const int leagues : {1, 99, 1000, 5000}) {
        const std::string name = "BM_SaveAgainstInPlace/" + std::to_string(leagues);
        const std::string figure = "SaveLeague, " + std::to_string(leagues) + (leagues == 1 ? " league" : " leagues");
        paired.push_back({figure, name, "save_us", "inplace_us", "ratio", "durable in-place write", 0.0});
        // What the save spends beyond the two flushes that its undo needs.
        paired.push_back({"", name, "save_us", "floor_us", "floor_ratio", "two ordered durable writes", 1.3});
    }
    paired.push_back({"DeleteLeague, 1000 leagues", "BM_DeleteAgainstCopy", "delete_us", "copy_us", "ratio",
                      "durable copy of the file", 3.0});
    paired.push_back({"  after its safety copy", "BM_DeleteAgainstCopy", "with_copy_us", "copy_us", "with_copy_ratio",
                      "durable copy of the file", 3.0});
    for (const Paired& p : paired) {
        const auto microseconds = [](std::optional<CollectingReporter::Figure> f) {
            if (f) f->ns *= 1e3;
            return f;
        };
        const auto time = microseconds(r.figure(p.name + ":" + p.time));
        const auto base = microseconds(r.figure(p.name + ":" + p.baseline));
        const auto ratio = r.figure(p.name + ":" + p.ratio);
        std::string ratioText = "-";
        std::string verdict = "-";
        if (ratio) {
            std::tie(ratioText, verdict) =
                RatioText(ratio->ns, ratio->spread ? ratio->ns * *ratio->spread : 0.0, p.target);
        }
        std::printf(line, p.figure.c_str(), p.figure.empty() ? "" : Duration(time).c_str(), p.baselineText.c_str(),
                    Duration(base).c_str(), ratioText.c_str(), verdict.c_str());
    }

    struct Row {
        std::string figure;
        std::string name;
        std::string baselineText;
        std::string baseline;
        double target;  // 0: reported for information only
    };
    const std::vector<Row> rows = {
        {"Summarize", "BM_Summarize", "one pass over 891 cells", "BM_ScoreCells", 5.0},
        {"DeriveSeasonFolders", "BM_DeriveSeasonFolders", "99 raw record reads", "BM_RawRead99", 0.0},
        {"DeleteLeague(1)", "BM_DeleteLeague", "durable copy of 99 leagues", "BM_RawCopy99", 0.0},
    };
    for (const Row& row : rows) {
        const auto time = r.figure(row.name);
        const auto base = r.figure(row.baseline);
        std::string ratio = "-";
        std::string verdict = row.target > 0 ? "-" : "(information)";
        if (time && base && base->ns > 0) {
            const double q = time->ns / base->ns;
            // The spread of a quotient: the two relative spreads combined.
            const double spread =
                time->spread && base->spread ? pvbench::QuotientSpread(q, *time->spread, *base->spread) : 0.0;
            std::tie(ratio, verdict) = RatioText(q, spread, row.target);
        }
        std::printf(line, row.figure.c_str(), Duration(time).c_str(), row.baselineText.c_str(), Duration(base).c_str(),
                    ratio.c_str(), verdict.c_str());
    }
}

// The private folder with the two datafiles; removed after the run.
std::optional<fs::path> MakeWorkFolder()
{
    const auto made = pvbench::MakeTemporaryFolder("pinvale-bench");
    if (!made) return std::nullopt;
    const fs::path root = *made;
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
