/*
 * Checks how numbers, quotients, dates and times become display text. The quotient functions take
 * numerator and denominator apart so that the exact value is rounded just once, while FormatNumber
 * and FormatGeneral start from a value already held in a float or double. With patterns, halves
 * round away from zero. NaN, infinities and days outside the showable range give empty text, but a
 * denominator of 0 gives a zero. Dates and times come in as serials.
 */
#include "core/formatting.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(FormatNumber, WritesDoublesByPattern)
{
    struct Case {
        double v;
        std::string_view pattern;
        std::string_view expected;
    };
    const Case cases[] = {
        {0.5, "###.00", ".50"},
        {0, "###.00", ".00"},
        {12.5, "###.00", "12.50"},
        {5.5, "#00.00", "05.50"},
        {123.456, "#00.00", "123.46"},
        {2.5, "##0.0#", "2.5"},
        {2.0, "##0.0#", "2.0"},
        {2.555, "##0.0#", "2.56"},
        {24.25, "##0.0#", "24.25"},
        {1234.5, "##0.00", "1234.50"},
        {2.675, "#0.00", "2.68"},
        {1.005, "#0.00", "1.01"},
        {-2.5, "#0.0", "-2.5"},
        {-0.001, "##0.00", "0.00"},
        {-0.005, "##0.00", "-0.01"},
        {-0.0, "##0.00", "0.00"},
        {95, "000", "095"},
        {95.5, "000", "096"},
        {94.4, "0", "94"},
        {0, "0", "0"},
        {0.05, "#0.0", "0.1"},
        {0.04, "#0.0", "0.0"},
        {0.004, "###.00", ".00"},
        {0.005, "###.00", ".01"},
        {1e6, "####.00", "1000000.00"},
        {633, "####.00", "633.00"},
        {9.995, "##0.00", "10.00"},
        {99.96, "#0.0", "100.0"},
        {0.999, "###.00", "1.00"},
        {68.055555555555557, "##0.00", "68.06"},
        {50, "#0.00", "50.00"},
        {7.5, "##0.0", "7.5"},
        {100, "#0.0", "100.0"},
        {2.25, "##0.##", "2.25"},
        {2.0, "##0.##", "2"},
        {0.0, "###.##", ""},
        {1e-20, "##0.00", "0.00"},
        {1.5e-7, "0.0000000", "0.0000002"},
        {1e22, "0", "10000000000000000000000"},
        {NaN, "##0.00", ""},
        {Inf, "##0.00", ""},
        {-Inf, "##0.00", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::FormatNumber(c.v, c.pattern), c.expected) << c.v << " \"" << c.pattern << '"';
    }
}

// A float must not be widened to double before its digits are taken. -3.35f is stored as about
// -3.3499999, which would round to -3.3, while its shortest digits, -3.35, give -3.4. Likewise
// 1e30f shows a 1 and thirty zeros, not the digits of its exact value.
TEST(FormatNumber, WritesFloatsFromTheirOwnShortestDigits)
{
    struct Case {
        float v;
        std::string_view pattern;
        std::string_view expected;
    };
    const Case cases[] = {
        {196.45f, "##0.00", "196.45"},
        {176.66667f, "##0.0000", "176.6667"},
        {530.0f / 3, "##0.0000", "176.6667"},
        {0.125f, "##0.00", "0.13"},
        {196.445f, "##0.00", "196.45"},
        {0.0f, "###.00", ".00"},
        {211.0f, "###.00", "211.00"},
        {-3.35f, "#0.0", "-3.4"},
        {1e30f, "0", "1000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::FormatNumber(c.v, c.pattern), c.expected) << c.v << " \"" << c.pattern << '"';
    }
}

// The exponent form begins at 1E+07 and, for small values, below 0.0001, so 1234567 stays plain
// and 12345678 becomes 1.234568E+07. The exponent has at least two digits, and negative zero loses
// its sign.
TEST(FormatGeneral, WritesSevenSignificantDigitsOfAFloat)
{
    struct Case {
        float v;
        std::string_view expected;
    };
    const Case cases[] = {
        {530.0f / 3, "176.6667"},
        {2.5f, "2.5"},
        {3.0f, "3"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {1e7f, "1E+07"},
        {0.1f, "0.1"},
        {0.00001f, "1E-05"},
        {0.0001f, "0.0001"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {9999999.5f, "1E+07"},
        {1.5e-10f, "1.5E-10"},
        {3.4e38f, "3.4E+38"},
        {100.0f, "100"},
        {0.3f, "0.3"},
        {1e-45f, "1.401298E-45"},
        {std::numeric_limits<float>::quiet_NaN(), ""},
        {std::numeric_limits<float>::infinity(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::FormatGeneral(c.v), c.expected) << c.v;
}

// Whole numbers stay plain up to fifteen digits, so 1e15, which has sixteen, switches to an
// exponent. The limit also hides binary noise: 0.1 + 0.2 is stored slightly above 0.3 but shows as
// 0.3.
TEST(FormatGeneral, WritesFifteenSignificantDigitsOfADouble)
{
    struct Case {
        double v;
        std::string_view expected;
    };
    const Case cases[] = {
        {530.0 / 3, "176.666666666667"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {2.5, "2.5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {-1e-5, "-1E-05"},
        {1e100, "1E+100"},
        {0.0, "0"},
        {NaN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::FormatGeneral(c.v), c.expected) << c.v;
}

// The sign comes from both numbers, so 1 / -8 is negative. INT64_MAX has more digits than a double
// can hold exactly, so its row fails if the division ever passes through double.
TEST(FormatQuotient, RoundsTheExactQuotientOnce)
{
    struct Case {
        std::int64_t numerator;
        std::int64_t denominator;
        std::string_view pattern;
        std::string_view expected;
    };
    const Case cases[] = {
        // The float of each quotient rounds its shortest decimal a second
        // time and shows the neighbour: 172.3572, 150.31, 180.02.
        {2413, 14, "##0.0000", "172.3571"},
        {51254, 341, "##0.00", "150.30"},
        {36001, 200, "##0.00", "180.01"},
        {1, 8, "#0.00", "0.13"},  // a half rounds away from zero
        {-1, 8, "#0.00", "-0.13"},
        {1, -8, "#0.00", "-0.13"},
        {-1, 1000, "##0.00", "0.00"},  // no sign on a rounded zero
        {2, 3, "###.00", ".67"},
        {599, 3, "000", "200"},
        {5, 2, "0", "3"},
        {9, 4, "##0.0#", "2.25"},
        {4, 2, "##0.0#", "2.0"},
        {7, 0, "##0.00", "0.00"},
        {0, 5, "##0.00", "0.00"},
        {INT64_MAX, 1, "0.00", "9223372036854775807.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pv::FormatQuotient(c.numerator, c.denominator, c.pattern), c.expected)
            << c.numerator << " / " << c.denominator << " by " << c.pattern;
}

// Each double counts with its exact binary value, unlike in FormatNumber, which starts from the
// shortest digits: 0.1f holds about 0.10000000149 and shows 0.100000001 at nine decimals. Dividing
// 5.0 by 0.0 would give infinity and so empty text, but a zero denominator is expected to give
// 0.00.
TEST(FormatQuotient, DividesBinaryFractionsExactly)
{
    struct Case {
        double numerator;
        double denominator;
        std::string_view pattern;
        std::string_view expected;
    };
    const Case cases[] = {
        {2450.0, 36.0, "##0.00", "68.06"},  // 24.5 of 36 points as a percentage
        {24.5, 11.5, "##0.00", "2.13"},
        {0.125, 1.0, "#0.00", "0.13"},              // exact half, away from zero
        {0.1f, 1.0, "0.000000000", "0.100000001"},  // the float's own exact value
        {1e300, 1e-300, "0.00", ""},                // too far apart: the double quotient, infinite
        {5.0, 0.0, "##0.00", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pv::FormatQuotient(c.numerator, c.denominator, c.pattern), c.expected)
            << c.numerator << " / " << c.denominator << " by " << c.pattern;
}

// 23 / 160 is exactly 14.375 percent, a half in the last place shown, so it becomes 14.38.
// Rounding the quotient before multiplying by 100 would lose digits that are still needed.
TEST(FormatPercentage, IsOneHundredTimesTheQuotientRoundedOnce)
{
    EXPECT_EQ(pv::FormatPercentage(std::int64_t{23}, std::int64_t{160}, "##0.00"), "14.38");
    EXPECT_EQ(pv::FormatPercentage(std::int64_t{1}, std::int64_t{3}, "##0.00"), "33.33");
    EXPECT_EQ(pv::FormatPercentage(std::int64_t{0}, std::int64_t{0}, "##0.00"), "0.00");
    EXPECT_EQ(pv::FormatPercentage(24.5, 36.0, "##0.00"), "68.06");
    EXPECT_EQ(pv::FormatPercentage(2.5f, 0.0f, "##0.00"), "0.00");
}

// Leading zeros are not significant, so 1 / 30 shows seven threes after 0.0. Whole results drop
// the point, and 0 / 0 gives 0.
TEST(FormatQuotientGeneral, ShowsSevenSignificantDigitsOfTheExactQuotient)
{
    struct Case {
        std::int64_t numerator;
        std::int64_t denominator;
        std::string_view expected;
    };
    const Case cases[] = {
        {529, 3, "176.3333"}, {540, 3, "180"},          {361, 2, "180.5"}, {2413, 14, "172.3571"},
        {1, 3, "0.3333333"},  {1, 30, "0.03333333"},    {0, 3, "0"},       {-529, 3, "-176.3333"},
        {0, 0, "0"},          {1999999, 2, "999999.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pv::FormatQuotientGeneral(c.numerator, c.denominator), c.expected)
            << c.numerator << " / " << c.denominator;
}

// The day is found by rounding down, so a serial 0.99 later shows the same date and -0.5 is
// December 29, 1899. MmDdYy keeps only the last two digits of the year, so year 100 shows as 00.
TEST(FormatDate, WritesTheFourDateFormats)
{
    const double sep3 = pv::DateSerial(1996, 9, 3);
    struct Case {
        double serial;
        pv::DateFormat format;
        std::string_view expected;
    };
    const Case cases[] = {
        {sep3, pv::DateFormat::MmDdYy, "09/03/96"},
        {sep3, pv::DateFormat::MmmDdYyyy, "Sep 03, 1996"},
        {sep3, pv::DateFormat::MmmDYyyy, "Sep 3, 1996"},
        {sep3, pv::DateFormat::DdddMmmDdYyyy, "Tuesday, Sep 03 1996"},
        {sep3 + 0.99, pv::DateFormat::MmDdYy, "09/03/96"},
        {pv::DateSerial(2005, 12, 25), pv::DateFormat::MmDdYy, "12/25/05"},
        {pv::DateSerial(2000, 1, 31), pv::DateFormat::MmmDYyyy, "Jan 31, 2000"},
        {pv::DateSerial(1980, 1, 1), pv::DateFormat::DdddMmmDdYyyy, "Tuesday, Jan 01 1980"},
        {pv::DateSerial(1999, 5, 2), pv::DateFormat::DdddMmmDdYyyy, "Sunday, May 02 1999"},
        {pv::DateSerial(2001, 11, 10), pv::DateFormat::DdddMmmDdYyyy, "Saturday, Nov 10 2001"},
        {pv::DateSerial(2001, 6, 13), pv::DateFormat::DdddMmmDdYyyy, "Wednesday, Jun 13 2001"},
        {-657434, pv::DateFormat::MmmDdYyyy, "Jan 01, 0100"},
        {-657434, pv::DateFormat::MmDdYy, "01/01/00"},
        {2958465.5, pv::DateFormat::DdddMmmDdYyyy, "Friday, Dec 31 9999"},
        {-0.5, pv::DateFormat::MmmDdYyyy, "Dec 29, 1899"},
        {-657435, pv::DateFormat::MmDdYy, ""},
        {2958466, pv::DateFormat::MmmDdYyyy, ""},
        {NaN, pv::DateFormat::MmmDYyyy, ""},
        {Inf, pv::DateFormat::DdddMmmDdYyyy, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::FormatDate(c.serial, c.format), c.expected)
            << c.serial << " format " << static_cast<int>(c.format);
    }
}

TEST(FormatDate, NamesEveryMonth)
{
    const std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The one-digit day also checks that MmmDYyyy does not pad it.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(pv::FormatDate(pv::DateSerial(1997, m, 9), pv::DateFormat::MmmDYyyy),
                  std::string(months[m - 1]) + " 9, 1997");
    }
}

// Times go to the nearest second: 0.4 seconds past one o'clock is dropped, 0.6 moves on to
// 01:00:01. 0.9999999 of a day is about 86399.99 seconds, which rounds to a full 86400 and must
// wrap to 12:00:00 AM. Below zero the fraction counts without its sign, so -1.25 reads as 0.25 of
// a day, 6 AM.
TEST(FormatTime, WritesTheTimeOfDayOnATwelveHourClock)
{
    // A whole part other than 0 checks that the fraction alone decides the time.
    const double day = 35311;
    struct Case {
        double serial;
        std::string_view expected;
    };
    const Case cases[] = {
        {0.5, "12:00:00 PM"},
        {0, "12:00:00 AM"},
        {0.25, "06:00:00 AM"},
        {day + (14 * 3600 + 5 * 60 + 9) / 86400.0, "02:05:09 PM"},
        {day + (11 * 3600 + 59 * 60 + 59) / 86400.0, "11:59:59 AM"},
        {day + (12 * 3600 + 30 * 60) / 86400.0, "12:30:00 PM"},
        {day + (23 * 3600 + 59 * 60 + 59) / 86400.0, "11:59:59 PM"},
        {day + (3600 + 0.4) / 86400.0, "01:00:00 AM"},
        {day + (3600 + 0.6) / 86400.0, "01:00:01 AM"},
        {day + 0.9999999, "12:00:00 AM"},
        {-1.25, "06:00:00 AM"},
        {-657435, ""},
        {NaN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::FormatTime(c.serial), c.expected) << c.serial;
}

}  // namespace
