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

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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
#include "bench/benchsupport.h"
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

// A league with every one of its 99 weeks bowled, nine games a week, a
// week after the one before it, in one of a few season folders.
pv::League FullLeague(int n)
{
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Benchmark league " + std::to_string(n);
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = pv::MaxGames;
    lg.ExtraText[pv::FolderText] = "Season " + std::to_string((n - 1) % 50 + 1);
    const double start = pv::DateSerial(1996, 9, 3) + 7.0 * n;
    lg.StartDate = start;
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = start + 7.0 * (w - 1);
        for (int g = 1; g <= pv::MaxGames; ++g)
            slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(120 + (w * 37 + g * 53 + n * 11) % 160);
    }
    return lg;
}

// Written a record at a time: the set-up holds one league, never the file.
bool MakeDatafile(const fs::path& folder, int leagues)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    const int fd = ::open((folder / pv::DatafileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (int n = 1; n <= leagues && ok; ++n) {
        const pv::RecordBytes record = pv::EncodeRecord(FullLeague(n));
        ok = pvbench::WriteAll(fd, record.data(), record.size());
    }
    return ::close(fd) == 0 && ok;
}

pv::CareerFigures FiguresOf(int leagues)
{
    pv::CareerTally tally;
    for (int n = 1; n <= leagues; ++n) tally.add(n, FullLeague(n));
    return tally.figures();
}

// Shows a modal window until it has been laid out and painted, then closes
// it; anything else asked is remembered, as no command timed here may ask.
class ShowingPrompter final : public pv::Prompter {
public:
    static inline QString asked;
    static inline int rowsShown = -1;  // of the last career window shown

    pv::Answer message(const QString& text, const QString&, pv::Buttons, pv::Icon, pv::Answer answer) override
    {
        asked = text;
        return answer;
    }
    QString inputText(const QString& prompt, const QString&, const QString&) override { return note(prompt); }
    QString chooseFolder(const QString& title, const QString&) override { return note(title); }
    QString chooseOpenFile(const QString& title, const QString&, const QString&) override { return note(title); }
    QString chooseSaveFile(const QString& title, const QString&, const QString&) override { return note(title); }
    int showModal(QDialog& dialog) override
    {
        dialog.show();
        QCoreApplication::processEvents();
        const auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        rowsShown = grid != nullptr ? grid->rowCount() : -1;
        dialog.hide();
        return QDialog::Rejected;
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

bool Quiet(benchmark::State& state)
{
    if (ShowingPrompter::asked.isEmpty()) return true;
    state.SkipWithError(("asked: " + ShowingPrompter::asked.toStdString()).c_str());
    return false;
}

// The main window as start-up leaves it on the datafile in `folder`; null,
// with the benchmark skipped, when that cannot be done.
std::unique_ptr<pv::frmMain> LoadedWindow(benchmark::State& state, const fs::path& folder)
{
    pv::ResetStore();
    pv::ResetViews();
    ShowingPrompter::asked.clear();
    if (!pvbench::EnterFolder(state, folder)) return nullptr;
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
            // With repetitions the median stands for the figure and the
            // spread is the standard deviation over the mean; without, the
            // one run does.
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
// size before. Growth is linear when the added cost from 1000 to 5000
// leagues is no more than twice that from 100 to 1000; and at 1000 leagues
// the time is set against one frame.
void PrintGrowth(const CollectingReporter& r, const char* title, const char* name)
{
    std::printf("\n%s\n%8s %20s %14s %22s\n", title, "leagues", "time", "per league", "per league added");
    std::optional<double> addedTo1000;
    std::optional<double> addedTo5000;
    std::optional<CollectingReporter::Figure> previous;
    std::optional<CollectingReporter::Figure> at1000;
    int previousSize = 0;
    for (int size : kSizes) {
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
            if (size == 1000) addedTo1000 = perLeague;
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
        std::printf("added per league, 1000..5000 against 100..1000: %.2fx: %s\n", q,
                    q <= 2.0 ? "linear, ok" : "grows faster than the leagues");
    }
    if (at1000) {
        const double q = at1000->ns / kFrameNs;
        std::printf("at 1000 leagues: %.2f of one 60 Hz frame: %s\n", q, q < 1.0 ? "within a frame" : "over a frame");
    }
}

bool MakeWorkFolder()
{
    std::string pattern = (fs::temp_directory_path() / "pinvale-bench-career-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    g_root = pattern;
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
        std::fprintf(stderr, "pvbench_career: cannot prepare a temporary folder with the datafiles\n");
        fs::remove_all(g_root, ec);
        return 1;
    }
    // No start-up sound and no tip: the settings of a quiet program.
    pv::UseSettingsFile(QString::fromStdString((g_root / "pinvale.ini").string()));
    pv::WriteSetting(QString::fromLatin1(pv::PreferencesSection), QStringLiteral("PlaySounds"), QStringLiteral("0"));
    pv::WriteSetting(QString::fromLatin1(pv::PreferencesSection), QStringLiteral("ShowTips"), QStringLiteral("0"));
    pv::InstallPrompter(std::make_unique<ShowingPrompter>());
    pv::BuildFontSets();
    pv::DetermineScreenClass();

    CollectingReporter reporter;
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
