/*
 * Checks the bars, text rows and group tallies that the breakdowns by ball, lane condition, month
 * and lane pair derive from a league. Most tests build a small league in memory, often the shared
 * three-week one with a field or two changed, and compare whole tables, so a change in wording or
 * rounding shows up as well as a wrong sum. The first three breakdowns keep a fixed set of bars
 * even for groups without games, while their rows list only groups that have some. The last test
 * drops fixed figures and checks over a sample datafile that no game is lost or counted twice.
 */
#include "core/breakdowns.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/dates.h"
#include "core/statistics.h"

using namespace pv;

namespace {

using Rows = std::vector<GridRow>;

// Three weeks of a three-game league, 8 games recorded and 13 adjusted:
//   week 1: 180  95 200, measured against its own 158
//   week 2: 150  --  210, measured against 158
//   week 3: 160 170 100, measured against 167
League ThreeWeeks()
{
    // The 158 is 475 / 3 rounded, and the 167 is the average of weeks 1 and 2, 835 / 5; the
    // adjusted pins and games play no part in either. Four games reach their measure: 180, 200,
    // 210 and 170. Changing a score here shifts the expected rows of several tests.
    League lg;
    lg.GamesPerWeek = 3;
    lg.AdjGames = 13;
    lg.AdjPins = 2100;
    // The -1 marks a game that was not bowled: it adds neither a game nor pins.
    const int scores[3][3] = {{180, 95, 200}, {150, -1, 210}, {160, 170, 100}};
    const double dates[3] = {DateSerial(1996, 9, 3), DateSerial(1996, 12, 10), DateSerial(1997, 1, 7)};
    for (int w = 1; w <= 3; ++w) {
        lg.week(w).WeekDate = dates[w - 1];
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

// ASSERT_EQ leaves only this helper, which keeps the loop from indexing past the shorter list; the
// calling test carries on.
void ExpectBars(const std::vector<BarFigure>& bars, const std::vector<BarFigure>& expected)
{
    ASSERT_EQ(bars.size(), expected.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_FLOAT_EQ(bars[i].value, expected[i].value) << "bar " << i;
        EXPECT_EQ(bars[i].colour, expected[i].colour) << "bar " << i;
        EXPECT_EQ(bars[i].label, expected[i].label) << "bar " << i;
    }
}

TEST(Breakdowns, ByBall)
{
    League lg = ThreeWeeks();
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Urethane Pearl";
    // Ball 9 (damaged) counts as ball 0, whose name it is shown with.
    const int balls[3][3] = {{1, 0, 1}, {9, 0, 2}, {2, 2, 1}};
    // Ball 1 gets 180 + 200 + 100 = 480 and ball 2 gets 210 + 160 + 170 = 540. Ball 0 gets 95 +
    // 150 = 245 in two games, since the missed game of week 2 is not counted for it.
    for (int w = 1; w <= 3; ++w)
        for (int g = 1; g <= 3; ++g) lg.week(w).BallUsed[std::size_t(g)] = std::uint8_t(balls[w - 1][g - 1]);
    const Breakdown b = ByBall(lg);
    // Bar labels are exactly ten characters, padded or cut, while the rows show the full name
    // after one blank.
    ExpectBars(b.bars, {{122.5f, 9, "Unknown   "},
                        {160.0f, 10, "Hammer    "},
                        {180.0f, 11, "Urethane P"},
                        {0.0f, 12, "Unassigned"},
                        {0.0f, 13, "Unassigned"},
                        {0.0f, 14, "Unassigned"}});
    // Shares of all games are of 21 (the adjusted games included).
    const Rows rows{{" Unknown", "122.50", "245", " 2 = 9.52%", " 0 = 0.00%"},
                    {" Hammer", "160.00", "480", " 3 = 14.29%", " 2 = 66.67%"},
                    {" Urethane Pearl", "180.00", "540", " 3 = 14.29%", " 2 = 66.67%"}};
    EXPECT_EQ(b.rows, rows);
    // The groups are indexed by ball number and include the balls without games, so groups[1] is
    // "Hammer".
    ASSERT_EQ(b.groups.size(), 6u);
    EXPECT_EQ(b.groups[1].games, 3);
    EXPECT_EQ(b.groups[1].pins, 480);
    EXPECT_EQ(b.groups[1].atOver, 2);
}

TEST(Breakdowns, ALeagueWithoutBallsHasOneRowAndSixBars)
{
    const Breakdown b = ByBall(ThreeWeeks());
    // 1265 / 8 is exactly 158.125, and the half is rounded up. The share is 8 of 21, the 13
    // adjusted games being in the base but not in the average.
    const Rows rows{{" Unknown", "158.13", "1265", " 8 = 38.10%", " 4 = 50.00%"}};
    EXPECT_EQ(b.rows, rows);
    ASSERT_EQ(b.bars.size(), 6u);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(b.bars[i].value, 0.0f);
}

TEST(Breakdowns, ByLaneCondition)
{
    League lg = ThreeWeeks();
    // Nine characters of "Very Dry Lanes" end in a blank, so this name shows the second trim: its
    // label is "Very Dry".
    const char* names[] = {"Unsure", "Heavy Oil Pattern", "Oily", "Average", "Dry", "Very Dry Lanes", "Unstable"};
    for (int c = 0; c < LaneConditions; ++c) lg.ExtraText[std::size_t(FirstLaneConditionText + c)] = names[c];
    // Condition 7 (damaged) counts as condition 0.
    const int conditions[3][3] = {{1, 1, 1}, {7, 0, 5}, {0, 0, 0}};
    // Condition 0 collects 150 from the damaged number and 160 + 170 + 100 from week 3: 580 pins
    // in 4 games, of which only 170 reaches its measure.
    for (int w = 1; w <= 3; ++w)
        for (int g = 1; g <= 3; ++g) lg.week(w).LaneCond[std::size_t(g)] = std::uint8_t(conditions[w - 1][g - 1]);
    const Breakdown b = ByLaneCondition(lg);
    // Labels are cut to nine characters and trimmed again.
    ExpectBars(b.bars, {{145.0f, 9, "Unsure"},
                        {475.0f / 3, 10, "Heavy Oil"},
                        {0.0f, 11, "Oily"},
                        {0.0f, 12, "Average"},
                        {0.0f, 13, "Dry"},
                        {210.0f, 14, "Very Dry"},
                        {0.0f, 15, "Unstable"}});
    const Rows rows{{" Unsure", "145.00", "580", " 4 = 19.05%", " 1 = 25.00%"},
                    {" Heavy Oil Pattern", "158.33", "475", " 3 = 14.29%", " 2 = 66.67%"},
                    {" Very Dry Lanes", "210.00", "210", " 1 = 4.76%", " 1 = 100.00%"}};
    EXPECT_EQ(b.rows, rows);
}

// September to January lists January first: calendar order, whatever the
// year.
TEST(Breakdowns, ByMonth)
{
    const Breakdown b = ByMonth(ThreeWeeks());
    const std::vector<std::uint8_t> colours{9, 10, 11, 12, 13, 9, 10, 11, 12, 13, 14, 7};
    const char* labels[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<BarFigure> bars;
    for (int m = 0; m < 12; ++m) bars.push_back({0.0f, colours[std::size_t(m)], labels[m]});
    // Bars are indexed by month less one: 0 is January with week 3, 8 September with week 1, 11
    // December with week 2.
    bars[0].value = 430.0f / 3;
    bars[8].value = 475.0f / 3;
    bars[11].value = 180.0f;
    ExpectBars(b.bars, bars);
    // These rows spell out the base of each share, as in " 3 of 21", which the ball and condition
    // rows leave out.
    const Rows rows{{"January", "143.33", "430", " 3 of 21 = 14.29%", " 1 of 3 = 33.33%"},
                    {"September", "158.33", "475", " 3 of 21 = 14.29%", " 2 of 3 = 66.67%"},
                    {"December", "180.00", "360", " 2 of 21 = 9.52%", " 1 of 2 = 50.00%"}};
    EXPECT_EQ(b.rows, rows);
}

TEST(Breakdowns, AnEmptyLeagueHasItsBarsAndNoRows)
{
    League lg;
    lg.GamesPerWeek = 3;
    EXPECT_EQ(ByBall(lg).bars.size(), 6u);
    EXPECT_EQ(ByLaneCondition(lg).bars.size(), 7u);
    EXPECT_EQ(ByMonth(lg).bars.size(), 12u);
    EXPECT_TRUE(ByBall(lg).rows.empty());
    EXPECT_TRUE(ByLaneCondition(lg).rows.empty());
    EXPECT_TRUE(ByMonth(lg).rows.empty());
    EXPECT_TRUE(ByLaneNumbers(lg).rows.empty());
}

TEST(Breakdowns, ANegativeAdjustmentLeavesNoBaseForTheShareOfAllGames)
{
    League lg = ThreeWeeks();
    // With 8 recorded games the base becomes 0, then -12 for the second value. Both give 0.00
    // rather than a division by zero or a negative share, though the month row still prints the
    // -12.
    lg.AdjGames = -8;
    EXPECT_EQ(ByBall(lg).rows.at(0).at(3), " 8 = 0.00%");
    lg.AdjGames = -20;
    EXPECT_EQ(ByMonth(lg).rows.at(0).at(3), " 3 of -12 = 0.00%");
}

TEST(Breakdowns, LaneKey)
{
    // The key is the whole number before the dash, blanks around it ignored. A missing dash,
    // anything that is no whole number and values below 1 give 1; values past the 16-bit limit are
    // held at 32767.
    const struct {
        const char* lanes;
        std::int16_t key;
    } cases[] = {{"1-2", 1},         {"19-20", 19},      {"19-22", 19}, {"7", 1},   {"", 1},
                 {"-3", 1},          {"x-4", 1},         {"3.5-4", 1},  {"0-1", 1}, {" 5 - 6 ", 5},
                 {"99999-1", 32767}, {"32767-8", 32767}, {"12-", 12}};
    for (const auto& c : cases) EXPECT_EQ(LaneKey(c.lanes), c.key) << c.lanes;
}

// Lanes 3-4, 1-2, 3-4 and 11-12: the rows in numeric order; points 2.5 and
// 2.5 on one pair round to 2 and then to 4 (halves to even).
TEST(Breakdowns, ByLaneNumbers)
{
    League lg;
    lg.GamesPerWeek = 3;
    const struct {
        const char* lanes;
        int scores[3];
        float won, lost;
    } weeks[] = {{"3-4", {200, 180, 190}, 2.5f, 1.5f},
                 {"1-2", {150, 160, 170}, 2.5f, 1.5f},
                 {"3-4", {190, -1, -1}, 2.5f, 0.5f},
                 {"11-12", {-1, -1, -1}, 0.0f, 4.0f}};
    int w = 1;
    for (const auto& wk : weeks) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = DateSerial(1996, 9, 3 + 7 * w);
        slot.WeekLanes = wk.lanes;
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(wk.scores[g - 1]);
        slot.WeekPointsWon = wk.won;
        slot.WeekPointsLost = wk.lost;
        ++w;
    }
    // Sorted as text, "11-12" would come before "3-4". Lanes 3-4 have 570 + 190 = 760 pins; the
    // single 190 of week 3 is measured against 1050 / 6 = 175 and counts. Points on that pair
    // would add up to 5 without the rounding. Lanes 11-12 have no games but keep their row for the
    // 4 points lost, with a bare "00.00" as share.
    const Rows rows{{"1-2", "3", "480", "160.00", "0 of 3 = 00.00%", "2", "2"},
                    {"3-4", "4", "760", "190.00", "3 of 4 = 75.00%", "4", "2"},
                    {"11-12", "0", "0", "0.00", "00.00", "0", "4"}};
    EXPECT_EQ(ByLaneNumbers(lg).rows, rows);
}

// Names are cut by characters of the record, then shown in UTF-8.
TEST(Breakdowns, NamesAreCutInTheRecordsCharactersAndShownInUtf8)
{
    League lg = ThreeWeeks();
    lg.BallName[0] = "Caf\xe9 Noir Pro";  // Windows-1252
    const Breakdown b = ByBall(lg);
    // The cut keeps ten characters, the last a blank, which take eleven bytes in UTF-8; cutting
    // ten bytes after the conversion would lose that blank.
    EXPECT_EQ(b.bars[0].label, "Caf\xc3\xa9 Noir ");
    EXPECT_EQ(b.rows.at(0).at(0), " Caf\xc3\xa9 Noir Pro");
}

// A damaged record: games per week beyond 9, scores at the 16-bit limit,
// ball and condition numbers beyond their lists, points that are no number.
TEST(Breakdowns, ADamagedLeagueStaysInsideTheRecord)
{
    League lg;
    // Only nine games a week are read whatever this says, so the 99 weeks give 891 games.
    lg.GamesPerWeek = 200;
    for (int w = 1; w <= WeekSlots; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = DateSerial(1996, 9, 1) + w;
        slot.Score.fill(32767);
        slot.BallUsed.fill(255);
        slot.LaneCond.fill(255);
        // There is no number before the dash, so the key is 1 and the row is labelled "1-2" from
        // the key, not from this text.
        slot.WeekLanes = "\xff-\xff";
        slot.WeekPointsWon = std::numeric_limits<float>::quiet_NaN();
    }
    const Breakdown ball = ByBall(lg);
    ASSERT_EQ(ball.rows.size(), 1u);
    EXPECT_EQ(ball.rows[0][1], "32767.00");
    EXPECT_EQ(ball.rows[0][2], std::to_string(99 * 9 * 32767));
    EXPECT_EQ(ball.rows[0][3], " 891 = 100.00%");
    EXPECT_EQ(ByLaneCondition(lg).rows.size(), 1u);
    // A week's series is held in 16 bits, as everywhere.
    const Rows lanes{{"1-2", "891", std::to_string(99 * 32767), "3640.78", "891 of 891 = 100.00%", "0", "0"}};
    EXPECT_EQ(ByLaneNumbers(lg).rows, lanes);
}

// Over every league of the sample datafile, each breakdown accounts for
// every recorded game exactly once.
TEST(Breakdowns, EveryRecordedGameFallsInOneGroup)
{
    std::vector<RecordBytes> records;
    ASSERT_TRUE(ReadAllRecords(PINVALE_SAMPLE_DATAFILE, records).ok());
    // Without this check an empty datafile would pass, as the loop would have nothing to compare.
    ASSERT_FALSE(records.empty());
    for (std::size_t n = 0; n < records.size(); ++n) {
        const League lg = DecodeRecord(records[n].data(), records[n].size());
        // GamesBowled includes the adjusted games, which belong to no group, so they are taken off
        // before comparing.
        const std::int64_t recorded = GamesBowled(lg) - lg.AdjGames;
        for (const Breakdown& b : {ByBall(lg), ByLaneCondition(lg), ByMonth(lg)}) {
            std::int64_t games = 0;
            for (const GroupTally& t : b.groups) games += t.games;
            EXPECT_EQ(games, recorded) << "league " << n + 1;
        }
        std::int64_t games = 0;
        // Lane pairs are summed from the text of the games column, so that cell has to stay a
        // plain number for std::stoll.
        for (const GridRow& row : ByLaneNumbers(lg).rows) games += std::stoll(row.at(1));
        EXPECT_EQ(games, recorded) << "league " << n + 1;
    }
}

}  // namespace
