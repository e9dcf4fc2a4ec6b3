/*
 * Joins the caller's text and the status's reason with a blank line between them, and shows the
 * result only for a failed status.
 */
#include "app/errors.h"

#include "app/prompter.h"

namespace pv {

QString FailureText(const Status& status, const QString& what)
{
    const QString reason = QString::fromStdString(status.reason);
    return what.isEmpty() ? reason : what + QStringLiteral("\n\n") + reason;
}

bool ReportFailure(const Status& status, const QString& title, const QString& what)
{
    if (status.ok()) return false;
    Tell(FailureText(status, what), title, Icon::Critical);
    return true;
}

}  // namespace pv
