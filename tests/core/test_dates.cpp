/*
 * Checks the calendar arithmetic in which a serial counts days from December 30, 1899, with the
 * time of day as its fraction. Both directions are compared with days known on their own, and then
 * day by day over the showable range, years 100 to 9999. The rest covers month lengths, names,
 * weekdays and the short date text, which is written and parsed back. Only KnownDays is shared,
 * read-only, so the tests can run in any order.
 */
#include "core/dates.h"

#include <limits>
#include <string_view>

#include <gtest/gtest.h>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct DayCase {
    double serial;
    pv::CivilDate date;
};

// Serials whose days are known independently of the conversion.
const DayCase KnownDays[] = {
    {0, {1899, 12, 30}},    {1, {1899, 12, 31}},       {2, {1900, 1, 1}},     {60, {1900, 2, 28}},
    {61, {1900, 3, 1}},     {-1, {1899, 12, 29}},      {29221, {1980, 1, 1}}, {35311, {1996, 9, 3}},
    {36585, {2000, 2, 29}}, {36586, {2000, 3, 1}},     {36526, {2000, 1, 1}}, {25569, {1970, 1, 1}},
    {-657434, {100, 1, 1}}, {2958465, {9999, 12, 31}}, {-693593, {1, 1, 1}},
};

TEST(DateSerial, GivesTheKnownSerials)
{
    for (const auto& c : KnownDays) {
        EXPECT_EQ(pv::DateSerial(c.date.year, c.date.month, c.date.day), c.serial) << c.serial;
    }
}

// Months and days outside their usual range carry over. Month 0 is December of the year before, so
// month -11 of 1996 is January 1995. Day 0 is the last day of the month before, so January -30 of
// 1996 is December 1, 1995.
TEST(DateSerial, RollsOverMonthsAndDays)
{
    struct Case {
        int y, m, d;
        pv::CivilDate expected;
    };
    const Case cases[] = {
        {1996, 13, 1, {1997, 1, 1}},  {1996, 0, 1, {1995, 12, 1}}, {1996, -11, 5, {1995, 1, 5}},
        {1996, 25, 1, {1998, 1, 1}},  {1996, 3, 0, {1996, 2, 29}}, {1997, 3, 0, {1997, 2, 28}},
        {1996, 1, 32, {1996, 2, 1}},  {1996, 2, 30, {1996, 3, 1}}, {1996, 1, -30, {1995, 12, 1}},
        {1996, 1, 367, {1997, 1, 1}}, {1900, 2, 29, {1900, 3, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::CivilFromSerial(pv::DateSerial(c.y, c.m, c.d)), c.expected) << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST(DateTimeSerial, AddsThePartOfTheDayGoneBy)
{
    const double day = pv::DateSerial(2026, 12, 20);
    const struct {
        int hour, minute, second, millisecond;
        double serial;
    } cases[] = {
        {0, 0, 0, 0, day},
        {12, 0, 0, 0, day + 0.5},
        {6, 0, 0, 0, day + 0.25},
        {12, 5, 1, 0, day + 43501 / 86400.0},
        // The program's clock gives milliseconds: the same moment to the
        // bit as the same time written in seconds.
        {12, 5, 1, 0, day + 43501000 / 86400000.0},
        {23, 59, 59, 999, day + 86399999 / 86400000.0},
    };
    for (const auto& c : cases) {
        // The doubles are compared exactly. Each expected fraction comes from one division, 43501
        // / 86400 for 12:05:01, while adding separately rounded hours, minutes and seconds could
        // differ in the last bit.
        EXPECT_EQ(pv::DateTimeSerial(2026, 12, 20, c.hour, c.minute, c.second, c.millisecond), c.serial)
            << c.hour << ':' << c.minute << ':' << c.second << '.' << c.millisecond;
    }
    EXPECT_EQ(pv::DateTimeSerial(1899, 12, 29, 12, 0, 0), -0.5);
}

TEST(MonthName, NamesTheTwelveMonthsAndNothingElse)
{
    const struct {
        int month;
        std::string_view name, abbreviation;
    } cases[] = {
        {1, "January", "Jan"}, {5, "May", "May"}, {9, "September", "Sep"}, {12, "December", "Dec"}, {0, "", ""},
        {13, "", ""},          {-1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::MonthName(c.month), c.name) << c.month;
        EXPECT_EQ(pv::MonthAbbreviation(c.month), c.abbreviation) << c.month;
    }
}

TEST(CivilFromSerial, TakesTheDayRoundedDown)
{
    for (const auto& c : KnownDays) {
        // Year 1 lies below the showable range, so CivilFromSerial has no date for it.
        if (c.date.year < 100) continue;
        EXPECT_EQ(pv::CivilFromSerial(c.serial), c.date) << c.serial;
        EXPECT_EQ(pv::CivilFromSerial(c.serial + 0.999), c.date) << c.serial;
    }
    // Cutting towards zero would turn -0.25 into serial 0, December 30; rounding down gives -1,
    // December 29.
    EXPECT_EQ(pv::CivilFromSerial(-0.25), (pv::CivilDate{1899, 12, 29}));
    EXPECT_EQ(pv::CivilFromSerial(-1.5), (pv::CivilDate{1899, 12, 28}));
}

TEST(CivilFromSerial, RoundTripsEveryShowableDay)
{
    // Walks the calendar day by day and checks each serial against the next
    // day computed by hand, so that both conversions must agree everywhere.
    pv::CivilDate expected{100, 1, 1};
    for (double serial = -657434; serial <= 2958465; ++serial) {
        const auto date = pv::CivilFromSerial(serial);
        // ASSERT ends the test at the first mismatch; with EXPECT one slip could print a message
        // for each of more than three million days.
        ASSERT_EQ(date, expected) << serial;
        ASSERT_EQ(pv::DateSerial(expected.year, expected.month, expected.day), serial);
        if (++expected.day > pv::DaysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

// -657434.5 rounds down to the day before the first showable one, while 2958465.999 still belongs
// to the last. CivilFromSerial must give a date for exactly the serials accepted here.
TEST(IsShowableDate, CoversTheYears100To9999)
{
    struct Case {
        double serial;
        bool showable;
    };
    const Case cases[] = {
        {-657434, true}, {-657434.5, false}, {-657435, false}, {2958465.999, true}, {2958466, false},
        {0, true},       {NaN, false},       {Inf, false},     {-Inf, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::IsShowableDate(c.serial), c.showable) << c.serial;
        EXPECT_EQ(pv::CivilFromSerial(c.serial).has_value(), c.showable) << c.serial;
    }
}

// 1900 and 2100 divide by 100 but not by 400, so they are no leap years, while 2000 is one. A
// month outside 1 to 12 has 0 days.
TEST(DaysInMonth, FollowsTheGregorianLeapYears)
{
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {
        {1996, 2, 29}, {1997, 2, 28}, {1900, 2, 28},  {2000, 2, 29}, {2100, 2, 28},
        {1996, 1, 31}, {1996, 4, 30}, {1996, 12, 31}, {1996, 0, 0},  {1996, 13, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::DaysInMonth(c.year, c.month), c.days) << c.year << '-' << c.month;
}

// Nothing rolls over here, unlike in DateSerial: April 31 is refused, not read as May 1. December
// 31 of year 99 exists but is not showable.
TEST(IsValidDate, AcceptsOnlyRealShowableDays)
{
    struct Case {
        int y, m, d;
        bool valid;
    };
    const Case cases[] = {
        {1996, 2, 29, true}, {1997, 2, 29, false}, {1996, 2, 30, false}, {1996, 13, 1, false},
        {1996, 0, 1, false}, {1996, 1, 0, false},  {1996, 12, 31, true}, {1996, 4, 31, false},
        {100, 1, 1, true},   {99, 12, 31, false},  {9999, 12, 31, true}, {10000, 1, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::IsValidDate(c.y, c.m, c.d), c.valid) << c.y << '-' << c.m << '-' << c.d;
}

// Sunday is 0 and serial 0 is a Saturday, 6. 35311 is 3 more than a multiple of 7, so it gives (6
// + 3) % 7 = 2, a Tuesday. In C++ the remainder of a negative number is not positive, so the
// negative rows guard the wrap: -1 must give 5.
TEST(Weekday, CountsFromSunday)
{
    struct Case {
        double serial;
        int weekday;
    };
    const Case cases[] = {
        {0, 6}, {1, 0}, {35311, 2}, {35311.75, 2}, {29221, 2}, {-1, 5}, {-0.5, 5}, {-7, 6}, {-657434, 5}, {2958465, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::Weekday(c.serial), c.weekday) << c.serial;
}

TEST(ShortDateText, WritesMonthDayAndFullYear)
{
    struct Case {
        double serial;
        std::string_view text;
    };
    const Case cases[] = {
        {35311, "9/3/1996"},
        {29221, "1/1/1980"},
        {36585.5, "2/29/2000"},
        {2958465, "12/31/9999"},
        {-657434, "1/1/0100"},
        {-657435, ""},
        {NaN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::ShortDateText(c.serial), c.text) << c.serial;
}

// Two-digit years from 30 up fall in the 1900s and those up to 29 in the 2000s: 1/1/30 is 1930,
// 12/31/29 is 2029. Longer years are taken as written, and spaces around the text are ignored.
TEST(ParseShortDate, ReadsShortDates)
{
    struct Case {
        std::string_view text;
        double serial;
    };
    const Case cases[] = {
        {"9/3/1996", 35311}, {"09/03/1996", 35311}, {"9/3/96", 35311},     {"  9/3/96  ", 35311},
        {"1/1/80", 29221},   {"1/1/1980", 29221},   {"1/1/30", 10959},     {"12/31/29", 47483},
        {"2/29/00", 36585},  {"1/1/100", -657434},  {"1/1/0100", -657434}, {"12/31/9999", 2958465},
    };
    for (const auto& c : cases) {
        const auto serial = pv::ParseShortDate(c.text);
        ASSERT_TRUE(serial.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*serial, c.serial) << '"' << c.text << '"';
    }
}

// Month and day take one or two digits and the year two to four, with no sign and no space inside.
// Texts of the right form still fail when the day does not exist, as 2/29/1900, or lies before
// year 100, as 1/1/0099.
TEST(ParseShortDate, RejectsWhatIsNoDate)
{
    const std::string_view texts[] = {
        "2/30/1996", "13/1/96", "0/1/96",    "1/0/96",    "abc",       "1/2",       "1/2/3/4",    "",
        "   ",       "1/1/5",   "1/1/099",   "1/1/0099",  "1/1/10000", "1/1/19960", "001/1/1996", "1//1996",
        "/1/1996",   "1/1/",    "-1/1/1996", "1/+1/1996", "1 /1/1996", "1/1/19 96", "2/29/1900",  "1.5/1/1996",
    };
    for (const auto text : texts) EXPECT_FALSE(pv::ParseShortDate(text).has_value()) << '"' << text << '"';
}

TEST(ParseShortDate, ReadsBackEveryShortDateText)
{
    for (const double serial : {-657434.0, 0.0, 29221.0, 35311.0, 36585.0, 2958465.0}) {
        EXPECT_EQ(pv::ParseShortDate(pv::ShortDateText(serial)), serial) << serial;
    }
}

}  // namespace
