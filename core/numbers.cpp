#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace pv {

double RoundHalfEven(double v) {
    // Not std::nearbyint: that follows the floating-point rounding mode,
    // which anything in the process may have changed.
    const double r = std::round(v);  // halves away from zero
    if (std::fabs(r - v) == 0.5) return 2.0 * std::round(v / 2.0);
    return r;
}

double WholePart(double v) { return std::floor(v); }

namespace {

template <typename Int>
Int SaturatedRound(double v) {
    const double r = RoundHalfEven(v);
    if (std::isnan(r)) return 0;
    constexpr double lo = std::numeric_limits<Int>::min();
    constexpr double hi = std::numeric_limits<Int>::max();
    if (r <= lo) return std::numeric_limits<Int>::min();
    if (r >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int16_t ToInt16(double v) { return SaturatedRound<std::int16_t>(v); }
std::int32_t ToInt32(double v) { return SaturatedRound<std::int32_t>(v); }

double LeadingNumber(std::string_view text) {
    // The accepted characters are copied without the skipped blanks into a
    // compact form that std::from_chars reads; from_chars is used because it
    // ignores the C locale, which the toolkit may change.
    std::string number;
    enum class Stage { Sign, Mantissa, ExponentSign, ExponentDigits } stage = Stage::Sign;
    bool mantissaDigits = false;
    bool point = false;
    std::size_t exponentStart = std::string::npos;  // where the exponent marker went in
    bool exponentDigits = false;

    for (const char c : text) {
        if (IsSkipped(c)) continue;
        if (stage == Stage::Sign) {
            stage = Stage::Mantissa;
            if (c == '-') {
                number += '-';
                continue;
            }
            if (c == '+') continue;  // from_chars takes no '+'
        }
        if (stage == Stage::Mantissa) {
            if (IsDigit(c)) {
                mantissaDigits = true;
                number += c;
                continue;
            }
            if (c == '.' && !point) {
                point = true;
                number += c;
                continue;
            }
            if (mantissaDigits && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
                exponentStart = number.size();
                number += 'e';
                stage = Stage::ExponentSign;
                continue;
            }
            break;
        }
        if (stage == Stage::ExponentSign) {
            stage = Stage::ExponentDigits;
            if (c == '-' || c == '+') {
                number += c;
                continue;
            }
        }
        if (IsDigit(c)) {  // Stage::ExponentDigits
            exponentDigits = true;
            number += c;
            continue;
        }
        break;
    }

    if (!mantissaDigits) return 0.0;
    // A marker without digits ("1e", "1e+") is no exponent.
    if (exponentStart != std::string::npos && !exponentDigits) number.resize(exponentStart);

    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc()) return 0.0;  // beyond the range of double
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && IsSkipped(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSkipped(text.back())) text.remove_suffix(1);
    bool plus = false;
    if (!text.empty() && text.front() == '+') {  // from_chars takes no '+'
        text.remove_prefix(1);
        plus = true;
    }
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;

    // Digits are required before or after the point; from_chars alone would
    // also take "inf" and "nan", which are not numbers a user types.
    std::size_t i = text.front() == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c))
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t first = j;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (j == first) return std::nullopt;
        i = j;
    }
    if (i != text.size()) return std::nullopt;

    std::string number(text);
    if (const auto e = number.find_first_of("eE"); e != std::string::npos && number[e + 1] == '+')
        number.erase(e + 1, 1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace pv
