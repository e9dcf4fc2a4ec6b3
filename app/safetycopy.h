#pragma once

// The safety copy a command takes before it removes or overwrites data
// (delete league, week or folder, restore, rebuild, import): the datafile,
// and the extra database when there is one, are copied into "Safety Copies"
// in the data folder (core/safetycopies.h), named for the clock's local time. A command whose copy fails is stopped
// with a message and changes nothing.

#include <QString>

#include "core/safetycopies.h"
#include "core/status.h"

namespace pv {

inline constexpr char SafetyCopyFailureTitle[] = "Safety Copy";

// Copies "pvale.bwl" into its safety copy folder. Returns true when the
// copy is made (or there is no datafile to keep); otherwise shows the
// failure (SafetyCopyFailureTitle, SafetyCopyFailureText of
// core/safetycopies.h, the reason) and
// returns false, and the caller must end its command.
bool TakeSafetyCopy();

// Shows a failed safety copy as TakeSafetyCopy does.
void ReportSafetyCopyFailure(const Status& status);

}  // namespace pv
