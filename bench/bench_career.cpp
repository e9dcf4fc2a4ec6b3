// Times the Career Statistics window at 100, 1000 and 5000 leagues of 99
// bowled weeks, nine games each, in one run:
//
//   CareerFill  the window built from the career's figures, shown and laid
//               out and painted once
//   CareerOpen  the whole command on a loaded main window: the figures
//               streamed from the datafile, the window filled, shown,
//               closed and dropped
//
// Each figure is repeated (7 times unless --benchmark_repetitions says
// otherwise) and printed as the median with its spread (the standard
// deviation over the mean). The table gives each size's time per league,
// the cost of each league added between two sizes (about the same at every
// size when the work grows linearly) and the fill at 1000 leagues against
// one frame at 60 Hz. Missing a target is reported, not failed: timings on
// a loaded machine are no verdict on the code.
//
// Everything happens in a private temporary folder, with the settings in a
// temporary file, offscreen.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QStandardPaths>
#include <QTableWidget>

#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/views.h"
#include "bench/benchreport.h"
#include "bench/benchsupport.h"
#include "bench/benchwindows.h"
#include "core/careerfigures.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "program/pieces.h"
#include "stats/careerwindow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {100, 1000, 5000};
constexpr double kFrameNs = 1e9 / 60.0;

fs::path g_root;
std::map<int, fs::path> g_sizeDir;  // leagues -> folder holding such a datafile

// A full league a week after the one before it, in one of 50 season folders.
pv::League FullLeague(int n)
{
    const double start = pv::DateSerial(1996, 9, 3) + 7.0 * n;
    pv::League lg = pvbench::FullLeague(n, (n - 1) % 50 + 1, start);
    lg.StartDate = start;
    return lg;
}

bool MakeDatafile(const fs::path& folder, int leagues)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    return pvbench::WriteDatafile(folder / pv::DatafileName, leagues, FullLeague);
}

pv::CareerFigures FiguresOf(int leagues)
{
    pv::CareerTally tally;
    for (int n = 1; n <= leagues; ++n) tally.add(n, FullLeague(n));
    return tally.figures();
}

// Shows a modal window until it has been laid out and painted, then closes
// it; anything else asked is remembered, as no command timed here may ask.
class ShowingPrompter final : public pvbench::SilentPrompter {
public:
    static inline int rowsShown = -1;  // of the last career window shown

    int showModal(QDialog& dialog) override
    {
        dialog.show();
        QCoreApplication::processEvents();
        const auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        rowsShown = grid != nullptr ? grid->rowCount() : -1;
        dialog.hide();
        return QDialog::Rejected;
    }
};

using pvbench::LoadedWindow;
using pvbench::Quiet;

// --- The fill ---------------------------------------------------------------

void BM_CareerFill(benchmark::State& state)
{
    const int leagues = static_cast<int>(state.range(0));
    const pv::CareerFigures figures = FiguresOf(leagues);
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        pv::CareerFigures copy = figures;
        state.ResumeTiming();

        std::unique_ptr<QDialog> window = pv::MakeCareerWindow(owner, std::move(copy));
        window->show();
        QCoreApplication::processEvents();

        state.PauseTiming();
        const auto* grid = window->findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        const bool whole = grid != nullptr && grid->rowCount() == leagues;
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the table does not show every league");
            break;
        }
    }
    state.counters["leagues"] = leagues;
}
BENCHMARK(BM_CareerFill)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The whole command ------------------------------------------------------

void BM_CareerOpen(benchmark::State& state)
{
    const int leagues = static_cast<int>(state.range(0));
    const auto window = LoadedWindow(state, g_sizeDir[leagues]);
    if (!window) return;
    for (auto _ : state) {
        ShowingPrompter::rowsShown = -1;
        pv::RunCareerStatistics(*window);
        if (ShowingPrompter::rowsShown != leagues) {
            state.SkipWithError("the table does not show every league");
            break;
        }
    }
    Quiet(state);
    state.counters["leagues"] = leagues;
}
BENCHMARK(BM_CareerOpen)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The table --------------------------------------------------------------

using pvbench::MedianReporter;

// The growth of a figure with the leagues, and at 1000 leagues its time set
// against one frame.
void PrintGrowth(const MedianReporter& r, const char* title, const char* name)
{
    const auto at1000 = pvbench::PrintGrowth(r, title, name, kSizes);
    if (at1000) {
        const double q = at1000->ns / kFrameNs;
        std::printf("at 1000 leagues: %.2f of one 60 Hz frame: %s\n", q, q < 1.0 ? "within a frame" : "over a frame");
    }
}

bool MakeWorkFolder()
{
    const auto root = pvbench::MakeTemporaryFolder("pinvale-bench-career");
    if (!root) return false;
    g_root = *root;
    for (int size : kSizes) {
        g_sizeDir[size] = g_root / ("leagues-" + std::to_string(size));
        if (!MakeDatafile(g_sizeDir[size], size)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Seven repetitions unless the command line says how many.
    if (!pvbench::InitializeWithRepetitions(argc, argv, 7)) return 1;

    const pvbench::OffscreenApplication app(argv[0]);
    QStandardPaths::setTestModeEnabled(true);

    std::error_code ec;
    const fs::path startFolder = fs::current_path(ec);
    if (!MakeWorkFolder()) {
        std::fprintf(stderr, "pvbench_career: cannot prepare a temporary folder with the datafiles\n");
        fs::remove_all(g_root, ec);
        return 1;
    }
    pvbench::UseQuietSettings(g_root / "pinvale.ini");
    pv::InstallPrompter(std::make_unique<ShowingPrompter>());
    pv::BuildFontSets();
    pv::DetermineScreenClass();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintGrowth(reporter, "Career window filled from its figures, shown and painted", "BM_CareerFill");
    PrintGrowth(reporter, "Career command: figures read from the datafile, window filled, shown, closed",
                "BM_CareerOpen");

    pv::InstallPrompter(nullptr);
    pv::UseSettingsFile(QString());
    fs::current_path(startFolder, ec);
    fs::remove_all(g_root, ec);
    return reporter.failed() ? 1 : 0;
}
