#pragma once

// Today's date and the time of day, from one place that tests can fix.

namespace pv {

// Now as a date serial (days since 30 December 1899, the fraction the time).
double Now();
// Today as a whole date serial.
double Today();

// Fixes the clock at `serial` (tests) until UnfixClock.
void FixClock(double serial);
void UnfixClock();

}  // namespace pv
