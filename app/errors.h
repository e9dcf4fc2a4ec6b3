#pragma once

// Turns a failed operation into a message box: the core reports a failure
// as a pv::Status whose reason names the file and the cause, and the window
// that ran the operation shows it here. Nothing is lost by a failure that
// is shown: the operation left the files as they were, and the program
// keeps running.

#include <QString>

#include "core/status.h"

namespace pv {

// The title of every message box that reports a datafile that could not be
// read or written.
inline constexpr char DatafileErrorTitle[] = "Datafile Error";

// When `status` failed, shows a message box through the prompter with
// `title`, the text `what` (what could not be done, e.g. "The season
// folders could not be read.") followed by the status's reason, and the
// critical icon, then returns true. Returns false, showing nothing, when
// `status` succeeded.
bool ReportFailure(const Status& status, const QString& title, const QString& what);

// The text ReportFailure shows.
QString FailureText(const Status& status, const QString& what);

}  // namespace pv
