#pragma once

// frmEditLeague, the league setup editor: every setup field of the open
// league on three tabs. "&Save" stores what differs from the working copy
// and saves the league only when something changed; "&Cancel" stores
// nothing.

namespace pv {

class frmMain;

// Shows the editor modally through the prompter for the open league
// (CurrentLeague.recordNumber > 0); does nothing without one.
//
// A save refreshes the summary panel and fills the scores grid, and redraws
// the visible graphs when the games per week, the goal, the pins or the
// games adjustment changed. A failed save is reported, the working copy is
// read again from the datafile, and the editor stays open with its entries.
void RunLeagueSetup(frmMain& window);

}  // namespace pv
