// libFuzzer target: the refusal of impossible balls, the scoring and the
// frame figures. Every four bytes propose one ball (its place in the game,
// pins down, pins standing or a count only, a foul); a ball the entry
// refuses is left out, so the games grow as far as valid balls take them.
//
// Besides "no crash, no sanitizer report" it checks that refusing one ball
// and refusing the sequence that ends with it agree, that a valid game
// scores between 0 and 300 with running totals that never fall, and that
// the figures of a complete game stay within their bases.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/framefigures.h"
#include "core/frames.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_frames: %s\n", what);
    std::abort();
}

pv::FrameBall Proposed(const pv::FrameBalls& balls, const std::uint8_t* b)
{
    const pv::NextBall next = pv::NextBallOf(balls);
    pv::FrameBall ball;
    // Mostly the ball that comes next, now and then any place at all.
    const bool anywhere = (b[0] & 0x0F) == 0;
    ball.frame = anywhere ? (b[0] >> 4) % 12 : next.frame;
    ball.ball = anywhere ? b[1] % 4 : next.ball;
    ball.down = b[1] >> 4;  // 0..15
    if (next.pinsStanding > 0 && (b[0] & 0x30) != 0) ball.down %= next.pinsStanding + 1;
    ball.foul = (b[0] & 0x0C) == 0x0C;
    if (ball.foul) ball.down = 0;
    const int bits = b[2] | (b[3] << 8);
    if ((bits & 0x8000) == 0) {
        pv::PinSet standing = static_cast<pv::PinSet>(bits & 0x7FF);
        if ((bits & 0x4000) == 0 && next.rack) {
            // Mostly the rack less `down` of its pins, from a pin the input picks.
            standing = *next.rack;
            for (int i = 0, left = ball.down; i < 10 && left > 0; ++i) {
                const pv::PinSet pin = pv::PinBit(1 + (bits + i) % 10);
                if ((standing & pin) == 0) continue;
                standing &= static_cast<pv::PinSet>(~pin);
                --left;
            }
        }
        ball.standing = standing;
    }
    return ball;
}

void CheckScore(const pv::FrameBalls& balls)
{
    const pv::FrameScore score = pv::ScoreOf(balls);
    if (score.complete != pv::NextBallOf(balls).gameOver) Fail("complete disagrees with the next ball");
    if (score.total < 0 || score.total > 300) Fail("a score outside 0 to 300");
    int last = 0;
    for (int f = 1; f <= 10; ++f) {
        const auto& t = score.runningTotal[static_cast<std::size_t>(f)];
        if (!t) {
            if (score.complete) Fail("a complete game with a frame unscored");
            continue;
        }
        if (*t < last) Fail("a running total falls");
        last = *t;
    }
    if (score.total != last) Fail("the total is not the last running total");
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (pv::BallMark(balls, i).empty()) Fail("a ball without a mark");
        (void)pv::SplitMarkOf(balls, i);
    }
    if (!score.complete) return;
    pv::FrameCounts c;
    c.add(balls);
    if (c.strikes > c.rackBalls || c.spares > c.spareChances || c.spareChances > c.rackBalls ||
        c.firstBallPins > 10 * c.rackBalls || c.openFrames > 10 || c.frames != 10 || c.fillBalls > 2 ||
        c.singlePinLeft + c.multiPinLeft + c.splitsLeft > c.spareChances)
        Fail("a figure beyond its base");
    (void)pv::FrameFiguresOf({&balls});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pv::FrameBalls balls;
    pv::FrameBalls all;  // every proposed ball, refused or not
    for (std::size_t at = 0; at + 4 <= size && all.size() < 64; at += 4) {
        const pv::FrameBall ball = Proposed(balls, data + at);
        all.push_back(ball);
        const std::string why = pv::RefusalOfBall(balls, ball);
        pv::FrameBalls longer = balls;
        longer.push_back(ball);
        if (pv::RefusalOfBalls(longer) != why) Fail("refusing the ball and the sequence disagree");
        if (why.empty())
            balls = std::move(longer);
        else if (why.back() != '.')
            Fail("a refusal that is no sentence");
    }
    if (!pv::RefusalOfBalls(balls).empty()) Fail("a sequence of accepted balls is refused");
    CheckScore(balls);
    // Whatever was proposed still scores without a fault.
    (void)pv::ScoreOf(all);
    for (std::size_t i = 0; i < all.size(); ++i) (void)pv::BallMark(all, i);
    return 0;
}
