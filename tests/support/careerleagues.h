#pragma once

// A small career of five leagues, in datafile order, for the career tests of
// core, the window and the tools. Its figures are worked out by hand in
// tests/core/test_careerfigures.cpp.
//
//  1 "Summer Trio"    3 games, 05/06/97, "1997 Summer": a 300 (tied with
//                     Thursday Four's, which starts earlier), a triplicate
//                     of 100s and a week of three missed games.
//  2 "Tuesday Trio"   3 games, 09/03/96, "1996-97": a 600 series, a
//                     triplicate of 170s, adjustments of 6 games / 1000 pins.
//  3 "New League"     3 games, 09/03/96 (the same day as record 2), no
//                     folder name, no weeks.
//  4 "Thursday Four"  4 games, 09/05/96, "1996-97": a 300 in a 700 series
//                     with a missed game, two 850 series.
//  5 "Damaged"        200 games per week, no start date, "Damaged Season":
//                     scores of 30000, 250 and -5 in its one week.

#include <initializer_list>
#include <vector>

#include "core/dates.h"
#include "core/leaguerecord.h"

namespace pvtest {

struct CareerWeek {
    double date;
    std::vector<int> scores;  // games 1.. of the week; the rest stay -1
};

inline pv::League CareerLeague(const char* description, const char* folder, int gamesPerWeek, double start,
                               std::initializer_list<CareerWeek> weeks)
{
    pv::League lg;
    lg.LeagueDescription = description;
    lg.BowlerName = "Pat Bowler";
    lg.ExtraText[pv::FolderText] = folder;
    lg.GamesPerWeek = static_cast<std::uint8_t>(gamesPerWeek);
    lg.StartDate = start;
    int w = 0;
    for (const CareerWeek& week : weeks) {
        pv::WeekSlot& slot = lg.week(++w);
        slot.WeekDate = week.date;
        for (std::size_t g = 0; g < week.scores.size(); ++g)
            slot.Score[g + 1] = static_cast<std::int16_t>(week.scores[g]);
    }
    return lg;
}

inline std::vector<pv::League> CareerLeagues()
{
    using pv::DateSerial;
    pv::League summer = CareerLeague("Summer Trio", "1997 Summer", 3, DateSerial(1997, 5, 6),
                                     {{DateSerial(1997, 5, 6), {300, -1, -1}},
                                      {DateSerial(1997, 5, 13), {100, 100, 100}},
                                      {DateSerial(1997, 5, 20), {-1, -1, -1}}});
    pv::League tuesday = CareerLeague("Tuesday Trio", "1996-97", 3, DateSerial(1996, 9, 3),
                                      {{DateSerial(1996, 9, 3), {150, 160, 170}},
                                       {DateSerial(1996, 9, 10), {200, 210, 190}},
                                       {DateSerial(1996, 9, 17), {170, 170, 170}}});
    tuesday.AdjGames = 6;
    tuesday.AdjPins = 1000;
    pv::League empty = CareerLeague("New League", "", 3, DateSerial(1996, 9, 3), {});
    pv::League thursday = CareerLeague("Thursday Four", "1996-97", 4, DateSerial(1996, 9, 5),
                                       {{DateSerial(1996, 9, 5), {300, 180, -1, 220}},
                                        {DateSerial(1996, 9, 12), {250, 210, 200, 190}},
                                        {DateSerial(1996, 9, 19), {250, 210, 200, 190}}});
    pv::League damaged =
        CareerLeague("Damaged", "Damaged Season", 200, pv::EmptyDate, {{DateSerial(1997, 1, 7), {30000, 250, -5}}});
    return {summer, tuesday, empty, thursday, damaged};
}

}  // namespace pvtest
