/*
 * Makes the safety copy under the clock's time and turns a failed Status into a message, so
 * callers need only test the bool.
 */
#include "app/safetycopy.h"

#include "app/clock.h"
#include "app/errors.h"
#include "core/datafile.h"
#include "core/safetycopies.h"

namespace pv {

bool TakeSafetyCopy()
{
    const Status copied = MakeSafetyCopy(DatafileName, Now());
    if (copied) return true;
    ReportSafetyCopyFailure(copied);
    return false;
}

void ReportSafetyCopyFailure(const Status& status)
{
    ReportFailure(status, QString::fromLatin1(SafetyCopyFailureTitle), QString::fromLatin1(SafetyCopyFailureText));
}

}  // namespace pv
