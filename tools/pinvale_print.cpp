// pinvale-print [--datafile FILE] [--league N] --report NAME [--week W]
//               [--game G] [--ball B] [--lane-condition C] [--color]
//               --out FILE.pdf
//
// Prints one report of league N of a datafile (default "pvale.bwl" in the
// current folder) to a PDF file on a Letter page, portrait, without asking
// anything, through the same print routine as the program's print command:
// black with hatches, or in colour with --color. The career report covers
// every league and takes no --league. The frame statistics report prints
// the league's frames, or with one of --week, --ball, --lane-condition or
// --game those of one week, ball (0 to 5), lane condition (0 to 6) or game
// number; the frames are read from the extra database beside the datafile.
//
// The tool only reads the datafile and the extra database. The PDF is
// composed in a temporary file beside FILE.pdf and renamed over it only once
// it is whole, so a failure (a full disk, the file-size limit) never leaves
// a partial PDF, nor changes a FILE.pdf that was there before. FILE.pdf must
// be missing or an ordinary file; a symbolic link is followed to the file it
// names, which is written. The PDF's title is the report's title. Without a
// display it draws on Qt's offscreen platform.
//
// N is the league's record number, counted from 1 in datafile order. Each
// option is given at most once. --help prints the usage, every option and
// the report names.
//
// Exit status: 0 when the PDF is written; 2 with a one-line reason on stderr
// for a bad argument, a datafile that cannot be read, a league, week or game
// that does not exist or holds no frames, or an output that cannot be
// written.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QPrinter>

#include "app/fonts.h"
#include "charts/drawingsurface.h"
#include "core/careerfigures.h"
#include "core/datafile.h"
#include "core/extradb.h"
#include "core/framefigures.h"
#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/scoresheet.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "graphs/graphprinting.h"
#include "reports/careerpage.h"
#include "reports/framestatspage.h"
#include "reports/reportframe.h"
#include "reports/scoresreport.h"
#include "reports/statisticspages.h"

namespace pvprint {

namespace fs = std::filesystem;

// What a report may be given besides the league: a week and a game, each
// checked against the league before the report runs, the datafile for a
// report of every league, and whether it prints in colour.
struct ReportRequest {
    int week = 0;
    int game = 0;
    std::string datafile;
    bool colour = false;
    const pv::FrameChoice* frames = nullptr;  // the frame statistics report's choice
};

// One printable report: its name on the command line, what it needs, and
// the routine that prints it for CurrentLeague on `surface` (a new document)
// without questions, as the program's print command does after its
// questions.
struct ReportEntry {
    const char* name;
    bool needsLeague;
    bool needsWeek;
    bool needsGame;
    pv::PrintResult (*print)(const ReportRequest& request, pv::DrawingSurface& surface);
};

// A statistics page as its window shows it when it opens (default
// thresholds and limits), for the week and game asked for.
template <pv::StatisticsPage Page>
pv::PrintResult PrintStatistics(const ReportRequest& request, pv::DrawingSurface& surface)
{
    const pv::League& lg = pv::CurrentLeague.league;
    pv::StatisticsInputs inputs = pv::OpeningInputs(lg);
    inputs.week = inputs.cellWeek = request.week;
    inputs.gameNumber = inputs.cellGame = request.game;
    const auto print = pv::PrepareStatisticsPrint(Page, lg, inputs, request.colour);
    return print ? pv::PrintStatisticsDocument(*print, surface, request.colour) : pv::PrintResult::Failed;
}

// The extra database beside `datafile`.
fs::path ExtraDatabaseBeside(const std::string& datafile)
{
    return fs::path(datafile).parent_path() / pv::ExtraDatabaseName;
}

// Every league of the datafile, read one record at a time, with the frames
// of the leagues that have an identity from the extra database beside it.
pv::PrintResult PrintCareer(const ReportRequest& request, pv::DrawingSurface& surface)
{
    pv::CareerTally tally;
    const int count = pv::RecordCount(request.datafile);
    pv::League league;
    std::unique_ptr<pv::ExtraDatabase> db;
    for (int n = 1; n <= count; ++n) {
        if (!pv::ReadStoredLeague(request.datafile, n, league)) return pv::PrintResult::Failed;
        pv::FrameCounts frames;
        pv::HandicapSettings handicap;
        if (!pv::LeagueIdentityOf(league).empty()) {
            if (!db && !pv::ExtraDatabase::Open(ExtraDatabaseBeside(request.datafile), db))
                return pv::PrintResult::Failed;
            if (!pv::LeagueFrameCounts(*db, league, frames) || !pv::StoredHandicapOf(*db, league, handicap))
                return pv::PrintResult::Failed;
        }
        tally.add(n, league, frames, handicap);
    }
    const pv::CareerFigures f = tally.figures();
    return pv::PrintDocument(
        pv::CareerJob(f), [&](pv::DrawingSurface& s) { pv::CareerPage(s, f, request.colour); }, surface,
        request.colour);
}

// The reports, one entry each, in the order the usage names them.
const ReportEntry Reports[] = {
    {"scores", true, false, false,
     [](const ReportRequest& request, pv::DrawingSurface& surface) {
         // A handicap league's sheet, with the settings beside the datafile.
         pv::HandicapSettings handicap;
         if (!pv::HandicapBeside(request.datafile).read(pv::CurrentLeague.league, handicap))
             return pv::PrintResult::Failed;
         const pv::ScoreSheet sheet = pv::ScoreSheetOf(pv::CurrentLeague.league, handicap);
         return pv::PrintDocument(
             pv::ScoresReportJob(sheet), [&](pv::DrawingSurface& s) { pv::ScoresReportBody(s, sheet, request.colour); },
             surface, request.colour);
     }},
    {"series-graph", true, false, false,
     [](const ReportRequest& request, pv::DrawingSurface& surface) {
         const std::uint8_t colour = request.colour ? 1 : 0;
         return pv::PrintDocument(
             pv::PrintJobFor(pv::PrintJobId::SeriesGraph),
             [colour](pv::DrawingSurface& s) { pv::SeriesGraphPage(s, pv::CurrentLeague.league, colour); }, surface,
             request.colour);
     }},
    {"running-average-graph", true, false, false,
     [](const ReportRequest& request, pv::DrawingSurface& surface) {
         const std::uint8_t colour = request.colour ? 1 : 0;
         return pv::PrintDocument(
             pv::PrintJobFor(pv::PrintJobId::RunningAverageGraph),
             [colour](pv::DrawingSurface& s) { pv::RunningAverageGraphPage(s, pv::CurrentLeague.league, colour); },
             surface, request.colour);
     }},
    {"league-statistics", true, false, false, PrintStatistics<pv::StatisticsPage::LeagueStatistics>},
    {"by-ball", true, false, false, PrintStatistics<pv::StatisticsPage::ByBall>},
    {"by-lane-condition", true, false, false, PrintStatistics<pv::StatisticsPage::ByLaneCondition>},
    {"by-month", true, false, false, PrintStatistics<pv::StatisticsPage::ByMonth>},
    {"by-lane-number", true, false, false, PrintStatistics<pv::StatisticsPage::ByLaneNumber>},
    {"scores-within-range", true, false, false, PrintStatistics<pv::StatisticsPage::ScoresWithinRange>},
    {"single-game", true, true, true, PrintStatistics<pv::StatisticsPage::SingleGame>},
    {"week", true, true, false, PrintStatistics<pv::StatisticsPage::Week>},
    {"game-number", true, false, true, PrintStatistics<pv::StatisticsPage::GameNumber>},
    {"career", false, false, false, PrintCareer},
    {"frame-statistics", true, false, false,
     [](const ReportRequest& request, pv::DrawingSurface& surface) {
         return request.frames ? pv::PrintFrameStatisticsDocument(*request.frames, surface, request.colour)
                               : pv::PrintResult::Failed;
     }},
};

// The report that takes one of --week, --ball, --lane-condition and --game
// to choose its figures, each optional.
constexpr std::string_view FrameReport = "frame-statistics";

const ReportEntry* FindReport(std::string_view name)
{
    for (const ReportEntry& r : Reports)
        if (name == r.name) return &r;
    return nullptr;
}

std::string ReportNames()
{
    std::string names;
    for (const ReportEntry& r : Reports) {
        if (!names.empty()) names += ", ";
        names += r.name;
    }
    return names;
}

const char Usage[] =
    "usage: pinvale-print [--datafile FILE] [--league N] --report NAME [--week W] [--game G] [--ball B] "
    "[--lane-condition C] [--color] --out FILE.pdf\n"
    "Prints one report to a PDF file on a Letter page, as the program's print command prints it.\n"
    "  --datafile FILE  the datafile to read (default: pvale.bwl in the current folder)\n"
    "  --league N       the league: its record number, from 1 in datafile order (not for career)\n"
    "  --report NAME    the report to print (the names are below)\n"
    "  --week W         the week, for the week and single-game reports (frame-statistics: one week)\n"
    "  --game G         the game number, for the game-number and single-game reports (frame-statistics: one game "
    "number)\n"
    "  --ball B         frame-statistics of one ball, 0 (Unknown) to 5\n"
    "  --lane-condition C  frame-statistics of one lane condition, 0 to 6\n"
    "  --color          print in colour instead of black with hatches\n"
    "  --out FILE.pdf   the PDF file to write (replaced whole, or left as it was)\n"
    "  --help           print this text and exit\n"
    "  --version        print the name and the version and exit\n"
    "Exit status: 0 when the PDF is written, 2 with the reason on stderr.\n";

// The reason as stderr shows it: on one line, with control characters (of
// a file name or an argument) as blanks, so that they cannot steer the
// terminal.
int Fail(std::string reason)
{
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    std::fprintf(stderr, "pinvale-print: %s\n", reason.c_str());
    return 2;
}

struct Arguments {
    std::string datafile = pv::DatafileName;
    std::optional<int> league;
    std::string report;
    std::optional<int> week;
    std::optional<int> game;
    std::optional<int> ball;
    std::optional<int> laneCondition;
    bool colour = false;
    std::string out;
};

// A whole positive number and nothing else.
std::optional<int> PositiveNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// A whole number from 0 to `highest` and nothing else.
std::optional<int> NumberUpTo(std::string_view text, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > highest) return std::nullopt;
    return value;
}

// Reads the command line into `args`; "" or the reason it is wrong. A value
// that starts with "--" is taken for the next option, not for a value, so
// "--datafile --league 1" is refused rather than read as a datafile named
// "--league".
std::string ReadArguments(int argc, char** argv, Arguments& args)
{
    static const std::string_view Options[] = {"--datafile", "--league", "--report",         "--week", "--game",
                                               "--ball",     "--out",    "--lane-condition", "--color"};
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (std::find(std::begin(Options), std::end(Options), option) == std::end(Options))
            return "unknown argument \"" + std::string(option) + "\"";
        if (std::find(given.begin(), given.end(), option) != given.end())
            return std::string(option) + " is given twice";
        given.push_back(option);
        if (option == "--color") {
            args.colour = true;
            continue;
        }
        if (i + 1 >= argc) return std::string(option) + " needs a value";
        const std::string_view value = argv[i + 1];
        if (value.empty() || value.rfind("--", 0) == 0) return std::string(option) + " needs a value";
        ++i;
        if (option == "--datafile") {
            args.datafile = value;
        } else if (option == "--report") {
            args.report = value;
        } else if (option == "--out") {
            args.out = value;
        } else if (option == "--ball" || option == "--lane-condition") {
            const bool ball = option == "--ball";
            const std::optional<int> number = NumberUpTo(value, ball ? 5 : 6);
            if (!number)
                return std::string(option) + " needs a whole number from 0 to " + (ball ? "5" : "6") + ", not \"" +
                       std::string(value) + "\"";
            (ball ? args.ball : args.laneCondition) = number;
        } else {
            const std::optional<int> number = PositiveNumber(value);
            if (!number)
                return std::string(option) + " needs a whole number from 1, not \"" + std::string(value) + "\"";
            (option == "--league" ? args.league : option == "--week" ? args.week : args.game) = number;
        }
    }
    if (args.report.empty()) return "--report NAME is required (one of: " + ReportNames() + ")";
    if (args.out.empty()) return "--out FILE.pdf is required";
    return {};
}

// The report's own needs: a week or game it needs must be given, one it does
// not use must not be, so a mistyped command is not printed as something else.
std::string CheckNeeds(const ReportEntry& report, const Arguments& args)
{
    const std::string name = report.name;
    if (report.needsLeague && !args.league) return "--league N is required";
    if (!report.needsLeague && args.league) return "report " + name + " takes no --league";
    if (name == FrameReport) {
        const int chosen = int(args.week.has_value()) + int(args.ball.has_value()) +
                           int(args.laneCondition.has_value()) + int(args.game.has_value());
        if (chosen > 1) return "report " + name + " takes one of --week, --ball, --lane-condition and --game";
        return {};
    }
    if (args.ball) return "report " + name + " takes no --ball";
    if (args.laneCondition) return "report " + name + " takes no --lane-condition";
    if (report.needsWeek && !args.week) return "report " + name + " needs --week W";
    if (report.needsGame && !args.game) return "report " + name + " needs --game G";
    if (!report.needsWeek && args.week) return "report " + name + " takes no --week";
    if (!report.needsGame && args.game) return "report " + name + " takes no --game";
    return {};
}

// Why `datafile` cannot be read as one, or "" when it is an ordinary file
// (links followed).
std::string NotADatafile(const std::string& datafile)
{
    std::error_code error;
    const std::string name = "datafile " + datafile;
    switch (fs::status(datafile, error).type()) {
    case fs::file_type::regular:
        return {};
    case fs::file_type::not_found:
        return name + " not found";
    case fs::file_type::directory:
        return name + " is a folder, not a datafile";
    case fs::file_type::fifo:
        return name + " is a named pipe, not a datafile";
    case fs::file_type::none:
        return name + ": " + error.message();
    default:
        return name + " is not an ordinary file (a device or a socket)";
    }
}

// Loads league `n` into the working copy as opening it does (lane condition
// names defaulted in memory), reading the file only.
std::string LoadLeague(const std::string& datafile, int n)
{
    if (const std::string wrong = NotADatafile(datafile); !wrong.empty()) return wrong;
    const int count = pv::RecordCount(datafile);
    if (n > count)
        return "league " + std::to_string(n) + " does not exist (" + datafile + " holds " + std::to_string(count) +
               (count == 1 ? " league)" : " leagues)");
    if (const pv::Status read = pv::ReadLeagueOf(datafile, n, pv::CurrentLeague.league); !read) return read.reason;
    pv::CurrentLeague.recordNumber = static_cast<std::int16_t>(n);
    return {};
}

std::string CheckWeekAndGame(const Arguments& args)
{
    const pv::League& lg = pv::CurrentLeague.league;
    const int weeks = pv::WeeksBowled(lg);
    if (args.week && *args.week > weeks)
        return "week " + std::to_string(*args.week) + " does not exist (the league has " + std::to_string(weeks) +
               " weeks bowled)";
    if (args.game && *args.game > lg.games())
        return "game " + std::to_string(*args.game) + " does not exist (the league bowls " +
               std::to_string(lg.games()) + " games a week)";
    return {};
}

// The frame statistics of the loaded league, from the extra database
// beside `datafile`, and the choice the arguments make among them; "" or
// why there is nothing to print.
std::string ChooseFrames(const Arguments& args, pv::FrameStatistics& statistics, std::vector<pv::FrameChoice>& choices,
                         const pv::FrameChoice*& chosen)
{
    const pv::League& lg = pv::CurrentLeague.league;
    std::vector<pv::GameFrames> frames;
    if (const std::string id = pv::LeagueIdentityOf(lg); !id.empty()) {
        std::unique_ptr<pv::ExtraDatabase> db;
        if (const pv::Status open = pv::ExtraDatabase::Open(ExtraDatabaseBeside(args.datafile), db); !open)
            return open.reason;
        if (const pv::Status read = db->FramesOf(id, frames); !read) return read.reason;
    }
    statistics = pv::FrameStatisticsOf(lg, frames);
    const std::string league = "league " + std::to_string(*args.league);
    if (statistics.league.counts.games == 0) return league + " has no frames";
    choices = pv::FrameChoicesOf(statistics);
    const struct {
        const std::optional<int>& number;
        pv::FrameSelection selection;
        const char* what;
    } asked[] = {
        {args.week, pv::FrameSelection::Week, "week "},
        {args.ball, pv::FrameSelection::Ball, "ball "},
        {args.laneCondition, pv::FrameSelection::LaneCondition, "lane condition "},
        {args.game, pv::FrameSelection::GameNumber, "game "},
    };
    for (const auto& a : asked) {
        if (!a.number) continue;
        chosen = pv::FindFrameChoice(choices, a.selection, *a.number);
        if (!chosen) return a.what + std::to_string(*a.number) + " of " + league + " has no frames";
        return {};
    }
    chosen = pv::FindFrameChoice(choices, pv::FrameSelection::League, 0);
    return {};
}

// The output must not be the datafile, which the tool never writes.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

int Run(int argc, char** argv)
{
    // A write beyond the file-size limit fails and is reported, rather than
    // ending the tool.
    pv::IgnoreFileSizeSignal();
    if (std::find_if(argv + 1, argv + argc, [](const char* a) { return std::string_view(a) == "--help"; }) !=
        argv + argc) {
        std::fputs(Usage, stdout);
        std::printf("reports: %s\n", ReportNames().c_str());
        return 0;
    }
    Arguments args;
    if (const std::string wrong = ReadArguments(argc, argv, args); !wrong.empty()) return Fail(wrong);
    const ReportEntry* report = FindReport(args.report);
    if (!report) return Fail("unknown report \"" + args.report + "\" (one of: " + ReportNames() + ")");
    if (const std::string wrong = CheckNeeds(*report, args); !wrong.empty()) return Fail(wrong);
    if (SameFile(args.out, args.datafile)) return Fail("--out names the datafile " + args.datafile);
    pv::FrameStatistics frameStatistics;
    std::vector<pv::FrameChoice> frameChoices;
    const pv::FrameChoice* frameChoice = nullptr;
    if (report->needsLeague) {
        if (const std::string wrong = LoadLeague(args.datafile, *args.league); !wrong.empty()) return Fail(wrong);
        if (const std::string wrong = CheckWeekAndGame(args); !wrong.empty()) return Fail(wrong);
        if (report->name == FrameReport)
            if (const std::string wrong = ChooseFrames(args, frameStatistics, frameChoices, frameChoice);
                !wrong.empty())
                return Fail(wrong);
        // A report of one game needs a game that was bowled.
        if (report->needsWeek && report->needsGame &&
            !pv::HasBowledGame(pv::CurrentLeague.league, *args.week, *args.game))
            return Fail("game " + std::to_string(*args.game) + " of week " + std::to_string(*args.week) +
                        " was not bowled");
    } else if (const std::string wrong = NotADatafile(args.datafile); !wrong.empty()) {
        return Fail(wrong);
    }

    // Qt reads no option of ours: it gets the program name alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reason on stderr is the tool's whole report; Qt's own warnings
    // (a missing runtime folder, a painter that could not start) are not.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "pinvale-print: %s\n", qPrintable(message));
    });
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    pv::BuildFontSets();

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(args.out));
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Portrait);
    pv::PrinterSurface surface(std::move(printer));
    const pv::PrintResult result = report->print(
        ReportRequest{args.week.value_or(0), args.game.value_or(0), args.datafile, args.colour, frameChoice}, surface);
    if (result != pv::PrintResult::Done)
        return Fail("cannot print " + args.out + ": " + surface.ErrorText().toStdString());
    return 0;
}

}  // namespace pvprint

int main(int argc, char** argv)
{
    // --version, alone, prints the tool's name and version.
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return std::printf("pinvale-print %s\n", PINVALE_VERSION) < 0 ? 2 : 0;
    const int exitCode = pvprint::Run(argc, argv);
    // A journal found damaged or foreign was set aside: said once.
    if (const std::string notice = pv::TakeJournalNotice(); !notice.empty())
        std::fprintf(stderr, "pinvale-print: %s\n", notice.c_str());
    return exitCode;
}
