/*
 * Replays the balls of a ten-pin game one at a time and derives from each position what may be
 * thrown next, the score, the marks and the splits. Advance moves a NextBall on by one ball; the
 * refusals, scoring and marks start from an empty game and run through it, so no position is kept
 * between calls. Refusal judges a ball before Advance applies it, while scoring clamps pin counts
 * and accepts damaged input. The last functions tie stored games to a league by week date and by a
 * random identity kept in the league itself.
 */
#include "core/frames.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <random>

namespace pv {
namespace {

// The pins a ball counts: a foul counts none, and no ball counts more than
// stand before it (so a damaged sequence still scores without surprises).
int Counted(const FrameBall& ball, int pinsStanding) {
    // A foul returns before its pin count is read, so a stray count on a foul cannot reach the
    // score.
    if (ball.foul) return 0;
    // The inner max keeps the upper bound from dropping below 0, since std::clamp requires its low
    // bound not to exceed its high one.
    return std::clamp(ball.down, 0, std::max(pinsStanding, 0));
}

// The members not set here keep the NextBall defaults, which are a full rack of ten, freshRack
// true and the game not over.
NextBall FreshRack(int frame, int ball) {
    NextBall next;
    next.frame = frame;
    next.ball = ball;
    return next;
}

// Where the ball after `ball` goes, `ball` having been thrown at `before`.
NextBall Advance(const NextBall& before, const FrameBall& ball) {
    // A finished game absorbs further balls unchanged, so a sequence that runs on too long still
    // ends in a stable position.
    if (before.gameOver) return before;
    const int left = before.pinsStanding - Counted(ball, before.pinsStanding);
    const bool cleared = left == 0;
    if (before.frame < 10) {
        // Only a first ball that leaves pins keeps the frame going: 7 down gives ball 2 with 3
        // standing. A strike or any second ball moves on to ball 1 of the next frame.
        if (before.ball == 1 && !cleared) {
            NextBall next = before;
            next.ball = 2;
            next.pinsStanding = left;
            next.freshRack = false;
            next.rack = ball.foul ? before.rack : ball.standing;  // a foul leaves the rack as it stood
            return next;
        }
        return FreshRack(before.frame + 1, 1);
    }
    // The tenth: a strike or spare earns a third ball, and each ball that
    // clears the deck is followed by a fresh rack.
    if (before.ball == 3 || (before.ball == 2 && !before.freshRack && !cleared)) {
        // Ball 2 ends the game when ball 1 left pins and ball 2 did not clear them: 7 then 2 stops
        // here, while 7 then 3 or a strike then 4 goes on to ball 3. The ball number stays that of
        // the last ball, and Refusal reads it to tell an open tenth from one with three balls.
        NextBall over = before;
        over.gameOver = true;
        return over;
    }
    if (cleared) return FreshRack(10, before.ball + 1);
    NextBall next = before;
    next.ball = before.ball + 1;
    next.pinsStanding = left;
    next.freshRack = false;
    // After a count-only ball the standing set is empty, so the pins become unknown while
    // pinsStanding still holds their number.
    next.rack = ball.foul ? before.rack : ball.standing;
    return next;
}

std::string FrameBallText(const FrameBall& ball) {
    return "Frame " + std::to_string(ball.frame) + " ball " + std::to_string(ball.ball);
}

std::string PinsWord(int n) { return std::to_string(n) + (n == 1 ? " pin" : " pins"); }

// Why `ball` cannot be thrown at `at` ("" when it can).
std::string Refusal(const NextBall& at, const FrameBall& ball) {
    // The last ball was number 2 only if the tenth was open, which gives the more exact reason.
    if (at.gameOver) {
        if (at.ball == 2 && ball.frame == 10 && ball.ball == 3) return "Frame 10 is open and has no third ball.";
        return "The game is complete after frame 10.";
    }
    // The place is checked first, so that the later messages speak of the rack this ball is really
    // thrown at.
    if (ball.frame != at.frame || ball.ball != at.ball)
        return FrameBallText(ball) + " is out of turn: frame " + std::to_string(at.frame) + " ball " +
               std::to_string(at.ball) + " comes next.";
    if (ball.down < 0 || ball.down > 10) return FrameBallText(ball) + " must knock down 0 to 10 pins.";
    if (ball.foul && ball.down != 0) return FrameBallText(ball) + " is a foul and counts no pins.";
    if (ball.down > at.pinsStanding)
        return "Frame " + std::to_string(ball.frame) + " has only " + PinsWord(at.pinsStanding) + " standing.";
    // A count-only ball names no pins, so the number checks above are all that can be applied to
    // it.
    if (!ball.standing) return "";
    const PinSet standing = *ball.standing;
    if ((standing & ~FullRack) != 0) return FrameBallText(ball) + " names a pin other than 1 to 10.";
    // The rack is empty after a count-only ball; then the pins cannot be compared and just their
    // number is checked below.
    if (at.rack) {
        // These are pins said to stand that had already fallen. With 7 and 10 up, a ball leaving 7
        // and 9 yields bit 8, reported as pin 9; of several, the lowest is named.
        const PinSet fallen = standing & ~*at.rack;
        if (fallen != 0)
            return "Pin " + std::to_string(std::countr_zero(static_cast<unsigned>(fallen)) + 1) +
                   " was already down in frame " + std::to_string(ball.frame) + ".";
    }
    // Cannot be negative, as down was held to pinsStanding above. A foul has down 0, so its
    // standing pins must be as many as before it.
    const int left = at.pinsStanding - ball.down;
    if (PinCount(standing) != left)
        return FrameBallText(ball) + ": " + PinsWord(ball.down) + " down leaves " + std::to_string(left) +
               " standing, not " + std::to_string(PinCount(standing)) + ".";
    return "";
}

// Indexed by pin - 1, with the head pin in row 1. Pin 5 is at row 3, column 3, straight behind the
// head pin at row 1, column 3.
constexpr int PinRow[10] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 4};
// Across the deck in half pin spacings, 0 at the 7 pin.
constexpr int PinColumn[10] = {3, 2, 4, 1, 3, 5, 0, 2, 4, 6};

// The pin at `row` and `column`, 0 for none.
int PinAt(int row, int column) {
    for (int p = 1; p <= 10; ++p)
        if (PinRow[p - 1] == row && PinColumn[p - 1] == column) return p;
    return 0;
}

// Two standing pins belong together: diagonally next to each other one row
// apart, one directly behind the other two rows back, or side by side in a
// row with the pin ahead of and between them standing.
bool Together(PinSet standing, int a, int b) {
    const int rowGap = std::abs(PinRow[a - 1] - PinRow[b - 1]);
    const int columnGap = std::abs(PinColumn[a - 1] - PinColumn[b - 1]);
    if (rowGap == 1 && columnGap == 1) return true;
    if (rowGap == 2 && columnGap == 0) return true;
    if (rowGap == 0 && columnGap == 2) {
        // Pins 5 and 6 stand in row 3 at columns 3 and 5, so the pin ahead is at row 2, column 4,
        // which is pin 3. Without pin 3 standing, 5 and 6 are not linked.
        const int ahead = PinAt(PinRow[a - 1] - 1, (PinColumn[a - 1] + PinColumn[b - 1]) / 2);
        return ahead != 0 && (standing & PinBit(ahead)) != 0;
    }
    return false;
}

}  // namespace

// Bits above pin 10 are masked off and not counted, which is why Refusal tests for them
// separately.
int PinCount(PinSet pins) { return std::popcount(static_cast<unsigned>(pins & FullRack)); }

std::vector<NextBall> BallStatesOf(const FrameBalls& balls) {
    std::vector<NextBall> states;
    states.reserve(balls.size() + 1);
    states.push_back(NextBall{});
    for (const FrameBall& ball : balls) states.push_back(Advance(states.back(), ball));
    return states;
}

NextBall NextBallOf(const FrameBalls& balls) {
    NextBall at;
    for (const FrameBall& ball : balls) at = Advance(at, ball);
    return at;
}

// The earlier balls are replayed but not judged again, so the caller must have had them accepted
// already.
std::string RefusalOfBall(const FrameBalls& balls, const FrameBall& ball) { return Refusal(NextBallOf(balls), ball); }

std::string RefusalOfBalls(const FrameBalls& balls) {
    NextBall at;
    for (const FrameBall& ball : balls) {
        std::string why = Refusal(at, ball);
        if (!why.empty()) return why;
        at = Advance(at, ball);
    }
    return "";
}

// Works in two passes: the first finds the counted pins of each ball and where each frame starts,
// the second adds up frames until one cannot be scored yet.
FrameScore ScoreOf(const FrameBalls& balls) {
    const std::vector<NextBall> states = BallStatesOf(balls);
    std::vector<int> pins;        // counted per ball
    std::array<int, 11> first{};  // index of each frame's first ball, -1 when not thrown
    first.fill(-1);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const NextBall& at = states[i];
        // Balls after the end of the game are dropped here, so pins may be shorter than balls.
        if (at.gameOver) break;
        pins.push_back(Counted(balls[i], at.pinsStanding));
        if (at.ball == 1) first[static_cast<std::size_t>(at.frame)] = static_cast<int>(i);
    }
    const auto thrown = static_cast<int>(pins.size());
    FrameScore score;
    // The position after the last counted ball; it exists because states has one element more than
    // balls.
    score.complete = states[pins.size()].gameOver;
    int running = 0;
    for (int f = 1; f <= 10; ++f) {
        const int i = first[static_cast<std::size_t>(f)];
        if (i < 0) break;
        std::optional<int> frameScore;
        if (f == 10) {
            if (score.complete) {
                int sum = 0;
                for (int j = i; j < thrown; ++j) sum += pins[static_cast<std::size_t>(j)];
                frameScore = sum;
            }
        } else {
            const auto at = [&](int j) { return pins[static_cast<std::size_t>(j)]; };
            const bool strike = at(i) == 10;
            // After a strike the next ball belongs to the next frame, so it must not be taken as
            // this frame's second.
            const bool twoBalls = i + 1 < thrown && !strike;
            const bool spare = twoBalls && at(i) + at(i + 1) == 10;
            if (strike || spare) {
                // Both bonuses end at ball i + 2. A strike followed by 3 and 4 scores 17, and the
                // next frame's 7 brings the running total to 24.
                if (i + 2 < thrown) frameScore = 10 + (strike ? at(i + 1) + at(i + 2) : at(i + 2));
            } else if (twoBalls) {
                frameScore = at(i) + at(i + 1);
            }
        }
        // A frame still waiting for its bonus stops the count, so the total stays that of the last
        // frame known.
        if (!frameScore) break;
        running += *frameScore;
        score.runningTotal[static_cast<std::size_t>(f)] = running;
    }
    score.total = running;
    return score;
}

std::string BallMark(const FrameBalls& balls, std::size_t index) {
    if (index >= balls.size()) return "";
    const FrameBall& ball = balls[index];
    // Tested before the zero count, or a foul would show as "-".
    if (ball.foul) return "F";
    const NextBall at = NextBallOf(FrameBalls(balls.begin(), balls.begin() + static_cast<std::ptrdiff_t>(index)));
    const int down = Counted(ball, at.pinsStanding);
    if (down == 0) return "-";
    // Whether the rack was fresh decides the mark, not the ball number: ten pins on ball 2 after a
    // miss is "/", and so is the tenth's third ball in strike, 4, 6.
    if (down == at.pinsStanding) return at.freshRack ? "X" : "/";
    return std::to_string(down);
}

bool SplitMarkOf(const FrameBalls& balls, std::size_t index) {
    if (index >= balls.size() || !balls[index].standing) return false;
    const NextBall at = NextBallOf(FrameBalls(balls.begin(), balls.begin() + static_cast<std::ptrdiff_t>(index)));
    if (at.gameOver || !at.freshRack || (at.frame == 10 && at.ball == 3)) return false;
    return IsSplit(*balls[index].standing);
}

bool IsSplit(PinSet leave) {
    leave &= FullRack;
    if (PinCount(leave) < 2 || (leave & PinBit(1)) != 0) return false;
    // Gather the group of the lowest standing pin; a pin outside it makes a split.
    PinSet group = static_cast<PinSet>(leave & (~leave + 1));
    // Passes repeat because pins are tried in ascending order: in the leave 2 3 5, pin 3 joins
    // through pin 5 after its own turn has gone by, so its links are followed in the next pass.
    for (bool grew = true; grew;) {
        grew = false;
        for (int a = 1; a <= 10; ++a) {
            if ((group & PinBit(a)) == 0) continue;
            for (int b = 1; b <= 10; ++b) {
                if ((leave & PinBit(b)) == 0 || (group & PinBit(b)) != 0) continue;
                if (Together(leave, a, b)) {
                    group |= PinBit(b);
                    grew = true;
                }
            }
        }
    }
    return group != leave;
}

std::string PinsText(PinSet pins) {
    std::string text;
    for (int p = 1; p <= 10; ++p) {
        if ((pins & PinBit(p)) == 0) continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(p);
    }
    return text;
}

int WeekSlotDated(const League& league, double date) {
    // A game without a date must not be matched to a slot that has none either.
    if (date == EmptyDate) return 0;
    for (int w = 1; w <= WeekSlots; ++w)
        if (league.week(w).WeekDate == date) return w;
    return 0;
}

bool FramesAgree(const League& league, const GameFrames& frames) {
    const int w = WeekSlotDated(league, frames.weekDate);
    // The slot and game number are checked before they index the week and its scores.
    if (w == 0 || frames.game < 1 || frames.game > league.games()) return false;
    // Must come before scoring, since ScoreOf would clamp an impossible sequence and still give it
    // a total.
    if (!RefusalOfBalls(frames.balls).empty()) return false;
    const FrameScore score = ScoreOf(frames.balls);
    return score.complete && score.total == frames.total &&
           league.week(w).Score[static_cast<std::size_t>(frames.game)] == score.total;
}

std::string LeagueIdentityOf(const League& league) {
    return league.ExtraText[static_cast<std::size_t>(IdentityText)].trimmed();
}

bool GiveLeagueIdentity(League& league, const std::vector<std::string>& taken) {
    const auto isTaken = [&](const std::string& id) {
        return std::find(taken.begin(), taken.end(), id) != taken.end();
    };
    const std::string current = LeagueIdentityOf(league);
    // An identity is kept unless it is in taken, so a caller that lists the league's own identity
    // there makes it change.
    if (!current.empty() && !isTaken(current)) return false;
    std::random_device random;
    std::string id;
    do {
        id.clear();
        static const char digits[] = "0123456789abcdef";
        for (int word = 0; word < 4; ++word) {
            const std::uint32_t bits = random();
            // Each 32-bit word gives eight digits, highest first with leading zeros kept, so four
            // words make exactly 32 characters.
            for (int shift = 28; shift >= 0; shift -= 4) id += digits[(bits >> shift) & 0xF];
        }
    } while (id == current || isTaken(id));
    league.ExtraText[static_cast<std::size_t>(IdentityText)] = id;
    return true;
}

}  // namespace pv
