#include "core/graphseries.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/formatting.h"
#include "core/numbers.h"
#include "core/statistics.h"

namespace pv {
namespace {

constexpr std::array<std::uint8_t, MaxGames + 1> GameNumberColours{0, 9, 12, 10, 11, 14, 9, 7, 2, 15};

// The league average, or the series average, as the keys write it: the
// exact quotient of the league's pins (times `perWeek`) over its games,
// rounded once; ".00" when no game is counted.
std::string AverageText(const LeagueSummary& s, std::int64_t perWeek) {
    if (s.gamesBowled <= 0) return FormatNumber(0.0, "###.00");
    return FormatQuotient(std::int64_t{s.totalPins} * perWeek, std::int64_t{s.gamesBowled}, "###.00");
}

// The common part of both line graphs: the averages and goals at `perWeek`
// games (1 for the running average, GamesPerWeek for the series), as lines
// and as the keys of the window and the legends of the page, whose words
// begin with `pageWord`.
LineGraphSeries References(const League& lg, std::int64_t perWeek, const std::string& pageWord) {
    const LeagueSummary s = Summarize(lg);
    LineGraphSeries g;
    g.reference1 = ToInt16(WholePart(s.leagueAverage) * static_cast<double>(perWeek));
    g.reference2 = ToInt16(static_cast<double>(lg.SeasonGoal) * static_cast<double>(perWeek));
    g.emptyScaleValue = g.reference2;
    const std::string average = AverageText(s, perWeek);
    const std::string goal = std::to_string(std::int64_t{lg.SeasonGoal} * perWeek);
    g.averageKey = "League Average (" + average + ")";
    g.goalKey = "League Goal (" + goal + ")";
    g.pageAverageLegend = pageWord + " Average (" + average + ")";
    g.pageGoalLegend = pageWord + " Goal (" + goal + ")";
    return g;
}

// The steps the series scale may take, finest first, and the most steps it
// shows: as many as a three- or four-game league's series spread over some
// 300 pins take at 25, about as many labels as the window's plot holds apart.
constexpr std::array<std::int16_t, 6> SeriesSteps{25, 50, 100, 250, 500, 1000};
constexpr std::int64_t MostSeriesScaleSteps = 14;

// The finest step whose automatic scale (one step of room below the lowest
// and above the highest value, as the line chart takes it) holds at most
// MostSeriesScaleSteps steps.
std::int16_t SeriesStep(const std::vector<std::int16_t>& points, std::int16_t emptyValue) {
    std::int64_t lo = emptyValue, hi = emptyValue;
    if (!points.empty()) {
        const auto [low, high] = std::minmax_element(points.begin(), points.end());
        lo = *low;
        hi = *high;
    }
    for (const std::int16_t step : SeriesSteps) {
        const std::int64_t bottom = static_cast<std::int64_t>(WholePart(static_cast<double>(lo) / step)) - 1;
        const std::int64_t top = static_cast<std::int64_t>(WholePart(static_cast<double>(hi + step) / step)) + 1;
        if (top - bottom <= MostSeriesScaleSteps) return step;
    }
    return SeriesSteps.back();
}

}  // namespace

std::vector<FigureBar> AverageGoalLastBars(const League& lg) {
    const int last = WeeksBowled(lg);
    const float lastAverage = AverageOf(WeekSeries(lg, last), WeekGamesBowled(lg, last));
    return {{LeagueAverage(lg), 9, "Avg"}, {static_cast<float>(lg.SeasonGoal), 12, "Goal"}, {lastAverage, 10, "Last"}};
}

std::vector<FigureBar> GameNumberBars(const League& lg) {
    std::vector<FigureBar> bars;
    for (int g = 1; g <= lg.games(); ++g)
        bars.push_back(
            {GameNumberAverage(lg, g), GameNumberColours[static_cast<std::size_t>(g)], "Gm" + std::to_string(g)});
    return bars;
}

LineGraphSeries SeriesGraphSeries(const League& lg) {
    LineGraphSeries g = References(lg, lg.games(), "Series");
    const int weeks = WeeksBowled(lg);
    for (int w = 1; w <= weeks; ++w) g.points.push_back(WeekSeries(lg, w));
    g.step = SeriesStep(g.points, g.emptyScaleValue);
    g.windowPlotLeft = 480;
    g.verticalTitle = "Series";
    g.pageTitleLine1 = "Series";
    g.pageTitleLine2 = "Scores";
    return g;
}

LineGraphSeries RunningAverageGraphSeries(const League& lg) {
    LineGraphSeries g = References(lg, 1, "Season");
    const int weeks = WeeksBowled(lg);
    const RunningValues run(lg);
    for (int w = 1; w <= weeks; ++w) g.points.push_back(ToInt16(WholePart(run.averageThroughWeek(w))));
    g.step = 10;
    g.windowPlotLeft = 550;
    g.verticalTitle = "Average";
    g.pageTitleLine1 = "Running";
    g.pageTitleLine2 = "Average";
    return g;
}

}  // namespace pv
