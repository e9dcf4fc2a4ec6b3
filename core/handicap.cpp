/*
 * Checks handicap settings, works out each week's handicap from them and moves them to and from
 * the extra database. Typed boxes and stored rows pass the same CheckHandicapSettings before they
 * reach a caller. HandicapFiguresOf walks the bowled weeks, taking the average from
 * HandicapAverageUsed and the pins from HandicapFor. Settings are kept under the league's
 * identity, so an import calls IdentifyImportedLeague before the league is appended and
 * StoreImportedHandicap after it.
 */
#include "core/handicap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "core/extradb.h"
#include "core/frames.h"
#include "core/leaguerules.h"
#include "core/numbers.h"

namespace pv {

namespace {

std::string Range(int low, int high) { return " from " + std::to_string(low) + " to " + std::to_string(high); }

HandicapRefusal Refuse(HandicapBox box, const std::string& what) {
    return {box, std::string(HandicapBoxName(box)) + " must be " + what + "."};
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// A box's text as a whole number: one number and nothing else, no fraction.
std::optional<int> WholeBoxNumber(const std::string& text) {
    const std::optional<double> v = ParseNumber(text);
    // A fraction such as 90.5 is refused. The limit of 100000 keeps the value inside the range of
    // int before the cast below; the narrower range of each box is tested later by
    // CheckHandicapSettings.
    if (!v || *v != std::floor(*v) || std::abs(*v) > 100000) return std::nullopt;
    return static_cast<int>(*v);
}

// An empty text counts as blank too, since the search then finds nothing.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

const char* HandicapBoxName(HandicapBox box) {
    switch (box) {
    case HandicapBox::Basis:
        return "Handicap Basis";
    case HandicapBox::Percentage:
        return "Handicap Percentage";
    case HandicapBox::Maximum:
        return "Handicap Maximum";
    case HandicapBox::EnteringAverage:
        return "Entering Average";
    case HandicapBox::None:
        break;
    }
    return "";
}

// Tests the fields in the order of the boxes and returns the first refusal. An unset maximum or
// entering average passes, and a default HandicapRefusal means that all is in range.
HandicapRefusal CheckHandicapSettings(const HandicapSettings& s) {
    if (!Within(s.basis, LowestHandicapBasis, HighestHandicapBasis))
        return Refuse(HandicapBox::Basis, "a whole number" + Range(LowestHandicapBasis, HighestHandicapBasis));
    if (!Within(s.percentage, LowestHandicapPercentage, HighestHandicapPercentage))
        return Refuse(HandicapBox::Percentage,
                      "a whole number" + Range(LowestHandicapPercentage, HighestHandicapPercentage));
    if (s.maximum && !Within(*s.maximum, LowestHandicapMaximum, HighestHandicapMaximum))
        return Refuse(HandicapBox::Maximum,
                      "empty or a whole number" + Range(LowestHandicapMaximum, HighestHandicapMaximum));
    if (s.enteringAverage && !Within(*s.enteringAverage, 0, HighestEnteringAverage))
        return Refuse(HandicapBox::EnteringAverage, "empty or a whole number" + Range(0, HighestEnteringAverage));
    return {};
}

HandicapRefusal ReadHandicapBoxes(bool on, const std::string& basis, const std::string& percentage,
                                  const std::string& maximum, const std::string& enteringAverage,
                                  HandicapSettings& out) {
    // The boxes are judged top to bottom, each as soon as it is read, so the
    // message names the first wrong box; the boxes not read yet hold valid
    // defaults meanwhile.
    HandicapSettings s;
    s.on = on;
    const std::optional<int> b = WholeBoxNumber(basis);
    if (!b) return Refuse(HandicapBox::Basis, "a whole number" + Range(LowestHandicapBasis, HighestHandicapBasis));
    s.basis = *b;
    if (HandicapRefusal r = CheckHandicapSettings(s); r.refused()) return r;
    const std::optional<int> p = WholeBoxNumber(percentage);
    if (!p)
        return Refuse(HandicapBox::Percentage,
                      "a whole number" + Range(LowestHandicapPercentage, HighestHandicapPercentage));
    s.percentage = *p;
    if (HandicapRefusal r = CheckHandicapSettings(s); r.refused()) return r;
    // A blank box leaves the maximum unset, which HandicapFor takes as no limit. Text that is no
    // whole number also reads as unset, so it must be refused here or it would pass for a blank.
    if (!IsBlank(maximum)) {
        s.maximum = WholeBoxNumber(maximum);
        if (!s.maximum)
            return Refuse(HandicapBox::Maximum,
                          "empty or a whole number" + Range(LowestHandicapMaximum, HighestHandicapMaximum));
        if (HandicapRefusal r = CheckHandicapSettings(s); r.refused()) return r;
    }
    if (!IsBlank(enteringAverage)) {
        s.enteringAverage = WholeBoxNumber(enteringAverage);
        if (!s.enteringAverage)
            return Refuse(HandicapBox::EnteringAverage, "empty or a whole number" + Range(0, HighestEnteringAverage));
    }
    // This check covers the entering average, which has had no range test yet. The caller's
    // settings are written only when it passes, so a refusal leaves them as they were.
    HandicapRefusal refusal = CheckHandicapSettings(s);
    if (!refusal.refused()) out = s;
    return refusal;
}

// With basis 220, 90 percent and average 175 this gives 45 * 90 / 100 = 40, the half pin dropped;
// a maximum of 35 cuts it to 35. The product is formed before the division, because 90 / 100 alone
// would be 0 in whole numbers. An average above the basis gives 0, not a negative handicap.
int HandicapFor(const HandicapSettings& s, std::optional<int> average) {
    if (!s.on || !average) return 0;
    // Whole numbers throughout: integer division of a non-negative product
    // is its whole part.
    const int handicap = std::max(0, (s.basis - *average) * s.percentage / 100);
    return s.maximum ? std::min(handicap, *s.maximum) : handicap;
}

// The average comes from the weeks before w, so a week's own scores do not change its handicap.
// Without an entering average the result is empty, and HandicapFor makes that 0.
std::optional<int> HandicapAverageUsed(const HandicapSettings& s, const RunningValues& run, int w) {
    if (w < 1 || w > WeekSlots) return std::nullopt;
    // Until a game has been bowled the league has no average of its own; the
    // entering average stands in for it.
    if (w == 1 || run.gamesThroughWeek(w - 1) == 0) return s.enteringAverage;
    return run.averageBeforeWeek(w);
}

HandicapFigures HandicapFiguresOf(const League& lg, const HandicapSettings& s) {
    return HandicapFiguresOf(lg, s, RunningValues(lg));
}

HandicapFigures HandicapFiguresOf(const League& lg, const HandicapSettings& s, const RunningValues& run) {
    HandicapFigures f;
    if (!s.on) return f;
    const int weeks = WeeksBowled(lg);
    const int games = lg.games();
    for (int w = 1; w <= weeks; ++w) {
        HandicapWeek week;
        week.week = w;
        week.averageUsed = HandicapAverageUsed(s, run, w);
        week.handicap = HandicapFor(s, week.averageUsed);
        week.gamesBowled = WeekGamesBowled(lg, w);
        week.series = WeekSeries(lg, w);
        // The handicap is per game: a series of 510 over 3 games at 40 becomes 510 + 120 = 630.
        week.handicapSeries = week.series + week.handicap * week.gamesBowled;
        f.weeks.push_back(week);
        // The week is already in the list, which keeps entry w - 1 as week w for GridCellTexts;
        // without a bowled game it cannot set a high.
        if (week.gamesBowled == 0) continue;

        const WeekSlot& slot = lg.week(w);
        int best = -1;
        for (int g = 1; g <= games; ++g) best = std::max<int>(best, slot.Score[static_cast<std::size_t>(g)]);
        // An equal value replaces the high, so ties go to the later week.
        if (best + week.handicap >= f.highGame.value) f.highGame = {best + week.handicap, slot.WeekDate, true};
        if (week.handicapSeries >= f.highSeries.value) f.highSeries = {week.handicapSeries, slot.WeekDate, true};
    }
    // A league whose slots are all bowled has no next week to figure.
    if (weeks < WeekSlots) f.nextWeek = HandicapFor(s, HandicapAverageUsed(s, run, weeks + 1));
    return f;
}

Status StoredHandicapOf(ExtraDatabase& db, const League& league, HandicapSettings& out) {
    // Resetting first means that a league without an identity, or any failure below, leaves
    // default settings and not those of an earlier call.
    out = {};
    const std::string id = LeagueIdentityOf(league);
    if (id.empty()) return Status::success();
    HandicapSettings stored;
    if (Status read = db.HandicapOf(id, stored); !read) return read;
    // Settings another program wrote out of range would give no handicap
    // the league's rule could; they are refused rather than figured.
    if (const HandicapRefusal refused = CheckHandicapSettings(stored); refused.refused())
        return Status::failure(db.file().filename().string() + " holds handicap settings of league " + id +
                               " that cannot be used: " + refused.reason);
    out = stored;
    return Status::success();
}

HandicapSettings HandicapOfLeague(const League& league) {
    HandicapSettings s;
    if (LeagueIdentityOf(league).empty()) return s;
    ExtraDatabase* db = TheExtraDatabase();
    // The status is dropped on purpose: on failure the settings stay at their defaults and the
    // caller gets no message. StoredHandicapOf is the form that reports the reason.
    if (db != nullptr) (void)StoredHandicapOf(*db, league, s);
    return s;
}

HandicapBeside::HandicapBeside(const std::filesystem::path& datafile)
    : m_file(datafile.parent_path() / ExtraDatabaseName) {}

HandicapBeside::~HandicapBeside() = default;

Status HandicapBeside::read(const League& league, HandicapSettings& out) {
    out = {};
    if (LeagueIdentityOf(league).empty()) return Status::success();
    // The search for the database happens once, at the first league with an identity, and later
    // calls use the same open database. A missing file is no failure and gives default settings.
    if (!m_tried) {
        m_tried = true;
        std::error_code error;
        if (std::filesystem::exists(m_file, error)) {
            if (Status opened = ExtraDatabase::Open(m_file, m_db); !opened) return opened;
        }
    }
    if (!m_db) return Status::success();
    return StoredHandicapOf(*m_db, league, out);
}

Status IdentifyImportedLeague(League& league, const HandicapSettings& settings) {
    // AppendLeague replaces an identity another league holds already.
    if (settings.on) GiveLeagueIdentity(league);
    return Status::success();
}

Status StoreImportedHandicap(const League& appended, const HandicapSettings& settings) {
    if (!settings.on) return Status::success();
    // The identity is read from the league as appended, since appending may have replaced the one
    // given before.
    const std::string id = LeagueIdentityOf(appended);
    return ChangeExtraDatabase(id, [&](ExtraDatabase& db) { return db.SaveHandicap(id, settings); });
}

// Gives for example "Handicap: 90% of 220, maximum 50"; the entering average is not part of the
// text.
std::string HandicapRuleText(const HandicapSettings& s) {
    std::string text = "Handicap: " + std::to_string(s.percentage) + "% of " + std::to_string(s.basis);
    if (s.maximum) text += ", maximum " + std::to_string(*s.maximum);
    return text;
}

}  // namespace pv
