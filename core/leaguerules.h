#pragma once

// The rules of the record that every window and page relies on, written
// once: what a bowled game is, the range a score may take, the ball name
// that marks an unused ball, a league's folder, the week slots closed up and
// the team's win percentage.

#include <cstdint>
#include <string>

#include "core/leaguerecord.h"

namespace pv {

// A game that was not bowled is stored as -1; a score box takes -1..300.
inline constexpr std::int16_t NotBowled = -1;
inline constexpr int LowestScore = -1;
inline constexpr int HighestScore = 300;

// A game counts as bowled when its score is 0 or more. Damaged data may hold
// other negative scores; they are not bowled either.
constexpr bool IsBowled(int score) { return score >= 0; }

// True when `value` is a whole number a score box may hold (-1..300).
bool IsScoreInRange(double value);

// The ranges of a league's setup numbers and a week's points, from 0 to the
// value given. The New Season wizard, the setup editor, the week editors and
// the CSV import refuse entries outside them: larger values wrap or mislead
// (an average of 65532.02 from a pins adjustment without games). The setup
// editor brings a goal outside its range to the nearer end instead.
inline constexpr int MaxSeasonGoal = 300;
inline constexpr int MaxAdjustmentCount = 32767;     // AdjGames, AdjWeeks
inline constexpr double MaxAdjustmentPoints = 9999;  // AdjPointsWon, AdjPointsLost
inline constexpr double MaxWeekPoints = 9999;        // WeekPointsWon, WeekPointsLost
// At most 300 pins for each adjustment game.
constexpr double MaxAdjustmentPins(double adjustmentGames) { return HighestScore * adjustmentGames; }

// Three equal games of one week of a three-game league: all three must be
// bowled, so three missed games (-1 each) are none.
constexpr bool IsTriplicate(int game1, int game2, int game3) {
    return IsBowled(game1) && game2 == game1 && game3 == game1;
}

// Why a stored league cannot be opened as it stands: games per week outside
// 1..9, a score outside -1..300, or a week date that is neither the empty
// date nor a showable day, the first found ("a score of 400 in week 3, game
// 2"). Empty when the league is sound. Random bytes or a foreign file read
// as records fail here.
std::string RecordFault(const League& league);

// The name balls 1..5 carry until the bowler names them.
inline constexpr const char* UnassignedBallName = "Unassigned";

// The season folder a league is shown in: its trimmed ExtraText(99) in
// Windows-1252, or "Sample Season #1" when that is blank.
inline constexpr const char* DefaultFolderName = "Sample Season #1";
std::string FolderNameOf(const League& league);

// Moves every dated week slot up to the front, in order, and empties the
// slots after them. A new week goes into slot WeeksBowled + 1, which is free
// only while the filled slots come first.
void CloseWeekGaps(League& league);

// The team's win percentage as shown: 100 x won / (won + lost) rounded once
// to "##0.00", or "0.00" when no points were played.
std::string WinPercentText(float won, float lost);

}  // namespace pv
