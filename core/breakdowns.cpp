/*
 * Splits a league's bowled weeks by ball, lane condition, month or pair of lanes and turns the
 * totals into grid rows of finished text. The first three give Tally a function that picks a
 * game's group, then pass the groups to Compose, which also makes the bars; balls and conditions
 * go through ComposeNamed for names, labels and colours. ByLaneNumbers works by whole weeks
 * instead and keeps its own totals, ordered by the key LaneKey reads from the week's lanes. Scores
 * are measured against the average that RunningValues gives for their week.
 */
#include "core/breakdowns.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>

#include "core/cp1252.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/statistics.h"
#include "core/words.h"

namespace pv {
namespace {

const char* const NoShare = "0.00";

std::string Number(std::int64_t v) { return std::to_string(v); }

// A share of `whole` as "##0.00", guarded by its base.
std::string Share(std::int64_t part, std::int64_t whole) {
    // A base below 1 would mean dividing by zero, so it gives the fixed text instead.
    return whole < 1 ? NoShare : FormatPercentage(part, whole, "##0.00");
}

// A text fitted to exactly `width` characters: cut, or padded with blanks.
// Record texts hold one byte per character (Windows-1252).
std::string Fitted(std::string cp1252, std::size_t width) {
    // This counts bytes, so it has to happen before the text becomes UTF-8, where one character
    // may take several.
    cp1252.resize(width, ' ');
    return cp1252;
}

// Tallies every bowled game of the bowled weeks into the group `groupOf`
// gives it (a negative group takes the game nowhere).
std::vector<GroupTally> Tally(const League& lg, const RunningValues& run, std::size_t groupCount,
                              const std::function<int(const WeekSlot&, int g)>& groupOf) {
    std::vector<GroupTally> groups(groupCount);
    const int weeks = WeeksBowled(lg);
    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        // Taken once a week, so all games of a week are measured against the same average.
        const int average = run.averageBeforeWeek(w);
        for (int g = 1; g <= lg.games(); ++g) {
            const int s = slot.Score[static_cast<std::size_t>(g)];
            // Tested before `groupOf` is asked, so the group functions see bowled games only.
            if (!IsBowled(s)) continue;
            const int group = groupOf(slot, g);
            // The upper bound guards the vector against a group function that returns too high a
            // number.
            if (group < 0 || group >= static_cast<int>(groupCount)) continue;
            GroupTally& t = groups[static_cast<std::size_t>(group)];
            ++t.games;
            t.pins += s;
            // A score equal to the average counts too: with an average of 150, the scores 149, 150
            // and 171 add 2.
            if (s >= average) ++t.atOver;
        }
    }
    return groups;
}

// Both callers make sure that there is at least one game before they ask for this text.
std::string AverageText(std::int64_t pins, std::int64_t games) { return FormatQuotient(pins, games, "##0.00"); }

// Bars and rows of a ball or condition breakdown: names[i] is group i's
// row name (UTF-8), labels[i] its bar label and colours[i] its colour;
// `withWholes` writes "count of whole" where the others write the count.
Breakdown Compose(const League& lg, std::vector<GroupTally> groups, const std::vector<std::string>& names,
                  const std::vector<std::string>& labels, const std::vector<std::uint8_t>& colours, bool withWholes) {
    const std::int64_t gamesBowled = GamesBowled(lg);
    Breakdown b;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupTally& t = groups[i];
        // Every group gets a bar, even one without games, but only groups with games get a row.
        // Bar i is therefore always group i, while row i need not be.
        b.bars.push_back({AverageOf(t.pins, t.games), colours[i], labels[i]});
        if (t.games < 1) continue;
        std::string gamesCell = " " + Number(t.games);
        std::string atOverCell = " " + Number(t.atOver);
        // The two shares have different bases: games are taken of the whole league, games at or
        // over average of this group. With 12 of 60 games here and 6 of them at or over, the cells
        // read " 12 of 60 = 20.00%" and " 6 of 12 = 50.00%"; without the wholes, " 12 = 20.00%"
        // and " 6 = 50.00%".
        if (withWholes) {
            gamesCell += " of " + Number(gamesBowled);
            atOverCell += " of " + Number(t.games);
        }
        gamesCell += " = " + Share(t.games, gamesBowled) + "%";
        atOverCell += " = " + Share(t.atOver, t.games) + "%";
        b.rows.push_back({names[i], AverageText(t.pins, t.games), Number(t.pins), gamesCell, atOverCell});
    }
    // Moved only now, because the loop above still reads the groups.
    b.groups = std::move(groups);
    return b;
}

// A ball or lane condition breakdown: group i is named nameOf(i) (a record
// text, Windows-1252), which its row shows after a blank and its bar as
// labelOf(name); the bars are coloured 9, 10, ... in group order.
Breakdown ComposeNamed(const League& lg, std::vector<GroupTally> groups, const std::function<std::string(int)>& nameOf,
                       const std::function<std::string(const std::string&)>& labelOf) {
    std::vector<std::string> names, labels;
    std::vector<std::uint8_t> colours;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string name = nameOf(static_cast<int>(i));
        names.push_back(" " + Utf8FromCp1252(name));
        // The label is cut from the Windows-1252 name and converted afterwards, so the cut cannot
        // split a UTF-8 character.
        labels.push_back(Utf8FromCp1252(labelOf(name)));
        colours.push_back(static_cast<std::uint8_t>(9 + i));
    }
    return Compose(lg, std::move(groups), names, labels, colours, false);
}

}  // namespace

// Builds the running values for this one call. A caller that wants several breakdowns can build
// them once and use the other form, with values made from the same league.
Breakdown ByBall(const League& lg) { return ByBall(lg, RunningValues(lg)); }

Breakdown ByBall(const League& lg, const RunningValues& run) {
    auto groups = Tally(lg, run, BallCount, [](const WeekSlot& slot, int g) {
        const int ball = slot.BallUsed[static_cast<std::size_t>(g)];
        // A ball number beyond the table is counted under ball 0, so the game is not lost from the
        // totals.
        return ball < BallCount ? ball : 0;
    });
    // The row shows the name as it is, the bar label exactly ten characters of it.
    return ComposeNamed(
        lg, std::move(groups), [&](int i) { return BallNameOf(lg, static_cast<std::uint8_t>(i)); },
        [](const std::string& name) { return Fitted(name, 10); });
}

Breakdown ByLaneCondition(const League& lg) { return ByLaneCondition(lg, RunningValues(lg)); }

Breakdown ByLaneCondition(const League& lg, const RunningValues& run) {
    auto groups = Tally(lg, run, LaneConditions, [](const WeekSlot& slot, int g) {
        const int condition = slot.LaneCond[static_cast<std::size_t>(g)];
        // As with the balls, a condition number beyond the table falls into group 0.
        return condition < LaneConditions ? condition : 0;
    });
    // The label is cut to nine characters first and trimmed afterwards, so that a blank left at
    // the cut goes too: "Long oil pattern" becomes "Long oil".
    return ComposeNamed(
        lg, std::move(groups),
        [&](int i) { return lg.ExtraText[static_cast<std::size_t>(FirstLaneConditionText + i)].trimmed(); },
        [](const std::string& name) { return std::string(TrimBlanks(std::string_view(name).substr(0, 9))); });
}

Breakdown ByMonth(const League& lg) { return ByMonth(lg, RunningValues(lg)); }

Breakdown ByMonth(const League& lg, const RunningValues& run) {
    static const std::array<std::uint8_t, 12> Colours{9, 10, 11, 12, 13, 9, 10, 11, 12, 13, 14, 7};
    // The group depends on the week's date alone, so all games of a week fall in one month, and
    // the same month of two years shares a group. A week whose date cannot be converted gives -1
    // and is left out of every month.
    auto groups = Tally(lg, run, 12, [](const WeekSlot& slot, int) {
        const auto day = CivilFromSerial(slot.WeekDate);
        return day ? day->month - 1 : -1;
    });
    std::vector<std::string> names, labels;
    // Names and labels must follow the group numbers, where group 0 is January.
    for (int month = 1; month <= 12; ++month) {
        names.emplace_back(MonthName(month));
        labels.emplace_back(MonthAbbreviation(month));
    }
    return Compose(lg, std::move(groups), names, labels, {Colours.begin(), Colours.end()}, true);
}

// The first lane of a text such as "11-12", here 11, or 1 when none can be read: "7" has no dash,
// "-5" nothing before it, and "A3-4" a character that is no digit.
std::int16_t LaneKey(std::string_view lanes) {
    constexpr std::int16_t Default = 1;
    constexpr std::int64_t Highest = std::numeric_limits<std::int16_t>::max();
    lanes = TrimBlanks(lanes);
    const std::size_t dash = lanes.find('-');
    if (dash == std::string_view::npos) return Default;
    const std::string_view first = TrimBlanks(lanes.substr(0, dash));
    if (first.empty()) return Default;
    std::int64_t key = 0;
    for (const char c : first) {
        if (c < '0' || c > '9') return Default;
        // Capped after each digit, so that a long row of digits can overflow neither `key` nor the
        // 16-bit result: 99999 becomes 32767 and stays there.
        key = std::min(key * 10 + (c - '0'), Highest);
    }
    // Lane 0 is treated like an unreadable one.
    return key < 1 ? Default : static_cast<std::int16_t>(key);
}

LaneNumbersBreakdown ByLaneNumbers(const League& lg) { return ByLaneNumbers(lg, RunningValues(lg)); }

LaneNumbersBreakdown ByLaneNumbers(const League& lg, const RunningValues& run) {
    struct Pair {
        std::int32_t games = 0, pins = 0, atOver = 0, won = 0, lost = 0;
    };
    // Ordered by first lane: numeric order, so 3-4 comes before 11-12.
    std::map<int, Pair> pairs;
    const int weeks = WeeksBowled(lg);
    for (int w = 1; w <= weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        // The first week on a pair creates its entry with zeros, even if that week has no games.
        // Only the first lane is the key, so "3-4" and "3-6" add to the same entry.
        Pair& p = pairs[LaneKey(slot.WeekLanes.trimmed())];
        p.games += WeekGamesBowled(lg, w);
        p.pins += WeekSeries(lg, w);
        // The points are whole numbers, rounded (halves to even) after every
        // week's addition.
        p.won = ToInt32(static_cast<double>(p.won) + static_cast<double>(slot.WeekPointsWon));
        // Because of this rounding the order of the weeks matters, and adding everything up first
        // would give other results: two weeks of 2.5 points make 2 and then 4, not 5.
        p.lost = ToInt32(static_cast<double>(p.lost) + static_cast<double>(slot.WeekPointsLost));
        const int average = run.averageBeforeWeek(w);
        for (int g = 1; g <= lg.games(); ++g)
            if (slot.Score[static_cast<std::size_t>(g)] >= average) ++p.atOver;
    }
    LaneNumbersBreakdown b;
    for (const auto& [key, p] : pairs) {
        // A pair can have points but no games; its average and share are then fixed texts, as
        // there is nothing to divide by.
        const bool none = p.games < 1;
        // The second lane is always shown as the first plus one, whatever the week's text said.
        // `key` is an int here, so 32767 + 1 does not overflow.
        b.rows.push_back(GridRow{
            Number(key) + "-" + Number(key + 1),
            Number(p.games),
            Number(p.pins),
            none ? "0.00" : AverageText(p.pins, p.games),
            none ? "00.00"
                 : Number(p.atOver) + " of " + Number(p.games) + " = " +
                       FormatPercentage(std::int64_t{p.atOver}, std::int64_t{p.games}, "#00.00") + "%",
            Number(p.won),
            Number(p.lost),
        });
    }
    return b;
}

}  // namespace pv
