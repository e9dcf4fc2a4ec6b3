// The rebuild text: its layout line by line, the round trip of any league,
// what the reader accepts from other writers and what it refuses.

#include "core/rebuildtext.h"

#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"
#include "core/leaguerecord.h"
#include "fixtures.h"

namespace {

using pv::League;

// Splits at "\r\n" alone, so a lone "\r" or "\n" stays inside its line. A final line end adds no
// empty line, and a last piece without one is still kept: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The inverse of LinesOf for a text whose last line is ended too: the end goes after the last line
// as well, and no lines give an empty text.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void. After a refusal
// the caller goes on with whatever `out` holds, so its own comparison may fail as well.
League ReadBack(const std::string& text)
{
    League out;
    pv::RebuildTextError error;
    EXPECT_TRUE(pv::ParseRebuildText(text, out, error)) << "line " << error.line << ": " << error.problem;
    return out;
}

// Texts of printable Windows-1252 characters, with line breaks and
// backslashes before the letters that read as escapes.
template <std::size_t N>
pv::FixedText<N> RandomText(std::mt19937& random)
{
    // "\\n" here is a backslash and the letter n, not a line break. Next to the piece "\\" it
    // forms runs a reader could split wrongly if backslashes were not escaped themselves.
    static const std::string pieces[] = {"a",    "Z",  " ",  "\\",   "\\n", "\\r", "\\\\",
                                         "\r\n", "\n", "\r", "\xe9", "7",   "~"};
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    // Up to N + 5 pieces, some of them two characters long, so texts longer than the field's N
    // characters are handed to FixedText too.
    std::uniform_int_distribution<std::size_t> length(0, N + 5);
    std::string text;
    for (std::size_t i = 0, n = length(random); i < n; ++i) text += pieces[piece(random)];
    return pv::FixedText<N>(text);
}

// All draws come from the one generator, so the seed decides the whole league. Adding, removing or
// moving a draw changes everything drawn after it. The values stay within what the text can carry,
// since the caller compares for equality.
League RandomLeague(std::mt19937& random)
{
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Multiples of one half, which a float holds exactly at these sizes: halves(20) draws -40 to
    // 40 and gives -20 to 20. A rounding difference therefore cannot come from the value itself.
    auto halves = [&](int most) { return static_cast<float>(between(-2 * most, 2 * most)) / 2.0f; };
    // One draw in ten is the empty date. The others are whole days, as the date lines carry month,
    // day and year but no time.
    auto date = [&] { return between(0, 9) == 0 ? pv::EmptyDate : static_cast<double>(between(-600000, 2900000)); };
    League league;
    league.LeagueDescription = RandomText<45>(random);
    league.BowlerName = RandomText<40>(random);
    league.HouseName = RandomText<40>(random);
    league.LeagueName = RandomText<40>(random);
    league.LeagueDayTime = RandomText<40>(random);
    league.TeamName = RandomText<40>(random);
    for (int i = 1; i <= pv::MemberCount; ++i) league.TeamMember[static_cast<std::size_t>(i)] = RandomText<20>(random);
    league.GamesPerWeek = static_cast<std::uint8_t>(between(1, 9));
    for (auto& ball : league.BallName) ball = RandomText<15>(random);
    league.StartDate = date();
    league.EndDate = date();
    league.SeasonGoal = static_cast<std::int16_t>(between(-32768, 32767));
    league.AdjPins = between(-2147483647, 2147483647);
    league.AdjGames = static_cast<std::int16_t>(between(-32768, 32767));
    league.AdjWeeks = static_cast<std::int16_t>(between(-32768, 32767));
    league.AdjPointsWon = halves(100000);
    league.AdjPointsLost = halves(100000);
    // May be 0. Slots up to this number are all filled, and each later one has a chance of one in
    // four.
    const int weeks = between(0, pv::WeekSlots);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        pv::WeekSlot& slot = league.week(w);
        // Gaps too: the text carries every slot as it stands.
        if (w > weeks && between(0, 3) != 0) continue;
        slot.WeekDate = date();
        slot.WeekPointsWon = halves(20);
        slot.WeekPointsLost = halves(20);
        // All the games are filled whatever GamesPerWeek says, so scores beyond the league's own
        // number of games must survive as well.
        for (int g = 1; g <= pv::MaxGames; ++g) {
            // The reader refuses a score outside -1 to 300, so a wider range here would make the
            // round trip fail.
            slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(between(-1, 300));
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(between(0, 255));
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(between(0, 255));
        }
        slot.WeekNotes = RandomText<150>(random);
        slot.WeekLanes = RandomText<7>(random);
    }
    for (int k = 1; k <= pv::ExtraTexts; ++k) league.ExtraText[static_cast<std::size_t>(k)] = RandomText<40>(random);
    return league;
}

TEST(RebuildText, RandomLeaguesReadBackUnchanged)
{
    // A new seed each run. To replay a failure, put the printed seed here and run the loop from
    // the start, since each league depends on the draws before it.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int i = 0; i < 200; ++i) {
        const League league = RandomLeague(random);
        const std::string text = pv::RebuildTextOf(league);
        // 121 lines come before the weeks, then 7 for each of 99 weeks: 121 + 693 = 814. A "\r\n"
        // inside a text that was written unescaped would raise the count.
        ASSERT_EQ(LinesOf(text).size(), 814u) << "seed " << seed;
        ASSERT_EQ(ReadBack(text), league) << "seed " << seed << ", league " << i;
    }
}

// The lines of a small league, as another program reading the layout
// expects them.
TEST(RebuildText, Layout)
{
    League league = pvtest::MakeLeague(4, 2);
    league.week(1).WeekPointsWon = 44.5f;
    league.week(1).Score[3] = -1;
    league.week(2).WeekNotes = "first line\r\nsecond C:\\new";
    league.StartDate = pv::DateSerial(1996, 9, 3);
    const std::string text = pv::RebuildTextOf(league);
    // Checked apart from the lines, because LinesOf gives the same result with or without the last
    // line end.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = LinesOf(text);
    ASSERT_EQ(lines.size(), 814u);

    // The padding is counted before escaping. The note has 25 characters, leaving 125 of its 150,
    // while the written line has 153, because two line-break characters and one backslash each
    // take two.
    const std::string pad125(125, ' ');
    const struct {
        int line;
        std::string content;
    } cases[] = {
        {1, "DO NOT ALTER THIS FILE, ANY CHANGES WILL PREVENT RESTORATION"},
        {2, "League 4" + std::string(37, ' ')},
        {3, "Bowler 4" + std::string(32, ' ')},
        {8, "Member 1/4" + std::string(10, ' ')},
        {13, " 3 "},
        {14, "Unknown" + std::string(8, ' ')},
        {15, "Ball 4         "},
        {20, " 44.5  4 "},
        {21, " 2.5  4 "},
        {22, " 0  0 "},
        {119, " 9/3/1996  5/19/1996 "},
        {120, " 174 "},
        {121, " 4000  4  5  2  1.5 "},
        {122, " 10/17/2006 "},
        {123, " 226  227 -1  229  230  231  232  233  234 "},
        {124, "league 4 week 1" + std::string(135, ' ')},
        {127, "1-4    "},
        {128, "extra 4" + std::string(33, ' ')},
        {131, "first line\\r\\nsecond C:\\\\new" + pad125},
        {136, " 1/1/1980 "},
        {137, "-1 -1 -1 -1 -1 -1 -1 -1 -1 "},
        {138, std::string(150, ' ')},
        {139, " 0  0  0  0  0  0  0  0  0 "},
        {141, "1-2    "},
        {814, "Winter" + std::string(34, ' ')},
    };
    for (const auto& c : cases) EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], c.content) << "line " << c.line;
}

TEST(RebuildText, ReadsWhatOtherWritersWrite)
{
    const League league = pvtest::MakeLeague(2, 5);
    // Index n holds line n + 1. Apart from the two dates, the edits below spell the values the
    // league already has, so just those dates change in `expected`.
    std::vector<std::string> lines = LinesOf(pv::RebuildTextOf(league));
    lines[0] = "edited heading";
    lines[1] = "League 2";                         // trailing blanks dropped
    lines[19] = "\t1.5    \t 2   ";                // blanks and tabs of any length
    lines[118] = "  3/2/95   11/17/1995";          // two-digit year
    lines[121] = std::string(lines[121]) + "   ";  // blanks after the week date
    lines[122] = "164 165 166 167 168 169 170 171 172";
    lines.push_back("lines after the last are ignored");
    const std::string lfOnly = JoinLines(lines, "\n");

    League expected = league;
    expected.StartDate = pv::DateSerial(1995, 3, 2);
    expected.EndDate = pv::DateSerial(1995, 11, 17);
    EXPECT_EQ(ReadBack(lfOnly), expected);

    // A text written without the last line end, and a backslash that no
    // escape explains, read as they stand.
    lines.pop_back();
    // Neither \t nor \x is an escape, so both backslashes stay. A folder starting with n or r
    // would not do here, as \n and \r are read as line breaks.
    lines[123] = "C:\\temp\\x";
    std::string text = JoinLines(lines);
    text.resize(text.size() - 2);
    expected.week(1).WeekNotes = "C:\\temp\\x";
    EXPECT_EQ(ReadBack(text), expected);
}

// A text that cannot be read says which line and why, wherever it fails.
TEST(RebuildText, RefusesWhatDoesNotConvert)
{
    // Each case alters one line of this good text, so the lines before it convert and the error
    // must name that very line.
    const std::vector<std::string> good = LinesOf(pv::RebuildTextOf(pvtest::MakeLeague(3, 4)));
    // The problem quotes the value without its surrounding blanks. A line of one value is
    // converted as a whole, hence "3 4", while lines of several values are split first. Whole
    // numbers must be written plainly, so 2.0 and 1e2 are refused. The limits of the type come
    // before those of the field: 70000 is out of range, 400 merely not a score.
    const struct {
        int line;
        const char* content;  // nullptr: the text ends before this line
        const char* problem;
    } cases[] = {
        {13, "abc", "\"abc\" is not a number"},
        {13, " 0 ", "games per week must be 1 to 9, not 0"},
        {13, " 10 ", "games per week must be 1 to 9, not 10"},
        {13, " 3 4 ", "\"3 4\" is not a number"},
        {13, " 3.5 ", "\"3.5\" is not a whole number"},
        {20, " 0.5 ", "a value is missing"},
        {119, " 2/30/1996  1/1/1997 ", "\"2/30/1996\" is not a date"},
        {119, " 9/3/1996 ", "a value is missing"},
        {119, " 9/3/123  1/1/1997 ", "\"9/3/123\" is not a date"},
        {120, " 175x ", "\"175x\" is not a number"},
        {121, " 1  2  3  4  1e39 ", "\"1e39\" is out of range"},
        {121, " 1000  2.0  3  4  5 ", "\"2.0\" is not a whole number"},
        {122, " 13/1/1996 ", "\"13/1/1996\" is not a date"},
        {122, " 9/3/19960 ", "\"9/3/19960\" is not a date"},
        {123, " 166  167  abc  169  170  171  172  173  174 ", "\"abc\" is not a number"},
        {123, " 70000  1  1  1  1  1  1  1  1 ", "\"70000\" is out of range"},
        {123, " 166  400  1  1  1  1  1  1  1 ", "\"400\" is not a score from -1 to 300"},
        {123, " -2  1  1  1  1  1  1  1  1 ", "\"-2\" is not a score from -1 to 300"},
        {123, " 1e2  1  1  1  1  1  1  1  1 ", "\"1e2\" is not a whole number"},
        {125, " 1  2  3  4  5  6  7  8  256 ", "\"256\" is out of range"},
        {126, " 1  2  3  4  5  6  7  8 ", "a value is missing"},
        {808, "", "a value is missing"},
        {814, nullptr, "the text ends before line 814 of 814"},
        {2, nullptr, "the text ends before line 2 of 814"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        std::vector<std::string> lines = good;
        if (c.content == nullptr) {
            lines.resize(static_cast<std::size_t>(c.line - 1));
        } else {
            lines[static_cast<std::size_t>(c.line - 1)] = c.content;
        }
        League out;
        pv::RebuildTextError error;
        EXPECT_FALSE(pv::ParseRebuildText(JoinLines(lines), out, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.problem, c.problem);
    }
}

// A damaged record still gives a text a rebuild can read: what the layout
// cannot carry comes back as its empty value.
TEST(RebuildText, DamagedValuesReadBackEmpty)
{
    League league = pvtest::MakeLeague(1, 2);
    // A finite number, but far beyond any date the layout can write, so it tests something other
    // than the NaN below.
    league.StartDate = 1e12;
    league.week(2).WeekDate = std::numeric_limits<double>::quiet_NaN();
    league.week(1).WeekPointsWon = std::numeric_limits<float>::infinity();
    league.AdjPointsLost = std::numeric_limits<float>::quiet_NaN();
    const League back = ReadBack(pv::RebuildTextOf(league));
    EXPECT_EQ(back.StartDate, pv::EmptyDate);
    EXPECT_EQ(back.week(2).WeekDate, pv::EmptyDate);
    EXPECT_EQ(back.week(1).WeekPointsWon, 0.0f);
    EXPECT_EQ(back.AdjPointsLost, 0.0f);
    // The scores of the week with the infinite points come back whole: one bad value does not
    // empty its neighbours.
    EXPECT_EQ(back.week(1).Score, league.week(1).Score);
}

// The test uses bare file names, which resolve against the current folder.
class RebuildTextFile : public pvtest::TempFolderTest {};

TEST_F(RebuildTextFile, WritesReplacesAndNamesTheFileAndLineItCannotRead)
{
    EXPECT_EQ(pv::RebuildTextFileName(12), "Rebuild12.txt");
    const League league = pvtest::MakeLeague(1, 3);
    // Longer than the new text, so a write over the old file that did not shorten it would leave a
    // tail of x, which the comparison of the whole file shows.
    pvtest::WriteFile("Rebuild1.txt", "an older, longer text\r\n" + std::string(50000, 'x'));
    ASSERT_TRUE(pv::WriteRebuildText("Rebuild1.txt", league));
    EXPECT_EQ(pvtest::ReadFile("Rebuild1.txt"), pv::RebuildTextOf(league));
    EXPECT_FALSE(std::filesystem::exists("Rebuild1.txt.new"));

    League out;
    ASSERT_TRUE(pv::ReadRebuildText("Rebuild1.txt", out));
    EXPECT_EQ(out, league);

    // Two lines, so reading fails at the third. `out` still holds the league read above, which
    // lets the test see that a refused text changes nothing in it.
    pvtest::WriteFile("Rebuild2.txt", "DO NOT ALTER\r\nname\r\n");
    const pv::Status status = pv::ReadRebuildText("Rebuild2.txt", out);
    EXPECT_EQ(status.reason, "Could not read Rebuild2.txt, line 3: the text ends before line 3 of 814.");
    EXPECT_EQ(out, league) << "a refused text leaves the league as it was";
    // This file was never written, so a missing file must give a failed status too.
    EXPECT_FALSE(pv::ReadRebuildText("Rebuild9.txt", out));
}

}  // namespace
