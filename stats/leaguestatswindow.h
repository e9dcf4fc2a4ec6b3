#pragma once

// frmStatsLeague, the League Statistics window: how often the bowler reaches
// the average, the goal and a chosen threshold, for games and series, every
// game and series in ascending order, and the team's record split by the
// bowler's series. Its figures are those of core/leaguestatsfigures.h.
//
// Object names: the value labels LblTotalGames, LblGameAvg, LblGameOverAvg,
// LblGameOverGoal, LblGamesOverThis, LblTotalWeeks, LblSeriesAvg,
// LblSeriesOverAvg, LblSeriesOverGoal, LblSeriesOverThis,
// LblOverTeamRecord, LblUnderTeamRecord; the threshold boxes
// CboGamesOverThis and CboSeriesOverThis; the lists LstGames and LstSeries;
// the frames fraGames, fraSeries, fraAllGames, fraAllSeries, fraTeam; the
// buttons buttPrint and buttClose.

namespace pv {

class frmMain;

// Shows the window modally through the prompter for the open league; does
// nothing while no league is open. "&Print" prints the league statistics
// page with the thresholds of the two boxes' last counts.
void RunLeagueStatistics(frmMain& window);

// Installs View::LeagueStatistics (this window) and the four breakdown
// windows' views (breakdownwindows.h) for `window`. Call once per window; a
// view run after the window is gone does nothing.
void InstallLeagueStatistics(frmMain& window);

}  // namespace pv
