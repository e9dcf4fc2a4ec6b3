/*
 * Checks the figures drawn from a league's scores: which games fall within a range, and what a
 * bowler must shoot to raise an average. A small builder turns score tables and adjustments into
 * leagues, which the tests pass to the functions, comparing the finished texts. Adjusted games and
 * pins count in the totals although no week holds them, so they set up averages and percentages
 * without listing games. The expected texts also fix the rounding, which must happen once, on the
 * exact quotient.
 */
#include "core/rangefigures.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

using Scores = std::vector<std::vector<int>>;

// A league of `games` games per week whose weeks 1, 2, ... hold `weeks`
// (-1 = not bowled), week w dated 7 (w - 1) days after 3 September 1996.
League Build(int games, const Scores& weeks, std::int16_t adjGames = 0, std::int32_t adjPins = 0)
{
    League lg;
    lg.GamesPerWeek = static_cast<std::uint8_t>(games);
    lg.AdjGames = adjGames;
    lg.AdjPins = adjPins;
    // Weeks and games count from 1 in the league but from 0 in the table, hence the + 1 on both.
    // Weeks and games that the table leaves out keep the league's initial values, which count as
    // not bowled.
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        WeekSlot& slot = lg.week(static_cast<int>(i) + 1);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * static_cast<double>(i);
        for (std::size_t g = 0; g < weeks[i].size(); ++g) slot.Score[g + 1] = static_cast<std::int16_t>(weeks[i][g]);
    }
    return lg;
}

// Three weeks of three games, 8 of them bowled: 95, a gutter game and 300
// among them.
League Season() { return Build(3, {{205, 95, -1}, {100, 300, 0}, {250, 200, 199}}); }

TEST(BoxNumber, ReadsTheLeadingNumberRoundedAndKeptInSixteenBits)
{
    // The value is rounded half to even and then clamped: "2.5" gives 2, "3.5" gives 4 and "32768"
    // stops at 32767 instead of wrapping to a negative number.
    const struct {
        const char* text;
        std::int16_t expected;
    } cases[] = {
        {"200", 200}, {"", 0},          {"abc", 0},       {"12abc", 12},    {"2.5", 2},         {"3.5", 4},
        {"-1", -1},   {"32767", 32767}, {"32768", 32767}, {"99999", 32767}, {"-40000", -32768}, {"1e9", 32767},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxNumber(c.text), c.expected) << c.text;
}

TEST(ScoresWithinRange, ListsSortedEntriesCountsAndPie)
{
    const RangeFigures f = ScoresWithinRange(Season(), 200, 300);
    EXPECT_EQ(f.low, "200");
    EXPECT_EQ(f.high, "300");
    // An entry is score, tab, date, two tabs and game number. Both limits belong to the range, so
    // 200 and 300 are listed while 199 is not.
    EXPECT_EQ(f.games, (std::vector<std::string>{"200\t09/17/96\t\t2", "205\t09/03/96\t\t1", "250\t09/17/96\t\t1",
                                                 "300\t09/10/96\t\t2"}));
    EXPECT_EQ(f.gamesWithinRange, "4");
    EXPECT_EQ(f.totalGamesBowled, "8");
    EXPECT_EQ(f.percentageInRange, "50.00%");
    ASSERT_EQ(f.pie.size(), 3u);
    // A slice is measured against all games bowled, not against its own game number: 205 and 250
    // are two of 8 games, so 25%. The slices therefore add up to the percentage in range.
    EXPECT_FLOAT_EQ(f.pie[0].share, 25.0f);
    EXPECT_EQ(f.pie[0].label1, "Game 1");
    EXPECT_EQ(f.pie[0].label2, "2 in = 25.00%");
    EXPECT_EQ(f.pie[2].label1, "Game 3");
    EXPECT_EQ(f.pie[2].label2, "0 in = 0.00%");
    EXPECT_NE(f.pie[0].fillColour, RangeRestColour);
    EXPECT_NE(f.pie[0].fillColour, f.pie[1].fillColour);
}

TEST(ScoresWithinRange, EdgeCases)
{
    // The percentage divides by bowled plus adjusted games: 3 of 3 + 157 is 1.875%, shown as
    // 1.88%. A base of zero or less, as with 3 - 10 = -7, still shows its total, but the
    // percentage becomes a plain "0" without decimals.
    const struct {
        const char* name;
        League league;
        std::int16_t low, high;
        std::vector<std::string> games;
        const char* total;
        const char* percent;
    } cases[] = {
        // A missed game (-1) is no score, even under a negative low limit;
        // 0 and 095 sort before 100.
        {"low below zero",
         Season(),
         -5,
         100,
         {"0\t09/10/96\t\t3", "095\t09/03/96\t\t2", "100\t09/10/96\t\t1"},
         "8",
         "37.50%"},
        {"limits reversed", Season(), 250, 200, {}, "8", "0.00%"},
        {"whole range",
         Build(3, {{180, 190, 200}}),
         0,
         300,
         {"180\t09/03/96\t\t1", "190\t09/03/96\t\t2", "200\t09/03/96\t\t3"},
         "3",
         "100.00%"},
        {"adjusted games in the base",
         Build(3, {{180, 190, 200}}, 157),
         0,
         300,
         {"180\t09/03/96\t\t1", "190\t09/03/96\t\t2", "200\t09/03/96\t\t3"},
         "160",
         "1.88%"},
        {"empty league", League(), 200, 300, {}, "0", "0"},
        {"negative adjustment",
         Build(3, {{180, 190, 200}}, -3),
         0,
         300,
         {"180\t09/03/96\t\t1", "190\t09/03/96\t\t2", "200\t09/03/96\t\t3"},
         "0",
         "0"},
        {"adjustment below zero",
         Build(3, {{180, 190, 200}}, -10),
         0,
         300,
         {"180\t09/03/96\t\t1", "190\t09/03/96\t\t2", "200\t09/03/96\t\t3"},
         "-7",
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RangeFigures f = ScoresWithinRange(c.league, c.low, c.high);
        EXPECT_EQ(f.games, c.games);
        EXPECT_EQ(f.gamesWithinRange, std::to_string(c.games.size()));
        EXPECT_EQ(f.totalGamesBowled, c.total);
        EXPECT_EQ(f.percentageInRange, c.percent);
        // There is one slice for each game of the week, even when nothing was bowled.
        EXPECT_EQ(f.pie.size(), static_cast<std::size_t>(c.league.games()));
        for (const RangePieSlice& s : f.pie) {
            // Without a positive base the slices must not divide either; they keep their label
            // with a share of 0.00%, two decimals included.
            if (std::string(c.percent) == "0") {
                EXPECT_EQ(s.share, 0.0f);
                EXPECT_EQ(s.label2.substr(s.label2.find(" in = ")), " in = 0.00%");
            }
        }
    }
}

TEST(ScoresWithinRange, PercentageIsTheExactQuotientRoundedOnce)
{
    // 23 of 160 is 14.375%: once rounded it reads 14.38.
    Scores weeks(8, {210, 220, 230});
    // Eight weeks of three games give 24 scores within the range. Lowering this one to 150 leaves
    // 23, and 24 + 136 adjusted games make the base of 160. Game 3 then has 7 of 160, or 4.375%.
    weeks[7][2] = 150;
    const RangeFigures f = ScoresWithinRange(Build(3, weeks, 136), 200, 300);
    EXPECT_EQ(f.gamesWithinRange, "23");
    EXPECT_EQ(f.totalGamesBowled, "160");
    EXPECT_EQ(f.percentageInRange, "14.38%");
    EXPECT_EQ(f.pie[2].label2, "7 in = 4.38%");
}

TEST(WhatIf, ResultTexts)
{
    // 60 games of 10830 pins: an average of 180.5, whose whole part is 180.
    const League avg1805 = Build(3, {}, 60, 10830);
    const League avg180 = Build(3, {}, 60, 10800);
    // The target is the whole part of the average plus the raise, held over old and new games. For
    // 180.5 and 2 pins in one week: 182 * 63 - 10830 = 636, or 212 a game. Over 7 weeks from 180:
    // 181 * 81 - 10800 = 3861, and 3861 / 7 = 551.57. Raising by 50 would take 3690 in one week,
    // above the 900 of three perfect games.
    const struct {
        const char* name;
        const League& league;
        int raise, weeks;
        const char* expected;
    } cases[] = {
        {"one week has no 'by'", avg1805, 2, 1,
         "You need to shoot 636.00 (212.00 average) next week to raise your average 2 pins."},
        {"one pin", avg1805, 1, 1, "You need to shoot 573.00 (191.00 average) next week to raise your average 1 pin."},
        {"several weeks", avg180, 2, 2,
         "You need to shoot 606.00 (202.00 average) each of the next 2 weeks to raise your average by 2 pins."},
        {"several weeks, one pin", avg180, 1, 10,
         "You need to shoot 549.00 (183.00 average) each of the next 10 weeks to raise your average by 1 pin."},
        {"a quotient rounded once", avg180, 1, 7,
         "You need to shoot 551.57 (183.86 average) each of the next 7 weeks to raise your average by 1 pin."},
        {"beyond a perfect series", avg180, 50, 1, "You can't raise your average 50 pins in 1 weeks!"},
        {"no weeks", avg180, 1, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WhatIfResult(c.league, c.raise, c.weeks), c.expected) << c.name;
}

TEST(WhatIf, AveragesAndNextWeek)
{
    const League lg = Build(3, {}, 60, 10830);
    EXPECT_EQ(WhatIfCurrentAverage(lg), "180.50");
    EXPECT_EQ(WhatIfNewAverage(lg, 1), "181");
    EXPECT_EQ(WhatIfNewAverage(lg, 50), "230");
    EXPECT_EQ(WhatIfShootNext(lg), "600");
    // The series adds one week of three games: (10830 + 600) / 63 = 181.43.
    EXPECT_EQ(WhatIfShootResult(lg, "600"), "181.43");
    // An empty box counts as a series of 0.
    EXPECT_EQ(WhatIfShootResult(lg, ""), "171.90");
    // The box value is clamped to 32767 before it is added: (10830 + 32767) / 63 = 692.02.
    EXPECT_EQ(WhatIfShootResult(lg, "1e99"), "692.02");

    // 36001 over 200 is 180.005: rounded once it reads 180.01.
    EXPECT_EQ(WhatIfCurrentAverage(Build(3, {}, 200, 36001)), "180.01");

    // A negative adjustment that leaves no games: every average reads 0.
    const League none = Build(3, {{180, 190, 200}}, -10);
    EXPECT_EQ(WhatIfCurrentAverage(none), "0.00");
    EXPECT_EQ(WhatIfNewAverage(none, 2), "2");
    EXPECT_EQ(WhatIfShootResult(none, "600"), "0.00");
}

TEST(WhatIf, FiguresAtOpeningAndTheTable)
{
    const League lg = Build(3, {}, 60, 10830);
    const WhatIfFigures f = WhatIf(lg);
    EXPECT_EQ(f.currentAverage, "180.50");
    EXPECT_EQ(f.newAverage, "181");
    // The window opens on a raise of one pin in one week.
    EXPECT_EQ(f.result, WhatIfResult(lg, 1, 1));
    EXPECT_EQ(f.shootNext, "600");
    EXPECT_EQ(f.shootResult, "181.43");
    ASSERT_EQ(f.table.size(), 12u);
    EXPECT_EQ(f.table[0].raise, 1);
    EXPECT_EQ(f.table[0].weeks, 1);
    EXPECT_EQ(f.table[4].raise, 2);
    EXPECT_EQ(f.table[4].weeks, 2);
    EXPECT_EQ(f.table[11].raise, 50);
    EXPECT_EQ(f.table[11].weeks, 10);
    // Table and single result must agree word for word, so a change to the wording has to reach
    // both.
    for (const WhatIfCase& c : f.table) EXPECT_EQ(c.result, WhatIfResult(lg, c.raise, c.weeks));
}

// The list ascends by score: 5 before 95 before 100 before 300, which text
// order would not give; 95 keeps its leading zero.
TEST(ScoresWithinRange, ListAscendsByScore)
{
    // Equal scores follow by date, so the 5 of 3 September stands before the 5 of 10 September.
    // The -1 is left out, which makes seven entries of eight scores.
    const RangeFigures f = ScoresWithinRange(Build(4, {{300, 5, 100, 95}, {95, -1, 5, 300}}), 0, 300);
    EXPECT_EQ(f.games, (std::vector<std::string>{"5\t09/03/96\t\t2", "5\t09/10/96\t\t3", "095\t09/03/96\t\t4",
                                                 "095\t09/10/96\t\t1", "100\t09/03/96\t\t3", "300\t09/03/96\t\t1",
                                                 "300\t09/10/96\t\t4"}));
}

}  // namespace
}  // namespace pv
