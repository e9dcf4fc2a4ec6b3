#pragma once

// How a command that changed the open league's working copy saves it and
// tells the views. Every change is written at once: a command changes the
// working copy, saves it with SaveWorkingCopy, then announces the change
// once with LeagueChanged (LeaguesChanged when the list of leagues
// changed). The views read the working copy, never the
// datafile, so after a failed save the working copy is put back to what the
// datafile holds and the views show that.

#include "app/errors.h"
#include "core/leaguerecord.h"

namespace pv {

// The message a failed save shows, whichever window made the change; the
// text is followed by the reason the datafile gave.
inline constexpr const char* SaveFailureTitle = DatafileErrorTitle;
inline constexpr char SaveFailureText[] = "Your changes could not be saved.";

// Writes the working copy as the open league's record (SaveLeague) under the
// busy pointer and returns true; no view is refreshed, the caller announces
// the change. When the write fails: shows the failure (SaveFailureTitle,
// SaveFailureText, the reason, critical icon), makes the working copy the
// league the datafile holds (or `before`, the working copy as it was before
// the change, when even that read fails), runs LeagueChanged so every view
// shows it, and returns false. A window whose save failed stays open with
// its entries, so nothing typed is lost.
bool SaveWorkingCopy(const League& before);

// Whether a change reaches the graph windows: they draw scores, the goal
// and the adjustments only, so a change of names, dates, lanes, notes or
// points leaves them as they are.
enum class GraphsAffected { No, Yes };

// Announces a change of the working copy: refreshes the summary panel, fills
// the scores grid, redraws the visible graph windows (when `graphs` says
// so), refills any open statistics window and repaints the main window.
void LeagueChanged(GraphsAffected graphs = GraphsAffected::Yes);

// Announces a change of the list of leagues: one added, removed, moved to
// another folder, or a datafile restored, rebuilt or imported. Builds the
// season tree again (nothing selected), sets the commands that follow the
// datafile, then shows league `selectRecord` in the tree (its folder
// expanded, the league selected; none for 0) and redraws the visible graph
// windows. The caller has closed the league it replaced, if any.
void LeaguesChanged(int selectRecord);

// True when the working copy has frames in the extra database that agree
// with its scores (FramesAgree). A league without an identity has none and
// the database is not read; a database that cannot be read counts as none.
bool OpenLeagueHasFrames();

}  // namespace pv
