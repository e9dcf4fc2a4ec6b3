/*
 * Checks the figures behind a league's bar graphs and line graphs. Season builds a small league
 * whose averages come out whole; ExpectBars compares bars by value, colour and label, and the
 * LineGraphs suite runs one test body over both line graph functions. The remaining tests alter
 * that league or build their own to reach adjustments, a league with no weeks, the choice of scale
 * step and a goal beyond 16 bits.
 */
#include "core/graphseries.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Three weeks of three games, goal 200:
//   week 1: 190 180 170  series 540, running average 180
//   week 2: 200  -  150  series 350, running average 178
//   week 3:  95 210 205  series 510, running average 175
// 1400 pins over 8 games: a league average of 175.
League Season()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 200;
    // A -1 is a game not bowled and counts neither as pins nor as a game: week 2 is 350 over two
    // games, which makes the running average 890 / 5 = 178.
    const int scores[3][3] = {{190, 180, 170}, {200, -1, 150}, {95, 210, 205}};
    for (int w = 1; w <= 3; ++w) {
        lg.week(w).WeekDate = 35000.0 + 7 * w;
        // Score is indexed by game number from 1, while the table counts from 0.
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

struct Bar {
    float value;
    int colour;
    std::string label;
};

void ExpectBars(const std::vector<FigureBar>& got, const std::vector<Bar>& want)
{
    // Keeps the loop from reading past a shorter list. It leaves this helper only; the calling
    // test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].label);
        // Compares within a few units of the last place, as averages such as 485 / 3 have no exact
        // float.
        EXPECT_FLOAT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].colour, want[i].colour);
        EXPECT_EQ(got[i].label, want[i].label);
    }
}

TEST(AverageGoalLastBars, AverageGoalAndTheLastWeeksAverage)
{
    // Last is week 3's own average, 510 / 3 = 170, not the running average of 175 after that week.
    ExpectBars(AverageGoalLastBars(Season()), {{175.0f, 9, "Avg"}, {200.0f, 12, "Goal"}, {170.0f, 10, "Last"}});
}

TEST(AverageGoalLastBars, LastIsZeroWithoutAWeekOrWithoutAGameInTheLastWeek)
{
    League none;
    none.GamesPerWeek = 3;
    none.SeasonGoal = 190;
    ExpectBars(AverageGoalLastBars(none), {{0.0f, 9, "Avg"}, {190.0f, 12, "Goal"}, {0.0f, 10, "Last"}});

    League missed = Season();
    // Week 3 keeps its date and so remains the last week. Its bar must drop to 0 rather than fall
    // back to week 2's 175.
    for (int g = 1; g <= 3; ++g) missed.week(3).Score[std::size_t(g)] = -1;
    EXPECT_FLOAT_EQ(AverageGoalLastBars(missed)[2].value, 0.0f);
}

TEST(GameNumberBars, OneBarPerGameNumberAColumnNeverBowledIsZero)
{
    League lg = Season();
    lg.GamesPerWeek = 4;  // column 4 holds no bowled game
    // Each column is divided by the games bowled in it: Gm1 is 485 over 3, and Gm2, missed in week
    // 2, is 180 + 210 over 2 = 195.
    ExpectBars(GameNumberBars(lg),
               {{485.0f / 3.0f, 9, "Gm1"}, {195.0f, 12, "Gm2"}, {175.0f, 10, "Gm3"}, {0.0f, 11, "Gm4"}});
}

TEST(GameNumberBars, NineColumnsTakeTheirColours)
{
    League lg;
    lg.GamesPerWeek = 9;
    const std::vector<FigureBar> bars = GameNumberBars(lg);
    ASSERT_EQ(bars.size(), 9u);
    // The sixth column takes the first one's colour again, so a colour alone does not identify a
    // column.
    const int colours[] = {9, 12, 10, 11, 14, 9, 7, 2, 15};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(bars[i].colour, colours[i]);
        EXPECT_EQ(bars[i].label, "Gm" + std::to_string(i + 1));
    }
    // A damaged record's games per week stop at the ninth column.
    lg.GamesPerWeek = 40;
    EXPECT_EQ(GameNumberBars(lg).size(), 9u);
}

// One line graph function with the results expected for Season(). The function pointer lets a
// single test body serve both graphs.
struct LineCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    LineGraphSeries (*series)(const League&);
    std::vector<std::int16_t> points;
    // reference1 is the average's line and reference2 the goal's, both in the units of the points.
    std::int16_t step, reference1, reference2, plotLeft;
    const char *averageKey, *goalKey, *title, *page1, *page2, *pageAverage, *pageGoal;
};

class LineGraphs : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineGraphs, PointsReferencesKeysAndTitles)
{
    const LineCase& c = GetParam();
    const LineGraphSeries g = c.series(Season());
    EXPECT_EQ(g.points, c.points);
    EXPECT_EQ(g.step, c.step);
    EXPECT_EQ(g.reference1, c.reference1);
    EXPECT_EQ(g.reference2, c.reference2);
    EXPECT_EQ(g.windowPlotLeft, c.plotLeft);
    EXPECT_EQ(g.averageKey, c.averageKey);
    EXPECT_EQ(g.goalKey, c.goalKey);
    EXPECT_EQ(g.verticalTitle, c.title);
    EXPECT_EQ(g.pageTitleLine1, c.page1);
    EXPECT_EQ(g.pageTitleLine2, c.page2);
    EXPECT_EQ(g.pageAverageLegend, c.pageAverage);
    EXPECT_EQ(g.pageGoalLegend, c.pageGoal);
}

// The series graph scales average and goal to a full week of three games: 175 * 3 = 525 and 200 *
// 3 = 600. Its points are the pins as bowled, so week 2 stays at 350 with a game missed.
INSTANTIATE_TEST_SUITE_P(Season, LineGraphs,
                         ::testing::Values(LineCase{"Series",
                                                    SeriesGraphSeries,
                                                    {540, 350, 510},
                                                    25,
                                                    525,
                                                    600,
                                                    480,
                                                    "League Average (525.00)",
                                                    "League Goal (600)",
                                                    "Series",
                                                    "Series",
                                                    "Scores",
                                                    "Series Average (525.00)",
                                                    "Series Goal (600)"},
                                           LineCase{"RunningAverage",
                                                    RunningAverageGraphSeries,
                                                    {180, 178, 175},
                                                    10,
                                                    175,
                                                    200,
                                                    550,
                                                    "League Average (175.00)",
                                                    "League Goal (200)",
                                                    "Average",
                                                    "Running",
                                                    "Average",
                                                    "Season Average (175.00)",
                                                    "Season Goal (200)"}),
                         [](const ::testing::TestParamInfo<LineCase>& test) { return std::string(test.param.name); });

TEST(LineGraphSeries, AdjustmentsMoveTheAverageButNotTheWeeksPoints)
{
    League lg = Season();
    lg.AdjPins = 1000;
    lg.AdjGames = 5;  // 2400 pins over 13 games: 184.615...
    const LineGraphSeries running = RunningAverageGraphSeries(lg);
    EXPECT_EQ(running.points, (std::vector<std::int16_t>{180, 178, 175}));
    // The line is drawn at the whole part of 184.615..., while the key shows two rounded decimals.
    EXPECT_EQ(running.reference1, 184);
    EXPECT_EQ(running.averageKey, "League Average (184.62)");
    // The series average is the exact quotient 7200 / 13, rounded once.
    const LineGraphSeries series = SeriesGraphSeries(lg);
    // 552 is three times the whole average 184, not the whole part 553 of the quotient. The key
    // needs the unrounded average: 184.62 * 3 would show 553.86.
    EXPECT_EQ(series.reference1, 552);
    EXPECT_EQ(series.averageKey, "League Average (553.85)");
    EXPECT_EQ(series.pageAverageLegend, "Series Average (553.85)");
}

TEST(LineGraphSeries, NoWeekGivesNoPointsAndAnAverageOfPointZeroZero)
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 180;
    for (const LineGraphSeries& g : {SeriesGraphSeries(lg), RunningAverageGraphSeries(lg)}) {
        EXPECT_TRUE(g.points.empty());
        EXPECT_EQ(g.reference1, 0);
        // An average of zero is written without a leading zero.
        EXPECT_NE(g.averageKey.find("(.00)"), std::string::npos) << g.averageKey;
        EXPECT_NE(g.pageAverageLegend.find("(.00)"), std::string::npos) << g.pageAverageLegend;
        // The empty graph's scale is taken around the goal line.
        EXPECT_EQ(g.emptyScaleValue, g.reference2);
    }
    // The goal needs no scores: 180 * 3 games for the series, 180 itself for the running average.
    EXPECT_EQ(SeriesGraphSeries(lg).reference2, 540);
    EXPECT_EQ(RunningAverageGraphSeries(lg).reference2, 180);
}

// The series scale keeps steps of 25 while its automatic bounds (a step of
// room either side) are at most 14 steps apart, then takes 50, 100, 250.
TEST(LineGraphSeries, SeriesScaleStepFollowsTheSpread)
{
    struct Case {
        const char* name;
        int gamesPerWeek;
        std::vector<int> series;  // each week's games share its series evenly
        std::int16_t step;
    };
    // In the first case 361 goes down to 350 and 613 up to 625, and a step of room on each side
    // gives 325 to 650. In the fourth, steps of 50 would run from 1300 to 2050, which is 15 steps,
    // so the scale goes on to 100.
    const std::vector<Case> cases{
        {"three games over 252 pins: 325 to 650, 13 steps", 3, {361, 613}, 25},
        {"four games over 292 pins: 550 to 900, 14 steps", 4, {576, 868}, 25},
        {"three games over 300 pins: 375 to 750, 15 steps at 25", 3, {400, 700}, 50},
        {"nine games over 600 pins: 1200 to 2100 by 100", 9, {1350, 1953}, 100},
        {"nine games over 350 pins: 1450 to 1950 by 50", 9, {1503, 1853}, 50},
        {"no week: around the goal", 9, {}, 25},
    };
    for (const Case& c : cases) {
        League lg;
        lg.GamesPerWeek = std::uint8_t(c.gamesPerWeek);
        lg.SeasonGoal = 180;
        int w = 0;
        for (const int series : c.series) {
            WeekSlot& slot = lg.week(++w);
            slot.WeekDate = 35000.0 + 7 * w;
            // The first games take one pin each of the remainder, so the scores add up to the
            // series exactly: 361 over three games is 121, 120, 120.
            for (int g = 1; g <= c.gamesPerWeek; ++g)
                slot.Score[std::size_t(g)] =
                    std::int16_t(series / c.gamesPerWeek + (g <= series % c.gamesPerWeek ? 1 : 0));
        }
        const LineGraphSeries g = SeriesGraphSeries(lg);
        EXPECT_EQ(g.step, c.step) << c.name;
        // The running average keeps steps of 10 in each of these cases, whatever the spread of the
        // series.
        EXPECT_EQ(RunningAverageGraphSeries(lg).step, 10) << c.name;
    }
}

TEST(LineGraphSeries, AGoalTooLargeForTheScaleIsHeldAtTheLimit)
{
    League lg = Season();
    lg.SeasonGoal = 30000;  // damaged: times three games it leaves the 16-bit range
    const LineGraphSeries g = SeriesGraphSeries(lg);
    // The line stops at the largest 16-bit value, but the key still shows the full product, 30000
    // * 3, so its text cannot be made from the limited value.
    EXPECT_EQ(g.reference2, 32767);
    EXPECT_EQ(g.goalKey, "League Goal (90000)");
}

}  // namespace
}  // namespace pv
