#pragma once

// frmPreferences: the modal dialog that edits the eleven preferences. "&Save"
// makes the boxes the program-wide Preferences and writes all eleven keys;
// "&Cancel" changes nothing.

namespace pv {

// Shows the dialog through the prompter and returns when it is closed.
void ShowPreferencesDialog();

}  // namespace pv
