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

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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
#include "bench/benchsupport.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "program/pieces.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"

namespace fs = std::filesystem;

namespace {

using pvbench::WriteAll;
using pvbench::WriteFile;

constexpr int kSizes[] = {1, 99, 1000, 5000};
constexpr int kRenameLeagues = 5000;
constexpr int kLeaguesPerFolder = 100;

fs::path g_root;
std::map<int, fs::path> g_sizeDir;  // leagues -> folder holding such a datafile
fs::path g_renameDir;

// A league with every one of its 99 weeks bowled, nine games a week, in
// folder "Season k". The folders take the leagues in turn, so that the
// leagues of one folder lie all over the file.
pv::League FullLeague(int n, int folders)
{
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Benchmark league " + std::to_string(n);
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = pv::MaxGames;
    lg.ExtraText[pv::FolderText] = "Season " + std::to_string((n - 1) % folders + 1);
    const double start = pv::DateSerial(1996, 9, 3);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = start + 7.0 * (w - 1);
        for (int g = 1; g <= pv::MaxGames; ++g)
            slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(120 + (w * 37 + g * 53 + n * 11) % 160);
    }
    return lg;
}

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.resize(static_cast<std::size_t>(fs::file_size(path)));
    const bool read = pvbench::ReadAll(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    return read;
}

// Written a record at a time, so that the set-up does not raise the peak
// memory that a run of one start-up shows.
bool MakeDatafile(const fs::path& folder, int leagues)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    const int folders = std::max(1, leagues / kLeaguesPerFolder);
    const int fd = ::open((folder / pv::DatafileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (int n = 1; n <= leagues && ok; ++n) {
        const pv::RecordBytes record = pv::EncodeRecord(FullLeague(n, folders));
        ok = WriteAll(fd, record.data(), record.size());
    }
    return ::close(fd) == 0 && ok;
}

// Answers nothing and remembers that it was asked: no command timed here
// may ask or report anything.
class SilentPrompter final : public pv::Prompter {
public:
    static inline QString asked;
    pv::Answer message(const QString& text, const QString&, pv::Buttons, pv::Icon, pv::Answer answer) override
    {
        asked = text;
        return answer;
    }
    QString inputText(const QString& prompt, const QString&, const QString&) override { return note(prompt); }
    QString chooseFolder(const QString& title, const QString&) override { return note(title); }
    QString chooseOpenFile(const QString& title, const QString&, const QString&) override { return note(title); }
    QString chooseSaveFile(const QString& title, const QString&, const QString&) override { return note(title); }
    int showModal(QDialog&) override
    {
        asked = QStringLiteral("a modal window");
        return 0;
    }
    bool setUpPrinter(QPrinter&) override
    {
        asked = QStringLiteral("the print dialog");
        return false;
    }

private:
    static QString note(const QString& what)
    {
        asked = what;
        return QString();
    }
};

// The offscreen platform says at every window shown that it cannot pass
// size hints on; that says nothing about the program and would bury the table.
QtMessageHandler g_standardHandler = nullptr;

void DropPlatformChatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_standardHandler != nullptr) g_standardHandler(type, context, message);
}

// Every benchmark starts from the program's state before start-up, in the
// folder of its datafile.
bool Enter(benchmark::State& state, const fs::path& folder)
{
    pv::ResetStore();
    pv::ResetViews();
    SilentPrompter::asked.clear();
    return pvbench::EnterFolder(state, folder);
}

bool Quiet(benchmark::State& state)
{
    if (SilentPrompter::asked.isEmpty()) return true;
    state.SkipWithError(("asked: " + SilentPrompter::asked.toStdString()).c_str());
    return false;
}

// The main window as start-up leaves it on the datafile in `folder`, with
// every piece installed; null, with the benchmark skipped, when the folder
// cannot be entered or its season folders cannot be derived.
std::unique_ptr<pv::frmMain> LoadedWindow(benchmark::State& state, const fs::path& folder)
{
    if (!Enter(state, folder)) return nullptr;
    pv::BuildFontSets();
    pv::DetermineScreenClass();
    if (!pv::DeriveSeasonFolders()) {
        state.SkipWithError("cannot derive the folders");
        return nullptr;
    }
    auto window = std::make_unique<pv::frmMain>();
    pv::InstallPieces(*window);
    window->Load();
    window->show();
    QCoreApplication::processEvents();
    return window;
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

// Keeps the console output and remembers each benchmark's wall time per
// iteration and its spread over the repetitions.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double ns = 0.0;
        double mean = 0.0;             // with repetitions only
        std::optional<double> stddev;  // with repetitions only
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
            // With repetitions the median stands for the figure (a disk
            // flush now and then does not move it) and the spread is the
            // standard deviation over the mean; without, the one run does.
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

std::string Duration(double ns)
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

std::string WithSpread(const CollectingReporter::Figure& f)
{
    if (!f.stddev) return Duration(f.ns) + " (one run)";
    char buf[24];
    std::snprintf(buf, sizeof buf, " +- %.0f%%", f.mean > 0 ? 100.0 * *f.stddev / f.mean : 0.0);
    return Duration(f.ns) + buf;
}

// Time per league at each size and the cost of each league added since the
// size before. Growth is linear when the added cost at 5000 leagues is no
// more than twice that between 99 and 1000.
void PrintGrowth(const CollectingReporter& r, const char* title, const char* name)
{
    std::printf("\n%s\n%8s %20s %14s %22s\n", title, "leagues", "time", "per league", "per league added");
    std::optional<double> added99to1000;
    std::optional<double> added1000to5000;
    std::optional<CollectingReporter::Figure> previous;
    int previousSize = 0;
    for (int size : kSizes) {
        const auto f = r.figure(std::string(name) + "/" + std::to_string(size));
        if (!f) {
            std::printf("%8d %20s\n", size, "-");
            previous.reset();
            continue;
        }
        std::string added = "";
        if (previous) {
            const double perLeague = (f->ns - previous->ns) / (size - previousSize);
            added = Duration(perLeague);
            if (size == 1000) added99to1000 = perLeague;
            if (size == 5000) added1000to5000 = perLeague;
        }
        std::printf("%8d %20s %14s %22s\n", size, WithSpread(*f).c_str(), Duration(f->ns / size).c_str(),
                    added.c_str());
        previous = f;
        previousSize = size;
    }
    if (added99to1000 && added1000to5000 && *added99to1000 > 0) {
        const double q = *added1000to5000 / *added99to1000;
        std::printf("added per league, 1000..5000 against 99..1000: %.2fx: %s\n", q,
                    q <= 2.0 ? "linear, ok" : "grows faster than the leagues");
    }
}

void PrintTable(const CollectingReporter& r)
{
    PrintGrowth(r, "Season tree build", "BM_TreeBuild");
    PrintGrowth(r, "Season folders derived (part of start-up)", "BM_DeriveFolders");
    PrintGrowth(r, "Start-up, no splash wait", "BM_StartUp");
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
    std::string pattern = (fs::temp_directory_path() / "pinvale-bench-tree-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    g_root = pattern;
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
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    std::string repetitions = "--benchmark_repetitions=7";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    int benchArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 1;

    // The windows are made offscreen, whatever the environment says.
    std::string program = argv[0];
    std::string platform = "-platform";
    std::string offscreen = "offscreen";
    char* qtArgs[] = {program.data(), platform.data(), offscreen.data(), nullptr};
    int qtArgc = 3;
    g_standardHandler = qInstallMessageHandler(DropPlatformChatter);
    QApplication app(qtArgc, qtArgs);
    QStandardPaths::setTestModeEnabled(true);

    std::error_code ec;
    const fs::path startFolder = fs::current_path(ec);
    if (!MakeWorkFolder()) {
        std::fprintf(stderr, "pvbench_tree: cannot prepare a temporary folder with the datafiles\n");
        return 1;
    }
    // No start-up sound and no tip: the settings of a quiet program.
    pv::UseSettingsFile(QString::fromStdString((g_root / "pinvale.ini").string()));
    pv::WriteSetting(QString::fromLatin1(pv::PreferencesSection), QStringLiteral("PlaySounds"), QStringLiteral("0"));
    pv::WriteSetting(QString::fromLatin1(pv::PreferencesSection), QStringLiteral("ShowTips"), QStringLiteral("0"));
    pv::InstallPrompter(std::make_unique<SilentPrompter>());

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);

    pv::InstallPrompter(nullptr);
    pv::UseSettingsFile(QString());
    fs::current_path(startFolder, ec);
    fs::remove_all(g_root, ec);
    return reporter.failed() ? 1 : 0;
}
