/*
 * Checks how the frames of a league's games are written as CSV text, read back, and kept in a file
 * beside the league's scores and league files. The first tests work on text in memory: exact
 * output, loosely formatted input, refusals that name row and column, and games whose rows are
 * mixed. The FramesCsvFiles tests then write real files in a temporary folder, and the last two
 * also use the datafile and its extra database, which must be set up before leagues are exported
 * or imported. ExpectSameGames compares the games throughout.
 */
#include "core/framescsv.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/extradb.h"
#include "core/leaguecsv.h"
#include "core/store.h"
#include "fixtures.h"
#include "framesfixture.h"

namespace {

using pv::GameFrames;
using pv::League;
using pvtest::BallsOf;
using pvtest::FramesLeague;
using pvtest::FramesLeagueGames;
using pvtest::GameOf;

// The three bytes of the UTF-8 byte order mark, which the writer puts before the header.
const std::string Bom = "\xEF\xBB\xBF";
const std::string Header = "Week,Date,Game,Frame,Ball,Down,Standing,Foul\r\n";

// The sizes are asserted first because the loop indexes both lists. A failed assertion leaves only
// this function, so the calling test carries on.
void ExpectSameGames(const std::vector<GameFrames>& got, const std::vector<GameFrames>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i));
        EXPECT_EQ(got[i].weekDate, expected[i].weekDate);
        EXPECT_EQ(got[i].game, expected[i].game);
        EXPECT_EQ(got[i].balls, expected[i].balls);
        EXPECT_EQ(got[i].total, expected[i].total);
    }
}

// The stored games the file carries: all but the one dated no week.
std::vector<GameFrames> WrittenGames()
{
    // Dropping the last element works only while the fixture keeps the game without a week at the
    // end of its list.
    std::vector<GameFrames> games = FramesLeagueGames();
    games.pop_back();
    return games;
}

TEST(FramesCsv, WritesOneRowPerBallInDateAndGameOrder)
{
    const League lg = FramesLeague();
    // Week 2 is given before week 1 to show that the writer sorts. The balls cover what Standing
    // can hold: "?" for a count only, pin numbers, and an empty cell when nothing is left
    // standing, as after a strike.
    const std::vector<GameFrames> games = {
        GameOf(pvtest::FramesWeek2(), 3, BallsOf({{1, 1, 8, "?"}})),
        GameOf(pvtest::FramesWeek1(), 2,
               BallsOf({{1, 1, 0, "1 2 3 4 5 6 7 8 9 10", true}, {1, 2, 8, "7 10"}, {2, 1, 10, ""}})),
        GameOf(pv::DateSerial(2026, 12, 25), 1, BallsOf({{1, 1, 10, ""}})),  // no week of that date
    };
    EXPECT_EQ(pv::FramesCsvOf(lg, games), Bom + Header +
                                              "1,2026-09-14,2,1,1,0,1 2 3 4 5 6 7 8 9 10,F\r\n"
                                              "1,2026-09-14,2,1,2,8,7 10,\r\n"
                                              "1,2026-09-14,2,2,1,10,,\r\n"
                                              "2,2026-09-21,3,1,1,8,?,\r\n");
    // Counts the games that reach the file: the one dated outside the league's weeks is left out
    // here as in the text.
    EXPECT_EQ(pv::FramesCsvGames(lg, games), 2);
    EXPECT_EQ(pv::FramesCsvOf(lg, {}), Bom + Header);
}

TEST(FramesCsv, GamesComeBackExactly)
{
    const League lg = FramesLeague();
    std::vector<GameFrames> back;
    // The text is passed in directly; the name serves only to open the refusals, and no such file
    // exists.
    const pv::Status read = pv::ParseFramesCsv(pv::FramesCsvOf(lg, FramesLeagueGames()), "x-frames.csv", lg, back);
    ASSERT_TRUE(read.ok()) << read.reason;
    ExpectSameGames(back, WrittenGames());
}

TEST(FramesCsv, ReadsTheFileAsSpreadsheetsSaveIt)
{
    // The text below also lacks a byte order mark, and its games stop after a frame or less, so
    // neither the mark nor a finished game is required.
    const League lg = FramesLeague();
    // Columns in another order and letter case, LF line ends, an empty row,
    // short dates, "f", a leave's pins in any order, blanks around cells.
    const std::string text =
        "foul,STANDING,down,Ball,Frame,game,date,week\n"
        "f,1 2 3 4 5 6 7 8 9 10,0,1,1,2,9/14/2026,1\n"
        ",,,,,,,\n"
        ", 10 7 ,8,2,1,2,2026/09/14, 1\n"
        ",?,8,1,1,1,2026-09-21,2\n";
    std::vector<GameFrames> back;
    const pv::Status read = pv::ParseFramesCsv(text, "x-frames.csv", lg, back);
    ASSERT_TRUE(read.ok()) << read.reason;
    // The pins "10 7" must come back as the same set as "7 10", and "?" as a ball whose standing
    // pins are unknown.
    ExpectSameGames(
        back, {GameOf(pvtest::FramesWeek1(), 2, BallsOf({{1, 1, 0, "1 2 3 4 5 6 7 8 9 10", true}, {1, 2, 8, "7 10"}})),
               GameOf(pvtest::FramesWeek2(), 1, BallsOf({{1, 1, 8, "?"}}))});
}

// Why the frame entry refuses a ball after `before`: the sentence that ends
// the file's refusal.
std::string EntryRefusal(const pv::FrameBalls& before, pvtest::BallRow row)
{
    // The wording is taken from RefusalOfBall itself, so the cases below check that the reader
    // passes that sentence on unchanged and puts the right row and column before it.
    return pv::RefusalOfBall(before, BallsOf({row}).front());
}

// Ten frames of nine and a miss as rows of week 1, game 1.
std::string TenFramesOfNineAndMiss()
{
    // Both balls leave pin 10, so every frame is open. The twenty rows follow the header as rows 2
    // to 21, and a row added after them is row 22.
    std::string rows;
    for (int f = 1; f <= 10; ++f)
        rows +=
            "1,2026-09-14,1," + std::to_string(f) + ",1,9,10,\r\n1,2026-09-14,1," + std::to_string(f) + ",2,0,10,\r\n";
    return rows;
}

TEST(FramesCsv, RefusesNamingTheFileTheRowAndTheColumn)
{
    const League lg = FramesLeague();
    // This row and afterFirst describe the same ball, once as file text and once as the frame
    // entry holds it. They must be changed together, or the expected refusals no longer fit.
    const std::string first = "1,2026-09-14,1,1,1,8,7 10,\r\n";
    const pv::FrameBalls afterFirst = BallsOf({{1, 1, 8, "7 10"}});
    // The same game as the rows of TenFramesOfNineAndMiss, needed to ask for the refusal of a
    // third ball in an open tenth.
    const pv::FrameBalls nineAndMiss = pvtest::NineAndMiss();
    struct Case {
        std::string text;  // after the byte order mark
        std::string refusal;
    };
    // The cases go from the header over the shape of a row and its single cells to balls that do
    // not fit the game. For these the column depends on the fault: after an 8 leaving 7-10, three
    // more pins are blamed on Down, a standing 9 on Standing, a jump to frame 2 on Frame. Rows are
    // counted from the header as row 1.
    const Case cases[] = {
        {"", "x-frames.csv: the file is empty."},
        {"Week,Date,Game,Frame,Ball,Down,Pins,Foul\r\n",
         "x-frames.csv, row 1, column \"Pins\": this is not a column of the frames."},
        {"Week,Date,Game,Frame,Ball,Down,Standing,Foul,Ball\r\n",
         "x-frames.csv, row 1, column \"Ball\": the column is named twice."},
        {"Week,Date,Game,Frame,Ball,Down,Standing\r\n", "x-frames.csv, row 1: the column \"Foul\" is missing."},
        {Header + "1,2026-09-14,1,1,1,8\r\n", "x-frames.csv, row 2: the row has 6 fields where the header has 8."},
        {Header + "\"1,2026-09-14,1,1,1,8,,\r\n", "x-frames.csv, row 2: "},  // the CSV reader's own reason follows
        {Header + "0,2026-09-14,1,1,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Week\": \"0\" is not a week number from 1 to 99."},
        {Header + ",2026-09-14,1,1,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Week\": \"\" is not a week number from 1 to 99."},
        {Header + "3,2026-09-14,1,1,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Week\": week 3 is not in the scores file."},
        {Header + "1,2026-09-21,1,1,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Date\": \"2026-09-21\" is not the date of week 1 (2026-09-14)."},
        {Header + "1,14/09/2026,1,1,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Date\": " + pv::CsvDateProblem("14/09/2026") + "."},
        {Header + "1,2026-09-14,10,1,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Game\": \"10\" is not a game from 1 to 9."},
        {Header + "1,2026-09-14,1,11,1,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Frame\": \"11\" is not a frame from 1 to 10."},
        {Header + "1,2026-09-14,1,1,4,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Ball\": \"4\" is not a ball from 1 to 3."},
        {Header + "1,2026-09-14,1,1,1,2.5,7 10,\r\n",
         "x-frames.csv, row 2, column \"Down\": \"2.5\" is not a number of pins from 0 to 10."},
        {Header + "1,2026-09-14,1,1,1,8,7 11,\r\n",
         "x-frames.csv, row 2, column \"Standing\": \"11\" is not a pin from 1 to 10 (the pins standing go "
         "blank-separated, \"?\" for a ball entered as a count only)."},
        {Header + "1,2026-09-14,1,1,1,8,7-10,\r\n",
         "x-frames.csv, row 2, column \"Standing\": \"7-10\" is not a pin from 1 to 10 (the pins standing go "
         "blank-separated, \"?\" for a ball entered as a count only)."},
        {Header + "1,2026-09-14,1,1,1,8,10 7 10,\r\n",
         "x-frames.csv, row 2, column \"Standing\": pin 10 is given twice."},
        {Header + "1,2026-09-14,1,1,1,8,7 10,X\r\n",
         "x-frames.csv, row 2, column \"Foul\": \"X\" is not \"F\" (a foul) or empty."},
        // Balls the frame entry refuses, each named at the cell that asks for it.
        {Header + first + "1,2026-09-14,1,1,2,3,,\r\n",
         "x-frames.csv, row 3, column \"Down\": " + EntryRefusal(afterFirst, {1, 2, 3, ""})},
        {Header + first + "1,2026-09-14,1,1,2,1,7 9,\r\n",
         "x-frames.csv, row 3, column \"Standing\": " + EntryRefusal(afterFirst, {1, 2, 1, "7 9"})},
        {Header + first + "1,2026-09-14,1,2,1,10,,\r\n",
         "x-frames.csv, row 3, column \"Frame\": " + EntryRefusal(afterFirst, {2, 1, 10, ""})},
        {Header + "1,2026-09-14,1,1,2,8,7 10,\r\n",
         "x-frames.csv, row 2, column \"Ball\": " + EntryRefusal({}, {1, 2, 8, "7 10"})},
        {Header + "1,2026-09-14,1,1,1,3,4 5 6 7 8 9 10,F\r\n",
         "x-frames.csv, row 2, column \"Foul\": " + EntryRefusal({}, {1, 1, 3, "4 5 6 7 8 9 10", true})},
        {Header + TenFramesOfNineAndMiss() + "1,2026-09-14,1,10,3,1,,\r\n",
         "x-frames.csv, row 22, column \"Ball\": " + EntryRefusal(nineAndMiss, {10, 3, 1, ""})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<GameFrames> back;
        const pv::Status read = pv::ParseFramesCsv(Bom + c.text, "x-frames.csv", lg, back);
        ASSERT_FALSE(read.ok());
        // An expected text that ends in a full stop is compared whole. The one that ends in a
        // colon and a blank is only the beginning, because the CSV reader's own words follow it.
        if (c.refusal.back() == '.') {
            EXPECT_EQ(read.reason, c.refusal);
        } else {
            EXPECT_EQ(read.reason.substr(0, c.refusal.size()), c.refusal);
        }
    }
}

// Rows of two games mixed (a spreadsheet sorted by frame): each game takes
// its own balls in the order they come.
TEST(FramesCsv, EachGameTakesItsOwnRows)
{
    const League lg = FramesLeague();
    // Game 2 throws its strike between the two balls of game 1. Were the turn of a ball checked
    // against the row above instead of its own game, the third row would be refused.
    const std::string text = Bom + Header +
                             "1,2026-09-14,1,1,1,9,7,\r\n"
                             "1,2026-09-14,2,1,1,10,,\r\n"
                             "1,2026-09-14,1,1,2,1,,\r\n"
                             "1,2026-09-14,2,2,1,7,1 2 4,\r\n";
    std::vector<GameFrames> back;
    const pv::Status read = pv::ParseFramesCsv(text, "x-frames.csv", lg, back);
    ASSERT_TRUE(read.ok()) << read.reason;
    ExpectSameGames(back, {GameOf(pvtest::FramesWeek1(), 1, BallsOf({{1, 1, 9, "7"}, {1, 2, 1, ""}})),
                           GameOf(pvtest::FramesWeek1(), 2, BallsOf({{1, 1, 10, ""}, {2, 1, 7, "1 2 4"}}))});
}

// Gives each test a scores file path in the temporary folder; the names of the other two files
// derive from it.
class FramesCsvFiles : public pvtest::TempFolderTest {
protected:
    std::filesystem::path scores() const { return folder() / "Night.csv"; }
};

TEST_F(FramesCsvFiles, TheFramesFileTravelsWithThePair)
{
    const League lg = FramesLeague();
    // One call writes the scores, the league and the frames file.
    ASSERT_TRUE(pv::WriteLeagueCsv(scores(), lg, FramesLeagueGames()).ok());
    EXPECT_EQ(pv::FramesFileFor(scores()), folder() / "Night-frames.csv");
    // The file must hold exactly the text made in memory, byte order mark and line ends included.
    EXPECT_EQ(pvtest::ReadFile(folder() / "Night-frames.csv"), pv::FramesCsvOf(lg, FramesLeagueGames()));
    // Any of the three files names the league.
    for (const char* chosen : {"Night.csv", "Night-league.csv", "Night-frames.csv"}) {
        SCOPED_TRACE(chosen);
        League back;
        std::vector<GameFrames> frames;
        const pv::Status read = pv::ReadLeagueCsv(folder() / chosen, back, frames);
        ASSERT_TRUE(read.ok()) << read.reason;
        // Comparing the encoded records covers all that the datafile keeps of a league, without
        // naming its fields one by one.
        EXPECT_TRUE(pvtest::AsString(pv::EncodeRecord(back)) == pvtest::AsString(pv::EncodeRecord(lg)));
        ExpectSameGames(frames, WrittenGames());
    }
    // A league described "Night-frames" keeps its own scores file.
    ASSERT_TRUE(pv::WriteLeagueCsv(folder() / "Day-frames.csv", lg, {}).ok());
    // The name ends like a frames file, but no "Day.csv" stands beside it, so it must be taken as
    // the scores file itself.
    EXPECT_EQ(pv::ScoresFileOfPair(folder() / "Day-frames.csv"), folder() / "Day-frames.csv");

    // A league without frames leaves none behind from an earlier export:
    // the file beside the pair is left holding the header alone.
    League other = pvtest::MakeLeague(2);
    ASSERT_TRUE(pv::WriteLeagueCsv(scores(), other, {}).ok());
    EXPECT_EQ(pvtest::ReadFile(folder() / "Night-frames.csv"), Bom + Header);
    League back;
    // The list starts out filled, so finding it empty proves that reading clears what the caller
    // passed in.
    std::vector<GameFrames> frames = FramesLeagueGames();
    ASSERT_TRUE(pv::ReadLeagueCsv(scores(), back, frames).ok());
    EXPECT_TRUE(frames.empty());
    // Without a frames file the pair is a league without frames.
    std::filesystem::remove(folder() / "Night-frames.csv");
    // Filled again for the same reason: a missing file must clear the list too, and still counts
    // as success.
    frames = FramesLeagueGames();
    ASSERT_TRUE(pv::ReadLeagueCsv(scores(), back, frames).ok());
    EXPECT_TRUE(frames.empty());
}

TEST_F(FramesCsvFiles, AllThreeFilesAreWrittenOrNone)
{
    const League lg = FramesLeague();
    // This export has no frames and makes no frames file, which leaves the name free for the
    // folder created below.
    ASSERT_TRUE(pv::WriteLeagueCsv(scores(), pvtest::MakeLeague(2), {}).ok());
    const std::string before = pvtest::ReadFile(scores());
    // A folder under that name cannot be replaced by a file, so the frames part of the next export
    // must fail.
    std::filesystem::create_directory(folder() / "Night-frames.csv");
    EXPECT_FALSE(pv::WriteLeagueCsv(scores(), lg, FramesLeagueGames()).ok());
    // The scores file still holds the earlier league, so the failed export did not leave new
    // scores beside old frames.
    EXPECT_EQ(pvtest::ReadFile(scores()), before);

    League back;
    std::vector<GameFrames> frames;
    // A folder in that place is refused with a reason and is not treated like a missing frames
    // file, which would read as a league without frames.
    EXPECT_EQ(pv::ReadLeagueCsv(scores(), back, frames).reason,
              "The frames file \"Night-frames.csv\" is a folder, not a file.");
}

// The database of the datafile in the current folder.
pv::ExtraDatabase& Database()
{
    // Receives the reason when no database can be opened, so that the failure message can show it.
    pv::Status status;
    pv::ExtraDatabase* database = pv::TheExtraDatabase(&status);
    EXPECT_NE(database, nullptr) << status.reason;
    return *database;
}

TEST_F(FramesCsvFiles, ExportAllWritesEachLeaguesFrames)
{
    // The names here are relative and resolve against the current folder, where the database is
    // looked for as well.
    pvtest::WriteFile(pv::DatafileName, pvtest::DatafileOf({FramesLeague(), pvtest::MakeLeague(2)}));
    // The game dated no week is stored as well. The export must leave it out, just as FramesCsvOf
    // does in the comparison below.
    for (const GameFrames& game : FramesLeagueGames())
        ASSERT_TRUE(Database().SaveFrames(pvtest::FramesLeagueIdentity, game).ok());
    std::filesystem::create_directory("out");
    int written = 0;
    ASSERT_TRUE(pv::WriteAllLeaguesCsv("out", written).ok());
    // Counts leagues, not files: both are written, though only the first has a frames file.
    EXPECT_EQ(written, 2);
    // The file name starts with the league's place in the datafile, padded to three digits,
    // followed by its description.
    EXPECT_EQ(pvtest::ReadFile("out/001 Frame Night-frames.csv"), pv::FramesCsvOf(FramesLeague(), FramesLeagueGames()));
    EXPECT_FALSE(std::filesystem::exists("out/002 League 2-frames.csv"));
}

TEST_F(FramesCsvFiles, ImportedFramesAreAllTheLeagueHolds)
{
    const League lg = FramesLeague();
    pvtest::WriteFile(pv::DatafileName, pvtest::DatafileOf({pvtest::MakeLeague(2), lg}));
    // Rows under the identity that no other league claims (the database
    // kept beside another datafile) give way to the imported games.
    ASSERT_TRUE(Database()
                    .SaveFrames(pvtest::FramesLeagueIdentity, GameOf(pvtest::FramesWeek2(), 3, pvtest::NineAndMiss()))
                    .ok());
    ASSERT_TRUE(Database()
                    .SaveFrames(pvtest::FramesLeagueIdentity, GameOf(pvtest::FramesWeek1(), 1, pvtest::NineAndMiss()))
                    .ok());
    // The import replaces everything held under the identity. The comparison below includes the
    // number of games, so a leftover row would show.
    ASSERT_TRUE(pv::StoreImportedFrames(lg, WrittenGames()).ok());
    std::vector<GameFrames> stored;
    ASSERT_TRUE(pv::StoredFramesOf(lg, stored).ok());
    ExpectSameGames(stored, WrittenGames());

    // Importing no games is not a step without effect: it removes the games stored just before.
    ASSERT_TRUE(pv::StoreImportedFrames(lg, {}).ok());
    ASSERT_TRUE(pv::StoredFramesOf(lg, stored).ok());
    EXPECT_TRUE(stored.empty());
    // Frames are never stored under an identity two leagues hold.
    pvtest::WriteFile(pv::DatafileName, pvtest::DatafileOf({lg, lg}));
    // With the identity held twice, the games could belong to either league, so the import is
    // refused. Reading still succeeds and finds nothing, so the refused call stored no part of
    // them.
    EXPECT_FALSE(pv::StoreImportedFrames(lg, WrittenGames()).ok());
    ASSERT_TRUE(pv::StoredFramesOf(lg, stored).ok());
    EXPECT_TRUE(stored.empty());
    // A league without an identity holds no frames.
    EXPECT_TRUE(pv::StoredFramesOf(pvtest::MakeLeague(2), stored).ok());
    EXPECT_TRUE(stored.empty());
    // Reading a league without an identity succeeds with an empty list, but storing games for it
    // must fail, since there is nothing to store them under.
    EXPECT_FALSE(pv::StoreImportedFrames(pvtest::MakeLeague(2), WrittenGames()).ok());
}

}  // namespace
