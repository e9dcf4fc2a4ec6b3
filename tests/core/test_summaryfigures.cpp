#include "core/summaryfigures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

// Weeks of `games` games a week apart from Friday 10 January 1997; -1 is a
// game not bowled.
League Weeks(int games, const std::vector<std::vector<int>>& scores)
{
    League lg;
    lg.GamesPerWeek = std::uint8_t(games);
    for (std::size_t w = 0; w < scores.size(); ++w) {
        WeekSlot& slot = lg.week(int(w) + 1);
        slot.WeekDate = DateSerial(1997, 1, 10) + 7.0 * double(w);
        for (std::size_t g = 0; g < scores[w].size(); ++g) slot.Score[g + 1] = std::int16_t(scores[w][g]);
    }
    return lg;
}

TEST(SummaryFigures, ParticularsAndStatusBar)
{
    League lg = Weeks(3, {{180, 201, 190}});
    lg.LeagueDescription = "Winter 96 Friday Mixed";
    lg.BowlerName =
        "  Ren\xe9"
        "e Quist  ";
    lg.HouseName = "Pinvale Lanes";
    lg.LeagueName = "Friday Mixed";
    lg.LeagueDayTime = "Fridays 7:00 PM";
    lg.TeamName = "Spare Parts";
    lg.TeamMember[1] = "Ann";
    lg.TeamMember[4] = "Dee";
    lg.StartDate = DateSerial(1996, 12, 20);
    lg.SeasonGoal = 200;

    const SummaryFigures f = SummaryFiguresOf(lg, DateSerial(1997, 1, 24));
    EXPECT_EQ(f.bowlerName, "Renée Quist");
    EXPECT_EQ(f.goal, "200");
    EXPECT_EQ(f.houseName, "Pinvale Lanes");
    EXPECT_EQ(f.leagueName, "Friday Mixed");
    EXPECT_EQ(f.leagueDayTime, "Fridays 7:00 PM");
    EXPECT_EQ(f.startDate, "Dec 20, 1996");
    // EmptyDate is no end date, not Jan 1, 1980.
    EXPECT_EQ(f.endDate, "");
    EXPECT_EQ(f.teamName, "Spare Parts");
    const std::array<std::string, MemberCount> members{"Ann", "", "", "Dee", ""};
    EXPECT_EQ(f.members, members);
    EXPECT_EQ(f.leagueDescription, "Winter 96 Friday Mixed");
    EXPECT_EQ(f.today, "Friday, Jan 24 1997");
}

// Averages and percentages are exact quotients rounded once; the
// adjustments alone carry the figures.
TEST(SummaryFigures, AverageAndRecord)
{
    const struct {
        const char* name;
        std::int16_t games;
        std::int32_t pins;
        float won, lost;
        const char *average, *pointsWon, *pointsLost, *winPercent;
    } cases[] = {
        {"no games", 0, 0, 0.0f, 0.0f, "0.00", "0.0", "0.0", "0.00"},
        // The 32-bit average 150.305 would round up a second time.
        {"51254 over 341", 341, 51254, 10.0f, 30.0f, "150.30", "10.0", "30.0", "25.00"},
        {"no losses", 3, 600, 12.5f, 0.0f, "200.00", "12.5", "0.0", "100.00"},
        {"no wins", 3, 600, 0.0f, 7.0f, "200.00", "0.0", "7.0", "0.00"},
        {"thirds", 2, 393, 1.0f, 2.0f, "196.50", "1.0", "2.0", "33.33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        League lg;
        lg.GamesPerWeek = 3;
        lg.AdjGames = c.games;
        lg.AdjPins = c.pins;
        lg.AdjPointsWon = c.won;
        lg.AdjPointsLost = c.lost;
        const SummaryFigures f = SummaryFiguresOf(lg, DateSerial(1997, 1, 24));
        EXPECT_EQ(f.average, c.average);
        EXPECT_EQ(f.pointsWon, c.pointsWon);
        EXPECT_EQ(f.pointsLost, c.pointsLost);
        EXPECT_EQ(f.winPercent, c.winPercent);
    }
}

// High game, series, average, then low game, series, average.
TEST(SummaryFigures, HighsAndLows)
{
    using Texts = std::array<DatedFigureTexts, 6>;
    const DatedFigureTexts none{"0", "No Score"};
    // Scores in an undated week 1: the low average starts from week 1's
    // running average but takes no week, so it shows the date handed on from
    // the searches before it, which took none either: day 0.
    League undated = Weeks(3, {{180, 181, 179}});
    undated.week(1).WeekDate = EmptyDate;

    const struct {
        const char* name;
        League league;
        Texts expected;
    } cases[] = {
        {"no weeks", League(), {none, none, none, none, none, none}},
        {"gutter games are no score", Weeks(2, {{0, 0}, {0, 0}}), {none, none, none, none, none, none}},
        // Running averages 190, 195, 195, 195: each tie goes to the later week.
        {"ties go to the later week",
         Weeks(2, {{190, 190}, {200, 200}, {195, 195}, {200, 190}}),
         {{{"200", "on 01/31/97"},
           {"400", "on 01/17/97"},
           {"195", "on 01/31/97"},
           {"190", "on 01/31/97"},
           {"380", "on 01/10/97"},
           {"190", "on 01/10/97"}}}},
        // Only a full week counts for the low series.
        {"no full week",
         Weeks(3, {{150, -1, 170}, {-1, 160, -1}}),
         {{{"170", "on 01/10/97"},
           {"320", "on 01/10/97"},
           {"160", "on 01/17/97"},
           {"150", "on 01/10/97"},
           none,
           {"160", "on 01/17/97"}}}},
        {"undated week 1", undated, {none, none, none, none, none, {"180", "on 12/30/99"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Texts got = SummaryFiguresOf(c.league, DateSerial(1997, 1, 24)).highsAndLows;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].value, c.expected[i].value) << i;
            EXPECT_EQ(got[i].date, c.expected[i].date) << i;
        }
    }
}

// 220 at 90%: week 1 has no average, so its 250 stays 250 and stays the
// high game; week 2, judged against 190, adds 27 a game to 380.
TEST(SummaryFigures, HandicapHighs)
{
    const League lg = Weeks(2, {{130, 250}, {190, 190}});
    HandicapSettings settings;
    settings.on = true;
    const SummaryFigures f = SummaryFiguresOf(lg, DateSerial(1997, 1, 24), settings);
    EXPECT_TRUE(f.handicap);
    EXPECT_EQ(f.handicapHighs[0].value, "250");
    EXPECT_EQ(f.handicapHighs[0].date, "on 01/10/97");
    EXPECT_EQ(f.handicapHighs[1].value, "434");
    EXPECT_EQ(f.handicapHighs[1].date, "on 01/17/97");

    const SummaryFigures none = SummaryFiguresOf(League(), DateSerial(1997, 1, 24), settings);
    EXPECT_EQ(none.handicapHighs[1].value, "0");
    EXPECT_EQ(none.handicapHighs[1].date, "No Score");
    EXPECT_FALSE(SummaryFiguresOf(lg, DateSerial(1997, 1, 24)).handicap);
}

}  // namespace
}  // namespace pv
