/*
 * Checks a league's handicap from the single game up to the stored settings. The calculations work
 * on leagues built in memory: the average of the earlier weeks gives a week's handicap, which is
 * added to each game bowled. Settings are checked for range both as numbers and as the text of
 * their boxes. The stored tests run in a temporary folder and save settings under the league's
 * identity, so a league needs one before its settings can be saved. An import is identified,
 * appended and only then has its settings stored.
 */
#include "core/handicap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/store.h"
#include "fixtures.h"

namespace pv {
namespace {

// Checks no ranges, so that tests can build settings to be refused. An empty optional is a box
// left blank, which is not the same as 0: a maximum of 0 is refused, an entering average of 0 is
// accepted.
HandicapSettings Settings(int basis, int percentage, std::optional<int> maximum = {}, std::optional<int> entering = {})
{
    HandicapSettings s;
    s.on = true;
    s.basis = basis;
    s.percentage = percentage;
    s.maximum = maximum;
    s.enteringAverage = entering;
    return s;
}

// Weeks count from 1 and lie seven days apart, so Week(2) is 10 September 1996.
double Week(int w) { return DateSerial(1996, 9, 3) + 7.0 * (w - 1); }

// The outer list fills weeks from 1 and each inner list fills games from 1; -1 stands for a game
// missed. An inner list may be shorter than three games.
League ThreeGames(const std::vector<std::vector<int>>& weeks)
{
    League lg;
    lg.GamesPerWeek = 3;
    for (std::size_t w = 0; w < weeks.size(); ++w) {
        lg.week(int(w) + 1).WeekDate = Week(int(w) + 1);
        for (std::size_t g = 0; g < weeks[w].size(); ++g) lg.week(int(w) + 1).Score[g + 1] = std::int16_t(weeks[w][g]);
    }
    return lg;
}

TEST(Handicap, PerGame)
{
    // No average and an average of 0 must stay apart: the first gives no handicap, the second the
    // full 80% of 220 = 176.
    const struct {
        const char* what;
        HandicapSettings settings;
        std::optional<int> average;
        int handicap;
    } cases[] = {
        {"90% of (220 - 173) = 42.3, whole part", Settings(220, 90), 173, 42},
        {"100% of (200 - 150)", Settings(200, 100), 150, 50},
        {"average at the basis", Settings(220, 90), 220, 0},
        {"average above the basis, not below 0", Settings(220, 90), 235, 0},
        {"a maximum of 40 caps 42", Settings(220, 90, 40), 173, 40},
        {"a maximum above the handicap", Settings(220, 90, 50), 173, 42},
        {"no average yet", Settings(220, 90), std::nullopt, 0},
        {"an average of 0", Settings(220, 80), 0, 176},
    };
    for (const auto& c : cases) EXPECT_EQ(HandicapFor(c.settings, c.average), c.handicap) << c.what;

    HandicapSettings off = Settings(220, 90);
    off.on = false;
    EXPECT_EQ(HandicapFor(off, 173), 0);
}

TEST(Handicap, AverageUsed)
{
    // Week 1 averages 173.33; weeks 1 and 2 of the second league are missed.
    const League bowled = ThreeGames({{170, 180, 170}, {160, -1, 200}, {-1, -1, -1}, {150, 150, 150}});
    const League missed = ThreeGames({{-1, -1, -1}, {-1, -1, -1}, {190, 190, 190}});
    const struct {
        const char* what;
        // Refers to the leagues declared above, which outlive the table.
        const League& lg;
        std::optional<int> entering;
        // The week being bowled; its own scores do not count towards the average used. Week 3
        // takes 520 + 360 pins over 3 + 2 games, 880 / 5 = 176, and week 4 the same, as week 3
        // added no game.
        int week;
        std::optional<int> used;
    } cases[] = {
        {"week 1 without an entering average", bowled, std::nullopt, 1, std::nullopt},
        {"week 1 with an entering average", bowled, 165, 1, 165},
        {"week 2: the whole part of week 1's 173.33", bowled, 165, 2, 173},
        {"week 3: 880 over 5", bowled, std::nullopt, 3, 176},
        {"week 4 after a week with nothing bowled", bowled, std::nullopt, 4, 176},
        {"every game before the week missed", missed, std::nullopt, 3, std::nullopt},
        {"every game before the week missed, entering average", missed, 180, 3, 180},
        {"the week after the first bowled week", missed, 180, 4, 190},
    };
    for (const auto& c : cases) {
        const RunningValues run(c.lg);
        EXPECT_EQ(HandicapAverageUsed(Settings(220, 90, std::nullopt, c.entering), run, c.week), c.used) << c.what;
    }
}

// 220 at 90%: week 1 none (or the entering 200: 18), week 2 against 173: 42,
// week 3 (nothing bowled) and week 4 against 176: 39, next week against
// 1330 / 8 = 166: 48.
TEST(Handicap, FiguresOfALeague)
{
    const League lg = ThreeGames({{170, 180, 170}, {160, -1, 200}, {-1, -1, -1}, {150, 150, 150}});
    const struct {
        std::optional<int> entering;
        std::vector<int> handicaps;
        // The handicap is added once per game bowled: week 2 is 360 + 2 * 42 = 444 with one game
        // missed, and week 4 is 450 + 3 * 39 = 567. Week 3 has a handicap of 39 but stays at 0,
        // having no game to add it to.
        std::vector<int> handicapSeries;
        // The best game with its handicap, 200 + 42 in week 2. Week 1's best reaches only 180 + 18
        // = 198 with the entering average.
        int highGame;
        int highGameWeek;
        // The entering average moves this to another week: 520 + 3 * 18 = 574 in week 1 passes
        // week 4's 567.
        int highSeries;
        int highSeriesWeek;
    } cases[] = {
        {std::nullopt, {0, 42, 39, 39}, {520, 444, 0, 567}, 242, 2, 567, 4},
        {200, {18, 42, 39, 39}, {574, 444, 0, 567}, 242, 2, 574, 1},
    };
    for (const auto& c : cases) {
        const HandicapFigures f = HandicapFiguresOf(lg, Settings(220, 90, std::nullopt, c.entering));
        // Week 3 is among the four although nothing was bowled in it, so a list position is the
        // week number less one.
        ASSERT_EQ(f.weeks.size(), std::size_t(4));
        for (std::size_t i = 0; i < f.weeks.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(f.weeks[i].week, int(i) + 1);
            EXPECT_EQ(f.weeks[i].handicap, c.handicaps[i]);
            EXPECT_EQ(f.weeks[i].handicapSeries, c.handicapSeries[i]);
        }
        EXPECT_EQ(f.weeks[1].series, 360);
        EXPECT_EQ(f.weeks[1].gamesBowled, 2);
        EXPECT_EQ(f.highGame.value, c.highGame);
        EXPECT_EQ(f.highGame.date, Week(c.highGameWeek));
        EXPECT_EQ(f.highSeries.value, c.highSeries);
        EXPECT_EQ(f.highSeries.date, Week(c.highSeriesWeek));
        // nextWeek is optional, so this also fails when it is empty.
        EXPECT_EQ(f.nextWeek, 48);
    }
}

TEST(Handicap, FiguresWithoutHandicapOrGames)
{
    const League lg = ThreeGames({{170, 180, 170}});
    HandicapSettings off = Settings(220, 90);
    off.on = false;
    const HandicapFigures none = HandicapFiguresOf(lg, off);
    // With the handicap off there are no week entries at all, rather than entries holding 0.
    EXPECT_TRUE(none.weeks.empty());
    EXPECT_FALSE(none.nextWeek);

    // Nothing bowled yet: no highs, and next week is week 1.
    const HandicapFigures empty = HandicapFiguresOf(League{}, Settings(220, 90, std::nullopt, 200));
    EXPECT_FALSE(empty.highGame.taken);
    EXPECT_FALSE(empty.highSeries.taken);
    // With no average to go by, the entering 200 is used: 90% of 20.
    EXPECT_EQ(empty.nextWeek, 18);

    // Every slot used: there is no next week.
    League full;
    full.GamesPerWeek = 1;
    for (int w = 1; w <= WeekSlots; ++w) {
        full.week(w).WeekDate = Week(w);
        full.week(w).Score[1] = 150;
    }
    // The average of 150 would give 90% of 70 = 63, so an empty value here comes from the lack of
    // a free slot and not from a lack of scores.
    EXPECT_FALSE(HandicapFiguresOf(full, Settings(220, 90)).nextWeek);
}

TEST(Handicap, SettingsRefused)
{
    // The accepted rows sit on the limits and the refused ones just past them: basis 150 to 300,
    // percentage 1 to 100, maximum from 1, entering average 0 to 300.
    const struct {
        HandicapSettings settings;
        HandicapBox box;
    } cases[] = {
        {Settings(150, 1), HandicapBox::None},
        {Settings(300, 100, 300, 300), HandicapBox::None},
        {Settings(220, 90, 1, 0), HandicapBox::None},
        {Settings(149, 90), HandicapBox::Basis},
        {Settings(301, 90), HandicapBox::Basis},
        {Settings(220, 0), HandicapBox::Percentage},
        {Settings(220, 101), HandicapBox::Percentage},
        {Settings(220, 90, 0), HandicapBox::Maximum},
        {Settings(220, 90, -5), HandicapBox::Maximum},
        {Settings(220, 90, std::nullopt, -1), HandicapBox::EnteringAverage},
        {Settings(220, 90, std::nullopt, 301), HandicapBox::EnteringAverage},
    };
    for (const auto& c : cases) {
        const HandicapRefusal r = CheckHandicapSettings(c.settings);
        EXPECT_EQ(r.box, c.box) << c.settings.basis << " " << c.settings.percentage;
        // A refusal names its box.
        if (r.refused()) {
            EXPECT_NE(r.reason.find(HandicapBoxName(c.box)), std::string::npos) << r.reason;
        }
    }
    // The full wording is pinned for one box; the loop above looks only for the box's name.
    EXPECT_EQ(CheckHandicapSettings(Settings(100, 90)).reason,
              "Handicap Basis must be a whole number from 150 to 300.");
}

TEST(Handicap, BoxesRead)
{
    const struct {
        const char* basis;
        const char* percentage;
        const char* maximum;
        const char* entering;
        HandicapBox refused;
        // Compared only when the boxes are accepted, so the refused rows leave it at its default.
        HandicapSettings read;
    } cases[] = {
        {"220", "90", "", "", HandicapBox::None, Settings(220, 90)},
        {" 210 ", "80", "40", "173", HandicapBox::None, Settings(210, 80, 40, 173)},
        {"", "90", "", "", HandicapBox::Basis, {}},
        {"220.5", "90", "", "", HandicapBox::Basis, {}},
        {"220", "9O", "", "", HandicapBox::Percentage, {}},
        {"220", "90", "x", "", HandicapBox::Maximum, {}},
        {"220", "90", "0", "", HandicapBox::Maximum, {}},
        {"220", "90", "", "400", HandicapBox::EnteringAverage, {}},
        // The first wrong box from the top is named, out of range or unreadable.
        {"999", "abc", "", "", HandicapBox::Basis, {}},
        {"220", "0", "x", "", HandicapBox::Percentage, {}},
    };
    // Blanks around a number are accepted, a fraction or a letter is not ("9O" ends in a letter).
    // An empty maximum or entering average means none, while an empty basis is refused.
    for (const auto& c : cases) {
        HandicapSettings out;
        const HandicapRefusal r = ReadHandicapBoxes(true, c.basis, c.percentage, c.maximum, c.entering, out);
        EXPECT_EQ(r.box, c.refused) << c.basis << "/" << c.percentage << "/" << c.maximum << "/" << c.entering;
        if (!r.refused()) {
            EXPECT_EQ(out, c.read);
        }
    }
}

TEST(Handicap, RuleText)
{
    // The maximum appears in the text only when one is set.
    EXPECT_EQ(HandicapRuleText(Settings(220, 90)), "Handicap: 90% of 220");
    EXPECT_EQ(HandicapRuleText(Settings(200, 100, 40)), "Handicap: 100% of 200, maximum 40");
}

// The tests check whether the database file exists, so each needs a folder that starts without
// one.
class HandicapStored : public pvtest::TempFolderTest {};

// Settings are stored by the league's identity and read back; a league
// without one reads as no handicap and opens no database, so none is made.
TEST_F(HandicapStored, ByTheLeaguesIdentity)
{
    League plain = ThreeGames({{170, 180, 170}});
    EXPECT_EQ(HandicapOfLeague(plain), HandicapSettings{});
    EXPECT_FALSE(std::filesystem::exists(ExtraDatabaseName));

    // Copied before the identity is given, so `plain` stays without one and serves as the contrast
    // below.
    League lg = plain;
    ASSERT_TRUE(GiveLeagueIdentity(lg));
    EXPECT_EQ(HandicapOfLeague(lg), HandicapSettings{});
    const HandicapSettings s = Settings(210, 80, 40, 165);
    ASSERT_TRUE(TheExtraDatabase()->SaveHandicap(LeagueIdentityOf(lg), s).ok());
    // Reset between saving and reading, so that the settings have to come back from what was
    // stored.
    ResetExtraDatabase();
    EXPECT_EQ(HandicapOfLeague(lg), s);
    EXPECT_EQ(HandicapOfLeague(plain), HandicapSettings{});

    // Settings out of range (another program's) are refused, and show as
    // no handicap.
    HandicapSettings wild = s;
    // Saving does not check the range: this value is stored without an error and refused only when
    // it is read.
    wild.percentage = 1000000;
    ASSERT_TRUE(TheExtraDatabase()->SaveHandicap(LeagueIdentityOf(lg), wild).ok());
    // Starts from valid settings, so the test shows that a refusal overwrites them with the
    // default and does not leave them as they were.
    HandicapSettings read = s;
    EXPECT_NE(StoredHandicapOf(*TheExtraDatabase(), lg, read).reason.find("Handicap Percentage must be"),
              std::string::npos);
    EXPECT_EQ(read, HandicapSettings{});
    EXPECT_EQ(HandicapOfLeague(lg), HandicapSettings{});
}

// An imported handicap league whose identity a league of the datafile holds
// is appended with another, and its settings are stored by that one, leaving
// the other league's alone; settings that are off store nothing.
TEST_F(HandicapStored, AnImportedLeagueKeepsItsSettings)
{
    League held = ThreeGames({{170, 180, 170}});
    ASSERT_TRUE(GiveLeagueIdentity(held));
    pvtest::WriteFile(DatafileName, pvtest::DatafileOf({held}));

    const HandicapSettings on = Settings(220, 90);
    // Off has to come first. Once the second pass has stored its settings the database file
    // exists, and a pass with the handicap off could no longer show that it makes none.
    for (const HandicapSettings& s : {HandicapSettings{}, on}) {
        League imported = held;
        ASSERT_TRUE(IdentifyImportedLeague(imported, s).ok());
        // AppendLeague takes no argument and works on this shared league, so the copy must be in
        // place before the call.
        CurrentLeague.league = imported;
        ASSERT_TRUE(AppendLeague().ok());
        // Uses the current league and not `imported`, because the settings must go under the
        // identity the league has once it is appended.
        ASSERT_TRUE(StoreImportedHandicap(CurrentLeague.league, s).ok());
        EXPECT_NE(LeagueIdentityOf(CurrentLeague.league), LeagueIdentityOf(held));
        EXPECT_EQ(HandicapOfLeague(CurrentLeague.league), s);
        EXPECT_EQ(std::filesystem::exists(ExtraDatabaseName), s.on);
    }
    // The league already in the datafile must not pick up the settings of the import that came
    // with its identity.
    EXPECT_EQ(HandicapOfLeague(held), HandicapSettings{});

    // A league without an identity gets one only when there is a handicap to store under it, so a
    // plain import keeps its empty identity.
    League plain = ThreeGames({{150}});
    ASSERT_TRUE(IdentifyImportedLeague(plain, HandicapSettings{}).ok());
    EXPECT_EQ(LeagueIdentityOf(plain), "");
    ASSERT_TRUE(IdentifyImportedLeague(plain, on).ok());
    EXPECT_NE(LeagueIdentityOf(plain), "");
}

}  // namespace
}  // namespace pv
