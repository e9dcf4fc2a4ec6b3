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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchreport.h"
#include "bench/benchsupport.h"
#include "core/datafile.h"
#include "core/leaguerecord.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;
std::string g_before;  // PINVALE_DUMP_BEFORE, or empty

constexpr int kSizes[] = {1, 99, 1000};

fs::path DatafileOf(int leagues) { return g_root / ("leagues" + std::to_string(leagues) + ".bwl"); }

// A detailed full league with a season goal and the lanes of every week.
pv::League FullLeague(int seed)
{
    pv::League lg = pvbench::DetailedLeague(seed);
    lg.SeasonGoal = 190;
    for (int w = 1; w <= pv::WeekSlots; ++w)
        lg.week(w).WeekLanes = std::to_string(1 + 2 * (w % 12)) + "-" + std::to_string(2 + 2 * (w % 12));
    return lg;
}

bool MakeDatafile(int leagues)
{
    return pvbench::WriteFile(DatafileOf(leagues), pvbench::Records(leagues, FullLeague), false);
}

void TimeDump(benchmark::State& state, const std::string& tool, bool pages)
{
    const int leagues = static_cast<int>(state.range(0));
    std::vector<std::string> args{tool};
    if (pages) args.emplace_back("--pages");
    args.push_back(DatafileOf(leagues).string());
    double peak = 0.0;
    for (auto _ : state) {
        const pvbench::ChildRun run = pvbench::RunChild(args);
        if (!run.ok) {
            state.SkipWithError(("the dump failed: " + tool).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, static_cast<double>(run.peakKiB) / 1024.0);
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

using pvbench::Duration;
using pvbench::MedianReporter;

std::string WithSpread(double ns, double spread) { return Duration(ns) + pvbench::SpreadText(spread); }

std::string Ratio(double q, double a, double b) { return pvbench::RatioText(q, pvbench::QuotientSpread(q, a, b)); }

const char* Verdict(bool ok) { return ok ? "ok" : "over target"; }

void PrintTable(const MedianReporter& r)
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
        const double spread = pvbench::QuotientSpread(q, before->spread(), large->spread());
        std::printf("%-28s %18s  peak %.1f MiB before; at least 3x: %s\n", "speed-up on 1000 leagues",
                    Ratio(q, before->spread(), large->spread()).c_str(), before->peakMiB,
                    q - 2 * spread >= 3.0  ? "ok"
                    : q + 2 * spread < 3.0 ? "under target"
                                           : "unclear");
    }
}

bool MakeWorkFolder()
{
    const auto root = pvbench::MakeTemporaryFolder("pinvale-bench-dump");
    if (!root) return false;
    g_root = *root;
    for (const int leagues : kSizes)
        if (!MakeDatafile(leagues)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Five repetitions unless the command line says how many.
    if (!pvbench::InitializeWithRepetitions(argc, argv, 5)) return 1;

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

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);

    std::error_code ec;
    fs::remove_all(g_root, ec);
    return reporter.failed() ? 1 : 0;
}
