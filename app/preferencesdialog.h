#pragma once

// frmPreferences: the modal dialog that edits the eleven preferences, the
// folders of the backup drives A: and B: and the display size. "&Save" makes
// the boxes the program-wide Preferences and writes all eleven keys, and the
// folders and the display size when they changed; "&Cancel" changes nothing.

namespace pv {

// Shows the dialog through the prompter and returns when it is closed.
void ShowPreferencesDialog();

}  // namespace pv
