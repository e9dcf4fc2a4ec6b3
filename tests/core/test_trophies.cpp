#include "core/trophies.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {

// Printed by the table's failures.
void PrintTo(const BadgeLine& l, std::ostream* os) { *os << l.offset << ":\"" << l.text << '"'; }

namespace {

using Scores = std::vector<std::vector<int>>;

// Week w of a built league is dated 09/03/96 + 7 (w - 1): 09/03/96, 09/10/96, 09/17/96...
League Build(int games, const Scores& weeks, std::int16_t adjGames = 0, std::int32_t adjPins = 0)
{
    League lg;
    lg.GamesPerWeek = static_cast<std::uint8_t>(games);
    lg.AdjGames = adjGames;
    lg.AdjPins = adjPins;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        WeekSlot& slot = lg.week(static_cast<int>(i) + 1);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * static_cast<double>(i);
        for (std::size_t g = 0; g < weeks[i].size(); ++g) slot.Score[g + 1] = static_cast<std::int16_t>(weeks[i][g]);
    }
    return lg;
}

using Lines = std::vector<BadgeLine>;

const Lines NotReceived{{"Not Received", 0}};
const Lines OnlyAvailable{{"Only Available", 0}, {"in 3 game sets", 150}};

struct Case {
    const char* name;
    League league;
    std::set<std::string> received;      // the panels of every award received
    std::map<std::string, Lines> lines;  // the lines of some of the awards
};

const std::set<std::string> AllGameAwards{"Pnl150Game", "Pnl175Game", "Pnl200Game", "Pnl225Game", "Pnl250Game",
                                          "Pnl275Game", "Pnl298Game", "Pnl299Game", "Pnl300Game"};

std::set<std::string> With(std::set<std::string> s, std::initializer_list<const char*> more)
{
    s.insert(more.begin(), more.end());
    return s;
}

// A damaged record: more games per week than the record holds, every score
// at the 16-bit limit, a date no calendar shows.
League Damaged()
{
    League lg = Build(200, {std::vector<int>(MaxGames, 32767)});
    lg.week(1).WeekDate = std::nan("");
    return lg;
}

std::vector<Case> Cases()
{
    return {
        {"NewLeagueReceivesNothingAndNeedsFiguresFromZero",
         Build(3, {}),
         {},
         {{"Pnl150Game", NotReceived},
          {"Pnl500Series", NotReceived},
          {"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 50", 150}}},
          {"Pnl100OverGame", {{"Not Received", 0}, {"Score needed: 100", 150}}},
          {"Pnl100OverSeries", {{"Not Received", 0}, {"Series needed: 100", 150}}},
          {"Pnl150OverSeries", {{"Not Received", 0}, {"Series needed: 150", 150}}},
          {"PnlTriplicate", NotReceived}}},

        // 300 over 90 and 90: week 1 is measured against its own 160.
        {"PerfectGameReceivesEveryGameAward",
         Build(3, {{300, 90, 90}}),
         With(AllGameAwards, {"Pnl50OverGame", "Pnl100OverGame"}),
         {{"Pnl150Game",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}, {"First Game: 300", 405}}},
          {"Pnl275Game",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}, {"First Game: 300", 405}}},
          {"Pnl298Game", {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}}},
          {"Pnl300Game", {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}}},
          {"Pnl100OverGame",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}, {"First Score: 300 - 140 over", 405}}},
          {"Pnl500Series", NotReceived},
          {"Pnl100OverSeries", {{"Not Received", 0}, {"Series needed: 580", 150}}}}},

        {"HighAwardsCountEveryHigherGame",
         Build(3, {{298, 150, 150}, {299, 0, 300}}),
         With(AllGameAwards, {"Pnl500Series", "Pnl550Series", "Pnl50OverGame", "Pnl100OverGame"}),
         {{"Pnl298Game", {{"Received!", 0}, {"Number: 3", 135}, {"First Date: 09/03/96", 270}}},
          {"Pnl299Game", {{"Received!", 0}, {"Number: 2", 135}, {"First Date: 09/10/96", 270}}},
          {"Pnl300Game", {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/10/96", 270}}},
          {"Pnl150Game",
           {{"Received!", 0}, {"Number: 5", 135}, {"First Date: 09/03/96", 270}, {"First Game: 298", 405}}},
          // 598 over three is 199.33: 298 is 99 over, the 299 of week 2 is 100 over.
          {"Pnl100OverGame",
           {{"Received!", 0},
            {"Number: 2", 135},
            {"First Date: 09/10/96", 270},
            {"First Score: 299 - 100 over", 405}}}}},

        // The first qualifying game in order is 160, not the higher 175 of
        // week 2; a game of exactly 150 counts; a 300 beyond the third column
        // is ignored.
        {"ThresholdIsReachedOnEqualityAndFirstIsFirstInOrder",
         Build(3, {{149, 160, 150, 300}, {175, -1, 100}}),
         {"Pnl150Game", "Pnl175Game"},
         {{"Pnl150Game",
           {{"Received!", 0}, {"Number: 3", 135}, {"First Date: 09/03/96", 270}, {"First Game: 160", 405}}},
          {"Pnl175Game",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/10/96", 270}, {"First Game: 175", 405}}},
          {"Pnl200Game", NotReceived},
          {"Pnl300Game", NotReceived}}},

        {"SeriesWithAMissedGameCounts",
         Build(3, {{260, 255, -1}}),
         {"Pnl150Game", "Pnl175Game", "Pnl200Game", "Pnl225Game", "Pnl250Game", "Pnl500Series"},
         {{"Pnl500Series",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}, {"First Series: 515", 405}}},
          {"Pnl550Series", NotReceived},
          {"Pnl250Game",
           {{"Received!", 0}, {"Number: 2", 135}, {"First Date: 09/03/96", 270}, {"First Game: 260", 405}}}}},

        {"NineHundredSeriesShowsNoFirstSeries",
         Build(3, {{300, 300, 300}}),
         With(AllGameAwards, {"Pnl500Series", "Pnl550Series", "Pnl600Series", "Pnl650Series", "Pnl700Series",
                              "Pnl750Series", "Pnl800Series", "Pnl850Series", "Pnl900Series", "PnlTriplicate"}),
         {{"Pnl900Series", {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}}},
          {"Pnl850Series",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/03/96", 270}, {"First Series: 900", 405}}},
          {"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 350", 150}}},
          {"PnlTriplicate", {{"Received!", 0}, {"Date: 09/03/96", 150}, {"Scores: 300", 300}}}}},

        // Week 1 (542 over three, 180.67) is measured against its own 180;
        // the 241 of week 2 is measured against the 180 before it.
        {"MarginGameAgainstTheAverageBeforeTheWeek",
         Build(3, {{180, 181, 181}, {241, 100, 100}}),
         {"Pnl150Game", "Pnl175Game", "Pnl200Game", "Pnl225Game", "Pnl500Series", "Pnl50OverGame"},
         {{"Pnl50OverGame",
           {{"Received!", 0}, {"Number: 1", 135}, {"First Date: 09/10/96", 270}, {"First Score: 241 - 61 over", 405}}},
          // 983 pins over six games: 163.83, whole part 163.
          {"Pnl100OverGame", {{"Not Received", 0}, {"Score needed: 263", 150}}}}},

        // Week 1: 541 over three, 180.33, reference 180 (540 for a series).
        {"MarginSeriesAgainstThreeTimesTheAverage",
         Build(3, {{180, 180, 181}, {230, 230, 190}}),
         {"Pnl150Game", "Pnl175Game", "Pnl200Game", "Pnl225Game", "Pnl500Series", "Pnl550Series", "Pnl600Series",
          "Pnl650Series", "Pnl50OverGame", "Pnl100OverSeries"},
         {{"Pnl100OverSeries",
           {{"Received!", 0},
            {"Number: 1", 135},
            {"First Date: 09/10/96", 270},
            {"First Series: 650 - 110 over", 405}}},
          // 1191 pins over six games: 198.5; the whole average times three.
          {"Pnl150OverSeries", {{"Not Received", 0}, {"Series needed: 744", 150}}}}},

        // The needed figures use the whole league average with the
        // adjustments (2413 pins over 14 games, 172.36), not the running one.
        {"NeededFiguresUseTheLeagueAverageWithAdjustments",
         Build(3, {{100, 100, 101}}, 11, 2112),
         {},
         {{"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 222", 150}}},
          {"Pnl100OverGame", {{"Not Received", 0}, {"Score needed: 272", 150}}},
          {"Pnl100OverSeries", {{"Not Received", 0}, {"Series needed: 616", 150}}},
          {"Pnl150OverSeries", {{"Not Received", 0}, {"Series needed: 666", 150}}}}},

        {"NegativeAdjustmentGivesAnAverageOfZero",
         Build(3, {{100, 100, 100}}, -3, 0),
         {"PnlTriplicate"},
         {{"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 50", 150}}},
          {"Pnl100OverSeries", {{"Not Received", 0}, {"Series needed: 100", 150}}}}},

        // A week of three missed games is no triplicate, nor two gutter
        // games and a missed one; the first week of three equal bowled games
        // is, and later ones are not counted. Week 3 is measured against the
        // 0 average of the two gutter games before it.
        {"TriplicateNeedsThreeEqualBowledGames",
         Build(3, {{-1, -1, -1}, {0, 0, -1}, {170, 170, 170}, {120, 120, 120}}),
         {"Pnl150Game", "Pnl500Series", "Pnl50OverGame", "Pnl100OverGame", "Pnl100OverSeries", "Pnl150OverSeries",
          "PnlTriplicate"},
         {{"PnlTriplicate", {{"Received!", 0}, {"Date: 09/17/96", 150}, {"Scores: 170", 300}}}}},

        {"WeekOfThreeMissedGamesIsNotATriplicate", Build(3, {{-1, -1, -1}}), {}, {{"PnlTriplicate", NotReceived}}},

        // Series, margin series and triplicate need a three-game league; the
        // game and margin game awards work as usual.
        {"FourGameLeagueHasOnlyAvailableBadges",
         Build(4, {{200, 200, 200, 200}}),
         {"Pnl150Game", "Pnl175Game", "Pnl200Game"},
         {{"Pnl500Series", OnlyAvailable},
          {"Pnl800Series", OnlyAvailable},
          {"Pnl900Series", OnlyAvailable},
          {"Pnl100OverSeries", OnlyAvailable},
          {"Pnl150OverSeries", OnlyAvailable},
          {"PnlTriplicate", OnlyAvailable},
          {"Pnl200Game",
           {{"Received!", 0}, {"Number: 4", 135}, {"First Date: 09/03/96", 270}, {"First Game: 200", 405}}},
          {"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 250", 150}}}}},

        // Only the nine columns count, and the needed figures go past the
        // 16-bit range without wrapping.
        {"DamagedRecordStaysWithinTheRecord",
         Damaged(),
         AllGameAwards,
         {{"Pnl150Game", {{"Received!", 0}, {"Number: 9", 135}, {"First Date: ", 270}, {"First Game: 32767", 405}}},
          {"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 32817", 150}}},
          {"Pnl900Series", OnlyAvailable}}},

        {"ClearedLeagueHasOnlyAvailableBadges",
         League{},
         {},
         {{"Pnl150Game", NotReceived},
          {"Pnl50OverGame", {{"Not Received", 0}, {"Score needed: 50", 150}}},
          {"Pnl150OverSeries", OnlyAvailable},
          {"PnlTriplicate", OnlyAvailable}}},
    };
}

class TrophyCaseCases : public ::testing::TestWithParam<Case> {};

TEST_P(TrophyCaseCases, AwardsAndTheirLines)
{
    const Case& c = GetParam();
    const auto awards = TrophyCase(c.league);
    std::set<std::string> received;
    for (std::size_t i = 0; i < awards.size(); ++i) {
        const Award& a = awards[i];
        ASSERT_EQ(a.rule, &AwardTable[i]) << "awards come in the table's order";
        if (a.received) received.insert(a.rule->panel);
        // A badge always says whether it was received on its first line.
        ASSERT_FALSE(a.lines.empty()) << a.rule->panel;
        EXPECT_EQ(a.lines.front().text == "Received!", a.received) << a.rule->panel;
        const auto expected = c.lines.find(a.rule->panel);
        if (expected != c.lines.end()) {
            EXPECT_EQ(a.lines, expected->second) << a.rule->panel;
        }
    }
    EXPECT_EQ(received, c.received);
}

INSTANTIATE_TEST_SUITE_P(Leagues, TrophyCaseCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace pv
