#pragma once

// The three chart routines every chart of the program is drawn with. Each
// reads its table of charttables.h (filled by the caller just before), draws
// on a DrawingSurface and keeps nothing. Coordinates are twips, colours are
// palette numbers (drawingsurface.h). Text goes through textplacement.h in
// fonts 15 and 16 of the surface's font set.
//
// The same call serves a window and the printer. The surface does not say
// which it is, so the caller does, with `device`: on the printer the routines
// thicken the frame and, unless printColour (the PrintColor preference) is 1,
// draw black lines and hatch patterns instead of colours.
//
// Counts beyond the table's size are taken as its size, so a routine never
// reads past its table.

#include <cstdint>

#include <QString>

namespace pv {

class DrawingSurface;

enum class ChartDevice { Window, Printer };

// Bars 1..count of BarTable in the frame (left, top)-(right, bottom), values
// scaleMin (at the bottom) to scaleMax (at the top), a tick and a scale label
// every `step` units. backColour -1 leaves the frame unfilled. A bar below
// scaleMin is not drawn; its label under the axis is. Needs scaleMax >
// scaleMin; a step of 0 or less draws no ticks and no scale labels. Bar
// labels that would run together are drawn in font 15 instead of 16 and,
// still crowded, only every other (every third, ...) bar is labelled on a
// window; on the printer every bar is, the labels taking turns on two
// (three, ...) rows. On a window a value inside a dark bar is white.
// Values wider than their bars are drawn in font 15, centred on their bars
// on a patch of the frame's ground (white on the printer), each moved a
// line down inside its bar or up above it until no two overlap.
void DrawBarChart(DrawingSurface& surface, ChartDevice device, std::int16_t count, std::int16_t left, std::int16_t top,
                  std::int16_t right, std::int16_t bottom, std::int16_t scaleMin, std::int16_t scaleMax,
                  std::int16_t step, std::uint8_t axisColour, std::int16_t backColour, std::uint8_t printColour);

// Slices 1..count of PieTable around (centreX, centreY), the slices together
// centred on 9 o'clock, and the rest of the circle (when the shares add up to
// 0.01 less than 100 or more) as one wedge centred on 3 o'clock. leader is
// the length of the label leader lines; 0 draws no labels. restLabel labels
// the rest when there is one and the label is not blank. Labels of narrow
// neighbouring slices are moved down, or up above the pie's foot, until they
// clear each other, their leaders leading to them. The pie is drawn alike on
// a window and on the printer;
// the caller picks printer fill styles through the table. FillStyle is left
// transparent (1).
void DrawPieChart(DrawingSurface& surface, std::int16_t count, std::int16_t centreX, std::int16_t centreY,
                  std::int16_t radius, std::int16_t leader, std::uint8_t restFillColour, std::uint8_t restOutlineColour,
                  std::uint8_t restFillStyle, const QString& restLabel);

// Points 1..count of PointTable, one per week, in the plot rectangle, with
// week ticks, a grid and scale labels every gridStep units and two
// horizontal reference lines. Point k stands at left + k x dx, dx being
// (right - left) / (count + 1) rounded and at most widestSpacing twips, so
// a short season keeps its weeks close together from the left. An axis
// bound given as 1 is chosen from the points, rounded to roundTo; fixed
// bounds need axisMax > axisMin. With count 0 the automatic bounds come
// from PointTable[1], whatever it holds.
// Week numbers sit on one line under the plot; where they would run
// together only every other (every third, ...) week is numbered.
// On the printer the pen is left at width 3; the print routines reset it.
void DrawLineGraph(DrawingSurface& surface, ChartDevice device, std::int16_t count, std::int16_t left, std::int16_t top,
                   std::int16_t right, std::int16_t bottom, std::int16_t axisMin, std::int16_t axisMax,
                   std::int16_t roundTo, std::int16_t gridStep, std::uint8_t frameColour, std::uint8_t lineColour,
                   std::int16_t backColour, std::int16_t reference1, std::int16_t reference2, std::uint8_t printColour,
                   std::int16_t widestSpacing = 500);

}  // namespace pv
