#include "app/leaguechange.h"

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/store.h"

namespace pv {

bool SaveWorkingCopy(const League& before)
{
    Status saved;
    {
        const BusyPointer busy;
        saved = SaveLeague();
    }
    if (saved) return true;
    ReportFailure(saved, QString::fromLatin1(SaveFailureTitle), QString::fromLatin1(SaveFailureText));
    RevertToStored(before);
    LeagueChanged();
    return false;
}

void LeagueChanged(GraphsAffected graphs)
{
    const BusyPointer busy;
    Run(View::RefreshSummary);
    Run(View::FillScoresGrid);
    if (graphs == GraphsAffected::Yes) Run(View::RedrawGraphs);
    Run(View::RefreshStatisticsWindows);
    if (frmMain* w = MainWindow()) w->update();
}

void LeaguesChanged(int selectRecord)
{
    const BusyPointer busy;
    Run(View::BuildSeasonTree);
    UpdateDatafileCommands();
    if (frmMain* w = MainWindow(); w != nullptr && selectRecord > 0) w->ShowLeague(selectRecord);
    Run(View::RedrawGraphs);
}

}  // namespace pv
