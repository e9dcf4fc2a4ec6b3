#include "core/scoresheet.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

// Five weeks of three games from 3 September 1996:
//   week 1: 190 180 170  judged against its own 180; series 540 (a high)
//   week 2: 200  -  150  judged against 180
//   week 3: 210 210 100  judged against 178; both 210s are the high game
//   week 4:  -   -   -   nothing bowled
//   week 5: 180 180 180  judged against 176; series 540 ties week 1
League Season()
{
    League lg;
    lg.GamesPerWeek = 3;
    const int scores[5][3] = {{190, 180, 170}, {200, -1, 150}, {210, 210, 100}, {-1, -1, -1}, {180, 180, 180}};
    for (int w = 1; w <= 5; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        // Score is filled from index 1 while the table counts from 0, hence the two offsets. A -1
        // in the table means the game was not bowled.
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    // Week 2 alone sets its lanes. Its leading space must survive into the sheet, and the other
    // weeks are expected to show "1-2".
    lg.week(2).WeekLanes = " 7-8";
    return lg;
}

// One letter per game: U underlined, O outlined, B both, . neither, - empty.
std::string GameMarks(const ScoreSheetRow& row)
{
    std::string out;
    for (const ScoreSheetGame& g : row.games) {
        // A mark on an empty game gives '?', which no expected string contains, so a stray mark
        // fails the comparison instead of passing as '-'.
        if (g.text.empty())
            out += g.underline || g.outline ? '?' : '-';
        else
            out += g.underline && g.outline ? 'B' : g.underline ? 'U' : g.outline ? 'O' : '.';
    }
    return out;
}

TEST(ScoreSheet, RowsTextsAndMarks)
{
    const ScoreSheet sheet = ScoreSheetOf(Season());
    ASSERT_EQ(sheet.rows.size(), 5u);
    EXPECT_EQ(sheet.gamesPerWeek, 3);
    EXPECT_EQ(sheet.pages, 1);

    struct Expected {
        std::string week, date, lanes, games, series;
        bool seriesOutline, seriesUnderline;
        std::string average;
        bool averageOutline;
    };
    // The average column is cumulative: after week 2 it is (540 + 350) / 5 = 178.00, and the empty
    // week 4 leaves 176.25 standing. Games equal to the average they are judged against are
    // underlined too, as the 180 in week 1 shows.
    const std::vector<Expected> expected{
        {"1", "Sep 03, 1996", "1-2", "UU.", "540", true, true, "180.00", true},
        {"2", "Sep 10, 1996", " 7-8", "U-.", "350", false, false, "178.00", false},
        {"3", "Sep 17, 1996", "1-2", "BB.", "520", false, false, "176.25", false},
        {"4", "Sep 24, 1996", "1-2", "---", "0", false, false, "176.25", false},
        {"5", "Oct 01, 1996", "1-2", "UUU", "540", true, true, "177.27", false},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("week " + std::to_string(i + 1));
        const ScoreSheetRow& row = sheet.rows[i];
        const Expected& e = expected[i];
        EXPECT_EQ(row.week, e.week);
        EXPECT_EQ(row.date, e.date);
        EXPECT_EQ(row.lanes, e.lanes);
        EXPECT_EQ(GameMarks(row), e.games);
        EXPECT_EQ(row.series, e.series);
        EXPECT_EQ(row.seriesOutline, e.seriesOutline);
        EXPECT_EQ(row.seriesUnderline, e.seriesUnderline);
        EXPECT_EQ(row.average, e.average);
        EXPECT_EQ(row.averageOutline, e.averageOutline);
    }
    EXPECT_EQ(sheet.rows[0].games[0].text, "190");
    EXPECT_EQ(sheet.rows[1].games[1].text, "");
    // Missed games do not count as zeros: game 2 averages (180 + 210 + 180) / 3 = 190.00 over the
    // three weeks in which it was bowled.
    EXPECT_EQ(sheet.gameAverages, (std::vector<std::string>{"195.00", "190.00", "150.00"}));
}

// A league where nothing was bowled yet has nothing to mark: its empty
// weeks tie the high series and high average of 0.
TEST(ScoreSheet, NothingBowledIsNotMarked)
{
    League lg;
    lg.GamesPerWeek = 2;
    lg.week(1).WeekDate = DateSerial(1996, 9, 3);
    const ScoreSheet sheet = ScoreSheetOf(lg);
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(GameMarks(sheet.rows[0]), "--");
    EXPECT_FALSE(sheet.rows[0].seriesOutline);
    EXPECT_FALSE(sheet.rows[0].seriesUnderline);
    EXPECT_FALSE(sheet.rows[0].averageOutline);
    EXPECT_EQ(sheet.rows[0].average, "0.00");
    EXPECT_EQ(sheet.gameAverages, (std::vector<std::string>{"0.00", "0.00"}));

    const ScoreSheet none = ScoreSheetOf(League{});
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.gameAverages.empty());
}

TEST(ScoreSheet, PagesFollowThePageBreakAfterWeek50)
{
    // The break comes with week 50 itself, not with the first week after it: 49 weeks fit on one
    // page, and 50 already give two.
    const std::vector<std::pair<int, int>> cases{{0, 1}, {1, 1}, {49, 1}, {50, 2}, {55, 2}, {99, 2}};
    for (const auto& [weeks, pages] : cases) EXPECT_EQ(ScoreSheetPages(weeks), pages) << weeks << " weeks";

    League lg;
    lg.GamesPerWeek = 1;
    for (int w = 1; w <= 50; ++w) lg.week(w).WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
    EXPECT_EQ(ScoreSheetOf(lg).pages, 2);
}

// The Season's weeks at 220 and 90% with an entering average of 170 and a
// maximum of 40: week 1's 45 is capped; then 36, 37, 39 and 39.
TEST(ScoreSheet, HandicapColumnsAndRule)
{
    HandicapSettings settings;
    settings.on = true;
    settings.maximum = 40;
    settings.enteringAverage = 170;
    const ScoreSheet sheet = ScoreSheetOf(Season(), settings);
    EXPECT_TRUE(sheet.handicap);
    EXPECT_EQ(sheet.handicapRule, "Handicap: 90% of 220, maximum 40");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"40", "660"}, {"36", "422"}, {"37", "631"}, {"39", "0"}, {"39", "657"}};
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheet.rows[i].handicap, expected[i].first) << "week " << i + 1;
        EXPECT_EQ(sheet.rows[i].handicapSeries, expected[i].second) << "week " << i + 1;
    }

    // Settings that are off give the plain sheet.
    settings.on = false;
    const ScoreSheet plain = ScoreSheetOf(Season(), settings);
    EXPECT_FALSE(plain.handicap);
    EXPECT_EQ(plain.handicapRule, "");
    for (const ScoreSheetRow& row : plain.rows) EXPECT_EQ(row.handicap + row.handicapSeries, "");
}

}  // namespace
}  // namespace pv
