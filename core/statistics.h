#pragma once

// The league's numbers, defined once. Every function is a pure function of
// the league it is given (normally CurrentLeague.league): nothing reads a
// file, keeps a cache or reports an error; every division by a count that is
// 0 or less yields 0.
//
// Conventions: a week slot is filled when its date is not EmptyDate; the
// bowled weeks are slots 1..WeeksBowled. Only games 1..GamesPerWeek (at most
// 9) count. A game is bowled when its score is 0 or more. Whole-league totals
// include the mid-season adjustments; per-week and running figures never do.
// Averages are computed in double and stored as 32-bit floats. The highs and
// lows take a candidate on equality, so ties go to the later week, and write
// the date out-parameter only when they take a week.

#include <array>
#include <cstdint>
#include <string>

#include "core/leaguerecord.h"

namespace pv {

// Counts and sums are taken in wide integers, so a large AdjGames or damaged
// scores cannot wrap them; a result beyond its type is returned at the nearest
// limit. LeagueAverage divides the wide totals, not the limited ones.
// The one definition of an average: pins / games computed in double and kept
// as a 32-bit float; 0 when games is 0 or less. Every figure below uses it,
// and so do windows that show an average of games not yet stored.
float AverageOf(std::int64_t pins, std::int64_t games);

std::int16_t WeeksBowled(const League& lg);
std::int16_t GamesBowled(const League& lg);
std::int32_t TotalPins(const League& lg);
float LeagueAverage(const League& lg);
float TotalPointsWon(const League& lg);
float TotalPointsLost(const League& lg);

// w is a week number 1..99 (0 allowed for WeekGamesBowled, which gives 0).
// A week number or count outside its range reads no slot and gives 0.
std::int16_t WeekSeries(const League& lg, int w);
std::int16_t WeekGamesBowled(const League& lg, int w);
// n is a week count 0..99. Each call counts from week 1: a figure that needs
// these for many weeks takes them from a RunningValues table instead.
std::int16_t GamesThroughWeek(const League& lg, int n);
float AverageThroughWeek(const League& lg, int n);
// The average a game of week w is measured against: the whole part of the
// running average through week w - 1, or through week 1 for week 1.
std::int16_t AverageBeforeWeek(const League& lg, int w);
// g is a game number 1..9; a column beyond GamesPerWeek gives 0.
float GameNumberAverage(const League& lg, int g);

// Highs and lows; `date` receives the WeekDate of the week taken last.
std::int16_t HighGame(const League& lg, double& date);
std::int16_t LowGame(const League& lg, double& date);
std::int16_t HighSeries(const League& lg, double& date);
std::int16_t LowSeries(const League& lg, double& date);
std::int16_t HighAverage(const League& lg, double& date);
std::int16_t LowAverage(const League& lg, double& date);

// One high or low as the summary panel shows it. `taken` tells whether a
// week was taken; only then is `date` that week's WeekDate (the named search
// would have written it).
struct DatedFigure {
    std::int16_t value = 0;
    double date = 0.0;
    bool taken = false;
};

// Every whole-league figure of the summary panel. Each field equals the named
// function of the same meaning, bit for bit.
struct LeagueSummary {
    std::int16_t weeksBowled = 0;
    std::int16_t gamesBowled = 0;
    std::int32_t totalPins = 0;
    float leagueAverage = 0.0f;
    float totalPointsWon = 0.0f;
    float totalPointsLost = 0.0f;
    DatedFigure highGame, lowGame, highSeries, lowSeries, highAverage, lowAverage;
};

// Computes the summary in one pass over the bowled weeks (the running
// averages are kept as a running sum and count, so the cost is linear). The
// whole-league functions above and the six searches are projections of it.
LeagueSummary Summarize(const League& lg);

// The running games and pins over the week slots, counted in one pass over
// the league, so that a figure needing them for every week costs linear
// time in the weeks: for each count n in 0..99, the bowled games and pins of
// slots 1..n, without adjustments. The table is built from the league it is
// given and keeps no reference to it; build it again after the league
// changes. Each accessor equals the function of the same name, bit for bit
// (those are the table's projections), with the same ranges: a count or
// week outside its range gives 0.
class RunningValues {
public:
    explicit RunningValues(const League& lg);

    std::int16_t gamesThroughWeek(int n) const;
    std::int64_t pinsThroughWeek(int n) const;
    float averageThroughWeek(int n) const;
    std::int16_t averageBeforeWeek(int w) const;

private:
    std::array<std::int64_t, WeekSlots + 1> m_games{};
    std::array<std::int64_t, WeekSlots + 1> m_pins{};
};

// The trimmed name of lane condition 0..6 (ExtraText 90..96); "Unsure" for
// any other number.
std::string LaneConditionName(const League& lg, std::uint8_t condition);

// The trimmed name of the ball with index `ball`; an index above 5 (damaged
// data) names ball 0, "Unknown".
std::string BallNameOf(const League& lg, std::uint8_t ball);

}  // namespace pv

namespace pv {

// The pins of the bowled games of weeks 1..n, without adjustments, in a wide
// integer: with GamesThroughWeek the exact numerator and denominator of
// AverageThroughWeek, for showing the running average rounded once. A count
// outside 0..99 gives 0.
std::int64_t PinsThroughWeek(const League& lg, int n);

// The whole-league pins and games, adjustments included, in wide integers:
// the exact numerator and denominator of LeagueAverage, unlimited by the
// 16- and 32-bit results of TotalPins and GamesBowled.
struct LeagueTotals {
    std::int64_t pins = 0;
    std::int64_t games = 0;
};
LeagueTotals WholeLeagueTotals(const League& lg);

}  // namespace pv
