/*
 * Checks how keyed entries become bowling balls, and which score cells disagree with the frames
 * kept for them. A case lists the keys already entered; Enter puts them through EntryOf one by
 * one, each judged against the balls before it, and the key under test then meets the balls that
 * result. An accepted entry carries a ball and an empty refusal, a refused one carries no ball and
 * a reason. The last test sets perfect games beside a league's scores and expects the week and
 * game of each mismatch.
 */
#include "core/framesheetmodel.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

// Bits are joined with or, so the order of the pins does not matter, a repeated pin changes
// nothing and an empty list gives NoPins.
PinSet Pins(std::initializer_list<int> pins)
{
    PinSet set = NoPins;
    for (int p : pins) set |= PinBit(p);
    return set;
}

// One entry as the sheet's keys make it: a digit, X, /, -, F, or "L" for
// the pin deck with `leave` standing.
struct Key {
    char key;
    // Read for 'L' alone; the other keys ignore it.
    PinSet leave = NoPins;
};

BallEntry EntryOf(const FrameBalls& balls, const Key& k)
{
    switch (k.key) {
    case 'X':
        return StrikeBall(balls);
    case '/':
        return SpareBall(balls);
    case '-':
        return CountBall(balls, 0);
    case 'F':
        return FoulBall(balls);
    case 'L':
        return LeaveBall(balls, k.leave);
    // Any other character is taken as a digit without a check: '7' gives 7, and a letter would
    // give a count no rack holds.
    default:
        return CountBall(balls, k.key - '0');
    }
}

// The balls the keys make, each of which must be taken.
FrameBalls Enter(const std::vector<Key>& keys)
{
    FrameBalls balls;
    for (const Key& k : keys) {
        const BallEntry entry = EntryOf(balls, k);
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A refused
        // key is reported and left out, so the later keys are judged against a shorter list.
        EXPECT_TRUE(entry.ball) << k.key << ": " << entry.refusal;
        if (entry.ball) balls.push_back(*entry.ball);
    }
    return balls;
}

// Ten strikes leave the tenth frame open after its first ball; twelve fill the game.
std::vector<Key> Strikes(int n) { return std::vector<Key>(static_cast<std::size_t>(n), Key{'X'}); }

// An empty `standing` means the pins left are not known, which differs from NoPins, where none are
// left.
FrameBall Ball(int frame, int ball, int down, std::optional<PinSet> standing, bool foul = false)
{
    FrameBall b;
    b.frame = frame;
    b.ball = ball;
    b.down = down;
    b.standing = standing;
    b.foul = foul;
    return b;
}

TEST(FrameSheetEntry, EachKeyMakesItsBall)
{
    // The standing pins are set where the entry settles them: 0 at a full rack leaves FullRack,
    // and 2 from the 7 and 10 leaves NoPins. After a count-only 7 they stay unset, even when 3
    // more make ten.
    const struct {
        const char* name;
        std::vector<Key> before;
        Key key;
        FrameBall expected;
    } cases[] = {
        {"count only", {}, {'7'}, Ball(1, 1, 7, std::nullopt)},
        {"0 leaves the rack", {}, {'0'}, Ball(1, 1, 0, FullRack)},
        {"miss after a leave", {{'L', Pins({7, 10})}}, {'-'}, Ball(1, 2, 0, Pins({7, 10}))},
        {"count of every pin left", {{'L', Pins({7, 10})}}, {'2'}, Ball(1, 2, 2, NoPins)},
        {"count after a count-only ball", {{'7'}}, {'3'}, Ball(1, 2, 3, std::nullopt)},
        {"strike", {}, {'X'}, Ball(1, 1, 10, NoPins)},
        {"spare after a leave", {{'L', Pins({7, 10})}}, {'/'}, Ball(1, 2, 2, NoPins)},
        {"spare after a count-only ball", {{'7'}}, {'/'}, Ball(1, 2, 3, std::nullopt)},
        {"foul first ball", {}, {'F'}, Ball(1, 1, 0, FullRack, true)},
        {"foul second ball", {{'L', Pins({7, 10})}}, {'F'}, Ball(1, 2, 0, Pins({7, 10}), true)},
        {"leave", {}, {'L', Pins({7, 10})}, Ball(1, 1, 8, Pins({7, 10}))},
        {"tenth after a strike", Strikes(10), {'L', Pins({4})}, Ball(10, 2, 9, Pins({4}))},
        {"tenth fill after a spare",
         [] {
             // Nine strikes fill frames 1 to 9, so 9 and / are the tenth's first two balls and X
             // is its third, at a fresh rack.
             std::vector<Key> k = Strikes(9);
             k.push_back({'9'});
             k.push_back({'/'});
             return k;
         }(),
         {'X'},
         Ball(10, 3, 10, NoPins)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameBalls before = Enter(c.before);
        const BallEntry entry = EntryOf(before, c.key);
        // Must stop the test here, as the lines below read the ball.
        ASSERT_TRUE(entry.ball) << entry.refusal;
        EXPECT_TRUE(entry.refusal.empty());
        EXPECT_EQ(*entry.ball, c.expected);
    }
}

TEST(FrameSheetEntry, ImpossibleBallsAreRefused)
{
    const struct {
        const char* name;
        std::vector<Key> before;
        Key key;
    } cases[] = {
        {"more pins than stand", {{'7'}}, {'4'}},
        {"strike at a partial rack", {{'L', Pins({7, 10})}}, {'X'}},
        {"spare at a full rack", {}, {'/'}},
        {"spare at the tenth's fresh rack", Strikes(10), {'/'}},
        {"a pin raised that was down", {{'L', Pins({7, 10})}}, {'L', Pins({7, 8})}},
        {"deck after a count-only ball", {{'7'}}, {'L', Pins({10})}},
        {"after a perfect game", Strikes(12), {'0'}},
        {"third ball in an open tenth",
         [] {
             // 7 and 2 make 9 in the tenth, neither strike nor spare, so no third ball is due.
             std::vector<Key> k = Strikes(9);
             k.push_back({'7'});
             k.push_back({'2'});
             return k;
         }(),
         {'1'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BallEntry entry = EntryOf(Enter(c.before), c.key);
        EXPECT_FALSE(entry.ball);
        EXPECT_FALSE(entry.refusal.empty());
    }
}

TEST(FramesOutOfStep, ListsTheCellsThatDisagree)
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.week(1).WeekDate = DateSerial(2026, 9, 1);
    // Scores are indexed by game number, with slot 0 unused and -1 for a game not bowled. Game 4
    // holds a 300 although the league plays three games, so only the games per week can rule that
    // cell out.
    lg.week(1).Score = {-1, 300, 150, 300, 300, -1, -1, -1, -1, -1};
    lg.week(2).WeekDate = DateSerial(2026, 9, 8);
    lg.week(2).Score = {-1, 300, 300, 300, -1, -1, -1, -1, -1, -1};
    auto perfect = [](double date, int game) {
        GameFrames g;
        g.weekDate = date;
        g.game = game;
        g.balls = Enter(Strikes(12));
        g.total = 300;
        return g;
    };
    const std::vector<GameFrames> frames = {
        perfect(lg.week(1).WeekDate, 1),      // agrees
        perfect(lg.week(1).WeekDate, 2),      // the score is 150
        perfect(lg.week(1).WeekDate, 4),      // beyond the league's games: no cell
        perfect(DateSerial(2026, 9, 15), 1),  // no such week: no cell
        perfect(lg.week(2).WeekDate, 3),      // agrees
    };
    EXPECT_EQ(FramesOutOfStep(lg, frames), (std::vector<GameCell>{{1, 2}}));

    // The frames still total 300 against 299 now, so a cell that agreed joins the list, after week
    // 1's.
    lg.week(2).Score[3] = 299;  // changed in the grid
    EXPECT_EQ(FramesOutOfStep(lg, frames), (std::vector<GameCell>{{1, 2}, {2, 3}}));
}

}  // namespace
}  // namespace pv
