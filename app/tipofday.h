#pragma once

// frmTipOfDay: one line of "Tips.txt" (in the working directory, or the copy
// shipped inside the program when it has none) per showing, the line number
// of the next one kept in the "TipNum" setting, and the "Show Tips at
// Startup" box bound to ShowTips. Of a line longer than 4096 bytes only the
// first 4096 are shown.

namespace pv {

// Shows the tip window through the prompter and returns when it is closed.
// A missing or empty "Tips.txt" is said in the window itself; TipNum is then
// left as it was.
void ShowTipOfTheDay();

}  // namespace pv
