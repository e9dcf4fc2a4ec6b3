#pragma once

// A small league with games entered frame by frame, for the tests of the
// frames file, the dump and the CSV commands: a perfect game but for a
// 7-10 on the last ball, a game of every kind of frame (spares single,
// multi-pin and split, a foul, an open split, count-only balls, a strike,
// a spare in the tenth), nine-and-miss, one game whose score was changed in
// the grid and one stored for a date the league has no week of.

#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/frames.h"
#include "core/leaguerecord.h"

namespace pvtest {

// A ball as the dump and the frames file write it: the pins standing after
// it ("7 10", "" for none, "?" for a ball entered as a count only).
struct BallRow {
    int frame;
    int ball;
    int down;
    std::string_view standing;
    bool foul = false;
};

inline pv::PinSet PinsOf(std::string_view text)
{
    pv::PinSet pins = pv::NoPins;
    int pin = 0;
    for (const char c : std::string(text) + " ") {
        if (c >= '0' && c <= '9') {
            pin = pin * 10 + (c - '0');
        } else if (pin > 0) {
            pins = static_cast<pv::PinSet>(pins | pv::PinBit(pin));
            pin = 0;
        }
    }
    return pins;
}

inline pv::FrameBalls BallsOf(std::initializer_list<BallRow> rows)
{
    pv::FrameBalls balls;
    for (const BallRow& r : rows) {
        pv::FrameBall ball;
        ball.frame = r.frame;
        ball.ball = r.ball;
        ball.down = r.down;
        if (r.standing != "?") ball.standing = PinsOf(r.standing);
        ball.foul = r.foul;
        balls.push_back(ball);
    }
    return balls;
}

// Strikes up to the tenth's last ball, which leaves the 7-10: 298.
inline pv::FrameBalls StrikesToASplit()
{
    pv::FrameBalls balls;
    for (int f = 1; f <= 9; ++f) balls.push_back(BallsOf({{f, 1, 10, ""}}).front());
    for (const pv::FrameBall& b : BallsOf({{10, 1, 10, ""}, {10, 2, 10, ""}, {10, 3, 8, "7 10"}})) balls.push_back(b);
    return balls;
}

inline pv::FrameBalls EveryKindOfFrame()
{
    return BallsOf({
        {1, 1, 9, "7"},
        {1, 2, 1, ""},  // single-pin spare
        {2, 1, 0, "1 2 3 4 5 6 7 8 9 10", true},
        {2, 2, 10, ""},  // a foul, then a spare
        {3, 1, 8, "7 10"},
        {3, 2, 0, "7 10"},  // the 7-10 missed
        {4, 1, 8, "?"},
        {4, 2, 1, "?"},  // a count only
        {5, 1, 7, "2 4 5"},
        {5, 2, 3, ""},   // multi-pin spare
        {6, 1, 10, ""},  // strike
        {7, 1, 9, "10"},
        {7, 2, 0, "10"},  // the 10 missed
        {8, 1, 6, "4 6 7 10"},
        {8, 2, 4, ""},  // split converted
        {9, 1, 9, "7"},
        {9, 2, 1, ""},  // spare
        {10, 1, 10, ""},
        {10, 2, 9, "3"},
        {10, 3, 1, ""},  // strike, spare fill
    });
}

inline pv::FrameBalls NineAndMiss()
{
    pv::FrameBalls balls;
    for (int f = 1; f <= 10; ++f)
        for (const pv::FrameBall& b : BallsOf({{f, 1, 9, "10"}, {f, 2, 0, "10"}})) balls.push_back(b);
    return balls;
}

inline constexpr const char* FramesLeagueIdentity = "0123456789abcdef0123456789abcdef";

inline pv::GameFrames GameOf(double date, int game, pv::FrameBalls balls)
{
    pv::GameFrames frames;
    frames.weekDate = date;
    frames.game = game;
    frames.balls = std::move(balls);
    frames.total = pv::ScoreOf(frames.balls).total;
    return frames;
}

inline double FramesWeek1() { return pv::DateSerial(2026, 9, 14); }
inline double FramesWeek2() { return pv::DateSerial(2026, 9, 21); }

// The games the database holds for FramesLeague, in date and game order.
inline std::vector<pv::GameFrames> FramesLeagueGames()
{
    return {
        GameOf(FramesWeek1(), 1, StrikesToASplit()),
        GameOf(FramesWeek1(), 2, EveryKindOfFrame()),
        GameOf(FramesWeek2(), 1, NineAndMiss()),
        GameOf(FramesWeek2(), 2, EveryKindOfFrame()),            // the grid's score differs
        GameOf(pv::DateSerial(2026, 12, 25), 1, NineAndMiss()),  // no week of that date
    };
}

// Two weeks of three games; the games with frames carry their totals,
// except week 2's second game, and game 3 of each week has a score alone.
inline pv::League FramesLeague()
{
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Frame Night";
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = 3;
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Spare Ball";
    lg.StartDate = FramesWeek1();
    lg.ExtraText[pv::IdentityText] = FramesLeagueIdentity;
    lg.ExtraText[pv::FolderText] = "Fall 2026";
    const std::vector<pv::GameFrames> games = FramesLeagueGames();

    pv::WeekSlot& one = lg.week(1);
    one.WeekDate = FramesWeek1();
    one.Score = {-1,
                 static_cast<std::int16_t>(games[0].total),
                 static_cast<std::int16_t>(games[1].total),
                 150,
                 -1,
                 -1,
                 -1,
                 -1,
                 -1,
                 -1};
    one.BallUsed = {0, 1, 2, 1, 0, 0, 0, 0, 0, 0};
    one.LaneCond = {0, 2, 2, 3, 0, 0, 0, 0, 0, 0};
    pv::WeekSlot& two = lg.week(2);
    two.WeekDate = FramesWeek2();
    two.Score = {-1,
                 static_cast<std::int16_t>(games[2].total),
                 static_cast<std::int16_t>(games[3].total + 1),
                 170,
                 -1,
                 -1,
                 -1,
                 -1,
                 -1,
                 -1};
    two.BallUsed = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    two.LaneCond = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return lg;
}

}  // namespace pvtest
