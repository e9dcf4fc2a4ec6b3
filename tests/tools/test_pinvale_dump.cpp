// Runs the built pinvale-dump on small datafiles made in a private temporary
// folder and reads its output back with a strict JSON reader, so a document
// that is not valid JSON fails every test that looks at it.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/breakdowns.h"
#include "core/careerfigures.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/framefigures.h"
#include "core/frames.h"
#include "core/framesfixture.h"
#include "core/gridfigures.h"
#include "core/handicap.h"
#include "core/journal.h"
#include "core/leaguerecord.h"
#include "core/leaguestatsfigures.h"
#include "core/rangefigures.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/summaryfigures.h"
#include "core/trophies.h"
#include "core/weekgamefigures.h"
#include "support/careerleagues.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

// --- A strict JSON reader, just enough for the dump --------------------------

struct Json {
    // A new Json is Null until the reader sets its kind, and that default matters twice: the
    // reader leaves it alone for the word null, and the lookups below hand out a default value
    // when they find nothing.
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    // Numbers keep the spelling they had in the document, so tests compare "2.5" or "176.66667"
    // exactly, with no rounding in between. For null, booleans, arrays and objects the text stays
    // empty; a test that must tell "" from null also looks at the kind or calls isNull().
    std::string text;  // a number's literal text, or a string's decoded UTF-8
    std::vector<Json> items;
    // Members stay in document order and a repeated name is kept as a second entry. Tests depend
    // on the order when they look at members[i].first or members.back().
    std::vector<std::pair<std::string, Json>> members;

    bool isNull() const { return kind == Kind::Null; }

    // The member named `k`; a null value when there is none, so a missing
    // field shows up as a mismatch in the test that looks for it.
    const Json& operator[](std::string_view k) const
    {
        // The lookup returns a reference, so the value for a missing name has to outlive the call;
        // a static one also keeps a chain such as doc["a"]["b"] valid. The scan is linear and the
        // first of two equal names wins.
        static const Json missing;
        for (const auto& [name, v] : members) {
            if (name == k) return v;
        }
        // ADD_FAILURE marks the test as failed without leaving it, so a chain that goes wrong
        // early reports one failure for each further step instead of crashing.
        ADD_FAILURE() << "no member \"" << k << "\"";
        return missing;
    }
    const Json& operator[](std::size_t i) const
    {
        // Same scheme as for names: an index past the end fails the test and yields a null value,
        // so a loop over expected items cannot read outside the vector.
        static const Json missing;
        if (i < items.size()) return items[i];
        ADD_FAILURE() << "no item " << i;
        return missing;
    }
    // Flattens one level for comparison with a list of strings. Numbers and strings both give
    // their text; a nested array, an object, a boolean or a null gives "", so nested rows have to
    // be read row by row.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Json& v : items) out.push_back(v.text);
        return out;
    }
};

// A recursive descent reader around one cursor, m_i. A method starts with the cursor on its first
// character and leaves it just past what it accepted; on the first error it returns false and the
// callers give up at once, so a partly filled value is never handed out. The cursor is not reset,
// so a reader serves for one document.
class JsonReader {
public:
    // The view does not own its text: the string passed in must live until document() returns. The
    // Json that comes back holds copies and no longer depends on it.
    explicit JsonReader(std::string_view s) : m_s(s) {}

    // Accepts exactly one value with blanks around it. The test of the cursor against the end is
    // what refuses trailing output, for example a second document or a log line after the closing
    // brace.
    std::optional<Json> document()
    {
        Json v;
        if (!value(v)) return std::nullopt;
        blanks();
        if (m_i != m_s.size()) return std::nullopt;
        return v;
    }

private:
    // strchr also finds the '\0' that ends its search string, so a NUL byte would count as a
    // blank; the last condition rules that out, and a NUL in the output makes the document
    // invalid.
    void blanks()
    {
        while (m_i < m_s.size() && std::strchr(" \t\r\n", m_s[m_i]) != nullptr && m_s[m_i] != '\0') ++m_i;
    }
    // The cursor moves only on a full match, so value() can try one word after another from the
    // same place. substr shortens itself near the end of the text, which makes a cut-off "tru" a
    // plain mismatch. It needs m_i within the text, which value() has checked.
    bool literal(std::string_view word)
    {
        if (m_s.substr(m_i, word.size()) != word) return false;
        m_i += word.size();
        return true;
    }
    // Chooses the rule by the first character after blanks and fills v. It expects a freshly made
    // v: the kind is not reset for null, and strings and lists are appended to what is there.
    bool value(Json& v)
    {
        blanks();
        if (m_i >= m_s.size()) return false;
        const char c = m_s[m_i];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') {
            v.kind = Json::Kind::String;
            return string(v.text);
        }
        // Nothing to store: v is still Null from its construction.
        if (literal("null")) return true;
        if (literal("true") || literal("false")) {
            v.kind = Json::Kind::Bool;
            // The cursor is already past the word, so its last two letters tell which it was:
            // "true" ends in "ue" and "false" in "se". Only the 'u' makes the value true.
            v.boolean = m_s[m_i - 1] == 'e' && m_s[m_i - 2] == 'u';
            return true;
        }
        // Whatever else starts here must be a number. Words such as nan or inf begin with neither
        // a digit nor a minus and are refused, which is how a non-finite figure printed as it
        // stands would be caught.
        return number(v);
    }
    // Called with the cursor on the opening brace. The empty object is handled before the loop
    // because inside it a name is required each time round; that same requirement refuses a
    // trailing comma, as in {"a":1,}, where a '}' stands in place of the next quote.
    bool object(Json& v)
    {
        v.kind = Json::Kind::Object;
        ++m_i;
        blanks();
        if (m_i < m_s.size() && m_s[m_i] == '}') return ++m_i, true;
        for (;;) {
            std::string name;
            Json item;
            blanks();
            // string() steps over its first character without looking at it, so the quote has to
            // be confirmed before the call.
            if (m_i >= m_s.size() || m_s[m_i] != '"' || !string(name)) return false;
            blanks();
            // The increment is part of the test: the cursor passes the character whether or not it
            // is the colon. That is harmless because a wrong one ends the reading.
            if (m_i >= m_s.size() || m_s[m_i++] != ':') return false;
            if (!value(item)) return false;
            v.members.emplace_back(std::move(name), std::move(item));
            blanks();
            if (m_i >= m_s.size()) return false;
            const char c = m_s[m_i++];
            if (c == '}') return true;
            if (c != ',') return false;
        }
    }
    // Works like object() without names. In [1,] the value expected after the comma is the ']',
    // which value() passes to number() and number() refuses, so a trailing comma is an error here
    // too.
    bool array(Json& v)
    {
        v.kind = Json::Kind::Array;
        ++m_i;
        blanks();
        if (m_i < m_s.size() && m_s[m_i] == ']') return ++m_i, true;
        for (;;) {
            Json item;
            if (!value(item)) return false;
            v.items.push_back(std::move(item));
            blanks();
            if (m_i >= m_s.size()) return false;
            const char c = m_s[m_i++];
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }
    // Follows the JSON grammar for numbers: an optional minus, a whole part without leading zeros,
    // then optional fraction and exponent, each with at least one digit. So "1.", ".5", "+1" and a
    // lone "-" fail.
    bool number(Json& v)
    {
        const std::size_t start = m_i;
        // Moves over a run of digits and tells whether there was at least one, which is what makes
        // the digits after a point or an exponent mandatory.
        auto digits = [&] {
            const std::size_t from = m_i;
            while (m_i < m_s.size() && m_s[m_i] >= '0' && m_s[m_i] <= '9') ++m_i;
            return m_i > from;
        };
        if (m_i < m_s.size() && m_s[m_i] == '-') ++m_i;
        // A leading zero must stand alone. In "012" only the 0 is taken, and the caller then meets
        // the '1' where it wants a comma, a closing bracket or the end, and refuses the document.
        if (m_i < m_s.size() && m_s[m_i] == '0') {
            ++m_i;
        } else if (!digits()) {
            return false;
        }
        if (m_i < m_s.size() && m_s[m_i] == '.') {
            ++m_i;
            if (!digits()) return false;
        }
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            ++m_i;
            if (m_i < m_s.size() && (m_s[m_i] == '+' || m_s[m_i] == '-')) ++m_i;
            if (!digits()) return false;
        }
        v.kind = Json::Kind::Number;
        // The literal is copied rather than converted, so a test can check how the tool wrote the
        // number and not just its value.
        v.text = std::string(m_s.substr(start, m_i - start));
        return true;
    }
    static void appendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Starts on the opening quote and appends the decoded characters to out, which must therefore
    // be empty on entry. Success comes only from the closing quote; running out of text inside the
    // string is an error.
    bool string(std::string& out)
    {
        ++m_i;
        while (m_i < m_s.size()) {
            // Through unsigned char, bytes of UTF-8 text from 0x80 up stay large. As a signed char
            // they would be negative and the test for control characters below would refuse them.
            const auto c = static_cast<unsigned char>(m_s[m_i++]);
            if (c == '"') return true;
            if (c < 0x20) return false;  // raw control characters are not allowed
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (m_i >= m_s.size()) return false;
            // The escape letter is consumed before it is looked at, so an escaped quote or
            // backslash cannot be taken for the end of the string or the start of another escape.
            const char e = m_s[m_i++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                // One check for the four digits together; the loop below reads without testing the
                // end again.
                if (m_i + 4 > m_s.size()) return false;
                unsigned cp = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = m_s[m_i++];
                    // Makes room for the next hex digit: "00e9" grows as 0, 0, 0xE, 0xE9. A
                    // character that is no hex digit in either case ends the reading.
                    cp <<= 4;
                    if (h >= '0' && h <= '9')
                        cp |= static_cast<unsigned>(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        cp |= static_cast<unsigned>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        cp |= static_cast<unsigned>(h - 'A' + 10);
                    else
                        return false;
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                // JSON knows no other escapes, so \x01 or \' in the output would be an error of
                // the tool's quoting and fails the document.
                return false;
            }
        }
        return false;
    }

    std::string_view m_s;
    std::size_t m_i = 0;
};

// --- Running the tool ---------------------------------------------------------

using Outcome = pvtest::ToolOutcome;

// Runs pinvale-dump in `cwd` with `args`, collecting stdout and stderr.
Outcome RunDump(const fs::path& cwd, const std::vector<std::string>& args = {})
{
    // The working folder matters as much as the arguments: with no datafile named, the tool looks
    // for pvale.bwl there. PINVALE_DUMP is a macro from the build that holds the path of the
    // program.
    return pvtest::RunTool(PINVALE_DUMP, args, cwd);
}

// Runs the tool and reads its document; fails the test when it is not JSON.
Json DumpJson(const fs::path& cwd, const std::vector<std::string>& args = {})
{
    // For runs that should succeed silently: exit code 0 and nothing on stderr. Tests that expect
    // a message or a failure call RunDump and look at the outcome themselves. The checks here are
    // EXPECTs because an ASSERT cannot leave a function that returns a value.
    const Outcome r = RunDump(cwd, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto doc = JsonReader(r.out).document();
    EXPECT_TRUE(doc.has_value()) << "not valid JSON:\n" << r.out;
    // When the document could not be read, the caller gets a null value; its lookups then fail one
    // by one with the missing name instead of throwing.
    return doc.value_or(Json{});
}

// A file that cannot be opened reads as an empty string. Tests take the bytes before and after a
// run to show that the tool left a file alone.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A datafile is the encoded records one after another, with nothing before or between them, so an
// empty list gives a file of zero bytes. An existing file is replaced. A failed ASSERT in here
// ends this helper but not the test that called it.
void WriteDatafile(const fs::path& p, const std::vector<pv::League>& leagues)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const pv::League& lg : leagues) {
        const pv::RecordBytes bytes = pv::EncodeRecord(lg);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(out.good()) << p;
}

// Gives each test a folder of its own. Since nothing but the test and the tool writes there,
// entries() can prove that a run created no file.
class PinvaleDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp needs six X characters at the end and overwrites them in place, which is why the
        // pattern is a std::string with a writable buffer. After the call it holds the name of the
        // folder made.
        std::string pattern = (fs::temp_directory_path() / "pinvale-dump-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not turn
        // into a failure of the test.
        fs::remove_all(m_dir, ec);
    }
    const fs::path& dir() const { return m_dir; }
    fs::path datafile() const { return m_dir / "pvale.bwl"; }

    // Lists one level, so a subfolder counts as a single name. Sorted because the order of a
    // directory iterator is not specified and the tests compare the whole list.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_dir;
};

// A three-game league with two weeks, a missed game, a tie for the low game,
// a stray score beyond the third column and a mid-season adjustment.
pv::League HandComputedLeague()
{
    // The expected values in HandComputedLeagueShowsEveryFigure and in the tests of handicap and
    // pages are worked out from the numbers set here. A change to a score, a date or an adjustment
    // has to be carried through to them.
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Tuesday Mixed";
    lg.BowlerName = "Pat Smith";
    lg.GamesPerWeek = 3;
    lg.BallName[2] = "Blue Hammer";
    lg.StartDate = pv::DateSerial(1996, 9, 3);
    lg.SeasonGoal = 175;
    // The adjustment enters the season totals: 530 + 340 pins bowled plus 450 make 1320, and 3 + 2
    // games plus 3 make 8, for an average of 165. It stays out of the running averages by week,
    // where the same league shows 870 / 5 = 174.
    lg.AdjPins = 450;
    lg.AdjGames = 3;
    lg.AdjWeeks = 1;
    lg.AdjPointsWon = 4.0f;
    lg.AdjPointsLost = 2.0f;
    // Slot 92 is the name of lane condition 2 in the dump and slot 99 the season folder. The other
    // condition names are left blank here, so the dump has to show their defaults.
    lg.ExtraText[92] = "Slick";
    lg.ExtraText[99] = "Winter";

    pv::WeekSlot& w1 = lg.week(1);
    w1.WeekDate = pv::DateSerial(1996, 9, 3);
    w1.WeekPointsWon = 2.5f;
    w1.WeekPointsLost = 1.5f;
    // Index 0 is unused, so games count from 1. The 300 in column 4 is a trap: if it were counted,
    // the high game would be 300 instead of 200.
    w1.Score = {-1, 180, 150, 200, 300, -1, -1, -1, -1, -1};  // column 4 lies beyond GamesPerWeek
    w1.BallUsed[1] = 2;
    w1.LaneCond[1] = 3;
    w1.WeekLanes = "5-6";
    w1.WeekNotes = "Good start";

    // No lanes are set for this week and the dump shows them as "1-2". The by-lane-numbers page
    // therefore has two pairs, although only week 1 names one.
    pv::WeekSlot& w2 = lg.week(2);
    w2.WeekDate = pv::DateSerial(1996, 9, 10);
    w2.WeekPointsWon = 1.0f;
    w2.WeekPointsLost = 3.0f;
    // The -1 in game 2 is a missed game: it adds no pins and no game, and it makes the week
    // incomplete, so its 340 is not taken for the low series.
    w2.Score = {-1, 150, -1, 190, -1, -1, -1, -1, -1, -1};
    return lg;
}

// --- --pages against the figure routines -----------------------------------------

const char* const PageKeys[] = {"summaryPanel",    "scoresGrid", "leagueStatistics", "byBall",
                                "byLaneCondition", "byMonth",    "byLaneNumbers",    "scoresWithinRange",
                                "whatIf",          "weeks",      "gameNumbers",      "trophies"};

// A chart value as the dump must write it: the shortest decimal that reads
// back to the same float, or null when it is no finite number.
void ExpectChartValue(const Json& v, float expected)
{
    // JSON has no spelling for infinity or NaN, so null is the one form in which such a value can
    // be written.
    if (!std::isfinite(expected)) {
        EXPECT_TRUE(v.isNull()) << v.text;
        return;
    }
    ASSERT_EQ(v.kind, Json::Kind::Number);
    char buf[64];
    // to_chars without a precision gives the shortest text that reads back to the same value,
    // independent of the locale. The argument must stay a float: 530 / 3 is then "176.66667",
    // while as a double it would need more digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, expected);
    EXPECT_EQ(v.text, std::string(buf, res.ptr));
}

// Takes any range whose elements turn into std::string, so vectors and fixed arrays of texts both
// work. The kind is checked as well because a null value also has no items, and a missing list
// would pass for an empty one.
template <typename Texts>
void ExpectTexts(const Json& v, const Texts& expected)
{
    EXPECT_EQ(v.kind, Json::Kind::Array);
    EXPECT_EQ(v.texts(), std::vector<std::string>(std::begin(expected), std::end(expected)));
}

// The sizes are settled first, so the loop can walk both sides in step. The ASSERT leaves this
// helper when they differ; the test itself goes on.
template <typename Rows>
void ExpectRows(const Json& v, const Rows& expected)
{
    ASSERT_EQ(v.items.size(), std::size(expected));
    std::size_t i = 0;
    for (const auto& row : expected) ExpectTexts(v[i++], row);
}

// Compares bars by position. The value goes through ExpectChartValue because it is a float; the
// colour is compared as a decimal integer.
template <typename Bars>
void ExpectBars(const Json& v, const Bars& expected)
{
    ASSERT_EQ(v.items.size(), std::size(expected));
    std::size_t i = 0;
    for (const auto& bar : expected) {
        const Json& b = v[i++];
        ExpectChartValue(b["value"], bar.value);
        EXPECT_EQ(b["colour"].text, std::to_string(bar.colour));
        EXPECT_EQ(b["label"].text, bar.label);
    }
}

void ExpectLeagueStatistics(const Json& v, const pv::League& lg)
{
    // The expected texts come from the figure routine the tool's pages are meant to show, so this
    // proves that they arrive unchanged under the right names. Whether the figures themselves are
    // right is checked with literal numbers elsewhere.
    const pv::LeagueStatisticsFigures f = pv::LeagueStatistics(lg);
    const std::pair<const char*, const std::string*> texts[] = {
        {"totalGames", &f.totalGames},
        {"gameAverage", &f.gameAverage},
        {"gamesAtOverAverage", &f.gamesAtOverAverage},
        {"gamesAtOverGoal", &f.gamesAtOverGoal},
        {"gamesThreshold", &f.gamesThreshold},
        {"gamesAtOverThreshold", &f.gamesAtOverThreshold},
        {"totalWeeks", &f.totalWeeks},
        {"seriesAverage", &f.seriesAverage},
        {"seriesAtOverAverage", &f.seriesAtOverAverage},
        {"seriesAtOverGoal", &f.seriesAtOverGoal},
        {"seriesThreshold", &f.seriesThreshold},
        {"seriesAtOverThreshold", &f.seriesAtOverThreshold},
        {"overAverageTeamRecord", &f.overAverageTeamRecord},
        {"underAverageTeamRecord", &f.underAverageTeamRecord},
    };
    // The table pairs a member name with a pointer into f, so f has to live as long as the loop.
    // The name in the message tells which of the fourteen texts differed.
    for (const auto& [name, text] : texts) EXPECT_EQ(v[name].text, *text) << name;
    ExpectTexts(v["allGames"], f.allGames);
    ExpectTexts(v["allSeries"], f.allSeries);
}

void ExpectBreakdown(const Json& v, const pv::Breakdown& b)
{
    ExpectBars(v["bars"], b.bars);
    ExpectRows(v["rows"], b.rows);
}

void ExpectRange(const Json& v, const pv::League& lg)
{
    // The tool has no option for the limits, so the page is compared with the figures for the two
    // initial ones.
    const pv::RangeFigures f = pv::ScoresWithinRange(lg, pv::InitialLowLimit, pv::InitialHighLimit);
    EXPECT_EQ(v["low"].text, f.low);
    EXPECT_EQ(v["high"].text, f.high);
    EXPECT_EQ(v["gamesWithinRange"].text, f.gamesWithinRange);
    EXPECT_EQ(v["totalGamesBowled"].text, f.totalGamesBowled);
    EXPECT_EQ(v["percentageInRange"].text, f.percentageInRange);
    ExpectTexts(v["games"], f.games);
    // The sizes must agree before the loop indexes the dump and the figures with the same i.
    ASSERT_EQ(v["pie"].items.size(), f.pie.size());
    for (std::size_t i = 0; i < f.pie.size(); ++i) {
        ExpectChartValue(v["pie"][i]["share"], f.pie[i].share);
        EXPECT_EQ(v["pie"][i]["label1"].text, f.pie[i].label1);
        EXPECT_EQ(v["pie"][i]["label2"].text, f.pie[i].label2);
    }
}

// Covers the texts common to leagues with and without handicap. The extra member nextWeekHandicap
// of a handicap league is checked in its own test.
void ExpectWhatIf(const Json& v, const pv::League& lg)
{
    const pv::WhatIfFigures f = pv::WhatIf(lg);
    EXPECT_EQ(v["currentAverage"].text, f.currentAverage);
    EXPECT_EQ(v["newAverage"].text, f.newAverage);
    EXPECT_EQ(v["result"].text, f.result);
    EXPECT_EQ(v["shootNext"].text, f.shootNext);
    EXPECT_EQ(v["shootResult"].text, f.shootResult);
    // Raises 1, 2, 10, 50, each over 1, 2 and 10 weeks, in that order.
    const Json& table = v["table"];
    ASSERT_EQ(table.items.size(), 12u);
    std::size_t i = 0;
    for (const int raise : {1, 2, 10, 50}) {
        for (const int weeks : {1, 2, 10}) {
            // The weeks run fastest: raise 2 over 10 weeks is item 3 + 2 = 5 of the twelve. The
            // raise and weeks members are compared too, so a table in another order fails even
            // where two results happen to be equal.
            const Json& c = table[i++];
            EXPECT_EQ(c["raise"].text, std::to_string(raise));
            EXPECT_EQ(c["weeks"].text, std::to_string(weeks));
            EXPECT_EQ(c["result"].text, pv::WhatIfResult(lg, raise, weeks)) << raise << " x " << weeks;
        }
    }
}

void ExpectWeeks(const Json& v, const pv::League& lg)
{
    // The number of entries is WeeksBowled, not the size of the week table in the record. Weeks
    // count from 1 and array items from 0, hence the w - 1 below.
    const int weeks = pv::WeeksBowled(lg);
    ASSERT_EQ(v.items.size(), static_cast<std::size_t>(weeks));
    for (int w = 1; w <= weeks; ++w) {
        SCOPED_TRACE("week " + std::to_string(w));
        const pv::WeekFigures f = pv::WeekStatistics(lg, w);
        const Json& j = v[static_cast<std::size_t>(w - 1)];
        const std::pair<const char*, const std::string*> texts[] = {
            {"caption", &f.caption},
            {"leagueDate", &f.leagueDate},
            {"lanes", &f.lanes},
            {"series", &f.series},
            {"weekAverage", &f.weekAverage},
            {"averageUsed", &f.averageUsed},
            {"gamesBowled", &f.gamesBowled},
            {"totalGames", &f.totalGames},
            {"pointsWon", &f.pointsWon},
            {"pointsLost", &f.pointsLost},
            {"notes", &f.notes},
            {"basedOn", &f.basedOn},
        };
        for (const auto& [name, text] : texts) EXPECT_EQ(j[name].text, *text) << name;
        ExpectRows(j["rows"], f.rows);
        ExpectTexts(j["seriesRow"], f.seriesRow);
        ExpectBars(j["bars"], f.bars);
    }
}

void ExpectGameNumbers(const Json& v, const pv::League& lg)
{
    // The count is taken from games() and not from the raw GamesPerWeek, which the test of a
    // damaged record sets to 200 to show that the tool stays within the columns of the record.
    ASSERT_EQ(v.items.size(), static_cast<std::size_t>(lg.games()));
    for (int g = 1; g <= lg.games(); ++g) {
        SCOPED_TRACE("game " + std::to_string(g));
        const pv::GameNumberFigures f = pv::GameNumberStatistics(lg, g);
        const Json& j = v[static_cast<std::size_t>(g - 1)];
        const std::pair<const char*, const std::string*> texts[] = {
            {"caption", &f.caption},
            {"heading", &f.heading},
            {"numberOfGames", &f.numberOfGames},
            {"numberOfWeeks", &f.numberOfWeeks},
            {"totalPins", &f.totalPins},
            {"gameAverage", &f.gameAverage},
            {"avgOrHigher", &f.avgOrHigher},
        };
        for (const auto& [name, text] : texts) EXPECT_EQ(j[name].text, *text) << name;
        ExpectTexts(j["scores"], f.scores);
        ExpectBars(j["bars"], f.bars);
    }
}

// The summary panel's texts; today's date (the status bar's) is left out.
void ExpectSummaryPanel(const Json& v, const pv::League& lg)
{
    // The routine wants a date for today, but no member compared here shows it. A fixed one keeps
    // the test independent of the day it runs.
    const pv::SummaryFigures f = pv::SummaryFiguresOf(lg, pv::DateSerial(2000, 1, 1));
    const std::pair<const char*, const std::string*> texts[] = {
        {"leagueDescription", &f.leagueDescription},
        {"bowlerName", &f.bowlerName},
        {"average", &f.average},
        {"goal", &f.goal},
        {"houseName", &f.houseName},
        {"leagueName", &f.leagueName},
        {"leagueDayTime", &f.leagueDayTime},
        {"startDate", &f.startDate},
        {"endDate", &f.endDate},
        {"teamName", &f.teamName},
        {"pointsWon", &f.pointsWon},
        {"pointsLost", &f.pointsLost},
        {"winPercent", &f.winPercent},
    };
    for (const auto& [name, text] : texts) EXPECT_EQ(v[name].text, *text) << name;
    ExpectTexts(v["members"], f.members);
    // The order of these names has to match the order of highsAndLows, since both are read with
    // the same index.
    const char* const extremes[] = {"highGame", "highSeries", "highAverage", "lowGame", "lowSeries", "lowAverage"};
    for (std::size_t i = 0; i < std::size(extremes); ++i) {
        EXPECT_EQ(v[extremes[i]]["value"].text, f.highsAndLows[i].value) << extremes[i];
        EXPECT_EQ(v[extremes[i]]["date"].text, f.highsAndLows[i].date) << extremes[i];
    }
    // 13 texts, the members list and 6 extremes make 20. This count keeps today's date out of the
    // dump, and it also means that the helper suits only leagues without handicap, whose panel has
    // further members.
    EXPECT_EQ(v.members.size(), std::size(texts) + 1 + std::size(extremes)) << "no other member (no today)";
}

// The first row holds the column headings, so a league without weeks is still compared on them.
void ExpectScoresGrid(const Json& v, const pv::League& lg) { ExpectRows(v["rows"], pv::GridCellTexts(lg)); }

// Every key of a league's "pages", in order, each as its figure routine
// gives it for `lg` (the league as the tool reads it back).
void ExpectPages(const Json& pages, const pv::League& lg)
{
    // Looking a member up by name does not notice its position or an extra one, so the count and
    // the order of the keys are compared separately before the contents.
    ASSERT_EQ(pages.members.size(), std::size(PageKeys));
    for (std::size_t i = 0; i < std::size(PageKeys); ++i) EXPECT_EQ(pages.members[i].first, PageKeys[i]);
    ExpectSummaryPanel(pages["summaryPanel"], lg);
    ExpectScoresGrid(pages["scoresGrid"], lg);
    ExpectLeagueStatistics(pages["leagueStatistics"], lg);
    ExpectBreakdown(pages["byBall"], pv::ByBall(lg));
    ExpectBreakdown(pages["byLaneCondition"], pv::ByLaneCondition(lg));
    ExpectBreakdown(pages["byMonth"], pv::ByMonth(lg));
    ExpectRows(pages["byLaneNumbers"]["rows"], pv::ByLaneNumbers(lg).rows);
    ExpectRange(pages["scoresWithinRange"], lg);
    ExpectWhatIf(pages["whatIf"], lg);
    ExpectWeeks(pages["weeks"], lg);
    ExpectGameNumbers(pages["gameNumbers"], lg);
    // Only the number of awards is checked here. Their names, lines and received flags are
    // compared in PagesTrophiesAreTheTrophyCaseOfEachLeague.
    EXPECT_EQ(pages["trophies"].items.size(), static_cast<std::size_t>(pv::AwardCount));
}

// The league as the tool sees it: read back from its bytes, the default
// lane-condition names filled in.
pv::League AsRead(const pv::League& lg)
{
    // Passing through EncodeRecord and DecodeRecord puts whatever the record format does to a
    // field into the expected figures too. Comparing with the league as built in memory could
    // differ from what the tool read.
    const pv::RecordBytes bytes = pv::EncodeRecord(lg);
    pv::League read = pv::DecodeRecord(bytes.data(), bytes.size());
    pv::ApplyLaneConditionDefaults(read);
    return read;
}

// No datafile is a normal state, not an error, so the run succeeds. The text is compared byte for
// byte, which also fixes the order of the three members and the absence of a final newline; other
// tests cut the last character and count on that.
TEST_F(PinvaleDump, MissingDatafileGivesTheEmptyDocument)
{
    const Outcome r = RunDump(dir());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, R"({"leagueCount":0,"seasonFolders":[],"leagues":[]})");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(entries().empty()) << "the tool created a file";
}

TEST_F(PinvaleDump, UnreadableDatafileExitsTwoWithOneLineReason)
{
    // A folder under the datafile's name exists but cannot be read as a file, whoever runs the
    // test. Taking away the read permission would not stop a test run as root.
    fs::create_directory(datafile());
    fs::create_directory(dir() / "other.bwl");
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"other.bwl"}}) {
        SCOPED_TRACE(args.empty() ? "default name" : args[0]);
        const Outcome r = RunDump(dir(), args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // The first newline is also the last character, so the message is one complete line. The
        // ASSERT above is needed: with an empty text both find() and size() - 1 would be npos and
        // the check would pass.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// Output sent to a file beyond the file-size limit is a failure with its
// reason, not the end of the tool at the first block past the limit.
TEST_F(PinvaleDump, OutputBeyondTheFileSizeLimitExitsTwo)
{
    // Two leagues make the document larger than the one block of 1024 bytes that bash allows with
    // ulimit -f 1. The output goes to a file because the limit applies to files and not to pipes.
    // By default the system ends a process that exceeds it with a signal, so exit code 2 shows
    // that the write error was seen and reported.
    WriteDatafile(datafile(), {HandComputedLeague(), HandComputedLeague()});
    const Outcome r =
        pvtest::RunTool("/bin/bash", {"-c", "ulimit -f 1 && exec \"$0\" > dump.json", PINVALE_DUMP}, dir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
}

TEST_F(PinvaleDump, HandComputedLeagueShowsEveryFigure)
{
    WriteDatafile(datafile(), {HandComputedLeague()});
    const Json doc = DumpJson(dir());
    EXPECT_EQ(doc["leagueCount"].text, "1");
    ASSERT_EQ(doc["leagues"].items.size(), 1u);
    const Json& lg = doc["leagues"][0];

    EXPECT_EQ(lg["record"].text, "1");
    EXPECT_EQ(lg["description"].text, "Tuesday Mixed");
    EXPECT_EQ(lg["bowler"].text, "Pat Smith");
    EXPECT_EQ(lg["house"].text, "");
    // Unset texts come out as empty strings and keep their places: the list has five entries even
    // though no member is named.
    EXPECT_EQ(lg["members"].texts(), std::vector<std::string>(5, ""));
    EXPECT_EQ(lg["gamesPerWeek"].text, "3");
    EXPECT_EQ(lg["balls"].texts(), (std::vector<std::string>{"Unknown", "Unassigned", "Blue Hammer", "Unassigned",
                                                             "Unassigned", "Unassigned"}));
    EXPECT_EQ(lg["startDate"].text, "1996-09-03");
    // An end date that was never set is null rather than some first day of the calendar.
    EXPECT_TRUE(lg["endDate"].isNull());
    EXPECT_EQ(lg["seasonGoal"].text, "175");
    EXPECT_EQ(lg["adjPins"].text, "450");
    EXPECT_EQ(lg["adjGames"].text, "3");
    EXPECT_EQ(lg["adjWeeks"].text, "1");
    EXPECT_EQ(lg["adjPointsWon"].text, "4");
    EXPECT_EQ(lg["adjPointsLost"].text, "2");
    EXPECT_EQ(lg["laneConditions"].texts(),
              (std::vector<std::string>{"Unsure", "Very Oily", "Slick", "Average", "Dry", "Very Dry", "Unstable"}));
    EXPECT_EQ(lg["folder"].text, "Winter");

    const Json& weeks = lg["weeks"];
    ASSERT_EQ(weeks.items.size(), 2u);
    const Json& w1 = weeks[0];
    EXPECT_EQ(w1["week"].text, "1");
    EXPECT_EQ(w1["date"].text, "1996-09-03");
    EXPECT_EQ(w1["lanes"].text, "5-6");
    EXPECT_EQ(w1["pointsWon"].text, "2.5");
    EXPECT_EQ(w1["pointsLost"].text, "1.5");
    EXPECT_EQ(w1["notes"].text, "Good start");
    ASSERT_EQ(w1["games"].items.size(), 3u) << "only games 1..GamesPerWeek are listed";
    EXPECT_EQ(w1["games"][0]["score"].text, "180");
    EXPECT_EQ(w1["games"][0]["ball"].text, "2");
    EXPECT_EQ(w1["games"][0]["laneCondition"].text, "3");
    EXPECT_EQ(weeks[1]["date"].text, "1996-09-10");
    EXPECT_EQ(weeks[1]["lanes"].text, "1-2");
    // A missed game keeps its entry with the score -1, so the position in the list is still the
    // game number less one.
    EXPECT_EQ(weeks[1]["games"][1]["score"].text, "-1");

    // Week 1: 180 150 200 = 530; week 2: 150 (missed) 190 = 340; plus 450
    // pins in 3 adjusted games.
    const Json& s = lg["stats"];
    // Pins: 530 + 340 + 450 = 1320. Games: 3 + 2 + 3 = 8, so the average is 165. Points won: 2.5 +
    // 1 + 4 = 7.5; lost: 1.5 + 3 + 2 = 6.5.
    const std::pair<const char*, const char*> figures[] = {
        {"weeksBowled", "2"},     {"gamesBowled", "8"},      {"totalPins", "1320"},
        {"leagueAverage", "165"}, {"totalPointsWon", "7.5"}, {"totalPointsLost", "6.5"},
    };
    for (const auto& [name, expected] : figures) EXPECT_EQ(s[name].text, expected) << name;

    // Ties go to the later week (the low game of 150); the low series skips
    // the incomplete week 2; running averages are 176.67 and 174.
    const std::tuple<const char*, const char*, const char*> extremes[] = {
        {"highGame", "200", "1996-09-03"},  {"lowGame", "150", "1996-09-10"},     {"highSeries", "530", "1996-09-03"},
        {"lowSeries", "530", "1996-09-03"}, {"highAverage", "176", "1996-09-03"}, {"lowAverage", "174", "1996-09-10"},
    };
    for (const auto& [name, value, date] : extremes) {
        EXPECT_EQ(s[name]["value"].text, value) << name;
        EXPECT_EQ(s[name]["date"].text, date) << name;
    }
    EXPECT_EQ(s["weekSeries"].texts(), (std::vector<std::string>{"530", "340"}));
    // Through week 1 the average is 530 / 3, through week 2 it is 870 / 5 = 174; the adjusted
    // games are left out. The averages before a week are whole numbers, and both show 176, the
    // whole part of 530 / 3.
    EXPECT_EQ(s["averageThroughWeek"].texts(), (std::vector<std::string>{"176.66667", "174"}));
    EXPECT_EQ(s["averageBeforeWeek"].texts(), (std::vector<std::string>{"176", "176"}));
    // By column: (180 + 150) / 2 = 165; 150 / 1, as the missed game does not count; (200 + 190) /
    // 2 = 195.
    EXPECT_EQ(s["gameNumberAverage"].texts(), (std::vector<std::string>{"165", "150", "195"}));
}

// Stores `settings` for `lg` (given an identity) in the extra database of
// `folder`.
void StoreHandicapIn(const fs::path& folder, pv::League& lg, const pv::HandicapSettings& settings)
{
    // Settings are stored under the league's identity, so the identity has to exist first. It is
    // written into lg, which is why lg is a reference and why this must run before the league goes
    // into the datafile; otherwise the tool could not match the two. The database is closed when
    // db goes out of scope, before the tool runs.
    pv::GiveLeagueIdentity(lg);
    std::unique_ptr<pv::ExtraDatabase> db;
    ASSERT_TRUE(pv::ExtraDatabase::Open(folder / pv::ExtraDatabaseName, db).ok());
    ASSERT_TRUE(db->SaveHandicap(pv::LeagueIdentityOf(lg), settings).ok());
}

// Leagues without handicap: null, and the extra database is neither needed
// nor made, whether or not the leagues have identities.
TEST_F(PinvaleDump, HandicapIsNullWithoutSettings)
{
    // One league with an identity and one without: neither has settings stored, and no database
    // file exists for the tool to look in.
    pv::League named = HandComputedLeague();
    pv::GiveLeagueIdentity(named);
    WriteDatafile(datafile(), {HandComputedLeague(), named});
    const Json doc = DumpJson(dir());
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(doc["leagues"][i]["handicap"].isNull()) << i;
    EXPECT_EQ(entries(), std::vector<std::string>{"pvale.bwl"});
}

// 220 at 90% from an entering 170: week 1 gets 45, week 2 (against 176) 39
// for its two games. The settings are read beside the datafile named, not
// in the folder the tool runs in; a league whose settings are off is null.
TEST_F(PinvaleDump, HandicapOfEachLeague)
{
    pv::League on = HandComputedLeague();
    pv::HandicapSettings settings;
    settings.on = true;
    // Week 1: 90% of 220 - 170 is 45, and 530 + 3 x 45 = 665. Week 2: 90% of 220 - 176 is 39.6,
    // cut to 39, and 340 + 2 x 39 = 418, since the missed game gets no handicap.
    settings.enteringAverage = 170;
    StoreHandicapIn(dir(), on, settings);
    pv::League off = HandComputedLeague();
    settings.on = false;
    // This league does have stored settings, just switched off, which is a different case from a
    // league with none. The dump has to treat both as null.
    StoreHandicapIn(dir(), off, settings);
    WriteDatafile(datafile(), {on, off});
    const std::string databaseBefore = ReadBytes(dir() / pv::ExtraDatabaseName);

    // Running from another folder with a full path tells the two places apart: settings looked up
    // in the working folder would not be found, and both leagues would come out without handicap.
    const fs::path elsewhere = dir() / "elsewhere";
    fs::create_directory(elsewhere);
    const Json doc = DumpJson(elsewhere, {datafile().string(), "--career"});
    const Json& h = doc["leagues"][0]["handicap"];
    EXPECT_EQ(h["basis"].text, "220");
    EXPECT_EQ(h["percentage"].text, "90");
    EXPECT_TRUE(h["maximum"].isNull());
    EXPECT_EQ(h["enteringAverage"].text, "170");
    ASSERT_EQ(h["weeks"].items.size(), 2u);
    const std::vector<std::vector<std::string>> weeks{{"1", "170", "45", "530", "665"},
                                                      {"2", "176", "39", "340", "418"}};
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        const Json& w = h["weeks"][i];
        EXPECT_EQ((std::vector<std::string>{w["week"].text, w["averageUsed"].text, w["handicap"].text, w["series"].text,
                                            w["handicapSeries"].text}),
                  weeks[i]);
    }
    EXPECT_TRUE(doc["leagues"][1]["handicap"].isNull());
    // With a handicap league in the datafile the career has a high for the handicap series, and
    // 665 from week 1 beats the 418 of week 2, which has a game missing.
    EXPECT_EQ(doc["career"]["highs"][2]["caption"].text, "High 3-Game Handicap Series:");
    EXPECT_EQ(doc["career"]["highs"][2]["value"].text, "665");
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(ReadBytes(dir() / pv::ExtraDatabaseName), databaseBefore);

    // The pages show what the windows of a handicap league show: the grid's
    // columns, the panel's handicap highs, next week's handicap (against
    // 870 / 5 = 174: 41). The other league's pages have none of them.
    const Json paged = DumpJson(dir(), {"--pages"});
    // The high handicap game is 200 + 45 = 245 from week 1. For next week, 90% of 220 - 174 is
    // 41.4, cut to 41.
    const Json& pages = paged["leagues"][0]["pages"];
    EXPECT_EQ(pages["scoresGrid"]["rows"][0].texts()[6], "Hdcp");
    EXPECT_EQ(pages["scoresGrid"]["rows"][1].texts()[7], "665");
    EXPECT_EQ(pages["summaryPanel"]["highHandicapSeries"]["value"].text, "665");
    EXPECT_EQ(pages["summaryPanel"]["highHandicapGame"]["value"].text, "245");
    EXPECT_EQ(pages["whatIf"]["nextWeekHandicap"].text, "41");
    const Json& plain = paged["leagues"][1]["pages"];
    EXPECT_EQ(plain["scoresGrid"]["rows"][0].texts().size(), 8u);
    // The other league's members are searched by name instead of looked up, because a lookup of a
    // missing name would itself fail the test.
    for (const auto& [name, v] : plain["summaryPanel"].members) EXPECT_EQ(name.find("Handicap"), std::string::npos);
    for (const auto& [name, v] : plain["whatIf"].members) EXPECT_EQ(name.find("Handicap"), std::string::npos);
}

TEST_F(PinvaleDump, LeagueWithoutWeeksHasNoDatesForItsExtremes)
{
    pv::League lg = pv::ClearedLeague();
    lg.GamesPerWeek = 3;
    WriteDatafile(datafile(), {lg});
    // The lookups return references into the temporary document, which is gone at the end of this
    // statement. Json s has to be a copy; a reference would dangle. The other tests that index
    // DumpJson directly copy for the same reason.
    const Json s = DumpJson(dir())["leagues"][0]["stats"];
    for (const char* name : {"highGame", "lowGame", "highSeries", "lowSeries", "highAverage", "lowAverage"}) {
        EXPECT_EQ(s[name]["value"].text, "0") << name;
        EXPECT_TRUE(s[name]["date"].isNull()) << name;
    }
    EXPECT_TRUE(s["weekSeries"].items.empty());
    EXPECT_EQ(s["gameNumberAverage"].texts(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(PinvaleDump, BlankFolderIsNamedWithoutWritingTheDatafile)
{
    // Three cases in one file: a folder name with blanks around it, no name at all, and the first
    // name again without blanks. The trimmed name and its twin become a single season, in the
    // order of first appearance.
    pv::League winter = pv::ClearedLeague();
    winter.ExtraText[99] = "  Winter ";
    pv::League blank = pv::ClearedLeague();
    pv::League winterAgain = pv::ClearedLeague();
    winterAgain.ExtraText[99] = "Winter";
    WriteDatafile(datafile(), {winter, blank, winterAgain});
    const std::string before = ReadBytes(datafile());
    // Equal bytes alone would not show a file that was rewritten with the same content; the time
    // of the last write does.
    const auto modified = fs::last_write_time(datafile());

    const Json doc = DumpJson(dir());
    EXPECT_EQ(doc["leagueCount"].text, "3");
    EXPECT_EQ(doc["seasonFolders"].texts(), (std::vector<std::string>{"Winter", "Sample Season #1"}));
    // The name Sample Season #1 appears in the list of seasons only. The league's own folder stays
    // as stored, which shows that the naming was done in memory.
    EXPECT_EQ(doc["leagues"][1]["folder"].text, "");

    EXPECT_EQ(ReadBytes(datafile()), before);
    EXPECT_EQ(fs::last_write_time(datafile()), modified);
    EXPECT_EQ(entries(), std::vector<std::string>{"pvale.bwl"}) << "no pvale.new or any other file";
}

// A kill in the middle of a save renaming league 2's bowler left the record
// half written and appended half a record; the journal beside it holds what
// was there. The dump shows the leagues as the program's next start will
// find them, and leaves both files for that start to roll back.
TEST_F(PinvaleDump, ReadsThroughALeftoverJournalWithoutRollingItBack)
{
    // before is the datafile as it was, with two records; after is what the save was going to
    // write, with three. The renamed bowler and the appended record give the journal both kinds of
    // change to undo: overwritten bytes and a longer file.
    pv::League first = pv::ClearedLeague();
    first.BowlerName = "Pat";
    pv::League second = pv::ClearedLeague();
    second.BowlerName = "Lee";
    pv::League renamed = second;
    renamed.BowlerName = "Kim";
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    for (const pv::League& league : {first, second}) {
        const pv::RecordBytes r = pv::EncodeRecord(league);
        before.insert(before.end(), r.begin(), r.end());
    }
    for (const pv::League& league : {first, renamed, second}) {
        const pv::RecordBytes r = pv::EncodeRecord(league);
        after.insert(after.end(), r.begin(), r.end());
    }
    // Cutting half a record off the end imitates the interrupted write, so the file on disk holds
    // two and a half records.
    const std::string bytes(after.begin(), after.end() - pv::RecordSize / 2);
    {
        // The block closes the stream, so the bytes are on their way to the file before the tool
        // opens it. The journal below is written in the same way.
        std::ofstream out(datafile(), std::ios::binary);
        out << bytes;
    }
    const std::vector<std::uint8_t> sealed = pv::EncodeJournal(pv::JournalBetween(before, after));
    {
        std::ofstream out(dir() / "pvale.jnl", std::ios::binary);
        out.write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    }

    const Json doc = DumpJson(dir());
    // Reading the datafile alone would give three leagues, as a partial record counts as one, with
    // Kim as the second bowler. Two leagues and Lee show that the journal was applied to the copy
    // in memory.
    EXPECT_EQ(doc["leagueCount"].text, "2");
    EXPECT_EQ(doc["leagues"][1]["bowler"].text, "Lee");
    EXPECT_EQ(ReadBytes(datafile()), bytes);
    EXPECT_EQ(ReadBytes(dir() / "pvale.jnl"), std::string(sealed.begin(), sealed.end()));
    EXPECT_EQ(entries(), (std::vector<std::string>{"pvale.bwl", "pvale.jnl"}));
}

// A datafile or journal far larger than any write can leave (a sparse file
// of 1 TB): a one-line reason and exit 2 at once, in a process that may take
// no more than 100 MB, and both files as they were.
TEST_F(PinvaleDump, HugeDatafileOrJournalExitsTwoAtOnce)
{
    // 2 to the power of 40 is 1099511627776, the number in the expected messages.
    constexpr off_t Tera = off_t{1} << 40;
    const struct {
        const char* name;
        fs::path huge;
        std::string reason;
    } cases[] = {
        {"datafile", "pvale.bwl", "pinvale-dump: Could not read pvale.bwl: it is too large (1099511627776 bytes"},
        {"journal", "pvale.jnl", "pinvale-dump: Could not read pvale.jnl: it is too large (1099511627776 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round leaves a huge datafile behind. Both files are removed so that in the
        // second round only the journal is too large.
        fs::remove(datafile());
        fs::remove(dir() / "pvale.jnl");
        WriteDatafile(datafile(), {pv::ClearedLeague()});
        {
            std::ofstream out(dir() / c.huge, std::ios::binary | std::ios::trunc);
            // The eight characters are the opening of a journal, so the journal case is refused
            // for its size and not for an unknown beginning. For the datafile case the trunc above
            // replaces the good file.
            out << "PVJNL003";
        }
        // truncate lengthens the file without writing data, so it takes next to no room on a file
        // system with sparse files.
        ASSERT_EQ(::truncate((dir() / c.huge).c_str(), Tera), 0) << std::strerror(errno);
        const auto start = std::chrono::steady_clock::now();
        // ulimit -v counts in units of 1024 bytes, so 102400 is 100 MB of address space for the
        // whole process. Through exec the tool takes the place of the shell and inherits the
        // limit; $0 is the first word after the script.
        const Outcome r = pvtest::RunTool("/bin/sh", {"-c", "ulimit -v 102400 && exec \"$0\"", PINVALE_DUMP}, dir());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the reason. The end of the line is left open.
        EXPECT_EQ(r.err.rfind(c.reason, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(fs::file_size(dir() / c.huge), static_cast<std::uintmax_t>(Tera));
    }
}

// A journal that the program would set aside is passed over: the dump shows
// the datafile as it is, says so once, and leaves both files.
TEST_F(PinvaleDump, DamagedJournalIsToldAndLeft)
{
    pv::League league = pv::ClearedLeague();
    league.BowlerName = "Pat";
    WriteDatafile(datafile(), {league});
    // The opening characters are right and the rest is not, so the file is recognised as a journal
    // and then found damaged. Unlike a size beyond reason, this does not stop the dump: the exit
    // code stays 0 and the message is a warning, which is why the test uses RunDump and not
    // DumpJson.
    const std::string damaged = "PVJNL003 and nothing that holds together";
    {
        std::ofstream out(dir() / "pvale.jnl", std::ios::binary);
        out << damaged;
    }
    const Outcome r = RunDump(dir());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err,
              "pinvale-dump: The journal pvale.jnl of an unfinished write to pvale.bwl is damaged, so "
              "pvale.bwl was read as it is.\n");
    EXPECT_NE(r.out.find("\"Pat\""), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(dir() / "pvale.jnl"), damaged);
    EXPECT_EQ(entries(), (std::vector<std::string>{"pvale.bwl", "pvale.jnl"}));
}

TEST_F(PinvaleDump, TextsComeOutAsEscapedUtf8)
{
    pv::League lg = pv::ClearedLeague();
    lg.BowlerName = "Ren\xE9 M\xFCller";  // Windows-1252
    // A quote, a backslash and a control character are the three kinds of text that must be
    // escaped. The reader refuses a raw control character, so the \x01 arriving whole shows that
    // it was written as an escape.
    lg.TeamName = "say \"hi\" \\ \x01 end";
    lg.ExtraText[99] = "Caf\xE9";
    WriteDatafile(datafile(), {lg});
    const Json doc = DumpJson(dir());
    const Json& league = doc["leagues"][0];
    EXPECT_EQ(league["bowler"].text, "Ren\u00e9 M\u00fcller");
    EXPECT_EQ(league["team"].text, "say \"hi\" \\ \x01 end");
    EXPECT_EQ(league["folder"].text, "Caf\u00e9");
    // The name of the season takes a different path into the document than the league's folder, so
    // its conversion to UTF-8 is checked as well.
    EXPECT_EQ(doc["seasonFolders"].texts(), std::vector<std::string>{"Caf\u00e9"});
}

TEST_F(PinvaleDump, DamagedRecordStillGivesValidJson)
{
    pv::League lg = HandComputedLeague();
    // From here on the fields get values outside their range: too many games, dates and points
    // that are no numbers, scores, ball and condition numbers beyond their tables and a negative
    // count of games. The dump must not index with them or print something that JSON cannot hold.
    lg.GamesPerWeek = 200;
    lg.EndDate = std::nan("");
    lg.week(1).WeekPointsWon = std::numeric_limits<float>::infinity();
    lg.week(2).WeekDate = 1e12;  // a date no calendar can show
    lg.week(1).WeekDate = std::nan("");
    lg.week(1).Score[2] = -5;
    lg.week(1).Score[3] = 30000;
    lg.week(1).BallUsed[1] = 77;
    lg.week(1).LaneCond[2] = 200;
    lg.AdjGames = -40;
    WriteDatafile(datafile(), {lg});
    // Half a record more counts as a second league whose missing bytes are zeros.
    {
        std::ofstream out(datafile(), std::ios::binary | std::ios::app);
        // One byte more than half a record, all zeros. Since the missing rest is read as zeros
        // too, this league equals a record of zeros alone, which is what the page check at the end
        // compares it with.
        const std::string half(pv::RecordSize / 2 + 1, '\0');
        out.write(half.data(), static_cast<std::streamsize>(half.size()));
    }
    const Json doc = DumpJson(dir());
    EXPECT_EQ(doc["leagueCount"].text, "2");
    ASSERT_EQ(doc["leagues"].items.size(), 2u);
    const Json& first = doc["leagues"][0];
    EXPECT_TRUE(first["endDate"].isNull());
    EXPECT_EQ(first["weeks"][0]["games"].items.size(), 9u) << "games are capped at nine";
    // The infinity set above becomes null; the week itself stays in the list, as does week 2 with
    // its impossible date.
    EXPECT_TRUE(first["weeks"][0]["pointsWon"].isNull());
    EXPECT_TRUE(first["weeks"][1]["date"].isNull());
    EXPECT_EQ(doc["leagues"][1]["gamesPerWeek"].text, "0");

    // The pages of the damaged league are its figures, within the record.
    const Json paged = DumpJson(dir(), {"--pages"});
    ASSERT_EQ(paged["leagues"].items.size(), 2u);
    ExpectPages(paged["leagues"][0]["pages"], AsRead(lg));
    const pv::RecordBytes zeros{};
    ExpectPages(paged["leagues"][1]["pages"], AsRead(pv::DecodeRecord(zeros.data(), zeros.size())));
}

TEST_F(PinvaleDump, SampleDatafileDumps)
{
    // The working folder is the empty temporary one, so the leagues can have come only from the
    // datafile named on the command line.
    const Json doc = DumpJson(dir(), {PINVALE_SAMPLE_DATAFILE});
    EXPECT_EQ(doc["leagueCount"].text, "4");
    EXPECT_EQ(doc["leagues"].items.size(), 4u);
    EXPECT_FALSE(doc["seasonFolders"].items.empty());
}

// --- --pages --------------------------------------------------------------------

// The document with every league's member that `marker` starts (`,"pages":{`)
// cut out: the text from it to the end of its object or array, strings
// skipped so that a brace inside a text does not count.
std::string WithoutMember(const std::string& doc, const std::string& marker)
{
    // Copies the text up to a marker, skips to the bracket that closes it, and goes on from there
    // until no marker is left. The marker must begin with the comma before the member, so that
    // none is left over, and end with the opening bracket. With the pages marker,
    // {"a":1,"pages":{"x":"}"}} becomes {"a":1}.
    std::string out;
    std::size_t i = 0;
    for (std::size_t at; (at = doc.find(marker, i)) != std::string::npos;) {
        out.append(doc, i, at - i);
        std::size_t j = at + marker.size();
        // The marker has already taken the opening bracket, so the count starts at 1 and the
        // member ends when it reaches 0.
        int depth = 1;
        bool inString = false;
        for (; j < doc.size() && depth > 0; ++j) {
            const char c = doc[j];
            if (inString) {
                // Steps over the escaped character as well, so that \" does not look like the end
                // of the string.
                if (c == '\\')
                    ++j;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                --depth;
            }
        }
        // j already stands just past the closing bracket, so the search resumes with the text that
        // followed the member.
        i = j;
    }
    out.append(doc, i, std::string::npos);
    return out;
}

std::string WithoutPages(const std::string& doc) { return WithoutMember(doc, ",\"pages\":{"); }

// Three leagues: the hand-computed one, a four-game league whose series
// badges are "Only Available", and a league without weeks.
std::vector<pv::League> PagesLeagues()
{
    // The second league has no series trophies to win, as those are for sets of three games. The
    // third has no weeks and shows the pages with nothing on them.
    pv::League four = pv::ClearedLeague();
    four.GamesPerWeek = 4;
    four.week(1).WeekDate = pv::DateSerial(1997, 5, 6);
    four.week(1).Score = {-1, 200, 300, 150, 210, -1, -1, -1, -1, -1};
    pv::League empty = pv::ClearedLeague();
    empty.GamesPerWeek = 3;
    return {HandComputedLeague(), four, empty};
}

TEST_F(PinvaleDump, PagesAddOnlyThePagesToEachLeague)
{
    WriteDatafile(datafile(), PagesLeagues());
    const Outcome plain = RunDump(dir());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.find("\"pages\""), std::string::npos) << "no pages without --pages";

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--pages"}, {"--pages", "pvale.bwl"}, {"pvale.bwl", "--pages"}}) {
        SCOPED_TRACE(args.size() == 1 ? "--pages" : args[0] + " " + args[1]);
        const Outcome paged = RunDump(dir(), args);
        ASSERT_EQ(paged.exitCode, 0) << paged.err;
        EXPECT_EQ(paged.err, "");
        // The comparison is on the raw text, so a change in spelling, order or spacing elsewhere
        // in the document would show, not just a change of value.
        EXPECT_EQ(WithoutPages(paged.out), plain.out);
        const auto doc = JsonReader(paged.out).document();
        ASSERT_TRUE(doc.has_value()) << "not valid JSON:\n" << paged.out;
        for (const Json& league : (*doc)["leagues"].items) {
            // back() on an empty vector is undefined, hence the ASSERT before it.
            ASSERT_FALSE(league.members.empty());
            EXPECT_EQ(league.members.back().first, "pages");
        }
    }
}

TEST_F(PinvaleDump, PagesTrophiesAreTheTrophyCaseOfEachLeague)
{
    const std::vector<pv::League> leagues = PagesLeagues();
    WriteDatafile(datafile(), leagues);
    const std::string before = ReadBytes(datafile());
    const Json doc = DumpJson(dir(), {"--pages"});
    ASSERT_EQ(doc["leagues"].items.size(), leagues.size());
    for (std::size_t k = 0; k < leagues.size(); ++k) {
        SCOPED_TRACE("league " + std::to_string(k + 1));
        const Json& trophies = doc["leagues"][k]["pages"]["trophies"];
        const auto awards = pv::TrophyCase(leagues[k]);
        ASSERT_EQ(trophies.items.size(), awards.size());
        for (std::size_t i = 0; i < awards.size(); ++i) {
            const Json& t = trophies[i];
            EXPECT_EQ(t["award"].text, awards[i].rule->label);
            // boolean is false by default, so without the check of the kind a value that is
            // missing or null would pass for a trophy not received.
            ASSERT_EQ(t["received"].kind, Json::Kind::Bool) << awards[i].rule->label;
            EXPECT_EQ(t["received"].boolean, awards[i].received) << awards[i].rule->label;
            std::vector<std::string> lines;
            for (const pv::BadgeLine& line : awards[i].lines) lines.push_back(line.text);
            EXPECT_EQ(t["lines"].texts(), lines) << awards[i].rule->label;
        }
    }
    // What the routine gives, as the window writes it.
    const Json& first = doc["leagues"][0]["pages"]["trophies"];
    EXPECT_EQ(first[0]["award"].text, "150 Game");
    // Five games reach 150: 180, 150 and 200 in week 1, 150 and 190 in week 2. The 300 in the
    // fourth column is not counted, and the first game is the first by date, not the lowest.
    EXPECT_EQ(first[0]["lines"].texts(),
              (std::vector<std::string>{"Received!", "Number: 5", "First Date: 09/03/96", "First Game: 180"}));
    EXPECT_EQ(doc["leagues"][1]["pages"]["trophies"][9]["lines"].texts(),
              (std::vector<std::string>{"Only Available", "in 3 game sets"}));
    EXPECT_EQ(doc["leagues"][2]["pages"]["trophies"][22]["lines"].texts(), std::vector<std::string>{"Not Received"});

    EXPECT_EQ(ReadBytes(datafile()), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"pvale.bwl"}) << "the tool only reads";
}

TEST_F(PinvaleDump, PagesAreTheFiguresOfEveryWindow)
{
    const std::vector<pv::League> leagues = PagesLeagues();
    WriteDatafile(datafile(), leagues);
    const Json doc = DumpJson(dir(), {"--pages"});
    ASSERT_EQ(doc["leagues"].items.size(), leagues.size());
    for (std::size_t k = 0; k < leagues.size(); ++k) {
        SCOPED_TRACE("league " + std::to_string(k + 1));
        // The expected side uses the league as read back, because the pages by lane condition show
        // the default names that AsRead fills in.
        ExpectPages(doc["leagues"][k]["pages"], AsRead(leagues[k]));
    }

    // A few figures of the hand-computed league as the windows show them.
    const Json& pages = doc["leagues"][0]["pages"];
    // Ordered from low to high, and the two games of 150 by date. The series list also runs
    // upwards and includes the 340 of the incomplete week.
    EXPECT_EQ(pages["leagueStatistics"]["allGames"].texts(),
              (std::vector<std::string>{"150\t09/03/96", "150\t09/10/96", "180\t09/03/96", "190\t09/10/96",
                                        "200\t09/03/96"}));
    EXPECT_EQ(pages["leagueStatistics"]["allSeries"].texts(),
              (std::vector<std::string>{"340\t09/10/96", "530\t09/03/96"}));
    ASSERT_EQ(pages["byBall"]["bars"].items.size(), 6u);
    // Ball 2 was used for one game only, the 180 in week 1, so its bar stands at that score. The
    // name Blue Hammer has eleven characters and the label carries the first ten.
    EXPECT_EQ(pages["byBall"]["bars"][2]["value"].text, "180");
    EXPECT_EQ(pages["byBall"]["bars"][2]["label"].text, "Blue Hamme");
    EXPECT_EQ(pages["byLaneCondition"]["bars"].items.size(), 7u);
    EXPECT_EQ(pages["byMonth"]["bars"].items.size(), 12u);
    EXPECT_EQ(pages["byMonth"]["rows"][0][0].text, "September");
    EXPECT_EQ(pages["byLaneNumbers"]["rows"].items.size(), 2u) << "only the lane pairs that occur";
    EXPECT_EQ(pages["byLaneNumbers"]["rows"][0][0].text, "1-2");
    EXPECT_EQ(pages["scoresWithinRange"]["games"].texts(), std::vector<std::string>{"200\t09/03/96\t\t3"});
    EXPECT_EQ(pages["scoresWithinRange"]["pie"].items.size(), 3u);
    EXPECT_EQ(pages["weeks"].items.size(), 2u);
    EXPECT_EQ(pages["weeks"][0]["caption"].text, "Statistics for Week 1");
    EXPECT_EQ(pages["weeks"][1]["rows"][1].texts(), (std::vector<std::string>{"2", "", "Did not bowl", "", ""}));
    EXPECT_EQ(pages["gameNumbers"].items.size(), 3u);
    // The missed game in week 2 leaves no entry, so the second game has a single score.
    EXPECT_EQ(pages["gameNumbers"][1]["scores"].texts(), std::vector<std::string>{"150\t09/03/96"});
    EXPECT_EQ(pages["summaryPanel"]["bowlerName"].text, "Pat Smith");
    EXPECT_EQ(pages["summaryPanel"]["highGame"]["value"].text, "200");
    EXPECT_EQ(pages["scoresGrid"]["rows"][0][1].text, "Game 1");
    EXPECT_EQ(pages["scoresGrid"]["rows"][1][0].text, "1]  09/03/96 ");
}

TEST_F(PinvaleDump, PagesOfALeagueWithoutWeeksHaveEveryKey)
{
    pv::League empty = pv::ClearedLeague();
    empty.GamesPerWeek = 3;
    WriteDatafile(datafile(), {empty});
    const Json pages = DumpJson(dir(), {"--pages"})["leagues"][0]["pages"];
    ExpectPages(pages, AsRead(empty));
    // An empty list must still be written as a list. Testing for no items is not enough, as a null
    // value has none either.
    EXPECT_EQ(pages["leagueStatistics"]["allGames"].kind, Json::Kind::Array);
    EXPECT_TRUE(pages["leagueStatistics"]["allGames"].items.empty());
    EXPECT_TRUE(pages["leagueStatistics"]["allSeries"].items.empty());
    EXPECT_TRUE(pages["byBall"]["rows"].items.empty());
    EXPECT_EQ(pages["byBall"]["bars"].items.size(), 6u) << "groups without games keep their bar";
    EXPECT_TRUE(pages["byLaneNumbers"]["rows"].items.empty());
    EXPECT_TRUE(pages["scoresWithinRange"]["games"].items.empty());
    EXPECT_EQ(pages["scoresWithinRange"]["percentageInRange"].text, "0");
    EXPECT_EQ(pages["weeks"].kind, Json::Kind::Array);
    EXPECT_TRUE(pages["weeks"].items.empty());
    EXPECT_EQ(pages["gameNumbers"].items.size(), 3u);
    EXPECT_TRUE(pages["gameNumbers"][0]["scores"].items.empty());
}

// The career object holds the texts the career window shows, which are
// those of CareerFiguresOf (tests/stats/test_careerwindow.cpp compares the
// window with them cell by cell); a few are worked out by hand in
// tests/core/test_careerfigures.cpp.
TEST_F(PinvaleDump, CareerIsTheCareerWindowsTexts)
{
    // The expected figures are computed from the leagues as built, and the literal checks further
    // down guard against both sides being wrong in the same way.
    const std::vector<pv::League> leagues = pvtest::CareerLeagues();
    WriteDatafile(datafile(), leagues);
    const pv::CareerFigures f = pv::CareerFiguresOf(leagues);
    const Json career = DumpJson(dir(), {"--career"})["career"];

    const auto cells = [](const pv::CareerRow& r) {
        std::vector<std::string> out;
        // cells() hands out pointers, so the texts are copied into a list that can be compared
        // with the row in the dump.
        for (const std::string* cell : r.cells()) out.push_back(*cell);
        return out;
    };
    EXPECT_EQ(career["columns"].texts(),
              (std::vector<std::string>{"Season", "League", "Games", "Average", "High Game", "High Series", "Weeks"}));
    ASSERT_EQ(career["rows"].items.size(), f.rows.size());
    for (std::size_t i = 0; i < f.rows.size(); ++i) EXPECT_EQ(career["rows"][i].texts(), cells(f.rows[i]));
    EXPECT_EQ(career["totals"].texts(), cells(f.totals));
    EXPECT_EQ(career["totals"].texts(),
              (std::vector<std::string>{"", "Career Totals", "32", "1120.00", "30000", "", "10"}));
    EXPECT_EQ(career["rows"][0][1].text, "Tuesday Trio");

    ASSERT_EQ(career["highs"].items.size(), f.highs.size());
    for (std::size_t i = 0; i < f.highs.size(); ++i) {
        const Json& h = career["highs"][i];
        EXPECT_EQ(h["caption"].text, f.highs[i].caption);
        EXPECT_EQ(h["value"].text, f.highs[i].value);
        EXPECT_EQ(h["league"].text, f.highs[i].league);
        EXPECT_EQ(h["date"].text, f.highs[i].date);
    }
    EXPECT_EQ(career["highs"][0]["league"].text, "Summer Trio");
    EXPECT_EQ(career["highs"][0]["date"].text, "05/06/97");
    ASSERT_EQ(career["counts"].items.size(), f.counts.size());
    for (std::size_t i = 0; i < f.counts.size(); ++i) {
        EXPECT_EQ(career["counts"][i]["caption"].text, f.counts[i].caption);
        EXPECT_EQ(career["counts"][i]["value"].text, f.counts[i].value);
    }
    EXPECT_EQ(career["counts"][0]["value"].text, "12");
    EXPECT_EQ(career["bowler"].text, "Pat Bowler");

    const Json& graph = career["graph"];
    EXPECT_EQ(graph["title"].text, "Average by League");
    EXPECT_EQ(graph["points"].texts(), (std::vector<std::string>{"173", "218", "150", "300"}));
    EXPECT_EQ(graph["average"].text, "300");
    EXPECT_EQ(graph["step"].text, "25");
}

// --career only adds the career object, at the end, with or without --pages
// and on either side of the datafile; an empty datafile has an empty career.
TEST_F(PinvaleDump, CareerAddsOnlyTheCareer)
{
    WriteDatafile(datafile(), PagesLeagues());
    for (const bool pages : {false, true}) {
        const std::vector<std::string> plainArgs =
            pages ? std::vector<std::string>{"--pages"} : std::vector<std::string>{};
        const Outcome plain = RunDump(dir(), plainArgs);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(plain.out.find("\"career\""), std::string::npos);
        for (std::vector<std::string> args : {std::vector<std::string>{"--career"}, {"pvale.bwl", "--career"}}) {
            if (pages) args.insert(args.begin(), "--pages");
            const Outcome both = RunDump(dir(), args);
            ASSERT_EQ(both.exitCode, 0) << both.err;
            // The plain document without its closing brace must be the beginning of the longer
            // one, and the ten characters after it must be ,"career":. Together these show that
            // nothing before the career changed. This relies on the output ending in the brace,
            // with no newline.
            const std::string head = plain.out.substr(0, plain.out.size() - 1);
            EXPECT_EQ(both.out.substr(0, head.size()), head);
            EXPECT_EQ(both.out.substr(head.size(), 10), ",\"career\":");
            ASSERT_TRUE(JsonReader(both.out).document().has_value()) << both.out;
        }
    }

    // A list without leagues truncates the datafile to zero bytes; the career then still has its
    // totals and highs, with "0.00" for the average and "No Score" for a date.
    WriteDatafile(datafile(), {});
    const Json empty = DumpJson(dir(), {"--career"})["career"];
    EXPECT_TRUE(empty["rows"].items.empty());
    EXPECT_EQ(empty["totals"][3].text, "0.00");
    EXPECT_EQ(empty["highs"][0]["date"].text, "No Score");
}

TEST_F(PinvaleDump, SecondDatafileIsAUsageError)
{
    // The first datafile exists and can be read, so the refusal is due to the second name alone.
    // The message is fixed word for word, including the list of options; a new option has to be
    // added here.
    WriteDatafile(datafile(), {});
    const Outcome r = RunDump(dir(), {"--pages", "pvale.bwl", "other.bwl"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pinvale-dump: usage: pinvale-dump [--pages] [--career] [--frames] [DATAFILE]\n");
}

// --- --frames ------------------------------------------------------------------

// The frames fixture's league and a league without an identity, with the
// fixture's games stored beside the datafile.
class PinvaleDumpFrames : public PinvaleDump {
protected:
    // The base has to run first, because it makes the folder that the datafile goes into. The
    // games are not stored here, so a test can also look at the state without a database.
    void SetUp() override
    {
        PinvaleDump::SetUp();
        WriteDatafile(datafile(), {pvtest::FramesLeague(), HandComputedLeague()});
    }
    fs::path database() const { return dir() / pv::ExtraDatabaseName; }
    void storeGames()
    {
        // db closes the database at the end of the helper. Tests that compare its bytes before and
        // after a run read them once that has happened.
        std::unique_ptr<pv::ExtraDatabase> db;
        ASSERT_TRUE(pv::ExtraDatabase::Open(database(), db).ok());
        for (const pv::GameFrames& game : pvtest::FramesLeagueGames())
            ASSERT_TRUE(db->SaveFrames(pvtest::FramesLeagueIdentity, game).ok());
    }
};

// Checks one set of figures wherever it occurs: for the whole league and for the groups of each
// breakdown, which carry the same members after their number.
void ExpectFrameFigures(const Json& v, const pv::FrameFigures& f)
{
    ASSERT_EQ(v["texts"].items.size(), f.lines.size());
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        EXPECT_EQ(v["texts"][i]["caption"].text, f.lines[i].caption);
        EXPECT_EQ(v["texts"][i]["value"].text, f.lines[i].value);
    }
    const pv::FrameCounts& c = f.counts;
    const std::pair<const char*, int> counts[] = {
        {"games", c.games},
        {"frames", c.frames},
        {"rackBalls", c.rackBalls},
        {"strikes", c.strikes},
        {"spareChances", c.spareChances},
        {"spares", c.spares},
        {"openFrames", c.openFrames},
        {"cleanGames", c.cleanGames},
        {"doubles", c.doubles},
        {"turkeys", c.turkeys},
        {"firstBallPins", c.firstBallPins},
        {"fillBalls", c.fillBalls},
        {"fillBallPins", c.fillBallPins},
        {"fouls", c.fouls},
        {"singlePinLeft", c.singlePinLeft},
        {"singlePinMade", c.singlePinMade},
        {"multiPinLeft", c.multiPinLeft},
        {"multiPinMade", c.multiPinMade},
        {"splitsLeft", c.splitsLeft},
        {"splitsMade", c.splitsMade},
    };
    const Json& counted = v["counts"];
    // The twenty counts above plus the list pinLeft. As the twenty are compared by position,
    // pinLeft has to come last.
    ASSERT_EQ(counted.members.size(), std::size(counts) + 1);
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(counted.members[i].first, counts[i].first);
        EXPECT_EQ(counted.members[i].second.text, std::to_string(counts[i].second)) << counts[i].first;
    }
    std::vector<std::string> pinLeft;
    for (const int n : c.pinLeft) pinLeft.push_back(std::to_string(n));
    EXPECT_EQ(counted["pinLeft"].texts(), pinLeft);
    ASSERT_EQ(v["leaves"].items.size(), f.leaves.size());
    for (std::size_t i = 0; i < f.leaves.size(); ++i) {
        EXPECT_EQ(v["leaves"][i]["pins"].text, f.leaves[i].text);
        EXPECT_EQ(v["leaves"][i]["left"].text, std::to_string(f.leaves[i].left));
        EXPECT_EQ(v["leaves"][i]["made"].text, std::to_string(f.leaves[i].made));
    }
}

TEST_F(PinvaleDumpFrames, FramesAreTheStoredGamesAndTheWindowsFigures)
{
    storeGames();
    const std::string stored = ReadBytes(database());
    const Outcome r = RunDump(dir(), {"--frames"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(database()), stored) << "the dump changed the database";
    const auto doc = JsonReader(r.out).document();
    ASSERT_TRUE(doc.has_value()) << "not valid JSON:\n" << r.out;
    const Json& league = (*doc)["leagues"][0];

    // Each ball as [frame, ball, down, "standing", foul]; the fourth frame's
    // balls were entered as counts only, the second frame starts with a foul.
    EXPECT_NE(r.out.find(R"({"date":"2026-09-14","game":2,"balls":[[1,1,9,"7",false],[1,2,1,"",false],)"
                         R"([2,1,0,"1 2 3 4 5 6 7 8 9 10",true],[2,2,10,"",false],[3,1,8,"7 10",false],)"
                         R"([3,2,0,"7 10",false],[4,1,8,"?",false],[4,2,1,"?",false],)"),
              std::string::npos)
        << r.out;
    const std::vector<pv::GameFrames> games = pvtest::FramesLeagueGames();
    const Json& frames = league["frames"];
    ASSERT_EQ(frames.items.size(), games.size());
    // Whether the stored frames add up to the score in the league's record. The last two games do
    // not, which is why the league's statistics below count 3 games although five are listed.
    const bool agrees[] = {true, true, true, false, false};
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i));
        const Json& game = frames[i];
        // Date, game, balls, total and agrees. Counting them keeps a further member from slipping
        // in unnoticed.
        ASSERT_EQ(game.members.size(), 5u);
        EXPECT_EQ(game.members[0].first, "date");
        EXPECT_EQ(game["game"].text, std::to_string(games[i].game));
        ASSERT_EQ(game["balls"].items.size(), games[i].balls.size());
        EXPECT_EQ(game["total"].text, std::to_string(games[i].total));
        EXPECT_EQ(game["agrees"].boolean, agrees[i]);
    }
    EXPECT_EQ(frames[0]["total"].text, "298");
    EXPECT_EQ(frames[4]["date"].text, "2026-12-25");

    // All five games go in, including the two that do not agree; leaving those out is the work of
    // FrameStatisticsOf.
    const pv::FrameStatistics stats = pv::FrameStatisticsOf(AsRead(pvtest::FramesLeague()), games);
    const Json& figures = league["frameStatistics"];
    std::vector<std::string> keys;
    for (const auto& member : figures.members) keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"league", "byWeek", "byBall", "byLaneCondition", "byGameNumber"}));
    {
        SCOPED_TRACE("league");
        ExpectFrameFigures(figures["league"], stats.league);
        EXPECT_EQ(figures["league"]["counts"]["games"].text, "3");
    }
    // The name of the breakdown, the name of the number inside its groups, and the selection that
    // gives the expected groups.
    const std::tuple<const char*, const char*, pv::FrameSelection> breakdowns[] = {
        {"byWeek", "week", pv::FrameSelection::Week},
        {"byBall", "ball", pv::FrameSelection::Ball},
        {"byLaneCondition", "laneCondition", pv::FrameSelection::LaneCondition},
        {"byGameNumber", "gameNumber", pv::FrameSelection::GameNumber},
    };
    for (const auto& [name, numberKey, selection] : breakdowns) {
        SCOPED_TRACE(name);
        const std::vector<pv::FrameGroup>& groups = stats.groups(selection);
        ASSERT_EQ(figures[name].items.size(), groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const Json& group = figures[name][i];
            // The number identifying a group is written before its figures, so the position is
            // checked as well as the value.
            EXPECT_EQ(group.members.front().first, numberKey);
            EXPECT_EQ(group[numberKey].text, std::to_string(groups[i].number));
            ExpectFrameFigures(group, groups[i].figures);
        }
    }
    // Only the entries with agreeing frames: week 1 (two games) and week 2
    // (nine and a miss), balls 1 and 2, conditions 2 and 0, games 1 and 2.
    EXPECT_EQ(figures["byWeek"].items.size(), 2u);
    // Groups follow the condition's number, so 0 stands before 2.
    EXPECT_EQ(figures["byLaneCondition"][0]["laneCondition"].text, "0");

    // The league without an identity holds no frames.
    const Json& plain = (*doc)["leagues"][1];
    EXPECT_TRUE(plain["frames"].items.empty());
    // A league without frames keeps the same structure with zero counts, so a reader of the dump
    // needs no special case for it.
    EXPECT_EQ(plain["frameStatistics"]["league"]["counts"]["games"].text, "0");
    EXPECT_TRUE(plain["frameStatistics"]["byWeek"].items.empty());
}

TEST_F(PinvaleDumpFrames, FramesAddOnlyTheFramesToEachLeague)
{
    storeGames();
    const Outcome plain = RunDump(dir());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.find("\"frames\""), std::string::npos);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frames"}, {"pvale.bwl", "--frames", "--pages"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome framed = RunDump(dir(), args);
        ASSERT_EQ(framed.exitCode, 0) << framed.err;
        // The frames marker ends in a bracket for a list, so it does not match the plain number
        // called frames among the counts. The two members stand side by side and can be cut in
        // either order.
        std::string cut = WithoutMember(WithoutMember(framed.out, ",\"frames\":["), ",\"frameStatistics\":{");
        if (args.size() > 1) cut = WithoutPages(cut);
        EXPECT_EQ(cut, plain.out);
        const auto doc = JsonReader(framed.out).document();
        ASSERT_TRUE(doc.has_value());
        for (const Json& league : (*doc)["leagues"].items) {
            ASSERT_GE(league.members.size(), 2u);
            // With --pages given as well, the two still come last, after the pages.
            EXPECT_EQ(league.members[league.members.size() - 2].first, "frames");
            EXPECT_EQ(league.members.back().first, "frameStatistics");
        }
    }
}

// --career carries the Career window's frame columns where frames agree,
// the same cells the window shows; without frames it is as before.
TEST_F(PinvaleDumpFrames, CareerCarriesTheFrameColumns)
{
    const std::vector<std::string> plainColumns{"Season",    "League",      "Games", "Average",
                                                "High Game", "High Series", "Weeks"};
    // Without a database the columns must be the seven plain ones; this has to run before
    // storeGames() makes it.
    EXPECT_EQ(DumpJson(dir(), {"--career"})["career"]["columns"].texts(), plainColumns);

    storeGames();
    const std::vector<pv::League> leagues{pvtest::FramesLeague(), HandComputedLeague()};
    std::unique_ptr<pv::ExtraDatabase> db;
    ASSERT_TRUE(pv::ExtraDatabase::Open(database(), db).ok());
    pv::FrameCounts counts;
    ASSERT_TRUE(pv::LeagueFrameCounts(*db, leagues[0], counts).ok());
    // One entry of counts for two leagues: the second has no stored frames and gets none. The
    // routine adds its frame columns when hasFrames is set, which the next line makes sure of.
    const pv::CareerFigures f = pv::CareerFiguresOf(leagues, {counts});
    ASSERT_TRUE(f.hasFrames);

    const Json career = DumpJson(dir(), {"--career"})["career"];
    std::vector<std::string> columns = plainColumns;
    // The frame columns follow the plain ones, and the cells of a row are joined in the same order
    // by the lambda below.
    columns.insert(columns.end(), pv::CareerFrameColumns.begin(), pv::CareerFrameColumns.end());
    EXPECT_EQ(career["columns"].texts(), columns);
    const auto cells = [](const pv::CareerRow& r) {
        std::vector<std::string> out;
        for (const std::string* cell : r.cells()) out.push_back(*cell);
        for (const std::string* cell : r.frameCells()) out.push_back(*cell);
        return out;
    };
    ASSERT_EQ(career["rows"].items.size(), f.rows.size());
    for (std::size_t i = 0; i < f.rows.size(); ++i) EXPECT_EQ(career["rows"][i].texts(), cells(f.rows[i]));
    EXPECT_EQ(career["totals"].texts(), cells(f.totals));
    // With --frames the counts come from the frames read for the leagues; the same cells.
    EXPECT_EQ(DumpJson(dir(), {"--career", "--frames"})["career"]["rows"][0].texts(), cells(f.rows[0]));
}

TEST_F(PinvaleDumpFrames, TheDatabaseIsOnlyRead)
{
    // A missing database holds no frames and is not created.
    const Json doc = DumpJson(dir(), {"--frames"});
    EXPECT_TRUE(doc["leagues"][0]["frames"].items.empty());
    EXPECT_FALSE(fs::exists(database()));

    // One named datafile's database is the one beside it, not the current folder's.
    storeGames();
    fs::create_directory(dir() / "other");
    // Only the datafile is copied, so the new folder has no database while the working folder has
    // one. Empty frames show that the tool did not fall back on the latter.
    fs::copy_file(datafile(), dir() / "other" / "pvale.bwl");
    const Json other = DumpJson(dir(), {"--frames", "other/pvale.bwl"});
    EXPECT_TRUE(other["leagues"][0]["frames"].items.empty());
    EXPECT_FALSE(fs::exists(dir() / "other" / pv::ExtraDatabaseName));
    // The other way round: the working folder is without a database and the datafile's folder has
    // it, so the games are found.
    EXPECT_EQ(DumpJson(dir() / "other", {"--frames", "../pvale.bwl"})["leagues"][0]["frames"].items.size(),
              pvtest::FramesLeagueGames().size());

    // A database that cannot be read is refused before anything is written,
    // with --frames or without (the handicap settings are read from it too).
    std::ofstream(database(), std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--frames"}, std::vector<std::string>{}}) {
        const Outcome r = RunDump(dir(), args);
        EXPECT_EQ(r.exitCode, 2);
        // Empty output means that the database was tried before the document was begun; a reader
        // of stdout never gets the first half of a dump that then fails.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(pv::ExtraDatabaseName), std::string::npos) << r.err;
    }
}

}  // namespace
