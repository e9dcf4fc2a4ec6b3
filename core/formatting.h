#pragma once

// The display formats: every number and date the user reads is written here.

#include <cstdint>
#include <string>
#include <string_view>

namespace pv {

// Formats `v` by a numeric pattern of '#' (optional digit), '0' (required
// digit) and one '.': "##0.00", "###.00", "#0.00", "##0.0", "#0.0",
// "##0.0000", "##0.0#", "#00.00", "####.00", "000", "0". The integer part
// always shows all its digits, padded with zeros to the number of '0's before
// the point; decimals are rounded half away from zero on the value's shortest
// decimal form, and trailing '#' decimals drop their zeros. A negative value
// that rounds to zero shows no sign. NaN and infinities give "".
std::string FormatNumber(double v, std::string_view pattern);
// A 32-bit float is formatted from its own shortest decimal form, so
// 196.45f shows "196.45" and not the digits of its binary expansion.
std::string FormatNumber(float v, std::string_view pattern);

// An exact quotient shown by `pattern`: numerator / denominator rounded once,
// half away from zero, to the pattern's decimals, so 2413 pins over 14 games
// shows "172.3571" under "##0.0000". Averages, percentages and series
// averages are shown this way; formatting the 32-bit float of the same
// quotient would round its shortest decimal a second time. A denominator of
// 0 shows the pattern's zero; callers that guard a quotient pass their own
// text instead.
std::string FormatQuotient(std::int64_t numerator, std::int64_t denominator, std::string_view pattern);
// The same for finite binary values (points are half points held in 32-bit
// floats): every such value is an exact binary fraction, so the quotient is
// still rounded once from its exact value. Values too far apart for that
// fall back to formatting the double quotient.
std::string FormatQuotient(double numerator, double denominator, std::string_view pattern);
// 100 x part / whole, rounded once by `pattern`: 23 of 160 under "##0.00"
// is "14.38". A whole of 0 shows the pattern's zero.
std::string FormatPercentage(std::int64_t part, std::int64_t whole, std::string_view pattern);
std::string FormatPercentage(double part, double whole, std::string_view pattern);
// The exact quotient in the general format of a 32-bit float (at most 7
// significant digits, no trailing zeros): 529 / 3 is "176.3333".
std::string FormatQuotientGeneral(std::int64_t numerator, std::int64_t denominator);

// General number format: up to 7 significant digits for a 32-bit float
// (176.6667, 2.5, 3, 1E+07), up to 15 for a double. No leading blank.
std::string FormatGeneral(float v);
std::string FormatGeneral(double v);

enum class DateFormat {
    MmDdYy,         // "mm/dd/yy"           09/03/96
    MmmDdYyyy,      // "mmm dd, yyyy"       Sep 03, 1996
    MmmDYyyy,       // "mmm d, yyyy"        Sep 3, 1996
    DdddMmmDdYyyy,  // "dddd, mmm dd yyyy"  Tuesday, Sep 03 1996
};

// Formats the day of a date serial. NaN, infinities and serials outside the
// years 100..9999 give "".
std::string FormatDate(double serial, DateFormat format);

// "hh:mm:ss AMPM": the time of day of a date serial's fraction on a 12-hour
// clock, "02:05:09 PM", "12:00:00 AM" at midnight. "" where FormatDate is "".
std::string FormatTime(double serial);

}  // namespace pv
