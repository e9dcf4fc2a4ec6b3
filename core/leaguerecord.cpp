/*
 * Converts a league between the working copy and its stored record, in both directions. Encoding
 * fills a packed struct field by field and copies it out whole, while decoding skips the struct
 * and copies each field from its offset; the static checks hold both to one layout. The working
 * copy groups values by week and numbers most arrays from 1, whereas the record keeps a separate
 * zero-based array per field, so both directions shift indexes and regroup the weeks. Values pass
 * through unchecked, so an out-of-range number survives a load and save as it was.
 */
#include "core/leaguerecord.h"

#include <bit>
#include <cstring>
#include <limits>

namespace pv {

namespace {

// Multi-byte fields are copied as the machine holds them, which is the
// stored form only on a little-endian machine with IEEE 754 floats.
static_assert(std::endian::native == std::endian::little, "the record is little-endian");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);

#pragma pack(push, 1)
// The stored record, field for field. The two-dimensional fields are declared
// [game][week] because the stored order runs the week index fastest: element
// (w, g) is [g - 1][w - 1].
struct StoredRecord {
    char LeagueDescription[45];
    char BowlerName[40];
    char HouseName[40];
    char LeagueName[40];
    char LeagueDayTime[40];
    char TeamName[40];
    char TeamMember[MemberCount][20];
    float WeekPointsWon[WeekSlots];
    float WeekPointsLost[WeekSlots];
    // This single byte puts the fields after it at unaligned offsets: BallName runs from 1138 to
    // 1228, which is not a multiple of 8. Without the packing, a compiler that aligns doubles to 8
    // would pad before StartDate and shift the rest of the record.
    std::uint8_t GamesPerWeek;
    char BallName[BallCount][15];
    double StartDate;
    double EndDate;
    std::int16_t SeasonGoal;
    std::int32_t AdjPins;
    std::int16_t AdjGames;
    std::int16_t AdjWeeks;
    float AdjPointsWon;
    float AdjPointsLost;
    double WeekDate[WeekSlots];
    // Nine games of 99 two-byte scores take 1782 bytes, so the field runs from 2054 up to
    // WeekNotes at 3836.
    std::int16_t Score[MaxGames][WeekSlots];
    char WeekNotes[WeekSlots][150];
    std::uint8_t BallUsed[MaxGames][WeekSlots];
    std::uint8_t LaneCond[MaxGames][WeekSlots];
    char WeekLanes[WeekSlots][7];
    char ExtraText[ExtraTexts][40];
};
#pragma pack(pop)

// The size check alone would miss two fields of equal width changing places, such as HouseName and
// LeagueName; the offset checks below catch that.
static_assert(sizeof(StoredRecord) == RecordSize);
static_assert(offsetof(StoredRecord, LeagueDescription) == offsets::LeagueDescription);
static_assert(offsetof(StoredRecord, BowlerName) == offsets::BowlerName);
static_assert(offsetof(StoredRecord, HouseName) == offsets::HouseName);
static_assert(offsetof(StoredRecord, LeagueName) == offsets::LeagueName);
static_assert(offsetof(StoredRecord, LeagueDayTime) == offsets::LeagueDayTime);
static_assert(offsetof(StoredRecord, TeamName) == offsets::TeamName);
static_assert(offsetof(StoredRecord, TeamMember) == offsets::TeamMember);
static_assert(offsetof(StoredRecord, WeekPointsWon) == offsets::WeekPointsWon);
static_assert(offsetof(StoredRecord, WeekPointsLost) == offsets::WeekPointsLost);
static_assert(offsetof(StoredRecord, GamesPerWeek) == offsets::GamesPerWeek);
static_assert(offsetof(StoredRecord, BallName) == offsets::BallName);
static_assert(offsetof(StoredRecord, StartDate) == offsets::StartDate);
static_assert(offsetof(StoredRecord, EndDate) == offsets::EndDate);
static_assert(offsetof(StoredRecord, SeasonGoal) == offsets::SeasonGoal);
static_assert(offsetof(StoredRecord, AdjPins) == offsets::AdjPins);
static_assert(offsetof(StoredRecord, AdjGames) == offsets::AdjGames);
static_assert(offsetof(StoredRecord, AdjWeeks) == offsets::AdjWeeks);
static_assert(offsetof(StoredRecord, AdjPointsWon) == offsets::AdjPointsWon);
static_assert(offsetof(StoredRecord, AdjPointsLost) == offsets::AdjPointsLost);
static_assert(offsetof(StoredRecord, WeekDate) == offsets::WeekDate);
static_assert(offsetof(StoredRecord, Score) == offsets::Score);
static_assert(offsetof(StoredRecord, WeekNotes) == offsets::WeekNotes);
static_assert(offsetof(StoredRecord, BallUsed) == offsets::BallUsed);
static_assert(offsetof(StoredRecord, LaneCond) == offsets::LaneCond);
static_assert(offsetof(StoredRecord, WeekLanes) == offsets::WeekLanes);
static_assert(offsetof(StoredRecord, ExtraText) == offsets::ExtraText);

// N is deduced from both arguments, so a stored field and a working field of different widths do
// not compile. All N bytes are copied, filling blanks included, and no terminator is written.
template <std::size_t N>
void put(char (&field)[N], const FixedText<N>& text) {
    std::memcpy(field, text.bytes.data(), N);
}

// Turns the int loop counters into array indexes. The index must not be negative: -1 would wrap to
// a huge value.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

}  // namespace

WeekSlot EmptyWeekSlot() { return WeekSlot{}; }

// Sets only the ball names; the other members take their cleared values from their own
// initializers.
League::League() {
    BallName[0] = "Unknown";
    for (int i = 1; i < BallCount; ++i) BallName[at(i)] = "Unassigned";
}

League ClearedLeague() { return League{}; }

// The struct starts uninitialized, so every stored field must be assigned below or stray memory
// would end up in the record. Element 0 of the arrays numbered from 1 has no place in the record
// and is dropped.
RecordBytes EncodeRecord(const League& league) {
    StoredRecord s;
    put(s.LeagueDescription, league.LeagueDescription);
    put(s.BowlerName, league.BowlerName);
    put(s.HouseName, league.HouseName);
    put(s.LeagueName, league.LeagueName);
    put(s.LeagueDayTime, league.LeagueDayTime);
    put(s.TeamName, league.TeamName);
    for (int i = 1; i <= MemberCount; ++i) put(s.TeamMember[i - 1], league.TeamMember[at(i)]);
    // Stored as held, not through games(), so a count above 9 is written back unchanged.
    s.GamesPerWeek = league.GamesPerWeek;
    for (int i = 0; i < BallCount; ++i) put(s.BallName[i], league.BallName[at(i)]);
    s.StartDate = league.StartDate;
    s.EndDate = league.EndDate;
    s.SeasonGoal = league.SeasonGoal;
    s.AdjPins = league.AdjPins;
    s.AdjGames = league.AdjGames;
    s.AdjWeeks = league.AdjWeeks;
    s.AdjPointsWon = league.AdjPointsWon;
    s.AdjPointsLost = league.AdjPointsLost;
    for (int w = 1; w <= WeekSlots; ++w) {
        const WeekSlot& slot = league.week(w);
        s.WeekPointsWon[w - 1] = slot.WeekPointsWon;
        s.WeekPointsLost[w - 1] = slot.WeekPointsLost;
        s.WeekDate[w - 1] = slot.WeekDate;
        // Covers all nine games whatever GamesPerWeek says, so scores beyond the current count are
        // kept. Week 3, game 2 goes to Score[1][2], which is element 101 of the field.
        for (int g = 1; g <= MaxGames; ++g) {
            s.Score[g - 1][w - 1] = slot.Score[at(g)];
            s.BallUsed[g - 1][w - 1] = slot.BallUsed[at(g)];
            s.LaneCond[g - 1][w - 1] = slot.LaneCond[at(g)];
        }
        put(s.WeekNotes[w - 1], slot.WeekNotes);
        put(s.WeekLanes[w - 1], slot.WeekLanes);
    }
    for (int k = 1; k <= ExtraTexts; ++k) put(s.ExtraText[k - 1], league.ExtraText[at(k)]);

    RecordBytes bytes;
    std::memcpy(bytes.data(), &s, RecordSize);
    return bytes;
}

League DecodeRecord(const std::uint8_t* bytes, std::size_t size) {
    League league;
    DecodeRecordInto(bytes, size, league);
    return league;
}

// Bytes beyond RecordSize are ignored. Element 0 of the arrays numbered from 1 is left as the
// caller had it.
void DecodeRecordInto(const std::uint8_t* bytes, std::size_t size, League& league) {
    if (size < RecordSize) {
        // The padded copy has the full size, so the call below recurses only once. Zeros are not
        // the cleared values: a missing week date reads as 0, which isEmpty() does not count as
        // empty, and a missing score reads as 0 rather than -1.
        RecordBytes padded{};
        // The size test allows a null pointer with size 0, which memcpy does not permit even for
        // zero bytes.
        if (size > 0) std::memcpy(padded.data(), bytes, size);
        DecodeRecordInto(padded.data(), RecordSize, league);
        return;
    }
    // Fields are copied straight from the stored bytes at their offsets (the
    // static checks above tie the offsets to the layout): loading a league
    // then costs one pass over the record and no intermediate copy.
    auto text = [bytes](auto& field, std::size_t offset) {
        std::memcpy(field.bytes.data(), bytes + offset, field.bytes.size());
    };
    // Copies bytes instead of casting the pointer because many offsets are unaligned for their
    // type. The number of bytes comes from the working field, so its type must keep the stored
    // width.
    auto value = [bytes](auto& field, std::size_t offset) { std::memcpy(&field, bytes + offset, sizeof field); };
    text(league.LeagueDescription, offsets::LeagueDescription);
    text(league.BowlerName, offsets::BowlerName);
    text(league.HouseName, offsets::HouseName);
    text(league.LeagueName, offsets::LeagueName);
    text(league.LeagueDayTime, offsets::LeagueDayTime);
    text(league.TeamName, offsets::TeamName);
    // The stride is the stored text width: member 3 is read at 245 + 40 = 285.
    for (int i = 1; i <= MemberCount; ++i) text(league.TeamMember[at(i)], offsets::TeamMember + 20 * at(i - 1));
    value(league.GamesPerWeek, offsets::GamesPerWeek);
    for (int i = 0; i < BallCount; ++i) text(league.BallName[at(i)], offsets::BallName + 15 * at(i));
    value(league.StartDate, offsets::StartDate);
    value(league.EndDate, offsets::EndDate);
    value(league.SeasonGoal, offsets::SeasonGoal);
    value(league.AdjPins, offsets::AdjPins);
    value(league.AdjGames, offsets::AdjGames);
    value(league.AdjWeeks, offsets::AdjWeeks);
    value(league.AdjPointsWon, offsets::AdjPointsWon);
    value(league.AdjPointsLost, offsets::AdjPointsLost);
    for (int w = 1; w <= WeekSlots; ++w) {
        WeekSlot& slot = league.week(w);
        value(slot.WeekPointsWon, offsets::WeekPointsWon + 4 * at(w - 1));
        value(slot.WeekPointsLost, offsets::WeekPointsLost + 4 * at(w - 1));
        value(slot.WeekDate, offsets::WeekDate + 8 * at(w - 1));
        // Notes lie 150 bytes apart, so those of week 2 start at 3836 + 150 = 3986.
        text(slot.WeekNotes, offsets::WeekNotes + 150 * at(w - 1));
        text(slot.WeekLanes, offsets::WeekLanes + 7 * at(w - 1));
    }
    // The game fields run the week fastest in the record: read in that
    // order, each is one sequential pass over its stored bytes.
    for (int g = 1; g <= MaxGames; ++g) {
        // cell() counts elements, so the two-byte scores need it doubled while the one-byte fields
        // do not. For game 2 it gives 99: scores start at 2054 + 198 = 2252 and balls at 18686 +
        // 99 = 18785.
        const std::uint8_t* score = bytes + offsets::Score + 2 * offsets::cell(1, g);
        const std::uint8_t* ball = bytes + offsets::BallUsed + offsets::cell(1, g);
        const std::uint8_t* lane = bytes + offsets::LaneCond + offsets::cell(1, g);
        for (int w = 1; w <= WeekSlots; ++w) {
            WeekSlot& slot = league.week(w);
            std::memcpy(&slot.Score[at(g)], score + 2 * at(w - 1), 2);
            slot.BallUsed[at(g)] = ball[w - 1];
            slot.LaneCond[at(g)] = lane[w - 1];
        }
    }
    // Text 99 starts at 21161 + 40 * 98 = 25081 and ends exactly at the record's end, 25121.
    for (int k = 1; k <= ExtraTexts; ++k) text(league.ExtraText[at(k)], offsets::ExtraText + 40 * at(k - 1));
}

}  // namespace pv
