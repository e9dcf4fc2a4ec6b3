// libFuzzer target: the input is the text of an import file, read by each of
// the three readers (season summary, game scores, import.txt). Besides "no
// crash, no sanitizer report" it checks what the readers promise on any
// input:
//   - a refusal names the file and a line, and leaves the output as it was;
//   - a summary's texts fit their 40-character fields and its dates show;
//   - scores hold 1..9 games and at most 99 weeks, every score is -1..300,
//     every week is dated with a showable date other than the empty one, and
//     the total and count are those of the bowled scores;
//   - the league an import builds never holds more than 9 games or 99 weeks
//     and encodes to a record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/importfiles.h"
#include "core/leaguerecord.h"
#include "core/leaguerules.h"

namespace {

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "fuzz_importfiles: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) Fault(what);
}

void CheckRefusal(const pv::Status& status, const std::string& fileName)
{
    Expect(status.reason.rfind(fileName + ", line ", 0) == 0, "a refusal does not name the file and the line");
}

void CheckSummary(std::string_view text)
{
    const std::string name = "fuzz.sum";
    pv::SeasonSummary summary;
    summary.bowler = "untouched";
    const pv::Status read = pv::ReadSeasonSummary(text, name, summary);
    if (!read) {
        CheckRefusal(read, name);
        Expect(summary.bowler == "untouched", "a refused summary changed its output");
        return;
    }
    for (const std::string* t : {&summary.bowler, &summary.house, &summary.league, &summary.team})
        Expect(t->size() <= 40, "a summary text is wider than its field");
    Expect(pv::IsShowableDate(summary.startDate) && pv::IsShowableDate(summary.endDate),
           "a summary date cannot be shown");
}

void CheckScores(const pv::ImportedScores& scores)
{
    Expect(scores.games >= 1 && scores.games <= pv::MaxGames, "games per week outside 1..9");
    Expect(scores.weeks.size() <= static_cast<std::size_t>(pv::WeekSlots), "more than 99 weeks");
    std::int64_t total = 0;
    int count = 0;
    for (const pv::ImportedWeek& week : scores.weeks) {
        Expect(pv::IsShowableDate(week.date) && week.date != pv::EmptyDate, "a week date that cannot be a week's");
        for (int g = 1; g <= pv::MaxGames; ++g) {
            const int score = week.score[static_cast<std::size_t>(g)];
            Expect(score >= pv::LowestScore && score <= pv::HighestScore, "a score outside -1..300");
            if (g > scores.games) Expect(score == pv::NotBowled, "a score beyond the games per week");
            if (pv::IsBowled(score)) {
                total += score;
                ++count;
            }
        }
        (void)pv::WeekProgressText(1, week, scores.games);
    }
    Expect(total == scores.total && count == scores.count, "total and count are not those of the scores");
    (void)pv::ImportedAverageText(scores);

    const pv::League lg = pv::ImportedLeague("fuzz", pv::SeasonSummary{}, scores);
    Expect(lg.GamesPerWeek == scores.games, "the new league's games per week");
    const std::int16_t goal = pv::ImportedSeasonGoal(scores);
    Expect(goal == pv::GoalWithoutScores || (goal >= 10 && goal <= 310), "a goal outside the scores' range");
    (void)pv::EncodeRecord(lg);
}

template <class Reader>
void CheckScoresReader(std::string_view text, const std::string& name, Reader reader)
{
    pv::ImportedScores scores;
    scores.games = -7;
    const pv::Status read = reader(text, name, scores);
    if (!read) {
        CheckRefusal(read, name);
        Expect(scores.games == -7 && scores.weeks.empty(), "refused scores changed their output");
        return;
    }
    CheckScores(scores);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckSummary(text);
    CheckScoresReader(text, "fuzz.gms", pv::ReadGameScores);
    CheckScoresReader(text, "import.txt", pv::ReadRawScores);
    (void)pv::CheckOldSeasonName(text);
    return 0;
}
