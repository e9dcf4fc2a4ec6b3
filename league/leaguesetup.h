#pragma once

// The league setup piece: the New Season wizard (wizleague.h) and the league
// setup editor (editleague.h), the rules for numbers that both read from
// their boxes, and InstallLeagueSetup, which attaches both to the program.

#include <cstdint>

namespace pv {

class frmMain;

// The highest average goal a league may hold; the lowest is 0.
inline constexpr int MaxSeasonGoal = 300;

// A number read from a goal box as SeasonGoal holds it: rounded (halves to
// the even neighbour), then brought into 0..MaxSeasonGoal.
std::int16_t GoalOf(double number);

// A number as a 32-bit float field holds it: brought into the finite range
// of a float, so that no adjustment is stored as an infinity; NaN gives 0.
float ToFloat32(double number);

// Installs the bodies of View::NewSeasonWizard (the season tree's "Create A
// New &League") and View::LeagueSetup ("View/Edit &League Setup" and the
// toolbar's SetUp button) for `window`. Call once per window; a routine run
// after the window is gone does nothing.
void InstallLeagueSetup(frmMain& window);

}  // namespace pv
