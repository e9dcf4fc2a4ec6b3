#pragma once

// A league's handicap settings and the handicap they give each week. The
// settings are kept in the extra database by the league's identity; a league
// without stored settings has no handicap.
//
// The rule, from whole numbers only: week w is judged against the whole part
// of the league's running average through week w - 1 (RunningValues::
// averageBeforeWeek, as the score sheet marks games against it), or, while
// no game has been bowled before the week (week 1 always), against the
// entering average when one is set. A week with no average has handicap 0.
// Otherwise the handicap per game is (basis - average) x percentage / 100
// rounded down, not below 0 and not above the maximum when one is set. A
// week's handicap series is its series plus the handicap times its games
// bowled.
//
// The scores grid, the summary panel, the score sheet, the What If window,
// the career figures and pinvale-dump all read these routines.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/status.h"

namespace pv {

struct HandicapSettings {
    bool on = false;
    int basis = 220;                     // 150..300
    int percentage = 90;                 // 1..100
    std::optional<int> maximum;          // per game, when set
    std::optional<int> enteringAverage;  // until a game is bowled (week 1), when set

    bool operator==(const HandicapSettings&) const = default;
};

// The ranges the setup editor, the wizard and the CSV import take.
inline constexpr int LowestHandicapBasis = 150;
inline constexpr int HighestHandicapBasis = 300;
inline constexpr int LowestHandicapPercentage = 1;
inline constexpr int HighestHandicapPercentage = 100;
inline constexpr int LowestHandicapMaximum = 1;
inline constexpr int HighestHandicapMaximum = 300;
inline constexpr int HighestEnteringAverage = 300;

// The boxes of the settings, named in a refusal.
enum class HandicapBox { None, Basis, Percentage, Maximum, EnteringAverage };

// Why settings are refused: the box and a sentence naming it ("Handicap
// Basis must be a whole number from 150 to 300."). `box` is None
// and `reason` empty for settings that are taken. Settings that are off
// are checked too, so that what is stored always reads back as valid.
struct HandicapRefusal {
    HandicapBox box = HandicapBox::None;
    std::string reason;

    bool refused() const { return box != HandicapBox::None; }
};
HandicapRefusal CheckHandicapSettings(const HandicapSettings& settings);

// The caption of each box as the refusals, the setup frame and the CSV
// setup file name it ("Handicap Basis").
const char* HandicapBoxName(HandicapBox box);

// Reads the texts of the boxes (the maximum and the entering average may be
// empty: not set) into `out`, refusing a text that is not a whole number in
// its range.
HandicapRefusal ReadHandicapBoxes(bool on, const std::string& basis, const std::string& percentage,
                                  const std::string& maximum, const std::string& enteringAverage,
                                  HandicapSettings& out);

// The handicap per game for a week judged against `average`, 0 without one.
int HandicapFor(const HandicapSettings& settings, std::optional<int> average);

// The average week w (1..99) is judged against; none while there is none.
std::optional<int> HandicapAverageUsed(const HandicapSettings& settings, const RunningValues& run, int w);

struct HandicapWeek {
    int week = 0;
    std::optional<int> averageUsed;
    int handicap = 0;  // per game
    int gamesBowled = 0;
    int series = 0;  // WeekSeries
    int handicapSeries = 0;
};

// A high with the week it was bowled in; `taken` is false while no game
// was bowled (the value is then 0).
struct HandicapHigh {
    int value = 0;
    double date = 0.0;
    bool taken = false;
};

struct HandicapFigures {
    std::vector<HandicapWeek> weeks;  // weeks 1..WeeksBowled
    // The best game plus its week's handicap, and the best handicap series,
    // among the weeks with a game bowled; ties go to the later week.
    HandicapHigh highGame;
    HandicapHigh highSeries;
    // The handicap of week WeeksBowled + 1; none when all 99 slots are used.
    std::optional<int> nextWeek;
};

// The figures of `lg` under `settings`; empty (no weeks, no next week) when
// handicap is off.
HandicapFigures HandicapFiguresOf(const League& lg, const HandicapSettings& settings);
HandicapFigures HandicapFiguresOf(const League& lg, const HandicapSettings& settings, const RunningValues& run);

class ExtraDatabase;

// The settings stored for `league` in `db`: off for a league without an
// identity (the database is then not read) or without stored settings. A
// failed read, or stored settings that CheckHandicapSettings refuses, fail,
// `out` then off.
Status StoredHandicapOf(ExtraDatabase& db, const League& league, HandicapSettings& out);

// The settings of `league` in the program's extra database (TheExtraDatabase)
// for the windows and pages that show them. A league without an identity
// opens no database; a database that cannot be read shows as no handicap.
HandicapSettings HandicapOfLeague(const League& league);

// The settings of the leagues of a datafile other than the program's (the
// command-line tools), from the extra database beside it. The database is
// opened at the first league with an identity, and only when the file
// exists, so it is never created; it is only read.
class HandicapBeside {
public:
    explicit HandicapBeside(const std::filesystem::path& datafile);
    ~HandicapBeside();

    // The settings of `league` (off without an identity or stored settings);
    // a database that cannot be opened or read fails, `out` then off.
    Status read(const League& league, HandicapSettings& out);

private:
    std::filesystem::path m_file;
    bool m_tried = false;
    std::unique_ptr<ExtraDatabase> m_db;
};

// An imported league's settings (the CSV setup file carries them), in two
// steps around its append (AppendLeague): before it, a league with handicap
// on is given an identity when it brings none (AppendLeague gives it another
// when a league of the datafile holds it); after it, the settings are stored
// in the program's extra database by the identity it was appended with. Both
// do nothing for settings that are off.
Status IdentifyImportedLeague(League& league, const HandicapSettings& settings);
Status StoreImportedHandicap(const League& appended, const HandicapSettings& settings);

// "Handicap: 90% of 220", with ", maximum 40" when a maximum is set.
std::string HandicapRuleText(const HandicapSettings& settings);

}  // namespace pv
