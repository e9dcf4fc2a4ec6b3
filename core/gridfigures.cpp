/*
 * Lays out the scores grid as a table of texts, one row per week slot under a header row. The
 * column positions are worked out first from the games per week and from whether handicap figures
 * are given, and header and weeks are then filled through the same positions. Scores come from the
 * league, running averages from RunningValues and handicap cells from the figures passed in.
 */
#include "core/gridfigures.h"

#include <cstddef>

#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/statistics.h"

namespace pv {

namespace {

std::string WeekLabel(const League& lg, int w) {
    return std::to_string(w) + "]  " + FormatDate(lg.week(w).WeekDate, DateFormat::MmDdYy) + " ";
}

}  // namespace

std::vector<std::vector<std::string>> GridCellTexts(const League& lg) { return GridCellTexts(lg, RunningValues(lg)); }

std::vector<std::vector<std::string>> GridCellTexts(const League& lg, const RunningValues& run,
                                                    const HandicapFigures* handicap) {
    const int games = lg.games();
    const std::size_t seriesColumn = static_cast<std::size_t>(games) + 2;
    const std::size_t handicapColumns = handicap != nullptr ? 2 : 0;
    // For three games the series is column 5 and the average column 7; the two handicap columns
    // take 6 and 7, which moves the spacer to 8 and the average to 9.
    const std::size_t averageColumn = static_cast<std::size_t>(games) + 4 + handicapColumns;
    std::vector<std::vector<std::string>> texts(WeekSlots + 1, std::vector<std::string>(averageColumn + 1));
    std::vector<std::string>& header = texts[0];
    for (int g = 1; g <= games; ++g) header[static_cast<std::size_t>(g)] = "Game " + std::to_string(g);
    header[seriesColumn] = "Series Total";
    if (handicap != nullptr) {
        header[seriesColumn + 1] = "Hdcp";
        header[seriesColumn + 2] = "Hdcp Series";
    }
    header[averageColumn] = "Running Avg";

    // Filled slots come first, so the slots after the bowled weeks stay empty.
    const int weeks = WeeksBowled(lg);
    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        // A slot that is empty within the bowled weeks keeps a blank row, label included.
        if (slot.isEmpty()) continue;
        std::vector<std::string>& row = texts[static_cast<std::size_t>(w)];
        row[0] = WeekLabel(lg, w);
        for (int g = 1; g <= games; ++g) {
            const int score = slot.Score[static_cast<std::size_t>(g)];
            if (IsBowled(score)) row[static_cast<std::size_t>(g)] = std::to_string(score);
        }
        row[seriesColumn] = std::to_string(WeekSeries(lg, w));
        // The handicap weeks count from 0, so week w is entry w - 1. Figures made with handicap
        // off hold no weeks; the size test then leaves these cells empty.
        if (handicap != nullptr && static_cast<std::size_t>(w) <= handicap->weeks.size()) {
            const HandicapWeek& h = handicap->weeks[static_cast<std::size_t>(w) - 1];
            row[seriesColumn + 1] = std::to_string(h.handicap);
            row[seriesColumn + 2] = std::to_string(h.handicapSeries);
        }
        // The running average as its exact quotient, rounded once.
        row[averageColumn] = FormatQuotient(run.pinsThroughWeek(w), run.gamesThroughWeek(w), "###.00");
    }
    return texts;
}

}  // namespace pv
