#pragma once

// The figures of the Scores Within Range and What If windows, as the windows
// show them: every text in UTF-8, the list entries in the order the list
// shows them, the pie slices as the chart draws them. The printed page and
// the dump print the same.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/scorelists.h"  // ListScoreText, the order of the games list

namespace pv {

// A limit or next-week box's text as a number: its leading numeric part (0
// when none) rounded to a whole number, halves to even, and brought to the
// nearest end of the 16-bit range when it lies beyond it.
std::int16_t BoxNumber(std::string_view text);

// One slice of the range pie: game number g's share of all games bowled
// (percent of the full circle) and its two label lines.
struct RangePieSlice {
    float share = 0;
    std::uint8_t fillColour = 0;     // palette number
    std::uint8_t outlineColour = 0;  // palette number
    std::string label1;              // "Game 1"
    std::string label2;              // "2 in = 4.76%"
};

// The pie's fixed geometry and the wedge of the games outside the range.
inline constexpr int RangePieCentreX = 5095;  // twips
inline constexpr int RangePieCentreY = 3060;
inline constexpr int RangePieRadius = 900;
inline constexpr int RangePieLeader = 225;
inline constexpr std::uint8_t RangeRestColour = 1;
inline constexpr const char* RangeRestLabel = "Out Of Range";

struct RangeFigures {
    std::string low;  // the limits as written back to the boxes
    std::string high;
    std::string gamesWithinRange;
    std::string totalGamesBowled;    // GamesBowled, AdjGames included
    std::string percentageInRange;   // "11.90%", or "0" when no game was bowled
    std::vector<std::string> games;  // "205\t09/03/96\t\t1", ascending by score
    std::vector<RangePieSlice> pie;  // game numbers 1..GamesPerWeek
};

// The bowled games of weeks 1..WeeksBowled whose score lies between low and
// high, both included. Limits in reverse order give no game.
RangeFigures ScoresWithinRange(const League& lg, std::int16_t low, std::int16_t high);

// The limits the window opens with.
inline constexpr std::int16_t InitialLowLimit = 200;
inline constexpr std::int16_t InitialHighLimit = 300;

// What If. `raise` and `weeks` are the choices of the two lists (1..50).

// "Current Average:": the league average, adjustments included, "##0.00".
std::string WhatIfCurrentAverage(const League& lg);
// "New Average:": the whole part of the league average plus the raise.
std::string WhatIfNewAverage(const League& lg, int raise);
// The text "C&alculate" shows: the series needed in each of the next
// `weeks` weeks to bring the average of all games to its whole part plus
// `raise`, or that it cannot be done. "" when weeks is 0 or less (the
// calculation then does nothing).
std::string WhatIfResult(const League& lg, int raise, int weeks);
// The "What If I shoot" box's first text: GamesPerWeek x 200.
std::string WhatIfShootNext(const League& lg);
// "Your average will be ": the average of all games after a series of the
// box's number next week, "##0.00".
std::string WhatIfShootResult(const League& lg, std::string_view shootText);

// "Next Week's Handicap:" of a handicap league: the handicap per game of
// week WeeksBowled + 1 (core/handicap.h); "" when handicap is off or every
// week slot is used.
std::string WhatIfNextWeekHandicap(const League& lg, const HandicapSettings& handicap);

struct WhatIfCase {
    int raise = 0;
    int weeks = 0;
    std::string result;
};

struct WhatIfFigures {
    std::string currentAverage;
    std::string newAverage;  // for a raise of 1, as the window opens
    std::string result;      // raise 1 over 1 week
    std::string shootNext;
    std::string shootResult;
    std::vector<WhatIfCase> table;  // raises 1, 2, 10, 50 over 1, 2 and 10 weeks
};

// What the window shows when it opens, and the table of results of the
// common choices.
WhatIfFigures WhatIf(const League& lg);

}  // namespace pv
