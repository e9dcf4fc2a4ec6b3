#pragma once

// Games entered frame by frame: the balls of a game, their ten-pin scoring,
// the rules that refuse an impossible ball, and whether a game's frames
// agree with the score the datafile holds for it.
//
// The datafile keeps one score per game; frames are detail kept beside it
// (core/extradb.h) and count only while they agree with that score.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/leaguerecord.h"

namespace pv {

// Pins as ten bits: bit p - 1 stands for pin p (1 is the head pin, 7 to 10
// the back row).
using PinSet = std::uint16_t;
inline constexpr PinSet NoPins = 0;
inline constexpr PinSet FullRack = 0x3FF;
inline constexpr PinSet PinBit(int pin) { return static_cast<PinSet>(1u << (pin - 1)); }
int PinCount(PinSet pins);

// One ball of a game. `standing` is the rack after the ball; a ball entered
// as a count only has no pin detail (`standing` empty) and `down` alone
// says what it did. A foul counts 0 pins down; a foul first ball leaves the
// rack as if no pin fell.
struct FrameBall {
    int frame = 1;  // 1..10
    int ball = 1;   // 1..3 (3 only in the tenth)
    int down = 0;   // pins down by this ball, 0..10
    std::optional<PinSet> standing;
    bool foul = false;

    bool operator==(const FrameBall&) const = default;
};

// The balls of one game in the order thrown.
using FrameBalls = std::vector<FrameBall>;

// Where the next ball goes and what it is thrown at.
struct NextBall {
    bool gameOver = false;  // the tenth frame is complete
    int frame = 1;
    int ball = 1;
    int pinsStanding = 10;                  // before the ball
    std::optional<PinSet> rack = FullRack;  // before the ball; empty after a count-only ball
    bool freshRack = true;                  // thrown at a new rack of ten (a rack ball)
};

// The position and rack of the ball after `balls` (which must be valid).
NextBall NextBallOf(const FrameBalls& balls);

// What each ball of `balls` was thrown at: element i is NextBallOf of the
// balls before ball i, and the last element NextBallOf(balls).
std::vector<NextBall> BallStatesOf(const FrameBalls& balls);

// Why `ball` cannot follow `balls` ("" when it can): more pins down than
// stand, a standing pin that was already down, a ball after the game is
// complete, a third ball in an open tenth, a frame or ball number out of
// turn, a foul with pins down.
std::string RefusalOfBall(const FrameBalls& balls, const FrameBall& ball);

// Why the whole sequence is impossible ("" when every ball may follow the
// ones before it). A sequence may stop before the tenth is complete.
std::string RefusalOfBalls(const FrameBalls& balls);

// The standard ten-pin score: strike 10 plus the next two balls, spare 10
// plus the next ball, the tenth's fill balls counted in the tenth.
struct FrameScore {
    std::array<std::optional<int>, 11> runningTotal;  // [1..10]; empty while a frame's bonus is unknown
    bool complete = false;                            // all ten frames thrown
    int total = 0;                                    // the score so far (complete: the game's score)
};
// `total` is the running total of the last frame whose score is known.
FrameScore ScoreOf(const FrameBalls& balls);

// The marks a frame box shows for each ball: "X", "/", "-", "F", a digit;
// a split is marked by SplitMarkOf. "" for an index past the end.
std::string BallMark(const FrameBalls& balls, std::size_t index);

// True when ball `index` is a rack ball with pin detail that leaves a split
// and has a ball to come at the same rack (not the tenth's third ball): the
// box circles its mark.
bool SplitMarkOf(const FrameBalls& balls, std::size_t index);

// True for a leave of two or more pins with the head pin down whose pins
// fall into two or more groups (see the figures for the rule).
bool IsSplit(PinSet leave);

// "7 10": the pins in ascending order separated by blanks; "" for none.
std::string PinsText(PinSet pins);

// One stored game's frames: the week date and game number they belong to,
// the balls, and the total they give.
struct GameFrames {
    double weekDate = EmptyDate;
    int game = 1;  // 1..9
    FrameBalls balls;
    int total = 0;  // ScoreOf(balls).total when stored
};

// The week slot (1..99) of `league` dated `date`, or 0.
int WeekSlotDated(const League& league, double date);

// True while `frames` agree with the datafile: the league's week with that
// date holds that game, the frames are complete and valid, and the stored
// score equals their total.
bool FramesAgree(const League& league, const GameFrames& frames);

// The identity that names a league in the frames database: the trimmed
// ExtraText(98), "" while it has none.
inline constexpr int IdentityText = 98;
std::string LeagueIdentityOf(const League& league);

// Gives `league` a fresh random 128-bit identity (32 hexadecimal digits in
// ExtraText(98)) when it has none, or when its identity is in `taken`.
// True when it changed the league.
bool GiveLeagueIdentity(League& league, const std::vector<std::string>& taken = {});

}  // namespace pv
