#pragma once

// The frame figures: strikes, spares, opens, leaves and splits of the games
// a league holds frame by frame. The Frame Statistics window, its printed
// page, the career window and pinvale-dump show these counts and texts and
// compute nothing of their own. Texts are UTF-8.
//
// Definitions (one for every reader):
// - A rack ball is a ball thrown at a full rack: the first ball of frames 1
//   to 9, and in the tenth the first ball, a ball after a strike and the
//   third ball after a spare. Strikes are rack balls that leave no pin.
// - A spare chance is a rack ball that leaves pins and is followed by another
//   ball at the same rack; a spare is one whose next ball leaves no pin. Its
//   leave is the pins standing: single-pin (one pin), a split (two or more
//   pins, head pin down, in two or more groups; IsSplit), or multi-pin.
// - An open frame has no strike or spare (the tenth judged on its first two
//   balls); a clean game has none. Doubles are strikes after a strike,
//   turkeys strikes after two. First-ball pins are the pins down by rack
//   balls (a foul counts 0). Fill balls are the tenth's balls after its first
//   that a strike or spare earned. Pin left counts, per pin, the spare
//   chances whose leave holds it.
// - A count-only ball counts for strikes, spares, opens, first-ball pins and
//   fouls, and is left out of the leave, split and pin-left figures.

#include <array>
#include <string>
#include <vector>

#include "core/frames.h"
#include "core/leaguerecord.h"

namespace pv {

struct FrameCounts {
    int games = 0;
    int frames = 0;
    int rackBalls = 0;
    int strikes = 0;
    int spareChances = 0;
    int spares = 0;
    int openFrames = 0;
    int cleanGames = 0;
    int doubles = 0;
    int turkeys = 0;
    int firstBallPins = 0;
    int fillBalls = 0;
    int fillBallPins = 0;
    int fouls = 0;
    int singlePinLeft = 0;
    int singlePinMade = 0;
    int multiPinLeft = 0;
    int multiPinMade = 0;
    int splitsLeft = 0;
    int splitsMade = 0;
    std::array<int, 10> pinLeft{};  // pin 1 first

    // Adds the figures of one complete, valid game.
    void add(const FrameBalls& balls);
    void add(const FrameCounts& other);
    bool operator==(const FrameCounts&) const = default;
};

// A leave with how often it was left and made.
struct LeaveCount {
    PinSet pins = NoPins;
    std::string text;  // PinsText(pins)
    int left = 0;
    int made = 0;
    std::string percent;  // made over left, "##0.00"
};

// One caption and its value as the window shows it ("Strike %:", "41.67").
struct FrameLine {
    std::string caption;
    std::string value;
};

// The figures of one selection of games.
struct FrameFigures {
    FrameCounts counts;
    std::vector<LeaveCount> leaves;  // the ten most left, ties by ascending pins text
    std::vector<FrameLine> lines;    // the window's texts, top to bottom
};

// The figures of `games` (each complete and valid).
FrameFigures FrameFiguresOf(const std::vector<const FrameBalls*>& games);

// What the window's drop-down selects.
enum class FrameSelection { League, Week, Ball, LaneCondition, GameNumber };

// One entry of a breakdown: the number it is for (week slot, ball 0..5,
// lane condition 0..6, game 1..9), its label, and its figures.
struct FrameGroup {
    int number = 0;
    std::string label;  // "Week 3 (09/14/26)", the ball's or condition's name, "Game 2"
    FrameFigures figures;
};

// Every figure of a league's frames: only the games that agree with the
// datafile (FramesAgree) count; each breakdown lists the entries that hold
// frames, in ascending number.
struct FrameStatistics {
    FrameFigures league;
    std::vector<FrameGroup> byWeek;
    std::vector<FrameGroup> byBall;
    std::vector<FrameGroup> byLaneCondition;
    std::vector<FrameGroup> byGameNumber;

    const std::vector<FrameGroup>& groups(FrameSelection s) const;
};
FrameStatistics FrameStatisticsOf(const League& league, const std::vector<GameFrames>& frames);

// The counts of the games of `frames` that agree with `league` (FramesAgree):
// the figures' counts of FrameStatisticsOf(league, frames).league.
FrameCounts AgreeingFrameCounts(const League& league, const std::vector<GameFrames>& frames);

// Strike %, spare % and open frames per game of a league, for the career
// window: empty texts where the league has no agreeing frames.
struct CareerFrameCells {
    std::string strikePercent;
    std::string sparePercent;
    std::string opensPerGame;
};
CareerFrameCells CareerFrameCellsOf(const FrameCounts& counts);

}  // namespace pv
