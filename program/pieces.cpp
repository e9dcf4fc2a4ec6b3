/*
 * Passes one main window by reference through the install function of each feature area, one after
 * another on the caller's thread, and keeps no state of its own.
 */
#include "program/pieces.h"

#include "app/mainwindow.h"
#include "graphs/graphwindows.h"
#include "league/leaguesetup.h"
#include "reports/scoresreport.h"
#include "scores/scoresgrid.h"
#include "scores/wizscores.h"
#include "seasons/seasontree.h"
#include "stats/careerwindow.h"
#include "stats/framestatswindow.h"
#include "stats/gridstatswindows.h"
#include "stats/leaguestatswindow.h"
#include "stats/rangewindows.h"
#include "stats/summarypanel.h"
#include "trophies/trophycase.h"
#include "utils/csvcommands.h"
#include "utils/datafileutilities.h"
#include "utils/importwindow.h"

namespace pv {

// main gives this function itself to pv::Startup instead of calling it, so a changed signature
// must still suit that constructor.
void InstallPieces(frmMain& window)
{
    // The calls run strictly in the order written, and no result is looked at between them.
    InstallSeasonManager(window);
    InstallSummaryPanel(window);
    InstallScoresGrid(window);
    InstallScoresReport(window);
    InstallNewScoresWizard(window);
    InstallLeagueSetup(window);
    InstallLeagueStatistics(window);
    InstallRangeAndCellWindows(window);
    InstallCareerStatistics(window);
    InstallFrameStatistics(window);
    InstallTrophyCase(window);
    InstallGraphWindows(window);
    InstallDatafileUtilities(window);
    InstallImport(window);
    InstallCsvCommands(window);
}

}  // namespace pv
