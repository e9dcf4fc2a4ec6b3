// libFuzzer target: the CSV reader and the league import. The input is a
// setup file and a scores file separated by the first NUL byte; without
// one it is a scores file read with a fixed setup. Besides "no crash, no
// sanitizer report" it checks what the readers promise on any input:
//   - rows that parse are written back by CsvText to a text that parses to
//     the same rows;
//   - a refused import names its file and ends its sentence;
//   - a league that imports holds 1..9 games a week, and exports to files
//     that import to the same record, byte for byte.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv.h"
#include "core/leaguecsv.h"
#include "core/leaguerecord.h"

namespace {

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "fuzz_csv: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) Fault(what);
}

const std::string ScoresName = "fuzz.csv";
const std::string SetupName = "fuzz-league.csv";

void CheckCsv(std::string_view text)
{
    std::vector<pv::CsvRow> rows;
    pv::CsvProblem problem;
    if (!pv::ParseCsv(text, rows, problem)) {
        Expect(problem.row >= 1 && !problem.problem.empty(), "a refusal without its row");
        return;
    }
    std::vector<pv::CsvRow> again;
    Expect(pv::ParseCsv(pv::CsvText(rows), again, problem), "written rows do not parse");
    Expect(again == rows, "written rows parse to other rows");
}

void CheckImport(std::string_view scores, std::string_view setup)
{
    pv::League league;
    const pv::Status read = pv::ParseLeagueCsv(scores, ScoresName, setup, SetupName, league);
    if (!read) {
        Expect(read.reason.rfind(ScoresName, 0) == 0 || read.reason.rfind(SetupName, 0) == 0,
               "a refusal does not name its file");
        Expect(read.reason.back() == '.', "a refusal is not a sentence");
        return;
    }
    Expect(league.GamesPerWeek >= 1 && league.GamesPerWeek <= pv::MaxGames, "games per week outside 1..9");
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(league);
    pv::League back;
    Expect(pv::ParseLeagueCsv(texts.scores, ScoresName, texts.setup, SetupName, back).ok(),
           "an imported league's export does not import");
    Expect(pv::EncodeRecord(back) == pv::EncodeRecord(league), "an imported league does not come back byte for byte");
}

// The setup of a league of three games, for inputs that bring scores only.
std::string FixedSetup()
{
    pv::League league = pv::ClearedLeague();
    league.LeagueDescription = "Fuzz";
    league.GamesPerWeek = 3;
    league.BallName[1] = "Hammer";
    league.BallName[2] = "Spare Ball";
    league.BallName[3] = "Blue Dot";
    return pv::LeagueCsvOf(league).setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string fixedSetup = FixedSetup();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view setup =
        split == std::string_view::npos ? std::string_view(fixedSetup) : input.substr(0, split);
    const std::string_view scores = split == std::string_view::npos ? input : input.substr(split + 1);
    CheckCsv(input);
    CheckImport(scores, setup);
    return 0;
}
