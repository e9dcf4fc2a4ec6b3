/*
 * Turns a league into two CSV texts, one for the setup and one for the weeks, and reads such a
 * pair back; a third file with the frames is handled through functions from elsewhere. Both
 * directions walk the same list from SetupFieldsOf, whose entries point straight into one League.
 * The setup must be read before the scores, because the games per week, the ball names and the
 * lane condition names decide which columns and cells the scores may hold. The reading steps
 * return nothing on success or a Refusal naming the place, and the first Refusal ends the import.
 * On export, values are first brought into the ranges the import takes.
 */
#include "core/leaguecsv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>

#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/csv.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/framescsv.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/store.h"
#include "core/words.h"

namespace pv {

namespace {

// A text of one to `most` digits and nothing else, as its number.
std::optional<int> Digits(std::string_view text, std::size_t most) {
    // The length limit also keeps the sum below from overflowing: the callers allow at most 4
    // digits. Leading zeros are accepted, so "07" gives 7, while a sign or a blank is refused.
    if (text.empty() || text.size() > most) return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// ---- Names of the columns and keys ------------------------------------------

const char* const WeekColumns[] = {"Week", "Date", "Lanes", "Points Won", "Points Lost", "Notes"};
// These values index WeekColumns, so both must keep the same order. LeagueCsvOf also writes the
// first cells of a week's row in this order, without using the names.
enum WeekColumn { ColWeek, ColDate, ColLanes, ColPointsWon, ColPointsLost, ColNotes, WeekColumnCount };
const char* const GameColumns[] = {"Score", "Ball", "Lane Condition"};
// The order here is also the order in which LeagueCsvOf pushes the three cells of a game.
enum GameColumn { ColScore, ColBall, ColCondition, GameColumnCount };

// The games beyond GamesPerWeek that the record still holds (the setup
// editor keeps them when the games per week go down, so that they come back
// when they go up) have columns of their own, "Hidden Score 4" ...
constexpr std::string_view HiddenPrefix = "Hidden ";

std::string GameColumnName(int game, int column) {
    return std::string(GameColumns[column]) + " " + std::to_string(game);
}

std::string HiddenColumnName(int game, int column) { return std::string(HiddenPrefix) + GameColumnName(game, column); }

// The last game beyond GamesPerWeek that holds a score, a ball or a lane
// condition in a week slot that is written; GamesPerWeek when none does.
int LastHiddenGame(const League& lg, int games) {
    // `last` only grows, and the inner loop starts behind it. With 3 games a week, a ball set in
    // game 5 of one week gives 5, so columns for the hidden games 4 and 5 are written, even if
    // game 4 is empty everywhere.
    int last = games;
    for (int w = 1; w <= WeekSlots; ++w) {
        const WeekSlot& slot = lg.week(w);
        // LeagueCsvOf passes over the same weeks; if the two tests differed, hidden columns could
        // appear for a week that is not written, or be missing for one that is.
        if (slot.isEmpty() || !IsShowableDate(slot.WeekDate)) continue;
        for (int g = last + 1; g <= MaxGames; ++g) {
            const auto i = static_cast<std::size_t>(g);
            if (slot.Score[i] != NotBowled || slot.BallUsed[i] != 0 || slot.LaneCond[i] != 0) last = g;
        }
    }
    return last;
}

// Eleven characters with the closing blank; ReadSetup cuts a key at that width to find the number.
constexpr const char* ExtraTextKey = "Extra Text ";

// These slots have keys of their own, "Lane Condition Name n" and "Folder". They are neither
// written nor accepted as "Extra Text n", so that one slot cannot be given under two keys.
bool IsListedExtraText(int n) {
    return (n >= FirstLaneConditionText && n < FirstLaneConditionText + LaneConditions) || n == FolderText;
}

// A handicap league's settings (core/handicap.h), written only for a league
// with handicap on; a file without them imports as a league without handicap.
enum HandicapKey { KeyHandicap, KeyBasis, KeyPercentage, KeyMaximum, KeyEntering, HandicapKeyCount };
// Indexed by HandicapKey, so the order must match. ReadHandicapRows uses the same index for the
// values and their rows.
const char* const HandicapKeys[] = {"Handicap", "Handicap Basis", "Handicap Percentage", "Handicap Maximum",
                                    "Entering Average"};

// One setup key and the field it fills.
struct SetupField {
    // The kind also tells what type `number` points to, since the readers and writers cast by it:
    // Games is a uint8, Date a double, Short an int16, Long an int32 and Points a float. A field
    // listed under the wrong kind would be read or written with the wrong size.
    enum class Kind { Text, Games, Date, Short, Long, Points };
    std::string key;
    Kind kind = Kind::Text;
    char* text = nullptr;  // Kind::Text: the field's bytes
    std::size_t width = 0;
    void* number = nullptr;  // the other kinds
    double highest = 0;      // Short, Long and Points: the range 0..highest the editors take
};

template <std::size_t N>
SetupField TextField(std::string key, FixedText<N>& field) {
    return {std::move(key), SetupField::Kind::Text, field.bytes.data(), N, nullptr};
}

// `highest` stays 0 for Games and Date, whose limits are checked without it.
SetupField NumberField(std::string key, SetupField::Kind kind, void* field, double highest = 0) {
    return {std::move(key), kind, nullptr, 0, field, highest};
}

// The setup fields of `lg` in the order they are written.
std::vector<SetupField> SetupFieldsOf(League& lg) {
    using Kind = SetupField::Kind;
    // The entries hold pointers into `lg`, so the list must not outlive it, and storing through an
    // entry changes the league at once. The order here sets the order of the rows written; reading
    // finds a key by its name, wherever its row stands.
    std::vector<SetupField> fields = {
        TextField("Description", lg.LeagueDescription),
        TextField("Bowler", lg.BowlerName),
        TextField("House", lg.HouseName),
        TextField("League", lg.LeagueName),
        TextField("Day/Time", lg.LeagueDayTime),
        TextField("Team", lg.TeamName),
    };
    for (int m = 1; m <= MemberCount; ++m)
        fields.push_back(TextField("Team Member " + std::to_string(m), lg.TeamMember[m]));
    fields.push_back(NumberField("Games Per Week", Kind::Games, &lg.GamesPerWeek));
    for (int b = 0; b < BallCount; ++b) fields.push_back(TextField("Ball Name " + std::to_string(b), lg.BallName[b]));
    for (int c = 0; c < LaneConditions; ++c)
        fields.push_back(
            TextField("Lane Condition Name " + std::to_string(c), lg.ExtraText[FirstLaneConditionText + c]));
    fields.push_back(NumberField("Start Date", Kind::Date, &lg.StartDate));
    fields.push_back(NumberField("End Date", Kind::Date, &lg.EndDate));
    // The pins' range depends on the games; it is checked once both are read.
    fields.push_back(NumberField("Goal", Kind::Short, &lg.SeasonGoal, MaxSeasonGoal));
    // The widest range the field's type holds. The real limit depends on "Adjustment Games", whose
    // row may come later, so ReadSetup checks it after the last row.
    fields.push_back(NumberField("Adjustment Pins", Kind::Long, &lg.AdjPins, std::numeric_limits<std::int32_t>::max()));
    fields.push_back(NumberField("Adjustment Games", Kind::Short, &lg.AdjGames, MaxAdjustmentCount));
    fields.push_back(NumberField("Adjustment Weeks", Kind::Short, &lg.AdjWeeks, MaxAdjustmentCount));
    fields.push_back(NumberField("Adjustment Points Won", Kind::Points, &lg.AdjPointsWon, MaxAdjustmentPoints));
    fields.push_back(NumberField("Adjustment Points Lost", Kind::Points, &lg.AdjPointsLost, MaxAdjustmentPoints));
    fields.push_back(TextField("Folder", lg.ExtraText[FolderText]));
    return fields;
}

// Letters compared without their case, blanks at both ends ignored: header
// names and keys as a spreadsheet user may retype them.
bool SameName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded. The bytes of other letters must agree exactly, so "É" and "é"
        // count as different.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool EndsWithName(std::string_view text, std::string_view ending) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= ending.size() && SameName(text.substr(text.size() - ending.size()), ending);
}

// ---- Values as written --------------------------------------------------------

// A record text without the blanks that fill it, in UTF-8.
std::string CellText(const char* bytes, std::size_t width) {
    std::string_view raw(bytes, width);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    return Utf8FromCp1252(raw);
}

template <std::size_t N>
std::string CellText(const FixedText<N>& field) {
    return CellText(field.bytes.data(), N);
}

std::string PointsText(float v) {
    // NaN and infinity have no form that PointsValue would take back, so they are written as 0.
    if (!std::isfinite(v)) return "0";
    char buffer[32];
    // Without a format, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale: 2.5 becomes "2.5". It writes no closing zero byte, so the string is
    // built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// yyyy-mm-dd of the day; "" when the date cannot be shown.
std::string IsoDate(double serial) {
    const std::optional<CivilDate> day = CivilFromSerial(serial);
    if (!day) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day->year, day->month, day->day);
    return buffer;
}

// The names cells use for the balls and for the lane conditions.
std::vector<std::string> BallNames(const League& lg) {
    // The position in the list is the ball's number in BallUsed, so unnamed balls must stay in it
    // as empty strings.
    std::vector<std::string> names;
    for (const auto& name : lg.BallName) names.push_back(name.utf8());
    return names;
}

std::vector<std::string> ConditionNames(const League& lg) {
    std::vector<std::string> names;
    for (int c = 0; c < LaneConditions; ++c) {
        // An unnamed condition takes its default name, and cells are written and matched with that
        // name. Balls have no such defaults.
        const std::string name = lg.ExtraText[FirstLaneConditionText + c].utf8();
        names.push_back(name.empty() ? DefaultLaneConditionNames[c] : name);
    }
    return names;
}

// The entry a ball or condition cell names (see the header), or empty.
std::optional<std::size_t> EntryNamed(const std::vector<std::string>& names, std::string_view cell) {
    // A cell is first tried as "name #n", then as a plain name. With "Red" as both entry 1 and
    // entry 2, "Red #2" gives 2: the text before the # is "Red" and names[2] agrees. A bare "#2"
    // fits only if entry 2 has no name.
    cell = TrimBlanks(cell);
    const std::size_t hash = cell.rfind('#');
    if (hash != std::string_view::npos && (hash == 0 || cell[hash - 1] == ' ')) {
        const std::optional<int> number = Digits(cell.substr(hash + 1), 2);
        const auto n = static_cast<std::size_t>(number.value_or(0));
        // Number and name must both agree. That lets a ball really called "Blue #5" fall through
        // to the plain comparison below, unless entry 5 is called "Blue".
        if (number && n < names.size() && TrimBlanks(cell.substr(0, hash)) == names[n]) return n;
    }
    // The first equal name wins, and case counts here, unlike in SameName.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == cell) return i;
    // Reached by an empty cell only when no entry is unnamed; otherwise the loop above has already
    // returned the first unnamed one.
    if (cell.empty()) return 0;
    return std::nullopt;
}

// Writes the bare name only when it is unique and EntryNamed leads back to this entry; otherwise
// the number is added. Two unnamed balls 3 and 4 become "#3" and "#4". A ball 3 called "Red #0"
// beside a ball 0 called "Red" would read back as 0, so it is written "Red #0 #3".
std::string EntryCell(const std::vector<std::string>& names, std::size_t entry) {
    // A number beyond the list, as damaged data may hold, is written as entry 0.
    if (entry >= names.size()) entry = 0;
    if (std::count(names.begin(), names.end(), names[entry]) == 1 && EntryNamed(names, names[entry]) == entry)
        return names[entry];
    return (names[entry].empty() ? std::string() : names[entry] + " ") + "#" + std::to_string(entry);
}

// ---- Reading --------------------------------------------------------------------

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A cell's text as a refusal quotes it: on one line, cut short (at a
// character's start) when it is long, and with control characters shown as
// blanks, so that a damaged file's bytes cannot steer the terminal that
// pinvale-utils prints to.
std::string QuotedCell(std::string_view cell) {
    constexpr std::size_t Longest = 60;
    std::string shown;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut waits for the next
        // character's start. A two-byte character that begins as the 60th byte is still finished,
        // and the text is cut after 61 bytes.
        if (shown.size() >= Longest && (static_cast<unsigned char>(cell[i]) & 0xC0) != 0x80) {
            shown += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(cell[i]);
        shown += c < 0x20 || c == 0x7F ? ' ' : cell[i];
    }
    return Quoted(shown);
}

// A failure at a cell, a row or the whole file.
struct Refusal {
    std::string file;
    int row = 0;
    std::string column;
    std::string problem;
    Status status() const {
        // Row 0 and an empty column mean that the place is not known and are left out. The result
        // reads like: scores.csv, row 3, column "Date": problem. The closing period is added here,
        // so `problem` must not bring its own.
        std::string text = file;
        if (row > 0) text += ", row " + std::to_string(row);
        if (!column.empty()) text += ", column " + QuotedCell(column);
        return Status::failure(text + ": " + problem + ".");
    }
};

// The first line (from 1) of `text` that is not well-formed UTF-8, or 0.
// A line break is never part of a longer UTF-8 sequence, so each line can
// be checked alone.
int FirstLineNotUtf8(std::string_view text) {
    int line = 1;
    // When no line break is left, `end` is the text's size and `start` moves one past it, which
    // ends the loop. The condition is <= so that an empty text or an empty last line still takes
    // its turn.
    for (std::size_t start = 0; start <= text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!IsWellFormedUtf8(text.substr(start, end - start))) return line;
        start = end + 1;
    }
    return 0;
}

// The file's text in UTF-8 into `out`: as it stands after a byte order mark
// or when it is well-formed UTF-8, otherwise read as Windows-1252. A file
// that claims UTF-8 with its byte order mark but holds other bytes is
// refused rather than guessed at.
std::optional<Refusal> DecodedText(std::string_view raw, const std::string& file, std::string& out) {
    if (raw.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
        if (const int line = FirstLineNotUtf8(raw.substr(Utf8ByteOrderMark.size())); line > 0)
            return Refusal{file,
                           0,
                           {},
                           "the file starts with the UTF-8 byte order mark, but line " + std::to_string(line) +
                               " is not UTF-8 (saved in another encoding?)"};
        // The byte order mark stays at the head of `out`; it is skipped only for the check.
        out = std::string(raw);
    } else {
        // A Windows-1252 "é" is the single byte E9, which is not UTF-8 when a plain letter
        // follows, so such a file is recognized without any mark.
        out = IsWellFormedUtf8(raw) ? std::string(raw) : Utf8FromCp1252(raw);
    }
    return std::nullopt;
}

// Tells rows that hold nothing, such as the ",,," a spreadsheet may leave at the end, from real
// ones. A cell with only blanks is not empty here, so a row with one is read like any other.
bool AllEmpty(const CsvRow& row) {
    for (const std::string& f : row)
        if (!f.empty()) return false;
    return true;
}

// A text cell into its field. The blanks at the end are the field's fill.
std::optional<std::string> StoreCell(std::string_view cell, char* bytes, std::size_t width) {
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    if (cell.find('\0') != std::string_view::npos)
        return std::string("the text holds a NUL character (byte 0), which no text of the datafile may hold");
    if (const std::string bad = FirstCharacterOutsideCp1252(cell); !bad.empty())
        return Quoted(bad) + " is not a Windows-1252 character, which the datafile cannot store";
    // The width is measured after the conversion, in bytes of the record: "é" takes two bytes in
    // UTF-8 but one here. The checks come before the first byte is stored, so a refused cell
    // leaves the field as it was.
    const std::string stored = Cp1252FromUtf8(cell);
    if (stored.size() > width)
        return "the text has " + std::to_string(stored.size()) + " characters; the field holds " +
               std::to_string(width);
    // The whole width is written, so no end of a longer earlier text remains behind a short one.
    for (std::size_t i = 0; i < width; ++i) bytes[i] = i < stored.size() ? stored[i] : ' ';
    return std::nullopt;
}

template <std::size_t N>
std::optional<std::string> StoreCell(std::string_view cell, FixedText<N>& field) {
    return StoreCell(cell, field.bytes.data(), N);
}

std::optional<double> WholeNumber(std::string_view cell, double low, double high) {
    // An empty cell is 0 even when `low` is above 0. Callers for which empty is wrong or means
    // something else, such as the week number, the games and the handicap numbers, test for it
    // themselves.
    if (TrimBlanks(cell).empty()) return 0.0;
    const std::optional<double> v = ParseNumber(cell);
    // A NaN differs from its own floor and is refused by that test; an infinity fails the range.
    if (!v || *v != std::floor(*v) || *v < low || *v > high) return std::nullopt;
    return *v;
}

// Points from 0 to `highest`; an empty cell is 0.
std::optional<float> PointsValue(std::string_view cell, double highest) {
    cell = TrimBlanks(cell);
    if (cell.empty()) return 0.0f;
    float v = 0.0f;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    // The whole cell must be used up, so "2,5" is refused and not read as 2. The range is written
    // with a negation so that NaN, for which both comparisons are false, is refused too.
    if (error != std::errc() || end != cell.data() + cell.size() || !(v >= 0 && v <= highest)) return std::nullopt;
    return v;
}

std::string WholeText(double v) { return std::to_string(static_cast<long long>(v)); }

std::string PointsProblem(double highest) { return " is not a number of points from 0 to " + WholeText(highest); }

// The three numbers of a date cell split at `separator`, each checked to
// be one to `most[k]` digits; empty when the cell is not so made.
std::optional<std::array<int, 3>> DateParts(std::string_view cell, char separator, const std::size_t (&most)[3],
                                            std::size_t& firstWidth) {
    const std::size_t first = cell.find(separator);
    const std::size_t second = first == std::string_view::npos ? first : cell.find(separator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // A further separator ends up in the third piece, where Digits refuses it: "1996-09-25-1"
    // leaves "25-1".
    const std::string_view pieces[3] = {cell.substr(0, first), cell.substr(first + 1, second - first - 1),
                                        cell.substr(second + 1)};
    std::array<int, 3> part{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<int> n = Digits(pieces[k], most[k]);
        if (!n) return std::nullopt;
        part[k] = *n;
    }
    firstWidth = pieces[0].size();
    return part;
}

// yyyy-mm-dd as written, yyyy/mm/dd, or the short date m/d/yyyy: the forms
// spreadsheet programs save dates in with their default settings.
std::optional<double> DateValue(std::string_view cell) {
    cell = TrimBlanks(cell);
    for (const char separator : {'-', '/'}) {
        std::size_t yearWidth = 0;
        const auto part = DateParts(cell, separator, {4, 2, 2}, yearWidth);
        // The width of the first number tells a year from a month: "9/25/96" also splits into
        // three short numbers, but its first is one digit wide, so it goes on to ParseShortDate.
        // "9/25/1996" fails earlier, as its last number has more than two digits.
        if (!part || yearWidth < 3) continue;
        // A cell that has the year-first form but names no real day, such as 1996-02-30, is
        // refused here and not tried as a short date.
        if (!IsValidDate((*part)[0], (*part)[1], (*part)[2])) return std::nullopt;
        return DateSerial((*part)[0], (*part)[1], (*part)[2]);
    }
    return ParseShortDate(cell);
}

// A short date written day first (25/09/1996): its first number cannot be
// a month, and the date is real with day and month swapped. A file that
// holds one was saved with day-first dates, and its other short dates
// (03/09/1996) cannot be trusted to be month first, so the file is refused.
bool IsDayFirstDate(std::string_view cell) {
    cell = TrimBlanks(cell);
    std::size_t dayWidth = 0;
    // For 25/09/1996 the parts are 25, 9 and 1996; 25 is above 12, and "9/25/1996" is then tried
    // as a short date. The year is passed on as it was typed, so that ParseShortDate treats it as
    // in any other cell.
    const auto part = DateParts(cell, '/', {2, 2, 4}, dayWidth);
    return part && (*part)[0] > 12 &&
           ParseShortDate(std::to_string((*part)[1]) + "/" + std::to_string((*part)[0]) + "/" +
                          std::string(cell.substr(cell.rfind('/') + 1)));
}

// Why a date cell was refused.
std::string DateProblem(std::string_view cell) {
    if (IsDayFirstDate(cell))
        return QuotedCell(cell) +
               " is a date with the day first, which cannot be told from the month in the file's other dates; save "
               "the dates as yyyy-mm-dd, yyyy/mm/dd or m/d/yyyy";
    return QuotedCell(cell) + " is not a date (yyyy-mm-dd, yyyy/mm/dd or m/d/yyyy)";
}

// The handicap rows given (the row of each, 0 when not given) into `out`:
// "Handicap" Yes or No (missing: No), and each number in the range the
// setup editor takes; a handicap that is on needs its basis and percentage.
std::optional<Refusal> ReadHandicapRows(const std::array<int, HandicapKeyCount>& givenIn,
                                        const std::array<std::string, HandicapKeyCount>& values,
                                        const std::string& file, const std::string& valueColumn,
                                        HandicapSettings& out) {
    // Collected in a local copy and handed over at the end, so a refusal leaves `out` as it was.
    HandicapSettings s;
    auto refuse = [&](int k, const std::string& problem) {
        return Refusal{file, givenIn[static_cast<std::size_t>(k)], valueColumn,
                       std::string(HandicapKeys[k]) + ": " + QuotedCell(values[static_cast<std::size_t>(k)]) + problem};
    };
    if (givenIn[KeyHandicap] > 0) {
        const std::string& on = values[KeyHandicap];
        if (!SameName(on, "Yes") && !SameName(on, "No")) return refuse(KeyHandicap, " is neither Yes nor No");
        s.on = SameName(on, "Yes");
    }
    struct Number {
        int key;
        int low;
        int high;
        bool optional;
        std::optional<int>* into;
    };
    // Basis and percentage are plain ints in the settings; these copies let the table below use
    // one pointer type for its four numbers. They start with a value and are never emptied,
    // because their rows are not optional, so they can be dereferenced at the end.
    std::optional<int> basis = s.basis;
    std::optional<int> percentage = s.percentage;
    const Number numbers[] = {
        {KeyBasis, LowestHandicapBasis, HighestHandicapBasis, false, &basis},
        {KeyPercentage, LowestHandicapPercentage, HighestHandicapPercentage, false, &percentage},
        {KeyMaximum, LowestHandicapMaximum, HighestHandicapMaximum, true, &s.maximum},
        {KeyEntering, 0, HighestEnteringAverage, true, &s.enteringAverage},
    };
    for (const Number& n : numbers) {
        const auto k = static_cast<std::size_t>(n.key);
        if (givenIn[k] == 0) {
            // A missing basis or percentage matters only when handicap is on. With "No", numbers
            // that are given are still checked and kept.
            if (s.on && !n.optional)
                return Refusal{file, 0, {}, "the key " + Quoted(HandicapKeys[n.key]) + " is missing"};
            continue;
        }
        // WholeNumber would turn an empty cell into 0, so emptiness is settled first: it means no
        // value for the maximum and the entering average, and a refusal for the basis and the
        // percentage.
        const bool empty = TrimBlanks(values[k]).empty();
        if (empty && n.optional) {
            *n.into = std::nullopt;
            continue;
        }
        const std::optional<double> v = empty ? std::nullopt : WholeNumber(values[k], n.low, n.high);
        if (!v)
            return refuse(n.key,
                          std::string(n.optional ? " is not empty or a whole number" : " is not a whole number") +
                              " from " + std::to_string(n.low) + " to " + std::to_string(n.high));
        *n.into = static_cast<int>(*v);
    }
    s.basis = *basis;
    s.percentage = *percentage;
    out = s;
    return std::nullopt;
}

// The setup file into `lg` and `handicap`.
std::optional<Refusal> ReadSetup(const std::vector<CsvRow>& rows, const std::string& file, League& lg,
                                 HandicapSettings& handicap) {
    if (rows.empty()) return Refusal{file, 0, {}, "the file is empty"};
    const CsvRow& header = rows.front();
    int keyColumn = -1;
    int valueColumn = -1;
    for (std::size_t c = 0; c < header.size(); ++c) {
        // The two columns may stand in either order. -1 marks one not yet seen, which is how a
        // second column of the same name is noticed.
        int* column = SameName(header[c], "Key") ? &keyColumn : SameName(header[c], "Value") ? &valueColumn : nullptr;
        if (column == nullptr)
            return Refusal{file, 1, std::string(TrimBlanks(header[c])), "this is not a column of the setup"};
        if (*column >= 0) return Refusal{file, 1, std::string(TrimBlanks(header[c])), "the column is named twice"};
        *column = static_cast<int>(c);
    }
    if (keyColumn < 0) return Refusal{file, 1, {}, "the column \"Key\" is missing"};
    if (valueColumn < 0) return Refusal{file, 1, {}, "the column \"Value\" is missing"};

    const std::string valueColumnName = std::string(TrimBlanks(header[static_cast<std::size_t>(valueColumn)]));
    // Values go through these pointers straight into `lg`, so after a refusal it holds the rows
    // read so far.
    std::vector<SetupField> fields = SetupFieldsOf(lg);
    // Holds the row in which a key was given, 0 for none. That serves the search for missing keys
    // as well as the message about a key given twice.
    std::vector<int> givenIn(fields.size(), 0);
    std::vector<int> extraGivenIn(ExtraTexts + 1, 0);
    std::array<int, HandicapKeyCount> handicapGivenIn{};
    std::array<std::string, HandicapKeyCount> handicapValues;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Rows count from 1 with the header as row 1, so rows[1] is reported as row 2. Empty rows
        // are skipped but still counted.
        const int row = static_cast<int>(r) + 1;
        const CsvRow& cells = rows[r];
        if (AllEmpty(cells)) continue;
        if (cells.size() != header.size())
            return Refusal{file,
                           row,
                           {},
                           "the row has " + std::to_string(cells.size()) + " fields where the header has " +
                               std::to_string(header.size())};
        const std::string& key = cells[static_cast<std::size_t>(keyColumn)];
        const std::string& value = cells[static_cast<std::size_t>(valueColumn)];
        std::size_t f = 0;
        while (f < fields.size() && !SameName(fields[f].key, key)) ++f;
        // A key is looked up among the setup fields, then among the handicap keys, and last as
        // "Extra Text n". `f` at the end of its list means no field matched, and only then does
        // the second search move.
        std::size_t h = 0;
        while (f == fields.size() && h < HandicapKeyCount && !SameName(HandicapKeys[h], key)) ++h;
        if (f == fields.size() && h < HandicapKeyCount) {
            if (handicapGivenIn[h] > 0)
                return Refusal{file, row, std::string(TrimBlanks(header[static_cast<std::size_t>(keyColumn)])),
                               Quoted(HandicapKeys[h]) + " is given twice (also in row " +
                                   std::to_string(handicapGivenIn[h]) + ")"};
            // Handicap values are only put aside here. Whether they are needed depends on the
            // "Handicap" row, which may come later, so ReadHandicapRows judges them together after
            // the last row.
            handicapGivenIn[h] = row;
            handicapValues[h] = value;
            continue;
        }
        if (f == fields.size()) {
            // "Extra Text n" for the ExtraText slots no other key names.
            const std::string_view name = TrimBlanks(key);
            // For "Extra Text 7" the part from position 11 on is "7". The size is tested first
            // because substr throws when its start lies beyond the end.
            const std::optional<int> number = Digits(name.size() > 11 ? name.substr(11) : std::string_view(), 2);
            const int n = number.value_or(0);
            if (!SameName(name.substr(0, 11), "Extra Text") || name.size() <= 11 || name[10] != ' ' || !number ||
                n < 1 || n > ExtraTexts || IsListedExtraText(n))
                return Refusal{file, row, std::string(TrimBlanks(header[static_cast<std::size_t>(keyColumn)])),
                               QuotedCell(TrimBlanks(key)) + " is not a setup key"};
            if (extraGivenIn[static_cast<std::size_t>(n)] > 0)
                return Refusal{file, row, std::string(TrimBlanks(header[static_cast<std::size_t>(keyColumn)])),
                               QuotedCell(TrimBlanks(key)) + " is given twice (also in row " +
                                   std::to_string(extraGivenIn[static_cast<std::size_t>(n)]) + ")"};
            extraGivenIn[static_cast<std::size_t>(n)] = row;
            if (auto problem = StoreCell(value, lg.ExtraText[static_cast<std::size_t>(n)]))
                return Refusal{file, row, valueColumnName, *problem};
            continue;
        }
        if (givenIn[f] > 0)
            return Refusal{file, row, std::string(TrimBlanks(header[static_cast<std::size_t>(keyColumn)])),
                           Quoted(fields[f].key) + " is given twice (also in row " + std::to_string(givenIn[f]) + ")"};
        givenIn[f] = row;
        const SetupField& field = fields[f];
        auto refuse = [&](const std::string& problem) {
            return Refusal{file, row, valueColumnName, fields[f].key + ": " + problem};
        };
        using Kind = SetupField::Kind;
        switch (field.kind) {
        case Kind::Text:
            if (auto problem = StoreCell(value, field.text, field.width)) return refuse(*problem);
            break;
        case Kind::Games: {
            // The empty cell needs its own test, because WholeNumber returns 0 for it without
            // looking at the lower limit of 1.
            const std::optional<double> v = WholeNumber(value, 1, MaxGames);
            if (!v || TrimBlanks(value).empty())
                return refuse(QuotedCell(value) + " is not a number of games from 1 to " + std::to_string(MaxGames));
            *static_cast<std::uint8_t*>(field.number) = static_cast<std::uint8_t>(*v);
            break;
        }
        case Kind::Date: {
            // In the setup an empty date is allowed and stored as EmptyDate; ReadScores insists on
            // a date for each week.
            const std::optional<double> v =
                TrimBlanks(value).empty() ? std::optional<double>(EmptyDate) : DateValue(value);
            if (!v) return refuse(DateProblem(value));
            *static_cast<double*>(field.number) = *v;
            break;
        }
        case Kind::Short:
        case Kind::Long: {
            // The range is checked before the casts below narrow the value, so `highest` must fit
            // the field's type.
            const std::optional<double> v = WholeNumber(value, 0, field.highest);
            if (!v) return refuse(QuotedCell(value) + " is not a whole number from 0 to " + WholeText(field.highest));
            if (field.kind == Kind::Short)
                *static_cast<std::int16_t*>(field.number) = static_cast<std::int16_t>(*v);
            else
                *static_cast<std::int32_t*>(field.number) = static_cast<std::int32_t>(*v);
            break;
        }
        case Kind::Points: {
            const std::optional<float> v = PointsValue(value, field.highest);
            if (!v) return refuse(QuotedCell(value) + PointsProblem(field.highest));
            *static_cast<float*>(field.number) = *v;
            break;
        }
        }
    }
    // Runs after the last row, since keys may come in any order. Each setup field is required, so
    // a row lost in editing is reported and not taken as empty; "Extra Text" keys may be missing.
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (givenIn[f] == 0) return Refusal{file, 0, {}, "the key " + Quoted(fields[f].key) + " is missing"};
        // The pins are recognized by the address of their field. At 300 pins a game, 10 adjustment
        // games allow 3000 pins; only now is the number of games sure to be the one from the file.
        if (fields[f].number == &lg.AdjPins && lg.AdjPins > MaxAdjustmentPins(lg.AdjGames))
            return Refusal{file, givenIn[f], valueColumnName,
                           fields[f].key + ": " + Quoted(std::to_string(lg.AdjPins)) +
                               " is more than 300 pins for each of the " + std::to_string(lg.AdjGames) +
                               " adjustment games"};
    }
    return ReadHandicapRows(handicapGivenIn, handicapValues, file, valueColumnName, handicap);
}

// The scores file into the weeks of `lg`, whose setup is read.
std::optional<Refusal> ReadScores(const std::vector<CsvRow>& rows, const std::string& file, League& lg) {
    if (rows.empty()) return Refusal{file, 0, {}, "the file is empty"};
    const int games = lg.games();
    const CsvRow& header = rows.front();
    std::vector<int> weekColumn(WeekColumnCount, -1);
    // Indexed by game from 1, so element 0 is unused. Each entry holds the header positions of
    // that game's three columns, -1 where there is none.
    std::vector<std::array<int, GameColumnCount>> gameColumn(MaxGames + 1, {-1, -1, -1});
    const std::string gamesAWeek =
        "the league has " + std::to_string(games) + (games == 1 ? " game" : " games") + " a week";
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string name(TrimBlanks(header[c]));
        int* slot = nullptr;
        for (int k = 0; k < WeekColumnCount && slot == nullptr; ++k)
            if (SameName(name, WeekColumns[k])) slot = &weekColumn[static_cast<std::size_t>(k)];
        const bool hidden =
            name.size() > HiddenPrefix.size() && SameName(name.substr(0, HiddenPrefix.size()), HiddenPrefix);
        // With the prefix taken off, a hidden column goes through the same search as a shown one:
        // "Hidden Score 4" is looked up as "Score 4".
        const std::string_view gameName = std::string_view(name).substr(hidden ? HiddenPrefix.size() : 0);
        for (int k = 0; k < GameColumnCount && slot == nullptr; ++k) {
            const std::string prefix = std::string(GameColumns[k]) + " ";
            if (gameName.size() <= prefix.size() || !SameName(gameName.substr(0, prefix.size()), prefix)) continue;
            const std::optional<int> number = Digits(gameName.substr(prefix.size()), 2);
            if (!number || *number < 1 || *number > MaxGames) continue;
            const int g = *number;
            // Which form is right depends on the setup: in a league with 3 games a week, "Score 4"
            // is refused with a hint at "Hidden Score 4", and "Hidden Score 3" is refused because
            // game 3 is shown.
            if (!hidden && g > games)
                return Refusal{file, 1, name,
                               gamesAWeek + "; a game it hides goes in \"" + HiddenColumnName(g, k) + "\""};
            if (hidden && g <= games)
                return Refusal{file, 1, name, gamesAWeek + ", so game " + std::to_string(g) + " is not hidden"};
            slot = &gameColumn[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)];
        }
        if (slot == nullptr) return Refusal{file, 1, name, "this is not a column of the scores"};
        // Cells are later found through this position, so the columns may stand in any order.
        if (*slot >= 0) return Refusal{file, 1, name, "the column is named twice"};
        *slot = static_cast<int>(c);
    }
    for (int k = 0; k < WeekColumnCount; ++k)
        if (weekColumn[static_cast<std::size_t>(k)] < 0)
            return Refusal{file, 1, {}, "the column " + Quoted(WeekColumns[k]) + " is missing"};
    // After this loop a game either has its three columns or, if hidden, none. The reading of the
    // rows relies on that when it uses the positions as indexes.
    for (int g = 1; g <= MaxGames; ++g) {
        const auto& columns = gameColumn[static_cast<std::size_t>(g)];
        // A hidden game has all three columns or none.
        if (g > games && std::count(columns.begin(), columns.end(), -1) == GameColumnCount) continue;
        for (int k = 0; k < GameColumnCount; ++k)
            if (columns[static_cast<std::size_t>(k)] < 0)
                return Refusal{
                    file,
                    1,
                    {},
                    "the column " + Quoted(g <= games ? GameColumnName(g, k) : HiddenColumnName(g, k)) + " is missing"};
    }

    // Taken from the setup just read, so a ball or condition renamed there must be renamed in the
    // scores as well, or its cells are refused.
    const std::vector<std::string> balls = BallNames(lg);
    const std::vector<std::string> conditions = ConditionNames(lg);
    std::array<int, WeekSlots + 1> givenIn{};
    int weeks = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        const CsvRow& cells = rows[r];
        if (AllEmpty(cells)) continue;
        if (++weeks > WeekSlots) return Refusal{file, row, {}, "more than 99 weeks"};
        if (cells.size() != header.size())
            return Refusal{file,
                           row,
                           {},
                           "the row has " + std::to_string(cells.size()) + " fields where the header has " +
                               std::to_string(header.size())};
        auto cell = [&](int column) -> const std::string& { return cells[static_cast<std::size_t>(column)]; };
        auto refuse = [&](int column, const std::string& problem) {
            return Refusal{file, row, std::string(TrimBlanks(header[static_cast<std::size_t>(column)])), problem};
        };

        const int weekCol = weekColumn[ColWeek];
        // The empty cell is sorted out first, as WholeNumber would let it pass as week 0, which is
        // outside the range.
        const std::optional<double> number =
            TrimBlanks(cell(weekCol)).empty() ? std::nullopt : WholeNumber(cell(weekCol), 1, WeekSlots);
        if (!number) return refuse(weekCol, QuotedCell(cell(weekCol)) + " is not a week number from 1 to 99");
        const int w = static_cast<int>(*number);
        if (givenIn[static_cast<std::size_t>(w)] > 0)
            return refuse(weekCol, "week " + std::to_string(w) + " is given twice (also in row " +
                                       std::to_string(givenIn[static_cast<std::size_t>(w)]) + ")");
        givenIn[static_cast<std::size_t>(w)] = row;

        // The week is built aside and stored only after its last cell has passed, so a refused row
        // changes nothing in the league.
        WeekSlot slot = EmptyWeekSlot();
        const int dateCol = weekColumn[ColDate];
        const std::optional<double> date = DateValue(cell(dateCol));
        if (!date) return refuse(dateCol, DateProblem(cell(dateCol)));
        // A real date can still be the one that stands for "unused"; a week stored with it would
        // be taken for an empty slot.
        if (*date == EmptyDate)
            return refuse(dateCol, QuotedCell(cell(dateCol)) + " marks an unused week and cannot be a week's date");
        slot.WeekDate = *date;
        if (auto problem = StoreCell(cell(weekColumn[ColLanes]), slot.WeekLanes))
            return refuse(weekColumn[ColLanes], *problem);
        if (auto problem = StoreCell(cell(weekColumn[ColNotes]), slot.WeekNotes))
            return refuse(weekColumn[ColNotes], *problem);
        // Pairs each points column with the member it fills, so both go through the same check.
        for (auto [column, points] : {std::pair{weekColumn[ColPointsWon], &slot.WeekPointsWon},
                                      std::pair{weekColumn[ColPointsLost], &slot.WeekPointsLost}}) {
            const std::optional<float> v = PointsValue(cell(column), MaxWeekPoints);
            if (!v) return refuse(column, QuotedCell(cell(column)) + PointsProblem(MaxWeekPoints));
            *points = *v;
        }
        for (int g = 1; g <= MaxGames; ++g) {
            const auto& columns = gameColumn[static_cast<std::size_t>(g)];
            // A hidden game without its columns keeps the empty slot's values.
            if (g > games && columns[ColScore] < 0 && columns[ColBall] < 0 && columns[ColCondition] < 0) continue;
            const std::string& score = cell(columns[ColScore]);
            // No text means the game was not bowled, while a typed 0 is a score of 0; WholeNumber
            // would make the two the same.
            if (TrimBlanks(score).empty()) {
                slot.Score[static_cast<std::size_t>(g)] = NotBowled;
            } else {
                const std::optional<double> v = WholeNumber(score, 0, HighestScore);
                if (!v) return refuse(columns[ColScore], QuotedCell(score) + " is not a score from 0 to 300");
                slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(*v);
            }
            // The cell's text becomes the entry's number, which is what the record stores. An
            // empty cell is accepted and gives the first unnamed ball, or ball 0 when all have
            // names.
            const std::optional<std::size_t> ball = EntryNamed(balls, cell(columns[ColBall]));
            if (!ball)
                return refuse(columns[ColBall], QuotedCell(cell(columns[ColBall])) + " is not a ball of the league");
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(*ball);
            const std::optional<std::size_t> condition = EntryNamed(conditions, cell(columns[ColCondition]));
            if (!condition)
                return refuse(columns[ColCondition],
                              QuotedCell(cell(columns[ColCondition])) + " is not a lane condition of the league");
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(*condition);
        }
        lg.week(w) = slot;
    }
    return std::nullopt;
}

std::optional<Refusal> ParseFile(std::string_view raw, const std::string& file, std::vector<CsvRow>& rows) {
    std::string text;
    // Decoding comes first, because the CSV reader and the comparisons of names after it work on
    // UTF-8.
    if (auto refused = DecodedText(raw, file, text)) return refused;
    CsvProblem problem;
    if (!ParseCsv(text, rows, problem)) return Refusal{file, problem.row, {}, problem.problem};
    return std::nullopt;
}

// Kept as a constant because ReadLeagueCsv compares the answer of NotAFile with it, to add which
// scores file the setup was expected beside.
constexpr const char* NotFound = " was not found";

// What `file` (links followed) is when it is no ordinary file, as the
// refusal goes on: " was not found", " is a folder" ...; "" for a file.
std::string NotAFile(const std::filesystem::path& file) {
    using Type = std::filesystem::file_type;
    std::error_code error;
    // With an error_code, status does not throw; a file that cannot be examined comes back as
    // Type::none, with the reason in `error`.
    switch (std::filesystem::status(file, error).type()) {
    case Type::regular:
        return {};
    case Type::not_found:
        return NotFound;
    case Type::directory:
        return " is a folder, not a file";
    case Type::fifo:
        return " is a named pipe, not a file";
    case Type::none:
        return " cannot be looked at: " + error.message();
    default:
        return " is not an ordinary file (a device or a socket)";
    }
}

Status ReadFileOfPair(const std::filesystem::path& file, std::string& out) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Asking for the size first allows a message that names the file and the limit. If the size
    // cannot be had, ReadWholeFile is left to report why; it gets the limit too, as the file may
    // grow in between.
    if (!error && size > MaxLeagueCsvFileSize)
        return Status::failure(Quoted(file.filename().string()) + " is larger than " +
                               std::to_string(MaxLeagueCsvFileSize / (1024 * 1024)) +
                               " MB, far more than the files of a league.");
    return ReadWholeFile(file, out, MaxLeagueCsvFileSize);
}

// The setup numbers and week points brought into the ranges the import
// takes, each to the nearer end (as the setup editor does with a goal), so
// that what is exported imports again. Only damaged data, or a goal an old
// version's import set above 300, lies outside them.
void BringIntoImportRanges(League& lg) {
    const auto points = [](float& v, double highest) {
        // std::clamp gives no usable answer for NaN, so values that are not finite become 0 first.
        v = std::isfinite(v) ? std::clamp(v, 0.0f, static_cast<float>(highest)) : 0.0f;
    };
    lg.SeasonGoal = std::clamp<std::int16_t>(lg.SeasonGoal, 0, MaxSeasonGoal);
    lg.AdjGames = std::clamp<std::int16_t>(lg.AdjGames, 0, MaxAdjustmentCount);
    lg.AdjWeeks = std::clamp<std::int16_t>(lg.AdjWeeks, 0, MaxAdjustmentCount);
    // Must come after AdjGames is brought into its range, since the highest number of pins is
    // worked out from it.
    lg.AdjPins = std::clamp<std::int32_t>(lg.AdjPins, 0, static_cast<std::int32_t>(MaxAdjustmentPins(lg.AdjGames)));
    points(lg.AdjPointsWon, MaxAdjustmentPoints);
    points(lg.AdjPointsLost, MaxAdjustmentPoints);
    for (int w = 1; w <= WeekSlots; ++w) {
        points(lg.week(w).WeekPointsWon, MaxWeekPoints);
        points(lg.week(w).WeekPointsLost, MaxWeekPoints);
    }
}

}  // namespace

// Handicap settings that are off add no rows, so this form writes a setup without the handicap
// keys.
LeagueCsvTexts LeagueCsvOf(const League& league) { return LeagueCsvOf(league, HandicapSettings{}); }

LeagueCsvTexts LeagueCsvOf(const League& league, const HandicapSettings& handicap) {
    // A copy, because the ranges are forced onto it and SetupFieldsOf needs a League it may point
    // into for writing. The caller's league stays as it is.
    League lg = league;
    BringIntoImportRanges(lg);
    std::vector<CsvRow> setup = {{"Key", "Value"}};
    for (const SetupField& f : SetupFieldsOf(lg)) {
        using Kind = SetupField::Kind;
        std::string value;
        switch (f.kind) {
        case Kind::Text:
            value = CellText(f.text, f.width);
            break;
        case Kind::Games:
            // A stored 0 is written as 1, the lowest number the import takes. The scores below use
            // the same expression; if they differed, the import would refuse their columns.
            value = std::to_string(lg.GamesPerWeek < 1 ? 1 : lg.games());
            break;
        case Kind::Date: {
            value = IsoDate(*static_cast<const double*>(f.number));
            // A date that cannot be shown is written as the empty date, so that the cell still
            // reads as a date.
            if (value.empty()) value = IsoDate(EmptyDate);
            break;
        }
        case Kind::Short:
            value = std::to_string(*static_cast<const std::int16_t*>(f.number));
            break;
        case Kind::Long:
            value = std::to_string(*static_cast<const std::int32_t*>(f.number));
            break;
        case Kind::Points:
            value = PointsText(*static_cast<const float*>(f.number));
            break;
        }
        setup.push_back({f.key, value});
    }
    if (handicap.on) {
        // No value is written as an empty cell, which ReadHandicapRows reads back as no value; a 0
        // would be a number to it.
        const auto optional = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); };
        setup.push_back({HandicapKeys[KeyHandicap], "Yes"});
        setup.push_back({HandicapKeys[KeyBasis], std::to_string(handicap.basis)});
        setup.push_back({HandicapKeys[KeyPercentage], std::to_string(handicap.percentage)});
        setup.push_back({HandicapKeys[KeyMaximum], optional(handicap.maximum)});
        setup.push_back({HandicapKeys[KeyEntering], optional(handicap.enteringAverage)});
    }
    for (int n = 1; n <= ExtraTexts; ++n) {
        // Blank slots get no row, and ReadSetup does not ask for them.
        if (IsListedExtraText(n) || lg.ExtraText[static_cast<std::size_t>(n)].trimmed().empty()) continue;
        setup.push_back({ExtraTextKey + std::to_string(n), CellText(lg.ExtraText[static_cast<std::size_t>(n)])});
    }

    const int games = lg.GamesPerWeek < 1 ? 1 : lg.games();
    const int lastGame = LastHiddenGame(lg, games);
    CsvRow header(std::begin(WeekColumns), std::end(WeekColumns));
    // The header runs over games and then over columns, and the rows below must push their cells
    // in the same order, up to the same last game.
    for (int g = 1; g <= lastGame; ++g)
        for (int k = 0; k < GameColumnCount; ++k)
            header.push_back(g <= games ? GameColumnName(g, k) : HiddenColumnName(g, k));
    std::vector<CsvRow> scores = {header};
    const std::vector<std::string> balls = BallNames(lg);
    const std::vector<std::string> conditions = ConditionNames(lg);
    for (int w = 1; w <= WeekSlots; ++w) {
        const WeekSlot& slot = lg.week(w);
        if (slot.isEmpty() || !IsShowableDate(slot.WeekDate)) continue;
        CsvRow row = {std::to_string(w),
                      IsoDate(slot.WeekDate),
                      CellText(slot.WeekLanes),
                      PointsText(slot.WeekPointsWon),
                      PointsText(slot.WeekPointsLost),
                      CellText(slot.WeekNotes)};
        for (int g = 1; g <= lastGame; ++g) {
            const int score = slot.Score[static_cast<std::size_t>(g)];
            // A score above HighestScore would be refused on import, so it is written as an empty
            // cell, like a game that was not bowled.
            row.push_back(IsBowled(score) && score <= HighestScore ? std::to_string(score) : std::string());
            row.push_back(EntryCell(balls, slot.BallUsed[static_cast<std::size_t>(g)]));
            row.push_back(EntryCell(conditions, slot.LaneCond[static_cast<std::size_t>(g)]));
        }
        scores.push_back(std::move(row));
    }
    return {CsvText(scores), CsvText(setup)};
}

Status ParseLeagueCsv(std::string_view scoresText, const std::string& scoresName, std::string_view setupText,
                      const std::string& setupName, League& out) {
    HandicapSettings handicap;
    return ParseLeagueCsv(scoresText, scoresName, setupText, setupName, out, handicap);
}

Status ParseLeagueCsv(std::string_view scoresText, const std::string& scoresName, std::string_view setupText,
                      const std::string& setupName, League& out, HandicapSettings& handicap) {
    std::vector<CsvRow> setupRows;
    std::vector<CsvRow> scoreRows;
    // Both outputs are reset before anything is read. After a failure they may hold part of the
    // file, so they are of use only when the status is success.
    out = ClearedLeague();
    handicap = {};
    std::optional<Refusal> refused = ParseFile(setupText, setupName, setupRows);
    if (!refused) refused = ReadSetup(setupRows, setupName, out, handicap);
    if (!refused) refused = ParseFile(scoresText, scoresName, scoreRows);
    // Needs the league filled by ReadSetup above, for its games per week and its names.
    if (!refused) refused = ReadScores(scoreRows, scoresName, out);
    return refused ? refused->status() : Status::success();
}

std::string CsvFileStem(const League& league) {
    std::string stem;
    for (const char c : league.LeagueDescription.trimmed()) {
        const auto byte = static_cast<unsigned char>(c);
        // The bytes Windows-1252 leaves undefined stand for control characters.
        const bool control =
            byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        // A slash would split the name into a folder and a file: "Fall/Winter" becomes
        // "Fall_Winter".
        stem += c == '/' || control ? '_' : c;
    }
    stem = std::string(TrimBlanks(stem));
    // "." and ".." name folders and an empty stem names nothing, so they are replaced. The bytes
    // are still Windows-1252 up to this point, and the conversion comes last.
    return stem.empty() || stem == "." || stem == ".." ? "League" : Utf8FromCp1252(stem);
}

std::string NumberedCsvFileStem(int recordNumber, const League& league) {
    char number[16];
    // At least three digits, so that files sort by record number: 7 gives "007" and 1234 stays
    // "1234". The number also keeps leagues with the same description apart.
    std::snprintf(number, sizeof number, "%03d", recordNumber);
    return std::string(number) + " " + CsvFileStem(league);
}

std::filesystem::path WithCsvExtension(const std::filesystem::path& file) {
    if (EndsWithName(file.filename().string(), ScoresCsvExtension)) return file;
    std::filesystem::path named = file;
    // The extension is added behind the name, not put in place of what follows a dot, so "fall.a"
    // keeps its ".a".
    named += ScoresCsvExtension;
    return named;
}

std::filesystem::path SetupFileFor(const std::filesystem::path& scoresFile) {
    std::string name = scoresFile.filename().string();
    // The extension is cut off whatever its case, and the setup ending goes onto what is left. A
    // name without the extension is kept whole.
    if (EndsWithName(name, ScoresCsvExtension)) name.resize(name.size() - std::string_view(ScoresCsvExtension).size());
    return scoresFile.parent_path() / (name + SetupCsvEnding);
}

std::filesystem::path ScoresFileOfPair(const std::filesystem::path& chosen) {
    const std::string name = chosen.filename().string();
    const std::string_view ending = EndsWithName(name, SetupCsvEnding)    ? SetupCsvEnding
                                    : EndsWithName(name, FramesCsvEnding) ? FramesCsvEnding
                                                                          : std::string_view();
    if (ending.empty()) return chosen;
    const std::string stem = name.substr(0, name.size() - ending.size());
    std::error_code error;
    // A scores file may itself have a name that ends like a setup or frames file. If a setup file
    // made from its full name exists, it is the scores file of a pair of its own and is kept.
    if (std::filesystem::exists(SetupFileFor(chosen), error)) return chosen;
    return chosen.parent_path() / (stem + ScoresCsvExtension);
}

Status WriteLeagueCsv(const std::filesystem::path& scoresFile, const League& league,
                      const std::vector<GameFrames>& frames) {
    const LeagueCsvTexts texts = LeagueCsvOf(league, HandicapOfLeague(league));
    // All files or none: a pair with one file new and the other old would
    // import as a league that never was.
    std::vector<FileContent> files = {{SetupFileFor(scoresFile), texts.setup}, {scoresFile, texts.scores}};
    const std::string framesText = FramesCsvOf(league, frames);
    const std::filesystem::path framesFile = FramesFileFor(scoresFile);
    std::error_code error;
    // With no frames to write, a frames file is still replaced if one is there; otherwise frames
    // from an earlier export would stay beside scores they do not belong to.
    if (FramesCsvGames(league, frames) > 0 || std::filesystem::exists(framesFile, error))
        files.push_back({framesFile, framesText});
    return ReplaceFiles(files);
}

Status WriteLeagueCsv(const std::filesystem::path& scoresFile, const League& league) {
    std::vector<GameFrames> frames;
    // If the stored frames cannot be read, nothing is written, so an existing export is not
    // replaced by one without its frames.
    if (Status read = StoredFramesOf(league, frames); !read) return read;
    return WriteLeagueCsv(scoresFile, league, frames);
}

Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out) {
    HandicapSettings handicap;
    return ReadLeagueCsv(chosen, out, handicap);
}

Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out, HandicapSettings& handicap) {
    // Whichever file of the set was chosen, the names start from the scores file, so choosing the
    // setup or the frames file leads to the same league.
    const std::filesystem::path scoresFile = ScoresFileOfPair(chosen);
    const std::filesystem::path setupFile = SetupFileFor(scoresFile);
    const std::string scoresName = scoresFile.filename().string();
    const std::string setupName = setupFile.filename().string();
    // Both files are looked at before either is read: opening a named pipe, for one, could wait
    // without end for a writer.
    if (const std::string kind = NotAFile(scoresFile); !kind.empty())
        return Status::failure("The scores file " + Quoted(scoresName) + kind + ".");
    if (const std::string kind = NotAFile(setupFile); !kind.empty())
        return Status::failure("The setup file " + Quoted(setupName) +
                               (kind == NotFound ? kind + " beside " + Quoted(scoresName) : kind) + ".");
    std::string scores;
    std::string setup;
    if (Status s = ReadFileOfPair(scoresFile, scores); !s) return s;
    if (Status s = ReadFileOfPair(setupFile, setup); !s) return s;
    return ParseLeagueCsv(scores, scoresName, setup, setupName, out, handicap);
}

Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out, HandicapSettings& handicap,
                     std::vector<GameFrames>& frames) {
    // Cleared first, so that a failure in the setup or the scores leaves no frames of another
    // league behind.
    frames.clear();
    if (Status read = ReadLeagueCsv(chosen, out, handicap); !read) return read;
    // Comes last, because the frames are read against the league that the call above has filled.
    return ReadFramesCsv(ScoresFileOfPair(chosen), out, frames);
}

Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out, std::vector<GameFrames>& frames) {
    HandicapSettings handicap;
    return ReadLeagueCsv(chosen, out, handicap, frames);
}

Status AllLeaguesCsvFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out) {
    out.clear();
    return VisitLeagues([&](int n, const League& league) {
        // The path must be made just as in WriteAllLeaguesCsv, or the list would not name the
        // files that are written. Only the scores files are listed, not the setup or frames files
        // beside them.
        out.push_back(folder / (NumberedCsvFileStem(n, league) + ScoresCsvExtension));
    });
}

Status WriteAllLeaguesCsv(const std::filesystem::path& folder, int& written) {
    written = 0;
    // The visit cannot be stopped; after a failure the later leagues are passed over.
    Status wrote;
    const Status read = VisitLeagues([&](int n, const League& league) {
        if (!wrote.ok()) return;
        wrote = WriteLeagueCsv(folder / (NumberedCsvFileStem(n, league) + ScoresCsvExtension), league);
        // Counts leagues, not files, and only those written without a failure, so after an error
        // it tells how many came before it.
        if (wrote.ok()) ++written;
    });
    // A failed write is reported ahead of a failed visit.
    return wrote.ok() ? read : wrote;
}

// These forward to the helpers above, so that code outside this namespace block applies the same
// rules for dates, quoting, names and refusals.
std::string CsvDateText(double serial) { return IsoDate(serial); }
std::optional<double> CsvDateValue(std::string_view cell) { return DateValue(cell); }
std::string CsvDateProblem(std::string_view cell) { return DateProblem(cell); }
std::string CsvQuotedCell(std::string_view cell) { return QuotedCell(cell); }
bool SameCsvName(std::string_view a, std::string_view b) { return SameName(a, b); }
Status CsvRefusal(const std::string& file, int row, const std::string& column, const std::string& problem) {
    return Refusal{file, row, column, problem}.status();
}

}  // namespace pv
