#pragma once

// WizLeague, the New Season wizard: eleven pages that each ask one thing
// about a new league, then "&Finish" appends the league to the datafile,
// filed under the selected season folder, and announces it. It is the only
// way a league is made; it opens none. Checking chkWizHandicap on the last
// page adds a twelfth, pnlHandicap with the "Handicap" frame
// (leaguesetup.h), whose settings are stored for the new league at Finish.

namespace pv {

class frmMain;

// Shows the wizard modally through the prompter for the folder that is the
// selection of `window`'s tree (SelectedFolderName); does nothing while a
// league or nothing is selected.
//
// After a completed Finish the datafile holds one more league (the last
// record), the working copy is cleared, no league is open, and the change
// is announced (LeaguesChanged): the tree shows the league as the last
// child of its folder, expanded, and the league is the selection. A failed
// append is reported;
// the datafile, the tree and the working copy stay as they were and the
// wizard stays open with every entry kept.
void RunNewSeasonWizard(frmMain& window);

}  // namespace pv
