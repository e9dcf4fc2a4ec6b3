#pragma once

// The routines that earlier pieces of the program call into later ones: the
// views to refresh after a change and the windows that commands open. Each
// has this one home. The piece that owns a routine installs its body once at
// start-up (InstallView). Running a routine that was never installed, or
// installing one a second time, is a fault of the program's wiring: it is
// logged as an error, and a debug build stops there.

#include <functional>

namespace pv {

enum class View {
    BuildSeasonTree,       // rebuild the season tree from the datafile
    RefreshSummary,        // the summary panel of the main window
    FillScoresGrid,        // fill the scores grid of the open league (hides the tree)
    RedrawGraphs,          // redraw every visible graph window
    ShowPreferredGraphs,   // open the graph windows the preferences ask for
    CloseGraphWindows,     // close the four graph windows (each stores its position)
    NewSeasonWizard,       // "Create A New &League": the New Season wizard for the selected folder
    NewScoresWizard,       // "&New Scores Wizard..."
    LeagueSetup,           // "View/Edit &League Setup"
    TrophyCase,            // "&Trophy Case"
    WhatIf,                // "What &If...?"
    LeagueStatistics,      // "&League Statistics"
    ScoresWithinRange,     // "Scores Within &Range"
    StatsByBall,           // "by &Ball Used"
    StatsByLaneCondition,  // "by Lane &Condition"
    StatsByLaneNumbers,    // "by Lane &Numbers"
    StatsByMonth,          // "by &Month"
    GraphAverageGoalLast,  // show or hide the Average-Goal-Last graph
    GraphGameNumber,       // show or hide the game number average graph
    GraphSeries,           // show or hide the series graph
    GraphRunningAverage,   // show or hide the running average graph
    BackupA,
    BackupB,
    RestoreA,
    RestoreB,
    RebuildA,
    RebuildB,
    ImportVersion4,            // "&Version 4.x Import"
    ImportRawScores,           // "&Raw Scores Import"
    GameStats,                 // "View Stats for this &Game": frmStatsCell for the grid's current cell
    WeekStats,                 // "View Stats for this &Week": frmStatsRow for the grid's current row
    ColumnStats,               // "View Stats for this &Column": frmStatsCol for the grid's current column
    PrintScoresGrid,           // "&Print Scores Grid": the scores report
    RefreshStatisticsWindows,  // refill the open game, week and game-number statistics windows
    CloseStatisticsWindows,    // close them (the league closed)
    CareerStatistics,          // "Career &Statistics": every league of the datafile
    ExportLeagueCsv,           // "&Export League to CSV...": the open league
    ExportAllLeaguesCsv,       // "Export &All Leagues to CSV..."
    ImportLeagueCsv,           // "Import League from &CSV..."
    Count
};

// Runs the installed routine of `view`. One that was removed does nothing.
void Run(View view);

// Installs the routine of `view`, or with an empty function removes it (a
// window that is gone). A second install keeps the first routine.
void InstallView(View view, std::function<void()> routine);

// Removes every installed routine (tests).
void ResetViews();

}  // namespace pv
