/*
 * Reads the local time as a date serial, unless a fixed serial is set, which then takes its place
 * for the day as well.
 */
#include "app/clock.h"

#include <cmath>
#include <optional>

#include <QDateTime>

#include "core/dates.h"

namespace pv {
namespace {
std::optional<double>& Fixed()
{
    static std::optional<double> fixed;
    return fixed;
}
}  // namespace

double Now()
{
    if (Fixed()) return *Fixed();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return DateTimeSerial(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

// Dropping the fraction drops the time: 45000.75 becomes 45000.
double Today() { return std::floor(Now()); }

void FixClock(double serial) { Fixed() = serial; }
void UnfixClock() { Fixed().reset(); }

}  // namespace pv
