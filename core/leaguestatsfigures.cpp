/*
 * Counts how games and series compare with the average of their time, the season goal and chosen
 * thresholds, and returns the results as finished text. The shorter LeagueStatistics forms supply
 * default thresholds or running values and end in the one form that passes over the weeks. That
 * pass gathers counts, points and list entries together, while the threshold counts come from two
 * functions that can also be called alone.
 */
#include "core/leaguestatsfigures.h"

#include <utility>

#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/scorelists.h"
#include "core/statistics.h"

namespace pv {
namespace {

const char* const NoPercentage = "0.00";
const char* const PercentagePattern = "#0.00";
const char* const PointsPattern = "##0.0#";

std::string Number(std::int64_t v) { return std::to_string(v); }

std::string DateText(double serial) { return FormatDate(serial, DateFormat::MmDdYy); }

// 12.5 points won and 7.5 lost give "12.5 - 7.5 = 62.50%".
std::string TeamRecord(float won, float lost) {
    return FormatNumber(won, PointsPattern) + " - " + FormatNumber(lost, PointsPattern) + " = " +
           WinPercentText(won, lost) + "%";
}

}  // namespace

std::int16_t DefaultSeriesThreshold(const League& lg) {
    return static_cast<std::int16_t>(lg.games() * DefaultGamesThreshold);
}

// "199.5" and "200.5" both give 200, "abc" gives 0 and "99999" gives 32767.
std::int16_t ThresholdOf(std::string_view typed) { return ToInt16(LeadingNumber(typed)); }

std::string CountCaption(std::int64_t count, std::int64_t base) {
    const std::string percentage = base < 1 ? NoPercentage : FormatPercentage(count, base, PercentagePattern);
    return Number(count) + " of " + Number(base) + " = " + percentage + "%";
}

std::string GamesAtOverThreshold(const League& lg, std::int16_t threshold) {
    const int weeks = WeeksBowled(lg);
    std::int64_t count = 0;
    for (int w = 1; w <= weeks; ++w)
        for (int g = 1; g <= lg.games(); ++g) {
            const int s = lg.week(w).Score[static_cast<std::size_t>(g)];
            // With a threshold of -1 or lower the comparison alone would count a missed game,
            // which is stored as -1.
            if (IsBowled(s) && s >= threshold) ++count;
        }
    // The base includes adjustment games, which have no scores to test: 5 hits among 20 recorded
    // games plus 10 adjustment games read "5 of 30 = 16.67%".
    return CountCaption(count, GamesBowled(lg));
}

std::string SeriesAtOverThreshold(const League& lg, std::int16_t threshold) {
    const int weeks = WeeksBowled(lg);
    std::int64_t count = 0;
    for (int w = 1; w <= weeks; ++w)
        if (WeekSeries(lg, w) >= threshold) ++count;
    return CountCaption(count, weeks);
}

LeagueStatisticsFigures LeagueStatistics(const League& lg, std::int16_t gamesThreshold, std::int16_t seriesThreshold) {
    return LeagueStatistics(lg, gamesThreshold, seriesThreshold, RunningValues(lg));
}

LeagueStatisticsFigures LeagueStatistics(const League& lg, std::int16_t gamesThreshold, std::int16_t seriesThreshold,
                                         const RunningValues& run) {
    const int weeks = WeeksBowled(lg);
    const int perWeek = lg.games();
    const int goal = lg.SeasonGoal;

    // Pins and games in wide integers, so that the averages are the exact
    // quotients of the totals whatever the adjustments hold.
    std::int64_t pins = lg.AdjPins;
    // Both totals start at the adjustment and so carry it into the two averages; the counts and
    // lists below start empty and cover recorded weeks.
    std::int64_t games = lg.AdjGames;
    std::int64_t gamesOverAverage = 0, gamesOverGoal = 0;
    std::int64_t seriesOverAverage = 0, seriesOverGoal = 0;
    float overWon = 0.0f, overLost = 0.0f, underWon = 0.0f, underLost = 0.0f;
    std::vector<ScoreListEntry> gameList, seriesList;

    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        const std::string date = DateText(slot.WeekDate);
        // Taken before week w, so that the week's own scores do not move the bar they are measured
        // against.
        const int average = run.averageBeforeWeek(w);
        for (int g = 1; g <= perWeek; ++g) {
            const int s = slot.Score[static_cast<std::size_t>(g)];
            if (!IsBowled(s)) continue;
            ++games;
            pins += s;
            if (s >= average) ++gamesOverAverage;
            if (s >= goal) ++gamesOverGoal;
            gameList.push_back({s, ListScoreText(s) + "\t" + date});
        }
        // With an average of 180 and three games a week the bar is 540: a series of 540 reaches
        // it, and 539 puts the week's points in the under-average record.
        const int series = WeekSeries(lg, w);
        // A week with a missed game is judged on its partial series.
        if (series >= average * perWeek) {
            ++seriesOverAverage;
            overWon += slot.WeekPointsWon;
            overLost += slot.WeekPointsLost;
        } else {
            // Summed rather than derived from the league totals: taking the
            // adjustment out of a float total again can leave a residue.
            underWon += slot.WeekPointsWon;
            underLost += slot.WeekPointsLost;
        }
        if (series >= goal * perWeek) ++seriesOverGoal;
        // The number goes along with its text because the text has no leading zeros: compared as
        // characters, 95 would come after 600.
        seriesList.push_back({series, Number(series) + "\t" + date});
    }

    const std::int16_t gamesBowled = GamesBowled(lg);
    LeagueStatisticsFigures f;
    f.totalGames = Number(gamesBowled);
    f.gameAverage = games > 0 ? FormatQuotient(pins, games, "##0.0000") : FormatNumber(0.0, "##0.0000");
    f.gamesAtOverAverage = CountCaption(gamesOverAverage, gamesBowled);
    f.gamesAtOverGoal = CountCaption(gamesOverGoal, gamesBowled);
    f.gamesThreshold = Number(gamesThreshold);
    f.gamesAtOverThreshold = GamesAtOverThreshold(lg, gamesThreshold);

    f.totalWeeks = Number(weeks);
    // Multiplying before dividing means one rounding, not a rounded average multiplied up: 5701
    // pins in 30 games at three a week are 17103 / 30 = 570.10.
    f.seriesAverage = games > 0 ? FormatQuotient(pins * perWeek, games, "###.00") : FormatNumber(0.0, "###.00");
    f.seriesAtOverAverage = CountCaption(seriesOverAverage, weeks);
    f.seriesAtOverGoal = CountCaption(seriesOverGoal, weeks);
    f.seriesThreshold = Number(seriesThreshold);
    f.seriesAtOverThreshold = SeriesAtOverThreshold(lg, seriesThreshold);

    f.overAverageTeamRecord = TeamRecord(overWon, overLost);
    f.underAverageTeamRecord = TeamRecord(underWon, underLost);
    // The lists are moved out here, so nothing below may read them.
    f.allGames = SortedScoreList(std::move(gameList));
    f.allSeries = SortedScoreList(std::move(seriesList));
    return f;
}

LeagueStatisticsFigures LeagueStatistics(const League& lg) {
    return LeagueStatistics(lg, DefaultGamesThreshold, DefaultSeriesThreshold(lg));
}

LeagueStatisticsFigures LeagueStatistics(const League& lg, const RunningValues& run) {
    return LeagueStatistics(lg, DefaultGamesThreshold, DefaultSeriesThreshold(lg), run);
}

}  // namespace pv
