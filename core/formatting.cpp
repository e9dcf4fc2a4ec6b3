#include "core/formatting.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

// |n| x 10^decimals / |d| rounded half away from zero, as the significant
// digits of a Decimal; false when it does not fit 128 bits.
bool QuotientDigits(std::int64_t n, std::int64_t d, int decimals, Decimal& out) {
    __extension__ using U = unsigned __int128;  // GCC and Clang both have it
    const auto magnitude = [](std::int64_t v) { return v < 0 ? U(0) - U(v) : U(v); };
    U num = magnitude(n);
    const U den = magnitude(d);
    // 10^decimals must keep num x 10^decimals below 2^127.
    for (int i = 0; i < decimals; ++i) {
        if (num > (~U(0) >> 1) / 10) return false;
        num *= 10;
    }
    U q = num / den;
    const U r = num % den;
    if (r >= den - r) ++q;  // 2r >= den, written so that it cannot overflow
    char reversed[40];
    int count = 0;
    while (q > 0) {
        reversed[count++] = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    }
    out.count = 0;
    for (int i = count - 1; i >= 0; --i) out.digits[out.count++] = reversed[i];
    out.point = count - decimals;
    while (out.count > 0 && out.digits[out.count - 1] == '0') --out.count;
    return true;
}

// A finite double as an integer times 2^-shift, the integer below 2^62: true
// when one shift of at most 1074 makes it whole and small enough.
bool ScaleToInteger(double v, int shift, std::int64_t& out) {
    const double scaled = std::ldexp(v, shift);
    if (std::fabs(scaled) >= 0x1p62 || scaled != std::trunc(scaled)) return false;
    out = static_cast<std::int64_t>(scaled);
    return true;
}

constexpr const char* DayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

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

std::string FormatQuotient(std::int64_t numerator, std::int64_t denominator, std::string_view pattern) {
    if (denominator == 0) return FormatNumber(0.0, pattern);
    Decimal d;
    if (!QuotientDigits(numerator, denominator, ReadPattern(pattern).decimals, d))
        return FormatNumber(static_cast<double>(numerator) / static_cast<double>(denominator), pattern);
    return WritePattern((numerator < 0) != (denominator < 0), d, pattern);
}

std::string FormatQuotient(double numerator, double denominator, std::string_view pattern) {
    if (!std::isfinite(numerator) || !std::isfinite(denominator)) return {};
    if (denominator == 0) return FormatNumber(0.0, pattern);
    // Both values times the same power of two become whole numbers without
    // changing their quotient.
    for (int shift = 0; shift <= 64; ++shift) {
        std::int64_t n = 0;
        std::int64_t d = 0;
        if (ScaleToInteger(numerator, shift, n) && ScaleToInteger(denominator, shift, d))
            return FormatQuotient(n, d, pattern);
    }
    return FormatNumber(numerator / denominator, pattern);
}

std::string FormatPercentage(std::int64_t part, std::int64_t whole, std::string_view pattern) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 100;
    if (part > limit || part < -limit)
        return FormatQuotient(static_cast<double>(part) * 100.0, static_cast<double>(whole), pattern);
    return FormatQuotient(part * 100, whole, pattern);
}

std::string FormatPercentage(double part, double whole, std::string_view pattern) {
    return FormatQuotient(part * 100.0, whole, pattern);
}

std::string FormatQuotientGeneral(std::int64_t numerator, std::int64_t denominator) {
    constexpr int Significant = 7;
    if (denominator == 0) return "0";
    // Digits before the point decide how many decimals the seven significant
    // digits leave; below 1, the leading zeros after the point do not count.
    const double quotient = static_cast<double>(numerator) / static_cast<double>(denominator);
    const double magnitude = std::fabs(quotient);
    // Exponent forms are left to the float format; no average comes near them.
    if (magnitude >= 1e7 || (magnitude != 0 && magnitude < 1e-4)) return FormatGeneral(static_cast<float>(quotient));
    int integerDigits = 0;
    for (double m = magnitude; m >= 1.0; m /= 10.0) ++integerDigits;
    int leadingZeros = 0;
    if (integerDigits == 0 && magnitude != 0)
        for (double m = magnitude * 10.0; m < 1.0; m *= 10.0) ++leadingZeros;
    const int decimals = integerDigits > 0 ? Significant - integerDigits : Significant + leadingZeros;
    std::string pattern = "0";
    if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(decimals), '#');
    return FormatQuotient(numerator, denominator, pattern);
}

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
        text += MonthAbbreviation(date->month);
        text += ' ';
        AppendTwoDigits(text, date->day);
        text += ", ";
        AppendFourDigits(text, date->year);
        break;
    case DateFormat::MmmDYyyy:
        text += MonthAbbreviation(date->month);
        text += ' ';
        text += std::to_string(date->day);
        text += ", ";
        AppendFourDigits(text, date->year);
        break;
    case DateFormat::DdddMmmDdYyyy:
        text += DayNames[Weekday(serial)];
        text += ", ";
        text += MonthAbbreviation(date->month);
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
