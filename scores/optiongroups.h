#pragma once

// Keyboard handling for a group of option buttons (the ball and lane
// condition frames): Tab enters the group on its selected option, not on the
// option that last had the focus, and the arrow keys select the next or
// previous option as a click would.

class QButtonGroup;

namespace pv {

// Applies that handling to the exclusive `group`, for as long as it lives.
// An arrow key clicks the option it moves to, so its clicked handler runs.
void UseKeyboardSelection(QButtonGroup* group);

}  // namespace pv
