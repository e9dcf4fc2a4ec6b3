#pragma once

// The Pin-O-Meter: a dial of the league average against the season goal,
// with odometer counters of the games and pins bowled. It draws on any
// DrawingSurface (normally the summary panel's black picture) in twips.
//
// Values are placed on a 216-degree scale that runs counter-clockwise from
// the lower right (the highest value) over the top to the lower left (the
// lowest): a value v sits at the angle pi * (1.1 - 1.2 * (v - lowest) /
// (highest - lowest)) radians, counter-clockwise from 3 o'clock, and a point
// at angle a and distance d lies at (centreX + d cos a, centreY - d sin a).

#include <array>
#include <cstdint>

#include <QString>

namespace pv {

class DrawingSurface;

// What the dial is drawn with, in the order the caller passes it.
struct PinOMeter {
    int labelFont = 14;  // font number of the mark labels
    int centreX = 0;     // twips
    int centreY = 0;
    int radius = 0;
    // Palette numbers 0..15: mark labels, scale (arc and marks), average
    // pointer, goal pointer, hub, counter captions, counter totals.
    std::array<int, 7> colours{};
    int lowest = 0;         // value at the lower left end of the scale
    int highest = 0;        // value at the lower right end; above `lowest`
    int numberedMarks = 0;  // at least 2
    int smallMarks = 0;     // at least 2
    int average = 0;
    int goal = 0;
    // 32-bit: a long league's pin total passes the 16-bit range.
    std::int32_t pins = 0;
    std::int32_t games = 0;
    QString pinsCaption;
    QString gamesCaption;
};

// The font of the counter captions and totals.
inline constexpr int CounterFont = 15;

// The angle (radians) of `value` on the dial's scale. A value outside
// lowest..highest is held at the nearer end, as a needle rests on its stop.
double DialAngle(const PinOMeter& dial, double value);

// The counter text of a total: the digits with leading zeros to `digits`
// places, like an odometer; a total with more digits shows them all, a
// negative total shows as 0.
QString CounterText(std::int32_t total, int digits);

// Draws the dial on `surface` over what is there (the caller clears it).
// A dial whose highest value is not above its lowest, or with fewer than two
// marks of either kind, draws nothing.
void DrawPinOMeter(DrawingSurface& surface, const PinOMeter& dial);

}  // namespace pv
