/*
 * Checks the rules for bowled games, accepted scores, the folder name, closing empty week slots
 * and the win percentage, each with its own small table or league.
 */
#include "core/leaguerules.h"

#include <gtest/gtest.h>

namespace {

TEST(LeagueRules, ABowledGameIsAScoreOfZeroOrMore)
{
    // There is no upper limit here: 301 counts as bowled although the score box refuses it.
    const struct {
        int score;
        bool bowled;
    } cases[] = {{-32768, false}, {-5, false}, {-1, false}, {0, true}, {1, true}, {300, true}, {301, true}};
    for (const auto& c : cases) EXPECT_EQ(pv::IsBowled(c.score), c.bowled) << c.score;
}

TEST(LeagueRules, AScoreBoxHoldsWholeNumbersFromMinusOneTo300)
{
    // The value is a double, so a fraction such as 150.5 and a number too large for an int, such
    // as 1e40, reach the check unchanged.
    const struct {
        double value;
        bool accepted;
    } cases[] = {{-1, true}, {0, true}, {300, true}, {-2, false}, {301, false}, {150.5, false}, {1e40, false}};
    for (const auto& c : cases) EXPECT_EQ(pv::IsScoreInRange(c.value), c.accepted) << c.value;
}

TEST(LeagueRules, ABlankFolderNameIsTheSampleSeason)
{
    pv::League lg;
    EXPECT_EQ(pv::FolderNameOf(lg), "Sample Season #1");
    lg.ExtraText[pv::FolderText] = "  Winter 1996-97 ";
    EXPECT_EQ(pv::FolderNameOf(lg), "Winter 1996-97");
}

TEST(LeagueRules, ClosingTheWeekSlotsKeepsTheOrderOfTheBowledWeeks)
{
    pv::League lg;
    // These weeks must end up in slots 1 to 4, and the slots they left, such as 7, must be empty
    // again.
    const int dated[] = {2, 3, 7, 99};
    for (const int w : dated) {
        lg.week(w).WeekDate = 35000.0 + w;
        lg.week(w).Score[1] = static_cast<std::int16_t>(100 + w);
    }
    pv::CloseWeekGaps(lg);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lg.week(i + 1).WeekDate, 35000.0 + dated[i]);
        EXPECT_EQ(lg.week(i + 1).Score[1], 100 + dated[i]);
    }
    for (int w = 5; w <= pv::WeekSlots; ++w) EXPECT_EQ(lg.week(w), pv::EmptyWeekSlot()) << w;
}

TEST(LeagueRules, TheWinPercentageIsTheExactQuotientRoundedOnce)
{
    // 24.5 of 36 points is 68.055...%, shown as 68.06; with no points at all the text is 0.00
    // instead of the result of dividing by zero.
    const struct {
        float won, lost;
        const char* text;
    } cases[] = {
        {24.5f, 11.5f, "68.06"}, {7.0f, 0.0f, "100.00"}, {0.0f, 7.0f, "0.00"},
        {0.0f, 0.0f, "0.00"},    {1.0f, 2.0f, "33.33"},  {2.0f, 1.0f, "66.67"},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::WinPercentText(c.won, c.lost), c.text) << c.won << " - " << c.lost;
}

}  // namespace
