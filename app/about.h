#pragma once

// frmAbout: the about box with the product picture and the version line.

namespace pv {

// Shows the about box through the prompter and returns when it is closed.
void ShowAboutBox();

}  // namespace pv
