/*
 * Builds small leagues in memory and checks the season statistics against figures worked out by
 * hand, by a slower reference, or by comparing two leagues that must read alike. Build turns lists
 * of scores into dated weeks, and AllFigures flattens a league into named values, so a mismatch
 * names the routine that differs. The six high and low searches go through one table, which pairs
 * each function with its field in the summary. A search returns its value and writes the date of
 * its week through a reference, so each call here starts from a known date to show whether
 * anything was written. The tests share no changing state and can run in any order.
 */
#include "core/statistics.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

using Scores = std::vector<std::vector<int>>;

// Week w of a built league is dated DateOf(w).
double DateOf(int w) { return 35000.0 + 7.0 * w; }

// A cleared league with `games` games per week whose slots 1, 2, ... hold the
// given weeks (-1 = not bowled). A week may list more scores than `games`,
// to fill columns that the league does not use.
League Build(int games, const Scores& weeks)
{
    League lg;
    // The cast lets values up to 255 through unchanged, which the damaged league with 200 games
    // per week relies on.
    lg.GamesPerWeek = static_cast<std::uint8_t>(games);
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        WeekSlot& slot = lg.week(static_cast<int>(i) + 1);
        slot.WeekDate = DateOf(static_cast<int>(i) + 1);
        // Scores are numbered from 1, so list element 0 goes to Score[1]. A game that a short list
        // leaves out keeps what a cleared slot holds.
        for (std::size_t g = 0; g < weeks[i].size(); ++g) slot.Score[g + 1] = static_cast<std::int16_t>(weeks[i][g]);
    }
    return lg;
}

using SearchFn = std::int16_t (*)(const League&, double&);

// Built weeks are dated from 35007 on, so finding this value after a search proves that the search
// left the caller's variable alone.
constexpr double Untouched = -123.0;

// Ties a search function to the summary field that must agree with it. The member pointer lets one
// loop read the matching field from any LeagueSummary.
struct NamedSearch {
    const char* name;
    SearchFn fn;
    DatedFigure LeagueSummary::*field;
};

// AllFigures, the cleared-league test and the summary test all walk this table, so a search added
// here is covered by all three.
const NamedSearch Searches[] = {
    {"HighGame", HighGame, &LeagueSummary::highGame},          {"LowGame", LowGame, &LeagueSummary::lowGame},
    {"HighSeries", HighSeries, &LeagueSummary::highSeries},    {"LowSeries", LowSeries, &LeagueSummary::lowSeries},
    {"HighAverage", HighAverage, &LeagueSummary::highAverage}, {"LowAverage", LowAverage, &LeagueSummary::lowAverage},
};

// Every numeric figure of a league, by name, so that two leagues can be
// compared routine by routine. Search dates start from Untouched.
using Figures = std::vector<std::pair<std::string, double>>;

Figures AllFigures(const League& lg)
{
    Figures f;
    auto add = [&](std::string name, double value) { f.emplace_back(std::move(name), value); };
    add("WeeksBowled", WeeksBowled(lg));
    add("GamesBowled", GamesBowled(lg));
    add("TotalPins", TotalPins(lg));
    add("LeagueAverage", LeagueAverage(lg));
    add("TotalPointsWon", TotalPointsWon(lg));
    add("TotalPointsLost", TotalPointsLost(lg));
    // Slot 0 is included on purpose: it lies before the first week, and its figures must also
    // agree between compared leagues.
    for (int w = 0; w <= WeekSlots; ++w) {
        const std::string n = std::to_string(w);
        add("WeekSeries " + n, WeekSeries(lg, w));
        add("WeekGamesBowled " + n, WeekGamesBowled(lg, w));
        add("GamesThroughWeek " + n, GamesThroughWeek(lg, w));
        add("AverageThroughWeek " + n, AverageThroughWeek(lg, w));
        add("AverageBeforeWeek " + n, AverageBeforeWeek(lg, w));
    }
    for (int g = 1; g <= MaxGames; ++g) add("GameNumberAverage " + std::to_string(g), GameNumberAverage(lg, g));
    for (const NamedSearch& s : Searches) {
        // The date is reset for each search; otherwise a date written by one search would hide
        // that the next one wrote none.
        double date = Untouched;
        add(s.name, s.fn(lg, date));
        add(std::string(s.name) + " date", date);
    }
    return f;
}

// Depends on the " date" suffix that AllFigures appends. A numeric figure whose name ended the
// same way would be expected to hold Untouched instead of 0.
bool IsDate(const std::string& name) { return name.ends_with(" date"); }

TEST(StatisticsCleared, EveryFigureIsZeroAndNoDateIsWritten)
{
    const League lg;
    for (const auto& [name, value] : AllFigures(lg)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value, IsDate(name) ? Untouched : 0.0);
    }
    const LeagueSummary s = Summarize(lg);
    for (const NamedSearch& search : Searches) EXPECT_FALSE((s.*search.field).taken) << search.name;

    // The condition numbers 0 to 6 have a text slot each, which is blank in a cleared league and
    // gives an empty name. From 7 on there is no slot, so the fixed word is returned.
    for (std::uint8_t c = 0; c < LaneConditions; ++c) EXPECT_EQ(LaneConditionName(lg, c), "");
    EXPECT_EQ(LaneConditionName(lg, 7), "Unsure");
    EXPECT_EQ(BallNameOf(lg, 0), "Unknown");
    EXPECT_EQ(BallNameOf(lg, 5), "Unassigned");
}

// GamesBowled, TotalPins and LeagueAverage include the adjustments and are
// summed wide, so neither a large adjustment nor a negative one misleads them.
TEST(StatisticsTotals, GamesPinsAndAverage)
{
    constexpr std::int32_t PinsMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        Scores weeks;
        std::int16_t adjGames;
        std::int32_t adjPins;
        std::int16_t games;
        std::int32_t pins;
        float average;
    };
    // The last two rows show where clamping happens. 32767 + 3 games is reported as 32767, yet the
    // average divides by the true 32770. PinsMax - 100 + 600 is reported as PinsMax, yet the
    // average uses the unclamped sum. In the negative rows 3 - 3 and 3 - 5 leave no positive game
    // count, and the average is 0 instead of a division by zero or a negative figure.
    const Case cases[] = {
        {"adjustments only", {}, 12, 2100, 12, 2100, 175.0f},
        {"531 in 3", {{177, 177, 177}}, 0, 0, 3, 531, 177.0f},
        {"530 in 3", {{176, 177, 177}}, 0, 0, 3, 530, static_cast<float>(530.0 / 3.0)},
        {"gutter game is bowled", {{0, 200, 200}}, 0, 0, 3, 400, static_cast<float>(400.0 / 3.0)},
        {"missed games skipped", {{200, -1, 100}, {-1, -1, -1}}, 0, 0, 2, 300, 150.0f},
        {"negative AdjGames to 0", {{200, 200, 200}}, -3, 0, 0, 600, 0.0f},
        {"negative AdjGames below 0", {{200, 200, 200}}, -5, 0, -2, 600, 0.0f},
        {"AdjGames at its limit",
         {{200, 200, 200}},
         32767,
         32767 * 180,
         32767,
         32767 * 180 + 600,
         static_cast<float>((32767.0 * 180 + 600) / 32770.0)},
        {"AdjPins near its limit",
         {{200, 200, 200}},
         10,
         PinsMax - 100,
         13,
         PinsMax,
         static_cast<float>((static_cast<double>(PinsMax) - 100 + 600) / 13.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        League lg = Build(3, c.weeks);
        lg.AdjGames = c.adjGames;
        lg.AdjPins = c.adjPins;
        EXPECT_EQ(GamesBowled(lg), c.games);
        EXPECT_EQ(TotalPins(lg), c.pins);
        // The floats are compared exactly, so the expected values are divided as doubles and
        // narrowed once at the end.
        EXPECT_EQ(LeagueAverage(lg), c.average);
    }
}

TEST(StatisticsTotals, RunningFiguresLeaveAdjustmentsOut)
{
    // LeagueAverage gives 175 for these adjustments, but no week is dated, so the running averages
    // stay 0 and the searches have no week whose date they could write.
    League adjOnly;
    adjOnly.AdjGames = 12;
    adjOnly.AdjPins = 2100;
    double date = Untouched;
    EXPECT_EQ(AverageThroughWeek(adjOnly, 1), 0.0f);
    EXPECT_EQ(HighAverage(adjOnly, date), 0);
    EXPECT_EQ(LowAverage(adjOnly, date), 0);
    EXPECT_EQ(date, Untouched);

    League lg = Build(3, {{180, 180, 180}});
    lg.AdjGames = 12;
    lg.AdjPins = 2400;
    // (540 + 2400) pins over (3 + 12) games is 196, while the running figures below see only 540
    // pins in 3 games, which is 180.
    EXPECT_EQ(LeagueAverage(lg), static_cast<float>(2940.0 / 15.0));
    EXPECT_EQ(GamesThroughWeek(lg, 1), 3);
    EXPECT_EQ(AverageThroughWeek(lg, 1), 180.0f);
    EXPECT_EQ(HighAverage(lg, date), 180);
    EXPECT_EQ(AverageBeforeWeek(lg, 1), 180);
}

// Points add up as 32-bit floats in week order, the adjustment last; the
// values near 2^24 show a wrong order or a wider accumulator.
TEST(StatisticsTotals, PointsAccumulateAsFloatsInWeekOrder)
{
    constexpr float Big = 16777216.0f;  // 2^24: above it, float steps are 2
    struct Case {
        const char* name;
        std::vector<float> weeks;
        float adj;
        float total;
    };
    // In the second row Big + 1 rounds back to Big twice, where a double would reach Big + 2. In
    // the third, 1 + 1 = 2 survives being added to Big; starting from the adjustment would lose
    // both ones.
    const Case cases[] = {
        {"halves", {2.5f, 3.0f, 0.5f}, 1.5f, 7.5f},
        {"week by week", {Big, 1.0f, 1.0f}, 0.0f, Big},
        {"adjustment last", {1.0f, 1.0f}, Big, Big + 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scores serve only to give dated weeks, because points count for slots 1 to
        // WeeksBowled.
        League lg = Build(3, Scores(c.weeks.size(), {150, 150, 150}));
        for (std::size_t i = 0; i < c.weeks.size(); ++i) {
            lg.week(static_cast<int>(i) + 1).WeekPointsWon = c.weeks[i];
            lg.week(static_cast<int>(i) + 1).WeekPointsLost = c.weeks[i];
        }
        // An undated slot after the weeks is not a bowled week.
        lg.week(static_cast<int>(c.weeks.size()) + 1).WeekPointsWon = 100.0f;
        lg.week(static_cast<int>(c.weeks.size()) + 1).WeekPointsLost = 100.0f;
        lg.AdjPointsWon = c.adj;
        lg.AdjPointsLost = c.adj;
        EXPECT_EQ(TotalPointsWon(lg), c.total);
        EXPECT_EQ(TotalPointsLost(lg), c.total);
    }
}

TEST(StatisticsTotals, WeeksAreCountedAnywhereButReadFromSlotOne)
{
    // Slots 1, 2 and 50 are dated, so the count is 3 and slots 1 to 3 are read. The undated slot 3
    // adds its 120 to 600 for 720 pins in 7 games, and the 300 in slot 50 is not seen.
    League lg = Build(3, {{100, 100, 100}, {100, 100, 100}});
    lg.week(50).WeekDate = DateOf(50);
    lg.week(50).Score[1] = 300;
    lg.week(3).Score[2] = 120;  // undated, but slot 3 is within 1..WeeksBowled
    EXPECT_EQ(WeeksBowled(lg), 3);
    EXPECT_EQ(GamesBowled(lg), 7);
    EXPECT_EQ(TotalPins(lg), 720);
    double date = Untouched;
    EXPECT_EQ(HighGame(lg, date), 120);
    // The high game lies in the undated slot 3, so the search writes that slot's empty date over
    // Untouched.
    EXPECT_EQ(date, EmptyDate);
}

TEST(StatisticsWeeks, SeriesGamesAndRunningAverages)
{
    // Running averages 180.5, 179.5, 181.17 after weeks 1..3.
    const League lg = Build(2, {{180, 181}, {178, 179}, {184, 185}});
    struct Case {
        int w;
        std::int16_t series, games, gamesThrough;
        float averageThrough;
        std::int16_t averageBefore;
    };
    // The average before a week is the running average of the week before, cut to a whole number:
    // 180.5 gives 180 for week 2 and 179.5 gives 179 for week 3. Week 4 was not bowled, so its own
    // figures are 0 while the running ones stay at 1087 pins in 6 games.
    const Case cases[] = {
        {1, 361, 2, 2, 180.5f, 180},  // week 1 is measured against its own average
        {2, 357, 2, 4, 179.5f, 180},
        {3, 369, 2, 6, static_cast<float>(1087.0 / 6.0), 179},
        {4, 0, 0, 6, static_cast<float>(1087.0 / 6.0), 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(WeekSeries(lg, c.w), c.series);
        EXPECT_EQ(WeekGamesBowled(lg, c.w), c.games);
        EXPECT_EQ(GamesThroughWeek(lg, c.w), c.gamesThrough);
        EXPECT_EQ(AverageThroughWeek(lg, c.w), c.averageThrough);
        EXPECT_EQ(AverageBeforeWeek(lg, c.w), c.averageBefore);
    }
    EXPECT_EQ(WeekGamesBowled(lg, 0), 0);
    EXPECT_EQ(GamesThroughWeek(lg, 0), 0);
    EXPECT_EQ(AverageThroughWeek(lg, 0), 0.0f);
}

TEST(StatisticsWeeks, GameNumberAverageCountsWeeksWhereTheGameWasBowled)
{
    // Game 1 averages (150 + 171) / 2 = 160.5. Game 2 averages (180 + 0) / 2 = 90, since a gutter
    // game counts as bowled. Game 3 was bowled only once, so its 200 is divided by 1 and not by
    // the three weeks.
    const League lg = Build(3, {{150, -1, 200}, {171, 180, -1}, {-1, 0, -1}});
    EXPECT_EQ(GameNumberAverage(lg, 1), 160.5f);
    EXPECT_EQ(GameNumberAverage(lg, 2), 90.0f);
    EXPECT_EQ(GameNumberAverage(lg, 3), 200.0f);
    EXPECT_EQ(WeekSeries(lg, 1), 350);
    EXPECT_EQ(WeekGamesBowled(lg, 1), 2);
    EXPECT_EQ(WeekSeries(lg, 3), 0);
    EXPECT_EQ(WeekGamesBowled(lg, 3), 1);
}

TEST(StatisticsWeeks, ArgumentsOutOfRangeGiveZero)
{
    // Every slot and game is filled, so an argument pulled into range instead of rejected would
    // return something other than 0.
    const League lg = Build(MaxGames, Scores(WeekSlots, std::vector<int>(MaxGames, 200)));
    for (int w : {-1, 0, 100, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(w);
        // For week 0 only the number of games is checked on this full league; its other figures
        // are checked on leagues with fewer weeks.
        if (w != 0) {
            EXPECT_EQ(WeekSeries(lg, w), 0);
            EXPECT_EQ(AverageBeforeWeek(lg, w), 0);
            EXPECT_EQ(GamesThroughWeek(lg, w), 0);
            EXPECT_EQ(AverageThroughWeek(lg, w), 0.0f);
        }
        EXPECT_EQ(WeekGamesBowled(lg, w), 0);
    }
    for (int g : {-1, 0, 10, 1000}) EXPECT_EQ(GameNumberAverage(lg, g), 0.0f) << g;
}

TEST(StatisticsDamaged, ScoresAtTheSixteenBitLimitDoNotWrap)
{
    League lg = Build(MaxGames, Scores(2, std::vector<int>(MaxGames, 32767)));
    lg.week(2).Score[9] = -5;  // a damaged "not bowled" mark is skipped like -1
    double date = Untouched;
    // The sum is 9 * 32767 = 294903, which is held at the largest 16-bit value. The pin total
    // below is 32 bits wide and keeps all 17 * 32767.
    EXPECT_EQ(WeekSeries(lg, 1), 32767);
    EXPECT_EQ(WeekGamesBowled(lg, 2), 8);
    EXPECT_EQ(GamesBowled(lg), 17);
    EXPECT_EQ(TotalPins(lg), 17 * 32767);
    EXPECT_EQ(LeagueAverage(lg), 32767.0f);
    EXPECT_EQ(AverageThroughWeek(lg, 2), 32767.0f);
    EXPECT_EQ(HighSeries(lg, date), 32767);
    // Week 1 sums nine games and week 2 eight, but both series are held at 32767. That makes them
    // tie, and a tie goes to the later week.
    EXPECT_EQ(date, DateOf(2));
    EXPECT_EQ(HighAverage(lg, date), 32767);
}

// A GamesPerWeek above 9 reads as 9 everywhere: the figures equal those of
// the same league with 9, and full weeks count as complete for LowSeries.
TEST(StatisticsDamaged, GamesPerWeekAboveNineReadsAsNine)
{
    const Scores weeks = {{150, 160, 170, 180, 190, 200, 210, 220, 230},
                          {100, 110, 120, 130, 140, 150, 160, 170, 180},
                          {-1, 110, 120, 130, 140, 150, 160, 170, 180}};
    const League damaged = Build(200, weeks);
    EXPECT_EQ(AllFigures(damaged), AllFigures(Build(MaxGames, weeks)));
    double date = Untouched;
    // The complete weeks sum to 1710 and 1260. Week 3 has only 1160 but misses a game, so it does
    // not compete. If 200 were taken literally, no week would be complete and the result would be
    // 0.
    EXPECT_EQ(LowSeries(damaged, date), 1260);
    EXPECT_EQ(date, DateOf(2));
}

TEST(StatisticsColumns, ScoresBeyondGamesPerWeekAreIgnoredEverywhere)
{
    const Scores clean = {{150, 160, 170}, {-1, 200, 210}, {90, 100, 110}};
    Scores cluttered = clean;
    // Fills games 4 to 9. The 300s would beat every high and the 0s every low, so a routine that
    // reads past GamesPerWeek changes its figure.
    for (auto& week : cluttered) week.insert(week.end(), {300, 0, 300, 0, 300, 0});
    EXPECT_EQ(AllFigures(Build(3, cluttered)), AllFigures(Build(3, clean)));
}

// Each search against the rule: value, and the week whose date it writes
// (0 = date left as the caller had it).
TEST(StatisticsSearches, HighsAndLows)
{
    const Scores averages = {{180, 181}, {178, 179}, {184, 185}};  // 180.5, 179.5, 181.17
    struct Case {
        const char* name;
        SearchFn fn;
        int games;
        Scores weeks;
        std::int16_t value;
        int week;
    };
    // Ties go to the latest week. HighGame and LowGame need a bowled game before they write a
    // date, and LowSeries needs a complete week, but HighSeries takes a dated week without games
    // at 0. The averages also count such a week: before any game the running average is 0, so
    // LowAverage takes week 1, while HighAverage moves on to week 2 once 200 is reached.
    const Case cases[] = {
        {"high game tie",
         HighGame,
         3,
         {{150, 160, 170},
          {150, 160, 170},
          {150, 245, 170},
          {150, 160, 170},
          {150, 160, 170},
          {150, 160, 170},
          {245, 160, 170},
          {150, 160, 170}},
         245,
         7},
        {"low game tie", LowGame, 3, {{150, 160, 170}, {101, 160, 170}, {150, 160, 170}, {150, 160, 101}}, 101, 4},
        {"low game: gutter game", LowGame, 3, {{150, 160, 170}, {150, 0, 170}, {150, 160, 170}}, 0, 2},
        {"low game: first game missed", LowGame, 3, {{-1, 150, 170}, {180, 190, 200}}, 150, 1},
        {"low game: nothing bowled", LowGame, 3, {{-1, -1, -1}}, 0, 0},
        {"high game: all gutter games", HighGame, 2, {{0, 0}, {0, 0}}, 0, 2},
        {"high game: nothing bowled", HighGame, 2, {{-1, -1}}, 0, 0},
        {"high series tie",
         HighSeries,
         3,
         {{150, 150, 150}, {200, 200, 200}, {190, 190, 190}, {200, 200, 200}},
         600,
         4},
        {"high series counts partial weeks", HighSeries, 3, {{250, 260, -1}, {150, 150, 150}}, 510, 1},
        {"high series: week with no game", HighSeries, 3, {{-1, -1, -1}, {-1, -1, -1}}, 0, 2},
        {"low series tie", LowSeries, 3, {{150, 150, 150}, {200, 200, 200}, {150, 150, 150}, {180, 180, 180}}, 450, 3},
        {"low series skips partial weeks", LowSeries, 3, {{150, 160, -1}, {170, 170, 180}}, 520, 2},
        {"high series with partial week", HighSeries, 3, {{150, 160, -1}, {170, 170, 180}}, 520, 2},
        {"low series: no complete week", LowSeries, 3, {{150, 160, -1}, {-1, 170, 180}}, 0, 0},
        {"high average", HighAverage, 2, averages, 181, 3},
        {"low average", LowAverage, 2, averages, 179, 2},
        {"high average tie", HighAverage, 3, {{200, 200, 200}, {200, 200, 200}, {150, 150, 150}}, 200, 2},
        {"low average tie", LowAverage, 3, {{150, 150, 150}, {150, 150, 150}, {200, 200, 200}}, 150, 2},
        {"low average takes week 1", LowAverage, 3, {{150, 150, 150}, {200, 200, 200}}, 150, 1},
        {"low average: no game yet", LowAverage, 3, {{-1, -1, -1}, {200, 200, 200}}, 0, 1},
        {"high average: no game yet", HighAverage, 3, {{-1, -1, -1}, {200, 200, 200}}, 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const League lg = Build(c.games, c.weeks);
        double date = Untouched;
        EXPECT_EQ(c.fn(lg, date), c.value);
        EXPECT_EQ(date, c.week == 0 ? Untouched : DateOf(c.week));
    }
}

// With no week to take, LowAverage keeps its start value, week 1's running
// average, which reads slot 1 whether or not it is dated.
TEST(StatisticsSearches, LowAverageWithoutWeeksKeepsItsStartValue)
{
    // 451 pins in 3 games is 150.33, cut to 150. Clearing the date below leaves no bowled week, so
    // HighAverage keeps its own start value of 0.
    League lg = Build(3, {{150, 150, 151}});
    lg.week(1).WeekDate = EmptyDate;
    double date = Untouched;
    EXPECT_EQ(LowAverage(lg, date), 150);
    EXPECT_EQ(HighAverage(lg, date), 0);
    EXPECT_EQ(date, Untouched);
}

// A reference straight from the definitions: every game in turn, and the
// running average recomputed for every week.
LeagueSummary Reference(const League& lg)
{
    LeagueSummary r;
    // Value, date and the taken flag are replaced together. Callers pass >= or <= as the
    // condition, which lets a later week win a tie.
    auto take = [](DatedFigure& f, bool taken, int value, double date) {
        if (taken) f = {static_cast<std::int16_t>(value), date, true};
    };
    // The low figures start at 0, which no positive score could undercut, so the first candidate
    // must be accepted whatever its value. The highs need no such flag, because scores from 0 up
    // already pass >= 0.
    bool haveLowGame = false;
    bool haveLowSeries = false;
    // Sets the value without marking it taken, as LowAverage does: with no bowled week the figure
    // stands but there is no date.
    r.lowAverage.value = static_cast<std::int16_t>(AverageThroughWeek(lg, 1));
    for (int w = 1; w <= WeeksBowled(lg); ++w) {
        const double date = lg.week(w).WeekDate;
        for (int g = 1; g <= lg.games(); ++g) {
            const int s = lg.week(w).Score[static_cast<std::size_t>(g)];
            if (s < 0) continue;
            take(r.highGame, s >= r.highGame.value, s, date);
            take(r.lowGame, !haveLowGame || s <= r.lowGame.value, s, date);
            haveLowGame = true;
        }
        const int series = WeekSeries(lg, w);
        take(r.highSeries, series >= r.highSeries.value, series, date);
        if (WeekGamesBowled(lg, w) == lg.games()) {
            take(r.lowSeries, !haveLowSeries || series <= r.lowSeries.value, series, date);
            haveLowSeries = true;
        }
        // Averages are cut to whole numbers before they are compared, so 180.2 after 180.5 is a
        // tie and moves the date to the later week.
        const int average = static_cast<int>(AverageThroughWeek(lg, w));
        take(r.highAverage, average >= r.highAverage.value, average, date);
        take(r.lowAverage, average <= r.lowAverage.value, average, date);
    }
    return r;
}

// Makes a repeatable league from a seed: the same arguments give the same scores on every run, so
// a failure can be reproduced.
League Generated(int weeks, int games, unsigned seed)
{
    Scores s(static_cast<std::size_t>(weeks), std::vector<int>(static_cast<std::size_t>(games)));
    for (auto& week : s) {
        for (int& score : week) {
            // Unsigned arithmetic wraps by definition, which this generator needs. The next line
            // uses the upper bits, because the low bits of such a generator repeat after short
            // cycles.
            seed = seed * 1103515245u + 12345u;
            const unsigned r = (seed >> 16) % 64;
            // About one game in 64 is missed and one in 64 is a gutter game. The rest are even
            // scores from 124 to 246, few enough values for ties to be common in a long season.
            score = r == 0 ? -1 : r == 1 ? 0 : 120 + static_cast<int>(r) * 2;
        }
    }
    League lg = Build(games, s);
    for (int w = 1; w <= weeks; ++w) lg.week(w).WeekPointsWon = 0.5f * static_cast<float>(w % 5);
    lg.AdjGames = 9;
    lg.AdjPins = 1500;
    lg.AdjPointsWon = 3.5f;
    return lg;
}

TEST(StatisticsSummary, MatchesTheNamedFunctionsAndTheDefinitions)
{
    League adjOnly;
    adjOnly.AdjGames = 12;
    adjOnly.AdjPins = 2100;
    // These cover no weeks, adjustments alone, missed and gutter games, averages with fractions,
    // every slot and game in use, and a partly filled season.
    const League fixtures[] = {
        League(),
        adjOnly,
        Build(3, {{150, 160, -1}, {170, 170, 180}, {-1, -1, -1}, {0, 245, 245}}),
        Build(2, {{180, 181}, {178, 179}, {184, 185}}),
        Generated(WeekSlots, MaxGames, 1),
        Generated(40, 3, 7),
    };
    for (const League& lg : fixtures) {
        const LeagueSummary s = Summarize(lg);
        EXPECT_EQ(s.weeksBowled, WeeksBowled(lg));
        EXPECT_EQ(s.gamesBowled, GamesBowled(lg));
        EXPECT_EQ(s.totalPins, TotalPins(lg));
        EXPECT_EQ(s.leagueAverage, LeagueAverage(lg));
        EXPECT_EQ(s.totalPointsWon, TotalPointsWon(lg));
        EXPECT_EQ(s.totalPointsLost, TotalPointsLost(lg));
        const LeagueSummary ref = Reference(lg);
        for (const NamedSearch& search : Searches) {
            SCOPED_TRACE(search.name);
            const DatedFigure& f = s.*search.field;
            const DatedFigure& expected = ref.*search.field;
            double date = Untouched;
            EXPECT_EQ(search.fn(lg, date), f.value);
            // The taken flag must say exactly whether the separate search writes a date, which
            // also covers the case where a value exists without a week.
            EXPECT_EQ(date, f.taken ? f.date : Untouched);
            EXPECT_EQ(f.value, expected.value);
            EXPECT_EQ(f.taken, expected.taken);
            // Without a week the date has no meaning, so only the flag and the value have to match
            // the reference.
            if (f.taken) {
                EXPECT_EQ(f.date, expected.date);
            }
        }
    }
}

TEST(StatisticsNames, LaneConditionsAndBalls)
{
    League lg;
    // The last name is split because a hex escape takes in every hex digit that follows, and the c
    // of "che" would become part of it. The outer spaces are there to be trimmed.
    const char* names[] = {"  Fresh Oil ",
                           "Very Oily",
                           "Oily",
                           "Average",
                           "Dry",
                           "Very Dry",
                           "S\xe9"
                           "che  "};
    for (int c = 0; c < LaneConditions; ++c)
        lg.ExtraText[static_cast<std::size_t>(FirstLaneConditionText + c)] = names[c];
    // This is the slot right after the seven condition names. Number 7 would return its text if
    // the range were not checked.
    lg.ExtraText[97] = "Slot 97";
    struct Case {
        std::uint8_t number;
        const char* name;
    };
    const Case conditions[] = {{0, "Fresh Oil"},
                               {1, "Very Oily"},
                               {5, "Very Dry"},
                               {6,
                                "S\xe9"
                                "che"},
                               {7, "Unsure"},
                               {8, "Unsure"},
                               {255, "Unsure"}};
    for (const Case& c : conditions) EXPECT_EQ(LaneConditionName(lg, c.number), c.name) << int(c.number);

    lg.BallName[0] = "House Ball";
    lg.BallName[3] = "  Hammer  ";
    // Ball 5 is a valid number without a name, so it is unassigned. Numbers 6 and 200 lie beyond
    // the named balls and fall back to ball 0, which reads as Unknown only while it has no name
    // itself.
    const Case balls[] = {{0, "House Ball"}, {3, "Hammer"}, {5, "Unassigned"}, {6, "House Ball"}, {200, "House Ball"}};
    // The number is converted to int for the message, because an 8-bit value would print as a
    // character.
    for (const Case& c : balls) EXPECT_EQ(BallNameOf(lg, c.number), c.name) << int(c.number);
}

}  // namespace
}  // namespace pv
