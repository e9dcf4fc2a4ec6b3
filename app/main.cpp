#include <QApplication>
#include <QFont>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "league/leaguesetup.h"
#include "scores/scoresgrid.h"
#include "scores/wizscores.h"
#include "seasons/seasontree.h"
#include "stats/rangewindows.h"
#include "stats/summarypanel.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pinvale"));
    QApplication::setOrganizationName(QStringLiteral("Pinvale"));
    // The controls' face: the compact sans-serif of a classic desktop.
    QFont controls(QStringLiteral("Arial"), 8);
    controls.setStyleHint(QFont::SansSerif);
    QApplication::setFont(controls);

    pv::Startup startup([](pv::frmMain& mainWindow) {
        // ---- Pieces installed into the main window, before it loads ----
        // Each later piece that needs the main window installs its views
        // and fills its controls and popup menus here.
        pv::InstallSeasonManager(mainWindow);
        pv::InstallSummaryPanel(mainWindow);
        pv::InstallScoresGrid(mainWindow);
        pv::InstallNewScoresWizard(mainWindow);
        pv::InstallLeagueSetup(mainWindow);
        pv::InstallRangeAndCellWindows(mainWindow);
        // ---- end of pieces ----
    });
    startup.run();
    return QApplication::exec();
}
