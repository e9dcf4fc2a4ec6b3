/*
 * Checks the finished text and chart values worked out for one game, one week and one game number
 * across the weeks. Most cases read the small league built by Season(), whose scores give whole
 * league and week averages, so an expected figure can be checked by hand. It is returned by value,
 * so a test may change its copy without disturbing the others. Leagues with no weeks, with forty
 * weeks or with scores picked for their sort order are built inside the tests that need them.
 */
#include "core/weekgamefigures.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

using Row = std::array<std::string, 5>;

// Three weeks of three games from 3 September 1996, goal 200:
//   week 1: 190 180 170  (running average 180, judged against its own)
//   week 2: 200  -  150  (judged against 180; running average 178)
//   week 3:  95 210 205  (judged against 178)
// Game 1 of week 1 was thrown with "Blé" (Windows-1252) on "Dry" lanes.
League Season()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 200;
    // Stored as the single byte E9, while the expected figures spell "Blé" in the source's own
    // encoding, so the name has to be converted on its way out.
    lg.BallName[1] = "Bl\xe9";
    // Lane condition texts begin at slot 90: condition 0 reads slot 90 and condition 1 reads slot
    // 91. The blanks around "Dry" must not reach the figures.
    lg.ExtraText[90] = "  Dry ";
    lg.ExtraText[91] = "Oily";
    const int scores[3][3] = {{190, 180, 170}, {200, -1, 150}, {95, 210, 205}};
    for (int w = 1; w <= 3; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        for (int g = 1; g <= 3; ++g) {
            // The record's games count from 1 and the table's from 0, hence the shifted indices.
            // The -1 is stored as it stands and marks a game not bowled.
            slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
            slot.LaneCond[std::size_t(g)] = 1;
        }
        slot.WeekLanes = std::to_string(2 * w - 1) + "-" + std::to_string(2 * w);
    }
    lg.week(1).BallUsed[1] = 1;
    // Has to follow the loop, which gives each game condition 1. Game 1 then reads "Dry", game 2
    // with code 9 reads "Unsure", and game 3 keeps 1 and reads "Oily".
    lg.week(1).LaneCond[1] = 0;
    lg.week(1).LaneCond[2] = 9;
    lg.week(1).WeekPointsWon = 2.5f;
    lg.week(1).WeekPointsLost = 1.5f;
    lg.week(1).WeekNotes = "  Bowled well ";
    return lg;
}

TEST(GameStatistics, WhichGamesHaveFigures)
{
    const League lg = Season();
    EXPECT_TRUE(HasBowledGame(lg, 1, 1));
    EXPECT_TRUE(HasBowledGame(lg, 3, 3));
    EXPECT_FALSE(HasBowledGame(lg, 2, 2));  // not bowled
    EXPECT_FALSE(HasBowledGame(lg, 4, 1));  // beyond the bowled weeks
    EXPECT_FALSE(HasBowledGame(lg, 1, 4));  // beyond GamesPerWeek
    // Weeks and games count from 1, so 0 is refused like a number past the end.
    EXPECT_FALSE(HasBowledGame(lg, 0, 1));
    EXPECT_FALSE(HasBowledGame(lg, 1, 0));
    // The missed game's score is empty text; the stored -1 must not show.
    EXPECT_EQ(GameStatistics(lg, 2, 2).score, "");
}

TEST(GameStatistics, OneGame)
{
    const GameFigures f = GameStatistics(Season(), 1, 1);
    EXPECT_EQ(f.weekNumber, "1");
    EXPECT_EQ(f.gameNumber, "1");
    EXPECT_EQ(f.date, "Sep 03, 1996");
    EXPECT_EQ(f.score, "190");
    EXPECT_EQ(f.averageUsed, "180");
    EXPECT_EQ(f.lanes, "1-2");
    EXPECT_EQ(f.ballUsed, "Blé");
    EXPECT_EQ(f.laneCondition, "Dry");

    const struct {
        int w, g;
        const char* averageUsed;
        const char* overUnder;
    } cases[] = {
        {1, 1, "180", "10 Pins Over!"}, {1, 2, "180", "You hit your average!"}, {1, 3, "180", "10 Pins Under"},
        {2, 1, "180", "20 Pins Over!"}, {3, 1, "178", "83 Pins Under"},
    };
    // Each margin is the score less the average used: 200 - 180 is 20 over, 95 - 178 is 83 under.
    // An exact hit has its own sentence here, where the rows of WeekStatistics say "Even".
    for (const auto& c : cases) {
        const GameFigures g = GameStatistics(Season(), c.w, c.g);
        EXPECT_EQ(g.averageUsed, c.averageUsed) << c.w << "/" << c.g;
        EXPECT_EQ(g.overUnder, c.overUnder) << c.w << "/" << c.g;
    }
    EXPECT_EQ(GameStatistics(Season(), 1, 2).laneCondition, "Unsure");
}

TEST(WeekStatistics, FirstWeekIsJudgedAgainstItsOwnAverage)
{
    const WeekFigures f = WeekStatistics(Season(), 1);
    EXPECT_EQ(f.caption, "Statistics for Week 1");
    EXPECT_EQ(f.leagueDate, "Sep 03, 1996");
    EXPECT_EQ(f.lanes, "1-2");
    EXPECT_EQ(f.series, "540");
    EXPECT_EQ(f.weekAverage, "180.00");
    EXPECT_EQ(f.averageUsed, "180");
    EXPECT_EQ(f.gamesBowled, "3 of 3");
    EXPECT_EQ(f.totalGames, "3");
    EXPECT_EQ(f.pointsWon, "2.5");
    EXPECT_EQ(f.pointsLost, "1.5");
    EXPECT_EQ(f.notes, "Bowled well");
    EXPECT_EQ(f.basedOn, "(Based on this week's 180 average)");
    EXPECT_EQ(f.rows, (std::vector<Row>{{"1", "190", "Blé", "Dry", "10 Pins Over!"},
                                        {"2", "180", "Unknown", "Unsure", "Even"},
                                        {"3", "170", "Unknown", "Oily", "10 Pins Under"}}));
    EXPECT_EQ(f.seriesRow, (Row{"Series", "540", "", "", "Even"}));
    EXPECT_EQ(f.chartTitle1, "Week 1 Average vs.");
    EXPECT_EQ(f.chartTitle2, "Running and Goal");
    EXPECT_FALSE(f.hasPrevious);
    EXPECT_TRUE(f.hasNext);
}

TEST(WeekStatistics, AWeekWithAMissedGame)
{
    const WeekFigures f = WeekStatistics(Season(), 2);
    EXPECT_EQ(f.series, "350");
    EXPECT_EQ(f.weekAverage, "175.00");
    EXPECT_EQ(f.gamesBowled, "2 of 3");
    // Counts the games bowled up to and including this week: 3 in week 1 and 2 in week 2.
    EXPECT_EQ(f.totalGames, "5");
    // Points left unset in the record read "0", not empty text.
    EXPECT_EQ(f.pointsWon, "0");
    EXPECT_EQ(f.basedOn, "(Based on last week's 180 average)");
    EXPECT_EQ(f.rows[1], (Row{"2", "", "Did not bowl", "", ""}));
    // Two games against twice the average used: 350 against 360.
    EXPECT_EQ(f.seriesRow, (Row{"Series", "350", "", "", "10 Pins Under Average"}));
    EXPECT_EQ(f.bars[0].value, 175.0f);
    EXPECT_EQ(f.bars[0].colour, 9);
    EXPECT_EQ(f.bars[0].label, "Week");
    EXPECT_EQ(f.bars[1].value, 178.0f);
    EXPECT_EQ(f.bars[1].colour, 12);
    EXPECT_EQ(f.bars[1].label, "League");
    EXPECT_EQ(f.bars[2].value, 200.0f);
    EXPECT_EQ(f.bars[2].colour, 10);
    EXPECT_EQ(f.bars[2].label, "Goal");
    EXPECT_TRUE(f.hasPrevious);
    EXPECT_TRUE(f.hasNext);
}

TEST(WeekStatistics, LastWeekAndWeeksOutsideTheRecord)
{
    const WeekFigures last = WeekStatistics(Season(), 3);
    EXPECT_EQ(last.averageUsed, "178");
    // The series is 510 against three times 178, which is 534.
    EXPECT_EQ(last.seriesRow[4], "24 Pins Under Average");
    EXPECT_EQ(last.weekAverage, "170.00");
    EXPECT_TRUE(last.hasPrevious);
    EXPECT_FALSE(last.hasNext);
    // Week 3 of 3 has a bar of the week average's whole part: 510 / 3.
    EXPECT_EQ(WeekStatistics(Season(), 3).bars[0].value, 170.0f);

    // Covers both sides of the valid range 1 to 3. A week outside it gives empty figures, so a
    // caller can tell by the empty caption or rows.
    for (int w : {0, 4, 100, -1}) {
        const WeekFigures f = WeekStatistics(Season(), w);
        EXPECT_EQ(f.caption, "") << w;
        EXPECT_TRUE(f.rows.empty()) << w;
    }
    EXPECT_TRUE(WeekStatistics(League(), 1).rows.empty());
}

TEST(WeekStatistics, AllGamesMissed)
{
    League lg = Season();
    lg.week(2).Score[1] = -1;
    lg.week(2).Score[3] = -1;
    const WeekFigures f = WeekStatistics(lg, 2);
    // With no game bowled the average is 0 rather than a division by zero, and the series compares
    // 0 pins with 0 times the average used, which is "Even".
    EXPECT_EQ(f.series, "0");
    EXPECT_EQ(f.weekAverage, "0.00");
    EXPECT_EQ(f.gamesBowled, "0 of 3");
    EXPECT_EQ(f.seriesRow[4], "Even");
    EXPECT_EQ(f.bars[0].value, 0.0f);
}

TEST(GameNumberStatistics, OneColumnAcrossTheSeason)
{
    const GameNumberFigures f = GameNumberStatistics(Season(), 1);
    EXPECT_EQ(f.caption, "Statistics for Game 1");
    EXPECT_EQ(f.heading, "Game 1 Scores");
    // A tab parts score and date. A two-digit score is given a leading zero, yet a single digit is
    // not, as the "5" in ScoresAscendByScore shows.
    EXPECT_EQ(f.scores, (std::vector<std::string>{"095\t09/17/96", "190\t09/03/96", "200\t09/10/96"}));
    EXPECT_EQ(f.numberOfGames, "3");
    EXPECT_EQ(f.numberOfWeeks, "3");
    EXPECT_EQ(f.totalPins, "485");
    EXPECT_EQ(f.gameAverage, "161.67");
    // 190 >= 180 and 200 >= 180 count; 95 < 178 does not.
    EXPECT_EQ(f.avgOrHigher, "2 of 3 (66.67%)");
    EXPECT_EQ(f.chartTitle1, "Game 1 Average vs.");
    EXPECT_EQ(f.chartTitle2, "League and Goal");
    // The bar takes the whole part of 485 / 3, while the text above rounds the same quotient to
    // 161.67.
    EXPECT_EQ(f.bars[0].value, 161.0f);
    EXPECT_EQ(f.bars[0].label, "Game");
    EXPECT_EQ(f.bars[1].value, 175.0f);  // 1400 pins over 8 games
    EXPECT_EQ(f.bars[1].label, "League");
    EXPECT_EQ(f.bars[2].value, 200.0f);
    EXPECT_FALSE(f.hasPrevious);
    EXPECT_TRUE(f.hasNext);

    const GameNumberFigures second = GameNumberStatistics(Season(), 2);
    // The missed game of week 2 drops out of both numbers: 180 meets 180 and 210 beats 178, so it
    // is 2 of 2 and not 2 of 3.
    EXPECT_EQ(second.numberOfGames, "2");
    EXPECT_EQ(second.avgOrHigher, "2 of 2 (100.00%)");
    EXPECT_FALSE(GameNumberStatistics(Season(), 3).hasNext);
}

TEST(GameNumberStatistics, NoGameBowled)
{
    League lg;
    lg.GamesPerWeek = 3;
    for (int g : {1, 4}) {
        // Two ways to have no scores: game 1 of a league without weeks, and game 4 of a league
        // that bowls three.
        const GameNumberFigures f = GameNumberStatistics(g == 1 ? lg : Season(), g);
        EXPECT_TRUE(f.scores.empty()) << g;
        EXPECT_EQ(f.numberOfGames, "0") << g;
        EXPECT_EQ(f.totalPins, "0") << g;
        // A zero average is printed without a leading zero, but the percentage below keeps its
        // own.
        EXPECT_EQ(f.gameAverage, ".00") << g;
        EXPECT_EQ(f.avgOrHigher, "0 of 0 (0.00%)") << g;
        EXPECT_EQ(f.bars[0].value, 0.0f) << g;
    }
}

TEST(GameNumberStatistics, AverageRoundedOnceFromTheExactQuotient)
{
    // 7201 pins over 40 games is 180.025 exactly: it reads 180.03.
    League lg;
    lg.GamesPerWeek = 1;
    for (int w = 1; w <= 40; ++w) {
        lg.week(w).WeekDate = DateSerial(1996, 9, 3) + w;
        lg.week(w).Score[1] = 180;
    }
    lg.week(40).Score[1] = 181;
    // 180.025 has no exact binary form, so a quotient stored before rounding may fall on either
    // side of the half and print 180.02.
    EXPECT_EQ(GameNumberStatistics(lg, 1).gameAverage, "180.03");
    EXPECT_EQ(GameNumberStatistics(lg, 1).totalPins, "7201");
}

// One game number's scores ascend by score: 5 before 95 before 100 before
// 300, which text order would not give.
TEST(GameNumberStatistics, ScoresAscendByScore)
{
    League lg;
    lg.GamesPerWeek = 1;
    const int scores[] = {300, 5, 100, 95};
    for (int w = 1; w <= 4; ++w) {
        lg.week(w).WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        lg.week(w).Score[1] = std::int16_t(scores[w - 1]);
    }
    // As text the "5" would come last, after "300".
    EXPECT_EQ(GameNumberStatistics(lg, 1).scores,
              (std::vector<std::string>{"5\t09/10/96", "095\t09/24/96", "100\t09/17/96", "300\t09/03/96"}));
}

}  // namespace
}  // namespace pv
