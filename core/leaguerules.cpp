/*
 * Holds shared checks and texts for a league's data; CloseWeekGaps alone changes the league it is
 * given.
 */
#include "core/leaguerules.h"

#include <cmath>

#include "core/formatting.h"

namespace pv {

bool IsScoreInRange(double value) {
    return value >= LowestScore && value <= HighestScore && value == std::trunc(value);
}

std::string FolderNameOf(const League& league) {
    std::string name = league.ExtraText[FolderText].trimmed();
    return name.empty() ? std::string(DefaultFolderName) : name;
}

void CloseWeekGaps(League& league) {
    int to = 1;
    for (int from = 1; from <= WeekSlots; ++from) {
        if (league.week(from).isEmpty()) continue;
        // `to` never passes `from`, so no slot is overwritten before it is read: dated slots 1, 3
        // and 4 end in 1, 2 and 3.
        if (to != from) league.week(to) = league.week(from);
        ++to;
    }
    for (; to <= WeekSlots; ++to) league.week(to) = EmptyWeekSlot();
}

std::string WinPercentText(float won, float lost) {
    const double played = static_cast<double>(won) + static_cast<double>(lost);
    // The negated test also sends NaN to "0.00".
    if (!(played > 0)) return "0.00";
    return FormatPercentage(static_cast<double>(won), played, "##0.00");
}

}  // namespace pv
