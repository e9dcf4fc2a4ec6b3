#pragma once

// What the benchmark programs print after their runs: the figure of each
// benchmark (the median over the repetitions with its spread, or the one
// run), durations, ratios with their spread, and the growth of a figure with
// the number of leagues.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"

namespace pvbench {

// Initializes the benchmark library with `repetitions` repetitions, reported
// as aggregates only, unless the command line says how many; false, with the
// unrecognized arguments reported, when the command line is wrong.
inline bool InitializeWithRepetitions(int argc, char** argv, int repetitions)
{
    // The library keeps pointers into the arguments: they live as long as
    // the program.
    static std::vector<char*> args;
    static std::string repetitionsFlag;
    static std::string aggregatesFlag = "--benchmark_report_aggregates_only=true";
    args.assign(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    repetitionsFlag = "--benchmark_repetitions=" + std::to_string(repetitions);
    if (!repetitionsGiven) {
        args.push_back(repetitionsFlag.data());
        args.push_back(aggregatesFlag.data());
    }
    int benchArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&benchArgc, args.data());
    return !benchmark::ReportUnrecognizedArguments(benchArgc, args.data());
}

// Keeps the console output and remembers each benchmark's wall time per
// iteration by name with its argument ("BM_TreeBuild/99"), its spread over
// the repetitions and the largest "peak_mib" counter it reported.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double ns = 0.0;
        double mean = 0.0;             // with repetitions only
        std::optional<double> stddev;  // with repetitions only
        double peakMiB = 0.0;

        // The standard deviation over the mean; 0 without repetitions.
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
            const double ns = run.GetAdjustedRealTime() * ToNanoseconds(run.time_unit);
            Figure& figure = m_figures[name];
            if (const auto peak = run.counters.find("peak_mib"); peak != run.counters.end())
                figure.peakMiB = std::max(figure.peakMiB, peak->second.value);
            // With repetitions the median stands for the figure (a disk flush
            // now and then does not move it) and the spread is the standard
            // deviation over the mean; without, the one run does.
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

    // A benchmark stopped with an error: the smoke run fails on it.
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

// "1.23 ms", "4.5 us" or "67 ns".
inline std::string Duration(double ns)
{
    char buf[32];
    if (std::fabs(ns) >= 1e6)
        std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    else if (std::fabs(ns) >= 1e3)
        std::snprintf(buf, sizeof buf, "%.1f us", ns / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.0f ns", ns);
    return buf;
}

// " +-4%" for a figure whose standard deviation is `share` of its mean.
inline std::string SpreadText(double share)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, " +-%.0f%%", 100.0 * share);
    return buf;
}

// The figure's duration and " +- 4%", or " (one run)" without repetitions.
inline std::string WithSpread(const MedianReporter::Figure& f)
{
    if (!f.stddev) return Duration(f.ns) + " (one run)";
    char buf[24];
    std::snprintf(buf, sizeof buf, " +- %.0f%%", f.mean > 0 ? 100.0 * *f.stddev / f.mean : 0.0);
    return Duration(f.ns) + buf;
}

// The spread of the quotient `q` of two figures with the relative spreads
// `a` and `b`.
inline double QuotientSpread(double q, double a, double b) { return q * std::sqrt(a * a + b * b); }

// "1.23x +-0.04" for the ratio `q` with the spread `spread`.
inline std::string RatioText(double q, double spread)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2fx +-%.2f", q, spread);
    return buf;
}

// Prints the figure of benchmark `name` at each of the `sizes` (its argument,
// in leagues, ascending), with the time per league and the cost of each
// league added since the size before. Growth is linear when the added cost
// from 1000 to 5000 leagues is no more than twice that from the size before
// 1000 to 1000. Returns the figure at 1000 leagues, if there is one.
template <std::size_t N>
std::optional<MedianReporter::Figure> PrintGrowth(const MedianReporter& r, const char* title, const char* name,
                                                  const int (&sizes)[N])
{
    std::printf("\n%s\n%8s %20s %14s %22s\n", title, "leagues", "time", "per league", "per league added");
    std::optional<double> addedTo1000;
    std::optional<double> addedTo5000;
    std::optional<MedianReporter::Figure> previous;
    std::optional<MedianReporter::Figure> at1000;
    int previousSize = 0;
    int sizeBefore1000 = 0;
    for (int size : sizes) {
        const auto f = r.figure(std::string(name) + "/" + std::to_string(size));
        if (!f) {
            std::printf("%8d %20s\n", size, "-");
            previous.reset();
            continue;
        }
        std::string added;
        if (previous) {
            const double perLeague = (f->ns - previous->ns) / (size - previousSize);
            added = Duration(perLeague);
            if (size == 1000) {
                addedTo1000 = perLeague;
                sizeBefore1000 = previousSize;
            }
            if (size == 5000) addedTo5000 = perLeague;
        }
        if (size == 1000) at1000 = f;
        std::printf("%8d %20s %14s %22s\n", size, WithSpread(*f).c_str(), Duration(f->ns / size).c_str(),
                    added.c_str());
        previous = f;
        previousSize = size;
    }
    if (addedTo1000 && addedTo5000 && *addedTo1000 > 0) {
        const double q = *addedTo5000 / *addedTo1000;
        std::printf("added per league, 1000..5000 against %d..1000: %.2fx: %s\n", sizeBefore1000, q,
                    q <= 2.0 ? "linear, ok" : "grows faster than the leagues");
    }
    return at1000;
}

}  // namespace pvbench
