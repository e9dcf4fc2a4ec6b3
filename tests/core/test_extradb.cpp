/*
 * Checks a file-backed store that keeps bowling frames per league, date and game, together with
 * handicap settings per league. The tests run in a temporary folder and open the database by a
 * relative name. They write through one connection and often read through a fresh one, so what is
 * compared has been through the file. Connections are closed before the file's bytes or
 * permissions are changed from outside. Later tests cover refused files, read-only access,
 * whole-database copies, the program-wide instance, and a child process killed in the middle of
 * saving.
 */
#include "core/extradb.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

using pv::ExtraDatabase;
using pv::FrameBall;
using pv::FrameBalls;
using pv::GameFrames;
using pv::HandicapSettings;
using pv::Status;

// A relative name, so opens, existence checks and direct edits of the file meet only while the
// working folder stays the same.
constexpr const char* Database = "pvale-extra.db";
const std::string LeagueA = "0123456789abcdef0123456789abcdef";
const std::string LeagueB = "fedcba9876543210fedcba9876543210";
// The two dates are seven days apart, which leaves Week2 + 7 (45314) free as a target for moves.
// Whole numbers are exact in a double, so dates can be compared with plain equality.
constexpr double Week1 = 45300.0;
constexpr double Week2 = 45307.0;

// A game with every kind of ball the text of a row must keep: pin detail, a
// count-only ball, a foul first ball, a leave of back-row pins, three balls
// in the tenth. Its balls need not make a valid game: the database keeps
// what it is given.
GameFrames Game(double date, int game, int total, int firstDown = 9)
{
    // The total is taken as given and not worked out from the balls, so two games can differ in
    // total, in first ball, or in both.
    GameFrames frames;
    frames.weekDate = date;
    frames.game = game;
    frames.total = total;
    // Each entry gives frame, ball, pins knocked down, pins left standing and foul. An empty
    // standing set means that only the count is known, which must stay distinct from NoPins. With
    // firstDown 8 the first ball still leaves just pin 10, so the entry contradicts itself and
    // must come back unchanged all the same.
    frames.balls = {
        {1, 1, firstDown, pv::PinBit(10), false},
        {1, 2, 1, pv::NoPins, false},
        {2, 1, 0, pv::FullRack, true},
        {2, 2, 7, std::nullopt, false},
        {3, 1, 8, static_cast<pv::PinSet>(pv::PinBit(7) | pv::PinBit(10)), false},
        {10, 1, 10, pv::NoPins, false},
        {10, 2, 10, pv::NoPins, false},
        {10, 3, 0, std::nullopt, true},
    };
    return frames;
}

using Key = std::tuple<std::string, double, int>;

class ExtraDatabaseTest : public pvtest::TempFolderTest {
protected:
    // EXPECT is used because ASSERT needs a function returning void. A refused open is therefore
    // recorded as a failure but execution goes on, and callers that dereference the result check
    // it first where a null would crash.
    std::unique_ptr<ExtraDatabase> open(const std::filesystem::path& file = Database)
    {
        std::unique_ptr<ExtraDatabase> db;
        Status opened = ExtraDatabase::Open(file, db);
        EXPECT_TRUE(opened) << opened.reason;
        return db;
    }

    // A failed read fails the test even when the caller only looks for an empty list, so "no rows"
    // is never mistaken for "could not read".
    static std::vector<GameFrames> framesOf(ExtraDatabase& db, const std::string& id)
    {
        std::vector<GameFrames> out;
        Status read = db.FramesOf(id, out);
        EXPECT_TRUE(read) << read.reason;
        return out;
    }

    // Every stored game's league, date and game, in the order read.
    static std::vector<Key> keysOf(ExtraDatabase& db)
    {
        std::vector<Key> keys;
        // League A comes before league B, and within a league the store's own order is kept.
        // Expected lists are compared element by element, so they must be written in this same
        // order.
        for (const std::string& id : {LeagueA, LeagueB})
            for (const GameFrames& game : framesOf(db, id)) keys.emplace_back(id, game.weekDate, game.game);
        return keys;
    }

    // Compares field by field, so that a failure names the part that was lost.
    static void expectSame(const GameFrames& actual, const GameFrames& expected)
    {
        EXPECT_EQ(actual.weekDate, expected.weekDate);
        EXPECT_EQ(actual.game, expected.game);
        EXPECT_EQ(actual.total, expected.total);
        EXPECT_EQ(actual.balls, expected.balls);
    }
};

TEST_F(ExtraDatabaseTest, FramesRoundTripInDateAndGameOrderPerLeague)
{
    auto db = open();
    ASSERT_TRUE(db);
    const GameFrames later = Game(Week2, 1, 180);
    const GameFrames second = Game(Week1, 2, 150);
    const GameFrames first = Game(Week1, 1, 120);
    // Saved latest first, so the ascending order checked below has to come from the read and not
    // from the order of insertion.
    for (const GameFrames& game : {later, second, first}) ASSERT_TRUE(db->SaveFrames(LeagueA, game));
    ASSERT_TRUE(db->SaveFrames(LeagueB, Game(Week1, 1, 99)));

    // A second save of the same date and game replaces the first.
    const GameFrames replaced = Game(Week1, 2, 151, 8);
    // Both the total (150 to 151) and the first ball (9 to 8) change, so a replacement that kept
    // the old balls would show up.
    ASSERT_TRUE(db->SaveFrames(LeagueA, replaced));

    // What a fresh connection reads is what was written.
    db.reset();
    db = open();
    const std::vector<GameFrames> read = framesOf(*db, LeagueA);
    // Four saves went to league A, but two share a key, so three games remain.
    ASSERT_EQ(read.size(), 3u);
    expectSame(read[0], first);
    expectSame(read[1], replaced);
    expectSame(read[2], later);
    // This game has the same date and number as one of league A's, so it survives only if the
    // league is part of the key.
    ASSERT_EQ(framesOf(*db, LeagueB).size(), 1u);
    EXPECT_TRUE(framesOf(*db, "no such league").empty());

    // A league without an identity has nowhere to keep frames.
    const Status refused = db->SaveFrames("", first);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.reason.find("no identity"), std::string::npos) << refused.reason;
    EXPECT_FALSE(db->SaveHandicap("", HandicapSettings{}));
    // Reading with an empty identity succeeds and finds nothing; only the saves are refused.
    EXPECT_TRUE(framesOf(*db, "").empty());
}

TEST_F(ExtraDatabaseTest, HandicapSettingsRoundTripWithTheirEmptyFields)
{
    auto db = open();
    HandicapSettings none;
    // A league without stored settings is a successful read that yields the defaults, not an
    // error.
    ASSERT_TRUE(db->HandicapOf(LeagueA, none));
    EXPECT_EQ(none, HandicapSettings{});

    const HandicapSettings full{true, 210, 80, 40, 175};
    // The last two fields are optional and must come back empty, not as zero.
    const HandicapSettings empty{true, 200, 100, std::nullopt, std::nullopt};
    ASSERT_TRUE(db->SaveHandicap(LeagueA, full));
    ASSERT_TRUE(db->SaveHandicap(LeagueB, empty));
    db.reset();
    db = open();
    HandicapSettings read;
    ASSERT_TRUE(db->HandicapOf(LeagueA, read));
    EXPECT_EQ(read, full);
    // The variable still holds league A's 40 and 175, so the read has to clear the optional fields
    // as well as set the others.
    ASSERT_TRUE(db->HandicapOf(LeagueB, read));
    EXPECT_EQ(read, empty);

    // Saving the defaults over full settings must leave none of the old values behind.
    ASSERT_TRUE(db->SaveHandicap(LeagueA, HandicapSettings{}));
    ASSERT_TRUE(db->HandicapOf(LeagueA, read));
    EXPECT_EQ(read, HandicapSettings{});
}

// Starting from league A with games 1 to 3 of week 1 and game 1 of week 2,
// league B with game 1 of week 1, and settings for both.
TEST_F(ExtraDatabaseTest, RemovalsMovesAndReplacementsTouchTheirRowsOnly)
{
    // One change applied to the starting rows, with the keys that must remain, in keysOf order,
    // and whether each league's settings are still switched on.
    struct Case {
        const char* name;
        std::function<Status(ExtraDatabase&)> change;
        std::vector<Key> left;
        bool settingsOfA;
        bool settingsOfB;
    };
    // Moving week 1 onto week 2 brings games 1 to 3 to a date that already has a game 1. The two
    // games numbered 1 share a key, so league A goes from four rows to three.
    const std::vector<Case> cases = {
        {"one game",
         [](ExtraDatabase& db) { return db.RemoveGameFrames(LeagueA, Week1, 2); },
         {{LeagueA, Week1, 1}, {LeagueA, Week1, 3}, {LeagueA, Week2, 1}, {LeagueB, Week1, 1}},
         true,
         true},
        {"one week",
         [](ExtraDatabase& db) { return db.RemoveWeekFrames(LeagueA, Week1); },
         {{LeagueA, Week2, 1}, {LeagueB, Week1, 1}},
         true,
         true},
        {"games above 1",
         [](ExtraDatabase& db) { return db.RemoveFramesAbove(LeagueA, 1); },
         {{LeagueA, Week1, 1}, {LeagueA, Week2, 1}, {LeagueB, Week1, 1}},
         true,
         true},
        {"a league", [](ExtraDatabase& db) { return db.RemoveLeague(LeagueA); }, {{LeagueB, Week1, 1}}, false, true},
        {"a week moved to a free date",
         [](ExtraDatabase& db) { return db.MoveWeekFrames(LeagueA, Week1, Week2 + 7); },
         {{LeagueA, Week2, 1},
          {LeagueA, Week2 + 7, 1},
          {LeagueA, Week2 + 7, 2},
          {LeagueA, Week2 + 7, 3},
          {LeagueB, Week1, 1}},
         true,
         true},
        {"a week moved onto another's date",
         [](ExtraDatabase& db) { return db.MoveWeekFrames(LeagueA, Week1, Week2); },
         {{LeagueA, Week2, 1}, {LeagueA, Week2, 2}, {LeagueA, Week2, 3}, {LeagueB, Week1, 1}},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous connection ended with its loop pass, so the file can be deleted and each
        // case starts from nothing.
        std::filesystem::remove(Database);
        auto db = open();
        for (int game = 1; game <= 3; ++game) ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, game, 100 + game)));
        ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week2, 1, 200)));
        ASSERT_TRUE(db->SaveFrames(LeagueB, Game(Week1, 1, 50, 5)));
        const HandicapSettings settingsA{true, 220, 90, 50, std::nullopt};
        ASSERT_TRUE(db->SaveHandicap(LeagueA, settingsA));
        ASSERT_TRUE(db->SaveHandicap(LeagueB, HandicapSettings{true, 200, 80, std::nullopt, 150}));

        Status changed = c.change(*db);
        ASSERT_TRUE(changed) << changed.reason;
        EXPECT_EQ(keysOf(*db), c.left);
        // Both leagues were saved with the switch on, so a value of false here means the settings
        // were removed and the defaults were read.
        HandicapSettings a, b;
        ASSERT_TRUE(db->HandicapOf(LeagueA, a));
        ASSERT_TRUE(db->HandicapOf(LeagueB, b));
        EXPECT_EQ(a.on, c.settingsOfA);
        EXPECT_EQ(b.on, c.settingsOfB);
    }
}

TEST_F(ExtraDatabaseTest, AMissingFileReadsEmptyAndOnlyAWriteCreatesIt)
{
    // Opening succeeds without a file and does not create one.
    auto db = open();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->file(), Database);
    EXPECT_TRUE(framesOf(*db, LeagueA).empty());
    HandicapSettings settings;
    EXPECT_TRUE(db->HandicapOf(LeagueA, settings));
    // Removals have nothing to remove.
    EXPECT_TRUE(db->RemoveWeekFrames(LeagueA, Week1));
    EXPECT_TRUE(db->RemoveFramesAbove(LeagueA, 1));
    EXPECT_TRUE(db->RemoveGameFrames(LeagueA, Week1, 1));
    EXPECT_TRUE(db->RemoveLeague(LeagueA));
    EXPECT_TRUE(db->MoveWeekFrames(LeagueA, Week1, Week2));
    // Must come after the reads and removals and before the first save, since it shows that none
    // of them created the file.
    EXPECT_FALSE(std::filesystem::exists(Database));

    ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, 1, 120)));
    EXPECT_TRUE(std::filesystem::exists(Database));
    // The rollback journal is gone once the write is done: one file holds it all.
    EXPECT_FALSE(std::filesystem::exists(std::string(Database) + "-journal"));
    EXPECT_EQ(framesOf(*db, LeagueA).size(), 1u);
}

TEST_F(ExtraDatabaseTest, AFileThatIsNoDatabaseOfOursIsRefusedNamingIt)
{
    // Each case builds something unusable under the database's name and gives a piece of text that
    // the refusal must contain.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"text", [] { pvtest::WriteFile(Database, std::string(3000, 'x')); }, "damaged"},
        {"a torn database",
         [] {
             {
                 // The inner block ends the connection before the file is read and overwritten as
                 // plain bytes.
                 std::unique_ptr<ExtraDatabase> db;
                 ASSERT_TRUE(ExtraDatabase::Open(Database, db));
                 // Nine games make the file longer than one page of 4096 bytes; the size check
                 // below confirms there is a second page to damage.
                 for (int game = 1; game <= 9; ++game) ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, game, game)));
             }
             std::string bytes = pvtest::ReadFile(Database);
             ASSERT_GT(bytes.size(), 4096u);
             // Page 2 onwards overwritten: the header still reads.
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
             pvtest::WriteFile(Database, bytes);
         },
         "damaged"},
        {"a later layout",
         [] {
             {
                 std::unique_ptr<ExtraDatabase> db;
                 ASSERT_TRUE(ExtraDatabase::Open(Database, db));
                 ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, 1, 1)));
             }
             // The layout version is the header's user version (offset 60).
             std::string bytes = pvtest::ReadFile(Database);
             // The version is a four-byte number with its highest byte first, so offset 63 is its
             // lowest byte and the stored version becomes 9.
             bytes[63] = 9;
             pvtest::WriteFile(Database, bytes);
         },
         "newer version"},
        {"a folder", [] { std::filesystem::create_directory(Database); }, "not an ordinary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Database);
        c.make();
        std::unique_ptr<ExtraDatabase> db;
        const Status opened = ExtraDatabase::Open(Database, db);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.reason.find(Database), std::string::npos) << opened.reason;
        EXPECT_NE(opened.reason.find(c.cause), std::string::npos) << opened.reason;
        // A refused open must leave the caller's pointer null.
        EXPECT_FALSE(db);

        Status status;
        // The program-wide accessor opens the same file, so it must give null and the same reason
        // as the direct open.
        EXPECT_EQ(pv::TheExtraDatabase(&status), nullptr);
        EXPECT_EQ(status.reason, opened.reason);
        // Clears the program-wide state, so the next case is judged on its own file.
        pv::ResetExtraDatabase();
    }
}

TEST_F(ExtraDatabaseTest, AReadOnlyFileIsReadButNotWritten)
{
    {
        // This connection is closed before the permissions change, so the open below meets a file
        // that is already read-only.
        auto db = open();
        ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, 1, 120)));
    }
    const std::string before = pvtest::ReadFile(Database);
    ::chmod(Database, 0444);
    auto db = open();
    ASSERT_TRUE(db);
    EXPECT_EQ(framesOf(*db, LeagueA).size(), 1u);
    // The removal targets a week that has a row. On a missing file a removal succeeds because
    // there is nothing to do; here it must fail.
    const std::vector<std::function<Status()>> writes = {
        [&] { return db->SaveFrames(LeagueA, Game(Week2, 1, 1)); },
        [&] { return db->RemoveWeekFrames(LeagueA, Week1); },
        [&] { return db->SaveHandicap(LeagueA, HandicapSettings{}); },
    };
    for (const auto& write : writes) {
        const Status written = write();
        EXPECT_FALSE(written);
        EXPECT_NE(written.reason.find(Database), std::string::npos) << written.reason;
        EXPECT_NE(written.reason.find("read-only"), std::string::npos) << written.reason;
    }
    // Compared byte for byte, so a refused write may not alter even the header.
    EXPECT_EQ(pvtest::ReadFile(Database), before);

    // Made writable again, the same database takes writes.
    ::chmod(Database, 0644);
    // Uses the connection opened while the file was read-only, so the refusal must not stick to
    // it.
    EXPECT_TRUE(db->SaveFrames(LeagueA, Game(Week2, 1, 1)));
    // Two games also show that the refused removal left week 1 in place.
    EXPECT_EQ(framesOf(*db, LeagueA).size(), 2u);
}

TEST_F(ExtraDatabaseTest, CopyToAndReplaceWithCarryTheWholeDatabase)
{
    auto db = open();
    ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, 1, 120)));
    ASSERT_TRUE(db->SaveHandicap(LeagueA, HandicapSettings{true, 220, 90, 40, 180}));

    // A stale tail of a killed copy does not take part.
    pvtest::WriteFile("copy.db.new", "stale");
    // The target already exists and is not a database, so the copy has to replace it and not open
    // it.
    pvtest::WriteFile("copy.db", "old copy");
    ASSERT_TRUE(db->CopyTo("copy.db"));
    EXPECT_FALSE(std::filesystem::exists("copy.db.new"));
    EXPECT_FALSE(std::filesystem::exists("copy.db-journal"));

    // Changes after the copy are undone by putting it back.
    ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week2, 1, 200)));
    ASSERT_TRUE(db->RemoveGameFrames(LeagueA, Week1, 1));
    ASSERT_TRUE(db->SaveHandicap(LeagueA, HandicapSettings{}));
    // The connection stays open across the replacement, and the reads that follow go through it.
    ASSERT_TRUE(db->ReplaceWith("copy.db"));
    std::vector<GameFrames> read = framesOf(*db, LeagueA);
    // Week 1's game is back and week 2's is gone, so the copy replaces the rows and is not merged
    // into them.
    ASSERT_EQ(read.size(), 1u);
    expectSame(read[0], Game(Week1, 1, 120));
    HandicapSettings settings;
    ASSERT_TRUE(db->HandicapOf(LeagueA, settings));
    // 40 is the fourth value saved before the copy; the defaults saved after it would not give it.
    EXPECT_EQ(settings.maximum, 40);

    // A second connection to the file sees the same.
    auto other = open();
    EXPECT_EQ(framesOf(*other, LeagueA).size(), 1u);

    // A damaged or missing source leaves the database as it was.
    pvtest::WriteFile("damaged.db", std::string(2000, 'z'));
    for (const char* source : {"damaged.db", "missing.db"}) {
        const Status replaced = db->ReplaceWith(source);
        EXPECT_FALSE(replaced);
        // The reason must name the source, since that is the file at fault and not the database
        // being replaced.
        EXPECT_NE(replaced.reason.find(source), std::string::npos) << replaced.reason;
    }
    EXPECT_EQ(framesOf(*db, LeagueA).size(), 1u);
}

TEST_F(ExtraDatabaseTest, ACopyOfAMissingDatabaseIsAnEmptyOne)
{
    auto db = open();
    // Copying writes a usable database to the target even though the source file does not exist,
    // and still does not create the source.
    ASSERT_TRUE(db->CopyTo("copy.db"));
    EXPECT_FALSE(std::filesystem::exists(Database));
    auto copy = open("copy.db");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(framesOf(*copy, LeagueA).empty());

    // Putting the empty copy back empties a database that has rows.
    ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, 1, 120)));
    ASSERT_TRUE(db->ReplaceWith("copy.db"));
    EXPECT_TRUE(framesOf(*db, LeagueA).empty());
}

TEST_F(ExtraDatabaseTest, TheProgramsDatabaseIsInTheWorkingFolderAndResetsWithTheStore)
{
    Status status;
    ExtraDatabase* db = pv::TheExtraDatabase(&status);
    ASSERT_NE(db, nullptr) << status.reason;
    // Repeated calls give the same object, and the status argument may be left out. The caller
    // does not own the pointer.
    EXPECT_EQ(pv::TheExtraDatabase(), db);
    ASSERT_TRUE(db->SaveFrames(LeagueA, Game(Week1, 1, 120)));
    EXPECT_TRUE(std::filesystem::exists(folder() / Database));

    // After the file is replaced from outside, the reset store opens it anew.
    {
        // The inner block closes this connection before its file is renamed over the program's
        // database.
        auto other = open("other.db");
        ASSERT_TRUE(other->SaveFrames(LeagueB, Game(Week1, 1, 1)));
    }
    std::filesystem::rename("other.db", Database);
    pv::ResetStore();
    // The pointer must be fetched again, because the one from before the reset may no longer be
    // used.
    db = pv::TheExtraDatabase(&status);
    ASSERT_NE(db, nullptr) << status.reason;
    // League A's row was only in the old file and league B's only in the new one, so the two
    // checks together show which file is being read.
    EXPECT_TRUE(framesOf(*db, LeagueA).empty());
    EXPECT_EQ(framesOf(*db, LeagueB).size(), 1u);
}

// A child saves one game's frames over and over, alternating two versions;
// killed at any moment, it leaves a database that opens whole and holds one
// version or the other.
TEST_F(ExtraDatabaseTest, AFrameSaveKilledAtAnyMomentLeavesTheOldOrTheNewFrames)
{
    // The versions differ in total and in first ball, so a mix, such as total 120 with a first
    // ball of 8, fails the comparison.
    const GameFrames versionA = Game(Week1, 1, 120, 9);
    const GameFrames versionB = Game(Week1, 1, 130, 8);
    // Kills fall within about three saves, measured here, so that they land
    // inside saves and after completed ones on a fast disk and a slow one.
    long longestDelay = 0;
    {
        auto db = open();
        ASSERT_TRUE(db->SaveFrames(LeagueA, versionB));
        const auto start = std::chrono::steady_clock::now();
        // Even passes write version B and odd ones version A, so the eighth save leaves version A.
        // The child begins with version B, so its first save is a real change.
        for (int k = 0; k < 8; ++k) ASSERT_TRUE(db->SaveFrames(LeagueA, k % 2 == 0 ? versionB : versionA));
        const auto saveTime =
            std::chrono::duration_cast<std::chrono::microseconds>((std::chrono::steady_clock::now() - start) / 8);
        // Three times the average save, kept between 1 and 30 milliseconds: a save of 400
        // microseconds gives 1200, one of 200 is raised from 600 to 1000, and one of 20000 is cut
        // from 60000 to 30000.
        longestDelay = std::clamp<long>(saveTime.count() * 3, 1000, 30000);
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, longestDelay);
    int journalLeft = 0;
    // The file holds 120 before the first kill, so finding 130 as well proves that a child
    // completed a save.
    std::set<int> totalsSeen;
    const auto begin = std::chrono::steady_clock::now();
    // Stops after 40 kills or once two seconds have passed, whichever comes first, so a slow disk
    // does not drag the test out.
    for (int kill = 0; kill < 40 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(2); ++kill) {
        // Empties the output buffers first, so the child does not inherit a copy of pending text.
        std::fflush(nullptr);
        // The parent has no connection of its own open at this point; an SQLite connection must
        // not be carried across a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, never by returning, so it does not run the parent's test
        // cleanup or go on with the remaining tests. Without an error its loop runs until the
        // kill.
        if (child == 0) {
            std::unique_ptr<ExtraDatabase> db;
            if (!ExtraDatabase::Open(Database, db)) ::_exit(1);
            for (int k = 0;; ++k) {
                if (!db->SaveFrames(LeagueA, k % 2 == 0 ? versionB : versionA)) ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting ensures that the child is gone and writes nothing more before the files are
        // examined.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself (seed " << seed << ")";
        // Has to come before the open below, because recovery from a leftover journal rolls back
        // the unfinished save and removes the journal.
        if (std::filesystem::exists(std::string(Database) + "-journal")) ++journalLeft;

        auto db = open();
        ASSERT_TRUE(db) << "seed " << seed;
        const std::vector<GameFrames> read = framesOf(*db, LeagueA);
        // Both versions share one key, so any count other than one means a lost or doubled row.
        ASSERT_EQ(read.size(), 1u) << "seed " << seed;
        ASSERT_TRUE(read[0].total == 120 || read[0].total == 130) << "seed " << seed;
        // The total selects which version to expect, and the balls must then belong to that same
        // version.
        expectSame(read[0], read[0].total == 120 ? versionA : versionB);
        totalsSeen.insert(read[0].total);
    }
    std::cout << "kill test: seed " << seed << ", " << journalLeft << " kills left a journal\n";
    EXPECT_EQ(totalsSeen.size(), 2u) << "no kill landed after a completed save";
    EXPECT_GT(journalLeft, 0) << "no kill landed inside a save";
}

}  // namespace
