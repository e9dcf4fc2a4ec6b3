/*
 * Checks how a score is written for a list and how such a list is sorted: the number decides, and
 * the text settles ties.
 */
#include "core/scorelists.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

TEST(ListScoreText, TwoDigitScoresGetALeadingZero)
{
    const struct {
        int score;
        const char* text;
    } cases[] = {{0, "0"}, {5, "5"}, {10, "010"}, {95, "095"}, {100, "100"}, {300, "300"}, {1005, "1005"}, {-5, "-5"}};
    for (const auto& c : cases) EXPECT_EQ(ListScoreText(c.score), c.text) << c.score;
}

TEST(SortedScoreList, AscendsByNumberThenByText)
{
    // Sorted as plain text, "1005" would come before "300". The two 95 entries tie on the number,
    // so the one dated 09/03/96 goes first by its text although it is given later.
    const std::vector<ScoreListEntry> entries{
        {300, "300\t09/03/96"},   {5, "5\t09/17/96"},     {100, "100\t09/10/96"}, {95, "095\t09/10/96"},
        {1005, "1005\t09/24/96"}, {780, "780\t09/03/96"}, {95, "095\t09/03/96"},  {-5, "-5\t10/01/96"},
    };
    EXPECT_EQ(SortedScoreList(entries),
              (std::vector<std::string>{"-5\t10/01/96", "5\t09/17/96", "095\t09/03/96", "095\t09/10/96",
                                        "100\t09/10/96", "300\t09/03/96", "780\t09/03/96", "1005\t09/24/96"}));
    EXPECT_TRUE(SortedScoreList({}).empty());
}

}  // namespace
}  // namespace pv
