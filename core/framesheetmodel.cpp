/*
 * Turns one entry on a frame sheet into the next ball of a game, or into the reason it cannot
 * follow. The entry functions work alike: NextBallOf gives the frame, ball number and rack after
 * the balls so far, the function settles the pins down and standing, and Checked puts the result
 * to RefusalOfBall. The balls passed in stay unchanged. FramesOutOfStep stands apart and compares
 * stored frames with the league's scores.
 */
#include "core/framesheetmodel.h"

namespace pv {
namespace {

constexpr char SpareAtFullRack[] = "A spare needs pins left standing by the ball before it.";
constexpr char RackNotKnown[] =
    "The pins standing before this ball are not known, because the ball before it was entered as a count. Enter "
    "this ball as a count too.";

BallEntry Checked(const FrameBalls& balls, const FrameBall& ball) {
    std::string refusal = RefusalOfBall(balls, ball);
    if (!refusal.empty()) return {std::nullopt, std::move(refusal)};
    return {ball, {}};
}

FrameBall NextAt(const NextBall& next, int down) {
    FrameBall ball;
    ball.frame = next.frame;
    ball.ball = next.ball;
    ball.down = down;
    return ball;
}

}  // namespace

BallEntry CountBall(const FrameBalls& balls, int down) {
    const NextBall next = NextBallOf(balls);
    FrameBall ball = NextAt(next, down);
    if (next.rack) {
        if (down == 0) ball.standing = *next.rack;
        if (down == PinCount(*next.rack)) ball.standing = NoPins;
    }
    return Checked(balls, ball);
}

BallEntry StrikeBall(const FrameBalls& balls) {
    const NextBall next = NextBallOf(balls);
    FrameBall ball = NextAt(next, 10);
    if (next.rack) ball.standing = NoPins;
    return Checked(balls, ball);
}

BallEntry SpareBall(const FrameBalls& balls) {
    const NextBall next = NextBallOf(balls);
    // A finished game passes this test, so that its refusal comes from RefusalOfBall and not from
    // the rack.
    if (!next.gameOver && next.pinsStanding == 10) return {std::nullopt, SpareAtFullRack};
    FrameBall ball = NextAt(next, next.pinsStanding);
    if (next.rack) ball.standing = NoPins;
    return Checked(balls, ball);
}

BallEntry FoulBall(const FrameBalls& balls) {
    const NextBall next = NextBallOf(balls);
    FrameBall ball = NextAt(next, 0);
    ball.foul = true;
    if (next.rack) ball.standing = *next.rack;
    return Checked(balls, ball);
}

BallEntry LeaveBall(const FrameBalls& balls, PinSet standing) {
    const NextBall next = NextBallOf(balls);
    if (!next.gameOver && !next.rack) return {std::nullopt, RackNotKnown};
    const PinSet rack = next.rack.value_or(FullRack);
    // With all ten pins up, leaving the 7 and the 10 makes 10 - 2 = 8 down.
    FrameBall ball = NextAt(next, PinCount(rack) - PinCount(standing));
    ball.standing = standing;
    return Checked(balls, ball);
}

std::vector<GameCell> FramesOutOfStep(const League& league, const std::vector<GameFrames>& frames) {
    std::vector<GameCell> cells;
    for (const GameFrames& game : frames) {
        const int week = WeekSlotDated(league, game.weekDate);
        if (week == 0 || game.game < 1 || game.game > league.games()) continue;
        if (!FramesAgree(league, game)) cells.push_back({week, game.game});
    }
    return cells;
}

}  // namespace pv
