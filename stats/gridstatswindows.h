#pragma once

// The three windows the scores grid's popup opens beside the main window
// (not modal): one game (frmStatsCell), one week (frmStatsRow, with "< &Last
// Week" and "&Next Week >") and one game number across the season
// (frmStatsCol, with "< &Last Game" and "&Next Game >"). Each shows the
// figures of core/weekgamefigures.h. They are minimised and restored with
// the main window, refilled after every change to the league and closed
// when it closes, so they never show a week or game that no longer exists.
//
// Object names:
//   frmStatsCell: lblWeekNumber, lblGameNumber, lblDate, lblScore,
//     lblAverageUsed, lblLanes, lblBallUsed, lblLaneCondition, lblOverUnder;
//     btnPrint, btnClose.
//   frmStatsRow: fraFacts with lblLeagueDate, lblLanes, lblSeries,
//     lblWeekAverage, lblAverageUsed, lblGamesBowled, lblTotalGames,
//     lblPointsWon, lblPointsLost; fraNotes with lblNotes; fraGameStats with
//     lblBasedOn and grdGames (header row, one row per game, a thin
//     separator row, the series row); picStatsRow (the chart surface under
//     the window); btnLastWeek, btnNextWeek, btnPrint, btnClose.
//   frmStatsCol: lblHeading, lstScores; fraFacts with lblNumberOfGames,
//     lblNumberOfWeeks, lblTotalPins, lblGameAverage, lblAvgOrHigher;
//     picStatsCol; btnLastGame, btnNextGame, btnPrint, btnClose.

namespace pv {

class frmMain;

// Shows (or brings to the front and refills) the window for game g of week
// w, for week w, for game number g. A subject the league does not hold
// (a game not bowled, a week beyond WeeksBowled, a game number beyond
// GamesPerWeek) shows nothing. Each window's "&Print" prints the page of
// the subject it shows.
void ShowGameStats(int w, int g);
void ShowWeekStats(int w);
void ShowColumnStats(int g);

// Refills every open window from the current league. A week or game number
// beyond the league's is brought back to its last; a window whose subject
// is gone altogether (no week bowled, the game no longer bowled) closes.
void RefreshGridStatsWindows();
// Closes the three windows.
void CloseGridStatsWindows();

// Installs View::GameStats, View::WeekStats and View::ColumnStats (for the
// grid's current cell), View::RefreshStatisticsWindows and
// View::CloseStatisticsWindows.
void InstallGridStatsWindows(frmMain& w);

}  // namespace pv
