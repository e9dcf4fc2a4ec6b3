#include "core/formatting.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/dates.h"

namespace pv {

namespace {

struct NumberPattern {
    int integerZeros = 0;  // '0's before the point: the integer part's least width
    int decimals = 0;      // '0's and '#'s after the point
    int required = 0;      // decimals up to the last '0' after the point, always shown
};

NumberPattern ReadPattern(std::string_view pattern) {
    NumberPattern p;
    bool afterPoint = false;
    for (const char c : pattern) {
        if (c == '.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (c == '0') ++p.integerZeros;
        } else if (c == '0' || c == '#') {
            ++p.decimals;
            if (c == '0') p.required = p.decimals;
        }
    }
    return p;
}

// A positive number as significant digits without leading zeros and the
// count of digits before the decimal point (negative when the number is below
// 0.1): 196.45 is {"19645", 5, 3}. Zero has no digits.
struct Decimal {
    char digits[40];
    int count = 0;
    int point = 0;
};

// Reads the output of std::to_chars in scientific form, "1.9645e+02".
Decimal ReadScientific(const char* first, const char* last) {
    Decimal d;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') d.digits[d.count++] = *p;
    }
    int exponent = 0;
    if (p != last) {
        ++p;
        if (p != last && *p == '+') ++p;
        std::from_chars(p, last, exponent);
    }
    d.point = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Rounds half away from zero to `decimals` places on the decimal digits, so
// that the value the user sees as 2.675 rounds to 2.68 whatever its binary
// expansion is.
void RoundTo(Decimal& d, int decimals) {
    const int keep = d.point + decimals;
    if (keep >= d.count) return;
    const bool up = keep >= 0 && d.digits[keep] >= '5';
    d.count = keep > 0 ? keep : 0;
    if (up) {
        int i = d.count - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i >= 0) {
            ++d.digits[i];
            d.count = i + 1;
        } else {  // all nines, or nothing kept: the carry makes a new first digit
            d.digits[0] = '1';
            d.count = 1;
            ++d.point;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

std::string WritePattern(bool negative, Decimal& d, std::string_view pattern) {
    const NumberPattern p = ReadPattern(pattern);
    RoundTo(d, p.decimals);

    const bool zero = d.count == 0;
    const int integerDigits = (!zero && d.point > 0) ? d.point : 0;

    char fraction[64];
    int fractionCount = 0;
    const int decimals = p.decimals < 64 ? p.decimals : 64;
    for (int j = 0; j < decimals; ++j) {
        const int i = d.point + j;
        fraction[fractionCount++] = (!zero && i >= 0 && i < d.count) ? d.digits[i] : '0';
    }
    while (fractionCount > p.required && fraction[fractionCount - 1] == '0') --fractionCount;

    std::string text;
    text.reserve(2 + static_cast<std::size_t>(integerDigits > p.integerZeros ? integerDigits : p.integerZeros) +
                 static_cast<std::size_t>(fractionCount));
    if (negative && !zero) text += '-';
    if (integerDigits < p.integerZeros) text.append(static_cast<std::size_t>(p.integerZeros - integerDigits), '0');
    for (int i = 0; i < integerDigits; ++i) text += i < d.count ? d.digits[i] : '0';
    if (fractionCount > 0) {
        text += '.';
        text.append(fraction, static_cast<std::size_t>(fractionCount));
    }
    return text;
}

template <typename Float>
std::string FormatByPattern(Float v, std::string_view pattern) {
    if (!std::isfinite(v)) return {};
    char buffer[64];
    // Without a precision to_chars gives the shortest digits that read back
    // as `v`, in the type's own precision.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific);
    Decimal d = ReadScientific(buffer, result.ptr);
    return WritePattern(std::signbit(v), d, pattern);
}

// Like C's "%.<precision>G" without trailing zeros, the exponent as "E+07".
template <typename Float>
std::string FormatSignificant(Float v, int precision) {
    if (!std::isfinite(v)) return {};
    if (v == 0) return "0";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific, precision - 1);
    const Decimal d = ReadScientific(buffer, result.ptr);
    const int exponent = d.point - 1;

    std::string text;
    text.reserve(static_cast<std::size_t>(precision) + 8);
    if (v < 0) text += '-';
    if (exponent < -4 || exponent >= precision) {
        text += d.digits[0];
        if (d.count > 1) {
            text += '.';
            text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
        }
        text += 'E';
        text += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    } else if (d.point > 0) {
        for (int i = 0; i < d.point; ++i) text += i < d.count ? d.digits[i] : '0';
        if (d.count > d.point) {
            text += '.';
            text.append(d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
        }
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.point), '0');
        text.append(d.digits, static_cast<std::size_t>(d.count));
    }
    return text;
}

constexpr const char* MonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

void AppendTwoDigits(std::string& text, int n) {
    text += static_cast<char>('0' + n / 10 % 10);
    text += static_cast<char>('0' + n % 10);
}

void AppendFourDigits(std::string& text, int n) {
    AppendTwoDigits(text, n / 100);
    AppendTwoDigits(text, n % 100);
}

}  // namespace

std::string FormatNumber(double v, std::string_view pattern) { return FormatByPattern(v, pattern); }
std::string FormatNumber(float v, std::string_view pattern) { return FormatByPattern(v, pattern); }

std::string FormatGeneral(float v) { return FormatSignificant(v, 7); }
std::string FormatGeneral(double v) { return FormatSignificant(v, 15); }

std::string FormatDate(double serial, DateFormat format) {
    const auto date = CivilFromSerial(serial);
    if (!date) return {};
    std::string text;
    text.reserve(32);
    switch (format) {
    case DateFormat::MmDdYy:
        AppendTwoDigits(text, date->month);
        text += '/';
        AppendTwoDigits(text, date->day);
        text += '/';
        AppendTwoDigits(text, date->year % 100);
        break;
    case DateFormat::MmmDdYyyy:
        text += MonthAbbreviations[date->month - 1];
        text += ' ';
        AppendTwoDigits(text, date->day);
        text += ", ";
        AppendFourDigits(text, date->year);
        break;
    case DateFormat::MmmDYyyy:
        text += MonthAbbreviations[date->month - 1];
        text += ' ';
        text += std::to_string(date->day);
        text += ", ";
        AppendFourDigits(text, date->year);
        break;
    case DateFormat::DdddMmmDdYyyy:
        text += DayNames[Weekday(serial)];
        text += ", ";
        text += MonthAbbreviations[date->month - 1];
        text += ' ';
        AppendTwoDigits(text, date->day);
        text += ' ';
        AppendFourDigits(text, date->year);
        break;
    }
    return text;
}

std::string FormatTime(double serial) {
    if (!IsShowableDate(serial)) return {};
    // The time of day is the fraction's size whatever the sign of the serial.
    const double fraction = std::fabs(serial - std::trunc(serial));
    int seconds = static_cast<int>(std::round(fraction * 86400.0));
    if (seconds >= 86400) seconds = 0;
    const int hour = seconds / 3600;
    std::string text;
    text.reserve(11);
    AppendTwoDigits(text, hour % 12 == 0 ? 12 : hour % 12);
    text += ':';
    AppendTwoDigits(text, seconds / 60 % 60);
    text += ':';
    AppendTwoDigits(text, seconds % 60);
    text += hour < 12 ? " AM" : " PM";
    return text;
}

}  // namespace pv
