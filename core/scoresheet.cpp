/*
 * Turns a league into the display texts and marks of its score sheet. One pass over the filled
 * weeks builds the rows. Highs from the whole-league summary decide the outlines, and a running
 * table built once supplies each week's average to beat. Pins and games accumulate along the way,
 * per week for the running average and per game column for the averages row formatted after the
 * loop.
 */
#include "core/scoresheet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/cp1252.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/statistics.h"

namespace pv {

namespace {

constexpr std::string_view AveragePattern = "##0.00";

// Strips blanks only, not tabs or other whitespace; a text of nothing but blanks becomes empty.
std::string RightTrimmed(const std::string& s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

// 49 weeks give one page, 50 already give two.
int ScoreSheetPages(int weeksBowled) { return weeksBowled >= ScoreSheetFirstPageRows ? 2 : 1; }

ScoreSheet ScoreSheetOf(const League& lg, const HandicapSettings& handicap) {
    ScoreSheet sheet;
    const int games = lg.games();
    const int weeks = WeeksBowled(lg);
    sheet.gamesPerWeek = games;
    sheet.pages = ScoreSheetPages(weeks);

    const LeagueSummary summary = Summarize(lg);
    const int highGame = summary.highGame.value;
    const int highSeries = summary.highSeries.value;
    const int highAverage = summary.highAverage.value;

    // The running average is shown as its exact quotient; its whole part,
    // compared with HighAverage, comes from the statistics' own float.
    std::int64_t pinsThrough = 0;
    std::int64_t gamesThrough = 0;
    // Sized one larger so that game numbers index directly; element 0 stays unused.
    std::vector<std::int64_t> columnPins(static_cast<std::size_t>(games) + 1, 0);
    std::vector<std::int64_t> columnGames(static_cast<std::size_t>(games) + 1, 0);

    const RunningValues run(lg);
    const HandicapFigures hdcp = HandicapFiguresOf(lg, handicap, run);
    sheet.handicap = handicap.on;
    if (sheet.handicap) sheet.handicapRule = HandicapRuleText(handicap);
    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        const int used = run.averageBeforeWeek(w);
        const int series = WeekSeries(lg, w);
        const int bowled = WeekGamesBowled(lg, w);

        ScoreSheetRow row;
        row.week = std::to_string(w);
        row.date = FormatDate(slot.WeekDate, DateFormat::MmmDdYyyy);
        row.lanes = Utf8FromCp1252(RightTrimmed(slot.WeekLanes.raw()));
        for (int g = 1; g <= games; ++g) {
            const int score = slot.Score[static_cast<std::size_t>(g)];
            ScoreSheetGame cell;
            if (IsBowled(score)) {
                cell.text = std::to_string(score);
                cell.underline = score >= used;
                cell.outline = score == highGame;
                columnPins[static_cast<std::size_t>(g)] += score;
                ++columnGames[static_cast<std::size_t>(g)];
            }
            // An unbowled game still adds its blank cell, so later scores stay in their own
            // column.
            row.games.push_back(cell);
        }
        row.series = std::to_string(series);
        // Without this guard, an empty week's series of 0 would match a high series or average of
        // 0.
        if (bowled > 0) {
            row.seriesOutline = series == highSeries;
            // The bar counts all the week's games, even unbowled ones: with 3 games and an average
            // of 180, two games totalling 400 miss 540.
            row.seriesUnderline = series >= games * used;
        }
        pinsThrough += series;
        gamesThrough += bowled;
        row.average = FormatQuotient(pinsThrough, gamesThrough, AveragePattern);
        row.averageOutline = gamesThrough > 0 && static_cast<int>(run.averageThroughWeek(w)) == highAverage;
        if (sheet.handicap) {
            // Handicap weeks are stored from index 0, so week 1 is element 0.
            const HandicapWeek& h = hdcp.weeks[static_cast<std::size_t>(w) - 1];
            row.handicap = std::to_string(h.handicap);
            row.handicapSeries = std::to_string(h.handicapSeries);
        }
        sheet.rows.push_back(std::move(row));
    }

    for (int g = 1; g <= games; ++g)
        sheet.gameAverages.push_back(FormatQuotient(columnPins[static_cast<std::size_t>(g)],
                                                    columnGames[static_cast<std::size_t>(g)], AveragePattern));
    return sheet;
}

}  // namespace pv
