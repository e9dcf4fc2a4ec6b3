#include "core/statistics.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/leaguerules.h"

namespace pv {
namespace {

bool IsWeek(int w) { return w >= 1 && w <= WeekSlots; }

template <typename T>
T Saturate(std::int64_t v) {
    return static_cast<T>(std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The integer part (rounded down) of a running average, as the highs, lows
// and AverageBeforeWeek compare it. A running average lies in 0..32767,
// because every bowled score does, so truncation is rounding down and the
// result fits.
std::int16_t WholePart(float average) { return static_cast<std::int16_t>(average); }

// The bowled games of one week, columns 1..games(). `high` and `low` mean
// something only when games > 0. All four fields are 32-bit: packing 16-bit
// ones into the returned registers cost a stall in the summary pass.
struct WeekTally {
    std::int32_t games = 0;
    std::int32_t pins = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
};

WeekTally TallyWeek(const League& lg, int w) {
    const auto& score = lg.week(w).Score;
    const int columns = lg.games();
    WeekTally t;
    std::int32_t high = std::numeric_limits<std::int16_t>::min();
    std::int32_t low = std::numeric_limits<std::int16_t>::max();
    for (int g = 1; g <= columns; ++g) {
        const std::int16_t s = score[static_cast<std::size_t>(g)];
        if (!IsBowled(s)) continue;
        ++t.games;
        t.pins += s;
        high = std::max<std::int32_t>(high, s);
        low = std::min<std::int32_t>(low, s);
    }
    if (t.games > 0) {
        t.high = high;
        t.low = low;
    }
    return t;
}

std::int16_t SeriesOf(const WeekTally& t) { return Saturate<std::int16_t>(t.pins); }

// Bowled games and pins over the weeks so far, without adjustments.
struct Running {
    std::int64_t games = 0;
    std::int64_t pins = 0;
};

// One high or low search over the weeks in order. A candidate is taken on
// equality, so the later week wins a tie. A high starts at 0; a low without a
// start value starts above every 16-bit candidate, so its first is taken.
struct Search {
    static constexpr std::int32_t NoValue = 32768;

    bool high;
    std::int32_t value;
    int week = 0;  // the week taken last; 0 while none is

    static Search High() { return {true, 0}; }
    static Search Low() { return {false, NoValue}; }
    static Search LowFrom(std::int16_t start) { return {false, start}; }

    // Selects rather than a branch: whether a week is taken follows the
    // scores, and a mispredicted branch would wait on the average's division.
    void offer(std::int32_t candidate, int w) {
        const bool take = high ? candidate >= value : candidate <= value;
        value = take ? candidate : value;
        week = take ? w : week;
    }

    DatedFigure result(const League& lg) const {
        if (week == 0) return {static_cast<std::int16_t>(value == NoValue ? 0 : value), 0.0, false};
        return {static_cast<std::int16_t>(value), lg.week(week).WeekDate, true};
    }
};

std::int16_t Project(const DatedFigure& f, double& date) {
    if (f.taken) date = f.date;
    return f.value;
}

}  // namespace

float AverageOf(std::int64_t pins, std::int64_t games) {
    if (games <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(pins) / static_cast<double>(games));
}

std::int16_t WeeksBowled(const League& lg) {
    std::int16_t filled = 0;
    for (int w = 1; w <= WeekSlots; ++w) {
        if (!lg.week(w).isEmpty()) ++filled;
    }
    return filled;
}

LeagueSummary Summarize(const League& lg) {
    LeagueSummary s;
    const int weeks = WeeksBowled(lg);
    s.weeksBowled = static_cast<std::int16_t>(weeks);

    Search highGame = Search::High();
    Search lowGame = Search::Low();
    Search highSeries = Search::High();
    Search lowSeries = Search::Low();
    Search highAverage = Search::High();
    // The low average starts from week 1's running average even when no week
    // is bowled; with weeks, week 1 equals it and is taken first.
    const WeekTally first = TallyWeek(lg, 1);
    Search lowAverage = Search::LowFrom(WholePart(AverageOf(first.pins, first.games)));

    Running run;
    float won = 0.0f;
    float lost = 0.0f;
    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        const WeekTally t = TallyWeek(lg, w);

        // The games of a week all carry that week's date, so its highest and
        // lowest game decide the game searches as every game in turn would.
        if (t.games > 0) {
            highGame.offer(t.high, w);
            lowGame.offer(t.low, w);
        }
        const std::int16_t series = SeriesOf(t);
        highSeries.offer(series, w);
        if (t.games == lg.games()) lowSeries.offer(series, w);

        run.games += t.games;
        run.pins += t.pins;
        const std::int16_t average = WholePart(AverageOf(run.pins, run.games));
        highAverage.offer(average, w);
        lowAverage.offer(average, w);

        // Points add up in a 32-bit float, week by week, as stored.
        won += slot.WeekPointsWon;
        lost += slot.WeekPointsLost;
    }

    const std::int64_t games = run.games + lg.AdjGames;
    const std::int64_t pins = run.pins + lg.AdjPins;
    s.gamesBowled = Saturate<std::int16_t>(games);
    s.totalPins = Saturate<std::int32_t>(pins);
    s.leagueAverage = AverageOf(pins, games);
    s.totalPointsWon = won + lg.AdjPointsWon;
    s.totalPointsLost = lost + lg.AdjPointsLost;
    s.highGame = highGame.result(lg);
    s.lowGame = lowGame.result(lg);
    s.highSeries = highSeries.result(lg);
    s.lowSeries = lowSeries.result(lg);
    s.highAverage = highAverage.result(lg);
    s.lowAverage = lowAverage.result(lg);
    return s;
}

std::int16_t GamesBowled(const League& lg) { return Summarize(lg).gamesBowled; }
std::int32_t TotalPins(const League& lg) { return Summarize(lg).totalPins; }
float LeagueAverage(const League& lg) { return Summarize(lg).leagueAverage; }
float TotalPointsWon(const League& lg) { return Summarize(lg).totalPointsWon; }
float TotalPointsLost(const League& lg) { return Summarize(lg).totalPointsLost; }

std::int16_t WeekSeries(const League& lg, int w) { return IsWeek(w) ? SeriesOf(TallyWeek(lg, w)) : 0; }

std::int16_t WeekGamesBowled(const League& lg, int w) {
    return IsWeek(w) ? Saturate<std::int16_t>(TallyWeek(lg, w).games) : 0;
}

RunningValues::RunningValues(const League& lg) {
    // Entry 0 stays 0: no weeks, no games.
    for (int w = 1; w <= WeekSlots; ++w) {
        const WeekTally t = TallyWeek(lg, w);
        const auto i = static_cast<std::size_t>(w);
        m_games[i] = m_games[i - 1] + t.games;
        m_pins[i] = m_pins[i - 1] + t.pins;
    }
}

std::int16_t RunningValues::gamesThroughWeek(int n) const {
    if (n < 0 || n > WeekSlots) return 0;
    return Saturate<std::int16_t>(m_games[static_cast<std::size_t>(n)]);
}

std::int64_t RunningValues::pinsThroughWeek(int n) const {
    if (n < 0 || n > WeekSlots) return 0;
    return m_pins[static_cast<std::size_t>(n)];
}

float RunningValues::averageThroughWeek(int n) const {
    if (n < 0 || n > WeekSlots) return 0.0f;
    const auto i = static_cast<std::size_t>(n);
    return AverageOf(m_pins[i], m_games[i]);
}

std::int16_t RunningValues::averageBeforeWeek(int w) const {
    if (!IsWeek(w)) return 0;
    // Week 1 has no week before it and is measured against its own average.
    return WholePart(averageThroughWeek(w == 1 ? 1 : w - 1));
}

std::int16_t GamesThroughWeek(const League& lg, int n) { return RunningValues(lg).gamesThroughWeek(n); }
float AverageThroughWeek(const League& lg, int n) { return RunningValues(lg).averageThroughWeek(n); }
std::int16_t AverageBeforeWeek(const League& lg, int w) { return RunningValues(lg).averageBeforeWeek(w); }

float GameNumberAverage(const League& lg, int g) {
    if (g < 1 || g > lg.games()) return 0.0f;
    const int weeks = WeeksBowled(lg);
    std::int64_t games = 0;
    std::int64_t pins = 0;
    for (int w = 1; w <= weeks; ++w) {
        const std::int16_t s = lg.week(w).Score[static_cast<std::size_t>(g)];
        if (!IsBowled(s)) continue;
        ++games;
        pins += s;
    }
    return AverageOf(pins, games);
}

std::int16_t HighGame(const League& lg, double& date) { return Project(Summarize(lg).highGame, date); }
std::int16_t LowGame(const League& lg, double& date) { return Project(Summarize(lg).lowGame, date); }
std::int16_t HighSeries(const League& lg, double& date) { return Project(Summarize(lg).highSeries, date); }
std::int16_t LowSeries(const League& lg, double& date) { return Project(Summarize(lg).lowSeries, date); }
std::int16_t HighAverage(const League& lg, double& date) { return Project(Summarize(lg).highAverage, date); }
std::int16_t LowAverage(const League& lg, double& date) { return Project(Summarize(lg).lowAverage, date); }

std::string LaneConditionName(const League& lg, std::uint8_t condition) {
    // Only 0..6 have a slot; any other number is not slot 90's text but the
    // literal name.
    if (condition >= LaneConditions) return "Unsure";
    return lg.ExtraText[static_cast<std::size_t>(FirstLaneConditionText + condition)].trimmed();
}

std::string BallNameOf(const League& lg, std::uint8_t ball) {
    const std::size_t index = ball < BallCount ? ball : 0;
    return lg.BallName[index].trimmed();
}

}  // namespace pv

namespace pv {

std::int64_t PinsThroughWeek(const League& lg, int n) { return RunningValues(lg).pinsThroughWeek(n); }

LeagueTotals WholeLeagueTotals(const League& lg) {
    const int weeks = WeeksBowled(lg);
    std::int64_t pins = lg.AdjPins;
    std::int64_t games = lg.AdjGames;
    for (int w = 1; w <= weeks; ++w) {
        const WeekTally t = TallyWeek(lg, w);
        games += t.games;
        pins += t.pins;
    }
    return {pins, games};
}

}  // namespace pv
