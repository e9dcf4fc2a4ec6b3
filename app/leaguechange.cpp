/*
 * Saves the open league's working copy and passes changes on to the views with Run. A failed save
 * announces the restored copy itself, so a caller announces only after SaveWorkingCopy returns
 * true. LeaguesChanged builds the season tree before ShowLeague looks for a league in it.
 */
#include "app/leaguechange.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/store.h"

namespace pv {

bool SaveWorkingCopy(const League& before)
{
    Status saved;
    {
        // The inner block ends the busy pointer before a failure message can come up, so the
        // message is not shown under it.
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
    UpdateFrameCommands();
    if (frmMain* w = MainWindow()) w->update();
}

void LeaguesChanged(int selectRecord)
{
    const BusyPointer busy;
    Run(View::BuildSeasonTree);
    UpdateDatafileCommands();
    UpdateFrameCommands();
    if (frmMain* w = MainWindow(); w != nullptr && selectRecord > 0) w->ShowLeague(selectRecord);
    Run(View::RedrawGraphs);
}

bool OpenLeagueHasFrames()
{
    const League& lg = CurrentLeague.league;
    std::vector<GameFrames> frames;
    if (!StoredFramesOf(lg, frames)) return false;
    return std::any_of(frames.begin(), frames.end(), [&lg](const GameFrames& g) { return FramesAgree(lg, g); });
}

}  // namespace pv
