#pragma once

// frmSafetyCopies: the modal list from which "Restore a &Safety Copy..."
// takes the copy to put back. One row per copy, newest first: its date, its
// time and the leagues it holds (lstSafetyCopies); "&Restore" (btnRestore)
// and "&Cancel" (btnCancel). The newest row is selected when it opens; a
// double click restores that row.

#include <vector>

#include <QString>

#include "core/safetycopies.h"

namespace pv {

// "Dec 20, 2026" and "12:05:01 PM" (with " (2)" for the second copy of
// one second) for the copy's time.
QString SafetyCopyDateText(const SafetyCopy& copy);
QString SafetyCopyTimeText(const SafetyCopy& copy);

// Shows frmSafetyCopies through the prompter; the index into `copies` of the
// chosen one, or -1 when cancelled.
int ChooseSafetyCopy(const std::vector<SafetyCopy>& copies);

}  // namespace pv
