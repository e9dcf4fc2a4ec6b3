/*
 * Decides which awards a league has earned and writes the lines beside each badge. TrophyCase
 * first gathers the facts of every bowled week once, then runs each row of the table over them,
 * which gives a count and the first occurrence. That result alone chooses between the received
 * lines and the not received lines. Awards that need three games are not tested at all in other
 * leagues and count as not received.
 */
#include "core/trophies.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/statistics.h"

namespace pv {

// Results come back in this row order, and each one points at its row here. Thresholds are lower
// limits, so one game of 230 counts for the 150, 175, 200 and 225 awards alike. The rows with
// `showsFirst` false end their received lines with the first date.
const std::array<AwardRule, AwardCount> AwardTable{{
    {"Pnl150Game", "150 Game", 1, 1, AwardTest::GameAtLeast, 150, true},
    {"Pnl175Game", "175 Game", 1, 2, AwardTest::GameAtLeast, 175, true},
    {"Pnl200Game", "200 Game", 1, 3, AwardTest::GameAtLeast, 200, true},
    {"Pnl225Game", "225 Game", 1, 4, AwardTest::GameAtLeast, 225, true},
    {"Pnl250Game", "250 Game", 1, 5, AwardTest::GameAtLeast, 250, true},
    {"Pnl275Game", "275 Game", 1, 6, AwardTest::GameAtLeast, 275, true},
    {"Pnl298Game", "298 Game", 1, 7, AwardTest::GameAtLeast, 298, false},
    {"Pnl299Game", "299 Game", 1, 8, AwardTest::GameAtLeast, 299, false},
    {"Pnl300Game", "300 Game", 1, 9, AwardTest::GameAtLeast, 300, false},
    {"Pnl500Series", "500 Series", 2, 1, AwardTest::SeriesAtLeast, 500, true},
    {"Pnl550Series", "550 Series", 2, 2, AwardTest::SeriesAtLeast, 550, true},
    {"Pnl600Series", "600 Series", 2, 3, AwardTest::SeriesAtLeast, 600, true},
    {"Pnl650Series", "650 Series", 2, 4, AwardTest::SeriesAtLeast, 650, true},
    {"Pnl700Series", "700 Series", 2, 5, AwardTest::SeriesAtLeast, 700, true},
    {"Pnl750Series", "750 Series", 2, 6, AwardTest::SeriesAtLeast, 750, true},
    {"Pnl800Series", "800 Series", 2, 7, AwardTest::SeriesAtLeast, 800, true},
    {"Pnl850Series", "850 Series", 2, 8, AwardTest::SeriesAtLeast, 850, true},
    {"Pnl900Series", "900 Series", 2, 9, AwardTest::SeriesAtLeast, 900, false},
    {"Pnl50OverGame", "50 Over Game", 3, 1, AwardTest::GameOverAverage, 50, true},
    {"Pnl100OverGame", "100 Over Game", 3, 2, AwardTest::GameOverAverage, 100, true},
    {"Pnl100OverSeries", "100 Over Series", 3, 3, AwardTest::SeriesOverAverage, 100, true},
    {"Pnl150OverSeries", "150 Over Series", 3, 4, AwardTest::SeriesOverAverage, 150, true},
    {"PnlTriplicate", "Triplicate", 3, 5, AwardTest::Triplicate, 0, true},
}};

// TrophyCase uses this to skip the test and NotReceivedLines to word the badge, so both must ask
// the same question. A game over the average compares single games and therefore works with any
// number of games per week.
bool NeedsThreeGames(AwardTest test) {
    return test == AwardTest::SeriesAtLeast || test == AwardTest::SeriesOverAverage || test == AwardTest::Triplicate;
}

namespace {

// Offsets of the lines below the badge's top, twips.
constexpr int FirstLine = 0;
// A received badge has up to four lines, 135 twips apart (0, 135, 270, 405). The triplicate and
// the badges not received have fewer lines and space them 150 apart.
constexpr int NumberLine = 135;
constexpr int DateLine = 270;
constexpr int FirstScoreLine = 405;
constexpr int TriplicateDateLine = 150;
constexpr int TriplicateScoresLine = 300;
constexpr int NeededLine = 150;

// What a test keeps while it runs: how often the award was earned and the
// facts of its first occurrence.
struct Occurrences {
    int count = 0;
    double firstDate = 0.0;
    int first = 0;  // the score or series
    int over = 0;   // the amount over the average (margin awards)

    // The old count is compared before it goes up, so only the first call stores its facts and
    // later calls just count. Games of 210 and then 230 leave count 2 and first 210. Callers must
    // therefore add occurrences in week and game order.
    void add(double date, int value, int by) {
        if (count++ == 0) {
            firstDate = date;
            first = value;
            over = by;
        }
    }
};

// The figures every test reads, worked out once per league.
struct WeekFacts {
    double date = 0.0;
    int series = 0;
    int reference = 0;  // AverageBeforeWeek
    // Indexed by game number from 1, like the league's own columns; element 0 is not a game.
    std::array<std::int16_t, MaxGames + 1> score{};
};

// Week w goes to index w - 1. A league with no bowled week gives an empty list, so no test finds
// anything. `run` must have been built from the same league, since the reference averages come
// from it.
std::vector<WeekFacts> FactsOf(const League& lg, const RunningValues& run) {
    const int weeks = WeeksBowled(lg);
    std::vector<WeekFacts> facts(static_cast<std::size_t>(weeks));
    for (int w = 1; w <= weeks; ++w) {
        WeekFacts& f = facts[static_cast<std::size_t>(w - 1)];
        f.date = lg.week(w).WeekDate;
        f.series = WeekSeries(lg, w);
        f.reference = run.averageBeforeWeek(w);
        f.score = lg.week(w).Score;
    }
    return facts;
}

// Walks the weeks in order and adds each hit to the count. The series and triplicate cases assume
// three games per week; TrophyCase makes sure of that before calling.
Occurrences Test(const AwardRule& rule, const std::vector<WeekFacts>& weeks, int games) {
    Occurrences o;
    for (const WeekFacts& w : weeks) {
        switch (rule.test) {
        case AwardTest::GameAtLeast:
        case AwardTest::GameOverAverage: {
            // For the margin award the limit moves with each week: a reference of 160 and a
            // threshold of 50 ask for 210 that week.
            const int least = rule.test == AwardTest::GameAtLeast ? rule.threshold : w.reference + rule.threshold;
            for (int g = 1; g <= games; ++g) {
                const int s = w.score[static_cast<std::size_t>(g)];
                // Each game that qualifies is added, so one week can count several times. The
                // amount over the average is kept for both tests but shown only for the margin
                // award.
                if (IsBowled(s) && s >= least) o.add(w.date, s, s - w.reference);
            }
            break;
        }
        case AwardTest::SeriesAtLeast:
            if (w.series >= rule.threshold) o.add(w.date, w.series, 0);
            break;
        case AwardTest::SeriesOverAverage:
            // The whole average is tripled, then the margin added: reference 160 and threshold 100
            // need 580, and a series of 600 is stored as 120 over.
            if (w.series >= 3 * w.reference + rule.threshold) o.add(w.date, w.series, w.series - 3 * w.reference);
            break;
        case AwardTest::Triplicate: {
            const int s = w.score[1];
            // Stops adding after the first triplicate, so the count stays at 0 or 1; its badge
            // shows no number. The three scores are equal, so the first one stands for all of
            // them.
            if (o.count == 0 && IsTriplicate(s, w.score[2], w.score[3])) o.add(w.date, s, 0);
            break;
        }
        }
    }
    return o;
}

std::string Number(long long n) { return std::to_string(n); }

// Expects at least one occurrence, since the date comes from the first. The triplicate has its own
// layout and returns before `showsFirst` is looked at.
std::vector<BadgeLine> ReceivedLines(const AwardRule& rule, const Occurrences& o) {
    const std::string date = FormatDate(o.firstDate, DateFormat::MmDdYy);
    if (rule.test == AwardTest::Triplicate) {
        return {{"Received!", FirstLine},
                {"Date: " + date, TriplicateDateLine},
                {"Scores: " + Number(o.first), TriplicateScoresLine}};
    }
    std::vector<BadgeLine> lines{
        {"Received!", FirstLine}, {"Number: " + Number(o.count), NumberLine}, {"First Date: " + date, DateLine}};
    if (!rule.showsFirst) return lines;
    const std::string over = " - " + Number(o.over) + " over";
    switch (rule.test) {
    case AwardTest::GameAtLeast:
        lines.push_back({"First Game: " + Number(o.first), FirstScoreLine});
        break;
    case AwardTest::SeriesAtLeast:
        lines.push_back({"First Series: " + Number(o.first), FirstScoreLine});
        break;
    case AwardTest::GameOverAverage:
        lines.push_back({"First Score: " + Number(o.first) + over, FirstScoreLine});
        break;
    case AwardTest::SeriesOverAverage:
        lines.push_back({"First Series: " + Number(o.first) + over, FirstScoreLine});
        break;
    case AwardTest::Triplicate:
        break;
    }
    return lines;
}

// The whole part (rounded down) of the league average, adjustments included.
long long WholeLeagueAverage(const League& lg) {
    return static_cast<long long>(std::floor(static_cast<double>(LeagueAverage(lg))));
}

std::vector<BadgeLine> NotReceivedLines(const AwardRule& rule, const League& lg, bool threeGames) {
    // Comes first, so a league without three games per week sees this notice instead of a needed
    // score it could not use.
    if (NeedsThreeGames(rule.test) && !threeGames)
        return {{"Only Available", FirstLine}, {"in 3 game sets", NeededLine}};
    std::vector<BadgeLine> lines{{"Not Received", FirstLine}};
    if (rule.test == AwardTest::GameOverAverage)
        lines.push_back({"Score needed: " + Number(WholeLeagueAverage(lg) + rule.threshold), NeededLine});
    // The average is rounded down before it is tripled: 172.9 with a threshold of 100 gives 172 *
    // 3 + 100 = 616.
    if (rule.test == AwardTest::SeriesOverAverage)
        lines.push_back({"Series needed: " + Number(WholeLeagueAverage(lg) * 3 + rule.threshold), NeededLine});
    return lines;
}

}  // namespace

// The running values built here last until the call returns, which is enough because the awards
// keep no reference to them.
std::array<Award, AwardCount> TrophyCase(const League& lg) { return TrophyCase(lg, RunningValues(lg)); }

std::array<Award, AwardCount> TrophyCase(const League& lg, const RunningValues& run) {
    const std::vector<WeekFacts> weeks = FactsOf(lg, run);
    const bool threeGames = lg.GamesPerWeek == 3;
    std::array<Award, AwardCount> awards;
    for (std::size_t i = 0; i < AwardTable.size(); ++i) {
        const AwardRule& rule = AwardTable[i];
        Award& a = awards[i];
        // Points into the constant table, so an award stays valid after the league and its running
        // values are gone.
        a.rule = &rule;
        // A skipped test yields an empty result with count 0, which leads to the not received
        // lines below.
        const Occurrences o = NeedsThreeGames(rule.test) && !threeGames ? Occurrences{} : Test(rule, weeks, lg.games());
        a.received = o.count > 0;
        a.lines = a.received ? ReceivedLines(rule, o) : NotReceivedLines(rule, lg, threeGames);
    }
    return awards;
}

}  // namespace pv
