/*
 * Checks the figures worked out when a week's scores are entered: the week's own series and
 * average, and the season's totals and averages before and after it. Build makes a league with the
 * weeks already bowled, a Case adds the newly entered games and the expected results, and one loop
 * compares them all. The season figures join the earlier scores, the league's adjustments and, for
 * the new totals, the entered week.
 */
#include "core/finaltally.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

// A league of `games` games a week holding `weeks` (-1 = not bowled).
League Build(int games, const std::vector<std::vector<int>>& weeks, std::int32_t adjPins = 0, std::int16_t adjGames = 0,
             std::int16_t adjWeeks = 0)
{
    League lg;
    lg.GamesPerWeek = static_cast<std::uint8_t>(games);
    lg.SeasonGoal = 190;
    lg.AdjPins = adjPins;
    lg.AdjGames = adjGames;
    lg.AdjWeeks = adjWeeks;
    for (std::size_t w = 0; w < weeks.size(); ++w) {
        // Weeks and games count from 1 in the league but from 0 in the vectors, so both indexes
        // move up by one.
        WeekSlot& slot = lg.week(static_cast<int>(w) + 1);
        slot.WeekDate = DateSerial(2023, 9, 5) + 7.0 * static_cast<double>(w);
        for (std::size_t g = 0; g < weeks[w].size(); ++g) slot.Score[g + 1] = static_cast<std::int16_t>(weeks[w][g]);
    }
    return lg;
}

struct Case {
    const char* name;
    League league;
    std::vector<std::int16_t> entered;  // the week's games 1..G
    int week, games, series;
    // The week's average drops trailing zeros, as in 190.5, while the two season averages keep
    // four decimals.
    const char* average;
    const char* previous;
    const char* next;
    // These include the adjustments and the entered week: one week bowled, an AdjWeeks of 4 and
    // the new week make totalWeeks 6, while week stays 2.
    std::int64_t pins, totalGames, totalWeeks;
};

TEST(FinalTally, FiguresOfTheWeekAndTheSeason)
{
    // 2413 pins in 14 games: 172.357142..., whose 32-bit float reads
    // 172.35715 and would round a second time to 172.3572.
    const League fourteen =
        Build(3, {{170, 180, 175}, {160, 165, 190}, {170, 180, 175}, {160, 170, 165}, {-1, 173, 180}});
    // A score of 0 is a bowled game, a negative one is not. So 200, 0 and 172 make 372 pins in 3
    // games, and with the earlier 2413 in 14 the new average is 2785 / 17 = 163.8235. Adjustments
    // of 2100 pins and 12 games make the previous average (450 + 2100) / (3 + 12) = 170.
    const Case cases[] = {
        {"a new league, nothing bowled", Build(3, {}), {-1, -1, -1}, 1, 0, 0, "0", "0.0000", "0.0000", 0, 0, 1},
        {"every game bowled", Build(3, {}), {176, 177, 176}, 1, 3, 529, "176.3333", "0.0000", "176.3333", 529, 3, 1},
        {"game 2 not bowled", Build(3, {}), {200, -1, 181}, 1, 2, 381, "190.5", "0.0000", "190.5000", 381, 2, 1},
        {"a previous average rounded once", fourteen, {-1, -1, -1}, 6, 0, 0, "0", "172.3571", "172.3571", 2413, 14, 6},
        {"the week added to it", fourteen, {200, 0, 172}, 6, 3, 372, "124", "172.3571", "163.8235", 2785, 17, 6},
        {"a damaged negative score is not bowled",
         Build(3, {}),
         {-5, 150, 300},
         1,
         2,
         450,
         "225",
         "0.0000",
         "225.0000",
         450,
         2,
         1},
        {"adjustments count in the season only",
         Build(3, {{150, 150, 150}}, 2100, 12, 4),
         {180, 180, 180},
         2,
         3,
         540,
         "180",
         "170.0000",
         "171.6667",
         3090,
         18,
         6},
        // Totals beyond the 16-bit GamesBowled are not cut.
        {"a large games adjustment",
         Build(1, {{300}}, 300 * 32767, 32767),
         {300},
         2,
         1,
         300,
         "300",
         "300.0000",
         "300.0000",
         300LL * 32769,
         32769,
         2},
        // A games adjustment that makes the games negative gives an average of 0.
        {"damaged negative adjustment",
         Build(1, {{200}}, 0, -5),
         {100},
         2,
         1,
         100,
         "100",
         "0.0000",
         "0.0000",
         300,
         -3,
         2},
        {"entries beyond the games per week",
         Build(2, {}),
         {100, 120, 300, 300},
         1,
         2,
         220,
         "110",
         "0.0000",
         "110.0000",
         220,
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FinalTally t = ComputeFinalTally(c.league, c.entered, DateSerial(2024, 3, 14));
        EXPECT_EQ(t.date, "03/14/24");
        EXPECT_EQ(t.week, c.week);
        EXPECT_EQ(t.games, c.games);
        EXPECT_EQ(t.series, c.series);
        EXPECT_EQ(t.average, c.average);
        EXPECT_EQ(t.previousAverage, c.previous);
        EXPECT_EQ(t.newAverage, c.next);
        EXPECT_EQ(t.goal, 190);
        EXPECT_EQ(t.totalPins, c.pins);
        EXPECT_EQ(t.totalGames, c.totalGames);
        EXPECT_EQ(t.totalWeeks, c.totalWeeks);
    }
}

}  // namespace
}  // namespace pv
