#pragma once

// A small league bowled frame by frame, for the tests of the frame windows,
// pages and tools: three games whose figures are easy to tell apart.
//   week 1 game 1: twelve strikes, 300 (ball 1, lane condition 2)
//   week 1 game 2: 9 leaving the 10 pin, spared, every frame, fill 9: 190
//                  (ball 2, lane condition 0)
//   week 2 game 1: 8 leaving the 7-10, missed, every frame: 80 (ball 1,
//                  lane condition 2)
// Week 2 game 2 has a score and no frames. Core types only.

#include <string>
#include <vector>

#include "core/dates.h"
#include "core/frames.h"
#include "core/leaguerecord.h"

namespace pvtest {

inline constexpr char FramesLeagueIdentity[] = "0123456789abcdef0123456789abcdef";

inline pv::FrameBall Thrown(int frame, int ball, int down, pv::PinSet standing)
{
    return pv::FrameBall{frame, ball, down, standing, false};
}

inline pv::FrameBalls PerfectGame()
{
    pv::FrameBalls balls;
    for (int f = 1; f <= 9; ++f) balls.push_back(Thrown(f, 1, 10, pv::NoPins));
    for (int b = 1; b <= 3; ++b) balls.push_back(Thrown(10, b, 10, pv::NoPins));
    return balls;
}

inline pv::FrameBalls NineSpareGame()
{
    pv::FrameBalls balls;
    for (int f = 1; f <= 10; ++f) {
        balls.push_back(Thrown(f, 1, 9, pv::PinBit(10)));
        balls.push_back(Thrown(f, 2, 1, pv::NoPins));
    }
    balls.push_back(Thrown(10, 3, 9, pv::PinBit(10)));
    return balls;
}

inline pv::FrameBalls SplitOpenGame()
{
    const pv::PinSet split = pv::PinBit(7) | pv::PinBit(10);
    pv::FrameBalls balls;
    for (int f = 1; f <= 10; ++f) {
        balls.push_back(Thrown(f, 1, 8, split));
        balls.push_back(Thrown(f, 2, 0, split));
    }
    return balls;
}

// The league as the datafile holds it: scores equal to the frames' totals,
// so that every game's frames agree with it.
inline pv::League FramesLeague(bool withIdentity = true)
{
    pv::League lg;
    lg.LeagueDescription = "Frame Rollers";
    lg.BowlerName = "Pat Bowler";
    lg.ExtraText[pv::FolderText] = "2026-27";
    if (withIdentity) lg.ExtraText[pv::IdentityText] = FramesLeagueIdentity;
    lg.GamesPerWeek = 2;
    lg.StartDate = pv::DateSerial(2026, 9, 7);
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Pearl";
    const int scores[2][2] = {{300, 190}, {80, 150}};
    const int balls[2][2] = {{1, 2}, {1, 1}};
    const int conditions[2][2] = {{2, 0}, {2, 2}};
    for (int w = 1; w <= 2; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = pv::DateSerial(2026, 9, 7) + 7.0 * (w - 1);
        for (int g = 1; g <= 2; ++g) {
            slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
            slot.BallUsed[std::size_t(g)] = std::uint8_t(balls[w - 1][g - 1]);
            slot.LaneCond[std::size_t(g)] = std::uint8_t(conditions[w - 1][g - 1]);
        }
    }
    return lg;
}

// The stored frames of FramesLeague's three games.
inline std::vector<pv::GameFrames> FramesOfLeague()
{
    const double first = pv::DateSerial(2026, 9, 7);
    return {
        {first, 1, PerfectGame(), 300},
        {first, 2, NineSpareGame(), 190},
        {first + 7.0, 1, SplitOpenGame(), 80},
    };
}

}  // namespace pvtest
