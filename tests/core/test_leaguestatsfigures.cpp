/*
 * Checks the statistics texts worked out from a league: averages, counts with percentages, team
 * records and sorted lists. Several tests start from one three-week league whose figures can be
 * followed by hand, and vary its adjustments or the thresholds. Adjusted games and pins enter the
 * totals and averages, but the counts and lists see recorded games only. The threshold captions
 * and the reading of a typed threshold are also tested on their own.
 */
#include "core/leaguestatsfigures.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

using namespace pv;

namespace {

// Three weeks of a three-game league, goal 180, with adjustments:
//   week 1 (09/03/96): 180  95 200, series 475, measured against its own 158
//   week 2 (09/10/96): 150  --  210, series 360, measured against 158
//   week 3 (09/17/96): 160 170 100, series 430, measured against 167
// 8 games and 1265 pins recorded; 13 games and 2100 pins adjusted.
League ThreeWeeks()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 180;
    lg.AdjGames = 13;
    lg.AdjPins = 2100;
    lg.AdjPointsWon = 10.5f;
    lg.AdjPointsLost = 7.0f;
    const struct {
        int day;
        int scores[3];
        float won, lost;
    } weeks[] = {{3, {180, 95, 200}, 2.5f, 1.5f}, {10, {150, -1, 210}, 1.0f, 3.0f}, {17, {160, 170, 100}, 0.5f, 3.5f}};
    int w = 1;
    for (const auto& wk : weeks) {
        WeekSlot& slot = lg.week(w++);
        slot.WeekDate = DateSerial(1996, 9, wk.day);
        // Score is indexed from game 1, so the 0-based table is shifted by one.
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(wk.scores[g - 1]);
        slot.WeekPointsWon = wk.won;
        slot.WeekPointsLost = wk.lost;
    }
    return lg;
}

TEST(LeagueStatisticsFigures, EveryTextOfALeagueWithAdjustments)
{
    const LeagueStatisticsFigures f = LeagueStatistics(ThreeWeeks(), 200, 430);
    EXPECT_EQ(f.totalGames, "21");
    EXPECT_EQ(f.gameAverage, "160.2381");  // 3365 / 21
    // The base includes the 13 adjusted games, the count cannot.
    EXPECT_EQ(f.gamesAtOverAverage, "4 of 21 = 19.05%");
    EXPECT_EQ(f.gamesAtOverGoal, "3 of 21 = 14.29%");
    EXPECT_EQ(f.gamesThreshold, "200");
    EXPECT_EQ(f.gamesAtOverThreshold, "2 of 21 = 9.52%");
    EXPECT_EQ(f.totalWeeks, "3");
    EXPECT_EQ(f.seriesAverage, "480.71");  // 3 x 3365 / 21
    // Week 1 counts because 475 reaches 3 x 158 = 474, though it is below the 480.71 shown as the
    // series average.
    EXPECT_EQ(f.seriesAtOverAverage, "1 of 3 = 33.33%");
    // The goal for a series is 3 x 180 = 540.
    EXPECT_EQ(f.seriesAtOverGoal, "0 of 3 = 0.00%");
    EXPECT_EQ(f.seriesThreshold, "430");
    // Equality is enough: the 430 of week 3 counts along with the 475 of week 1.
    EXPECT_EQ(f.seriesAtOverThreshold, "2 of 3 = 66.67%");
    // Week 1 over its average, weeks 2 and 3 under; the adjusted points are
    // in neither.
    EXPECT_EQ(f.overAverageTeamRecord, "2.5 - 1.5 = 62.50%");
    // Weeks 2 and 3 add up to 1.0 + 0.5 won and 3.0 + 3.5 lost, and 1.5 / 8 = 18.75%.
    EXPECT_EQ(f.underAverageTeamRecord, "1.5 - 6.5 = 18.75%");
    // A tab separates the number from the date, and a two-digit game gets a leading zero.
    const std::vector<std::string> games{"095\t09/03/96", "100\t09/17/96", "150\t09/10/96", "160\t09/17/96",
                                         "170\t09/17/96", "180\t09/03/96", "200\t09/03/96", "210\t09/10/96"};
    EXPECT_EQ(f.allGames, games);
    const std::vector<std::string> series{"360\t09/10/96", "430\t09/17/96", "475\t09/03/96"};
    EXPECT_EQ(f.allSeries, series);
}

TEST(LeagueStatisticsFigures, AnAverageIsRoundedOnceFromTheExactQuotient)
{
    League lg = ThreeWeeks();
    lg.AdjGames = 0;
    lg.AdjPins = 0;
    const LeagueStatisticsFigures f = LeagueStatistics(lg, 200, 600);
    EXPECT_EQ(f.gameAverage, "158.1250");  // 1265 / 8
    EXPECT_EQ(f.seriesAverage, "474.38");  // 474.375, half away from zero
}

TEST(LeagueStatisticsFigures, AnEmptyLeague)
{
    League lg;
    lg.GamesPerWeek = 3;
    // No thresholds are passed, so the defaults apply: 200 for a game and 3 x 200 = 600 for a
    // series.
    const LeagueStatisticsFigures f = LeagueStatistics(lg);
    EXPECT_EQ(f.totalGames, "0");
    EXPECT_EQ(f.gameAverage, "0.0000");
    EXPECT_EQ(f.totalWeeks, "0");
    // Unlike the game average, this text has no zero before the point.
    EXPECT_EQ(f.seriesAverage, ".00");
    for (const std::string* caption : {&f.gamesAtOverAverage, &f.gamesAtOverGoal, &f.gamesAtOverThreshold,
                                       &f.seriesAtOverAverage, &f.seriesAtOverGoal, &f.seriesAtOverThreshold})
        EXPECT_EQ(*caption, "0 of 0 = 0.00%");
    EXPECT_EQ(f.overAverageTeamRecord, "0.0 - 0.0 = 0.00%");
    EXPECT_EQ(f.underAverageTeamRecord, "0.0 - 0.0 = 0.00%");
    EXPECT_TRUE(f.allGames.empty());
    EXPECT_TRUE(f.allSeries.empty());
    EXPECT_EQ(f.gamesThreshold, "200");
    EXPECT_EQ(f.seriesThreshold, "600");
}

TEST(LeagueStatisticsFigures, ANegativeAdjustmentLeavesNoBaseToDivideBy)
{
    // The 8 recorded games plus -8 or -20 give a base of 0 or -12, and both averages must then
    // read as zero. The count stays at 4 because games are held against their own week's average;
    // against the 0 shown, all 8 would count.
    const struct {
        std::int16_t adjGames;
        const char* totalGames;
        const char* atOverAverage;
    } cases[] = {{-8, "0", "4 of 0 = 0.00%"}, {-20, "-12", "4 of -12 = 0.00%"}};
    for (const auto& c : cases) {
        League lg = ThreeWeeks();
        lg.AdjGames = c.adjGames;
        const LeagueStatisticsFigures f = LeagueStatistics(lg, 200, 600);
        EXPECT_EQ(f.totalGames, c.totalGames) << c.adjGames;
        EXPECT_EQ(f.gameAverage, "0.0000") << c.adjGames;
        EXPECT_EQ(f.seriesAverage, ".00") << c.adjGames;
        EXPECT_EQ(f.gamesAtOverAverage, c.atOverAverage) << c.adjGames;
    }
}

TEST(LeagueStatisticsFigures, ThresholdBoxes)
{
    const League lg = ThreeWeeks();
    // One threshold is applied to both games and series: 250 is above the best game, 210, but
    // below the lowest series, 360. At 0 the count is 8 and not 9, since the -1 in week 2 is not a
    // game.
    const struct {
        std::int16_t threshold;
        const char* games;
        const char* series;
    } cases[] = {
        {0, "8 of 21 = 38.10%", "3 of 3 = 100.00%"},
        // A game not bowled (-1) does not reach a negative threshold either.
        {-1, "8 of 21 = 38.10%", "3 of 3 = 100.00%"},
        {-32768, "8 of 21 = 38.10%", "3 of 3 = 100.00%"},
        {250, "0 of 21 = 0.00%", "3 of 3 = 100.00%"},
        {32767, "0 of 21 = 0.00%", "0 of 3 = 0.00%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamesAtOverThreshold(lg, c.threshold), c.games) << c.threshold;
        EXPECT_EQ(SeriesAtOverThreshold(lg, c.threshold), c.series) << c.threshold;
    }
}

TEST(LeagueStatisticsFigures, ATypedThresholdIsAWholeNumberInTheSixteenBitRange)
{
    // A leading number is used and the rest ignored; without one the result is 0. Halves go to the
    // even neighbour, 2.5 to 2 and 3.5 to 4, and values beyond 16 bits end at the nearest limit.
    const struct {
        const char* typed;
        std::int16_t threshold;
    } cases[] = {{"250", 250}, {"", 0},          {"abc", 0},         {"12abc", 12},   {"2.5", 2},
                 {"3.5", 4},   {"99999", 32767}, {"-99999", -32768}, {"1e10", 32767}, {" 180 ", 180}};
    for (const auto& c : cases) EXPECT_EQ(ThresholdOf(c.typed), c.threshold) << c.typed;
}

TEST(LeagueStatisticsFigures, DefaultSeriesThresholdFollowsTheGamesPerWeek)
{
    League lg;
    lg.GamesPerWeek = 4;
    EXPECT_EQ(DefaultSeriesThreshold(lg), 800);
}

// The lists are in ascending order of their numbers: a one-digit score
// before 300, a series of 1005 after 780, as text order would not have them.
TEST(LeagueStatisticsFigures, ListsAscendByNumber)
{
    League lg;
    lg.GamesPerWeek = 4;
    lg.week(1).WeekDate = DateSerial(1996, 9, 3);
    // The first entry is index 0, which holds no game, so game 1 is the 300.
    lg.week(1).Score = {-1, 300, 5, 240, 245, -1, -1, -1, -1, -1};  // 790
    lg.week(2).WeekDate = DateSerial(1996, 9, 10);
    lg.week(2).Score = {-1, 250, 250, 250, 255, -1, -1, -1, -1, -1};  // 1005
    lg.week(3).WeekDate = DateSerial(1996, 9, 17);
    // The 0 is a bowled game and appears in the list; the -1 entries do not.
    lg.week(3).Score = {-1, 0, 50, -1, -1, -1, -1, -1, -1, -1};  // 50
    const LeagueStatisticsFigures f = LeagueStatistics(lg, 200, 800);
    // Equal scores are all kept, so 250 is listed three times. One-digit scores get no leading
    // zeros, while 50 becomes 050 here but stays 50 as a series.
    const std::vector<std::string> games{"0\t09/17/96",   "5\t09/03/96",   "050\t09/17/96", "240\t09/03/96",
                                         "245\t09/03/96", "250\t09/10/96", "250\t09/10/96", "250\t09/10/96",
                                         "255\t09/10/96", "300\t09/03/96"};
    EXPECT_EQ(f.allGames, games);
    const std::vector<std::string> series{"50\t09/17/96", "790\t09/03/96", "1005\t09/10/96"};
    EXPECT_EQ(f.allSeries, series);
}

}  // namespace
