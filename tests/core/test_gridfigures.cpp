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

// 220 at 90% with an entering average of 170: week 1 takes 45 from it, week 2
// 36 from 180, week 3 37 from 178, weeks 4 (nothing bowled) and 5 39 from
// 176. The handicap columns sit after the series; the running average moves
// two columns on.
TEST(GridCellTexts, HandicapColumns)
{
    League lg;
    lg.GamesPerWeek = 3;
    const double start = DateSerial(1996, 9, 3);
    SetWeek(lg, 1, start, {190, 180, 170});
    SetWeek(lg, 2, start + 7, {200, -1, 150});
    SetWeek(lg, 3, start + 14, {210, 210, 100});
    SetWeek(lg, 4, start + 21, {-1, -1, -1});
    SetWeek(lg, 5, start + 28, {180, 180, 180});
    HandicapSettings settings;
    settings.on = true;
    settings.basis = 220;
    settings.percentage = 90;
    settings.enteringAverage = 170;
    const RunningValues run(lg);
    const HandicapFigures handicap = HandicapFiguresOf(lg, settings, run);
    const std::vector<Row> texts = GridCellTexts(lg, run, &handicap);

    const Row expected[] = {
        {"", "Game 1", "Game 2", "Game 3", "", "Series Total", "Hdcp", "Hdcp Series", "", "Running Avg"},
        {"1]  09/03/96 ", "190", "180", "170", "", "540", "45", "675", "", "180.00"},
        {"2]  09/10/96 ", "200", "", "150", "", "350", "36", "422", "", "178.00"},
        {"3]  09/17/96 ", "210", "210", "100", "", "520", "37", "631", "", "176.25"},
        {"4]  09/24/96 ", "", "", "", "", "0", "39", "0", "", "176.25"},
        {"5]  10/01/96 ", "180", "180", "180", "", "540", "39", "657", "", "177.27"},
        Row(10),
    };
    for (std::size_t r = 0; r < std::size(expected); ++r) EXPECT_EQ(texts[r], expected[r]) << r;
    EXPECT_EQ(texts[99], Row(10));
    // Without handicap figures the grid is the plain one.
    EXPECT_EQ(GridCellTexts(lg, run), GridCellTexts(lg));
    EXPECT_EQ(GridCellTexts(lg)[0].size(), std::size_t(8));
}

}  // namespace
}  // namespace pv
