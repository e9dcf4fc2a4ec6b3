#pragma once

// The object names of the main window's menus, menu items and toolbar
// buttons, and of the items the season manager adds to its popup. Code and
// tests name an action only through these constants, so a misspelt name
// does not compile; frmMain::Action stops the program on a name it does not
// hold (a piece that was never built).
//
// Menu items are "mnu" + menu + item; a submenu's QAction carries the
// submenu's name. Toolbar buttons are "tb" + their key, and each carries its
// key (the name without "tb") as data().

namespace pv {

// File
inline constexpr char mnuFile[] = "mnuFile";
inline constexpr char mnuFilePreferences[] = "mnuFilePreferences";
inline constexpr char mnuFileUtilities[] = "mnuFileUtilities";  // submenu "&Datafile Utilities"
inline constexpr char mnuFileBackup[] = "mnuFileBackup";
inline constexpr char mnuFileBackupA[] = "mnuFileBackupA";
inline constexpr char mnuFileBackupB[] = "mnuFileBackupB";
inline constexpr char mnuFileRestore[] = "mnuFileRestore";
inline constexpr char mnuFileRestoreA[] = "mnuFileRestoreA";
inline constexpr char mnuFileRestoreB[] = "mnuFileRestoreB";
inline constexpr char mnuFileRebuild[] = "mnuFileRebuild";
inline constexpr char mnuFileRebuildA[] = "mnuFileRebuildA";
inline constexpr char mnuFileRebuildB[] = "mnuFileRebuildB";
inline constexpr char mnuFileRestoreSafetyCopy[] = "mnuFileRestoreSafetyCopy";  // connected by the datafile utilities
inline constexpr char mnuFileExportAllCsv[] = "mnuFileExportAllCsv";
inline constexpr char mnuFileImport[] = "mnuFileImport";  // submenu "&Import"
inline constexpr char mnuFileImportVersion4[] = "mnuFileImportVersion4";
inline constexpr char mnuFileImportRaw[] = "mnuFileImportRaw";
inline constexpr char mnuFileImportCsv[] = "mnuFileImportCsv";
inline constexpr char mnuFileExit[] = "mnuFileExit";

// League
inline constexpr char mnuLeague[] = "mnuLeague";
inline constexpr char mnuLeagueNewScores[] = "mnuLeagueNewScores";
inline constexpr char mnuLeagueClose[] = "mnuLeagueClose";
inline constexpr char mnuLeagueSetup[] = "mnuLeagueSetup";
inline constexpr char mnuLeagueTrophy[] = "mnuLeagueTrophy";
inline constexpr char mnuLeagueExportCsv[] = "mnuLeagueExportCsv";

// Statistics
inline constexpr char mnuStats[] = "mnuStats";
inline constexpr char mnuStatsGraphs[] = "mnuStatsGraphs";  // submenu "&Graphs"
inline constexpr char mnuStatsGraphAvGoLa[] = "mnuStatsGraphAvGoLa";
inline constexpr char mnuStatsGraphGameNo[] = "mnuStatsGraphGameNo";
inline constexpr char mnuStatsGraphSeries[] = "mnuStatsGraphSeries";
inline constexpr char mnuStatsGraphRunAvg[] = "mnuStatsGraphRunAvg";
inline constexpr char mnuStatsLeague[] = "mnuStatsLeague";
inline constexpr char mnuStatsBall[] = "mnuStatsBall";
inline constexpr char mnuStatsLaneCondition[] = "mnuStatsLaneCondition";
inline constexpr char mnuStatsLaneNumbers[] = "mnuStatsLaneNumbers";
inline constexpr char mnuStatsMonth[] = "mnuStatsMonth";
inline constexpr char mnuStatsWhatIf[] = "mnuStatsWhatIf";
inline constexpr char mnuStatsRange[] = "mnuStatsRange";
inline constexpr char mnuStatsCareer[] = "mnuStatsCareer";  // enabled while the datafile holds a league
// Enabled while the open league has frames that agree with its scores; the
// Frame Statistics window connects it.
inline constexpr char mnuStatsFrames[] = "mnuStatsFrames";

// Help
inline constexpr char mnuHelp[] = "mnuHelp";
inline constexpr char mnuHelpContents[] = "mnuHelpContents";
inline constexpr char mnuHelpTopTen[] = "mnuHelpTopTen";
inline constexpr char mnuHelpTip[] = "mnuHelpTip";
inline constexpr char mnuHelpAbout[] = "mnuHelpAbout";

// The scores grid's popup, not on the menu bar; the scores grid connects
// its items.
inline constexpr char mnuScoresGrid[] = "mnuScoresGrid";
inline constexpr char mnuGridGameStats[] = "mnuGridGameStats";
inline constexpr char mnuGridWeekStats[] = "mnuGridWeekStats";
inline constexpr char mnuGridColumnStats[] = "mnuGridColumnStats";
inline constexpr char mnuGridEditGame[] = "mnuGridEditGame";
inline constexpr char mnuGridEditWeek[] = "mnuGridEditWeek";
inline constexpr char mnuGridDeleteWeek[] = "mnuGridDeleteWeek";
inline constexpr char mnuGridPrint[] = "mnuGridPrint";
inline constexpr char mnuGridEnterFrames[] = "mnuGridEnterFrames";  // added by the scores grid, with Ctrl+F

// The season tree's popup, not on the menu bar; the season manager adds
// its items.
inline constexpr char mnuSeasonManager[] = "mnuSeasonManager";
inline constexpr char mnuSeasonOpen[] = "mnuSeasonOpen";
inline constexpr char mnuSeasonNewFolder[] = "mnuSeasonNewFolder";
inline constexpr char mnuSeasonNewLeague[] = "mnuSeasonNewLeague";
inline constexpr char mnuSeasonExpandAll[] = "mnuSeasonExpandAll";
inline constexpr char mnuSeasonCollapseAll[] = "mnuSeasonCollapseAll";
inline constexpr char mnuSeasonDelete[] = "mnuSeasonDelete";

// Toolbar buttons, in their order from the left; the three separators are
// tbSeparator4, tbSeparator9 and tbSeparator13.
inline constexpr char tbExit[] = "tbExit";
inline constexpr char tbAbout[] = "tbAbout";
inline constexpr char tbPreferences[] = "tbPreferences";
inline constexpr char tbClose[] = "tbClose";
inline constexpr char tbNewScores[] = "tbNewScores";
inline constexpr char tbSetUp[] = "tbSetUp";
inline constexpr char tbTrophy[] = "tbTrophy";
inline constexpr char tbWhatIf[] = "tbWhatIf";
inline constexpr char tbLeagueStats[] = "tbLeagueStats";
inline constexpr char tbRange[] = "tbRange";
inline constexpr char tbGrAvGoLa[] = "tbGrAvGoLa";
inline constexpr char tbGrGameNo[] = "tbGrGameNo";
inline constexpr char tbGrSeries[] = "tbGrSeries";
inline constexpr char tbGrRunAvg[] = "tbGrRunAvg";

}  // namespace pv
