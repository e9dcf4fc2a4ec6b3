/*
 * Tests the reading of three kinds of text file (a season summary, a game scores list and a raw
 * scores list) and what is made of the results: a new league, changed weeks, a goal and an
 * average. Small builders compose a file line by line, and each test alters the one line it is
 * about. Wrappers pass the text to a reader, expect success and hand back what was read. Refusal
 * tests call the readers directly and compare the whole reason, so line numbers and wording are
 * fixed here. The last tests work with real files in a temporary folder.
 */
#include "core/importfiles.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/dates.h"
#include "fixtures.h"

namespace {

using pv::ImportedScores;
using pv::SeasonSummary;

// The text of a file of `lines`, each ended by CR LF as DOS wrote them.
std::string Text(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    // The last line gets its end too, so a file of 11 lines closes with a line end and must still
    // count as 11 lines, not 12. An empty list gives an empty text.
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A season summary whose lines 6 and 9 to 12 are given; the others hold
// what an export has there, which the reader must not look at.
std::vector<std::string> SummaryLines(const std::string& line6 = "Season summary for Jane Doe at Sunset Lanes",
                                      const std::string& start = "Start: 9/3/96")
{
    return {"PINVALE SEASON SUMMARY",
            "",
            "Printed 5/1/97",
            "--------",
            "",
            line6,
            "",
            "Averages and highs",
            "League name: Tuesday Mixed",
            "Team name: Pin Pals",
            start,
            "End: 4/29/97",
            "Average 180"};
}

// A scores file: four lines before the header, the header of 6 + games
// words, a rule, then `weeks`.
std::vector<std::string> ScoresLines(int games, const std::vector<std::string>& weeks)
{
    // "Week Date" and the four closing words make the 6 fixed words, so 3 games give a header of 9
    // words. The count is not limited here: tests pass 0 and 10 to build headers that the reader
    // must refuse.
    std::string header = "Week Date";
    for (int g = 1; g <= games; ++g) header += " G" + std::to_string(g);
    header += " Series Avg Hdcp Total";
    std::vector<std::string> lines{"GAME SCORES", "Season: myseason", "", "", header, "------"};
    lines.insert(lines.end(), weeks.begin(), weeks.end());
    return lines;
}

// `count` week lines of three games from 9/3/96 on, a week apart.
std::vector<std::string> Weeks(int count, const std::string& scores = "180 190 200")
{
    // A date is a number of days, so adding 7.0 * w moves on by whole weeks: w = 1 gives September
    // 10, 1996.
    std::vector<std::string> weeks;
    for (int w = 0; w < count; ++w)
        weeks.push_back(pv::ShortDateText(pv::DateSerial(1996, 9, 3) + 7.0 * w) + " " + scores);
    return weeks;
}

// Reads a summary that is meant to be good. The file name is only a label for reasons here, as the
// text is passed directly and no file is opened.
SeasonSummary ReadSummary(const std::string& text)
{
    // EXPECT is used because the ASSERT macros can stand only in functions that return void. After
    // a failure the reason is printed and the test goes on with whatever the summary holds.
    SeasonSummary summary;
    const pv::Status read = pv::ReadSeasonSummary(text, "myseason.sum", summary);
    EXPECT_TRUE(read.ok()) << read.reason;
    return summary;
}

// The same for a scores list with a column header, which settles the number of games.
ImportedScores ReadScores(const std::string& text)
{
    ImportedScores scores;
    const pv::Status read = pv::ReadGameScores(text, "myseason.gms", scores);
    EXPECT_TRUE(read.ok()) << read.reason;
    return scores;
}

// The same for a raw list, which has no header: its first week line settles the number of games.
ImportedScores ReadRaw(const std::string& text)
{
    ImportedScores scores;
    const pv::Status read = pv::ReadRawScores(text, "import.txt", scores);
    EXPECT_TRUE(read.ok()) << read.reason;
    return scores;
}

// Names start after the two label words of their line, so "League name: Tuesday Mixed" gives
// "Tuesday Mixed". Dates are the second word of theirs.
TEST(SeasonSummary, ReadsTheParticularsFromTheirLinesAndWords)
{
    const SeasonSummary s = ReadSummary(Text(SummaryLines()));
    EXPECT_EQ(s.bowler, "Jane Doe");
    EXPECT_EQ(s.house, "Sunset Lanes");
    EXPECT_EQ(s.league, "Tuesday Mixed");
    EXPECT_EQ(s.team, "Pin Pals");
    EXPECT_EQ(s.startDate, pv::DateSerial(1996, 9, 3));
    EXPECT_EQ(s.endDate, pv::DateSerial(1997, 4, 29));
}

// The first three words are skipped, the bowler starts at word 4 and the first "at" from there on
// ends the name. A later "at" belongs to the house, as in "Bowl at Night".
TEST(SeasonSummary, SplitsLineSixAtTheFirstAt)
{
    struct Case {
        const char* line6;
        const char* bowler;
        const char* house;
    };
    // In the last case "Bartholomew-Maximilian" is 22 characters, the blank 1 and
    // "Featherstonehaugh" 17, which fills the 40 exactly, so "-Smythe" is dropped.
    const Case cases[] = {
        // Nine words, the sixth "at": words 4-5 and 7-9, joined by single blanks.
        {"Season summary for   John  Smith at Sunset   Bowl North", "John Smith", "Sunset Bowl North"},
        {"Season summary for Ann at Bowl at Night", "Ann", "Bowl at Night"},
        // Without "at" the bowler runs to the end and the house is empty.
        {"Season summary for Mary Ann Jones", "Mary Ann Jones", ""},
        // Only the word "at" itself divides; "at" among words 1..3 does not.
        {"Bowled at by Pat Attwood", "Pat Attwood", ""},
        {"Season summary for Bob at", "Bob", ""},
        // A name longer than its field is cut to the field's 40 characters.
        {"Season summary for Bartholomew-Maximilian Featherstonehaugh-Smythe at X",
         "Bartholomew-Maximilian Featherstonehaugh", "X"},
    };
    for (const Case& c : cases) {
        // Puts the line under test into failure messages, including those from the check inside
        // ReadSummary, which would not tell the cases apart.
        SCOPED_TRACE(c.line6);
        const SeasonSummary s = ReadSummary(Text(SummaryLines(c.line6)));
        EXPECT_EQ(s.bowler, c.bowler);
        EXPECT_EQ(s.house, c.house);
    }
}

TEST(SeasonSummary, ReadsLineEndsEndMarksAndTheByteOrderMark)
{
    EXPECT_EQ(ReadSummary(Text(SummaryLines(), "\n")).league, "Tuesday Mixed");
    EXPECT_EQ(ReadSummary(Text(SummaryLines()) + "\x1A" + "garbage\r\n").team, "Pin Pals");
    // Tabs separate words as blanks do.
    EXPECT_EQ(ReadSummary(Text(SummaryLines("Season\tsummary\tfor\tJane at\tHome"))).house, "Home");
    // UTF-8 with its mark is stored in Windows-1252; other files are taken as Windows-1252.
    EXPECT_EQ(ReadSummary("\xEF\xBB\xBF" + Text(SummaryLines("Season summary for Ren\xC3\xA9 at X"))).bowler,
              "Ren\xE9");
    // Without the mark the single byte E9 is kept as it is, so both encodings end in the same
    // stored name.
    EXPECT_EQ(ReadSummary(Text(SummaryLines("Season summary for Ren\xE9 at X"))).bowler, "Ren\xE9");
}

TEST(SeasonSummary, RefusesMalformedFilesNamingFileAndLine)
{
    std::vector<std::string> elevenLines = SummaryLines();
    elevenLines.resize(11);
    std::vector<std::string> shortLeague = SummaryLines();
    shortLeague[8] = "League name:";
    std::vector<std::string> shortTeam = SummaryLines();
    shortTeam[9] = "Team name:";
    std::vector<std::string> badEnd = SummaryLines();
    // Well formed as month/day/year, but February has no 30th day, so the calendar is checked as
    // well as the shape.
    badEnd[11] = "End: 2/30/97";
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "myseason.sum, line 6: the file ends before this line."},
        {Text(elevenLines), "myseason.sum, line 12: the file ends before this line."},
        {Text(SummaryLines("Season summary for")), "myseason.sum, line 6: the line needs at least 4 words."},
        {Text(shortLeague), "myseason.sum, line 9: the line needs at least 3 words."},
        {Text(shortTeam), "myseason.sum, line 10: the line needs at least 3 words."},
        {Text(SummaryLines(SummaryLines()[5], "Start:")), "myseason.sum, line 11: the line needs at least 2 words."},
        {Text(SummaryLines(SummaryLines()[5], "Start: September")),
         "myseason.sum, line 11: \"September\" is not a date."},
        {Text(badEnd), "myseason.sum, line 12: \"2/30/97\" is not a date."},
    };
    for (const Case& c : cases) {
        SeasonSummary s;
        s.bowler = "unchanged";
        const pv::Status read = pv::ReadSeasonSummary(c.text, "myseason.sum", s);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(s.bowler, "unchanged");
    }
}

TEST(GameScores, HeaderGivesTheGamesAndScoresConvert)
{
    // A header of 9 words is three games; 301 is no score and the fifth word is ignored.
    const ImportedScores s = ReadScores(Text(ScoresLines(3, {"9/3/96 180 301 205 585", "9/10/96 0 199 -1"})));
    // These stop the test on failure, because the lines below index the weeks.
    ASSERT_EQ(s.games, 3);
    ASSERT_EQ(s.weeks.size(), 2u);
    EXPECT_EQ(s.weeks[0].date, pv::DateSerial(1996, 9, 3));
    EXPECT_EQ(s.weeks[0].score[1], 180);
    // The 301 is kept as -1 in its own place, so the 205 after it stays game 3 instead of moving
    // up.
    EXPECT_EQ(s.weeks[0].score[2], -1);
    EXPECT_EQ(s.weeks[0].score[3], 205);
    // Scores are indexed from 1, and a game beyond the header's three stays -1 although the line
    // has a fifth word, 585.
    EXPECT_EQ(s.weeks[0].score[4], -1);
    EXPECT_EQ(s.weeks[1].score[1], 0);
    // 0 is a bowled game; -1 and 301 are not.
    EXPECT_EQ(s.total, 180 + 205 + 0 + 199);
    // The counted games are 180, 205, 0 and 199. The 0 adds nothing to the total but does add a
    // game, which lowers the average.
    EXPECT_EQ(s.count, 4);
}

TEST(GameScores, TheListEndsAtABlankLineTheEndOrWeek99)
{
    struct Case {
        const char* name;
        std::vector<std::string> weeks;
        std::size_t expected;
    };
    std::vector<std::string> blankAfter32 = Weeks(32);
    // Three blanks make a blank line as well. The line after it would be refused if it were read,
    // so it shows that reading stops there.
    blankAfter32.push_back("   ");
    blankAfter32.push_back("not a week at all");
    const std::vector<std::string> more = Weeks(105);
    // Weeks past the 99th are left unread rather than refused, and a file that ends with the rule
    // is a good file with no weeks.
    const Case cases[] = {
        {"blank line after week 32", blankAfter32, 32},
        {"99 week lines", Weeks(99), 99},
        {"105 week lines", more, 99},
        {"no week lines", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedScores s = ReadScores(Text(ScoresLines(3, c.weeks)));
        EXPECT_EQ(s.weeks.size(), c.expected);
    }
}

TEST(GameScores, RefusesMalformedFilesNamingFileAndLine)
{
    struct Case {
        std::string text;
        const char* reason;
    };
    // The header cases fail on its word count: 6 - 6 = 0 games and 16 - 6 = 10 games, both outside
    // 1 to 9. A week line may have more words than it needs but not fewer.
    const Case cases[] = {
        {Text({"a", "b", "c", "d"}), "myseason.gms, line 5: the file ends before this line."},
        {Text(ScoresLines(0, Weeks(1))),
         "myseason.gms, line 5: the column header gives 0 games a week (its 6 words less 6); a league holds 1 to 9."},
        {Text(ScoresLines(10, Weeks(1))),
         "myseason.gms, line 5: the column header gives 10 games a week (its 16 words less 6); a league holds 1 to 9."},
        {Text(ScoresLines(3, {"9/3/96 180 190 200", "9/10/96 180 190"})),
         "myseason.gms, line 8: the line needs a date and 3 scores."},
        {Text(ScoresLines(1, {"9/3/96"})), "myseason.gms, line 7: the line needs a date and 1 score."},
        {Text(ScoresLines(3, {"Sept3 180 190 200"})), "myseason.gms, line 7: \"Sept3\" is not a date."},
        {Text(ScoresLines(3, {"9/3/96 180 abc 200"})), "myseason.gms, line 7: \"abc\" is not a score."},
        {Text(ScoresLines(3, {"9/3/96 180 1,5 200"})), "myseason.gms, line 7: \"1,5\" is not a score."},
        {Text(ScoresLines(3, {"1/1/80 180 190 200"})),
         "myseason.gms, line 7: \"1/1/80\" cannot be a week's date: it marks an unused week."},
    };
    for (const Case& c : cases) {
        ImportedScores s;
        // No header among the cases gives 7 games, so finding 7 afterwards shows that the refused
        // read changed nothing.
        s.games = 7;
        EXPECT_EQ(pv::ReadGameScores(c.text, "myseason.gms", s).reason, c.reason);
        EXPECT_EQ(s.games, 7);
    }
}

TEST(RawScores, FirstLineGivesTheGamesABlankLineEndsTheList)
{
    const ImportedScores s = ReadRaw(Text({"9/5/24 178 195 201", "9/12/24 210 301 169 12", "", "9/26/24 1 2 3"}));
    EXPECT_EQ(s.games, 3);
    ASSERT_EQ(s.weeks.size(), 2u);
    EXPECT_EQ(s.weeks[1].date, pv::DateSerial(2024, 9, 12));
    EXPECT_EQ(s.weeks[1].score[2], -1);
    EXPECT_EQ(s.total, 178 + 195 + 201 + 210 + 169);
    // Six scores were read, but the 301 counts neither here nor in the total.
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(ReadRaw(Text(Weeks(120))).weeks.size(), 99u);
    // One line without a line end, holding a date and one score, is the smallest good file.
    EXPECT_EQ(ReadRaw("9/5/2024 300").games, 1);
}

TEST(RawScores, RefusesMalformedFilesNamingFileAndLine)
{
    struct Case {
        std::string text;
        const char* reason;
    };
    // A blank first line gives the same reason as an empty file, since it leaves no words to count
    // games from. "13/12/24" fails because the month comes first and there is no month 13.
    const Case cases[] = {
        {"", "import.txt, line 1: the first line has 0 words; it needs a date and 1 to 9 scores."},
        {Text({"", "9/5/24 178"}),
         "import.txt, line 1: the first line has 0 words; it needs a date and 1 to 9 scores."},
        {Text({"9/5/24"}), "import.txt, line 1: the first line has 1 word; it needs a date and 1 to 9 scores."},
        {Text({"9/5/24 1 2 3 4 5 6 7 8 9 10"}),
         "import.txt, line 1: the first line has 11 words; it needs a date and 1 to 9 scores."},
        {Text({"9/5/24 178 195", "9/12/24 210"}), "import.txt, line 2: the line needs a date and 2 scores."},
        {Text({"9/5/24 178 195", "13/12/24 210 200"}), "import.txt, line 2: \"13/12/24\" is not a date."},
        {Text({"9/5/24 178 195", "9/12/24 210 2x"}), "import.txt, line 2: \"2x\" is not a score."},
    };
    for (const Case& c : cases) {
        ImportedScores s;
        EXPECT_EQ(pv::ReadRawScores(c.text, "import.txt", s).reason, c.reason);
        EXPECT_TRUE(s.weeks.empty());
    }
}

TEST(ImportedScore, ConvertsAWordAsStored)
{
    struct Case {
        const char* word;
        // Empty when the word is no number, which the readers refuse. A number that is no valid
        // score gives -1 instead, and the reading goes on.
        std::optional<std::int16_t> score;
    };
    // The number is rounded first, halves to the even neighbour, and then held against 0 to 300.
    // So 199.5 and 200.5 both give 200, 300.5 gives 300, and 300.7 becomes 301 and thus -1.
    const Case cases[] = {
        {"180", 180},       {"0", 0},
        {"300", 300},       {"301", -1},
        {"585", -1},        {"1e9", -1},
        {"-1", -1},         {"-25", -1},
        {"199.5", 200},     {"200.5", 200},
        {"300.5", 300},     {"300.7", -1},
        {"-0.4", 0},        {"abc", std::nullopt},
        {"", std::nullopt}, {"12abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pv::ImportedScore(c.word), c.score) << c.word;
}

TEST(ImportedSeason, GoalAndAverageFromTheExactQuotient)
{
    struct Case {
        std::int64_t total;
        int count;
        std::int16_t goal;
        const char* average;
    };
    // The goal is the average plus 10, rounded with halves to even: 6280 / 32 = 196.25 gives
    // 206.25 and so 206, while 395 / 2 = 197.5 gives 207.5 and so 208. An average of 0, with or
    // without games, gives 150. The average's text has at most four decimals here: 2413 / 14 shows
    // as 172.3571.
    const Case cases[] = {
        {6280, 32, 206, "196.25"}, {0, 0, 150, "0"},
        {0, 3, 150, "0"},        // three games of 0
        {393, 2, 206, "196.5"},  // 206.5: the even neighbour
        {395, 2, 208, "197.5"},    {2413, 14, 182, "172.3571"},
    };
    for (const Case& c : cases) {
        ImportedScores s;
        s.total = c.total;
        s.count = c.count;
        EXPECT_EQ(pv::ImportedSeasonGoal(s), c.goal) << c.total << "/" << c.count;
        EXPECT_EQ(pv::ImportedAverageText(s), c.average) << c.total << "/" << c.count;
    }
}

TEST(ImportedSeason, WeekProgressShowsTheStoredScores)
{
    const ImportedScores s = ReadScores(Text(ScoresLines(3, {"9/3/96 180 301 205 585"})));
    // The 301 shows as the -1 that was stored, and the unused fifth word does not show.
    EXPECT_EQ(pv::WeekProgressText(1, s.weeks[0], s.games), "Week# 1 9/3/1996 180 -1 205");
}

TEST(ImportedSeason, NewLeagueHoldsTheImportAndTheClearedValues)
{
    const SeasonSummary summary = ReadSummary(Text(SummaryLines()));
    const ImportedScores scores = ReadScores(Text(ScoresLines(2, {"9/3/96 180 200", "9/10/96 301 190"})));
    const pv::League lg = pv::ImportedLeague("Imported season", summary, scores);

    // Starting from a cleared league makes the comparison cover the whole record: a field the
    // import sets without being listed below fails the test.
    pv::League expected = pv::ClearedLeague();
    expected.LeagueDescription = "Imported season";
    expected.BowlerName = "Jane Doe";
    expected.HouseName = "Sunset Lanes";
    expected.LeagueName = "Tuesday Mixed";
    expected.TeamName = "Pin Pals";
    expected.StartDate = pv::DateSerial(1996, 9, 3);
    expected.EndDate = pv::DateSerial(1997, 4, 29);
    expected.GamesPerWeek = 2;
    expected.SeasonGoal = 200;  // 570 / 3 = 190 + 10
    expected.week(1).WeekDate = pv::DateSerial(1996, 9, 3);
    expected.week(1).Score[1] = 180;
    expected.week(1).Score[2] = 200;
    expected.week(2).WeekDate = pv::DateSerial(1996, 9, 10);
    // Score[1] of this week is not set here: the 301 was read as -1, which must equal what a
    // cleared slot holds.
    expected.week(2).Score[2] = 190;
    EXPECT_TRUE(lg == expected);
    // The comparison above would hold even if both leagues lacked these defaults, so they are
    // checked against literal texts.
    EXPECT_EQ(lg.BallName[1].trimmed(), "Unassigned");
    EXPECT_EQ(lg.week(1).WeekLanes.trimmed(), "1-2");
    EXPECT_EQ(lg.ExtraText[pv::FolderText].trimmed(), "");
}

TEST(ImportedSeason, RawScoresReplaceDatesAndScoresOnly)
{
    pv::League lg = pv::ClearedLeague();
    lg.GamesPerWeek = 5;
    for (int w = 1; w <= 4; ++w) {
        // Four weeks are filled and only two imported, so weeks 3 and 4 must come through
        // untouched. The values differ from the imported ones, so each replacement shows.
        lg.week(w).WeekDate = 40000.0 + w;
        lg.week(w).WeekPointsWon = 2.5f;
        lg.week(w).WeekNotes = "note";
        for (int g = 1; g <= 5; ++g) {
            lg.week(w).Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(100 + g);
            lg.week(w).BallUsed[static_cast<std::size_t>(g)] = 2;
        }
    }
    // Copied before the import, so what is not changed below must have been kept: points, notes,
    // balls, and the scores 104 and 105 of games 4 and 5, although the league goes down to 3
    // games.
    pv::League expected = lg;
    pv::ApplyRawScores(lg, ReadRaw(Text({"9/5/24 178 301 201", "9/12/24 210 188 169"})));

    expected.GamesPerWeek = 3;
    expected.week(1).WeekDate = pv::DateSerial(2024, 9, 5);
    expected.week(1).Score[1] = 178;
    expected.week(1).Score[2] = -1;
    expected.week(1).Score[3] = 201;
    expected.week(2).WeekDate = pv::DateSerial(2024, 9, 12);
    expected.week(2).Score[1] = 210;
    expected.week(2).Score[2] = 188;
    expected.week(2).Score[3] = 169;
    EXPECT_TRUE(lg == expected);
}

TEST(OldSeasonName, OnlyAFileNameAlonePasses)
{
    // The "a" is written \x61 because a hex escape takes in every hex digit that follows, and
    // "\xA9ason" would run on into the "a".
    for (const char* good : {"myseason", "FALL98", "fall 98", "s\xC3\xA9\x61son"})
        EXPECT_TRUE(pv::CheckOldSeasonName(good).ok()) << good;
    // A separator, a colon, a dot, a control character or nothing but blanks is enough for
    // refusal, and all give the same reason.
    for (const char* bad : {"", "   ", "../pvale", "a/b", "a\\b", "C:x", "fall98.sum", ".hidden", "tab\tname"}) {
        const pv::Status checked = pv::CheckOldSeasonName(bad);
        EXPECT_EQ(checked.reason, pv::OldSeasonNameRule) << bad;
    }
}

// Gives each test a folder of its own that is also the working folder, so a bare name and folder()
// / name mean the same file.
class ImportFileTest : public pvtest::TempFolderTest {};

TEST_F(ImportFileTest, FindsTheNameOrTheOneDifferingInCaseOnly)
{
    const std::filesystem::path here = folder();
    EXPECT_FALSE(pv::FindImportFile(here, "myseason.sum"));
    pvtest::WriteFile(here / "MYSEASON.SUM", "x");
    EXPECT_EQ(pv::FindImportFile(here, "myseason.sum"), here / "MYSEASON.SUM");
    // Now both spellings exist, and the exact one wins. This needs a file system that tells upper
    // from lower case; elsewhere the two names would be one file.
    pvtest::WriteFile(here / "myseason.sum", "x");
    EXPECT_EQ(pv::FindImportFile(here, "myseason.sum"), here / "myseason.sum");

    // Folders and hidden files are not import files.
    std::filesystem::create_directory(here / "Import.txt");
    // The folder matches "import.txt" but for case, and the hidden file but for its dot. Neither
    // may be taken.
    pvtest::WriteFile(here / ".import.txt", "x");
    EXPECT_FALSE(pv::FindImportFile(here, "import.txt"));
    pvtest::WriteFile(here / "IMPORT.TXT", "x");
    EXPECT_EQ(pv::FindImportFile(here, "import.txt"), here / "IMPORT.TXT");
    // The working folder (each test runs in its folder) gives names alone.
    EXPECT_EQ(pv::FindImportFile({}, "import.txt"), std::filesystem::path("IMPORT.TXT"));
    EXPECT_EQ(pv::FindImportFile({}, "myseason.sum"), std::filesystem::path("myseason.sum"));

    // A pipe is found, so that its reader refuses it by name instead of
    // calling it missing.
    ASSERT_EQ(::mkfifo("OLD.GMS", 0666), 0);
    EXPECT_EQ(pv::FindImportFile({}, "old.gms"), std::filesystem::path("OLD.GMS"));
}

TEST_F(ImportFileTest, FileReadersNameTheFile)
{
    ImportedScores scores;
    // The folder is still empty, so this is the missing file. Only its name is looked for, not the
    // rest of the wording.
    EXPECT_NE(pv::ReadRawScoresFile("import.txt", scores).reason.find("import.txt"), std::string::npos);

    pvtest::WriteFile("import.txt", Text({"9/5/24 178 195", "9/12/24 x 1"}));
    EXPECT_EQ(pv::ReadRawScoresFile("import.txt", scores).reason, "import.txt, line 2: \"x\" is not a score.");

    // One byte over the limit is the smallest size that must be refused.
    pvtest::WriteFile("big.gms", std::string(pv::MaxImportFileSize + 1, ' '));
    EXPECT_NE(pv::ReadGameScoresFile("big.gms", scores).reason.find("too large"), std::string::npos);

    pvtest::WriteFile("s.sum", Text(SummaryLines()));
    SeasonSummary summary;
    ASSERT_TRUE(pv::ReadSeasonSummaryFile("s.sum", summary).ok());
    EXPECT_EQ(summary.bowler, "Jane Doe");
}

}  // namespace
