// Times pinvale-dump on datafiles of full leagues (99 weeks of nine games),
// running the built tool with its output sent to /dev/null:
//
//   DumpPages  "pinvale-dump --pages" at 1, 99 and 1000 leagues
//   Dump       "pinvale-dump" at 1000 leagues
//
// Each figure is repeated (5 times unless --benchmark_repetitions says
// otherwise) and printed as the median wall time with its spread (the
// standard deviation over the mean), with the tool's peak memory (the most
// over the runs). The table gives the time per league at each size: a dump
// that grows linearly spends about the same per league at 99 and at 1000
// leagues (at 1 league the start of the process dominates). With
// PINVALE_DUMP_BEFORE naming another build of the tool, that build is timed
// on the 1000 leagues as well and the table gives the speed-up. Missing a
// target is reported, not failed: timings on a loaded machine are no verdict
// on the code.
//
// The datafiles are made in a private temporary folder, removed after the run.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

namespace fs = std::filesystem;

namespace {

fs::path g_root;
std::string g_before;  // PINVALE_DUMP_BEFORE, or empty

constexpr int kSizes[] = {1, 99, 1000};

fs::path DatafileOf(int leagues) { return g_root / ("leagues" + std::to_string(leagues) + ".bwl"); }

// A league with every one of its 99 weeks bowled, nine games a week.
pv::League FullLeague(int seed)
{
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Benchmark league " + std::to_string(seed);
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = pv::MaxGames;
    lg.SeasonGoal = 190;
    lg.ExtraText[pv::FolderText] = "Season " + std::to_string(seed % 10);
    const double start = pv::DateSerial(1996, 9, 3);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = start + 7.0 * (w - 1);
        slot.WeekLanes = std::to_string(1 + 2 * (w % 12)) + "-" + std::to_string(2 + 2 * (w % 12));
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

bool MakeDatafile(int leagues)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(leagues) * pv::RecordSize);
    for (int i = 1; i <= leagues; ++i) {
        const pv::RecordBytes record = pv::EncodeRecord(FullLeague(i));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return pvbench::WriteFile(DatafileOf(leagues), bytes, false);
}

struct ToolRun {
    bool ok = false;
    double seconds = 0.0;
    double peakMiB = 0.0;
};

// Runs `tool` with `args`, stdout to /dev/null, and waits for it.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(126);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ToolRun run;
    if (pid < 0) return run;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    return run;
}

void TimeDump(benchmark::State& state, const std::string& tool, bool pages)
{
    const int leagues = static_cast<int>(state.range(0));
    std::vector<std::string> args;
    if (pages) args.emplace_back("--pages");
    args.push_back(DatafileOf(leagues).string());
    double peak = 0.0;
    for (auto _ : state) {
        const ToolRun run = RunTool(tool, args);
        if (!run.ok) {
            state.SkipWithError(("the dump failed: " + tool).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["peak_mib"] = peak;
}

void BM_DumpPages(benchmark::State& state) { TimeDump(state, PINVALE_DUMP, true); }
BENCHMARK(BM_DumpPages)->Arg(1)->Arg(99)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Dump(benchmark::State& state) { TimeDump(state, PINVALE_DUMP, false); }
BENCHMARK(BM_Dump)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Registered only when PINVALE_DUMP_BEFORE names another build.
void BM_DumpPagesBefore(benchmark::State& state) { TimeDump(state, g_before, true); }

// --- The table ----------------------------------------------------------------------

// Remembers each benchmark's median wall time per run, its spread over the
// repetitions and its peak memory.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double ns = 0.0;
        double mean = 0.0;
        std::optional<double> stddev;
        double peakMiB = 0.0;

        double spread() const { return stddev && mean > 0 ? *stddev / mean : 0.0; }
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const double ns = run.GetAdjustedRealTime() * pvbench::ToNanoseconds(run.time_unit);
            Figure& figure = m_figures[name];
            if (const auto peak = run.counters.find("peak_mib"); peak != run.counters.end())
                figure.peakMiB = std::max(figure.peakMiB, peak->second.value);
            if (run.run_type == Run::RT_Iteration) {
                if (!m_fromAggregate[name]) figure.ns = ns;
            } else if (run.aggregate_name == "median") {
                figure.ns = ns;
                m_fromAggregate[name] = true;
            } else if (run.aggregate_name == "mean") {
                figure.mean = ns;
            } else if (run.aggregate_name == "stddev") {
                figure.stddev = ns;
            }
        }
    }

    bool failed() const { return m_failed; }

    std::optional<Figure> figure(const std::string& name) const
    {
        const auto it = m_figures.find(name);
        if (it == m_figures.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, Figure> m_figures;
    std::map<std::string, bool> m_fromAggregate;
    bool m_failed = false;
};

std::string Duration(double ns)
{
    char buf[32];
    if (ns >= 1e6)
        std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.1f us", ns / 1e3);
    return buf;
}

std::string WithSpread(double ns, double spread)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, " +-%.0f%%", 100.0 * spread);
    return Duration(ns) + buf;
}

// "q +-s" for a ratio whose two figures have the relative spreads a and b.
std::string Ratio(double q, double a, double b)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2fx +-%.2f", q, q * std::sqrt(a * a + b * b));
    return buf;
}

const char* Verdict(bool ok) { return ok ? "ok" : "over target"; }

void PrintTable(const CollectingReporter& r)
{
    constexpr double MemoryTarget = 50.0;  // MB
    std::printf("\n%-28s %18s %16s %10s  %s\n", "figure", "time", "per league", "peak MiB", "target");
    for (const int leagues : kSizes) {
        const auto f = r.figure("BM_DumpPages/" + std::to_string(leagues));
        if (!f) continue;
        const std::string figure = "dump --pages, " + std::to_string(leagues) + (leagues == 1 ? " league" : " leagues");
        std::printf("%-28s %18s %16s %10.1f  under %.0f MB: %s\n", figure.c_str(),
                    WithSpread(f->ns, f->spread()).c_str(), Duration(f->ns / leagues).c_str(), f->peakMiB, MemoryTarget,
                    Verdict(f->peakMiB * 1.048576 < MemoryTarget));
    }
    if (const auto f = r.figure("BM_Dump/1000")) {
        std::printf("%-28s %18s %16s %10.1f  under %.0f MB: %s\n", "dump, 1000 leagues",
                    WithSpread(f->ns, f->spread()).c_str(), Duration(f->ns / 1000).c_str(), f->peakMiB, MemoryTarget,
                    Verdict(f->peakMiB * 1.048576 < MemoryTarget));
    }
    // Linear: the cost of a league at 1000 leagues against its cost at 99.
    const auto small = r.figure("BM_DumpPages/99");
    const auto large = r.figure("BM_DumpPages/1000");
    if (small && large && small->ns > 0) {
        const double q = (large->ns / 1000) / (small->ns / 99);
        std::printf("%-28s %18s  (linear: about 1x, information)\n", "per league, 1000 against 99",
                    Ratio(q, small->spread(), large->spread()).c_str());
    }
    const auto before = r.figure("BM_DumpPagesBefore/1000");
    if (before && large && large->ns > 0) {
        const double q = before->ns / large->ns;
        const double spread = q * std::sqrt(before->spread() * before->spread() + large->spread() * large->spread());
        std::printf("%-28s %18s  peak %.1f MiB before; at least 3x: %s\n", "speed-up on 1000 leagues",
                    Ratio(q, before->spread(), large->spread()).c_str(), before->peakMiB,
                    q - 2 * spread >= 3.0  ? "ok"
                    : q + 2 * spread < 3.0 ? "under target"
                                           : "unclear");
    }
}

bool MakeWorkFolder()
{
    std::string pattern = (fs::temp_directory_path() / "pinvale-bench-dump-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    g_root = pattern;
    for (const int leagues : kSizes)
        if (!MakeDatafile(leagues)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Five repetitions unless the command line says how many.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    int benchArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 1;

    if (const char* before = std::getenv("PINVALE_DUMP_BEFORE"); before != nullptr && *before != '\0') {
        g_before = before;
        benchmark::RegisterBenchmark("BM_DumpPagesBefore", BM_DumpPagesBefore)
            ->Arg(1000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    if (!MakeWorkFolder()) {
        std::fprintf(stderr, "pvbench_dump: cannot prepare a temporary folder with the datafiles\n");
        return 1;
    }

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);

    std::error_code ec;
    fs::remove_all(g_root, ec);
    return reporter.failed() ? 1 : 0;
}
