/*
 * Tests a league record for values outside the ranges it may hold, closes holes in its week list,
 * and derives the folder name and win percentage shown for it. Nothing is kept between calls, and
 * CloseWeekGaps alone changes the league it is given.
 */
#include "core/leaguerules.h"

#include <cmath>

#include "core/dates.h"
#include "core/formatting.h"

namespace pv {

bool IsScoreInRange(double value) {
    return value >= LowestScore && value <= HighestScore && value == std::trunc(value);
}

std::string RecordFault(const League& league) {
    if (league.GamesPerWeek < 1 || league.GamesPerWeek > MaxGames) {
        return "games per week of " + std::to_string(league.GamesPerWeek) + ", not 1 to 9";
    }
    for (int w = 1; w <= WeekSlots; ++w) {
        const WeekSlot& slot = league.week(w);
        if (slot.WeekDate != EmptyDate && !IsShowableDate(slot.WeekDate)) {
            return "a week date that is no day, in week " + std::to_string(w);
        }
        for (int g = 1; g <= MaxGames; ++g) {
            const int score = slot.Score[static_cast<std::size_t>(g)];
            if (!IsScoreInRange(score)) {
                return "a score of " + std::to_string(score) + " in week " + std::to_string(w) + ", game " +
                       std::to_string(g);
            }
        }
    }
    return {};
}

std::string FolderNameOf(const League& league) {
    std::string name = league.ExtraText[FolderText].trimmed();
    return name.empty() ? std::string(DefaultFolderName) : name;
}

void CloseWeekGaps(League& league) {
    int to = 1;
    for (int from = 1; from <= WeekSlots; ++from) {
        if (league.week(from).isEmpty()) continue;
        // `to` never passes `from`, so a slot is read before it is overwritten: with weeks 1 and 3
        // filled, 3 is copied to 2, and the loop below empties slots 3 onward.
        if (to != from) league.week(to) = league.week(from);
        ++to;
    }
    for (; to <= WeekSlots; ++to) league.week(to) = EmptyWeekSlot();
}

std::string WinPercentText(float won, float lost) {
    const double played = static_cast<double>(won) + static_cast<double>(lost);
    // The negated test also sends a NaN total to 0.00.
    if (!(played > 0)) return "0.00";
    return FormatPercentage(static_cast<double>(won), played, "##0.00");
}

}  // namespace pv
