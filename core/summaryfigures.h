#pragma once

// The texts of the summary panel and of the status bar it fills, exactly as
// shown (UTF-8). The panel only puts them on its labels; the dial draws its
// own pointers and counters from the league's totals.

#include <array>
#include <string>

#include "core/handicap.h"
#include "core/leaguerecord.h"

namespace pv {

// One high or low: its value and the line under it, "on mm/dd/yy" or
// "No Score" when the value is 0.
struct DatedFigureTexts {
    std::string value;
    std::string date;
};

struct SummaryFigures {
    std::string bowlerName;
    std::string average;  // "##0.00", the exact quotient rounded once
    std::string goal;
    std::string houseName;
    std::string leagueName;
    std::string leagueDayTime;
    std::string startDate;  // "mmm d, yyyy"; empty for an empty date
    std::string endDate;
    std::string teamName;
    std::array<std::string, MemberCount> members;  // members 1..5
    std::string pointsWon;                         // "##0.0"
    std::string pointsLost;
    std::string winPercent;
    // In the panel's order: high game, series, average, then the lows.
    std::array<DatedFigureTexts, 6> highsAndLows;
    // A handicap league's high handicap game and series, shown under the
    // highs; both empty and `handicap` false otherwise.
    bool handicap = false;
    std::array<DatedFigureTexts, 2> handicapHighs;
    std::string leagueDescription;  // status bar panel 1
    std::string today;              // status bar panel 3, "Friday, Jan 24 1997"
};

// The figures of `league`, with `today` (a day serial) for the status bar
// and the league's handicap settings.
SummaryFigures SummaryFiguresOf(const League& league, double today, const HandicapSettings& handicap = {});

}  // namespace pv
