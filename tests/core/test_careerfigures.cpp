#include "core/careerfigures.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/dates.h"
#include "fixtures.h"
#include "support/careerleagues.h"

namespace pv {
namespace {

using pvtest::CareerLeague;

std::vector<std::string> Cells(const CareerRow& row)
{
    std::vector<std::string> cells;
    for (const std::string* cell : row.cells()) cells.push_back(*cell);
    return cells;
}

// The fixture's leagues in career order: Tuesday Trio and New League both
// start on 09/03/96 and go by record number (2, 3); Thursday Four starts
// 09/05/96, Summer Trio (record 1) 05/06/97; Damaged has no start date and
// comes last.
//
// Tuesday Trio: 150+160+170 + 200+210+190 + 170+170+170 = 1590 pins in 9
//   games, with its adjustments 2590 pins in 15 games = 172.666.., as its
//   summary panel shows it, marked; high game 210, high series 600 (week 2).
// New League: no weeks: 0 games, "0.00", highs 0.
// Thursday Four: 300+180+220 (a game missed) = 700, then 850 twice: 2400
//   pins in 11 games = 218.1818..; high 300, high series 850.
// Summer Trio: 300 (two games missed), 100+100+100, three missed games:
//   600 pins in 4 games = 150; high 300, high series 300; 3 weeks dated.
// Damaged: 200 games a week reads nine columns; 30000 and 250 are bowled
//   (the statistics take any score of 0 or more), -5 is not: 30250 pins in 2
//   games, high 30000, series 30250, 1 week.
TEST(CareerFigures, OneRowPerLeagueInCareerOrder)
{
    const CareerFigures f = CareerFiguresOf(pvtest::CareerLeagues());
    const std::vector<std::vector<std::string>> expected{
        {"1996-97", "Tuesday Trio", "15*", "172.67", "210", "600", "3"},
        {"Sample Season #1", "New League", "0", "0.00", "0", "0", "0"},
        {"1996-97", "Thursday Four", "11", "218.18", "300", "850", "3"},
        {"1997 Summer", "Summer Trio", "4", "150.00", "300", "300", "3"},
        {"Damaged Season", "Damaged", "2", "15125.00", "30000", "30250", "1"},
    };
    ASSERT_EQ(f.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Cells(f.rows[i]), expected[i]) << "row " << i;

    // The sum of the rows: 15 + 0 + 11 + 4 + 2 = 32 games, 2590 + 2400 + 600
    // + 30250 = 35840 pins, 1120 exactly; 3 + 3 + 3 + 1 = 10 weeks. Three-,
    // four- and nine-game series do not compare: no High Series.
    EXPECT_EQ(Cells(f.totals), (std::vector<std::string>{"", "Career Totals", "32", "1120.00", "30000", "", "10"}));
    ASSERT_EQ(f.notes.size(), 2u);
    EXPECT_EQ(f.notes[0].rfind(AdjustedMark, 0), 0u) << f.notes[0];
    EXPECT_NE(f.notes[1].find("High Series"), std::string::npos) << f.notes[1];
    EXPECT_EQ(f.bowlerName, "Pat Bowler");
}

// The totals row's High Series compares series of one length only; the
// leagues that bowled no game do not count as a group.
TEST(CareerFigures, TotalsHighSeriesOnlyWithinOneGroup)
{
    const double day = DateSerial(1996, 9, 3);
    struct Case {
        const char* name;
        std::vector<League> leagues;
        std::string highSeries;
        std::size_t notes;
    };
    const std::vector<Case> cases{
        {"three-game leagues only",
         {CareerLeague("A", "S", 3, day, {{day, {200, 200, 200}}}),
          CareerLeague("B", "S", 3, day + 1, {{day + 1, {210, 200, 200}}})},
         "610",
         0},
        {"a four-game league without a game beside them",
         {CareerLeague("A", "S", 3, day, {{day, {200, 200, 200}}}),
          CareerLeague("Empty", "S", 4, day + 1, {{day + 1, {-1, -1, -1, -1}}})},
         "600",
         0},
        {"a three- and a four-game league",
         {CareerLeague("A", "S", 3, day, {{day, {200, 200, 200}}}),
          CareerLeague("B", "S", 4, day + 1, {{day + 1, {200, 200, 200, 200}}})},
         "",
         1},
    };
    for (const Case& c : cases) {
        const CareerFigures f = CareerFiguresOf(c.leagues);
        EXPECT_EQ(f.totals.highSeries, c.highSeries) << c.name;
        EXPECT_EQ(f.notes.size(), c.notes) << c.name;
    }
}

// High game: 300 in Thursday Four on 09/05/96 and in Summer Trio on 05/06/97;
// Summer Trio comes later in the career and takes it, although it is record
// 1. Damaged's 30000 is outside the score range and its 250 is lower.
// Three-game series: Tuesday Trio's 600 on 09/10/96 beats Summer Trio's 300.
// Four-game series: 850 on 09/12/96 and 09/19/96; the later week takes it.
// The nine-game group has no candidate: Damaged's one week holds a 30000.
TEST(CareerFigures, HighsGoToTheLatestAndAreGroupedByGamesPerWeek)
{
    const CareerFigures f = CareerFiguresOf(pvtest::CareerLeagues());
    ASSERT_EQ(f.highs.size(), 3u);
    const std::vector<std::vector<std::string>> expected{
        {"High Game:", "300", "Summer Trio", "05/06/97"},
        {"High 3-Game Series:", "600", "Tuesday Trio", "09/10/96"},
        {"High 4-Game Series:", "850", "Thursday Four", "09/19/96"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CareerHigh& h = f.highs[i];
        EXPECT_EQ((std::vector<std::string>{h.caption, h.value, h.league, h.date}), expected[i]) << "high " << i;
    }
}

// 200 or more: Tuesday 200, 210; Thursday 300, 220, 250, 210, 200 twice over
// (8); Summer 300; Damaged 250 (its 30000 is no game of the range): 12.
// 250 or more: Thursday 300, 250, 250; Summer 300; Damaged 250: 5.
// 300 games: Thursday and Summer: 2.
// Series of three-game leagues only: Tuesday's 600 (Thursday's 700 and 850s
// are four-game series): one of 600 or more, none of 700.
// Triplicates: Tuesday's 170s and Summer's 100s; Summer's three missed
// games are none: 2.
TEST(CareerFigures, MilestoneCounts)
{
    const CareerFigures f = CareerFiguresOf(pvtest::CareerLeagues());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Games of 200 or more:", "12"},        {"Games of 250 or more:", "5"},         {"300 Games:", "2"},
        {"3-Game Series of 600 or more:", "1"}, {"3-Game Series of 700 or more:", "0"}, {"Triplicates:", "2"},
    };
    ASSERT_EQ(f.counts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.counts[i].caption, expected[i].first);
        EXPECT_EQ(f.counts[i].value, expected[i].second) << expected[i].first;
    }
}

// One point per league with games, in career order, rounded to whole pins,
// as the rows give the averages: 172.67 -> 173, 218.18 -> 218, 150, and
// Damaged's 15125 drawn at 300; New League is left out. The reference line
// is the career average, 1120, also drawn at 300. The points spread over
// 150 pins: a step of 25.
TEST(CareerFigures, GraphLeavesOutLeaguesWithoutGames)
{
    const CareerFigures f = CareerFiguresOf(pvtest::CareerLeagues());
    EXPECT_EQ(f.graphPoints, (std::vector<std::int16_t>{173, 218, 150, 300}));
    EXPECT_EQ(f.graphAverage, 300);
    EXPECT_EQ(f.graphStep, 25);
    EXPECT_EQ(f.graphAxis, "Leagues with games, by start date");
}

// Only the handicap league has a handicap series: 220 at 90% gives week 2
// (against 160) 54 a game, 3 x 180 + 162 = 702; the scratch league's 630
// stays out of it.
TEST(CareerFigures, HandicapSeriesOfHandicapLeagues)
{
    const League handicap =
        CareerLeague("Handicap Trio", "S", 3, DateSerial(1996, 9, 3),
                     {{DateSerial(1996, 9, 3), {160, 160, 160}}, {DateSerial(1996, 9, 10), {180, 180, 180}}});
    const League scratch =
        CareerLeague("Scratch Trio", "S", 3, DateSerial(1996, 9, 4), {{DateSerial(1996, 9, 4), {210, 210, 210}}});
    HandicapSettings on;
    on.on = true;
    CareerTally tally;
    tally.add(1, handicap, {}, on);
    tally.add(2, scratch);
    const CareerFigures f = tally.figures();
    ASSERT_EQ(f.highs.size(), 3u);
    EXPECT_EQ(f.highs[1].caption, "High 3-Game Series:");
    EXPECT_EQ(f.highs[1].value, "630");
    EXPECT_EQ(f.highs[2].caption, "High 3-Game Handicap Series:");
    EXPECT_EQ(f.highs[2].value, "702");
    EXPECT_EQ(f.highs[2].league, "Handicap Trio");
    EXPECT_EQ(f.highs[2].date, "09/10/96");

    // Without handicap leagues the highs are as before.
    EXPECT_EQ(CareerFiguresOf({handicap, scratch}).highs.size(), 2u);
}

TEST(CareerFigures, GraphAveragesRoundHalvesToEven)
{
    // 345 / 2 = 172.5 -> 172; 347 / 2 = 173.5 -> 174.
    const CareerFigures f =
        CareerFiguresOf({CareerLeague("A", "S", 2, DateSerial(1996, 9, 3), {{DateSerial(1996, 9, 3), {172, 173}}}),
                         CareerLeague("B", "S", 2, DateSerial(1996, 9, 4), {{DateSerial(1996, 9, 4), {173, 174}}})});
    EXPECT_EQ(f.graphPoints, (std::vector<std::int16_t>{172, 174}));
    EXPECT_EQ(f.rows[0].average, "172.50");
    EXPECT_EQ(f.graphStep, 10);
}

TEST(CareerFigures, GraphKeepsTheLatestLeaguesPastItsTable)
{
    // League i (1..101) bowls one game of 100 + i: the graph keeps 3..101.
    std::vector<League> leagues;
    for (int i = 1; i <= 101; ++i) {
        const double day = DateSerial(1990, 1, 1) + 7.0 * i;
        leagues.push_back(CareerLeague("L", "S", 1, day, {{day, {100 + i}}}));
    }
    const CareerFigures f = CareerFiguresOf(leagues);
    EXPECT_EQ(f.rows.size(), 101u);
    ASSERT_EQ(f.graphPoints.size(), CareerGraphPoints);
    EXPECT_EQ(f.graphPoints.front(), 103);
    EXPECT_EQ(f.graphPoints.back(), 201);
    // 103..201 spread over 98 pins.
    EXPECT_EQ(f.graphStep, 10);
    EXPECT_EQ(f.graphAxis, "The latest 99 leagues with games, by start date");
}

// Where a tie of the high game goes, and which league the rows begin with.
struct TieCase {
    const char* name;
    std::vector<League> leagues;
    std::string league;
    std::string date;
    std::string firstRow;
};

TEST(CareerFigures, TiesGoToTheLatestLeagueThenWeek)
{
    const double sep3 = DateSerial(1996, 9, 3), sep10 = DateSerial(1996, 9, 10);
    const std::vector<TieCase> cases{
        {"the later start wins over the later record",
         {CareerLeague("Later", "S", 3, sep10, {{sep10, {250, 1, 1}}}),
          CareerLeague("Earlier", "S", 3, sep3, {{sep3, {250, 1, 1}}})},
         "Later",
         "09/10/96",
         "Earlier"},
        {"the same start: the higher record number",
         {CareerLeague("First", "S", 3, sep3, {{sep10, {250, 1, 1}}}),
          CareerLeague("Second", "S", 3, sep3, {{sep3, {250, 1, 1}}})},
         "Second",
         "09/03/96",
         "First"},
        {"within a league the later week",
         {CareerLeague("Only", "S", 3, sep3, {{sep3, {1, 250, 1}}, {sep10, {250, 1, 1}}})},
         "Only",
         "09/10/96",
         "Only"},
        {"a league without a start date comes after every dated one",
         {CareerLeague("Undated", "S", 3, EmptyDate, {{sep3, {250, 1, 1}}}),
          CareerLeague("Dated", "S", 3, sep10, {{sep10, {250, 1, 1}}})},
         "Undated",
         "09/03/96",
         "Dated"},
        {"a damaged start date counts as none",
         {CareerLeague("NaN", "S", 3, std::nan(""), {{sep3, {250, 1, 1}}}),
          CareerLeague("Dated", "S", 3, sep10, {{sep10, {250, 1, 1}}})},
         "NaN",
         "09/03/96",
         "Dated"},
    };
    for (const TieCase& c : cases) {
        const CareerFigures f = CareerFiguresOf(c.leagues);
        EXPECT_EQ(f.highs.at(0).league, c.league) << c.name;
        EXPECT_EQ(f.highs.at(0).date, c.date) << c.name;
        EXPECT_EQ(f.rows.front().league, c.firstRow) << c.name;
    }
}

TEST(CareerFigures, NoLeaguesAndNoScores)
{
    // No league at all, and one whose only week is three gutter games.
    const std::vector<std::vector<League>> careers{
        {},
        {CareerLeague("Zeros", "S", 3, DateSerial(1996, 9, 3), {{DateSerial(1996, 9, 3), {0, 0, 0}}})},
    };
    for (const std::vector<League>& leagues : careers) {
        const CareerFigures f = CareerFiguresOf(leagues);
        EXPECT_EQ(f.rows.size(), leagues.size());
        EXPECT_EQ(f.totals.average, "0.00");
        EXPECT_EQ(f.totals.highGame, "0");
        // As the summary panel shows a high of 0.
        const CareerHigh& game = f.highs.at(0);
        EXPECT_EQ(game.value, "0");
        EXPECT_EQ(game.league, "");
        EXPECT_EQ(game.date, "No Score");
        EXPECT_EQ(f.counts.at(0).value, "0");
        EXPECT_EQ(f.graphAverage, 0);
    }
    EXPECT_TRUE(CareerFiguresOf({}).graphPoints.empty());
    // Gutter games are games: a point at 0 and a triplicate of zeros.
    const CareerFigures zeros = CareerFiguresOf(careers[1]);
    EXPECT_EQ(zeros.graphPoints, std::vector<std::int16_t>{0});
    EXPECT_EQ(zeros.counts.back().value, "1");
    EXPECT_EQ(zeros.totals.games, "3");
}

TEST(CareerFigures, ARecordOfZerosReadsNothingOutsideItsColumns)
{
    // A record of zero bytes: no games per week and 99 weeks dated day 0.
    const RecordBytes zeros{};
    const CareerFigures f = CareerFiguresOf({DecodeRecord(zeros.data(), zeros.size())});
    ASSERT_EQ(f.rows.size(), 1u);
    const std::vector<std::string> cells = Cells(f.rows[0]);
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 2, cells.end()),
              (std::vector<std::string>{"0", "0.00", "0", "0", "99"}));
    EXPECT_EQ(f.highs.size(), 1u);
    EXPECT_TRUE(f.graphPoints.empty());
}

using CareerDatafile = pvtest::TempFolderTest;

// Streaming the datafile gives what the leagues give in memory; a missing
// datafile is an empty career.
TEST_F(CareerDatafile, ReadsTheStoresDatafile)
{
    CareerFigures none;
    none.bowlerName = "untouched";
    ASSERT_TRUE(ReadCareerFigures(none).ok());
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.bowlerName, "");

    const std::vector<League> leagues = pvtest::CareerLeagues();
    pvtest::WriteFile(DatafileName, pvtest::DatafileOf(leagues));
    CareerFigures read;
    ASSERT_TRUE(ReadCareerFigures(read).ok());
    const CareerFigures expected = CareerFiguresOf(leagues);
    ASSERT_EQ(read.rows.size(), expected.rows.size());
    for (std::size_t i = 0; i < read.rows.size(); ++i) EXPECT_EQ(Cells(read.rows[i]), Cells(expected.rows[i]));
    EXPECT_EQ(read.graphPoints, expected.graphPoints);
    EXPECT_EQ(read.highs.size(), expected.highs.size());
}

}  // namespace
}  // namespace pv
