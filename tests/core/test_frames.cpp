/*
 * Checks ten-pin scoring, the refusal of impossible balls, the marks shown for a ball, the split
 * rule, and the tie between a game's frames and the score its league stores. Games are written as
 * short mark strings that BallsOf turns into balls; the tests hand these to the scoring, refusal
 * and mark functions and compare the answers with literal results. The last tests work on a League
 * instead: frames agree with it only while date, game number, balls and total all fit, and its
 * identity is given once and renewed only when already taken.
 */
#include "core/frames.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"
#include "frameballs.h"

namespace pv {
namespace {

using testing::BallsOf;

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The same game with every ball entered as a count only.
std::string CountOnly(const std::string& marks)
{
    // Each mark gets its own "?", so "X 7/" becomes "X?7?/?". Marks that name pins, such as "8(7
    // 10)", must not be passed, because the pin digits would be marked too.
    std::string out;
    for (char c : marks)
        if (c != ' ') out += std::string(1, c) + "?";
    return out;
}

// The pins are joined bit by bit, so their order and repeats do not matter, and an empty list
// gives NoPins.
PinSet Pins(const std::vector<int>& pins)
{
    PinSet set = NoPins;
    for (int p : pins) set |= PinBit(p);
    return set;
}

TEST(FrameScoring, StandardTotals)
{
    // Nine frames of "9-" make 81, so the tenth alone decides those rows: "7/X" adds 10 + 10 for
    // 101, "X72" adds 19 for 100. A spare of fives is worth 10 + 5, and ten of them make 150.
    const struct {
        std::string marks;
        int total;
    } cases[] = {
        {Repeat("X", 12), 300},         {Repeat("5/", 10) + "5", 150},
        {Repeat("9-", 10), 90},         {"F/ 5-" + Repeat("--", 8), 20},  // a foul first ball leaves ten for the spare
        {"F9" + Repeat("--", 9), 9},    {"9F" + Repeat("--", 9), 9},      // a foul second ball counts nothing
        {Repeat("9-", 9) + "XXX", 111}, {Repeat("9-", 9) + "7/X", 101},
        {Repeat("9-", 9) + "72", 90},   {Repeat("9-", 9) + "X9/", 101},
        {Repeat("9-", 9) + "X72", 100}, {Repeat("--", 9) + "F/F", 10},
        {Repeat("-", 20), 0},
    };
    for (const auto& c : cases) {
        // Each game is scored twice, because the total must not depend on whether the standing
        // pins are known or only the counts.
        for (const std::string& marks : {c.marks, CountOnly(c.marks)}) {
            SCOPED_TRACE(marks);
            const FrameBalls balls = BallsOf(marks);
            // A mistyped game stops the test here, before its score is compared with anything.
            ASSERT_EQ(RefusalOfBalls(balls), "");
            const FrameScore score = ScoreOf(balls);
            EXPECT_TRUE(score.complete);
            EXPECT_EQ(score.total, c.total);
            EXPECT_EQ(score.runningTotal[10], c.total);
            EXPECT_TRUE(NextBallOf(balls).gameOver);
        }
    }
}

TEST(FrameScoring, RunningTotalsWaitForTheBonusBalls)
{
    // Strikes take the next two balls and spares the next one: frame 1 is 10 + 7 + 3 = 20, frame 5
    // is 10 + 10 + 8 = 28. The spare in frame 7 gains nothing, since a foul follows it.
    const FrameScore full = ScoreOf(BallsOf("X 7/ 9- X X X 8/ F6 X 9/X"));
    // This array starts at 0 while runningTotal is indexed by frame number from 1, hence
    // expected[f - 1] below.
    const int expected[] = {20, 39, 48, 78, 106, 126, 136, 142, 162, 182};
    for (int f = 1; f <= 10; ++f) EXPECT_EQ(full.runningTotal[std::size_t(f)], expected[f - 1]) << "frame " << f;
    EXPECT_EQ(full.total, 182);

    // The total of an unfinished game is that of its last settled frame, not the pins felled so
    // far: "X 7" still stands at 0, and "X 7/" gives 20 while the spare waits for its bonus.
    const struct {
        std::string marks;
        int knownFrames;
        int total;
    } partial[] = {
        {"", 0, 0},
        {"X", 0, 0},
        {"X 7", 0, 0},
        {"X 7/", 1, 20},
        {"9", 0, 0},
        {"9- X X", 1, 9},
        {Repeat("X", 11), 9, 270},  // the tenth waits for its third ball
        {Repeat("9-", 9) + "7/", 9, 81},
    };
    for (const auto& c : partial) {
        SCOPED_TRACE(c.marks);
        const FrameScore score = ScoreOf(BallsOf(c.marks));
        EXPECT_FALSE(score.complete);
        EXPECT_EQ(score.total, c.total);
        // Compared in both directions, so a frame that shows a total too early fails just like one
        // that lacks it.
        for (int f = 1; f <= 10; ++f) EXPECT_EQ(score.runningTotal[std::size_t(f)].has_value(), f <= c.knownFrames);
    }
}

TEST(FrameScoring, NextBallAndItsRack)
{
    // A foul leaves all ten pins up, yet the next ball is the second of the same frame. The rack
    // is full but not fresh, unlike the one after a strike in the tenth below.
    const NextBall afterFoul = NextBallOf(BallsOf("F"));
    EXPECT_EQ(afterFoul.frame, 1);
    EXPECT_EQ(afterFoul.ball, 2);
    EXPECT_EQ(afterFoul.pinsStanding, 10);
    EXPECT_EQ(afterFoul.rack, FullRack);
    EXPECT_FALSE(afterFoul.freshRack);

    const NextBall afterSplit = NextBallOf(BallsOf("8(7 10)"));
    EXPECT_EQ(afterSplit.pinsStanding, 2);
    EXPECT_EQ(afterSplit.rack, Pins({7, 10}));

    // After a count only, the number of standing pins is known but not which ones, so the rack has
    // no value.
    const NextBall afterCount = NextBallOf(BallsOf("7?"));
    EXPECT_EQ(afterCount.pinsStanding, 3);
    EXPECT_FALSE(afterCount.rack.has_value());

    const NextBall tenthAfterStrike = NextBallOf(BallsOf(Repeat("--", 9) + "X"));
    EXPECT_EQ(tenthAfterStrike.frame, 10);
    EXPECT_EQ(tenthAfterStrike.ball, 2);
    EXPECT_TRUE(tenthAfterStrike.freshRack);
    EXPECT_EQ(tenthAfterStrike.rack, FullRack);

    // There is one state more than there are balls: state i is what ball i meets, and the last one
    // is what the next ball would meet. Two balls therefore give three states.
    const std::vector<NextBall> states = BallStatesOf(BallsOf("X 7"));
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[1].frame, 2);
    EXPECT_EQ(states[2].ball, 2);
    EXPECT_EQ(states[2].pinsStanding, 3);
}

TEST(FrameRefusal, ImpossibleBallsAreRefused)
{
    const std::string nine = Repeat("9-", 9);
    // A ball is written as frame, ball, pins down, pins left standing and foul. Several rows break
    // more than one rule and so fix which refusal comes first: 0x7FF has eleven bits set, and the
    // stray pin is reported rather than the wrong count.
    const struct {
        std::string before;
        FrameBall ball;
        std::string refusal;
    } cases[] = {
        {"", {1, 1, 11, std::nullopt, false}, "Frame 1 ball 1 must knock down 0 to 10 pins."},
        {"", {1, 1, -1, std::nullopt, false}, "Frame 1 ball 1 must knock down 0 to 10 pins."},
        {"7", {1, 2, 4, std::nullopt, false}, "Frame 1 has only 3 pins standing."},
        {"X 9", {2, 2, 2, std::nullopt, false}, "Frame 2 has only 1 pin standing."},
        {"7", {1, 2, 1, Pins({2, 8}), false}, "Pin 8 was already down in frame 1."},
        {"7", {1, 2, 1, Pins({2}), false}, "Frame 1 ball 2: 1 pin down leaves 2 standing, not 1."},
        {"", {1, 1, 9, Pins({7, 10}), false}, "Frame 1 ball 1: 9 pins down leaves 1 standing, not 2."},
        {"", {1, 1, 0, PinSet(0x7FF), false}, "Frame 1 ball 1 names a pin other than 1 to 10."},
        {"", {1, 1, 3, std::nullopt, true}, "Frame 1 ball 1 is a foul and counts no pins."},
        {"",
         {1, 1, 0, Pins({1, 2, 3, 4, 5, 6, 7, 8, 9}), true},
         "Frame 1 ball 1: 0 pins down leaves 10 standing, not 9."},
        {"", {2, 1, 5, std::nullopt, false}, "Frame 2 ball 1 is out of turn: frame 1 ball 1 comes next."},
        {"X", {1, 2, 5, std::nullopt, false}, "Frame 1 ball 2 is out of turn: frame 2 ball 1 comes next."},
        {"72", {1, 3, 1, std::nullopt, false}, "Frame 1 ball 3 is out of turn: frame 2 ball 1 comes next."},
        {nine + "72", {10, 3, 1, std::nullopt, false}, "Frame 10 is open and has no third ball."},
        {nine + "F9", {10, 3, 1, std::nullopt, false}, "Frame 10 is open and has no third ball."},
        {nine + "X7", {10, 3, 4, std::nullopt, false}, "Frame 10 has only 3 pins standing."},
        {nine + "XXX", {11, 1, 1, std::nullopt, false}, "The game is complete after frame 10."},
        {nine + "XXX", {10, 3, 1, std::nullopt, false}, "The game is complete after frame 10."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        FrameBalls balls = BallsOf(c.before);
        ASSERT_EQ(RefusalOfBalls(balls), "");
        // First the ball is offered to the balls before it, then it is appended and the whole
        // sequence judged. Both ways must give the same sentence.
        EXPECT_EQ(RefusalOfBall(balls, c.ball), c.refusal);
        balls.push_back(c.ball);
        EXPECT_EQ(RefusalOfBalls(balls), c.refusal);
        // A refused ball in the middle refuses the whole sequence.
        balls.push_back({c.ball.frame, c.ball.ball + 1, 0, std::nullopt, false});
        EXPECT_EQ(RefusalOfBalls(balls), c.refusal);
    }
}

TEST(FrameRefusal, PossibleBallsPass)
{
    const std::string nine = Repeat("9-", 9);
    // These sit close to the refusals above: each ball takes exactly what may stand at that point,
    // or leaves a pin that was still up.
    const struct {
        std::string before;
        FrameBall ball;
    } cases[] = {
        {"F", {1, 2, 10, NoPins, false}},                 // a foul first ball leaves the full rack
        {"8(7 10)", {1, 2, 1, Pins({10}), false}},        // one pin of a split
        {"7?", {1, 2, 3, NoPins, false}},                 // pins given after a count only
        {nine + "X", {10, 2, 10, NoPins, false}},         // the tenth resets after a strike
        {nine + "7/", {10, 3, 10, std::nullopt, false}},  // and after a spare
        {nine + "X7", {10, 3, 3, NoPins, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(RefusalOfBall(BallsOf(c.before), c.ball), "");
    }
}

TEST(FrameMarks, BoxesShowTheUsualMarks)
{
    // The strings have no blanks, so the joined marks must equal the input. A spare after a foul
    // or a miss fells ten pins with the second ball and must still show "/", not "X".
    for (const std::string marks : {"X7/9-XXX8/F6X9/X", "F/5-9F--------X-/XX8", "--------------------"}) {
        const FrameBalls balls = BallsOf(marks);
        std::string shown;
        for (std::size_t i = 0; i < balls.size(); ++i) shown += BallMark(balls, i);
        EXPECT_EQ(shown, marks);
        // An index just past the last ball gives an empty mark instead of reading beyond the
        // balls.
        EXPECT_EQ(BallMark(balls, balls.size()), "");
    }
}

TEST(FrameMarks, SplitCircles)
{
    // The game ends with a spare in the tenth and a third ball that leaves 7-10. The same leave is
    // circled at index 0 but not there.
    const FrameBalls balls = BallsOf("8(7 10)1 8(2 4)/ 8? 1?" + Repeat("--", 6) + "-/8(7 10)");
    EXPECT_TRUE(SplitMarkOf(balls, 0));                  // 7-10
    EXPECT_FALSE(SplitMarkOf(balls, 1));                 // the second ball
    EXPECT_FALSE(SplitMarkOf(balls, 2));                 // 2-4 is no split
    EXPECT_FALSE(SplitMarkOf(balls, 4));                 // a count only ball
    EXPECT_FALSE(SplitMarkOf(balls, balls.size() - 1));  // the tenth's third ball has no ball to come
    EXPECT_FALSE(SplitMarkOf(balls, balls.size()));
}

TEST(Splits, TheRuleBooksSplitMadeExact)
{
    // Neighbours such as 5-6 are a split when no pin stands ahead of them; 2-4-5 is none, because
    // the 2 does. A pair is not enough by itself: pins 2 to 10 together include 2-3 and are no
    // split.
    const struct {
        std::vector<int> pins;
        bool split;
    } cases[] = {
        {{7, 10}, true},
        {{4, 6}, true},
        {{5, 7}, true},
        {{2, 7}, true},
        {{3, 10}, true},
        {{4, 9}, true},
        {{6, 7, 10}, true},
        {{5, 6}, true},
        {{8, 9}, true},
        {{2, 3}, true},
        {{4, 5}, true},  // no 2 ahead of them
        {{2, 4, 5}, false},
        {{3, 5, 6}, false},
        {{2, 8}, false},
        {{4, 7}, false},
        {{5, 8}, false},
        {{5, 8, 9}, false},
        {{1, 7, 10}, false},  // the head pin standing
        {{7}, false},
        {{}, false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
        {{2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
    };
    for (const auto& c : cases) {
        const PinSet leave = Pins(c.pins);
        EXPECT_EQ(IsSplit(leave), c.split) << PinsText(leave);
    }
}

TEST(Pins, CountAndText)
{
    // The text is in ascending order, whatever order the pins were given in.
    EXPECT_EQ(PinsText(Pins({10, 7})), "7 10");
    EXPECT_EQ(PinsText(NoPins), "");
    EXPECT_EQ(PinsText(FullRack), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(PinCount(FullRack), 10);
    EXPECT_EQ(PinCount(Pins({2, 8})), 2);
}

// Week 2 of a three-game league dated 09/10/96 holds 150 in game 2; the
// frames of that game are all spares with fives.
struct Agreement : ::testing::Test {
    League league;
    GameFrames frames;
    void SetUp() override
    {
        league.GamesPerWeek = 3;
        // Dates count in days, so the second week falls on 09/10, the date the frames carry.
        for (int w = 1; w <= 2; ++w) league.week(w).WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        league.week(2).Score[2] = 150;
        // Holds the matching score on purpose, so game 4 can only be refused for its number.
        league.week(2).Score[4] = 150;  // a column beyond GamesPerWeek
        frames.weekDate = DateSerial(1996, 9, 10);
        frames.game = 2;
        // Each frame is worth 10 + 5, which gives the 150 set as the total below.
        frames.balls = BallsOf(Repeat("5/", 10) + "5");
        frames.total = 150;
    }
};

TEST_F(Agreement, FramesAgreeOnlyWithTheirStoredScore)
{
    EXPECT_TRUE(FramesAgree(league, frames));
    EXPECT_EQ(WeekSlotDated(league, frames.weekDate), 2);
    EXPECT_EQ(WeekSlotDated(league, EmptyDate), 0);  // the date of every unused slot

    // Every change starts again from the agreeing frames, so no earlier change can cause the
    // refusal.
    GameFrames changed = frames;
    changed.weekDate = DateSerial(1996, 9, 17);
    EXPECT_FALSE(FramesAgree(league, changed)) << "no week of that date";
    changed = frames;
    changed.game = 4;
    EXPECT_FALSE(FramesAgree(league, changed)) << "game beyond GamesPerWeek";
    changed = frames;
    changed.game = 0;
    EXPECT_FALSE(FramesAgree(league, changed)) << "game 0";
    changed = frames;
    // Without the last five the tenth frame waits for its bonus, and the total drops to the 135 of
    // nine frames. It is worked out anew so that balls and total still belong together.
    changed.balls.pop_back();
    changed.total = ScoreOf(changed.balls).total;
    EXPECT_FALSE(FramesAgree(league, changed)) << "incomplete frames";
    changed = frames;
    changed.total = 149;
    EXPECT_FALSE(FramesAgree(league, changed)) << "stored total not the frames' score";
    changed = frames;
    // The first ball left five pins, so six cannot fall. The total stays at 150 and would agree on
    // its own.
    changed.balls[1].down = 6;
    EXPECT_FALSE(FramesAgree(league, changed)) << "an impossible ball";

    League edited = league;
    // From here the frames stay untouched and the league's score moves away from them.
    edited.week(2).Score[2] = 149;
    EXPECT_FALSE(FramesAgree(edited, frames)) << "score changed in the grid";
    edited.week(2).Score[2] = -1;
    EXPECT_FALSE(FramesAgree(edited, frames)) << "game not bowled";
}

TEST(LeagueIdentity, GivenOnceAndRenewedWhenTaken)
{
    League league;
    EXPECT_EQ(LeagueIdentityOf(league), "");
    ASSERT_TRUE(GiveLeagueIdentity(league));
    const std::string id = LeagueIdentityOf(league);
    // An identity is 32 lowercase hexadecimal digits, held at the start of one of the league's
    // extra texts.
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(league.ExtraText[std::size_t(IdentityText)].raw().substr(0, 32), id);

    // The list names identities already taken. This league's own is not in it, so nothing changes
    // and the call returns false.
    EXPECT_FALSE(GiveLeagueIdentity(league, {"someone else"}));
    EXPECT_EQ(LeagueIdentityOf(league), id);

    ASSERT_TRUE(GiveLeagueIdentity(league, {"someone else", id}));
    EXPECT_NE(LeagueIdentityOf(league), id);
    EXPECT_EQ(LeagueIdentityOf(league).size(), 32u);

    // A set drops repeats, so twenty entries mean twenty different identities.
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        League other;
        GiveLeagueIdentity(other);
        ids.insert(LeagueIdentityOf(other));
    }
    EXPECT_EQ(ids.size(), 20u);
}

}  // namespace
}  // namespace pv
