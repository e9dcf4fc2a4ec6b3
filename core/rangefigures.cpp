/*
 * Finds the games whose scores lie between two limits, with their pie slices, and projects how
 * coming series would move the league average. ScoresWithinRange gathers the list, the total and
 * the counts by game number in one pass over the bowled weeks, then formats them. The needed
 * series is worked out in ResultOf, which WhatIfResult and WhatIf share; WhatIf summarizes the
 * league once for its opening result and its whole table. The league is not changed.
 */
#include "core/rangefigures.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/scorelists.h"
#include "core/statistics.h"

namespace pv {
namespace {

// Slice colours by game number; each slice is outlined in its own colour.
constexpr std::array<std::uint8_t, MaxGames + 1> SliceColours{0, 12, 10, 13, 11, 14, 3, 15, 4, 2};

// Crossed with TableWeeks in WhatIf to give 12 cases, the weeks changing fastest.
constexpr std::array<int, 4> TableRaises{1, 2, 10, 50};
constexpr std::array<int, 3> TableWeeks{1, 2, 10};

// The whole part of the league average, as a whole number.
std::int64_t WholeAverage(const League& lg) { return static_cast<std::int64_t>(WholePart(LeagueAverage(lg))); }

}  // namespace

std::int16_t BoxNumber(std::string_view text) { return ToInt16(LeadingNumber(text)); }

RangeFigures ScoresWithinRange(const League& lg, std::int16_t low, std::int16_t high) {
    RangeFigures f;
    f.low = std::to_string(low);
    f.high = std::to_string(high);

    const int weeks = WeeksBowled(lg);
    const int games = lg.games();
    // Indexed by game number, so entry 0 stays unused.
    std::array<int, MaxGames + 1> perGame{};
    int inRange = 0;
    std::vector<ScoreListEntry> listed;
    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        for (int g = 1; g <= games; ++g) {
            const int score = slot.Score[static_cast<std::size_t>(g)];
            // A game not bowled is stored as -1; a low limit below 0 must not
            // list it as a score.
            if (!IsBowled(score) || score < low || score > high) continue;
            listed.push_back({score, ListScoreText(score) + "\t" + FormatDate(slot.WeekDate, DateFormat::MmDdYy) +
                                         "\t\t" + std::to_string(g)});
            ++inRange;
            ++perGame[static_cast<std::size_t>(g)];
        }
    }
    f.games = SortedScoreList(std::move(listed));

    // Adjustment games count here but have no score to fall in the range, so the slices need not
    // fill the circle even when every recorded game is in range.
    const std::int64_t bowled = GamesBowled(lg);
    f.gamesWithinRange = std::to_string(inRange);
    f.totalGamesBowled = std::to_string(bowled);
    // The percent sign joins the computed figure only; without games the text is a bare "0".
    f.percentageInRange = bowled < 1 ? "0" : FormatPercentage(inRange, bowled, "##0.00") + "%";

    // A game number with no hits still gets a slice, so pie[g - 1] belongs to game g.
    for (int g = 1; g <= games; ++g) {
        const int count = perGame[static_cast<std::size_t>(g)];
        RangePieSlice s;
        // The share keeps its fraction while the label is rounded: 2 of 42 games give 4.7619 here
        // and "4.76%" in label2.
        s.share = bowled < 1 ? 0.0f : static_cast<float>(100.0 * count / static_cast<double>(bowled));
        s.fillColour = SliceColours[static_cast<std::size_t>(g)];
        s.outlineColour = s.fillColour;
        s.label1 = "Game " + std::to_string(g);
        s.label2 = std::to_string(count) +
                   " in = " + (bowled < 1 ? std::string("0.00") : FormatPercentage(count, bowled, "##0.00")) + "%";
        f.pie.push_back(std::move(s));
    }
    return f;
}

std::string WhatIfCurrentAverage(const League& lg) {
    const std::int64_t games = GamesBowled(lg);
    return games < 1 ? FormatNumber(0.0, "##0.00") : FormatQuotient(TotalPins(lg), games, "##0.00");
}

// The raise is added to the whole part: from 187.9, a raise of 1 aims at 188, not 188.9.
std::string WhatIfNewAverage(const League& lg, int raise) { return std::to_string(WholeAverage(lg) + raise); }

namespace {

// The result from the league's figures summarized once, so that the table
// of results passes over the weeks once instead of three times a case.
std::string ResultOf(const League& lg, const LeagueSummary& sum, int raise, int weeks) {
    // Returning here also keeps the divisions by n below from meeting a zero.
    if (weeks <= 0) return {};
    const std::int64_t g = sum.gamesBowled;
    const std::int64_t p = sum.totalPins;
    const std::int64_t a = static_cast<std::int64_t>(WholePart(sum.leagueAverage));
    const std::int64_t k = lg.games();
    const std::int64_t n = weeks;
    // The series that brings the average of all G + n x k games to A + r.
    const std::int64_t needed = (a + raise) * (g + n * k) - p;
    // 5640 pins in 30 games average 188. To reach 189 in 2 weeks of three games takes 189 x 36 -
    // 5640 = 1164 pins, a series of 582, or 194 a game.
    const float series = static_cast<float>(static_cast<double>(needed) / static_cast<double>(n));

    const std::string r = std::to_string(raise);
    // Three games allow at most 900, and a needed series of exactly 900 still counts as possible.
    if (series > static_cast<float>(k * HighestScore))
        return "You can't raise your average " + r + " pins in " + std::to_string(weeks) + " weeks!";
    const std::string pins = raise == 1 ? " pin." : " pins.";
    const std::string shoot = "You need to shoot " + FormatQuotient(needed, n, "####.00") + " (" +
                              FormatQuotient(needed, n * k, "###.00") + " average) ";
    if (weeks == 1) return shoot + "next week to raise your average " + r + pins;
    return shoot + "each of the next " + std::to_string(weeks) + " weeks to raise your average by " + r + pins;
}

}  // namespace

std::string WhatIfResult(const League& lg, int raise, int weeks) { return ResultOf(lg, Summarize(lg), raise, weeks); }

std::string WhatIfShootNext(const League& lg) { return std::to_string(lg.games() * 200); }

std::string WhatIfShootResult(const League& lg, std::string_view shootText) {
    const std::int64_t series = BoxNumber(shootText);
    // Next week counts with its full number of games: a 600 series on 5640 pins in 30 games gives
    // 6240 / 33 = 189.09.
    const std::int64_t games = static_cast<std::int64_t>(GamesBowled(lg)) + lg.games();
    if (games < 1) return FormatNumber(0.0, "##0.00");
    return FormatQuotient(series + TotalPins(lg), games, "##0.00");
}

WhatIfFigures WhatIf(const League& lg) {
    WhatIfFigures f;
    f.currentAverage = WhatIfCurrentAverage(lg);
    f.newAverage = WhatIfNewAverage(lg, 1);
    const LeagueSummary sum = Summarize(lg);
    f.result = ResultOf(lg, sum, 1, 1);
    f.shootNext = WhatIfShootNext(lg);
    // Reads shootNext, so that field must be filled first.
    f.shootResult = WhatIfShootResult(lg, f.shootNext);
    for (int raise : TableRaises)
        for (int weeks : TableWeeks) f.table.push_back({raise, weeks, ResultOf(lg, sum, raise, weeks)});
    return f;
}

std::string WhatIfNextWeekHandicap(const League& lg, const HandicapSettings& handicap) {
    const std::optional<int> next = HandicapFiguresOf(lg, handicap).nextWeek;
    return next ? std::to_string(*next) : std::string();
}

}  // namespace pv
