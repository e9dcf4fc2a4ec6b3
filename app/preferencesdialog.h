#pragma once

// frmPreferences: the modal dialog that edits the eleven preferences and the
// folders of the backup drives A: and B:. "&Save" makes the boxes the
// program-wide Preferences and writes all eleven keys and the folders;
// "&Cancel" changes nothing.

namespace pv {

// Shows the dialog through the prompter and returns when it is closed.
void ShowPreferencesDialog();

}  // namespace pv
