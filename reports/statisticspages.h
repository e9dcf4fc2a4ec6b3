#pragma once

// The printed pages of the statistics windows: league statistics, the four
// breakdowns, scores within range, and the one-game, week and game-number
// pages. Each page prints the figures its window shows, from the same
// routine of core (leaguestatsfigures.h, breakdowns.h, rangefigures.h,
// weekgamefigures.h), laid out in twips on a DrawingSurface after the page
// header. Charts are drawn in the printer's mode: black lines and hatching
// unless `colour` (the PrintColor preference is 1).
//
// The league statistics and scores-within-range pages print step by step
// (each text, line or chart one step, so a failing step can be retried);
// the others are one body in the job-retry flow.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/leaguestatsfigures.h"
#include "core/rangefigures.h"
#include "reports/reportframe.h"

namespace pv {

class DrawingSurface;
struct League;

// What a window holds when its "&Print" is pressed: the thresholds of the
// league statistics window's last counts, the range window's last limits,
// the subjects of the one-game, week and game-number windows.
// The defaults are what the windows show as they open (the series threshold
// follows the games per week, so it is given by the caller).
struct StatisticsInputs {
    std::int16_t gamesThreshold = DefaultGamesThreshold;
    std::int16_t seriesThreshold = 600;
    std::int16_t lowLimit = InitialLowLimit;
    std::int16_t highLimit = InitialHighLimit;
    int cellWeek = 0;  // the one-game window's week and game
    int cellGame = 0;
    int week = 0;        // the week window's week
    int gameNumber = 0;  // the game-number window's game number
};

// The thresholds and limits of the windows as they open on `lg`; no subject.
StatisticsInputs OpeningInputs(const League& lg);

enum class StatisticsPage {
    LeagueStatistics,
    ByBall,
    ByLaneCondition,
    ByMonth,
    ByLaneNumber,
    ScoresWithinRange,
    SingleGame,
    Week,
    GameNumber,
};

// One page ready to print: its job (header title completed) and what it
// draws after the header, as a body (job retry) or as steps (step retry).
struct StatisticsPrint {
    PrintJob job;
    PageBody body;
    std::vector<PrintStep> steps;
};

// The page of `page` for `lg` with `inputs`; nothing when its subject is not
// in the league (a week beyond WeeksBowled, a game number beyond
// GamesPerWeek, a game not bowled). The page's figures are taken now.
std::optional<StatisticsPrint> PrepareStatisticsPrint(StatisticsPage page, const League& lg,
                                                      const StatisticsInputs& inputs, bool colour);

// Runs the page's flow: RunPrintJob or RunStepPrint as its job names.
void RunStatisticsPrint(const StatisticsPrint& print, const PrinterSource& printer = SystemPrinter);

// The page as one document on `surface` without any question
// (PrintDocument or PrintStepDocument), its header in colour when `colour`
// (as the page was prepared), for pinvale-print.
PrintResult PrintStatisticsDocument(const StatisticsPrint& print, DrawingSurface& surface, bool colour);

// The bodies, each drawn after PageHeader (exposed for tests of positions).
void ByBallPage(DrawingSurface& s, const League& lg, bool colour);
void ByLaneConditionPage(DrawingSurface& s, const League& lg, bool colour);
void ByMonthPage(DrawingSurface& s, const League& lg, bool colour);
void ByLaneNumberPage(DrawingSurface& s, const League& lg, bool colour);
// Game g of week w; needs HasBowledGame.
void SingleGamePage(DrawingSurface& s, const League& lg, int w, int g, bool colour);
// Week w, 1..WeeksBowled.
void WeekPage(DrawingSurface& s, const League& lg, int w, bool colour);
// Game number g, 1..GamesPerWeek.
void GameNumberPage(DrawingSurface& s, const League& lg, int g, bool colour);

// The steps of the two step-retry pages, after the header steps. The
// range list holds six columns of 40 entries a page; a longer list goes on
// to further pages, each with the page header and "continued".
std::vector<PrintStep> LeagueStatisticsSteps(const League& lg, std::int16_t gamesThreshold,
                                             std::int16_t seriesThreshold, bool colour);
std::vector<PrintStep> ScoresWithinRangeSteps(const League& lg, std::int16_t low, std::int16_t high, bool colour);

// What a window's "&Print" does: prepares the page of `page` for `lg` with
// `inputs` and runs its flow; nothing when its subject is not in the league.
void PrintStatisticsPage(StatisticsPage page, const League& lg, const StatisticsInputs& inputs, bool colour,
                         const PrinterSource& printer = SystemPrinter);

}  // namespace pv
