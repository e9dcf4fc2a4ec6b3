/*
 * Storage for the chart tables shared program-wide, and their reset to default entries.
 */
#include "charts/charttables.h"

namespace pv {

std::array<BarEntry, BarTableSize + 1> BarTable;
std::array<PieEntry, PieTableSize + 1> PieTable;
std::array<std::int16_t, PointTableSize + 1> PointTable{};

void ResetChartTables()
{
    // Overwrites whole entries, element 0 included, so no old label survives.
    BarTable.fill(BarEntry{});
    PieTable.fill(PieEntry{});
    PointTable.fill(0);
}

}  // namespace pv
