#pragma once

// The league record: the working copy that every window edits, and its
// 25121-byte stored form in the datafile. The stored layout is fixed by files
// users already have; the static checks in leaguerecord.cpp pin every offset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/cp1252.h"
#include "core/words.h"

namespace pv {

inline constexpr std::size_t RecordSize = 25121;
inline constexpr int WeekSlots = 99;               // week slots 1..99
inline constexpr int MaxGames = 9;                 // game columns 1..9
inline constexpr int ExtraTexts = 99;              // ExtraText(1..99)
inline constexpr int BallCount = 6;                // BallName(0..5), 0 is "Unknown"
inline constexpr int MemberCount = 5;              // TeamMember(1..5)
inline constexpr int FirstLaneConditionText = 90;  // ExtraText(90..96) name conditions 0..6
inline constexpr int LaneConditions = 7;
inline constexpr int FolderText = 99;  // ExtraText(99) holds the season folder name

// 1 January 1980 as a day serial (days since 30 December 1899). A week slot
// whose date equals it exactly is unused.
inline constexpr double EmptyDate = 29221.0;

// A fixed-width text field: exactly N bytes in Windows-1252, blank-filled.
// Assigning a longer text keeps its first N bytes.
template <std::size_t N>
struct FixedText {
    std::array<char, N> bytes;

    FixedText() { bytes.fill(' '); }
    FixedText(std::string_view cp1252) { assign(cp1252); }  // NOLINT: texts convert freely

    void assign(std::string_view cp1252) {
        bytes.fill(' ');
        for (std::size_t i = 0; i < N && i < cp1252.size(); ++i) bytes[i] = cp1252[i];
    }
    FixedText& operator=(std::string_view cp1252) {
        assign(cp1252);
        return *this;
    }

    // The whole field, trailing blanks included, in Windows-1252.
    std::string raw() const { return std::string(bytes.data(), N); }
    // Blanks removed at both ends, in Windows-1252.
    std::string trimmed() const { return std::string(TrimBlanks(std::string_view(bytes.data(), N))); }
    // Blanks removed at both ends, converted to UTF-8 for display.
    std::string utf8() const { return Utf8FromCp1252(trimmed()); }
    // Stores a UTF-8 text; characters outside Windows-1252 become "?".
    void setUtf8(std::string_view utf8) { assign(Cp1252FromUtf8(utf8)); }

    static constexpr std::size_t width = N;
    bool operator==(const FixedText&) const = default;
};

// One week slot: the eight per-week fields that move together when a gap is
// closed. Game arrays are indexed 1..9; element 0 is unused so that code reads
// like the rules it follows ("game g of week w").
struct WeekSlot {
    double WeekDate = EmptyDate;
    float WeekPointsWon = 0.0f;
    float WeekPointsLost = 0.0f;
    std::array<std::int16_t, MaxGames + 1> Score;
    FixedText<150> WeekNotes;
    std::array<std::uint8_t, MaxGames + 1> BallUsed{};
    std::array<std::uint8_t, MaxGames + 1> LaneCond{};
    FixedText<7> WeekLanes{"1-2"};

    WeekSlot() { Score.fill(-1); }
    bool isEmpty() const { return WeekDate == EmptyDate; }
    bool operator==(const WeekSlot&) const = default;
};

// The values of an unused week slot.
WeekSlot EmptyWeekSlot();

// The working copy of one league. Arrays that the record numbers from 1 are
// indexed from 1 here too (element 0 unused); BallName is 0..5 as stored.
struct League {
    FixedText<45> LeagueDescription;
    FixedText<40> BowlerName;
    FixedText<40> HouseName;
    FixedText<40> LeagueName;
    FixedText<40> LeagueDayTime;
    FixedText<40> TeamName;
    std::array<FixedText<20>, MemberCount + 1> TeamMember;
    std::uint8_t GamesPerWeek = 0;
    std::array<FixedText<15>, BallCount> BallName;
    double StartDate = EmptyDate;
    double EndDate = EmptyDate;
    std::int16_t SeasonGoal = 0;
    std::int32_t AdjPins = 0;
    std::int16_t AdjGames = 0;
    std::int16_t AdjWeeks = 0;
    float AdjPointsWon = 0.0f;
    float AdjPointsLost = 0.0f;
    std::array<WeekSlot, WeekSlots + 1> Week;             // Week[1..99]
    std::array<FixedText<40>, ExtraTexts + 1> ExtraText;  // ExtraText[1..99]

    League();  // the cleared league (see ClearedLeague)

    WeekSlot& week(int w) { return Week[static_cast<std::size_t>(w)]; }
    const WeekSlot& week(int w) const { return Week[static_cast<std::size_t>(w)]; }

    // GamesPerWeek as every loop must use it: a damaged record can hold more
    // than 9, and no loop may run past the ninth game column.
    int games() const { return GamesPerWeek > MaxGames ? MaxGames : GamesPerWeek; }

    bool operator==(const League&) const = default;
};

// The empty league that ClearLeague puts into the working copy: blank texts,
// no games per week, ball 0 "Unknown" and balls 1..5 "Unassigned", empty
// dates, zero goal and adjustments, every week slot empty, every ExtraText
// blank (lane condition names and folder name included).
League ClearedLeague();

// The stored form of one record, byte for byte.
using RecordBytes = std::array<std::uint8_t, RecordSize>;

// Encodes the working copy as it stands, slot for slot (no gap closing).
RecordBytes EncodeRecord(const League& league);

// Decodes a stored record. `size` may be less than RecordSize for a file that
// ends inside its last record: the missing bytes read as zeros.
League DecodeRecord(const std::uint8_t* bytes, std::size_t size);
// The same, into an existing league: every stored field of `out` is written.
// Loading goes through this to spare a copy of the whole league.
void DecodeRecordInto(const std::uint8_t* bytes, std::size_t size, League& out);

// Field offsets of the stored record, for readers of raw bytes and for tests.
namespace offsets {
inline constexpr std::size_t LeagueDescription = 0;
inline constexpr std::size_t BowlerName = 45;
inline constexpr std::size_t HouseName = 85;
inline constexpr std::size_t LeagueName = 125;
inline constexpr std::size_t LeagueDayTime = 165;
inline constexpr std::size_t TeamName = 205;
inline constexpr std::size_t TeamMember = 245;
inline constexpr std::size_t WeekPointsWon = 345;
inline constexpr std::size_t WeekPointsLost = 741;
inline constexpr std::size_t GamesPerWeek = 1137;
inline constexpr std::size_t BallName = 1138;
inline constexpr std::size_t StartDate = 1228;
inline constexpr std::size_t EndDate = 1236;
inline constexpr std::size_t SeasonGoal = 1244;
inline constexpr std::size_t AdjPins = 1246;
inline constexpr std::size_t AdjGames = 1250;
inline constexpr std::size_t AdjWeeks = 1252;
inline constexpr std::size_t AdjPointsWon = 1254;
inline constexpr std::size_t AdjPointsLost = 1258;
inline constexpr std::size_t WeekDate = 1262;
inline constexpr std::size_t Score = 2054;
inline constexpr std::size_t WeekNotes = 3836;
inline constexpr std::size_t BallUsed = 18686;
inline constexpr std::size_t LaneCond = 19577;
inline constexpr std::size_t WeekLanes = 20468;
inline constexpr std::size_t ExtraText = 21161;

// Two-dimensional fields run the week index fastest: (w, g) is element
// (w - 1) + 99 * (g - 1).
constexpr std::size_t cell(int w, int g) { return static_cast<std::size_t>((w - 1) + WeekSlots * (g - 1)); }
}  // namespace offsets

}  // namespace pv
