#pragma once

// frmTipOfDay: one line of "Tips.txt" (in the working directory) per showing,
// the line number of the next one kept in the "TipNum" setting, and the
// "Show Tips at Startup" box bound to ShowTips.

namespace pv {

// Shows the tip window through the prompter and returns when it is closed.
// A missing or empty "Tips.txt" is said in the window itself; TipNum is then
// left as it was.
void ShowTipOfTheDay();

}  // namespace pv
