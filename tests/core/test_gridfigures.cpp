/*
 * Checks the text grid of a league's weeks: a header row and one row per week slot, with the date,
 * the games, the series total and the running average. SetWeek fills the slots by hand, and the
 * expected texts show which scores count. Two blank columns set the totals apart, so a league of n
 * games has n + 5 columns.
 */
#include "core/gridfigures.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"

namespace pv {
namespace {

using Row = std::vector<std::string>;

// Stores the scores from Score[1] on; games beyond the given list keep what they held.
void SetWeek(League& lg, int w, double date, const std::vector<int>& scores)
{
    lg.week(w).WeekDate = date;
    for (std::size_t g = 0; g < scores.size(); ++g) lg.week(w).Score[g + 1] = std::int16_t(scores[g]);
}

TEST(GridCellTexts, HeaderAndShape)
{
    const struct {
        int games;
        Row header;
    } cases[] = {
        {0, {"", "", "Series Total", "", "Running Avg"}},
        {3, {"", "Game 1", "Game 2", "Game 3", "", "Series Total", "", "Running Avg"}},
        // More games than the record holds are cut to nine.
        {12,
         {"", "Game 1", "Game 2", "Game 3", "Game 4", "Game 5", "Game 6", "Game 7", "Game 8", "Game 9", "",
          "Series Total", "", "Running Avg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.games);
        League lg;
        lg.GamesPerWeek = std::uint8_t(c.games);
        const std::vector<Row> texts = GridCellTexts(lg);
        ASSERT_EQ(texts.size(), std::size_t(WeekSlots + 1));
        EXPECT_EQ(texts[0], c.header);
        for (std::size_t r = 1; r < texts.size(); ++r) EXPECT_EQ(texts[r], Row(c.header.size())) << r;
    }
}

// Week 1 bowls nothing, week 2 a 0 and a 1, week 3 three games and a score
// stored beyond GamesPerWeek; the adjustments stay out of the running
// average.
TEST(GridCellTexts, BowledWeeks)
{
    League lg;
    lg.GamesPerWeek = 3;
    SetWeek(lg, 1, DateSerial(1996, 9, 6), {-1, -1, -1});
    SetWeek(lg, 2, DateSerial(1996, 9, 13), {0, 1, -1});
    SetWeek(lg, 3, DateSerial(1996, 9, 20), {245, 0, 180, 300});
    lg.AdjGames = 3;
    lg.AdjPins = 900;
    const std::vector<Row> texts = GridCellTexts(lg);
    // Week 3 adds 245 + 0 + 180 = 425, and its average is (1 + 425) / 5 = 85.20; the 300 in the
    // fourth game is left out. With the adjustments it would be 1326 / 8 = 165.75. Week 4 has no
    // date and stays blank.
    const Row expected[] = {
        {"1]  09/06/96 ", "", "", "", "", "0", "", ".00"},
        {"2]  09/13/96 ", "0", "1", "", "", "1", "", ".50"},
        {"3]  09/20/96 ", "245", "0", "180", "", "425", "", "85.20"},
        {"", "", "", "", "", "", "", ""},
    };
    for (std::size_t w = 1; w <= 4; ++w) EXPECT_EQ(texts[w], expected[w - 1]) << w;
}

// 46891 pins over 183 games is 256.2349...; its 32-bit float would show
// 256.24.
TEST(GridCellTexts, RunningAverageRoundedOnce)
{
    League lg;
    lg.GamesPerWeek = 9;
    for (int w = 1; w <= 20; ++w) SetWeek(lg, w, DateSerial(1996, 9, 6) + 7.0 * (w - 1), std::vector<int>(9, 256));
    SetWeek(lg, 21, DateSerial(1996, 9, 6) + 140.0, {270, 270, 271, -1, -1, -1, -1, -1, -1});
    const std::vector<Row> texts = GridCellTexts(lg);
    // Column 13 is the running average: the date, nine games, a blank, the series total and
    // another blank come before it.
    EXPECT_EQ(texts[20][13], "256.00");
    EXPECT_EQ(texts[21][13], "256.23");
}

}  // namespace
}  // namespace pv
