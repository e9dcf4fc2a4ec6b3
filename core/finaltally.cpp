/*
 * Works out the figures a league will show once the week being entered is counted in. The week's
 * scores are summed first, then added to season totals read from the league, which is itself left
 * unchanged.
 */
#include "core/finaltally.h"

#include <algorithm>

#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/statistics.h"

namespace pv {
namespace {

constexpr const char* SeasonAveragePattern = "##0.0000";

// A league with no games, or a damaged one whose adjustments make the games
// negative, has an average of 0.
std::string SeasonAverage(std::int64_t pins, std::int64_t games) {
    // Without games this is 0 over 1, shown as "0.0000".
    return FormatQuotient(games > 0 ? pins : 0, games > 0 ? games : 1, SeasonAveragePattern);
}

}  // namespace

FinalTally ComputeFinalTally(const League& lg, std::span<const std::int16_t> scores, double date) {
    FinalTally t;
    const std::size_t games = std::min(scores.size(), static_cast<std::size_t>(lg.games()));
    for (std::size_t g = 0; g < games; ++g) {
        if (!IsBowled(scores[g])) continue;
        ++t.games;
        t.series += scores[g];
    }
    const int weeks = WeeksBowled(lg);
    // These totals must not yet hold the entered week: its pins and games are added below, so a
    // league already holding it would count them twice.
    const LeagueTotals before = WholeLeagueTotals(lg);

    t.date = FormatDate(date, DateFormat::MmDdYy);
    t.week = weeks + 1;
    t.average = t.games > 0 ? FormatQuotientGeneral(t.series, t.games) : "0";
    t.previousAverage = SeasonAverage(before.pins, before.games);
    t.totalPins = before.pins + t.series;
    t.totalGames = before.games + t.games;
    t.newAverage = SeasonAverage(t.totalPins, t.totalGames);
    t.goal = lg.SeasonGoal;
    t.totalWeeks = std::int64_t(weeks) + lg.AdjWeeks + 1;
    return t;
}

}  // namespace pv
