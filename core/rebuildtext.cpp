/*
 * Writes a league as text lines in a fixed order and reads such a text back. The lines carry no
 * field names, so RebuildTextOf and ParseRebuildText must go through the fields in the same order,
 * and RebuildTextLines must allow for every line. Reader hands the lines out one by one and keeps
 * the first failure; from then on it gives no more lines, so the rest of the parse does nothing
 * and the error still names the first bad line. ReadRebuildText parses into a league of its own
 * and replaces the caller's only on success.
 */
#include "core/rebuildtext.h"

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/words.h"

namespace pv {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// ---- Writing ----------------------------------------------------------------

// A backslash written before this character would be read as the start of
// an escape: the letters of the escapes, a backslash, and the line breaks,
// which are themselves written as escapes.
bool readsAsEscape(char next) { return next == 'r' || next == 'n' || next == '\\' || next == '\r' || next == '\n'; }

// A text field at its full width, with line breaks and the backslashes that
// would read as their escapes written as escapes.
template <std::size_t N>
void putText(std::string& out, const FixedText<N>& field) {
    const auto& b = field.bytes;
    for (std::size_t i = 0; i < N; ++i) {
        const char c = b[i];
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\' && i + 1 < N && readsAsEscape(b[i + 1])) {
            // A field holding a backslash and the letter n is written as two backslashes and n,
            // which text() turns back into the same two characters. Written singly, the pair would
            // come back as a line feed. A backslash before another character, or in the field's
            // last byte, cannot be misread and stays single.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    out += LineEnd;
}

// One number: a blank in the place of the sign unless it is negative, then
// one blank after it.
void putNumberText(std::string& out, const std::string& digits) {
    // 170 followed by -1 comes out as " 170 -1 ", so neighbouring numbers have at least one blank
    // between them for the reader to split at.
    if (digits.empty() || digits.front() != '-') out += ' ';
    out += digits;
    out += ' ';
}

void putNumber(std::string& out, long long v) { putNumberText(out, std::to_string(v)); }

void putSingle(std::string& out, float v) {
    // Infinity and NaN are written as 0 because ParseNumber refuses their names, and one such
    // field would make the whole text unreadable.
    putNumberText(out, std::isfinite(v) ? FormatGeneral(v) : std::string("0"));
}

void putDate(std::string& out, double serial) {
    // A serial that is no showable day is replaced by the empty date, so the original value does
    // not come back on reading.
    putNumberText(out, IsShowableDate(serial) ? ShortDateText(serial) : ShortDateText(EmptyDate));
}

void endLine(std::string& out) { out += LineEnd; }

// ---- Reading ----------------------------------------------------------------

// An optional sign and decimal digits, nothing else.
bool isWholeNumber(std::string_view word) {
    word = TrimBlanks(word);
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Hands out the lines of a text in order and converts their values. It holds views into the text
// and a reference to the caller's error, so both must outlive it. After a failure line() returns
// nothing, text() leaves its field alone and words() returns false, which is why the parser can go
// on without a test after every call.
class Reader {
public:
    Reader(std::string_view text, RebuildTextError& error) : m_error(error) {
        std::size_t start = 0;
        // Lines beyond RebuildTextLines are not stored, so text after the last field is ignored. A
        // line feed at the very end leaves `start` at the end of the text and adds no empty line.
        while (start < text.size() && m_lines.size() < static_cast<std::size_t>(RebuildTextLines)) {
            std::size_t end = text.find('\n', start);
            const bool last = end == std::string_view::npos;
            if (last) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // Dropping the carriage return here lets a text saved with bare line feeds read the
            // same as one with the writer's line ends.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            m_lines.push_back(line);
            start = last ? text.size() : end + 1;
        }
    }

    bool failed() const { return m_failed; }

    // The next line, or nothing when the text has ended.
    std::optional<std::string_view> line() {
        if (m_failed) return std::nullopt;
        // Counted before the test, so that a text that is too short reports the number of the
        // first line it lacks.
        ++m_number;
        if (m_number > static_cast<int>(m_lines.size())) {
            fail(std::string("the text ends before line ") + std::to_string(m_number) + " of " +
                 std::to_string(RebuildTextLines));
            return std::nullopt;
        }
        return m_lines[static_cast<std::size_t>(m_number - 1)];
    }

    template <std::size_t N>
    void text(FixedText<N>& field) {
        const auto l = line();
        if (!l) return;
        std::string decoded;
        decoded.reserve(l->size());
        for (std::size_t i = 0; i < l->size(); ++i) {
            const char c = (*l)[i];
            if (c == '\\' && i + 1 < l->size()) {
                const char next = (*l)[i + 1];
                if (next == 'r' || next == 'n' || next == '\\') {
                    decoded += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
                    // Steps over the second character of the escape; otherwise the second of two
                    // backslashes could start an escape of its own.
                    ++i;
                    continue;
                }
            }
            decoded += c;
        }
        field.assign(decoded);
    }

    // The words of the next line; blanks and tabs both separate them.
    bool words(std::string& out) {
        const auto l = line();
        if (!l) return false;
        out.assign(*l);
        for (char& c : out) {
            if (c == '\t') c = ' ';
        }
        return true;
    }

    // Word k of `line` as a number within the range of T, rounded half to
    // even when T is a whole-number type.
    template <typename T>
    bool number(const std::string& line, int k, T& out) {
        return value(GetWords(line, k, 1), out);
    }

    // A line that holds one number only.
    template <typename T>
    bool whole(const std::string& line, T& out) {
        return value(std::string(TrimBlanks(line)), out);
    }

    template <typename T>
    bool value(const std::string& word, T& out) {
        const auto parsed = ParseNumber(word);
        // An empty word fails here too, and bad() then reports a missing value.
        if (!parsed) return bad(word, "is not a number");
        if constexpr (std::is_floating_point_v<T>) {
            // Tested before the cast, since converting a double beyond the range of T is
            // undefined.
            if (std::fabs(*parsed) > std::numeric_limits<T>::max()) return bad(word, "is out of range");
            out = static_cast<T>(*parsed);
        } else {
            // The writer writes whole-number fields as plain digits; "3.5"
            // or "4e0" is a hand edit that no rounding may guess at.
            if (!isWholeNumber(word)) return bad(word, "is not a whole number");
            // The limits of 16-bit and 32-bit integers are exact in a double, so a 16-bit field
            // takes 32767 and refuses 32768 before the cast.
            if (*parsed < static_cast<double>(std::numeric_limits<T>::min()) ||
                *parsed > static_cast<double>(std::numeric_limits<T>::max())) {
                return bad(word, "is out of range");
            }
            out = static_cast<T>(*parsed);
        }
        return true;
    }

    // A score, which a score box holds: -1 (not bowled) to 300.
    bool score(const std::string& line, int k, std::int16_t& out) {
        const std::string word = GetWords(line, k, 1);
        // value() stores the number before the score range is tested, so a refused 301 stays in
        // `out`; callers must go by the result, not by the field.
        if (!value(word, out)) return false;
        if (!IsScoreInRange(out)) return bad(word, "is not a score from -1 to 300");
        return true;
    }

    // A short date whose year has two or four digits, as the writer and
    // every system's short date write it.
    bool date(std::string_view word, double& out) {
        const std::string_view trimmed = TrimBlanks(word);
        // The year is what follows the last slash: "9/3/96" has two digits and goes on to
        // ParseShortDate, while "9/3/996" or a word without a slash is refused here.
        const std::size_t slash = trimmed.rfind('/');
        const std::size_t yearDigits = slash == std::string_view::npos ? 0 : trimmed.size() - slash - 1;
        const auto value = yearDigits == 2 || yearDigits == 4 ? ParseShortDate(trimmed) : std::nullopt;
        if (!value) return bad(std::string(trimmed), "is not a date");
        out = *value;
        return true;
    }

    // Records the failure and returns false in every case, so that a conversion can end with
    // `return bad(...)`.
    bool bad(const std::string& word, const char* why) {
        if (word.empty()) {
            fail("a value is missing");
        } else {
            // A long run of rubbish is cut, so the message stays one line.
            constexpr std::size_t Shown = 30;
            // Cut while still one byte a character; cutting the UTF-8 text could split a
            // character.
            std::string shown = Utf8FromCp1252(word.substr(0, Shown));
            if (word.size() > Shown) shown += "...";
            fail("\"" + shown + "\" " + why);
        }
        return false;
    }

    void fail(std::string problem) {
        // A later failure must not replace the first, whose line number is the one to report.
        if (m_failed) return;
        m_failed = true;
        m_error.line = m_number;
        m_error.problem = std::move(problem);
    }

private:
    // Views into the caller's text, not copies.
    std::vector<std::string_view> m_lines;
    // The number of the line last asked for, counted from 1; 0 before the first call.
    int m_number = 0;
    bool m_failed = false;
    RebuildTextError& m_error;
};

}  // namespace

std::string RebuildTextFileName(int n) { return "Rebuild" + std::to_string(n) + ".txt"; }

// The points of all weeks stand together in one block ahead of the dates and adjustments. Later
// each week slot takes seven lines: date, scores, notes, BallUsed, LaneCond, WeekLanes and its
// ExtraText. Unused slots are written too, so the number of lines does not depend on how many
// weeks were bowled.
std::string RebuildTextOf(const League& league) {
    std::string out;
    out.reserve(40000);
    out += RebuildTextHeading;
    endLine(out);
    putText(out, league.LeagueDescription);
    putText(out, league.BowlerName);
    putText(out, league.HouseName);
    putText(out, league.LeagueName);
    putText(out, league.LeagueDayTime);
    putText(out, league.TeamName);
    for (int i = 1; i <= MemberCount; ++i) putText(out, league.TeamMember[static_cast<std::size_t>(i)]);
    putNumber(out, league.GamesPerWeek);
    endLine(out);
    for (const auto& ball : league.BallName) putText(out, ball);
    for (int w = 1; w <= WeekSlots; ++w) {
        putSingle(out, league.week(w).WeekPointsWon);
        putSingle(out, league.week(w).WeekPointsLost);
        endLine(out);
    }
    putDate(out, league.StartDate);
    putDate(out, league.EndDate);
    endLine(out);
    putNumber(out, league.SeasonGoal);
    endLine(out);
    putNumber(out, league.AdjPins);
    putNumber(out, league.AdjGames);
    putNumber(out, league.AdjWeeks);
    putSingle(out, league.AdjPointsWon);
    putSingle(out, league.AdjPointsLost);
    endLine(out);
    for (int w = 1; w <= WeekSlots; ++w) {
        const WeekSlot& slot = league.week(w);
        putDate(out, slot.WeekDate);
        endLine(out);
        // MaxGames values are written whatever GamesPerWeek is, and the parser expects as many.
        for (int g = 1; g <= MaxGames; ++g) putNumber(out, slot.Score[static_cast<std::size_t>(g)]);
        endLine(out);
        putText(out, slot.WeekNotes);
        for (int g = 1; g <= MaxGames; ++g) putNumber(out, slot.BallUsed[static_cast<std::size_t>(g)]);
        endLine(out);
        for (int g = 1; g <= MaxGames; ++g) putNumber(out, slot.LaneCond[static_cast<std::size_t>(g)]);
        endLine(out);
        putText(out, slot.WeekLanes);
        putText(out, league.ExtraText[static_cast<std::size_t>(w)]);
    }
    return out;
}

Status WriteRebuildText(const std::filesystem::path& file, const League& league) {
    return ReplaceFile(file, RebuildTextOf(league));
}

// On false, `out` may already hold part of the text, so a caller with a league to keep passes a
// fresh one. `error` is set only on failure.
bool ParseRebuildText(std::string_view text, League& out, RebuildTextError& error) {
    Reader in(text, error);
    std::string words;
    // The line must still be taken, or every field after it would be read one line early.
    in.line();  // the warning, which nothing checks
    in.text(out.LeagueDescription);
    in.text(out.BowlerName);
    in.text(out.HouseName);
    in.text(out.LeagueName);
    in.text(out.LeagueDayTime);
    in.text(out.TeamName);
    for (int i = 1; i <= MemberCount; ++i) in.text(out.TeamMember[static_cast<std::size_t>(i)]);
    if (in.words(words)) {
        int games = 0;
        // The range is tested only for a number that could be read, so a word that is no number
        // keeps its own message.
        if (in.whole(words, games) && (games < 1 || games > MaxGames)) {
            in.fail("games per week must be 1 to 9, not " + std::to_string(games));
        }
        // After a refused count this cast may wrap, as 300 does to 44, but the parse has failed by
        // then and returns false.
        out.GamesPerWeek = static_cast<std::uint8_t>(games);
    }
    for (auto& ball : out.BallName) in.text(ball);
    for (int w = 1; w <= WeekSlots && !in.failed(); ++w) {
        if (!in.words(words)) break;
        // The && stops at the first bad value. Its result is dropped because the reader has
        // already recorded the failure.
        in.number(words, 1, out.week(w).WeekPointsWon) && in.number(words, 2, out.week(w).WeekPointsLost);
    }
    if (in.words(words)) {
        in.date(GetWords(words, 1, 1), out.StartDate) && in.date(GetWords(words, 2, 1), out.EndDate);
    }
    if (in.words(words)) in.whole(words, out.SeasonGoal);
    if (in.words(words)) {
        in.number(words, 1, out.AdjPins) && in.number(words, 2, out.AdjGames) && in.number(words, 3, out.AdjWeeks) &&
            in.number(words, 4, out.AdjPointsWon) && in.number(words, 5, out.AdjPointsLost);
    }
    for (int w = 1; w <= WeekSlots && !in.failed(); ++w) {
        WeekSlot& slot = out.week(w);
        // The date is the line's one value, so the whole line is passed; date() trims the blanks
        // the writer puts around it.
        if (in.words(words)) in.date(words, slot.WeekDate);
        if (in.words(words)) {
            // The loop condition does the reading and ends the loop at the first bad score; the
            // body has nothing left to do.
            for (int g = 1; g <= MaxGames && in.score(words, g, slot.Score[static_cast<std::size_t>(g)]); ++g) {}
        }
        in.text(slot.WeekNotes);
        if (in.words(words)) {
            for (int g = 1; g <= MaxGames && in.number(words, g, slot.BallUsed[static_cast<std::size_t>(g)]); ++g) {}
        }
        if (in.words(words)) {
            for (int g = 1; g <= MaxGames && in.number(words, g, slot.LaneCond[static_cast<std::size_t>(g)]); ++g) {}
        }
        in.text(slot.WeekLanes);
        in.text(out.ExtraText[static_cast<std::size_t>(w)]);
    }
    return !in.failed();
}

Status ReadRebuildText(const std::filesystem::path& file, League& out, std::string* bytes) {
    std::string text;
    if (Status read = ReadWholeFile(file, text, RebuildTextSizeLimit); !read) return read;
    // Handed over before parsing, so the caller has the text even when a line is refused. If the
    // file cannot be read, `bytes` is left as it was.
    if (bytes != nullptr) *bytes = text;
    RebuildTextError error;
    League league;
    if (!ParseRebuildText(text, league, error)) {
        return Status::failure("Could not read " + file.string() + ", line " + std::to_string(error.line) + ": " +
                               error.problem + ".");
    }
    // Reached only when every line was accepted, so a failure leaves the caller's league as it
    // was.
    out = std::move(league);
    return Status::success();
}

}  // namespace pv
