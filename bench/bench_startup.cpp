// Start-up work against its floor: pvstartup-program (the program's whole
// start-up, ending once the main window is shown) beside pvbare-window (a bare
// Qt main window with a menu bar, a tree and a table), both built with the
// same flags, each run as its own process on datafiles of 0, 99, 1000 and
// 5000 full leagues.
//
//   instructions  callgrind's total for the whole process, in pairs (bare,
//                 start-up) so that both meet the same machine state; the
//                 ratio of each pair, its median and spread
//   peak memory   the largest resident set of each process run natively,
//                 median of the runs, and the ratio
//
// The table adds the instructions each league adds between two sizes: a
// start-up that grows linearly adds about the same per league at every
// size. Missing a target is reported, not failed.
//
//   pvbench_startup [--sizes=0,99,1000,5000] [--repetitions=3] [--smoke]
//
// --smoke runs each program once natively at 0 leagues and checks that both
// end well: the check the test run makes, in well under a second.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "core/datafile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLeaguesPerFolder = 100;
constexpr double kTargetRatio = 1.5;
constexpr double kTargetMemory = 1.3;

// A folder with a datafile of `leagues` full leagues (an empty file for 0)
// in folders of 100 leagues each, taking the leagues in turn, and the
// settings of a quiet program: no start-up sound, no tip.
bool MakeFolder(const fs::path& folder, int leagues)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream(folder / "pinvale.ini") << "[Preferences]\nPlaySounds=0\nShowTips=0\n";
    const int folders = std::max(1, leagues / kLeaguesPerFolder);
    return pvbench::WriteDatafile(folder / pv::DatafileName, leagues,
                                  [folders](int n) { return pvbench::FullLeague(n, (n - 1) % folders + 1); });
}

// Runs `argv` in `folder` offscreen, its output and errors dropped, and waits
// for it.
pvbench::ChildRun Run(const fs::path& folder, const std::vector<std::string>& argv)
{
    return pvbench::RunChild(argv, {folder, true, true, true});
}

// The instructions callgrind counts for `program` run in `folder`; nullopt
// when the run or its count fails.
std::optional<double> Instructions(const fs::path& folder, const std::string& program)
{
    const fs::path out = folder / "callgrind.out";
    if (!Run(folder, {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.string(), program}).ok)
        return std::nullopt;
    std::ifstream in(out);
    std::string line;
    std::optional<double> total;
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::strtod(line.c_str() + 8, nullptr);
    std::error_code ec;
    fs::remove(out, ec);
    return total;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The standard deviation over the mean, in percent.
double Spread(const std::vector<double>& v)
{
    if (v.size() < 2) return 0;
    double mean = 0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
    double sq = 0;
    for (double x : v) sq += (x - mean) * (x - mean);
    return mean == 0 ? 0 : 100 * std::sqrt(sq / static_cast<double>(v.size() - 1)) / mean;
}

struct SizeResult {
    int leagues = 0;
    std::vector<double> bare, startup, ratio;  // instructions
    std::vector<double> bareKiB, startupKiB;
};

fs::path SiblingOf(const char* name)
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / name;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes{0, 99, 1000, 5000};
    int repetitions = 3;
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            smoke = true;
        } else if (arg.rfind("--repetitions=", 0) == 0) {
            repetitions = std::max(1, std::atoi(arg.c_str() + 14));
        } else if (arg.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            std::stringstream list(arg.substr(8));
            for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::atoi(n.c_str()));
        } else {
            std::fprintf(stderr, "usage: pvbench_startup [--sizes=0,99,1000,5000] [--repetitions=3] [--smoke]\n");
            return 2;
        }
    }
    if (smoke) {
        sizes = {0};
        repetitions = 1;
    }
    const std::string bare = SiblingOf("pvbare-window").string();
    const std::string startup = SiblingOf("pvstartup-program").string();

    const auto made = pvbench::MakeTemporaryFolder("pinvale-bench-startup");
    if (!made) {
        std::fprintf(stderr, "pvbench_startup: cannot make a temporary folder\n");
        return 1;
    }
    const fs::path root = *made;
    bool failed = false;
    std::vector<SizeResult> results;
    for (int leagues : sizes) {
        const fs::path folder = root / ("leagues-" + std::to_string(leagues));
        if (!MakeFolder(folder, leagues)) {
            std::fprintf(stderr, "pvbench_startup: cannot write the datafile of %d leagues\n", leagues);
            failed = true;
            break;
        }
        SizeResult r;
        r.leagues = leagues;
        for (int i = 0; i < repetitions && !failed; ++i) {
            const pvbench::ChildRun b = Run(folder, {bare});
            const pvbench::ChildRun s = Run(folder, {startup});
            if (!b.ok || !s.ok) {
                std::fprintf(stderr, "pvbench_startup: %s failed at %d leagues\n",
                             b.ok ? "the start-up" : "the bare window", leagues);
                failed = true;
                break;
            }
            r.bareKiB.push_back(static_cast<double>(b.peakKiB));
            r.startupKiB.push_back(static_cast<double>(s.peakKiB));
            if (smoke) continue;
            const auto bi = Instructions(folder, bare);
            const auto si = Instructions(folder, startup);
            if (!bi || !si) {
                std::fprintf(stderr, "pvbench_startup: callgrind failed at %d leagues\n", leagues);
                failed = true;
                break;
            }
            r.bare.push_back(*bi);
            r.startup.push_back(*si);
            r.ratio.push_back(*si / *bi);
        }
        results.push_back(r);
        if (failed) break;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    if (failed) return 1;

    std::printf("\nStart-up against a bare main window (%d run%s each, median, spread = stddev/mean)\n", repetitions,
                repetitions == 1 ? "" : "s");
    std::printf("%8s  %14s  %14s  %16s  %12s  %12s  %14s\n", "leagues", "bare Ir", "start-up Ir", "ratio", "bare MiB",
                "start-up MiB", "memory ratio");
    const SizeResult* previous = nullptr;
    for (const SizeResult& r : results) {
        const double memory = Median(r.startupKiB) / Median(r.bareKiB);
        if (r.ratio.empty()) {
            std::printf("%8d  %14s  %14s  %16s  %12.1f  %12.1f  %13.2fx\n", r.leagues, "-", "-", "-",
                        Median(r.bareKiB) / 1024, Median(r.startupKiB) / 1024, memory);
            continue;
        }
        const double ratio = Median(r.ratio);
        char ratioText[32];
        std::snprintf(ratioText, sizeof ratioText, "%.2fx ±%.1f%%", ratio, Spread(r.ratio));
        std::printf("%8d  %14.0f  %14.0f  %16s  %12.1f  %12.1f  %13.2fx", r.leagues, Median(r.bare), Median(r.startup),
                    ratioText, Median(r.bareKiB) / 1024, Median(r.startupKiB) / 1024, memory);
        if (r.leagues <= 99)
            std::printf("  %s", ratio <= kTargetRatio && memory <= kTargetMemory ? "within target" : "MISSES TARGET");
        if (previous != nullptr && r.leagues > previous->leagues)
            std::printf("  +%.0f Ir per league",
                        (Median(r.startup) - Median(previous->startup)) / (r.leagues - previous->leagues));
        std::printf("\n");
        previous = &r;
    }
    return 0;
}
