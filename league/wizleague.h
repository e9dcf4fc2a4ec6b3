#pragma once

// WizLeague, the New Season wizard: eleven pages that each ask one thing
// about a new league, then "&Finish" appends the league to the datafile and
// adds its node under the selected season folder of the tree. It is the
// only way a league is made; it opens none.

namespace pv {

class frmMain;

// Shows the wizard modally through the prompter for the folder node that
// CurrentLeague.selectedNodeIndex names in `window`'s tree; does nothing
// while a league is selected or the node is not a folder.
//
// After a completed Finish the datafile holds one more league (the last
// record), the folder has the league's node as its last child, the working
// copy is cleared, no league is open, and the folder is still the selection
// with recordNumber 0, as the tree shows it. A failed append is reported;
// the datafile, the tree and the working copy stay as they were and the
// wizard stays open with every entry kept.
void RunNewSeasonWizard(frmMain& window);

}  // namespace pv
