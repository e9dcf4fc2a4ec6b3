/*
 * Turns one league into the finished texts that the summary panel shows. Summarize counts the
 * totals and the dated highs and lows in one go; the rest formats that result and converts the
 * league's own stored texts to UTF-8. The handicap highs come from a separate count, made just
 * when the settings turn it on. The league is only read, so the result holds its own copies.
 */
#include "core/summaryfigures.h"

#include <cstddef>
#include <cstdint>

#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/statistics.h"

namespace pv {

namespace {

std::string ParticularDate(double serial) {
    return serial == EmptyDate ? std::string() : FormatDate(serial, DateFormat::MmmDYyyy);
}

}  // namespace

SummaryFigures SummaryFiguresOf(const League& league, double today, const HandicapSettings& handicap) {
    const LeagueSummary sum = Summarize(league);
    SummaryFigures f;
    f.bowlerName = league.BowlerName.utf8();
    // The exact quotient rounded once: the 32-bit average's own decimals
    // would be rounded a second time (51254 over 341 would show 150.31).
    f.average = FormatQuotient(std::int64_t{sum.totalPins}, std::int64_t{sum.gamesBowled}, "##0.00");
    f.goal = std::to_string(league.SeasonGoal);

    f.houseName = league.HouseName.utf8();
    f.leagueName = league.LeagueName.utf8();
    f.leagueDayTime = league.LeagueDayTime.utf8();
    f.startDate = ParticularDate(league.StartDate);
    f.endDate = ParticularDate(league.EndDate);

    f.teamName = league.TeamName.utf8();
    // TeamMember counts from 1 and `members` from 0, so member 1 lands in members[0].
    for (std::size_t i = 1; i <= MemberCount; ++i) f.members[i - 1] = league.TeamMember[i].utf8();
    f.pointsWon = FormatNumber(sum.totalPointsWon, "##0.0");
    f.pointsLost = FormatNumber(sum.totalPointsLost, "##0.0");
    f.winPercent = WinPercentText(sum.totalPointsWon, sum.totalPointsLost);

    // One date is handed from search to search: a search that takes no week
    // leaves the previous one's date in it.
    const std::array<const DatedFigure*, 6> figures{&sum.highGame, &sum.highSeries, &sum.highAverage,
                                                    &sum.lowGame,  &sum.lowSeries,  &sum.lowAverage};
    double date = 0.0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Runs before the texts are made, so a taken figure shows its own date. If the high game
        // was taken on 01/10/97 and the next figure was not taken but has a value, that one shows
        // 01/10/97 too.
        if (figures[i]->taken) date = figures[i]->date;
        DatedFigureTexts& t = f.highsAndLows[i];
        t.value = std::to_string(figures[i]->value);
        // The value decides here, not `taken`: a figure of 0 reads "No Score", yet its date is
        // still handed on if it was taken.
        t.date = figures[i]->value == 0 ? "No Score" : "on " + FormatDate(date, DateFormat::MmDdYy);
    }

    // With the handicap off, `handicap` stays false and both texts stay empty from their defaults.
    if (handicap.on) {
        f.handicap = true;
        const HandicapFigures h = HandicapFiguresOf(league, handicap);
        const std::array<const HandicapHigh*, 2> highs{&h.highGame, &h.highSeries};
        for (std::size_t i = 0; i < highs.size(); ++i) {
            DatedFigureTexts& t = f.handicapHighs[i];
            t.value = std::to_string(highs[i]->value);
            t.date = highs[i]->value == 0 ? "No Score" : "on " + FormatDate(highs[i]->date, DateFormat::MmDdYy);
        }
    }

    f.leagueDescription = league.LeagueDescription.utf8();
    f.today = FormatDate(today, DateFormat::DdddMmmDdYyyy);
    return f;
}

}  // namespace pv
