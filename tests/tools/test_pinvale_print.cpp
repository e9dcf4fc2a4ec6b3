// Runs the built pinvale-print, without a display, on a small datafile made
// in a private temporary folder, and reads the PDFs back with poppler's
// pdftotext and pdfinfo. The texts expected come from each page's own figure
// routine.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/breakdowns.h"
#include "core/careerfigures.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/fixtures.h"
#include "core/framefigures.h"
#include "core/frames.h"
#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/leaguestatsfigures.h"
#include "core/rangefigures.h"
#include "core/scoresheet.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "core/words.h"
#include "stats/framegames.h"
#include "support/careerleagues.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

// What one run of the tool left for a test to judge. An exit of -1 covers a pipe that could not be
// made, a timeout and a death by signal, so it matches neither the 0 nor the 2 that the tests
// expect.
struct Outcome {
    int exit = -1;
    std::string err;
};

// How the tool is run: a file-size limit (0: none) and the time it gets
// before it is killed.
struct RunLimits {
    // A soft limit in bytes, set in the child alone, so the test process can still write larger
    // files itself.
    rlim_t fileSize = 0;
    int seconds = 60;
};

// Runs the tool in `folder` with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// removed, stdout discarded and stderr kept. A tool still running after
// `limits.seconds` is killed and gives exit -1.
Outcome RunPrint(const fs::path& folder, const std::vector<std::string>& args, RunLimits limits = {})
{
    // The pipe carries the tool's stderr from the child to the read loop below.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(pipeFds[0]);
        // Relative names in `args` resolve from here, as do files the tool looks for in its
        // working folder. _exit leaves at once, without running the exit handlers or flushing the
        // stdio buffers that the child copied from the test process.
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        if (limits.fileSize > 0) {
            struct rlimit size {};
            ::getrlimit(RLIMIT_FSIZE, &size);
            // Just the soft limit changes; the hard one goes back as getrlimit read it, since an
            // ordinary process may not raise it.
            size.rlim_cur = limits.fileSize;
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(126);
        }
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        // exec wants pointers to non-const char, hence the casts; the strings stay alive in `args`
        // until exec replaces this process image. The first entry is the program's own name.
        std::vector<char*> argv{const_cast<char*>(PINVALE_PRINT)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // exec finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // When a descriptor is held for the tool, it is started through that, which needs no
        // search permission on the folders of its path. Both exec calls return only on failure, so
        // a failed fexecve falls through to the plain path, and a failed execv to exit 127.
        if (const auto kept = pvtest::ReachableTools().find(PINVALE_PRINT); kept != pvtest::ReachableTools().end())
            ::fexecve(kept->second, argv.data(), environ);
        ::execv(PINVALE_PRINT, argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has just closed its copy of the write end. With that copy open, read would never
    // report the end of the stream, and a finished tool would look like one that hangs until the
    // deadline.
    Outcome out;
    // The steady clock is not moved by changes to the system time, so the limit stays a true
    // length of time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    bool killed = false;
    // Reading goes on while the tool runs, because a pipe holds a limited amount and a tool with
    // much to say would block on a full one. The loop ends at the end of the stream, on a read
    // error or at the deadline.
    for (;;) {
        // Worked out afresh on each turn, so a tool that keeps writing cannot stretch its time.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The returned events are not looked at: a closed write end also wakes poll, and the read
        // below then gives 0.
        pollfd fd{pipeFds[0], POLLIN, 0};
        // The time left is tested before poll is called, since a negative timeout would make poll
        // wait without end. A poll result of 0 means that the time ran out with nothing to read.
        if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) == 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        char buf[4096];
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.err.append(buf, std::size_t(n));
    }
    ::close(pipeFds[0]);
    // Waiting also clears away a killed child, which would otherwise remain as a zombie.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // `killed` is tested too because the tool may exit by itself between the deadline and the
    // signal; that still counts as a timeout. WEXITSTATUS has a meaning only when WIFEXITED holds.
    out.exit = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The standard output of a poppler tool on `pdf` (a path without quotes in
// it: the test's own folder).
std::string Poppler(const std::string& command, const fs::path& pdf)
{
    // pdftotext needs "-" as its output name to write to stdout, while pdfinfo takes no such
    // argument; rfind with position 0 is a test for the prefix. For page 2 the line becomes:
    // pdftotext -layout -f 2 -l 2 '<pdf>' - 2>/dev/null.
    const std::string line =
        command + " '" + pdf.string() + "' " + (command.rfind("pdftotext", 0) == 0 ? "-" : "") + " 2>/dev/null";
    // Stays empty if the command cannot start or prints nothing, as for a missing or torn PDF.
    // Callers then fail on the text they look for, not here.
    std::string out;
    if (FILE* p = ::popen(line.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The text of one page, counted from 1: the first and last page asked for are the same. -layout
// keeps the cells of a printed row together on a line.
std::string PageText(const fs::path& pdf, int page)
{
    return Poppler("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page), pdf);
}

int PageCount(const fs::path& pdf)
{
    // Reads the number after the six characters of "Pages:"; atoi skips the blanks between, so
    // "Pages:   2" gives 2. Without that line, as for a file that is no PDF, the count is 0.
    const std::string info = Poppler("pdfinfo", pdf);
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

bool PopplerPresent()
{
    // system gives 0 only when the shell ran and the command succeeded, so a tool that is not
    // installed gives false. Tests that read a PDF back skip themselves then; those that only
    // check refusals run without poppler.
    return std::system("pdftotext -v >/dev/null 2>&1") == 0 && std::system("pdfinfo -v >/dev/null 2>&1") == 0;
}

// The document title pdfinfo reads from `pdf`.
std::string PdfTitle(const fs::path& pdf)
{
    const std::string info = Poppler("pdfinfo", pdf);
    const std::size_t at = info.find("Title:");
    // No title line gives an empty string. A line with nothing after the label does too: the first
    // character that is not a blank is then the line end itself, and the length comes out as 0.
    if (at == std::string::npos) return {};
    const std::size_t start = info.find_first_not_of(' ', at + 6);
    return info.substr(start, info.find('\n', start) - start);
}

std::string ReadFile(const fs::path& file)
{
    // Binary mode keeps the bytes as they are, for the before and after comparisons. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `weeks` weeks of three games from 3 September 1996; game 2 of week 2 not
// bowled.
pv::League Season(int weeks)
{
    pv::League lg;
    lg.BowlerName = "Pat Jones";
    lg.LeagueDescription = "Tuesday Mixed";
    lg.GamesPerWeek = 3;
    for (int w = 1; w <= weeks; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        // Dates count in days, so each week adds 7: week 3 falls on 17 September 1996, and week 51
        // is 350 days after the first, on 19 August 1997.
        slot.WeekDate = pv::DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        // Spreads the scores over 120 to 269 without chance, so each run has the same figures.
        // Week 1 game 1 gives 120 + 20 = 140; week 51 game 3 gives 120 + 396 % 150 = 216. Games
        // are stored from index 1.
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(120 + (w * 7 + g * 13) % 150);
    }
    // -1 marks the game as not bowled. Week 2 is touched whatever `weeks` is, so ask for at least
    // two weeks.
    lg.week(2).Score[2] = -1;
    return lg;
}

// Gives each test a fresh folder with a datafile of two leagues. Both belong to the same bowler
// and differ in length: league 1 has 3 weeks and fits one sheet, league 2 has 51 and needs a
// second page.
class PinvalePrint : public pvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_folder = folder();
        std::ofstream out(m_folder / "pvale.bwl", std::ios::binary);
        // The order here sets the numbers that --league takes: the records follow one another with
        // nothing between them. The stream closes when SetUp returns, so the bytes are in the file
        // before a test starts the tool.
        for (const pv::League& lg : {Season(3), Season(51)}) {
            const pv::RecordBytes bytes = pv::EncodeRecord(lg);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }

    // The files of the folder besides the datafile.
    std::vector<std::string> Others() const
    {
        // A folder is listed in no fixed order, so compare the result with at most one name, or
        // sort it first. Temporary files the tool might leave would show up here too.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_folder))
            if (e.path().filename() != "pvale.bwl") names.push_back(e.path().filename().string());
        return names;
    }

    fs::path m_folder;
};

TEST_F(PinvalePrint, ScoresPrintsTheSheetOfTheLeague)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    // Printing must leave the datafile as it was; the bytes are compared after the run.
    const std::string before = ReadFile(m_folder / "pvale.bwl");
    const Outcome run = RunPrint(m_folder, {"--league", "2", "--report", "scores", "--out", "sheet.pdf"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(m_folder / "pvale.bwl"), before);
    EXPECT_EQ(Others(), std::vector<std::string>{"sheet.pdf"});

    const fs::path pdf = m_folder / "sheet.pdf";
    // An ASSERT, because the checks below read page 2.
    ASSERT_EQ(PageCount(pdf), 2);
    EXPECT_EQ(PdfTitle(pdf), "League Scores");
    const std::string first = PageText(pdf, 1);
    const std::string second = PageText(pdf, 2);
    for (const char* e : {"League Scores", "Records for Pat Jones, Tuesday Mixed", "Gm3", "Average"})
        EXPECT_NE(first.find(e), std::string::npos) << e << " not in\n" << first;
    for (const char* e : {"Season Scores", "continued", "Averages", "League highs are outlined",
                          "Average or better scores are underlined"})
        EXPECT_NE(second.find(e), std::string::npos) << e << " not in\n" << second;

    // Every row where the sheet puts it, with the figures the sheet computes.
    const pv::ScoreSheet sheet = pv::ScoreSheetOf(Season(51));
    // The expected cells come from the same season that SetUp wrote as record 2, so changing the
    // 51 in one place means changing it in the other.
    for (std::size_t j = 0; j < sheet.rows.size(); ++j) {
        const pv::ScoreSheetRow& row = sheet.rows[j];
        // The first page holds 50 rows, so index 50, the 51st row, is looked for on the second.
        const std::string& page = j < 50 ? first : second;
        // The search covers the whole page, so it shows that the cell was printed, not on which
        // line.
        EXPECT_NE(page.find(row.date), std::string::npos) << "week " << row.week;
        EXPECT_NE(page.find(row.average), std::string::npos) << "week " << row.week;
    }
    for (const std::string& average : sheet.gameAverages) EXPECT_NE(second.find(average), std::string::npos);
}

// A handicap league's sheet has the handicap columns and rule, from the
// settings beside the datafile named.
TEST_F(PinvalePrint, ScoresOfAHandicapLeague)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    const fs::path data = m_folder / "data";
    fs::create_directory(data);
    pv::League lg = Season(3);
    // Must come before the record is encoded and the settings are saved, since the league in the
    // datafile and the settings in the database are matched by this identity.
    pv::GiveLeagueIdentity(lg);
    pv::HandicapSettings settings;
    // The other settings keep their defaults, and the "90% of 220" expected below rests on them.
    settings.on = true;
    {
        // The braces close the database before the tool runs; the block after them does the same
        // for the datafile's stream, so its bytes are written out in time.
        std::unique_ptr<pv::ExtraDatabase> db;
        ASSERT_TRUE(pv::ExtraDatabase::Open(data / pv::ExtraDatabaseName, db).ok());
        ASSERT_TRUE(db->SaveHandicap(pv::LeagueIdentityOf(lg), settings).ok());
    }
    {
        std::ofstream out(data / "pvale.bwl", std::ios::binary);
        const pv::RecordBytes bytes = pv::EncodeRecord(lg);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The working folder has a pvale.bwl of its own but no settings, so handicap columns can come
    // only from the folder of the datafile named.
    const Outcome run = RunPrint(
        m_folder, {"--datafile", "data/pvale.bwl", "--league", "1", "--report", "scores", "--out", "sheet.pdf"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::string text = PageText(m_folder / "sheet.pdf", 1);
    for (const char* e : {"Handicap: 90% of 220", "Hdcp", "Hdcp Series"})
        EXPECT_NE(text.find(e), std::string::npos) << e << " not in\n" << text;
    // The settings are passed in here as well, so that the expected series contain the handicap.
    // The tool has to reach the same figures through the database.
    for (const pv::ScoreSheetRow& row : pv::ScoreSheetOf(lg, settings).rows)
        EXPECT_NE(text.find(row.handicapSeries), std::string::npos) << "week " << row.week;
    // The run must not start a settings database in the working folder.
    EXPECT_FALSE(fs::exists(m_folder / pv::ExtraDatabaseName));
}

TEST_F(PinvalePrint, GraphsPrintTheirTitlesAndKeys)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    const struct {
        const char* report;
        std::vector<const char*> texts;
    } cases[] = {
        {"series-graph", {"Series Graph", "Week Number", "Records for Pat Jones, Tuesday Mixed"}},
        {"running-average-graph", {"Season Average Graph", "Week Number", "Records for Pat Jones, Tuesday Mixed"}},
    };
    for (const auto& c : cases) {
        // Each report gets its own output name, so the second case cannot read the first one's
        // page by mistake.
        const std::string out = std::string(c.report) + ".pdf";
        const Outcome run = RunPrint(m_folder, {"--league", "2", "--report", c.report, "--out", out});
        ASSERT_EQ(run.exit, 0) << c.report << ": " << run.err;
        ASSERT_EQ(PageCount(m_folder / out), 1) << c.report;
        const std::string text = PageText(m_folder / out, 1);
        for (const char* e : c.texts)
            EXPECT_NE(text.find(e), std::string::npos) << c.report << ": " << e << " not in\n" << text;
    }
}

TEST_F(PinvalePrint, ColourAndAnExistingOutputReplaced)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    {
        // Each unnamed stream is closed at the end of its statement, so both files are complete
        // before the tool starts.
        std::ofstream(m_folder / "sheet.pdf") << "old";
        // What a run killed half-way left behind.
        std::ofstream(m_folder / "sheet.pdf.new") << "%PDF-1.4 torn";
    }
    // Also tries a full path for the datafile and the options in another order than the other
    // tests use.
    const Outcome run = RunPrint(m_folder, {"--datafile", (m_folder / "pvale.bwl").string(), "--color", "--report",
                                            "scores", "--league", "1", "--out", "sheet.pdf"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The half-written neighbour has to be gone as well as the old sheet replaced.
    EXPECT_EQ(Others(), std::vector<std::string>{"sheet.pdf"});
    EXPECT_EQ(PageCount(m_folder / "sheet.pdf"), 1);
    // The date of week 3, the last of league 1: 3 September plus 14 days.
    EXPECT_NE(PageText(m_folder / "sheet.pdf", 1).find("Sep 17, 1996"), std::string::npos);
}

// Every statistics page, as its window opens on league 2: its title and the
// figures the window's own routine gives, on one page.
TEST_F(PinvalePrint, StatisticsPagesPrintTheWindowsFigures)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    // The same league as record 2 of the datafile, built again here so that the expected figures
    // do not depend on reading the file.
    pv::League lg = Season(51);
    // Has to come before the figures below are worked out, as they are taken from the league with
    // these defaults filled in.
    pv::ApplyLaneConditionDefaults(lg);
    // Blanks that pad a cell in the window need not come back from pdftotext in the same number,
    // so just the text between them is compared.
    const auto trimmed = [](const std::string& cell) { return std::string(pv::TrimBlanks(cell)); };
    // Flattens a grid into one list of cells; their order does not matter, as each is looked for
    // by itself.
    const auto cells = [&](const std::vector<pv::GridRow>& rows) {
        std::vector<std::string> out;
        for (const pv::GridRow& row : rows)
            for (const std::string& cell : row) out.push_back(trimmed(cell));
        return out;
    };
    const pv::LeagueStatisticsFigures league = pv::LeagueStatistics(lg);
    // The command for this page names no limits, so the figures are those for the limits a window
    // starts with.
    const pv::RangeFigures range = pv::ScoresWithinRange(lg, pv::InitialLowLimit, pv::InitialHighLimit);
    std::vector<std::string> rangeTexts{range.low, range.high, range.gamesWithinRange, range.totalGamesBowled,
                                        range.percentageInRange};
    // Takes up to eight characters after the first tab. An entry without a tab is read from its
    // start, because npos + 1 wraps round to 0.
    for (const std::string& entry : range.games) rangeTexts.push_back(entry.substr(entry.find('\t') + 1, 8));
    // Week and game must agree with the arguments of the single-game case below. This game scored
    // 120 + 27 = 147.
    const pv::GameFigures game = pv::GameStatistics(lg, 2, 1);
    // Week 2 is chosen because its second game is missing, which brings "Did not bowl" onto the
    // page.
    const pv::WeekFigures week = pv::WeekStatistics(lg, 2);
    const pv::GameNumberFigures column = pv::GameNumberStatistics(lg, 2);

    struct Case {
        std::vector<std::string> args;
        std::string title;
        std::vector<std::string> texts;
    };
    // Begin each `args` with --report and the report's name: the loop takes args[1] as the label
    // for failures.
    const std::vector<Case> cases{
        {{"--report", "league-statistics"},
         "League Statistics",
         {league.totalGames, league.gameAverage, league.gamesAtOverAverage, league.gamesAtOverGoal,
          "Games at/over 200:", league.gamesAtOverThreshold, league.seriesAverage, league.seriesAtOverAverage,
          "Series at/over 600:", league.seriesAtOverThreshold, league.overAverageTeamRecord,
          league.underAverageTeamRecord}},
        {{"--report", "by-ball"}, "Statistics By Ball Used", cells(pv::ByBall(lg).rows)},
        {{"--report", "by-lane-condition"}, "Statistics By Lane Condition", cells(pv::ByLaneCondition(lg).rows)},
        {{"--report", "by-month"}, "Statistics By Month", cells(pv::ByMonth(lg).rows)},
        {{"--report", "by-lane-number"}, "Statistics By Lane Number", cells(pv::ByLaneNumbers(lg).rows)},
        {{"--report", "scores-within-range"}, "Scores Within Range", rangeTexts},
        {{"--report", "single-game", "--week", "2", "--game", "1"},
         "Single Game Statistics",
         {"Statistics for Week 2 Game 1", game.date, game.score, game.averageUsed, game.ballUsed, game.laneCondition,
          game.overUnder}},
        {{"--report", "week", "--week", "2"},
         week.caption,
         {week.leagueDate, week.series, week.seriesRow[4], week.weekAverage, week.averageUsed, week.gamesBowled,
          week.basedOn, week.chartTitle1, "Did not bowl"}},
        {{"--report", "game-number", "--game", "2"},
         "Statistics for Game 2",
         {column.numberOfGames, column.totalPins, column.gameAverage, column.avgOrHigher, column.chartTitle1,
          "Game 2 Scores and Dates Bowled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        // All cases write to the same file, each replacing the last. The exit code is therefore
        // asserted before the PDF is read; a failed run would otherwise be judged by the page of
        // the case before it.
        std::vector<std::string> args{"--league", "2", "--out", "page.pdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunPrint(m_folder, args);
        ASSERT_EQ(run.exit, 0) << run.err;
        ASSERT_EQ(PageCount(m_folder / "page.pdf"), 1);
        // The title is checked twice, here in the document's properties and below as text on the
        // page.
        EXPECT_EQ(PdfTitle(m_folder / "page.pdf"), c.title);
        const std::string text = PageText(m_folder / "page.pdf", 1);
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        for (const std::string& t : c.texts) {
            // Searching for an empty string succeeds on any page, so an empty figure would prove
            // nothing.
            if (t.empty()) continue;
            EXPECT_NE(text.find(t), std::string::npos) << "\"" << t << "\" not in\n" << text;
        }
    }
}

// The career page of every league of another datafile, with no --league:
// the window's figures on one page.
TEST_F(PinvalePrint, CareerPrintsEveryLeagueOfTheDatafile)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    const std::vector<pv::League> leagues = pvtest::CareerLeagues();
    // Written beside the usual pvale.bwl, so the figures match only if the tool reads the file
    // that --datafile names.
    pvtest::WriteFile(m_folder / "career.bwl", pvtest::DatafileOf(leagues));
    const Outcome run = RunPrint(m_folder, {"--datafile", "career.bwl", "--report", "career", "--out", "career.pdf"});
    ASSERT_EQ(run.exit, 0) << run.err;
    ASSERT_EQ(PageCount(m_folder / "career.pdf"), 1);
    EXPECT_EQ(PdfTitle(m_folder / "career.pdf"), "Career Statistics");
    const std::string text = PageText(m_folder / "career.pdf", 1);
    // Worked out from the very leagues that were written, so a change to the shared test leagues
    // needs no change here.
    const pv::CareerFigures f = pv::CareerFiguresOf(leagues);
    std::vector<std::string> expected{"Career Statistics", "Records for Pat Bowler, All Leagues", f.graphTitle,
                                      f.graphAxis, f.graphKey};
    for (const pv::CareerRow& row : f.rows) expected.insert(expected.end(), {row.season, row.league, row.average});
    expected.insert(expected.end(), {f.totals.league, f.totals.games, f.totals.average, f.totals.weeks});
    for (const pv::CareerHigh& h : f.highs) expected.insert(expected.end(), {h.caption, h.value, h.date});
    // For the counts just the captions are looked for, unlike the highs above, whose values and
    // dates are checked too.
    for (const pv::CareerCount& c : f.counts) expected.push_back(c.caption);
    for (const std::string& e : expected)
        EXPECT_NE(text.find(e), std::string::npos) << "\"" << e << "\" not in\n" << text;
}

// A datafile of a league bowled frame by frame and one without frames,
// with the extra database beside it.
class FramesPrint : public PinvalePrint {
protected:
    void SetUp() override
    {
        PinvalePrint::SetUp();
        // League 1 is the one with frames and league 2 the one without; the refusals below depend
        // on that order.
        pvtest::WriteFile(m_folder / "frames.bwl", pvtest::DatafileOf({pvtest::FramesLeague(), Season(3)}));
        // Closed when SetUp returns, before a test starts the tool. The frames are stored under
        // the identity of the first league alone. If an ASSERT fails here, googletest does not run
        // the test body.
        std::unique_ptr<pv::ExtraDatabase> db;
        ASSERT_TRUE(pv::ExtraDatabase::Open(m_folder / pv::ExtraDatabaseName, db).ok());
        for (const pv::GameFrames& g : pvtest::FramesOfLeague())
            ASSERT_TRUE(db->SaveFrames(pvtest::FramesLeagueIdentity, g).ok());
    }

    // The arguments for a frame page of frames.bwl, written to f.pdf, with the caller's choice of
    // league, week, ball or game put at the end.
    std::vector<std::string> Frames(std::vector<std::string> more) const
    {
        std::vector<std::string> args{"--datafile", "frames.bwl", "--report", "frame-statistics", "--out", "f.pdf"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// The page of each choice: its label under the title and every line of the
// figures core gives that choice.
TEST_F(FramesPrint, FrameStatisticsPrintsTheChosenFigures)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    // Must outlive `cases`, which holds pointers into its lists.
    const pv::FrameStatistics st = pv::FrameStatisticsOf(pvtest::FramesLeague(), pvtest::FramesOfLeague());
    // Each choice is paired with the last entry of its list, so week 2, ball 2 and game 2 must
    // stay the last ones that have frames in the shared test league. Adding frames for a later one
    // moves back() away from the argument.
    const struct {
        std::vector<std::string> args;
        std::string label;
        const pv::FrameFigures* figures;
    } cases[] = {
        {{"--league", "1"}, "League", &st.league},
        {{"--league", "1", "--week", "2"}, st.byWeek.back().label, &st.byWeek.back().figures},
        {{"--league", "1", "--ball", "2"}, "Ball: " + st.byBall.back().label, &st.byBall.back().figures},
        {{"--league", "1", "--game", "2"}, st.byGameNumber.back().label, &st.byGameNumber.back().figures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome run = RunPrint(m_folder, Frames(c.args));
        ASSERT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(PdfTitle(m_folder / "f.pdf"), "Frame Statistics");
        const std::string text = PageText(m_folder / "f.pdf", 1);
        std::vector<std::string> expected{"Frame Statistics", "Records for Pat Bowler, Frame Rollers", c.label,
                                          "Pins Left Standing"};
        for (const pv::FrameLine& line : c.figures->lines) expected.insert(expected.end(), {line.caption, line.value});
        for (const std::string& e : expected)
            EXPECT_NE(text.find(e), std::string::npos) << "\"" << e << "\" not in\n" << text;
    }
    // The career of the same datafile gains the frame columns.
    const Outcome career = RunPrint(m_folder, {"--datafile", "frames.bwl", "--report", "career", "--out", "c.pdf"});
    ASSERT_EQ(career.exit, 0) << career.err;
    const std::string text = PageText(m_folder / "c.pdf", 1);
    // These headings depend on the frames in the database, so they show that the career page reads
    // it too.
    for (const char* heading : pv::CareerFrameColumns) EXPECT_NE(text.find(heading), std::string::npos) << text;
}

TEST_F(FramesPrint, FrameStatisticsRefusesWhatHasNoFrames)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* reasonHas;
    } cases[] = {
        {"league without frames", {"--league", "2"}, "league 2 has no frames"},
        {"ball without frames", {"--league", "1", "--ball", "0"}, "ball 0 of league 1 has no frames"},
        {"two choices", {"--league", "1", "--week", "1", "--game", "1"}, "takes one of --week, --ball"},
        {"ball beyond 5", {"--league", "1", "--ball", "6"}, "--ball needs a whole number from 0 to 5"},
        {"lane condition beyond 6", {"--league", "1", "--lane-condition", "7"}, "from 0 to 6"},
        {"week beyond the league", {"--league", "1", "--week", "3"}, "week 3 does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice is added to otherwise valid arguments, so the refusal can come from nothing
        // else.
        const Outcome run = RunPrint(m_folder, Frames(c.args));
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find(c.reasonHas), std::string::npos) << run.err;
        // Looks for this one file and not for an empty folder, since the frame datafile and the
        // database stand there too.
        EXPECT_FALSE(fs::exists(m_folder / "f.pdf"));
    }
    // Another report takes no frame choice.
    const Outcome run = RunPrint(m_folder, {"--league", "1", "--report", "scores", "--ball", "1", "--out", "x.pdf"});
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.err.find("takes no --ball"), std::string::npos) << run.err;
}

// One faulty command line and a piece of the message it must bring; the piece names the option,
// number or file at fault, so a refusal for another reason does not pass.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* reasonHas;
};

// Each refused with exit 2, one line naming the fault, and no file written.
TEST_F(PinvalePrint, BadArgumentsExit2AndLeaveNoFile)
{
    // The limits are tried one step beyond the data: week 52 of 51, game 4 of 3, league 3 of 2,
    // and league 0 below the first. Game 2 of week 2 exists but holds the -1 that Season puts
    // there, so it gets a message of its own.
    const std::vector<BadCase> cases{
        {"unknown report", {"--league", "1", "--report", "graph", "--out", "x.pdf"}, "(one of: scores, "},
        {"week beyond the league",
         {"--league", "2", "--report", "week", "--week", "52", "--out", "x.pdf"},
         "week 52 does not exist"},
        {"week without --week", {"--league", "2", "--report", "week", "--out", "x.pdf"}, "--week"},
        {"game beyond the league",
         {"--league", "2", "--report", "game-number", "--game", "4", "--out", "x.pdf"},
         "game 4 does not exist"},
        {"game not bowled",
         {"--league", "2", "--report", "single-game", "--week", "2", "--game", "2", "--out", "x.pdf"},
         "game 2 of week 2 was not bowled"},
        {"single game without --game",
         {"--league", "2", "--report", "single-game", "--week", "2", "--out", "x.pdf"},
         "--game"},
        {"no report", {"--league", "1", "--out", "x.pdf"}, "--report"},
        {"no league", {"--report", "scores", "--out", "x.pdf"}, "--league"},
        {"career of one league", {"--league", "1", "--report", "career", "--out", "x.pdf"}, "takes no --league"},
        {"career of a missing datafile",
         {"--datafile", "none.bwl", "--report", "career", "--out", "x.pdf"},
         "none.bwl"},
        {"no output", {"--league", "1", "--report", "scores"}, "--out"},
        {"league 0", {"--league", "0", "--report", "scores", "--out", "x.pdf"}, "--league"},
        {"league not a number", {"--league", "1x", "--report", "scores", "--out", "x.pdf"}, "--league"},
        {"league beyond the datafile",
         {"--league", "3", "--report", "scores", "--out", "x.pdf"},
         "league 3 does not exist"},
        {"week the report does not take",
         {"--league", "1", "--report", "scores", "--week", "1", "--out", "x.pdf"},
         "--week"},
        {"unknown option", {"--league", "1", "--report", "scores", "--out", "x.pdf", "--pages"}, "--pages"},
        {"option without its value", {"--league", "1", "--report", "scores", "--out"}, "--out"},
        {"missing datafile",
         {"--datafile", "none.bwl", "--league", "1", "--report", "scores", "--out", "x.pdf"},
         "none.bwl"},
        {"output folder missing", {"--league", "1", "--report", "scores", "--out", "no/x.pdf"}, "no/x.pdf"},
        {"output inside a file",
         {"--league", "1", "--report", "scores", "--out", "pvale.bwl/x.pdf"},
         "pvale.bwl/x.pdf: Not a directory"},
        {"output is the datafile", {"--league", "1", "--report", "scores", "--out", "pvale.bwl"}, "datafile"},
    };
    const std::string before = ReadFile(m_folder / "pvale.bwl");
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunPrint(m_folder, c.args);
        EXPECT_EQ(run.exit, 2);
        // rfind with position 0 asks whether the text starts with the tool's name.
        EXPECT_EQ(run.err.rfind("pinvale-print: ", 0), 0u) << run.err;
        // The first line end is also the last character, so there is exactly one line. An empty
        // text would pass this check, as both sides become npos, but the prefix check above
        // catches it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.reasonHas), std::string::npos) << run.err;
        // Checked after each case, so a file left behind is reported under the case that made it.
        EXPECT_TRUE(Others().empty());
    }
    // Matters above all for the last case, where the output names the datafile itself.
    EXPECT_EQ(ReadFile(m_folder / "pvale.bwl"), before);
}

TEST_F(PinvalePrint, UnwritableFolderLeavesNoFile)
{
    const fs::path locked = m_folder / "locked";
    fs::create_directory(locked);
    // Replaces all permissions: the owner may list and enter the folder but create nothing in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Comes before the change of user, since an ordinary user may have no way through the folders
    // above the tool. RunPrint then looks for a kept descriptor.
    pvtest::KeepToolReachable(PINVALE_PRINT);
    // Root is not held back by permission bits, so as root the write would succeed and the test
    // would show nothing.
    AsOrdinaryUser([&] {
        const Outcome run = RunPrint(m_folder, {"--league", "1", "--report", "scores", "--out", "locked/x.pdf"});
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find("locked/x.pdf: Permission denied"), std::string::npos) << run.err;
    });
    EXPECT_TRUE(fs::is_empty(locked));
}

// A write the file system refuses half-way (here the file-size limit, as a
// full disk would) ends with exit 2 and the cause, and leaves no PDF: a
// file that stood there stays byte for byte.
TEST_F(PinvalePrint, RefusedWriteLeavesNoFile)
{
    // The new file comes first, while no sheet.pdf stands in the folder yet.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        // 20000 bytes, more than the limit of 12288, so a file cut short or written over differs
        // from this text in length or content.
        const std::string older(20000, 'x');
        if (existing) pvtest::WriteFile(m_folder / "sheet.pdf", older);
        // The long league is used so that its two pages need more than the 12288 bytes allowed.
        const Outcome run =
            RunPrint(m_folder, {"--league", "2", "--report", "scores", "--out", "sheet.pdf"}, {.fileSize = 12288});
        // Going over the limit raises SIGXFSZ, which by default ends the process and would give -1
        // here. An exit of 2 shows that the tool got the error back from its write and reported
        // it.
        EXPECT_EQ(run.exit, 2) << run.err;
        // The system's text for EFBIG, the error of a write beyond the limit.
        EXPECT_NE(run.err.find("sheet.pdf: File too large"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        if (existing) {
            // No partly written file may remain beside the old one.
            EXPECT_EQ(Others(), std::vector<std::string>{"sheet.pdf"});
            EXPECT_EQ(ReadFile(m_folder / "sheet.pdf"), older);
            fs::remove(m_folder / "sheet.pdf");
        } else {
            EXPECT_TRUE(Others().empty());
        }
    }
}

// A link is followed: the file it names gets the PDF, the link stays.
TEST_F(PinvalePrint, OutputThroughALink)
{
    if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils missing";
    fs::create_directory(m_folder / "pages");
    pvtest::WriteFile(m_folder / "pages" / "real.pdf", "old");
    // A relative target is resolved from the link's own folder, and the check below wants this
    // text back unchanged.
    fs::create_symlink("pages/real.pdf", m_folder / "link.pdf");
    const Outcome run = RunPrint(m_folder, {"--league", "1", "--report", "scores", "--out", "link.pdf"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // An ASSERT, because read_symlink throws when the path is no longer a link.
    ASSERT_TRUE(fs::is_symlink(m_folder / "link.pdf"));
    EXPECT_EQ(fs::read_symlink(m_folder / "link.pdf"), "pages/real.pdf");
    // The old content is no PDF and would count as 0 pages, so 1 shows that the file behind the
    // link was replaced.
    EXPECT_EQ(PageCount(m_folder / "pages" / "real.pdf"), 1);
    EXPECT_EQ(fs::directory_iterator(m_folder / "pages")->path().filename(), "real.pdf");
}

// Only an ordinary file is replaced: a pipe, a folder or a device node in
// its place is refused, named, left as it was and never opened (a pipe
// would hang the tool).
TEST_F(PinvalePrint, OutputThatIsNoOrdinaryFileIsRefused)
{
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;  // false: cannot be made here
        // What the node must still be after the run.
        fs::file_type type;
    };
    // Opening a pipe for writing waits until someone reads it, which nobody does here. Making a
    // device node takes root's rights, so that case gives up early for other users.
    const std::vector<Case> cases{
        {"named pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, fs::file_type::fifo},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); }, fs::file_type::directory},
        {"device node",
         [](const fs::path& p) { return ::geteuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path node = m_folder / "out.pdf";
        // Even root may be denied a device node, as in some containers; the case is then reported
        // as skipped and the others still run.
        if (!c.make(node)) {
            std::printf("skipped: %s cannot be made here\n", c.name);
            continue;
        }
        // Five seconds are enough for a refusal. A tool that opened the pipe would hang, be killed
        // and give -1, which fails the check below without a wait of a full minute.
        const Outcome run =
            RunPrint(m_folder, {"--league", "1", "--report", "scores", "--out", "out.pdf"}, {.seconds = 5});
        EXPECT_EQ(run.exit, 2) << run.err;
        EXPECT_NE(run.err.find("out.pdf"), std::string::npos) << run.err;
        // symlink_status looks at the node itself without opening it, so the check cannot hang on
        // the pipe either.
        EXPECT_EQ(fs::symlink_status(node).type(), c.type);
        EXPECT_EQ(Others(), std::vector<std::string>{"out.pdf"});
        // Each case uses the same path, and none of the three calls can make its node where one
        // already stands.
        fs::remove(node);
    }
}

}  // namespace
