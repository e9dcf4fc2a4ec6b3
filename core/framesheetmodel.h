#pragma once

// The entry rules of the frame sheet: the ball each kind of entry makes for
// the next ball of a game (a count, a strike, a spare, a foul, the pins left
// standing), and which games of a league hold frames that no longer agree
// with their score.

#include <optional>
#include <string>
#include <vector>

#include "core/frames.h"
#include "core/leaguerecord.h"

namespace pv {

// The ball an entry makes after `balls`, or why it cannot follow them.
struct BallEntry {
    std::optional<FrameBall> ball;
    std::string refusal;  // "" exactly when `ball` is set
};

// `down` pins down. The ball keeps the pin detail only where the count
// settles it at a known rack: 0 leaves the rack standing, all of it down
// leaves none; any other count is a count-only ball.
BallEntry CountBall(const FrameBalls& balls, int down);
// Every standing pin down at a full rack (10 down).
BallEntry StrikeBall(const FrameBalls& balls);
// Every pin the ball before left standing down; refused at a full rack.
BallEntry SpareBall(const FrameBalls& balls);
// A foul: 0 down, the rack as it stood (a full rack for a first ball).
BallEntry FoulBall(const FrameBalls& balls);
// The ball that leaves exactly `standing`; refused when the rack before it
// is not known (a count-only ball came first).
BallEntry LeaveBall(const FrameBalls& balls, PinSet standing);

// A game cell of the scores grid: week slot 1..99, game 1..GamesPerWeek.
struct GameCell {
    int week = 0;
    int game = 0;
    bool operator==(const GameCell&) const = default;
};

// The cells of `league` whose stored `frames` do not agree with the score
// (FramesAgree); frames naming no week of the league, or a game beyond its
// games per week, have no cell and are left out.
std::vector<GameCell> FramesOutOfStep(const League& league, const std::vector<GameFrames>& frames);

}  // namespace pv
