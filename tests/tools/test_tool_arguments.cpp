// The three command-line tools' answers to their arguments, in one table:
// --help, an unknown or repeated option, an option without its value, and a
// datafile or file that is missing or no ordinary file. Each is run in a
// private temporary folder; a refusal writes nothing and leaves the
// datafile as it was.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/fixtures.h"
#include "core/leaguecsv.h"
#include "toolrun.h"

namespace {

namespace fs = std::filesystem;

// One run of a tool. `args` leaves out the program's own name, since RunTool puts `tool` in front
// as argv[0]. `name` is never passed to the tool; it only labels a failure.
struct Case {
    const char* name;
    const char* tool;
    std::vector<std::string> args;
    int exitCode;
    // What the tool's output holds: stdout for exit 0, stderr otherwise; the
    // other stream stays empty.
    std::vector<std::string> says;
};

// Builds the folder that the rows are run against: a valid datafile with one league, and under
// other names the folders and pipes that a tool has to refuse.
class ToolArguments : public pvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Comes first because the names below are relative: the files must land in the test's own
        // folder, not where the test was started.
        pvtest::TempFolderTest::SetUp();
        pvtest::WriteFile(pv::DatafileName, pvtest::DatafileOf({pvtest::MakeLeague(1)}));
        fs::create_directory("folder.bwl");
        fs::create_directory("folder.csv");
        // Opening a pipe to read blocks while nobody writes to it, and RunTool waits without a
        // time limit. A tool that opened the pipe before looking at its type would therefore hang
        // the test instead of failing it.
        ASSERT_EQ(::mkfifo("pipe.bwl", 0644), 0);
        ASSERT_EQ(::mkfifo("pipe.csv", 0644), 0);
        // WriteLeagueCsv writes a pair, the scores and a setup file beside them. Only the scores
        // file is then swapped for a pipe, so the setup file is still there and the pipe is what
        // the import has to complain about.
        ASSERT_TRUE(pv::WriteLeagueCsv("Piped.csv", pvtest::MakeLeague(1)).ok());
        fs::remove("Piped.csv");
        ASSERT_EQ(::mkfifo("Piped.csv", 0644), 0);
    }
};

TEST_F(ToolArguments, ExitCodesAndMessages)
{
    const char* const dump = PINVALE_DUMP;
    const char* const print = PINVALE_PRINT;
    const char* const utils = PINVALE_UTILS;
    // A complete print request, so that whatever a row adds is the one reason for a refusal.
    const std::vector<std::string> scores = {"--league", "1", "--report", "scores", "--out", "x.pdf"};
    // The row's own arguments go in front. {"--league", "2"} becomes --league 2 --league 1 ..., a
    // repeat, and {"--datafile"} becomes --datafile --league 1 ..., where the word after the
    // option is another option.
    const auto printing = [&](std::vector<std::string> head) {
        head.insert(head.end(), scores.begin(), scores.end());
        return head;
    };
    // The rows share one folder and nothing is reset between them, so a new row must not change
    // files either. In the rows with "1\x1b[2J" the escape byte is expected back as a space,
    // giving "1 [2J".
    const std::vector<Case> cases{
        // --help: the usage on stdout, naming every option or subcommand.
        {"dump --help", dump, {"--help"}, 0, {"usage: pinvale-dump", "--pages", "--career", "--help"}},
        {"print --help",
         print,
         {"--help"},
         0,
         {"usage: pinvale-print", "--datafile", "--league", "--report", "--week", "--game", "--ball",
          "--lane-condition", "--color", "--out", "--help", "reports: scores, ", "frame-statistics"}},
        {"utils --help",
         utils,
         {"--help"},
         0,
         {"usage: pinvale-utils", "backup DIR", "restore DIR", "rebuild DIR", "rebuild-text N", "import-v4 STEM",
          "import-raw N", "export-csv N DIR", "import-csv FILE", "--help"}},

        // Unknown and repeated options.
        {"dump unknown option", dump, {"--page"}, 2, {"unknown option \"--page\"", "usage: pinvale-dump"}},
        {"dump option given twice", dump, {"--pages", "--pages"}, 2, {"--pages is given twice"}},
        {"print unknown option", print, printing({"--colour"}), 2, {"unknown argument \"--colour\""}},
        {"print option given twice", print, printing({"--league", "2"}), 2, {"--league is given twice"}},
        {"print flag given twice", print, printing({"--color", "--color"}), 2, {"--color is given twice"}},
        {"utils unknown subcommand", utils, {"--backup", "drive"}, 2, {"usage: pinvale-utils"}},

        // An option's value is never the next option.
        {"print --datafile without its value", print, printing({"--datafile"}), 2, {"--datafile needs a value"}},
        {"print --out without its value",
         print,
         {"--league", "1", "--out", "--report", "scores"},
         2,
         {"--out needs a value"}},

        // A named datafile must exist and be an ordinary file.
        {"dump missing datafile", dump, {"pvale.bw"}, 2, {"pvale.bw does not exist"}},
        {"dump folder", dump, {"folder.bwl"}, 2, {"folder.bwl is a folder, not a datafile"}},
        {"dump pipe", dump, {"pipe.bwl"}, 2, {"pipe.bwl is a named pipe, not a datafile"}},
        {"dump device", dump, {"/dev/null"}, 2, {"/dev/null is not an ordinary file"}},
        {"print missing datafile", print, printing({"--datafile", "pvale.bw"}), 2, {"datafile pvale.bw not found"}},
        {"print folder", print, printing({"--datafile", "folder.bwl"}), 2, {"folder.bwl is a folder, not a datafile"}},
        {"print pipe", print, printing({"--datafile", "pipe.bwl"}), 2, {"pipe.bwl is a named pipe, not a datafile"}},
        {"print device", print, printing({"--datafile", "/dev/null"}), 2, {"/dev/null is not an ordinary file"}},
        {"print career of a folder",
         print,
         {"--datafile", "folder.bwl", "--report", "career", "--out", "x.pdf"},
         2,
         {"folder.bwl is a folder"}},
        {"utils import-csv of a folder",
         utils,
         {"import-csv", "folder.csv"},
         2,
         {"\"folder.csv\" is a folder, not a file."}},
        {"utils import-csv of a pipe",
         utils,
         {"import-csv", "Piped"},
         2,
         {"\"Piped.csv\" is a named pipe, not a file."}},

        // The new season name of import-v4 as the league's description.
        {"utils import-v4 empty name", utils, {"import-v4", "fall96", "  "}, 2, {"The new season name is empty"}},
        {"utils import-v4 control character",
         utils,
         {"import-v4", "fall96", "Fall\x1b[2J 96"},
         2,
         {"The new season name holds a control character"}},
        {"utils messages show no control characters",
         utils,
         {"import-raw", "1\x1b[2J"},
         2,
         {"there is no league 1 [2J in pvale.bwl"}},
        {"utils rebuild-text shows no control characters",
         utils,
         {"rebuild-text", "1\x1b[2J"},
         2,
         {"there is no league 1 [2J in pvale.bwl"}},
    };
    // Read once before the first run and compared after the last, so a change by any row is
    // caught, though not which row made it.
    const std::string before = pvtest::ReadFile(pv::DatafileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No folder is passed, so the tool starts in the test's current folder and finds the
        // relative names there.
        const pvtest::ToolOutcome r = pvtest::RunTool(c.tool, c.args);
        // A tool ended by a signal gives -1 and one that could not be started gives 127; no row
        // expects either, so both fail here with the stderr text shown.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const std::string& said = c.exitCode == 0 ? r.out : r.err;
        EXPECT_EQ(c.exitCode == 0 ? r.err : r.out, "");
        // The parts are looked for separately, so their order and the wording around them are
        // free.
        for (const std::string& part : c.says) EXPECT_NE(said.find(part), std::string::npos) << part << " in\n" << said;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << "no escape reaches the terminal";
        // x.pdf is the --out of the print rows. Nothing deletes it, so once a row has written it
        // the later rows fail here too; the first failure is the one to look at.
        EXPECT_FALSE(fs::exists("x.pdf"));
    }
    EXPECT_EQ(pvtest::ReadFile(pv::DatafileName), before);
}

}  // namespace
