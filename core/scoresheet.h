#pragma once

// The score sheet's content: one row per bowled week with the texts it
// prints and the marks it carries, the averages row and the page split.
// The printed page, pinvale-print and the tests all read it from here.
//
// Marks: a league high (game, series, whole part of the running average) is
// outlined wherever it occurs, so ties are all outlined; a game or series at
// or above the average used for its week (AverageBeforeWeek: week 1 is
// judged against its own average) is underlined. A game not bowled has an
// empty text and no mark; a week with no game bowled has no series mark, and
// no running-average mark while no game at all has been bowled.

#include <string>
#include <vector>

#include "core/handicap.h"
#include "core/leaguerecord.h"

namespace pv {

// The first page holds weeks 1..50; the page break follows week 50, so a
// league of 50 weeks or more prints two pages.
inline constexpr int ScoreSheetFirstPageRows = 50;

struct ScoreSheetGame {
    std::string text;  // the score, or "" when the game was not bowled
    bool underline = false;
    bool outline = false;
};

struct ScoreSheetRow {
    std::string week;                   // "3"
    std::string date;                   // "mmm dd, yyyy"
    std::string lanes;                  // WeekLanes as stored, without its trailing blanks, UTF-8
    std::vector<ScoreSheetGame> games;  // games 1..GamesPerWeek
    std::string series;                 // WeekSeries, "0" for a week with no game bowled
    bool seriesOutline = false;
    bool seriesUnderline = false;
    std::string average;  // AverageThroughWeek in "##0.00"
    bool averageOutline = false;
    // A handicap league's week handicap and handicap series; "" otherwise.
    std::string handicap;
    std::string handicapSeries;
};

struct ScoreSheet {
    int gamesPerWeek = 0;
    std::vector<ScoreSheetRow> rows;        // weeks 1..WeeksBowled
    std::vector<std::string> gameAverages;  // GameNumberAverage of games 1..N, "##0.00"
    int pages = 1;
    // A handicap league prints the two handicap columns after the series and
    // its rule ("Handicap: 90% of 220") under the header; "" otherwise.
    bool handicap = false;
    std::string handicapRule;
};

// The pages a score sheet of `weeksBowled` weeks prints: 1, or 2 from 50 on.
int ScoreSheetPages(int weeksBowled);

// The sheet of `lg`; with the league's handicap settings when it has them
// (settings that are off print the sheet without handicap).
ScoreSheet ScoreSheetOf(const League& lg, const HandicapSettings& handicap = {});

}  // namespace pv
