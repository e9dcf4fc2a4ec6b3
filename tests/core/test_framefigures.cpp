#include "core/framefigures.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"
#include "frameballs.h"

namespace pv {
namespace {

using testing::BallsOf;

// Three games worked out by hand (see frameballs.h for the writing).
//
// A, 190, pin by pin: three strikes, a 7-10 left open, the 10 picked up, the
// 4-5 (a split: the 2 is down) converted, 1-2-4 missed, a foul first ball
// and its spare, a strike, and 9/X in the tenth (one fill ball, 10 pins).
// Rack balls 11, strikes 5, doubles 2, turkeys 1, chances 6, spares 4,
// opens 2, first-ball pins 91. Leaves: 7-10 split missed, 10 made, 4-5 split
// made, 1-2-4 missed, the full rack made, 7 made.
const char* const GameA = "X X X 8(7 10)1 9(10)/ 8(4 5)/ 7(1 2 4)2 F/ X 9(7)/X";
// B, 146, pin by pin, an open tenth: the 10 missed then made, 7-10
// converted, a strike, 1-2-3 with a foul second ball, 1-2-4-7 missed, two
// strikes, the 5 missed, 2-4 missed in the tenth. Rack balls 10, strikes 3,
// doubles 1, chances 7, spares 2, opens 5, first-ball pins 86.
const char* const GameB = "9(10)- 9(10)/ 8(7 10)/ X 7(1 2 3)F 6(1 2 4 7)3 X X 9(5)- 8(2 4)1";
// C, 235, counts only, a clean game with X X 8 in the tenth (two fill
// balls, 18 pins; the 8 is a rack ball but no spare chance). Rack balls 12,
// strikes 8, doubles 4, turkeys 1, chances 3, spares 3, first-ball pins 114.
const char* const GameC = "X? 9?/ X? X? 8?/ X? X? X? 9?/ X?X?8?";

std::vector<std::pair<std::string, std::string>> Lines(const FrameFigures& f)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const FrameLine& l : f.lines) out.emplace_back(l.caption, l.value);
    return out;
}

std::vector<std::pair<std::string, int>> LeavesLeft(const FrameFigures& f)
{
    std::vector<std::pair<std::string, int>> out;
    for (const LeaveCount& l : f.leaves) out.emplace_back(l.text, l.left);
    return out;
}

TEST(FrameFigures, HandWorkedGames)
{
    const FrameBalls a = BallsOf(GameA), b = BallsOf(GameB), c = BallsOf(GameC);
    ASSERT_EQ(ScoreOf(a).total, 190);
    ASSERT_EQ(ScoreOf(b).total, 146);
    ASSERT_EQ(ScoreOf(c).total, 235);
    const FrameFigures f = FrameFiguresOf({&a, &b, &c});

    FrameCounts expected;
    expected.games = 3;
    expected.frames = 30;
    expected.rackBalls = 33;
    expected.strikes = 16;
    expected.spareChances = 16;
    expected.spares = 9;
    expected.openFrames = 7;
    expected.cleanGames = 1;
    expected.doubles = 7;
    expected.turkeys = 2;
    expected.firstBallPins = 291;
    expected.fillBalls = 3;
    expected.fillBallPins = 28;
    expected.fouls = 2;
    expected.singlePinLeft = 5;
    expected.singlePinMade = 3;
    expected.multiPinLeft = 5;
    expected.multiPinMade = 1;
    expected.splitsLeft = 3;
    expected.splitsMade = 2;
    expected.pinLeft = {4, 5, 2, 5, 3, 1, 5, 1, 1, 6};
    EXPECT_EQ(f.counts, expected);

    FrameCounts summed;
    for (const FrameBalls* game : {&a, &b, &c}) {
        FrameCounts one;
        one.add(*game);
        summed.add(one);
    }
    EXPECT_EQ(summed, expected);

    const std::vector<std::pair<std::string, std::string>> lines = {
        {"Games:", "3"},
        {"Strikes:", "16"},
        {"Strike %:", "48.48"},  // 16 / 33
        {"Spares:", "9"},
        {"Spare %:", "56.25"},  // 9 / 16
        {"Open Frames per Game:", "2.33"},
        {"Clean Games:", "1"},
        {"Doubles:", "7"},
        {"Turkeys:", "2"},
        {"First Ball Average:", "8.82"},  // 291 / 33
        {"Fill Ball Average:", "9.33"},   // 28 / 3
        {"Fouls:", "2"},
        {"Single-Pin Spares:", "3 of 5"},
        {"Single-Pin Spare %:", "60.00"},
        {"Multi-Pin Spares:", "1 of 5"},
        {"Multi-Pin Spare %:", "20.00"},
        {"Splits Left:", "3"},
        {"Splits Converted:", "2"},
        {"Split Conversion %:", "66.67"},
    };
    EXPECT_EQ(Lines(f), lines);

    // The most left first, ties in ascending order of their text.
    const std::vector<std::pair<std::string, int>> leaves = {
        {"10", 3},  {"7 10", 2}, {"1 2 3", 1}, {"1 2 3 4 5 6 7 8 9 10", 1}, {"1 2 4", 1}, {"1 2 4 7", 1}, {"2 4", 1},
        {"4 5", 1}, {"5", 1},    {"7", 1},
    };
    EXPECT_EQ(LeavesLeft(f), leaves);
    EXPECT_EQ(f.leaves[0].made, 2);
    EXPECT_EQ(f.leaves[1].made, 1);
    EXPECT_EQ(f.leaves[1].pins, PinBit(7) | PinBit(10));
    EXPECT_EQ(f.leaves[3].made, 1);  // the spare after a foul first ball
    EXPECT_EQ(f.leaves[4].made, 0);

    EXPECT_EQ(CareerFrameCellsOf(f.counts).strikePercent, "48.48");
    EXPECT_EQ(CareerFrameCellsOf(f.counts).sparePercent, "56.25");
    EXPECT_EQ(CareerFrameCellsOf(f.counts).opensPerGame, "2.33");
}

TEST(FrameFigures, EmptyBasesShowZero)
{
    const FrameBalls c = BallsOf(GameC);
    const FrameFigures counted = FrameFiguresOf({&c});
    EXPECT_TRUE(counted.leaves.empty());
    const auto lines = Lines(counted);
    const std::vector<std::pair<std::string, std::string>> leaveLines(lines.end() - 7, lines.end());
    const std::vector<std::pair<std::string, std::string>> none = {
        {"Single-Pin Spares:", "0 of 0"}, {"Single-Pin Spare %:", "0.00"}, {"Multi-Pin Spares:", "0 of 0"},
        {"Multi-Pin Spare %:", "0.00"},   {"Splits Left:", "0"},           {"Splits Converted:", "0"},
        {"Split Conversion %:", "0.00"},
    };
    EXPECT_EQ(leaveLines, none);

    const FrameFigures nothing = FrameFiguresOf({});
    for (const FrameLine& l : nothing.lines)
        EXPECT_TRUE(l.value == "0" || l.value == "0.00" || l.value == "0 of 0") << l.caption << " " << l.value;
    const CareerFrameCells cells = CareerFrameCellsOf(nothing.counts);
    EXPECT_EQ(cells.strikePercent + cells.sparePercent + cells.opensPerGame, "");
}

TEST(FrameFigures, OnlyTheTenMostLeftAreListed)
{
    const FrameBalls a = BallsOf(GameA), b = BallsOf(GameB);
    const FrameBalls d = BallsOf("9(9)-" + std::string(18, '-'));
    const FrameFigures f = FrameFiguresOf({&a, &b, &d});
    ASSERT_EQ(f.leaves.size(), 10u);
    EXPECT_EQ(f.leaves.back().text, "7");  // "9" ties with it and sorts after
}

// Two weeks of a three-game league:
//   week 1 (09/01/26): A with ball 1 on condition 2, B with ball 2 on a
//                      damaged condition 9 (counted as 0)
//   week 2 (09/08/26): C with ball 1 on condition 2; game 3's frames give
//                      268 where the datafile holds 269
// and frames of a date the league does not hold.
TEST(FrameStatistics, OnlyAgreeingGamesInEachBreakdown)
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Caf\xe9";
    lg.ExtraText[90] = "Fresh";
    lg.ExtraText[92] = "Burned";
    const double week1 = DateSerial(2026, 9, 1), week2 = DateSerial(2026, 9, 8);
    lg.week(1).WeekDate = week1;
    lg.week(2).WeekDate = week2;
    const auto game = [](double date, int g, const char* marks) {
        GameFrames f;
        f.weekDate = date;
        f.game = g;
        f.balls = BallsOf(marks);
        f.total = ScoreOf(f.balls).total;
        return f;
    };
    const std::vector<GameFrames> frames = {
        game(week1, 1, GameA),
        game(week1, 2, GameB),
        game(week2, 1, GameC),
        game(week2, 3, "X X X X X X X X 8/ X8/"),
        game(DateSerial(2026, 9, 15), 1, GameA),
    };
    lg.week(1).Score[1] = 190;
    lg.week(1).Score[2] = 146;
    lg.week(2).Score[1] = 235;
    lg.week(2).Score[3] = std::int16_t(frames[3].total + 1);
    lg.week(1).BallUsed[1] = 1;
    lg.week(1).BallUsed[2] = 2;
    lg.week(2).BallUsed[1] = 1;
    lg.week(1).LaneCond[1] = 2;
    lg.week(1).LaneCond[2] = 9;
    lg.week(2).LaneCond[1] = 2;

    const auto counts = [&](std::initializer_list<std::size_t> games) {
        FrameCounts c;
        for (std::size_t i : games) c.add(frames[i].balls);
        return c;
    };
    const FrameStatistics s = FrameStatisticsOf(lg, frames);
    EXPECT_EQ(s.league.counts, counts({0, 1, 2}));
    EXPECT_EQ(s.league.lines.front().value, "3");

    const struct {
        FrameSelection selection;
        std::vector<std::tuple<int, std::string, FrameCounts>> groups;
    } cases[] = {
        {FrameSelection::Week, {{1, "Week 1 (09/01/26)", counts({0, 1})}, {2, "Week 2 (09/08/26)", counts({2})}}},
        {FrameSelection::Ball, {{1, "Hammer", counts({0, 2})}, {2, "Caf\xc3\xa9", counts({1})}}},
        {FrameSelection::LaneCondition, {{0, "Fresh", counts({1})}, {2, "Burned", counts({0, 2})}}},
        {FrameSelection::GameNumber, {{1, "Game 1", counts({0, 2})}, {2, "Game 2", counts({1})}}},
        {FrameSelection::League, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.selection));
        std::vector<std::tuple<int, std::string, FrameCounts>> groups;
        for (const FrameGroup& g : s.groups(c.selection)) groups.emplace_back(g.number, g.label, g.figures.counts);
        EXPECT_EQ(groups, c.groups);
    }
    EXPECT_EQ(s.byWeek[1].figures.lines.front().value, "1");
}

}  // namespace
}  // namespace pv
