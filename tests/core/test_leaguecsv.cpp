/*
 * Tests that a league written as two CSV texts, one of scores and one of setup, comes back
 * unchanged, and that damaged texts are refused with a reason naming file, row and column. One
 * small league and the constants spelling out its texts are the base: most cases edit those texts
 * and import them again, so league and constants must change together. Leagues are compared by
 * their encoded records, which covers every stored field at once. Handicap settings travel in the
 * setup text but are held apart from the league. The last tests cover the files on disk: finding
 * the pair, replacing both or neither, and exporting all leagues.
 */
#include "core/leaguecsv.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "core/cp1252.h"
#include "core/csv.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerules.h"
#include "core/store.h"
#include "fixtures.h"

namespace {

using pv::League;

// A three-game league: its names, one week of each kind, the folder.
League SmallLeague()
{
    League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Tuesday Mixed";
    lg.BowlerName = "Jane Doe";
    lg.HouseName = "Sunset Lanes";
    lg.LeagueName = "Mixed";
    lg.LeagueDayTime = "Tue 7pm";
    lg.TeamName = "Pin Pals";
    lg.TeamMember[1] = "Ann";
    lg.TeamMember[2] = "Bob";
    lg.GamesPerWeek = 3;
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Spare Ball";
    lg.StartDate = pv::DateSerial(2024, 9, 3);
    lg.EndDate = pv::DateSerial(2025, 4, 29);
    lg.SeasonGoal = 190;
    // Must stay within 300 pins for each adjustment game, here 7 * 300 = 2100, or the import
    // refuses the setup.
    lg.AdjPins = 1234;
    lg.AdjGames = 7;
    lg.AdjWeeks = 3;
    lg.AdjPointsWon = 4.5f;
    // 0.1 has no exact binary form. The setup text must still say 0.1, and reading that must give
    // the same float.
    lg.AdjPointsLost = 0.1f;
    lg.ExtraText[pv::FolderText] = "Winter 2024";
    // The leading blank makes the writer quote the field, and it must survive the import.
    lg.ExtraText[5] = " kept";

    pv::WeekSlot& one = lg.week(1);
    one.WeekDate = pv::DateSerial(2024, 9, 3);
    one.WeekLanes = "11-12";
    one.WeekPointsWon = 5.5f;
    one.WeekPointsLost = 1.5f;
    // A comma, quotes and an accented letter in one text: in the file the field is quoted, its
    // quotes are doubled and the letter is UTF-8, while the record holds Windows-1252.
    one.WeekNotes = pv::Cp1252FromUtf8("Good night, \"finally\" café");
    // Element 0 is unused, so games count from 1. Game 3 was not bowled but has a ball and a
    // condition below: its score cell is empty while the other two cells are filled.
    one.Score = {-1, 180, 205, -1, -1, -1, -1, -1, -1, -1};
    // Game 3 uses ball 3, whose name "Unassigned" is shared with balls 4 and 5. The text therefore
    // says "Unassigned #3".
    one.BallUsed = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0};
    one.LaneCond = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    // Lanes and points won are left as a cleared league has them, which is where "1-2" and 0 in
    // the second week's row come from.
    pv::WeekSlot& two = lg.week(2);
    two.WeekDate = pv::DateSerial(2024, 9, 10);
    two.WeekPointsLost = 7.0f;
    two.Score = {-1, 150, 160, 170, -1, -1, -1, -1, -1, -1};
    two.BallUsed = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    two.LaneCond = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    return lg;
}

// Three bytes. Tests cut the mark off by this length to get a file without it.
const std::string Bom = "\xEF\xBB\xBF";
// Six columns for the week and three for each game, so 6 + 3 * 3 = 15. The messages about a row's
// field count rest on this number.
const std::string ScoresHeader =
    "Week,Date,Lanes,Points Won,Points Lost,Notes,Score 1,Ball 1,Lane Condition 1,Score 2,Ball 2,Lane Condition "
    "2,Score 3,Ball 3,Lane Condition 3\r\n";
const std::string ScoresWeek1 =
    "1,2024-09-03,11-12,5.5,1.5,\"Good night, \"\"finally\"\" café\",180,Hammer,Unsure,205,Spare "
    "Ball,Average,,Unassigned #3,Unsure\r\n";
const std::string ScoresWeek2 =
    "2,2024-09-10,1-2,0,7,,150,Hammer,Very Oily,160,Hammer,Very Oily,170,Hammer,Very Oily\r\n";

// Rows count from 1 with "Key,Value" as row 1, so Bowler is row 3, Games Per Week row 13, Goal row
// 29 and Folder row 35. A row added here shifts the numbers in the expected messages. Of the extra
// texts only the one in use gets a row, whereas lane condition names are listed even when blank.
const std::string SetupText = Bom +
                              "Key,Value\r\n"
                              "Description,Tuesday Mixed\r\n"
                              "Bowler,Jane Doe\r\n"
                              "House,Sunset Lanes\r\n"
                              "League,Mixed\r\n"
                              "Day/Time,Tue 7pm\r\n"
                              "Team,Pin Pals\r\n"
                              "Team Member 1,Ann\r\n"
                              "Team Member 2,Bob\r\n"
                              "Team Member 3,\r\n"
                              "Team Member 4,\r\n"
                              "Team Member 5,\r\n"
                              "Games Per Week,3\r\n"
                              "Ball Name 0,Unknown\r\n"
                              "Ball Name 1,Hammer\r\n"
                              "Ball Name 2,Spare Ball\r\n"
                              "Ball Name 3,Unassigned\r\n"
                              "Ball Name 4,Unassigned\r\n"
                              "Ball Name 5,Unassigned\r\n"
                              "Lane Condition Name 0,\r\n"
                              "Lane Condition Name 1,\r\n"
                              "Lane Condition Name 2,\r\n"
                              "Lane Condition Name 3,\r\n"
                              "Lane Condition Name 4,\r\n"
                              "Lane Condition Name 5,\r\n"
                              "Lane Condition Name 6,\r\n"
                              "Start Date,2024-09-03\r\n"
                              "End Date,2025-04-29\r\n"
                              "Goal,190\r\n"
                              "Adjustment Pins,1234\r\n"
                              "Adjustment Games,7\r\n"
                              "Adjustment Weeks,3\r\n"
                              "Adjustment Points Won,4.5\r\n"
                              "Adjustment Points Lost,0.1\r\n"
                              "Folder,Winter 2024\r\n"
                              "Extra Text 5,\" kept\"\r\n";

// Changes the first match only, so the pattern must be long enough to hit the intended place. A
// pattern that is not found fails the test, since the case would otherwise import the unchanged
// text and prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "\"" << from << "\" is not in the text";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text. Doubling quotes needs this: looking again at
    // the same place would find the new quote and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The two names are labels for the reasons only, and the expected messages below start with one of
// them.
pv::Status Import(const std::string& scores, const std::string& setup, League& out)
{
    return pv::ParseLeagueCsv(scores, "s.csv", setup, "s-league.csv", out);
}

// Two leagues count as equal when their encoded records match byte for byte, which also tells
// apart floats that differ only in the last bit.
std::string Bytes(const League& lg) { return pvtest::AsString(pv::EncodeRecord(lg)); }

TEST(LeagueCsv, WritesTheScoresAndTheSetupAsLaidOut)
{
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(SmallLeague());
    EXPECT_EQ(texts.scores, Bom + ScoresHeader + ScoresWeek1 + ScoresWeek2);
    EXPECT_EQ(texts.setup, SetupText);
}

// Random leagues of every shape; the values are those an import can make.
class RandomLeagues {
public:
    // A fixed seed repeats the same leagues from run to run. The distributions are left to the
    // standard library, though, so another library may draw other leagues from it.
    explicit RandomLeagues(unsigned seed) : m_random(seed) {}

    League next()
    {
        // Whatever is not drawn below keeps its cleared value.
        League lg = pv::ClearedLeague();
        text(lg.LeagueDescription);
        text(lg.BowlerName);
        text(lg.HouseName);
        text(lg.LeagueName);
        text(lg.LeagueDayTime);
        text(lg.TeamName);
        for (int m = 1; m <= pv::MemberCount; ++m) text(lg.TeamMember[m]);
        lg.GamesPerWeek = static_cast<std::uint8_t>(pick(1, pv::MaxGames));
        // Names picked to be hard to tell apart in a cell: blank ones, shared ones, one with
        // leading blanks, and "Hammer #2" and "#1", which look like the numbering the writer adds
        // itself.
        const char* const ballNames[] = {"", "Unassigned", "Hammer", "Hammer #2", "#1", "  Spare", "Unknown"};
        for (auto& name : lg.BallName) name = ballNames[pick(0, 6)];
        // The same trap for conditions. "Unsure" and "Very Oily" are also default names, so a
        // condition's own name can clash with the one shown for a blank condition.
        const char* const conditionNames[] = {"", "Unsure", "Oily", "Oily #3", "Dry", "Very Oily"};
        for (int c = 0; c < pv::LaneConditions; ++c)
            lg.ExtraText[pv::FirstLaneConditionText + c] = conditionNames[pick(0, 5)];
        // About one league in four has no start date, so the empty date must make the trip as
        // well.
        lg.StartDate = pick(0, 3) == 0 ? pv::EmptyDate : day();
        lg.EndDate = day();
        lg.SeasonGoal = static_cast<std::int16_t>(pick(0, pv::MaxSeasonGoal));
        // Drawn before the pins because it limits them: with 7 games at most 2100 pins, with none
        // only 0. Anything above is refused on import.
        lg.AdjGames = static_cast<std::int16_t>(pick(0, pv::MaxAdjustmentCount));
        lg.AdjPins = static_cast<std::int32_t>(pick(0, 300 * lg.AdjGames));
        lg.AdjWeeks = static_cast<std::int16_t>(pick(0, pv::MaxAdjustmentCount));
        lg.AdjPointsWon = points();
        lg.AdjPointsLost = points();
        // Runs over the numbered texts after the condition names were set, so it may put arbitrary
        // text in place of one of those.
        for (int n = 1; n <= pv::ExtraTexts; ++n)
            if (pick(0, 9) == 0) text(lg.ExtraText[static_cast<std::size_t>(n)]);
        const int shape = pick(0, 3);
        for (int w = 1; w <= pv::WeekSlots; ++w) {
            // Shapes 1, 2 and 3 fill about a half, a third and a quarter of the slots, which
            // leaves gaps: a week must come back in its own slot, not in the next free one.
            if (shape != 0 && pick(0, shape) != 0) continue;  // shape 0 fills all 99 slots
            pv::WeekSlot& slot = lg.week(w);
            // Must not be the empty date, since the export leaves such a slot out and the league
            // would not come back equal.
            slot.WeekDate = day();
            text(slot.WeekLanes);
            text(slot.WeekNotes);
            slot.WeekPointsWon = points();
            slot.WeekPointsLost = points();
            // Games beyond the league's are kept in some slots, as the setup
            // editor keeps them when the games per week go down.
            const int games = pick(0, 3) == 0 ? pick(lg.games(), pv::MaxGames) : lg.games();
            for (int g = 1; g <= games; ++g) {
                // About one game in five is not bowled, yet it still gets a ball and a condition
                // below. A score of 0 is a bowled game and must not turn into an empty cell.
                slot.Score[g] = static_cast<std::int16_t>(pick(0, 4) == 0 ? -1 : pick(0, 300));
                slot.BallUsed[g] = static_cast<std::uint8_t>(pick(0, pv::BallCount - 1));
                slot.LaneCond[g] = static_cast<std::uint8_t>(pick(0, pv::LaneConditions - 1));
            }
        }
        return lg;
    }

private:
    // Both ends are included, so pick(0, 3) == 0 holds one time in four.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Any whole day but the empty date.
    double day()
    {
        // Whole days from 1900 into the year 2119.
        const double d = pv::DateSerial(1900, 1, 1) + pick(0, 80000);
        // Stepping on one day avoids the empty date without another draw.
        return d == pv::EmptyDate ? d + 1 : d;
    }

    // Any float of 0..9999: halves as points are kept, and arbitrary bit
    // patterns in that range.
    float points()
    {
        // Half of the values are 0 to 20 in steps of 0.5.
        if (pick(0, 1) == 0) return static_cast<float>(pick(0, 40)) / 2.0f;
        // Draws until a value fits. Negative numbers, NaN and infinity fail the test below, and
        // about one bit pattern in four passes, so the loop ends soon.
        for (;;) {
            const std::uint32_t bits = static_cast<std::uint32_t>(m_random());
            float v = 0;
            // Copying the bytes is the defined way to read an integer's bits as a float; a pointer
            // cast would not be.
            std::memcpy(&v, &bits, sizeof v);
            if (v >= 0 && v <= 9999) return v;
        }
    }

    // Texts of every kind of character the field can hold: separators,
    // quotes, line breaks, leading blanks, accented letters, the euro sign.
    template <std::size_t N>
    void text(pv::FixedText<N>& field)
    {
        // Some pieces are two characters long, and the accented letters and the euro sign take two
        // or three bytes in UTF-8 but a single one in the record.
        static const std::vector<std::string> pieces = {"a",  "Z", "7", " ", "  ", ",", "\"", "\r", "\n",  "\r\n",
                                                        "\t", "é", "ß", "€", "œ",  "#", "-",  "ÿ",  "\x01"};
        std::string utf8;
        const int length = pick(0, static_cast<int>(N));
        // Measures the converted text, since the field's width counts Windows-1252 characters, not
        // UTF-8 bytes. A two-character piece can overshoot by one, and the cut below may then
        // leave a lone CR at the end.
        while (static_cast<int>(pv::Cp1252FromUtf8(utf8).size()) < length)
            utf8 += pieces[static_cast<std::size_t>(pick(0, static_cast<int>(pieces.size()) - 1))];
        field = pv::Cp1252FromUtf8(utf8);  // cut to the field's width
    }

    // Every draw moves this on, so one more draw anywhere in next() changes all that is drawn
    // after it.
    std::mt19937 m_random;
};

TEST(LeagueCsv, RandomLeaguesComeBackByteForByte)
{
    RandomLeagues leagues(20261220);
    for (int i = 0; i < 300; ++i) {
        // The league goes out to text and back into a fresh record. A difference ends the test
        // with the league's number and both texts, enough to repeat that one case.
        const League original = leagues.next();
        const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(original);
        League back;
        const pv::Status read = Import(texts.scores, texts.setup, back);
        ASSERT_TRUE(read.ok()) << "league " << i << ": " << read.reason;
        ASSERT_EQ(Bytes(back), Bytes(original)) << "league " << i << "\n" << texts.setup << texts.scores;
    }
}

// The largest file there can be: 99 rows of 6 + 3 * 9 = 33 columns.
TEST(LeagueCsv, NinetyNineWeeksOfNineGamesComeBack)
{
    League lg = SmallLeague();
    lg.GamesPerWeek = 9;
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        lg.week(w) = pvtest::DatedWeek(1, w);
        lg.week(w).Score[5] = pv::NotBowled;  // a missed game keeps its ball and condition
    }
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(lg);
    League back;
    ASSERT_TRUE(Import(texts.scores, texts.setup, back).ok());
    EXPECT_EQ(Bytes(back), Bytes(lg));
}

// What a spreadsheet program may make of the files when it saves them.
std::string EveryFieldQuoted(const std::string& text)
{
    // Parsing first and writing again keeps commas and line breaks inside a field from being taken
    // for separators.
    std::vector<pv::CsvRow> rows;
    pv::CsvProblem problem;
    EXPECT_TRUE(pv::ParseCsv(text, rows, problem));
    std::string out;
    for (const pv::CsvRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i > 0 ? ",\"" : "\"") + ReplacedAll(row[i], "\"", "\"\"") + "\"";
        out += "\r\n";
    }
    return out;
}

TEST(LeagueCsv, ImportsTheFilesAsSpreadsheetsSaveThem)
{
    const std::string scores = Bom + ScoresHeader + ScoresWeek1 + ScoresWeek2;
    const std::string withoutBom = scores.substr(Bom.size());
    // Every case must give the same record as the small league. The Windows-1252 case leaves the
    // setup in UTF-8 with its mark, so each file's encoding is judged on its own. In the slash and
    // short-date cases the setup keeps its start date as yyyy-mm-dd, so one file may mix the
    // forms.
    const struct {
        const char* name;
        std::string scores;
        std::string setup;
    } cases[] = {
        {"as written", scores, SetupText},
        {"LF only", ReplacedAll(scores, "\r\n", "\n"), ReplacedAll(SetupText, "\r\n", "\n")},
        {"no byte order mark", withoutBom, SetupText.substr(Bom.size())},
        {"every field quoted", EveryFieldQuoted(scores), EveryFieldQuoted(SetupText)},
        {"Windows-1252 without a byte order mark", pv::Cp1252FromUtf8(withoutBom), SetupText},
        {"short dates", Replaced(Replaced(scores, "2024-09-03", "9/3/2024"), "2024-09-10", "09/10/2024"),
         Replaced(SetupText, "2025-04-29", "4/29/2025")},
        {"dates with slashes, year first",
         Replaced(Replaced(scores, "2024-09-03", "2024/09/03"), "2024-09-10", "2024/9/10"),
         Replaced(SetupText, "2025-04-29", "2025/04/29")},
        {"trailing empty rows", scores + ",,,,,,,,,,,,,,\r\n\r\n", SetupText + ",\r\n\r\n"},
        {"columns in another order, names in another case",
         Bom +
             "date,WEEK,Lanes,Points Won,Points Lost,Notes,Score 1,Ball 1,Lane Condition 1,Score 2,Ball 2,Lane "
             "Condition 2,Score 3,Ball 3,Lane Condition 3\r\n" +
             Replaced(ScoresWeek1, "1,2024-09-03", "2024-09-03,1") +
             Replaced(ScoresWeek2, "2,2024-09-10", "2024-09-10,2"),
         Replaced(SetupText, "Key,Value", "value,key")},
    };
    for (const auto& c : cases) {
        std::string setup = c.setup;
        // This case is picked out by its name, so renaming it would drop the swap and leave rows
        // that do not match their header. The setup built here takes the place of the one in the
        // table.
        if (std::string(c.name).find("another order") != std::string::npos) {
            // The setup's columns swapped too: every row becomes value,key.
            std::vector<pv::CsvRow> rows;
            pv::CsvProblem problem;
            ASSERT_TRUE(pv::ParseCsv(SetupText, rows, problem));
            for (pv::CsvRow& row : rows) std::swap(row[0], row[1]);
            // Set after the swap, in lower case, since column names must be found whatever their
            // case.
            rows[0] = {"value", "key"};
            setup = pv::CsvText(rows);
        }
        League back;
        const pv::Status read = Import(c.scores, setup, back);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.reason;
        EXPECT_EQ(Bytes(back), Bytes(SmallLeague())) << c.name;
    }
}

TEST(LeagueCsv, BallAndConditionCellsNameTheirEntry)
{
    // Blanks around a name do not matter. A number after the name picks one of several balls that
    // share it: "Unassigned" alone is ball 3, the lowest of 3, 4 and 5.
    const struct {
        const char* cell;
        int ball;
    } cases[] = {
        {"Hammer", 1},
        {" Hammer ", 1},
        {"Unassigned", 3},  // a shared name takes the lowest number
        {"Unassigned #4", 4},
        {"Unassigned #5", 5},
        {"Unknown", 0},
        {"Unknown #0", 0},
        {"", 0},  // no ball is blank: an empty cell is ball 0
    };
    for (const auto& c : cases) {
        // Only week 2 is in the file, and the ball of its third game is replaced. CsvField quotes
        // the cell where its text needs it.
        const std::string scores =
            Bom + ScoresHeader + Replaced(ScoresWeek2, "170,Hammer", "170," + pv::CsvField(c.cell));
        League back;
        const pv::Status read = Import(scores, SetupText, back);
        ASSERT_TRUE(read.ok()) << c.cell << ": " << read.reason;
        EXPECT_EQ(back.week(2).BallUsed[3], c.ball) << c.cell;
    }
    // A blank name is written as its number and an empty cell means it.
    League lg = SmallLeague();
    // Ball 4 is now the only one with a blank name, so its cell goes out empty and an empty cell
    // no longer means ball 0.
    lg.BallName[4] = "";
    lg.week(2).BallUsed[3] = 4;
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(lg);
    EXPECT_NE(texts.scores.find("170,,Very Oily"), std::string::npos) << texts.scores;
    League back;
    // Naming the ball by number alone, "#4", must lead to the same ball.
    ASSERT_TRUE(Import(Replaced(texts.scores, "170,,Very", "170,#4,Very"), texts.setup, back).ok());
    EXPECT_EQ(back.week(2).BallUsed[3], 4);
    // A condition goes by the default name the program shows for a blank one,
    // and by its own name once it has one.
    EXPECT_NE(ScoresWeek1.find("Unsure"), std::string::npos);
    ASSERT_TRUE(
        Import(Bom + ScoresHeader + Replaced(ScoresWeek2, "170,Hammer,Very Oily", "170,Hammer,Dry"), SetupText, back)
            .ok());
    // "Dry" is found as the default name of condition 4, though the setup gives that condition no
    // name.
    EXPECT_EQ(back.week(2).LaneCond[3], 4);
}

TEST(LeagueCsv, RefusesNamingTheFileTheRowAndTheColumn)
{
    // Row 1 is the header, row 2 week 1 and row 3 week 2. Rows are counted, not lines: a line
    // break inside a quoted cell does not raise the number.
    const std::string scores = Bom + ScoresHeader + ScoresWeek1 + ScoresWeek2;
    std::string hundredWeeks = Bom + ScoresHeader;
    // The first "2," is the week number that starts the row. The numbers run 2 to 99, then 1, then
    // 2 again, so row 101 is both the hundredth week and a repeated one. The expected message
    // shows that the count is checked before the repeat.
    for (int w = 1; w <= 100; ++w) hundredWeeks += Replaced(ScoresWeek2, "2,", std::to_string(w % 99 + 1) + ",");
    // Edits hit the first match, which decides the row named: "Very Oily" at a row's end occurs
    // first in week 2, as week 1 ends in "Unsure". With 7 adjustment games 2100 pins pass and 2101
    // do not. The text with a NUL is built with its length, 6, since a plain literal would stop at
    // the NUL. In the day-first pair both week dates could also be read month first; only
    // 29/04/2025 in the setup gives the order away, and that is enough to refuse the import.
    const struct {
        const char* name;
        std::string scores;
        std::string setup;
        const char* message;
    } cases[] = {
        {"text after a closing quote", Replaced(scores, "\"Good night", "\"Good\" night"), SetupText,
         "s.csv, row 2: a quoted field is followed by text after its closing quote."},
        {"quote never closed", scores + "\"3", SetupText, "s.csv, row 4: a quoted field is not closed."},
        {"a field short", Replaced(scores, ",Very Oily\r\n", "\r\n"), SetupText,
         "s.csv, row 3: the row has 14 fields where the header has 15."},
        {"a field too many", Replaced(scores, "Very Oily\r\n", "Very Oily,x\r\n"), SetupText,
         "s.csv, row 3: the row has 16 fields where the header has 15."},
        {"score not a number", Replaced(scores, "160,", "2x0,"), SetupText,
         "s.csv, row 3, column \"Score 2\": \"2x0\" is not a score from 0 to 300."},
        {"a long cell is cut short and kept on one line",
         Replaced(scores, "160,", "\"" + std::string(30, 'x') + "\r\n" + std::string(70, 'y') + "\","), SetupText,
         "s.csv, row 3, column \"Score 2\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  yyyyyyyyyyyyyyyyyyyyyyyyyyyy...\" is not "
         "a score from 0 to 300."},
        {"control characters are shown as blanks",
         Replaced(scores, "160,",
                  "\"1\x1b[2J\t6\x7f"
                  "0\","),
         SetupText, "s.csv, row 3, column \"Score 2\": \"1 [2J 6 0\" is not a score from 0 to 300."},
        {"score too high", Replaced(scores, "160,", "301,"), SetupText,
         "s.csv, row 3, column \"Score 2\": \"301\" is not a score from 0 to 300."},
        {"score not whole", Replaced(scores, "160,", "160.5,"), SetupText,
         "s.csv, row 3, column \"Score 2\": \"160.5\" is not a score from 0 to 300."},
        {"date that is none", Replaced(scores, "2024-09-10", "2024-02-30"), SetupText,
         "s.csv, row 3, column \"Date\": \"2024-02-30\" is not a date (yyyy-mm-dd, yyyy/mm/dd or m/d/yyyy)."},
        {"date missing", Replaced(scores, "2024-09-10", ""), SetupText,
         "s.csv, row 3, column \"Date\": \"\" is not a date (yyyy-mm-dd, yyyy/mm/dd or m/d/yyyy)."},
        {"the empty date", Replaced(scores, "2024-09-10", "1980-01-01"), SetupText,
         "s.csv, row 3, column \"Date\": \"1980-01-01\" marks an unused week and cannot be a week's date."},
        {"unknown ball", Replaced(scores, "160,Hammer", "160,Roto Grip"), SetupText,
         "s.csv, row 3, column \"Ball 2\": \"Roto Grip\" is not a ball of the league."},
        {"unknown condition", Replaced(scores, "Very Oily,160", "Wet,160"), SetupText,
         "s.csv, row 3, column \"Lane Condition 1\": \"Wet\" is not a lane condition of the league."},
        {"text too long", Replaced(scores, "11-12", "11-12-13"), SetupText,
         "s.csv, row 2, column \"Lanes\": the text has 8 characters; the field holds 7."},
        {"character outside Windows-1252", Replaced(scores, "café", "caf→"), SetupText,
         "s.csv, row 2, column \"Notes\": \"→\" is not a Windows-1252 character, which the datafile cannot store."},
        {"points not a number", Replaced(scores, "5.5,", "5,5,"), SetupText,
         "s.csv, row 2: the row has 16 fields where the header has 15."},
        {"points in words", Replaced(scores, "5.5,", "five,"), SetupText,
         "s.csv, row 2, column \"Points Won\": \"five\" is not a number of points from 0 to 9999."},
        {"week 0", Replaced(scores, "\r\n2,", "\r\n0,"), SetupText,
         "s.csv, row 3, column \"Week\": \"0\" is not a week number from 1 to 99."},
        {"week 100", Replaced(scores, "\r\n2,", "\r\n100,"), SetupText,
         "s.csv, row 3, column \"Week\": \"100\" is not a week number from 1 to 99."},
        {"week twice", Replaced(scores, "\r\n2,", "\r\n1,"), SetupText,
         "s.csv, row 3, column \"Week\": week 1 is given twice (also in row 2)."},
        {"more than 99 weeks", hundredWeeks, SetupText, "s.csv, row 101: more than 99 weeks."},
        {"unknown column", Replaced(scores, "Notes,", "Handicap,"), SetupText,
         "s.csv, row 1, column \"Handicap\": this is not a column of the scores."},
        {"column for a game beyond the league's", Replaced(scores, "Score 3", "Score 4"), SetupText,
         "s.csv, row 1, column \"Score 4\": the league has 3 games a week; a game it hides goes in \"Hidden Score "
         "4\"."},
        {"column named twice", Replaced(scores, "Notes,", "Lanes,"), SetupText,
         "s.csv, row 1, column \"Lanes\": the column is named twice."},
        {"empty scores file", Bom, SetupText, "s.csv: the file is empty."},
        {"games per week", scores, Replaced(SetupText, "Games Per Week,3", "Games Per Week,12"),
         "s-league.csv, row 13, column \"Value\": Games Per Week: \"12\" is not a number of games from 1 to 9."},
        {"games per week missing", scores, Replaced(SetupText, "Games Per Week,3", "Games Per Week,"),
         "s-league.csv, row 13, column \"Value\": Games Per Week: \"\" is not a number of games from 1 to 9."},
        {"missing key", scores, Replaced(SetupText, "Goal,190\r\n", ""), "s-league.csv: the key \"Goal\" is missing."},
        {"unknown key", scores, Replaced(SetupText, "Goal,", "Bonus,"),
         "s-league.csv, row 29, column \"Key\": \"Bonus\" is not a setup key."},
        {"lane condition slot as extra text", scores, Replaced(SetupText, "Extra Text 5", "Extra Text 90"),
         "s-league.csv, row 36, column \"Key\": \"Extra Text 90\" is not a setup key."},
        {"key twice", scores, Replaced(SetupText, "Bowler,", "House,"),
         "s-league.csv, row 4, column \"Key\": \"House\" is given twice (also in row 3)."},
        {"extra column in the setup", scores, Replaced(SetupText, "Key,Value", "Key,Value,Notes"),
         "s-league.csv, row 1, column \"Notes\": this is not a column of the setup."},
        {"setup text too long", scores, Replaced(SetupText, "Jane Doe", std::string(41, 'x')),
         "s-league.csv, row 3, column \"Value\": Bowler: the text has 41 characters; the field holds 40."},
        {"goal not a number", scores, Replaced(SetupText, "Goal,190", "Goal,abc"),
         "s-league.csv, row 29, column \"Value\": Goal: \"abc\" is not a whole number from 0 to 300."},
        // The setup numbers take the ranges the wizard and the setup editor take.
        {"goal above the editors' range", scores, Replaced(SetupText, "Goal,190", "Goal,30000"),
         "s-league.csv, row 29, column \"Value\": Goal: \"30000\" is not a whole number from 0 to 300."},
        {"negative adjustment games", scores, Replaced(SetupText, "Adjustment Games,7", "Adjustment Games,-5"),
         "s-league.csv, row 31, column \"Value\": Adjustment Games: \"-5\" is not a whole number from 0 to 32767."},
        {"adjustment weeks beyond the field", scores,
         Replaced(SetupText, "Adjustment Weeks,3", "Adjustment Weeks,40000"),
         "s-league.csv, row 32, column \"Value\": Adjustment Weeks: \"40000\" is not a whole number from 0 to 32767."},
        {"negative adjustment points", scores,
         Replaced(SetupText, "Adjustment Points Won,4.5", "Adjustment Points Won,-3"),
         "s-league.csv, row 33, column \"Value\": Adjustment Points Won: \"-3\" is not a number of points from 0 to "
         "9999."},
        {"more pins than 300 a game", scores, Replaced(SetupText, "Adjustment Pins,1234", "Adjustment Pins,2101"),
         "s-league.csv, row 30, column \"Value\": Adjustment Pins: \"2101\" is more than 300 pins for each of the 7 "
         "adjustment games."},
        {"week points beyond the week editors' range", Replaced(scores, "5.5,", "10000,"), SetupText,
         "s.csv, row 2, column \"Points Won\": \"10000\" is not a number of points from 0 to 9999."},
        // Dates a spreadsheet saved day first are refused, not read month first.
        {"a day-first date", Replaced(scores, "2024-09-10", "25/09/2024"), SetupText,
         "s.csv, row 3, column \"Date\": \"25/09/2024\" is a date with the day first, which cannot be told from the "
         "month in the file's other dates; save the dates as yyyy-mm-dd, yyyy/mm/dd or m/d/yyyy."},
        {"a day-first file whose first date reads either way",
         Replaced(Replaced(scores, "2024-09-03", "03/09/2024"), "2024-09-10", "10/09/2024"),
         Replaced(SetupText, "2025-04-29", "29/04/2025"),
         "s-league.csv, row 28, column \"Value\": End Date: \"29/04/2025\" is a date with the day first, which cannot "
         "be told from the month in the file's other dates; save the dates as yyyy-mm-dd, yyyy/mm/dd or m/d/yyyy."},
        {"NUL in a text", Replaced(scores, "11-12", std::string("11\0-12", 6)), SetupText,
         "s.csv, row 2, column \"Lanes\": the text holds a NUL character (byte 0), which no text of the datafile may "
         "hold."},
        {"byte order mark on Windows-1252 text", scores,
         Bom + pv::Cp1252FromUtf8(Replaced(SetupText, "Jane", "José").substr(3)),
         "s-league.csv: the file starts with the UTF-8 byte order mark, but line 3 is not UTF-8 (saved in another "
         "encoding?)."},
        {"hidden column of a game the league shows", Replaced(scores, "Score 3", "Hidden Score 3"), SetupText,
         "s.csv, row 1, column \"Hidden Score 3\": the league has 3 games a week, so game 3 is not hidden."},
        {"hidden game without all its columns", Replaced(scores, "Condition 3\r\n", "Condition 3,Hidden Score 4\r\n"),
         SetupText, "s.csv, row 1: the column \"Hidden Ball 4\" is missing."},
        {"start date", scores, Replaced(SetupText, "2024-09-03", "2024-9-3x"),
         "s-league.csv, row 27, column \"Value\": Start Date: \"2024-9-3x\" is not a date (yyyy-mm-dd, yyyy/mm/dd or "
         "m/d/yyyy)."},
        {"empty setup file", scores, "", "s-league.csv: the file is empty."},
    };
    for (const auto& c : cases) {
        League back;
        const pv::Status read = Import(c.scores, c.setup, back);
        // The whole message is compared, so a change of wording in the reader must be made in the
        // table too.
        EXPECT_EQ(read.reason, c.message) << c.name;
    }
}

// The handicap rows follow the setup's other keys, only for a league with
// handicap on, and come back as they went out.
TEST(LeagueCsv, HandicapSettingsComeBack)
{
    const League lg = SmallLeague();
    // Settings that are off add no rows: the setup is the same text as for a league without them.
    pv::HandicapSettings off;
    EXPECT_EQ(pv::LeagueCsvOf(lg, off).setup, SetupText);

    // The maximum and the entering average are left unset and go out as empty cells, so "none" can
    // be told from 0. The five rows stand between Folder and the extra texts.
    pv::HandicapSettings on;
    on.on = true;
    on.basis = 210;
    on.percentage = 80;
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(lg, on);
    EXPECT_EQ(texts.setup, Replaced(SetupText, "Folder,Winter 2024\r\n",
                                    "Folder,Winter 2024\r\nHandicap,Yes\r\nHandicap Basis,210\r\n"
                                    "Handicap Percentage,80\r\nHandicap Maximum,\r\nEntering Average,\r\n"));
    // Handicap touches the setup only; the scores text stays as it was.
    EXPECT_EQ(texts.scores, pv::LeagueCsvOf(lg).scores);

    pv::HandicapSettings capped = on;
    capped.maximum = 40;
    // An entering average of 0 is a value of its own and must not come back as none.
    capped.enteringAverage = 0;
    for (const pv::HandicapSettings& s : {on, capped}) {
        const pv::LeagueCsvTexts written = pv::LeagueCsvOf(lg, s);
        League back;
        pv::HandicapSettings read;
        ASSERT_TRUE(pv::ParseLeagueCsv(written.scores, "s.csv", written.setup, "s-league.csv", back, read).ok());
        EXPECT_EQ(read, s);
        EXPECT_EQ(Bytes(back), Bytes(lg));
    }

    // A file without the rows, or with "Handicap" No, has no handicap.
    League back;
    // Starts out switched on with other values, so the defaults found afterwards show that the
    // parser resets the settings and does not leave the caller's in place.
    pv::HandicapSettings read = on;
    ASSERT_TRUE(pv::ParseLeagueCsv(texts.scores, "s.csv", SetupText, "s-league.csv", back, read).ok());
    EXPECT_EQ(read, pv::HandicapSettings{});
    // The answer is read whatever its case. The remaining rows are still taken, so the basis of
    // 210 is kept while handicap is off.
    ASSERT_TRUE(pv::ParseLeagueCsv(texts.scores, "s.csv", Replaced(texts.setup, "Handicap,Yes", "Handicap,no"),
                                   "s-league.csv", back, read)
                    .ok());
    EXPECT_FALSE(read.on);
    EXPECT_EQ(read.basis, 210);
}

TEST(LeagueCsv, RefusesHandicapSettingsTheSetupRefuses)
{
    // The basis of 220 and the percentage of 90 are the defaults, and the patterns below look for
    // them. Changing a default means changing the patterns.
    pv::HandicapSettings on;
    on.on = true;
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(SmallLeague(), on);
    // Handicap is row 36, right after Folder, and Entering Average row 40. Empty is allowed for
    // the maximum and the entering average but not for the basis, and 0 only for the entering
    // average. In the last case the repeated key is reported, not the key that went missing
    // through the edit.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"Handicap,Yes", "Handicap,Maybe",
         "s-league.csv, row 36, column \"Value\": Handicap: \"Maybe\" is neither Yes nor No."},
        {"Basis,220", "Basis,149",
         "s-league.csv, row 37, column \"Value\": Handicap Basis: \"149\" is not a whole number from 150 to 300."},
        {"Basis,220", "Basis,",
         "s-league.csv, row 37, column \"Value\": Handicap Basis: \"\" is not a whole number from 150 to 300."},
        {"Percentage,90", "Percentage,90.5",
         "s-league.csv, row 38, column \"Value\": Handicap Percentage: \"90.5\" is not a whole number from 1 to 100."},
        {"Maximum,", "Maximum,0",
         "s-league.csv, row 39, column \"Value\": Handicap Maximum: \"0\" is not empty or a whole number from 1 to "
         "300."},
        {"Entering Average,", "Entering Average,301",
         "s-league.csv, row 40, column \"Value\": Entering Average: \"301\" is not empty or a whole number from 0 to "
         "300."},
        {"Handicap Basis,220\r\n", "", "s-league.csv: the key \"Handicap Basis\" is missing."},
        {"Entering Average,", "Handicap Basis,",
         "s-league.csv, row 40, column \"Key\": \"Handicap Basis\" is given twice (also in row 37)."},
    };
    for (const auto& c : cases) {
        League back;
        pv::HandicapSettings read;
        const pv::Status status =
            pv::ParseLeagueCsv(texts.scores, "s.csv", Replaced(texts.setup, c.from, c.to), "s-league.csv", back, read);
        EXPECT_EQ(status.reason, c.message) << c.to;
    }
}

TEST(LeagueCsv, LeavesOutWhatTheFilesCannotCarry)
{
    League lg = SmallLeague();
    // A slot with data but no date; numbers outside the editors' ranges,
    // which only damaged data holds, come back at the nearer end.
    lg.week(5).Score[1] = 200;
    lg.SeasonGoal = 310;
    // Comes back as 0, not as 2100: the games below are raised from -2 to 0 first, and 0 games
    // allow 0 pins.
    lg.AdjPins = 9999;
    lg.AdjGames = -2;
    lg.AdjPointsLost = -1.0f;
    lg.week(2).WeekPointsLost = 12000.0f;
    League back;
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(lg);
    ASSERT_TRUE(Import(texts.scores, texts.setup, back).ok());
    // Week 5 is not touched here, so it must come back empty: a slot without a date has no row,
    // and its 200 is lost.
    League expected = SmallLeague();
    expected.SeasonGoal = 300;
    expected.AdjPins = 0;
    expected.AdjGames = 0;
    expected.AdjPointsLost = 0.0f;
    expected.week(2).WeekPointsLost = 9999.0f;
    EXPECT_EQ(Bytes(back), Bytes(expected));
}

// Games beyond GamesPerWeek that the record keeps go out as hidden columns,
// up to the last that holds anything, and come back.
TEST(LeagueCsv, HiddenGamesComeBack)
{
    League lg = SmallLeague();
    // The league shows 3 games, so this is hidden, and the columns must reach game 5. Week 2 holds
    // only a condition in game 4, which also counts as holding something.
    lg.week(1).Score[5] = 250;
    lg.week(2).LaneCond[4] = 2;
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(lg);
    EXPECT_NE(texts.scores.find("Lane Condition 3,Hidden Score 4,Hidden Ball 4,Hidden Lane Condition 4,Hidden Score "
                                "5,Hidden Ball 5,Hidden Lane Condition 5\r\n"),
              std::string::npos)
        << texts.scores;
    // The end of week 1's row: after the condition of game 3 comes the empty game 4, written with
    // the names of ball 0 and condition 0, and then game 5 with its 250.
    EXPECT_NE(texts.scores.find(",Unsure,,Unknown,Unsure,250,Unknown,Unsure\r\n"), std::string::npos) << texts.scores;
    League back;
    ASSERT_TRUE(Import(texts.scores, texts.setup, back).ok());
    EXPECT_EQ(Bytes(back), Bytes(lg));
    // Without them, the file imports as before: the hidden games stay empty.
    EXPECT_EQ(pv::LeagueCsvOf(SmallLeague()).scores.find("Hidden"), std::string::npos);
}

TEST(CsvFileStem, ReplacesOnlyWhatNoFileNameMayHold)
{
    // Of the visible characters only the slash is replaced; backslash, colon and asterisk stay.
    // Control characters and byte 81, which Windows-1252 leaves unassigned, become underscores. An
    // empty name, "." and ".." cannot name a file and turn into "League", while "..." can stay.
    const struct {
        const char* description;
        const char* stem;
    } cases[] = {
        {"Tuesday Mixed", "Tuesday Mixed"},
        {"  Winter 96-97 ", "Winter 96-97"},
        {"a/b\\c", "a_b\\c"},
        {"..", "League"},
        {".", "League"},
        {"...", "..."},
        {"", "League"},
        {"Caf\xE9 Classic", "Café Classic"},
        {"x:y?*.csv", "x:y?*.csv"},
        {"tab\there\x7F\x81", "tab_here__"},
    };
    for (const auto& c : cases) {
        League lg;
        lg.LeagueDescription = c.description;
        EXPECT_EQ(pv::CsvFileStem(lg), c.stem) << c.description;
    }
    League lg;
    lg.LeagueDescription = "Tuesday Mixed";
    // The number is filled up to three digits, so the files sort in league order up to 999. A
    // longer number is not cut.
    EXPECT_EQ(pv::NumberedCsvFileStem(3, lg), "003 Tuesday Mixed");
    EXPECT_EQ(pv::NumberedCsvFileStem(1234, lg), "1234 Tuesday Mixed");
}

class LeagueCsvFiles : public pvtest::TempFolderTest {};

TEST_F(LeagueCsvFiles, EitherFileOfThePairImports)
{
    const League lg = SmallLeague();
    // Only the scores file is named. The setup file goes beside it, with "-league" added to the
    // name.
    ASSERT_TRUE(pv::WriteLeagueCsv(folder() / "Mixed.csv", lg).ok());
    EXPECT_EQ(pvtest::ReadFile(folder() / "Mixed.csv"), pv::LeagueCsvOf(lg).scores);
    EXPECT_EQ(pvtest::ReadFile(folder() / "Mixed-league.csv"), pv::LeagueCsvOf(lg).setup);
    // The user may pick either file, and the other is found from its name.
    for (const char* chosen : {"Mixed.csv", "Mixed-league.csv"}) {
        League back;
        const pv::Status read = pv::ReadLeagueCsv(folder() / chosen, back);
        ASSERT_TRUE(read.ok()) << chosen << ": " << read.reason;
        EXPECT_EQ(Bytes(back), Bytes(lg)) << chosen;
    }
    // A description that itself ends in "-league" still pairs.
    ASSERT_TRUE(pv::WriteLeagueCsv(folder() / "Summer-league.csv", lg).ok());
    // By its name this could also be the setup file of "Summer.csv". That file does not exist
    // here, while "Summer-league-league.csv" does, so it must be taken for a scores file.
    EXPECT_EQ(pv::ScoresFileOfPair(folder() / "Summer-league.csv"), folder() / "Summer-league.csv");
    EXPECT_EQ(pv::ScoresFileOfPair(folder() / "Summer-league-league.csv"), folder() / "Summer-league.csv");
}

TEST_F(LeagueCsvFiles, AMissingFileIsNamed)
{
    const League lg = SmallLeague();
    ASSERT_TRUE(pv::WriteLeagueCsv(folder() / "Mixed.csv", lg).ok());
    // Leaves the scores file alone, so only the setup can be reported.
    std::filesystem::remove(folder() / "Mixed-league.csv");
    League back;
    EXPECT_EQ(pv::ReadLeagueCsv(folder() / "Mixed.csv", back).reason,
              "The setup file \"Mixed-league.csv\" was not found beside \"Mixed.csv\".");
    // Neither file of this pair exists, and the scores file is the one reported, even when the
    // setup file was chosen, as below.
    EXPECT_EQ(pv::ReadLeagueCsv(folder() / "Other.csv", back).reason, "The scores file \"Other.csv\" was not found.");
    EXPECT_EQ(pv::ReadLeagueCsv(folder() / "Other-league.csv", back).reason,
              "The scores file \"Other.csv\" was not found.");
    // A folder or a pipe in a file's place is named for what it is.
    std::filesystem::create_directory(folder() / "Mixed-league.csv");
    EXPECT_EQ(pv::ReadLeagueCsv(folder() / "Mixed.csv", back).reason,
              "The setup file \"Mixed-league.csv\" is a folder, not a file.");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the kind of
    // file has to be looked at first. There is no setup file either, but the pipe is what gets
    // reported.
    ASSERT_EQ(::mkfifo((folder() / "Piped.csv").c_str(), 0644), 0);
    EXPECT_EQ(pv::ReadLeagueCsv(folder() / "Piped.csv", back).reason,
              "The scores file \"Piped.csv\" is a named pipe, not a file.");
}

TEST_F(LeagueCsvFiles, AnExportWritesBothFilesOrNeither)
{
    // The pair already on disk. It must still be there, unchanged, after the failed export.
    const League old = SmallLeague();
    ASSERT_TRUE(pv::WriteLeagueCsv(folder() / "Mixed.csv", old).ok());
    // Nine games in all 99 weeks make the scores text much longer than the setup text, so a limit
    // fits between the two sizes.
    League full = SmallLeague();
    full.GamesPerWeek = 9;
    for (int w = 1; w <= pv::WeekSlots; ++w) full.week(w) = pvtest::DatedWeek(1, w);
    const pv::LeagueCsvTexts texts = pv::LeagueCsvOf(full);
    // The setup file fits under the limit, the scores file written after it does not.
    const rlim_t limit = texts.setup.size() + 1;
    // Without this the limit might not be reached, and the export would succeed instead of failing
    // on the second file.
    ASSERT_GT(texts.scores.size(), limit);
    // A process without special rights cannot raise its hard limit again, so the limit is set in a
    // child and the other tests go on without it.
    const int code = pvtest::RunInChild([&] {
        // Writing past the limit raises a signal that by default ends the process. With it ignored
        // the write fails with "File too large", which the export can report.
        pv::IgnoreFileSizeSignal();
        const rlimit size{limit, limit};
        // A code of its own tells a limit that could not be set from a run that got as far as the
        // export.
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 20;
        const pv::Status status = pv::WriteLeagueCsv(folder() / "Mixed.csv", full);
        EXPECT_NE(status.reason.find("Mixed.csv"), std::string::npos) << status.reason;
        EXPECT_NE(status.reason.find("File too large"), std::string::npos) << status.reason;
        return 0;
    });
    EXPECT_EQ(code, 0);
    // The setup had already been written in full when the scores failed, so it must not have
    // replaced the old file by then. Otherwise a new setup would stand beside old scores.
    EXPECT_EQ(pvtest::ReadFile(folder() / "Mixed.csv"), pv::LeagueCsvOf(old).scores);
    EXPECT_EQ(pvtest::ReadFile(folder() / "Mixed-league.csv"), pv::LeagueCsvOf(old).setup);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order. Sorted, "Mixed-league.csv" comes first, as "-" is
    // before "." in ASCII. Two names alone also mean that no half-written file was left behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Mixed-league.csv", "Mixed.csv"}));
}

TEST_F(LeagueCsvFiles, ExportAllWritesOnePairPerLeague)
{
    League second = SmallLeague();
    second.LeagueDescription = "Summer/Fun";
    // The datafile goes into the working folder, which is the test's own. The folder passed below
    // is where the export goes.
    pvtest::WriteFile(pv::DatafileName, pvtest::DatafileOf({SmallLeague(), second}));
    std::vector<std::filesystem::path> files;
    ASSERT_TRUE(pv::AllLeaguesCsvFiles(folder(), files).ok());
    // Only the scores file of each pair is listed, numbered by the league's place in the datafile.
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{folder() / "001 Tuesday Mixed.csv",
                                                         folder() / "002 Summer_Fun.csv"}));
    int written = 0;
    ASSERT_TRUE(pv::WriteAllLeaguesCsv(folder(), written).ok());
    // Leagues are counted, not files: four files were written.
    EXPECT_EQ(written, 2);
    League back;
    ASSERT_TRUE(pv::ReadLeagueCsv(folder() / "002 Summer_Fun-league.csv", back).ok());
    // The description comes from the setup text, so it is "Summer/Fun" again although the file
    // name had to use an underscore.
    EXPECT_EQ(Bytes(back), Bytes(second));

    const pv::Status failed = pv::WriteAllLeaguesCsv(folder() / "missing", written);
    // The setup file is the first to be written for a league, so it is the one named when the
    // folder does not exist.
    EXPECT_NE(failed.reason.find("001 Tuesday Mixed-league.csv"), std::string::npos) << failed.reason;
    // The count held 2 from the export before and must be set back, not left or added to.
    EXPECT_EQ(written, 0);
}

}  // namespace
