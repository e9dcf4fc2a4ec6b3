#pragma once

// Games written the way a frame box shows them, for the frame tests:
// "X 7/ 9- F6 8(7 10)/ 7?2?" where X, /, - and digits are balls, F a foul,
// blanks are ignored, "(7 10)" after a ball gives the pins it leaves
// standing and "?" makes it a count-only ball. Without either, a ball knocks
// down the highest-numbered pins standing (so "8" leaves the 1 and 2 and no
// split), and a ball after a count-only ball at the same rack is count-only
// too.

#include <cstddef>
#include <string_view>

#include "core/frames.h"

namespace pv::testing {

inline FrameBalls BallsOf(std::string_view marks)
{
    FrameBalls balls;
    std::size_t i = 0;
    while (i < marks.size()) {
        const char c = marks[i++];
        if (c == ' ') continue;
        const NextBall at = NextBallOf(balls);
        FrameBall ball;
        ball.frame = at.frame;
        ball.ball = at.ball;
        ball.foul = c == 'F';
        ball.down = c == 'X' ? 10 : c == '/' ? at.pinsStanding : (c == '-' || c == 'F') ? 0 : c - '0';
        if (i < marks.size() && marks[i] == '(') {
            PinSet standing = NoPins;
            int pin = 0;
            for (++i; marks[i] != ')'; ++i) {
                if (marks[i] == ' ') {
                    standing |= PinBit(pin);
                    pin = 0;
                } else {
                    pin = pin * 10 + (marks[i] - '0');
                }
            }
            ++i;
            if (pin != 0) standing |= PinBit(pin);
            ball.standing = standing;
        } else if (i < marks.size() && marks[i] == '?') {
            ++i;
        } else if (at.rack) {
            PinSet standing = *at.rack;
            for (int p = 10, down = ball.down; p >= 1 && down > 0; --p)
                if ((standing & PinBit(p)) != 0) {
                    standing &= static_cast<PinSet>(~PinBit(p));
                    --down;
                }
            ball.standing = standing;
        }
        balls.push_back(ball);
    }
    return balls;
}

}  // namespace pv::testing
