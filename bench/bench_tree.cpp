// Times the commands whose work grows with the datafile, at 1, 99, 1000 and
// 5000 leagues, in one run:
//
//   TreeBuild     BuildSeasonTree on a loaded main window, until the tree
//                 has laid itself out
//   DeriveFolders the season folders derived from the datafile, the
//                 splash's pass over it
//   StartUp       the whole start-up with no splash wait: splash, fonts,
//                 preferences, season folders, every piece installed, the
//                 main window loaded and shown
//   FolderRename  a folder of 100 leagues renamed in a 5000-league file,
//                 beside one durable rewrite of that whole file
//
// Each figure is repeated (7 times unless --benchmark_repetitions says
// otherwise) and printed as the median with its spread (the standard
// deviation over the mean). The table gives each size's time
// per league and the cost of each league added between two sizes: a build
// that grows linearly adds about the same per league at every size.
// Missing a target is reported, not failed: timings on a loaded machine are
// no verdict on the code.
//
// Everything happens in a private temporary folder, with the settings in a
// temporary file, offscreen.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/twips.h"
#include "app/views.h"
#include "bench/benchreport.h"
#include "bench/benchsupport.h"
#include "bench/benchwindows.h"
#include "core/datafile.h"
#include "core/store.h"
#include "program/pieces.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"

namespace fs = std::filesystem;

namespace {

using pvbench::MedianReporter;
using pvbench::WithSpread;
using pvbench::WriteFile;

constexpr int kSizes[] = {1, 99, 1000, 5000};
constexpr int kRenameLeagues = 5000;
constexpr int kLeaguesPerFolder = 100;

fs::path g_root;
std::map<int, fs::path> g_sizeDir;  // leagues -> folder holding such a datafile
fs::path g_renameDir;

// A datafile of `leagues` full leagues in folders of 100 leagues each, made
// a record at a time. The folders take the leagues in turn, so that the
// leagues of one folder lie all over the file.
bool MakeDatafile(const fs::path& folder, int leagues)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    const int folders = std::max(1, leagues / kLeaguesPerFolder);
    return pvbench::WriteDatafile(folder / pv::DatafileName, leagues,
                                  [folders](int n) { return pvbench::FullLeague(n, (n - 1) % folders + 1); });
}

// Reads the whole file at `path` into `bytes`.
bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    bytes.resize(static_cast<std::size_t>(fs::file_size(path, ec)));
    return !ec && pvbench::ReadFile(path, bytes);
}

using pvbench::Quiet;
using pvbench::SilentPrompter;

// Every benchmark starts from the program's state before start-up, in the
// folder of its datafile.
bool Enter(benchmark::State& state, const fs::path& folder) { return pvbench::EnterFresh(state, folder); }

// The main window as start-up leaves it, with the fonts and the screen class
// that start-up sets first.
std::unique_ptr<pv::frmMain> LoadedWindow(benchmark::State& state, const fs::path& folder)
{
    pv::BuildFontSets();
    pv::DetermineScreenClass();
    return pvbench::LoadedWindow(state, folder);
}

// --- Season tree build -------------------------------------------------------

void BM_TreeBuild(benchmark::State& state)
{
    const int leagues = static_cast<int>(state.range(0));
    const auto window = LoadedWindow(state, g_sizeDir[leagues]);
    if (!window) return;
    for (auto _ : state) {
        pv::Run(pv::View::BuildSeasonTree);
        // The tree lays its rows out on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    if (pv::NodeCount(pv::TreeOf(*window)) != leagues + std::max(1, leagues / kLeaguesPerFolder))
        state.SkipWithError("the tree does not show every league");
    Quiet(state);
    state.counters["leagues"] = leagues;
}
BENCHMARK(BM_TreeBuild)->Arg(1)->Arg(99)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The other pass of start-up over the datafile, in the splash.
void BM_DeriveFolders(benchmark::State& state)
{
    const int leagues = static_cast<int>(state.range(0));
    if (!Enter(state, g_sizeDir[leagues])) return;
    for (auto _ : state) {
        if (!pv::DeriveSeasonFolders()) {
            state.SkipWithError("cannot derive the folders");
            break;
        }
    }
    state.counters["leagues"] = leagues;
}
BENCHMARK(BM_DeriveFolders)->Arg(1)->Arg(99)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Start-up ---------------------------------------------------------------

void BM_StartUp(benchmark::State& state)
{
    const int leagues = static_cast<int>(state.range(0));
    if (!Enter(state, g_sizeDir[leagues])) return;
    // No splash wait; the tip delay never runs out within one start-up.
    pv::SetStartupDelays({0, 24 * 3600 * 1000});
    for (auto _ : state) {
        auto startup = std::make_unique<pv::Startup>(pv::InstallPieces);
        QEventLoop shown;
        QObject::connect(startup.get(), &pv::Startup::mainWindowShown, &shown, &QEventLoop::quit);
        startup->run();
        shown.exec();
        // The window's first layout and paint.
        QCoreApplication::processEvents();

        state.PauseTiming();
        const bool whole = pv::NodeCount(pv::TreeOf(*startup->mainWindow())) > leagues;
        startup.reset();
        QCoreApplication::processEvents();
        pv::ResetStore();
        pv::ResetViews();
        pv::ResetPreferences();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the tree does not show every league");
            break;
        }
    }
    Quiet(state);
    state.counters["leagues"] = leagues;
}
BENCHMARK(BM_StartUp)->Arg(1)->Arg(99)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of any start-up: a bare main window with a menu bar, a toolbar
// and a status bar, made, shown and painted once.
void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        for (const char* title : {"&File", "&League", "&Utilities", "&Help"})
            window->menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("E&xit"));
        window->addToolBar(QStringLiteral("Toolbar"))->addAction(QStringLiteral("Exit"));
        window->statusBar()->showMessage(QStringLiteral("Ready"));
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Folder rename ----------------------------------------------------------

void BM_FolderRename(benchmark::State& state)
{
    const auto window = LoadedWindow(state, g_renameDir);
    if (!window) return;
    QTreeWidgetItem* folder = pv::NodeWithKey(pv::TreeOf(*window), pv::FolderKey(QStringLiteral("Season 7")));
    if (folder == nullptr || folder->childCount() != kLeaguesPerFolder) {
        state.SkipWithError("no folder of 100 leagues");
        return;
    }
    // Back and forth between two names, so that every rename writes.
    const QString names[] = {QStringLiteral("Season 7b"), QStringLiteral("Season 7")};
    int turn = 0;
    for (auto _ : state) {
        pv::RenameNode(*window, *folder, names[turn]);
        turn = 1 - turn;
        if (folder->text(0) != names[1 - turn]) {
            state.SkipWithError("the folder was not renamed");
            break;
        }
    }
    // The next repetition finds the folder by its first name.
    if (turn == 1) pv::RenameNode(*window, *folder, names[1]);
    Quiet(state);
}
BENCHMARK(BM_FolderRename)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor a whole-file save could not go below: read the 5000 leagues and
// write them to a new file, flushed to the disk.
void BM_DurableRewrite(benchmark::State& state)
{
    if (!Enter(state, g_renameDir)) return;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (!ReadFile(pv::DatafileName, bytes) || !WriteFile("copy.bwl", bytes, true)) {
            state.SkipWithError("raw rewrite failed");
            break;
        }
    }
    std::error_code ec;
    fs::remove("copy.bwl", ec);
}
BENCHMARK(BM_DurableRewrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The table --------------------------------------------------------------

void PrintTable(const MedianReporter& r)
{
    pvbench::PrintGrowth(r, "Season tree build", "BM_TreeBuild", kSizes);
    pvbench::PrintGrowth(r, "Season folders derived (part of start-up)", "BM_DeriveFolders", kSizes);
    pvbench::PrintGrowth(r, "Start-up, no splash wait", "BM_StartUp", kSizes);
    if (const auto bare = r.figure("BM_BareWindow")) {
        std::printf("bare main window shown: %s", WithSpread(*bare).c_str());
        for (int size : kSizes)
            if (const auto f = r.figure("BM_StartUp/" + std::to_string(size)); f && bare->ns > 0)
                std::printf("; start-up at %d: %.2fx", size, f->ns / bare->ns);
        std::printf("\n");
    }

    const auto rename = r.figure("BM_FolderRename");
    const auto rewrite = r.figure("BM_DurableRewrite");
    std::printf("\nFolder rename of 100 leagues in a 5000-league file\n");
    std::printf("%-34s %20s\n", "folder rename", rename ? WithSpread(*rename).c_str() : "-");
    std::printf("%-34s %20s\n", "durable rewrite of the whole file", rewrite ? WithSpread(*rewrite).c_str() : "-");
    if (rename && rewrite && rewrite->ns > 0) {
        const double q = rename->ns / rewrite->ns;
        std::printf("ratio %.2fx: within 3x: %s\n", q, q <= 3.0 ? "ok" : "over target");
    }
}

bool MakeWorkFolder()
{
    const auto root = pvbench::MakeTemporaryFolder("pinvale-bench-tree");
    if (!root) return false;
    g_root = *root;
    for (int size : kSizes) {
        g_sizeDir[size] = g_root / ("leagues-" + std::to_string(size));
        if (!MakeDatafile(g_sizeDir[size], size)) return false;
    }
    g_renameDir = g_root / "rename";
    return MakeDatafile(g_renameDir, kRenameLeagues);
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
        std::fprintf(stderr, "pvbench_tree: cannot prepare a temporary folder with the datafiles\n");
        return 1;
    }
    pvbench::UseQuietSettings(g_root / "pinvale.ini");
    pv::InstallPrompter(std::make_unique<SilentPrompter>());

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);

    pv::InstallPrompter(nullptr);
    pv::UseSettingsFile(QString());
    fs::current_path(startFolder, ec);
    fs::remove_all(g_root, ec);
    return reporter.failed() ? 1 : 0;
}
