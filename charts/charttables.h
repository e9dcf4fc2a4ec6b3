#pragma once

// The three program-wide chart tables. A caller fills the entries a chart
// shows immediately before calling DrawBarChart, DrawPieChart or
// DrawLineGraph (chartprimitives.h), which read them and keep nothing.
// Entry i is element i, numbered from 1 as the callers count bars, slices
// and weeks; element 0 is unused.

#include <array>
#include <cstdint>

#include <QString>

namespace pv {

inline constexpr int BarTableSize = 99;
inline constexpr int PieTableSize = 9;
inline constexpr int PointTableSize = 99;

struct BarEntry {
    float value = 0;
    std::uint8_t colour = 0;  // palette number
    QString label;
};

struct PieEntry {
    float share = 0;                 // percent of the full circle
    std::uint8_t fillColour = 0;     // palette number
    std::uint8_t fillStyle = 0;      // a FillStyle code (drawingsurface.h)
    std::uint8_t outlineColour = 0;  // palette number
    QString line1;                   // the two lines of the slice's label
    QString line2;
};

extern std::array<BarEntry, BarTableSize + 1> BarTable;
extern std::array<PieEntry, PieTableSize + 1> PieTable;
// One value per week.
extern std::array<std::int16_t, PointTableSize + 1> PointTable;

// Empties all three tables: zero values and colours, empty labels.
void ResetChartTables();

}  // namespace pv
