/*
 * Converts between calendar dates and serials, which are doubles counting days from 30 December
 * 1899 with the time of day as the fraction, and reads and writes dates as month/day/year text.
 * Both directions pass through a whole count of days from 1 January 1970, shifted by SerialEpoch.
 * Formatting builds on the serial-to-date direction and parsing on the other, after checking that
 * the date exists.
 */
#include "core/dates.h"

#include <cmath>
#include <cstdint>

namespace pv {

namespace {

// Days from 1 January 1970 to 30 December 1899, the serials' day 0.
constexpr std::int64_t SerialEpoch = -25569;
// The first and one past the last showable serial: 1 January 100 and
// 1 January 10000.
constexpr double FirstShowable = -657434.0;
// The bound is exclusive so that times during 31 December 9999, such as 2958465.75, still count as
// showable.
constexpr double PastShowable = 2958466.0;

// Integer division truncates toward zero, so one is taken off when a remainder is left and the
// signs differ: -1 / 12 is 0, but the floor is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Exact integer conversions of the proleptic Gregorian calendar over 400-year
// eras, counted from 1 March so that the leap day ends the year.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count with the year before, as its last two months.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31, May (306 + 2) / 5 =
    // 61.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970, era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on the era's
    // final day: 146096 - 100 + 4 - 1 is 145999, year 399, where 146000 would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    return CivilDate{static_cast<int>(y), m, d};
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

double DateSerial(int year, int month, int day) {
    // Months roll into years first, then the day counts from the first of
    // that month, so day 0 is the last day of the month before.
    const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    // Month 0 of 2024 has m0 = -1, so the year becomes 2023 and the month 12.
    const std::int64_t y = year + FloorDiv(m0, 12);
    const int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
    const std::int64_t days = DaysFromCivil(y, m, 1) + (static_cast<std::int64_t>(day) - 1);
    return static_cast<double>(days - SerialEpoch);
}

double DateTimeSerial(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Widening the hour first makes the whole product 64-bit. Fields are not range-checked: 18:00
    // adds 0.75, and hour 25 runs into the next day.
    const std::int64_t milliseconds = ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
    return DateSerial(year, month, day) + static_cast<double>(milliseconds) / 86400000.0;
}

std::string_view MonthName(int month) {
    static constexpr std::string_view Names[12] = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? Names[month - 1] : std::string_view();
}

std::string_view MonthAbbreviation(int month) { return MonthName(month).substr(0, 3); }

bool IsShowableDate(double serial) {
    // Comparisons with NaN are false, and infinities fall outside.
    return serial >= FirstShowable && serial < PastShowable;
}

std::optional<CivilDate> CivilFromSerial(double serial) {
    // The range test must precede the cast, as converting NaN or a huge double to an integer is
    // undefined.
    if (!IsShowableDate(serial)) return std::nullopt;
    // Rounding down, not toward zero, keeps times before day 0 on their own day: -0.25 is 18:00 on
    // 29 December 1899.
    return CivilFromDays(static_cast<std::int64_t>(std::floor(serial)) + SerialEpoch);
}

int DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days makes IsValidDate refuse every day of a month that does not exist.
    if (month < 1 || month > 12) return 0;
    if (month == 2 && IsLeapYear(year)) return 29;
    return days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 100 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

// Sunday is 0 and Saturday 6; a serial that is not finite also gives 0.
int Weekday(double serial) {
    if (!std::isfinite(serial)) return 0;
    // Day 0 was a Saturday.
    double w = std::fmod(std::floor(serial) + 6.0, 7.0);
    // fmod keeps the sign of its first argument: serial -8 gives -2, which becomes 5, a Friday.
    if (w < 0) w += 7.0;
    return static_cast<int>(w);
}

std::string ShortDateText(double serial) {
    const auto date = CivilFromSerial(serial);
    if (!date) return {};
    std::string text = std::to_string(date->month);
    text += '/';
    text += std::to_string(date->day);
    text += '/';
    // Showable years start at 100, so one zero is enough to reach four digits.
    if (date->year < 1000) text += '0';
    text += std::to_string(date->year);
    return text;
}

namespace {

// Reads a field of 1 to `maxDigits` digits; -1 when it is anything else.
int ReadField(std::string_view field, std::size_t maxDigits) {
    if (field.empty() || field.size() > maxDigits) return -1;
    int value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<double> ParseShortDate(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    const auto slash1 = text.find('/');
    if (slash1 == std::string_view::npos) return std::nullopt;
    const auto slash2 = text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos) return std::nullopt;
    const std::string_view yearText = text.substr(slash2 + 1);
    if (yearText.find('/') != std::string_view::npos) return std::nullopt;

    const int month = ReadField(text.substr(0, slash1), 2);
    const int day = ReadField(text.substr(slash1 + 1, slash2 - slash1 - 1), 2);
    int year = ReadField(yearText, 4);
    if (month < 0 || day < 0 || year < 0) return std::nullopt;
    if (yearText.size() == 1) return std::nullopt;
    if (yearText.size() == 2) {
        // Two-digit years run from 1930 to 2029: "29" is 2029 and "30" is 1930.
        year += year < 30 ? 2000 : 1900;
    } else if (year < 100) {
        return std::nullopt;  // "0099": a year below 100 cannot be shown
    }

    // DateSerial would roll 2/30 over into March instead of refusing it, so the check has to come
    // first.
    if (!IsValidDate(year, month, day)) return std::nullopt;
    return DateSerial(year, month, day);
}

}  // namespace pv
