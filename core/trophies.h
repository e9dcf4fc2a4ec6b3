#pragma once

// The trophy case's figures: the 23 awards tested against a league, each
// with the texts its badge shows. The trophy case window and pinvale-dump
// show what TrophyCase returns; nothing else decides an award.
//
// Every test runs over weeks 1..WeeksBowled in order and, where it tests
// games, over columns 1..GamesPerWeek in order; the first occurrence is the
// first in that order and the number counts every occurrence. The margin
// awards measure each week against AverageBeforeWeek (the whole part of the
// running average before it, week 1 against its own), while the "needed"
// figures of an award not received use the whole part of LeagueAverage,
// adjustments included; the two can differ.
//
// The routines that use the running values over the weeks also take the
// league's RunningValues, for a caller that shows several figures of one
// league and counts them once; the form without one builds its own.

#include <array>
#include <string>
#include <vector>

#include "core/leaguerecord.h"
#include "core/statistics.h"

namespace pv {

enum class AwardTest {
    GameAtLeast,        // a game of `threshold` or more
    SeriesAtLeast,      // a week's series of `threshold` or more (three-game leagues)
    GameOverAverage,    // a game at least `threshold` over the week's average
    SeriesOverAverage,  // a series at least `threshold` over three times the week's average (three-game leagues)
    Triplicate,         // three equal bowled games in one week (three-game leagues)
};

// One row of the award table.
struct AwardRule {
    const char* panel;  // the badge's panel name, "Pnl150Game"
    const char* label;  // the award's name as its badge shows it, "150 Game"
    int column;         // 1..3
    int row;            // 1..9
    AwardTest test;
    int threshold;    // score, series or margin; unused by the triplicate
    bool showsFirst;  // the received lines end with the first score or series
};

inline constexpr int AwardCount = 23;

// The awards in the order the trophy case tests and writes them: the nine
// game awards (column 1), the nine series awards (column 2), the four
// margin awards and the triplicate (column 3).
extern const std::array<AwardRule, AwardCount> AwardTable;

// Only series awards, margin series awards and the triplicate are limited to
// leagues of three games per week.
bool NeedsThreeGames(AwardTest test);

// One text written beside a badge, `offset` twips below the badge's top.
struct BadgeLine {
    std::string text;
    int offset = 0;
    bool operator==(const BadgeLine&) const = default;
};

struct Award {
    const AwardRule* rule = nullptr;  // its row of AwardTable
    bool received = false;
    std::vector<BadgeLine> lines;  // top to bottom
};

// The 23 awards of `lg`, in AwardTable's order. A triplicate needs all three
// games bowled, so a week of three missed games is none. Texts are ASCII.
std::array<Award, AwardCount> TrophyCase(const League& lg);
std::array<Award, AwardCount> TrophyCase(const League& lg, const RunningValues& run);

}  // namespace pv
