/*
 * Checks the conversions from doubles and from typed text to numbers, using tables of inputs with
 * exact expected results. The integer conversions round halves to even first and only then clamp
 * to 16 or 32 bits. The two text readers differ in strictness: one takes what it can from the
 * front and falls back to 0, the other gives no value unless the whole text is one number in
 * range.
 */
#include "core/numbers.h"

#include <cmath>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour)
{
    struct Case {
        double in;
        double expected;
    };
    // 4503599627370497 is 2^52 + 1, where doubles have no room for a fraction; adding 0.5 and
    // rounding down would already give a different number.
    const Case cases[] = {
        {0.5, 0.0},     {1.5, 2.0},
        {2.5, 2.0},     {3.5, 4.0},
        {-0.5, -0.0},   {-1.5, -2.0},
        {-2.5, -2.0},   {2.4999, 2.0},
        {2.5001, 3.0},  {-2.6, -3.0},
        {7.0, 7.0},     {0.0, 0.0},
        {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::RoundHalfEven(c.in), c.expected) << c.in;
        // -0.0 compares equal to 0.0, so the sign bit is needed to show that -0.5 rounds to -0.0.
        EXPECT_EQ(std::signbit(pv::RoundHalfEven(c.in)), std::signbit(c.expected)) << c.in;
    }
    EXPECT_TRUE(std::isnan(pv::RoundHalfEven(NaN)));
}

TEST(WholePart, RoundsDown)
{
    EXPECT_EQ(pv::WholePart(1.5), 1.0);
    EXPECT_EQ(pv::WholePart(-1.5), -2.0);
    EXPECT_EQ(pv::WholePart(-2.0), -2.0);
    EXPECT_EQ(pv::WholePart(176.9999), 176.0);
}

TEST(ToInteger, RoundsThenSaturates)
{
    struct Case {
        double in;
        int expected16;
        long long expected32;
    };
    // 32767.5 first rounds to 32768, one too many for 16 bits, so it becomes 32767 there while the
    // 32-bit result keeps 32768.
    const Case cases[] = {
        {2.5, 2, 2},
        {-2.5, -2, -2},
        {32766.5, 32766, 32766},
        {32767.5, 32767, 32768},
        {40000, 32767, 40000},
        {-40000, -32768, -40000},
        {1e30, 32767, 2147483647},
        {-1e30, -32768, -2147483647LL - 1},
        {2147483647.5, 32767, 2147483647},
        {Inf, 32767, 2147483647},
        {-Inf, -32768, -2147483647LL - 1},
        {NaN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::ToInt16(c.in), c.expected16) << c.in;
        EXPECT_EQ(pv::ToInt32(c.in), c.expected32) << c.in;
    }
}

TEST(LeadingNumber, ReadsTheNumberAtTheFront)
{
    struct Case {
        std::string_view in;
        double expected;
    };
    // Blanks, tabs and line breaks are skipped even between digits, and d works as an exponent
    // letter like e. An exponent without digits is dropped, so "1e+" is 1, but an overflow such as
    // 1e400 gives 0.
    const Case cases[] = {
        {"12abc", 12},
        {"1 2", 12},
        {"abc", 0},
        {"", 0},
        {"1,5", 1},
        {"2.5e2", 250},
        {"-3.75", -3.75},
        {"+4", 4},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"7x", 7},
        {"1e400", 0},
        {"--1", 0},
        {"0012", 12},
        {" - 3", -3},
        {"\t1\r\n2", 12},
        {"1e", 1},
        {"1e+", 1},
        {"1E-2", 0.01},
        {"3d2", 300},
        {"3D+1", 30},
        {"2 . 5 e 1", 25},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"-.x", 0},
        {"e5", 0},
        {".e5", 0},
        {"1e2e3", 100},
        {"1e-x", 1},
        {"+-1", 0},
        {"1-2", 1},
        {"1e1.5", 10},
        {"   ", 0},
        {"350", 350},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::LeadingNumber(c.in), c.expected) << '"' << c.in << '"';
}

TEST(LeadingNumber, StopsAtAnEmbeddedNul)
{
    // The explicit length 3 keeps the NUL and the 5 in the view. The literal is split because
    // "\05" in one piece would be a single octal escape.
    EXPECT_EQ(pv::LeadingNumber(std::string_view("4\0"
                                                 "5",
                                                 3)),
              4);
}

}  // namespace

TEST(ParseNumber, TakesOnlyATextThatIsOneNumber)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Blanks may surround the number but not divide it: "1 2" fails here, although LeadingNumber
    // makes it 12.
    const Case cases[] = {
        {"2.5", 2.5},
        {" 12 ", 12.0},
        {"-3", -3.0},
        {"+4", 4.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e2", 100.0},
        {"1E-1", 0.1},
        {"2e+1", 20.0},
        {"0", 0.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1e", std::nullopt},
        {"1.2.3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pv::ParseNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}
