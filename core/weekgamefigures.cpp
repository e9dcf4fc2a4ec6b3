/*
 * Turns a league record into the display texts and chart bars for one bowled game, one week, or
 * one game number across the season. The week and game-number builders read per-week averages from
 * a RunningValues, which their shorter overloads construct for a single call, while the
 * single-game builder asks for its one average directly. Scores are judged against the average
 * that stood before their week, so later weeks do not alter an earlier verdict. Numbers stay
 * integers until they are formatted, and slots not bowled are left out of pins and counts.
 */
#include "core/weekgamefigures.h"

#include <algorithm>
#include <cstddef>

#include "core/cp1252.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/scorelists.h"
#include "core/statistics.h"

namespace pv {

namespace {

const char* const LeagueAndGoal = "League and Goal";

constexpr std::uint8_t OwnColour = 9;  // the week's or the game number's bar
constexpr std::uint8_t LeagueColour = 12;
constexpr std::uint8_t GoalColour = 10;

// Does no range check: w and g are 1-based and g indexes the array directly, so callers must bound
// both first.
int ScoreOf(const League& lg, int w, int g) { return lg.week(w).Score[static_cast<std::size_t>(g)]; }

// How a score (or a series) stands against the average it is judged by.
std::string Difference(std::int64_t value, std::int64_t average, const char* over, const char* under,
                       const char* even) {
    // The smaller number is always subtracted from the larger, so the text never carries a minus
    // sign: 192 against 180 gives 12 with the `over` suffix, 168 gives 12 with `under`. Equality
    // returns `even` without a number.
    if (value > average) return std::to_string(value - average) + over;
    if (value < average) return std::to_string(average - value) + under;
    return even;
}

std::string Plain(std::int64_t v) { return std::to_string(v); }

std::array<FigureBar, 3> Bars(float own, const char* ownLabel, float league, const char* leagueLabel,
                              const League& lg) {
    // Only the first bar's value goes through WholePart; the league average is charted as it was
    // passed in.
    return {{{static_cast<float>(WholePart(own)), OwnColour, ownLabel},
             {league, LeagueColour, leagueLabel},
             {static_cast<float>(lg.SeasonGoal), GoalColour, "Goal"}}};
}

}  // namespace

bool HasBowledGame(const League& lg, int w, int g) {
    // The order matters: && stops at the first failed test, so the score is read only once both
    // indexes are known to be in range.
    return w >= 1 && w <= WeeksBowled(lg) && g >= 1 && g <= lg.games() && IsBowled(ScoreOf(lg, w, g));
}

GameFigures GameStatistics(const League& lg, int w, int g) {
    GameFigures f;
    if (!HasBowledGame(lg, w, g)) return f;
    const WeekSlot& slot = lg.week(w);
    const int score = ScoreOf(lg, w, g);
    const int used = AverageBeforeWeek(lg, w);
    f.weekNumber = Plain(w);
    f.gameNumber = Plain(g);
    f.date = FormatDate(slot.WeekDate, DateFormat::MmmDdYyyy);
    f.score = Plain(score);
    f.averageUsed = Plain(used);
    f.lanes = slot.WeekLanes.utf8();
    f.ballUsed = Utf8FromCp1252(BallNameOf(lg, slot.BallUsed[static_cast<std::size_t>(g)]));
    f.laneCondition = Utf8FromCp1252(LaneConditionName(lg, slot.LaneCond[static_cast<std::size_t>(g)]));
    f.overUnder = Difference(score, used, " Pins Over!", " Pins Under", "You hit your average!");
    return f;
}

WeekFigures WeekStatistics(const League& lg, int w) { return WeekStatistics(lg, w, RunningValues(lg)); }

WeekFigures WeekStatistics(const League& lg, int w, const RunningValues& run) {
    WeekFigures f;
    const int weeks = WeeksBowled(lg);
    // Returning before lg.week(w) keeps an out-of-range week from being read; the caller gets the
    // default, empty figures.
    if (w < 1 || w > weeks) return f;
    const WeekSlot& slot = lg.week(w);
    const int games = lg.games();
    const std::int64_t series = WeekSeries(lg, w);
    const std::int64_t count = WeekGamesBowled(lg, w);
    // Held as 64-bit so that the later product with the game count is computed in 64 bits too.
    // With an average of 180 and two games bowled, a series of 350 is compared with 360 and reads
    // as 10 under.
    const std::int64_t used = run.averageBeforeWeek(w);

    f.caption = "Statistics for Week " + Plain(w);
    f.leagueDate = FormatDate(slot.WeekDate, DateFormat::MmmDdYyyy);
    f.lanes = slot.WeekLanes.utf8();
    f.series = Plain(series);
    // A week can be in range and still hold no bowled game, so the division is skipped for a zero
    // count.
    f.weekAverage = count < 1 ? FormatNumber(0.0, "##0.00") : FormatQuotient(series, count, "##0.00");
    f.averageUsed = Plain(used);
    f.gamesBowled = Plain(count) + " of " + Plain(games);
    f.totalGames = Plain(run.gamesThroughWeek(w));
    f.pointsWon = FormatGeneral(slot.WeekPointsWon);
    f.pointsLost = FormatGeneral(slot.WeekPointsLost);
    f.notes = slot.WeekNotes.utf8();
    f.basedOn = std::string(w == 1 ? "(Based on this week's " : "(Based on last week's ") + Plain(used) + " average)";

    // A negative game count cast to size_t would become a huge reservation, hence the clamp to
    // zero.
    f.rows.reserve(static_cast<std::size_t>(std::max(games, 0)));
    for (int j = 1; j <= games; ++j) {
        const int score = ScoreOf(lg, w, j);
        // A missed game still gets a row, which keeps row j - 1 matched to game j.
        if (!IsBowled(score)) {
            f.rows.push_back({Plain(j), "", "Did not bowl", "", ""});
            continue;
        }
        f.rows.push_back({Plain(j), Plain(score),
                          Utf8FromCp1252(BallNameOf(lg, slot.BallUsed[static_cast<std::size_t>(j)])),
                          Utf8FromCp1252(LaneConditionName(lg, slot.LaneCond[static_cast<std::size_t>(j)])),
                          Difference(score, used, " Pins Over!", " Pins Under", "Even")});
    }
    // A week with a missed game is judged over the games bowled, not over
    // GamesPerWeek.
    f.seriesRow = {"Series", Plain(series), "", "",
                   Difference(series, used * count, " Pins Over Average!", " Pins Under Average", "Even")};

    f.chartTitle1 = "Week " + Plain(w) + " Average vs.";
    f.chartTitle2 = "Running and Goal";
    f.pageChartTitle2 = LeagueAndGoal;
    f.bars = Bars(AverageOf(series, count), "Week", run.averageThroughWeek(w), "League", lg);
    f.hasPrevious = w > 1;
    f.hasNext = w < weeks;
    return f;
}

GameNumberFigures GameNumberStatistics(const League& lg, int g) {
    return GameNumberStatistics(lg, g, RunningValues(lg));
}

GameNumberFigures GameNumberStatistics(const League& lg, int g, const RunningValues& run) {
    GameNumberFigures f;
    const int weeks = WeeksBowled(lg);
    // Guards the loop below, so a game number outside the record reads no score; the texts are
    // still filled in, with zero counts.
    const bool inRecord = g >= 1 && g <= lg.games();
    std::int64_t pins = 0;
    std::int64_t count = 0;
    std::int64_t atOrAbove = 0;
    std::vector<ScoreListEntry> listed;
    for (int i = 1; inRecord && i <= weeks; ++i) {
        const int score = ScoreOf(lg, i, g);
        if (!IsBowled(score)) continue;
        pins += score;
        ++count;
        listed.push_back({score, ListScoreText(score) + "\t" + FormatDate(lg.week(i).WeekDate, DateFormat::MmDdYy)});
        // A score equal to the average counts. Each week brings its own average, so the same score
        // may count in one week and not in another.
        if (score >= run.averageBeforeWeek(i)) ++atOrAbove;
    }
    f.scores = SortedScoreList(std::move(listed));

    f.caption = "Statistics for Game " + Plain(g);
    f.heading = "Game " + Plain(g) + " Scores";
    f.numberOfGames = Plain(count);
    f.numberOfWeeks = Plain(weeks);
    f.totalPins = Plain(pins);
    f.gameAverage = count < 1 ? FormatNumber(0.0, "###.00") : FormatQuotient(pins, count, "###.00");
    // The denominator is games bowled, not weeks: 3 of 4 bowled games gives 75 percent even if the
    // season has 5 weeks. With nothing bowled, a formatted zero replaces the division.
    f.avgOrHigher = Plain(atOrAbove) + " of " + Plain(count) + " (" +
                    (count < 1 ? FormatNumber(0.0, "##0.00") : FormatPercentage(atOrAbove, count, "##0.00")) + "%)";
    f.chartTitle1 = "Game " + Plain(g) + " Average vs.";
    f.chartTitle2 = LeagueAndGoal;
    f.bars = Bars(AverageOf(pins, count), "Game", LeagueAverage(lg), "League", lg);
    f.hasPrevious = g > 1;
    f.hasNext = g < lg.games();
    return f;
}

}  // namespace pv
