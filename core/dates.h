#pragma once

// Date serials: days counted from 30 December 1899 (day 0) as a double; the
// fraction is the time of day.

#include <optional>
#include <string>
#include <string_view>

namespace pv {

struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const CivilDate&) const = default;
};

// The serial of a calendar day (proleptic Gregorian). Months and days out of
// range roll over as calendar arithmetic does (month 13 is January of the next
// year); callers that take user input check with IsValidDate first.
double DateSerial(int year, int month, int day);

// The serial of a moment of a calendar day: the day's serial plus the part of
// the day gone by hour:minute:second.millisecond. The milliseconds are counted
// whole and divided once, so a time given in seconds and the same time given
// in milliseconds make the same serial.
double DateTimeSerial(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);

// The calendar day of a serial (its whole part, rounded down). Empty for NaN,
// infinities and serials outside the years 100..9999.
std::optional<CivilDate> CivilFromSerial(double serial);

// True when the serial is a date that can be shown (years 100..9999).
bool IsShowableDate(double serial);

// True when year/month/day names a real calendar day in the showable years
// 100..9999.
bool IsValidDate(int year, int month, int day);
// 28..31 (Gregorian leap years); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// 0 = Sunday .. 6 = Saturday, of the serial's day (rounded down); 0 for NaN
// and infinities.
int Weekday(double serial);

// The name of month 1..12 ("January") and its three-letter abbreviation
// ("Jan"), as every text of the program writes them; "" for any other number.
std::string_view MonthName(int month);
std::string_view MonthAbbreviation(int month);

// The short date text: month/day/four-digit year without leading zeros,
// "9/3/1996" (years before 1000 are padded: "1/1/0100"). "" where
// CivilFromSerial is empty.
std::string ShortDateText(double serial);

// Reads a short date text back: m/d/yyyy or m/d/yy, where a two-digit year
// 30..99 is 1930..1999 and 00..29 is 2000..2029; a three- or four-digit year
// is taken as written and must be 100 or later. Months and days have one or
// two digits. Blanks around the text are ignored. Empty when the text is not
// a real date.
std::optional<double> ParseShortDate(std::string_view text);

}  // namespace pv
