#pragma once

// Number conversions shared by every part of the program.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pv {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). NaN stays NaN.
double RoundHalfEven(double v);

// The whole part of a number: the number rounded down (-1.5 -> -2).
double WholePart(double v);

// RoundHalfEven brought into the 16- or 32-bit range (saturating; NaN is 0),
// for storing a computed value in a record field.
std::int16_t ToInt16(double v);
std::int32_t ToInt32(double v);

// The number at the front of a text. Blanks (and tabs and line ends) are
// skipped anywhere; then an optional sign, digits with at most one decimal
// point, and an optional exponent (E or D, optional sign, digits). Reading
// stops at the first character that cannot continue the number. A text with
// no leading number reads as 0: "12abc" is 12, "1 2" is 12, "1,5" is 1,
// "abc" and "" are 0, "2.5e2" is 250. A value beyond the range of double
// reads as 0.
double LeadingNumber(std::string_view text);

// The value of a text that is one number and nothing else: blanks around it,
// an optional sign, digits with at most one decimal point (at least one
// digit), an optional exponent. Empty for a blank text, for "12abc", "1 2",
// "1,5" and for a value beyond the range of double. Used where input that is
// not a number must be refused rather than read as its leading number.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace pv
