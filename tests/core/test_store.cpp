#include "core/store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/datafilelock.h"
#include "core/frames.h"
#include "fixtures.h"

// While armed, cutting a file to its length fails as an I/O error would:
// this stands in for a disk that refuses the undo of a failed save.
namespace {
bool g_failTruncation = false;
}

extern "C" int ftruncate(int fd, off_t length)
{
    if (g_failTruncation) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}

namespace {

namespace fs = std::filesystem;
using pv::CurrentLeague;
using pv::League;
using pv::RecordSize;
using pvtest::AsString;
using pvtest::DatafileOf;
using pvtest::MakeLeague;
using pvtest::ReadFile;
using pvtest::WriteFile;

std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

std::string Stored(const League& league) { return AsString(pv::StoredRecordOf(league)); }

class StoreTest : public pvtest::TempFolderTest {
protected:
    static void Store(const std::vector<League>& leagues) { WriteFile(pv::DatafileName, DatafileOf(leagues)); }
    static std::string Datafile() { return ReadFile(pv::DatafileName); }

    // The journal of a write that changes the datafile from `before` into
    // `after`, left open.
    static void WriteJournal(const std::string& before, const std::string& after)
    {
        const std::vector<std::uint8_t> bytes =
            pv::EncodeJournal(pv::JournalBetween(std::vector<std::uint8_t>(before.begin(), before.end()),
                                                 std::vector<std::uint8_t>(after.begin(), after.end())));
        WriteFile(pv::JournalName, std::string(bytes.begin(), bytes.end()));
    }
    static bool TemporaryFileLeft() { return fs::exists(pv::TemporaryDatafileName); }

    static League StoredLeague(int n)
    {
        pv::RecordBytes bytes{};
        EXPECT_TRUE(pv::ReadRecord(pv::DatafileName, n, bytes));
        return pv::DecodeRecord(bytes.data(), bytes.size());
    }

    static std::vector<League> Leagues(const std::vector<int>& tags)
    {
        std::vector<League> leagues;
        for (int tag : tags) leagues.push_back(MakeLeague(tag));
        return leagues;
    }
};

// The sample was written by another program; reading it proves the layout
// against bytes this code did not produce.
TEST_F(StoreTest, SampleDatafileLoads)
{
    fs::copy_file(PINVALE_SAMPLE_DATAFILE, pv::DatafileName);
    fs::permissions(pv::DatafileName, fs::perms::owner_read | fs::perms::owner_write);
    const std::string before = Datafile();
    ASSERT_EQ(pv::LeagueCount(), 4);

    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        CurrentLeague.recordNumber = static_cast<std::int16_t>(n);
        ASSERT_TRUE(pv::LoadLeague());
        const League& league = CurrentLeague.league;
        EXPECT_FALSE(league.BowlerName.trimmed().empty());
        EXPECT_FALSE(league.LeagueDescription.trimmed().empty());
        EXPECT_GE(league.GamesPerWeek, 1);
        EXPECT_LE(league.GamesPerWeek, pv::MaxGames);
        ASSERT_FALSE(league.week(1).isEmpty());
        EXPECT_GT(league.week(1).WeekDate, pv::EmptyDate);
        for (int w = 1; w <= pv::WeekSlots && !league.week(w).isEmpty(); ++w) {
            for (int g = 1; g <= league.games(); ++g) {
                const int score = league.week(w).Score[static_cast<std::size_t>(g)];
                EXPECT_TRUE(score >= -1 && score <= 300) << "week " << w << " game " << g << ": " << score;
            }
        }
    }

    ASSERT_TRUE(pv::DeriveSeasonFolders());
    ASSERT_EQ(pv::SeasonFolderList.size(), 3u);
    for (const std::string& name : pv::SeasonFolderList) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << name;
    }
    EXPECT_EQ(Datafile(), before);  // every sample league names its folder
}

struct CountCase {
    const char* name;
    bool present;
    std::size_t size;  // bytes of a datafile of five leagues that are kept
    int count;
};

class LeagueCountTest : public StoreTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LeagueCountTest, CountsRecordsAndLoadsTheLastOne)
{
    const CountCase& c = GetParam();
    std::string bytes = DatafileOf(Leagues({1, 2, 3, 4, 5})).substr(0, c.size);
    if (c.present) WriteFile(pv::DatafileName, bytes);
    ASSERT_EQ(pv::LeagueCount(), c.count);
    if (c.count == 0) return;

    // A last record cut short loads with its missing bytes zero.
    CurrentLeague.recordNumber = static_cast<std::int16_t>(c.count);
    ASSERT_TRUE(pv::LoadLeague());
    bytes.resize(static_cast<std::size_t>(c.count) * RecordSize, '\0');
    const std::string last = bytes.substr(static_cast<std::size_t>(c.count - 1) * RecordSize);
    EXPECT_EQ(CurrentLeague.league, pv::DecodeRecord(reinterpret_cast<const std::uint8_t*>(last.data()), last.size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LeagueCountTest,
                         ::testing::Values(CountCase{"Missing", false, 0, 0}, CountCase{"Empty", true, 0, 0},
                                           CountCase{"OneByte", true, 1, 0}, CountCase{"One", true, RecordSize, 1},
                                           CountCase{"Three", true, 3 * RecordSize, 3},
                                           CountCase{"JustUnderOneAndAHalf", true, RecordSize + RecordSize / 2, 1},
                                           CountCase{"OneAndAHalf", true, RecordSize + RecordSize / 2 + 1, 2},
                                           CountCase{"TwoPointFour", true, 2 * RecordSize + 2 * RecordSize / 5, 2}),
                         [](const ::testing::TestParamInfo<CountCase>& test) { return std::string(test.param.name); });

TEST_F(StoreTest, DatafileThatIsAFolderHoldsNoLeagues)
{
    fs::create_directory(pv::DatafileName);
    EXPECT_EQ(pv::LeagueCount(), 0);
    EXPECT_FALSE(pv::AppendLeague());
}

// A datafile far larger than any (a sparse file of 1 TB) is refused by every
// operation at once, with a message, taking no memory for it (a child whose
// address space could not hold it, under an alarm against a spin) and
// leaving it as it is.
TEST_F(StoreTest, HugeDatafileIsRefusedByEveryOperation)
{
    constexpr off_t Tera = off_t{1} << 40;
    WriteFile(pv::DatafileName, "");
    ASSERT_EQ(::truncate(pv::DatafileName, Tera), 0) << std::strerror(errno);
    const int code = pvtest::RunInChild([] {
        ::alarm(10);
        if (!pvtest::LimitAddressSpace(256u << 20)) return 10;
        std::vector<League> leagues;
        CurrentLeague.recordNumber = 1;
        const struct {
            const char* name;
            std::function<pv::Status()> run;
        } operations[] = {
            {"ReadAllLeagues", [&] { return pv::ReadAllLeagues(leagues); }},
            {"VisitLeagues", [] { return pv::VisitLeagues([](int, const League&) {}); }},
            {"DeriveSeasonFolders", [] { return pv::DeriveSeasonFolders(); }},
            {"LoadLeague", [] { return pv::LoadLeague(); }},
            {"OpenLeague", [] { return pv::OpenLeague(); }},
            {"ReloadWeeks", [] { return pv::ReloadWeeks(); }},
            {"SaveLeague", [] { return pv::SaveLeague(); }},
            {"SaveLeagues",
             [] {
                 return pv::SaveLeagues({{1, MakeLeague(1)}});
             }},
            {"AppendLeague", [] { return pv::AppendLeague(); }},
            {"DeleteLeague", [] { return pv::DeleteLeague(1); }},
        };
        for (const auto& operation : operations) {
            CurrentLeague.recordNumber = 1;
            const auto start = std::chrono::steady_clock::now();
            const pv::Status status = operation.run();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << operation.name;
            EXPECT_NE(status.reason.find("pvale.bwl: it is too large (1099511627776 bytes"), std::string::npos)
                << operation.name << ": " << status.reason;
        }
        EXPECT_EQ(pv::LeagueCount(), 0);
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "an operation spun" : code == 10 ? "no memory limit" : "");
    EXPECT_EQ(fs::file_size(pv::DatafileName), static_cast<std::uintmax_t>(Tera));
}

struct GapCase {
    const char* name;
    std::vector<int> dated;   // working slots that hold a week
    std::vector<int> stored;  // the working slot each stored slot 1, 2, ... receives; the rest are empty
};

class GapClosing : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapClosing, StoredRecordShiftsOnce)
{
    const GapCase& c = GetParam();
    League league = MakeLeague(4, 0);
    for (int w : c.dated) league.week(w) = pvtest::DatedWeek(4, w);
    for (int k = 1; k <= pv::ExtraTexts; ++k) {
        league.ExtraText[static_cast<std::size_t>(k)] = "text " + std::to_string(k);
    }

    const pv::RecordBytes bytes = pv::StoredRecordOf(league);
    const League stored = pv::DecodeRecord(bytes.data(), bytes.size());
    for (int j = 1; j <= pv::WeekSlots; ++j) {
        const std::size_t i = static_cast<std::size_t>(j - 1);
        const pv::WeekSlot expected = i < c.stored.size() ? league.week(c.stored[i]) : pv::EmptyWeekSlot();
        ASSERT_EQ(stored.week(j), expected) << "stored slot " << j;
    }
    // Everything but the week slots, ExtraText included, is stored in place.
    League rest = stored;
    rest.Week = league.Week;
    EXPECT_EQ(rest, league);
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, GapClosing,
    ::testing::Values(GapCase{"OneGap", Join(Range(1, 4), Range(6, 10)), Join(Range(1, 4), Range(6, 10))},
                      // The second gap (slot 6 after the shift) waits for the next save.
                      GapCase{"TwoGapsCloseTheFirst", {1, 2, 4, 5, 7, 8}, {1, 2, 4, 5, 6, 7, 8}},
                      GapCase{"GapAtSlot98", Join(Range(1, 97), {99}), Join(Range(1, 97), {99})},
                      GapCase{"GapAtSlotOne", {2, 3}, {2, 3}}, GapCase{"OnlySlot99Empty", Range(1, 98), Range(1, 98)},
                      GapCase{"AllSlotsDated", Range(1, 99), Range(1, 99)}, GapCase{"NoWeeks", {}, {}}),
    [](const ::testing::TestParamInfo<GapCase>& test) { return std::string(test.param.name); });

TEST_F(StoreTest, SaveLeavesTheWorkingCopyAndReloadWeeksShowsTheShift)
{
    Store(Leagues({1, 2}));
    const std::string first = Datafile().substr(0, RecordSize);
    League league = MakeLeague(2, 10);
    league.week(5) = pv::EmptyWeekSlot();
    CurrentLeague.recordNumber = 2;
    CurrentLeague.league = league;

    ASSERT_TRUE(pv::SaveLeague());
    EXPECT_EQ(CurrentLeague.league, league);
    EXPECT_EQ(Datafile(), first + Stored(league));

    CurrentLeague.league.BowlerName = "Changed since the save";
    ASSERT_TRUE(pv::ReloadWeeks());
    League expected = league;
    expected.BowlerName = "Changed since the save";
    for (int w = 5; w <= 9; ++w) expected.week(w) = league.week(w + 1);
    expected.week(10) = pv::EmptyWeekSlot();
    EXPECT_EQ(CurrentLeague.league, expected);
}

TEST_F(StoreTest, FailedReadsLeaveTheWorkingCopy)
{
    const League working = MakeLeague(8, 5);
    for (const bool present : {true, false}) {
        for (const int n : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "present " << present << ", record " << n);
            fs::remove(pv::DatafileName);
            if (present) Store(Leagues({1}));
            CurrentLeague.recordNumber = static_cast<std::int16_t>(n);
            CurrentLeague.league = working;
            EXPECT_FALSE(pv::LoadLeague());
            EXPECT_FALSE(pv::ReloadWeeks());
            EXPECT_FALSE(pv::OpenLeague());
            EXPECT_EQ(CurrentLeague.league, working);
        }
    }
}

TEST_F(StoreTest, ReadAllLeaguesGivesRecordOrderAndLeavesTheWorkingCopy)
{
    const League working = MakeLeague(8, 5);
    CurrentLeague.recordNumber = 2;
    CurrentLeague.league = working;
    std::vector<League> leagues{MakeLeague(9)};

    ASSERT_TRUE(pv::ReadAllLeagues(leagues));
    EXPECT_TRUE(leagues.empty());  // no datafile

    Store(Leagues({1, 2, 3}));
    ASSERT_TRUE(pv::ReadAllLeagues(leagues));
    ASSERT_EQ(leagues.size(), 3u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(leagues[std::size_t(n - 1)], StoredLeague(n));
    EXPECT_EQ(CurrentLeague.league, working);
    EXPECT_EQ(CurrentLeague.recordNumber, 2);
}

// The leagues are read in blocks of records: a file of several blocks and a
// last record cut short must visit every league once, in order, exactly as
// ReadRecord reads it.
TEST_F(StoreTest, VisitLeaguesGivesEachLeagueInRecordOrder)
{
    const League working = MakeLeague(8, 5);
    CurrentLeague.recordNumber = 2;
    CurrentLeague.league = working;
    std::vector<int> visited;
    auto collect = [&visited](int n, const League& league) {
        visited.push_back(n);
        EXPECT_EQ(league, StoredLeague(n)) << n;
    };

    ASSERT_TRUE(pv::VisitLeagues(collect));
    EXPECT_TRUE(visited.empty());  // no datafile

    const std::string whole = DatafileOf(Leagues(Range(1, 130)));
    for (std::size_t cut : {std::size_t{0}, RecordSize / 3}) {
        SCOPED_TRACE(cut);
        WriteFile(pv::DatafileName, whole.substr(0, whole.size() - cut));
        visited.clear();
        ASSERT_TRUE(pv::VisitLeagues(collect));
        EXPECT_EQ(visited, Range(1, 130));
    }
    EXPECT_EQ(CurrentLeague.league, working);
    EXPECT_EQ(CurrentLeague.recordNumber, 2);
}

// A save of league 2 killed half way left its journal: the leagues visited
// are those from before that save.
TEST_F(StoreTest, VisitLeaguesSeesTheLeaguesBeforeAnInterruptedSave)
{
    Store(Leagues({1, 2, 3}));
    const std::string before = Datafile();
    const std::string after = Stored(MakeLeague(1)) + Stored(MakeLeague(9)) + Stored(MakeLeague(3));
    const std::size_t page = 11 * 4096;  // inside league 2
    WriteFile(pv::DatafileName, after.substr(0, page) + before.substr(page));
    WriteJournal(before, after);

    std::vector<League> visited;
    ASSERT_TRUE(pv::VisitLeagues([&visited](int, const League& league) { visited.push_back(league); }));
    EXPECT_EQ(Datafile(), before);
    ASSERT_EQ(visited.size(), 3u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(visited[std::size_t(n - 1)], StoredLeague(n)) << n;
}

TEST_F(StoreTest, OpenLeagueDefaultsLaneConditionsInTheWorkingCopyOnly)
{
    League league = MakeLeague(1);
    league.ExtraText[92] = "Slick";
    Store({league, MakeLeague(2)});
    const std::string before = Datafile();

    CurrentLeague.recordNumber = 1;
    ASSERT_TRUE(pv::OpenLeague());
    const std::vector<std::string> expected = {"Unsure", "Very Oily", "Slick",   "Average",
                                               "Dry",    "Very Dry",  "Unstable"};
    for (int k = 90; k <= 96; ++k) {
        EXPECT_EQ(CurrentLeague.league.ExtraText[static_cast<std::size_t>(k)].trimmed(), expected[k - 90]);
    }
    EXPECT_EQ(CurrentLeague.league.ExtraText[97].trimmed(), "");
    EXPECT_EQ(Datafile(), before);

    ASSERT_TRUE(pv::SaveLeague());
    EXPECT_EQ(StoredLeague(1).ExtraText, CurrentLeague.league.ExtraText);

    // Clearing empties the names again and keeps the record number.
    pv::ClearLeagueData();
    EXPECT_EQ(CurrentLeague.league, pv::ClearedLeague());
    EXPECT_EQ(CurrentLeague.recordNumber, 1);
}

// The tools read a datafile named on their command line, wherever it lies:
// a league reads as opening it gives it, or as stored, and a reader that
// must not write sees the leagues from before an interrupted save without
// rolling it back.
TEST_F(StoreTest, ReadsLeaguesOfAGivenDatafile)
{
    fs::create_directory("elsewhere");
    const fs::path file = fs::path("elsewhere") / "leagues";
    League slick = MakeLeague(2);
    slick.ExtraText[92] = "Slick";
    const std::string before = DatafileOf({MakeLeague(1), slick});
    WriteFile(file, before);
    League opened = slick;
    pv::ApplyLaneConditionDefaults(opened);

    League read = MakeLeague(9);
    ASSERT_TRUE(pv::ReadLeagueOf(file, 2, read));
    EXPECT_EQ(read, opened);
    ASSERT_TRUE(pv::ReadStoredLeague(file, 2, read));
    EXPECT_EQ(read, slick);

    const pv::Status beyond = pv::ReadLeagueOf(file, 3, read);
    EXPECT_FALSE(beyond);
    EXPECT_NE(beyond.reason.find(file.string()), std::string::npos) << beyond.reason;
    EXPECT_EQ(read, slick);

    // A save of league 2 killed after its first page.
    const std::string after = Stored(MakeLeague(1)) + Stored(MakeLeague(7));
    const std::string torn = after.substr(0, RecordSize + 4096) + before.substr(RecordSize + 4096);
    WriteFile(file, torn);
    const std::vector<std::uint8_t> journal =
        pv::EncodeJournal(pv::JournalBetween(std::vector<std::uint8_t>(before.begin(), before.end()),
                                             std::vector<std::uint8_t>(after.begin(), after.end())));
    WriteFile(pv::JournalFileFor(file), std::string(journal.begin(), journal.end()));

    std::vector<League> peeked;
    ASSERT_TRUE(pv::PeekLeaguesOf(file, peeked));
    ASSERT_EQ(peeked.size(), 2u);
    League first = MakeLeague(1);
    pv::ApplyLaneConditionDefaults(first);
    EXPECT_EQ(peeked[0], first);
    EXPECT_EQ(peeked[1], opened);
    EXPECT_EQ(ReadFile(file), torn);
    EXPECT_TRUE(pv::JournalPending(file));
    EXPECT_FALSE(fs::exists(pv::DatafileName));
}

TEST_F(StoreTest, AppendCreatesTheDatafileAndExtendsIt)
{
    const League one = MakeLeague(1);
    const League two = MakeLeague(2);
    CurrentLeague.league = one;
    ASSERT_TRUE(pv::AppendLeague());
    EXPECT_EQ(CurrentLeague.recordNumber, 1);
    EXPECT_EQ(Datafile(), Stored(one));

    CurrentLeague.league = two;
    ASSERT_TRUE(pv::AppendLeague());
    EXPECT_EQ(CurrentLeague.recordNumber, 2);
    EXPECT_EQ(Datafile(), Stored(one) + Stored(two));
}

// A league brought in keeps its identity unless a league of the datafile
// holds it already; one without an identity stays without.
TEST_F(StoreTest, AppendGivesATakenIdentityAFreshOne)
{
    const std::string held = "11111111111111111111111111111111";
    const std::string free = "22222222222222222222222222222222";
    League first = MakeLeague(1);
    first.ExtraText[pv::IdentityText] = held;
    CurrentLeague.league = first;
    ASSERT_TRUE(pv::AppendLeague());

    const struct {
        const char* name;
        std::string identity;
        bool kept;
    } cases[] = {
        {"none", "", true}, {"free", free, true}, {"held", held, false}, {"held by the one before", free, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        League league = MakeLeague(2);
        league.ExtraText[pv::IdentityText] = c.identity;
        CurrentLeague.league = league;
        ASSERT_TRUE(pv::AppendLeague());
        std::vector<std::string> identities;
        ASSERT_TRUE(pv::LeagueIdentities(identities));
        const std::string stored = identities.back();
        EXPECT_EQ(pv::LeagueIdentityOf(CurrentLeague.league), stored);
        if (c.kept) {
            EXPECT_EQ(stored, c.identity);
        } else {
            EXPECT_EQ(stored.size(), 32u);
            EXPECT_EQ(std::count(identities.begin(), identities.end(), stored), 1);
        }
    }
}

TEST_F(StoreTest, AppendRefusesAFullDatafile)
{
    // A sparse file: the count comes from the length alone.
    const std::uintmax_t full = static_cast<std::uintmax_t>(pv::MaxLeagues) * RecordSize;
    WriteFile(pv::DatafileName, "");
    fs::resize_file(pv::DatafileName, full);
    CurrentLeague.recordNumber = 5;

    const pv::Status status = pv::AppendLeague();
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason.find("32767"), std::string::npos) << status.reason;
    EXPECT_EQ(CurrentLeague.recordNumber, 5);
    EXPECT_EQ(fs::file_size(pv::DatafileName), full);
}

struct DeleteCase {
    int count;
    int n;
    std::vector<int> left;  // tags of the leagues that remain, in order
};

class DeleteLeagueTest : public StoreTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteLeagueTest, RemovesOneRecord)
{
    const DeleteCase& c = GetParam();
    Store(Leagues(Range(1, c.count)));
    // Left by an interrupted earlier run: none of it may reach the result.
    WriteFile(pv::TemporaryDatafileName, DatafileOf(Leagues(Range(11, 17))));
    CurrentLeague.recordNumber = 3;
    CurrentLeague.league = MakeLeague(9);

    ASSERT_TRUE(pv::DeleteLeague(c.n));
    EXPECT_EQ(Datafile(), DatafileOf(Leagues(c.left)));
    EXPECT_EQ(pv::LeagueCount(), c.count - 1);
    EXPECT_FALSE(TemporaryFileLeft());
    EXPECT_EQ(CurrentLeague.recordNumber, 3);
    EXPECT_EQ(CurrentLeague.league, MakeLeague(9));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteLeagueTest,
                         ::testing::Values(DeleteCase{5, 2, {1, 3, 4, 5}}, DeleteCase{5, 1, {2, 3, 4, 5}},
                                           DeleteCase{5, 5, {1, 2, 3, 4}}, DeleteCase{1, 1, {}}),
                         [](const ::testing::TestParamInfo<DeleteCase>& test) {
                             return "Record" + std::to_string(test.param.n) + "Of" + std::to_string(test.param.count);
                         });

TEST_F(StoreTest, DeleteOutsideTheLeaguesFails)
{
    EXPECT_FALSE(pv::DeleteLeague(1));  // no datafile
    EXPECT_FALSE(fs::exists(pv::DatafileName));
    Store(Leagues({1, 2, 3}));
    const std::string before = Datafile();
    for (const int n : {0, -1, 4}) {
        const pv::Status status = pv::DeleteLeague(n);
        EXPECT_FALSE(status) << n;
        EXPECT_FALSE(status.reason.empty());
        EXPECT_EQ(Datafile(), before);
    }
}

struct FolderCase {
    const char* name;
    std::vector<std::string> folders;   // ExtraText(99) of each league as stored
    std::vector<std::string> expected;  // the folder list
};

class DeriveFolders : public StoreTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(DeriveFolders, ListsDistinctTrimmedNamesAndNamesBlankOnes)
{
    const FolderCase& c = GetParam();
    std::vector<League> leagues;
    for (std::size_t i = 0; i < c.folders.size(); ++i) {
        League league = MakeLeague(static_cast<int>(i) + 1, 4, c.folders[i]);
        league.week(3) = pv::EmptyWeekSlot();  // a rewrite must close this gap
        leagues.push_back(league);
    }
    Store(leagues);
    const std::string before = Datafile();
    pv::SeasonFolderList = {"Left over"};
    CurrentLeague.recordNumber = 2;

    ASSERT_TRUE(pv::DeriveSeasonFolders());
    EXPECT_EQ(pv::SeasonFolderList, c.expected);
    EXPECT_EQ(pv::FolderNamesOf(leagues), c.expected);
    EXPECT_EQ(CurrentLeague.recordNumber, 0);

    // Only the leagues without a folder name are written back.
    const std::string after = Datafile();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < leagues.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::string record = after.substr(i * RecordSize, RecordSize);
        if (leagues[i].ExtraText[pv::FolderText].trimmed().empty()) {
            League named = leagues[i];
            named.ExtraText[pv::FolderText] = pv::DefaultFolderName;
            EXPECT_EQ(record, Stored(named));
        } else {
            EXPECT_EQ(record, before.substr(i * RecordSize, RecordSize));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeriveFolders,
    ::testing::Values(FolderCase{"BlankBetween", {"Winter", "", "Winter"}, {"Winter", "Sample Season #1"}},
                      FolderCase{"CaseMatters", {"winter", "Winter"}, {"winter", "Winter"}},
                      FolderCase{"TrimmedBeforeComparing", {" Winter ", "Winter"}, {"Winter"}},
                      FolderCase{"AllBlank", {"", "   "}, {"Sample Season #1"}},
                      FolderCase{
                          "OrderOfFirstLeague", {"Summer", "Winter", "Summer", "Fall"}, {"Summer", "Winter", "Fall"}}),
    [](const ::testing::TestParamInfo<FolderCase>& test) { return std::string(test.param.name); });

TEST_F(StoreTest, NoDatafileMeansNoFolders)
{
    for (const bool present : {false, true}) {
        if (present) WriteFile(pv::DatafileName, "");
        pv::SeasonFolderList = {"Left over"};
        CurrentLeague.recordNumber = 1;
        ASSERT_TRUE(pv::DeriveSeasonFolders());
        EXPECT_TRUE(pv::SeasonFolderList.empty());
        EXPECT_EQ(CurrentLeague.recordNumber, 0);
    }
}

// A kill during a save of league 2 (renamed into another folder) left the
// record half written and its journal beside it; start-up finds league 2
// as it was before that save.
TEST_F(StoreTest, StartUpRollsBackAnInterruptedSave)
{
    const std::vector<League> leagues = {MakeLeague(1, 3, "Winter"), MakeLeague(2, 3, "Summer")};
    Store(leagues);
    const std::string before = Datafile();
    const std::string after = before.substr(0, RecordSize) + Stored(MakeLeague(2, 3, "Moved"));
    WriteFile(pv::DatafileName, after);
    WriteJournal(before, after);

    ASSERT_TRUE(pv::DeriveSeasonFolders());
    EXPECT_EQ(pv::SeasonFolderList, (std::vector<std::string>{"Winter", "Summer"}));
    EXPECT_EQ(Datafile(), before);
    EXPECT_FALSE(pv::JournalPending(pv::DatafileName));
}

// Under its lock the program stops looking for a journal once it found it
// closed; a journal left open after that is still found and rolled back by
// the next load. The datafile itself is left unchanged, so only the journal
// tells.
TEST_F(StoreTest, AJournalLeftOpenUnderTheLockIsRolledBackByTheNextLoad)
{
    Store(Leagues({1, 2, 3}));
    const std::string before = Datafile();
    const std::string after = before.substr(0, RecordSize) + Stored(MakeLeague(9)) + before.substr(2 * RecordSize);
    const League stored = StoredLeague(2);
    const struct {
        const char* name;
        std::function<void(pv::DatafileLock&)> leaveJournal;
    } cases[] = {
        {"its own save failed and could not undo itself",
         [](pv::DatafileLock&) {
             // Writes into league 2 are refused before a byte is written,
             // and the undo cannot cut the file: the journal stays open.
             pv::IgnoreFileSizeSignal();
             struct rlimit size {};
             ::getrlimit(RLIMIT_FSIZE, &size);
             const rlim_t unlimited = size.rlim_cur;
             size.rlim_cur = RecordSize;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &size), 0);
             CurrentLeague.league = MakeLeague(9);
             g_failTruncation = true;
             EXPECT_FALSE(pv::SaveLeague());
             g_failTruncation = false;
             size.rlim_cur = unlimited;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &size), 0);
         }},
        {"the lock was let go and another holder's save was interrupted",
         [&](pv::DatafileLock& lock) {
             lock.release();
             WriteJournal(before, after);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = pvtest::RunInChild([&] {
            pv::DatafileLock lock;
            if (!lock.acquire(pv::DatafileName, pv::ProgramHolder)) return 10;
            CurrentLeague.recordNumber = 2;
            EXPECT_TRUE(pv::LoadLeague());
            c.leaveJournal(lock);
            EXPECT_TRUE(pv::JournalPending(pv::DatafileName));

            CurrentLeague.league = League{};
            EXPECT_TRUE(pv::LoadLeague());
            EXPECT_EQ(CurrentLeague.league, stored);
            EXPECT_FALSE(pv::JournalPending(pv::DatafileName));
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Datafile(), before);
    }
}

// Under the lock the datafile read last stays open for reading; a datafile
// put in its place under the same name (a restored backup) is the one read
// next, and so is a datafile whose bytes were changed in place.
TEST_F(StoreTest, UnderTheLockALoadReadsTheDatafileTheNameLeadsTo)
{
    Store(Leagues({1, 2}));
    pv::DatafileLock lock;
    ASSERT_TRUE(lock.acquire(pv::DatafileName, pv::ProgramHolder));
    CurrentLeague.recordNumber = 2;
    ASSERT_TRUE(pv::LoadLeague());
    EXPECT_EQ(CurrentLeague.league, StoredLeague(2));

    WriteFile("replacement", DatafileOf(Leagues({3, 4})));
    ASSERT_EQ(std::rename("replacement", pv::DatafileName), 0);
    ASSERT_TRUE(pv::LoadLeague());
    EXPECT_EQ(CurrentLeague.league, pv::DecodeRecord(pv::EncodeRecord(MakeLeague(4)).data(), RecordSize));

    Store(Leagues({5, 6}));
    ASSERT_TRUE(pv::LoadLeague());
    EXPECT_EQ(CurrentLeague.league, pv::DecodeRecord(pv::EncodeRecord(MakeLeague(6)).data(), RecordSize));
}

// The blank folder names are written together: when one of the records
// cannot be written, none is.
TEST_F(StoreTest, DeriveFoldersWritesAllBlankNamesOrNone)
{
    Store({MakeLeague(1, 3, ""), MakeLeague(2, 3, "Winter"), MakeLeague(3, 3, "  ")});
    const std::string before = Datafile();
    CurrentLeague.recordNumber = 3;

    // Room for the journal and record 1, not for record 3.
    const int code = pvtest::RunInChild([] {
        pv::IgnoreFileSizeSignal();
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 2 * RecordSize + 100;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
        const pv::Status status = pv::DeriveSeasonFolders();
        EXPECT_EQ(status.reason, std::string("Could not write pvale.bwl: ") + std::strerror(EFBIG));
        EXPECT_EQ(pv::SeasonFolderList, (std::vector<std::string>{"Sample Season #1", "Winter"}));
        EXPECT_EQ(CurrentLeague.recordNumber, 0);
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Datafile(), before);
    EXPECT_FALSE(pv::JournalPending(pv::DatafileName));

    ASSERT_TRUE(pv::DeriveSeasonFolders());
    EXPECT_EQ(StoredLeague(1).ExtraText[pv::FolderText].trimmed(), "Sample Season #1");
    EXPECT_EQ(StoredLeague(3).ExtraText[pv::FolderText].trimmed(), "Sample Season #1");
}

TEST_F(StoreTest, SaveLeaguesWritesEachAsSaveLeagueWould)
{
    Store(Leagues({1, 2, 3}));
    League changed = MakeLeague(7, 10);
    changed.week(4) = pv::EmptyWeekSlot();  // closed up as by SaveLeague
    CurrentLeague.recordNumber = 2;
    CurrentLeague.league = MakeLeague(9);

    ASSERT_TRUE(pv::SaveLeagues({{3, changed}, {1, MakeLeague(8)}, {4, MakeLeague(5)}, {5, MakeLeague(6)}}));
    EXPECT_EQ(Datafile(), Stored(MakeLeague(8)) + Stored(MakeLeague(2)) + Stored(changed) + Stored(MakeLeague(5)) +
                              Stored(MakeLeague(6)));
    EXPECT_EQ(CurrentLeague.recordNumber, 2);
    EXPECT_EQ(CurrentLeague.league, MakeLeague(9));

    // A number beyond the next free one refuses the whole list.
    const std::string before = Datafile();
    EXPECT_FALSE(pv::SaveLeagues({{1, MakeLeague(1)}, {7, MakeLeague(7)}}));
    EXPECT_EQ(Datafile(), before);
    EXPECT_TRUE(pv::SaveLeagues({}));
}

// Writes that cannot complete: each must report why, naming what failed,
// keep the datafile byte for byte and leave no temporary file or journal.
class FailedWrite : public StoreTest {
protected:
    struct Operation {
        const char* name;
        std::function<pv::Status()> run;
        const char* helper;  // the file beside the datafile that the operation makes
    };

    void SetUp() override
    {
        StoreTest::SetUp();
        Store(Leagues({1, 2, 3}));
        m_before = Datafile();
        Prepare();
    }

    // The working copy before each operation: league 2 open, with a gap.
    static void Prepare()
    {
        CurrentLeague.recordNumber = 2;
        CurrentLeague.league = MakeLeague(7, 50);
        CurrentLeague.league.week(20) = pv::EmptyWeekSlot();
    }

    void ExpectUnchanged() const
    {
        EXPECT_EQ(Datafile(), m_before);
        EXPECT_EQ(CurrentLeague.recordNumber, 2);
        EXPECT_FALSE(TemporaryFileLeft());
        EXPECT_FALSE(pv::JournalPending(pv::DatafileName));
    }

    const std::vector<Operation> operations = {
        {"SaveLeague", [] { return pv::SaveLeague(); }, pv::JournalName},
        {"AppendLeague", [] { return pv::AppendLeague(); }, pv::JournalName},
        {"SaveLeagues",
         [] {
             return pv::SaveLeagues({{1, MakeLeague(8)}, {3, MakeLeague(9)}});
         },
         pv::JournalName},
        {"DeleteLeague", [] { return pv::DeleteLeague(2); }, pv::TemporaryDatafileName},
    };

    // Runs `operation` in a child whose files may not grow beyond `limit`
    // bytes, expecting it to fail with `reason`, or to succeed when `reason`
    // is empty. Returns the child's exit code: 0 for the outcome expected.
    static int RunLimited(const Operation& operation, std::size_t limit, const std::string& reason)
    {
        return pvtest::RunInChild([&] {
            pv::IgnoreFileSizeSignal();
            struct rlimit size {};
            ::getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = limit;
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
            const std::int16_t record = CurrentLeague.recordNumber;
            const pv::Status status = operation.run();
            EXPECT_EQ(status.reason, reason) << operation.name;
            if (!reason.empty()) {
                EXPECT_EQ(CurrentLeague.recordNumber, record) << operation.name;
            }
            return 0;
        });
    }

    std::string m_before;
};

// Limits that stop the journal, the records written under it, and the
// replacement file. Where the limit cuts into a record, the record's first
// bytes are written and must be undone.
TEST_F(FailedWrite, FileSizeLimit)
{
    const std::string tooLarge = std::strerror(EFBIG);
    // The journals of the save and of the pair hold nearly whole records: 1000
    // bytes stop them; a limit half way into the record stops the record.
    const struct {
        std::size_t operation;
        std::size_t limit;
        std::string reason;
    } cases[] = {
        {0, 1000, "Could not write pvale.jnl for pvale.bwl: " + tooLarge},
        {0, RecordSize + RecordSize / 2, "Could not write pvale.bwl: " + tooLarge},
        {0, 3 * RecordSize, ""},
        {1, 4 * RecordSize - 3, "Could not write pvale.bwl: " + tooLarge},
        {1, 4 * RecordSize, ""},
        {2, 1000, "Could not write pvale.jnl for pvale.bwl: " + tooLarge},
        {2, 2 * RecordSize + 100, "Could not write pvale.bwl: " + tooLarge},
        {2, 3 * RecordSize, ""},
        {3, 2 * RecordSize - 3, "Could not write pvale.new for pvale.bwl: " + tooLarge},
        {3, 2 * RecordSize, ""},
    };
    for (const auto& c : cases) {
        const Operation& operation = operations[c.operation];
        SCOPED_TRACE(testing::Message() << operation.name << " limited to " << c.limit);
        EXPECT_EQ(RunLimited(operation, c.limit, c.reason), 0);
        if (c.reason.empty()) {
            // The same operation writes once the limit leaves room, so the
            // failures above came from the last few bytes.
            EXPECT_NE(Datafile(), m_before);
            WriteFile(pv::DatafileName, m_before);
        }
        ExpectUnchanged();
    }
}

TEST_F(FailedWrite, HelperNamesTakenByFolders)
{
    fs::create_directory(pv::TemporaryDatafileName);
    fs::create_directory(pv::JournalName);
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        const pv::Status status = operation.run();
        EXPECT_EQ(status.reason,
                  std::string("Could not write ") + operation.helper + " for pvale.bwl: " + std::strerror(EISDIR));
        EXPECT_EQ(Datafile(), m_before);
        EXPECT_EQ(CurrentLeague.recordNumber, 2);
    }
    // Reading is not disturbed by a folder where the journal would be.
    CurrentLeague.recordNumber = 3;
    ASSERT_TRUE(pv::OpenLeague());
    EXPECT_EQ(pv::LeagueCount(), 3);
    EXPECT_TRUE(fs::is_directory(pv::TemporaryDatafileName));
    EXPECT_TRUE(fs::is_directory(pv::JournalName));
}

TEST_F(FailedWrite, ReadOnlyFolder)
{
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
    AsOrdinaryUser([&] {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(operation.name);
            const pv::Status status = operation.run();
            EXPECT_EQ(status.reason, "Could not write in the folder " + fs::current_path().string() +
                                         " for pvale.bwl: " + std::strerror(EACCES));
            ExpectUnchanged();
        }
    });
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    EXPECT_EQ(Datafile(), m_before);
}

// A child saves, writes a batch, appends and deletes in a loop and is killed
// at a random moment, again and again. Whatever instant the kill lands on,
// the datafile must hold, once the next operation has opened it, one of the
// states the operations pass through, never a mixture: the journalled writes
// (save, batch, append) are rolled back from their journal when the kill
// came before they completed, and the delete replaces the file whole.
TEST_F(StoreTest, KilledWritesLeaveALegalDatafile)
{
    const League firstA = MakeLeague(1, 20, "Winter");
    const League firstB = MakeLeague(11, 30, "Fall");
    const League thirdA = MakeLeague(3, 20, "Winter");
    const League thirdB = MakeLeague(13, 40, "Fall");
    const League versionA = MakeLeague(2, 99, "Winter");       // the two versions of league 2
    const League versionB = MakeLeague(5, 99, "Summer 1997");  // differ all through the record
    const League appended = MakeLeague(6, 12, "Spring");
    std::set<std::string> legal;
    for (const auto& [first, third] : {std::pair{firstA, thirdA}, std::pair{firstB, thirdB}}) {
        for (const League& second : {versionA, versionB}) {
            const std::string three = Stored(first) + Stored(second) + Stored(third);
            legal.insert(three);
            legal.insert(three + Stored(appended));
        }
    }
    WriteFile(pv::DatafileName, Stored(firstA) + Stored(versionA) + Stored(thirdA));

    // The four operations of a round: save league 2 as A or B, save leagues 1
    // and 3 together as A or B, append a league, delete it again. The append
    // and the delete look at the count, so a round may start anywhere.
    auto step = [&](int k) {
        const bool b = (k / 4) % 2 == 0;
        switch (k % 4) {
        case 0:
            CurrentLeague.league = b ? versionB : versionA;
            CurrentLeague.recordNumber = 2;
            return static_cast<bool>(pv::SaveLeague());
        case 1:
            return static_cast<bool>(pv::SaveLeagues({{1, b ? firstB : firstA}, {3, b ? thirdB : thirdA}}));
        case 2:
            CurrentLeague.league = appended;
            return pv::LeagueCount() != 3 || pv::AppendLeague();
        default:
            return pv::LeagueCount() != 4 || pv::DeleteLeague(4);
        }
    };

    // Each child starts at another operation, and kills fall within about
    // three operations, measured here: so they land in every operation, and
    // often enough after one has completed (a child's first operation, after
    // the fork, is slower than these), on a fast disk and a slow one alike,
    // and the test stays short however slow the disk.
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 16; ++k) ASSERT_TRUE(step(k));
    const auto stepTime =
        std::chrono::duration_cast<std::chrono::microseconds>((std::chrono::steady_clock::now() - start) / 16);
    const long longestDelay = std::clamp<long>(stepTime.count() * 3, 1000, 16000);

    const unsigned seed = std::random_device{}();
    std::cout << "kill test: seed " << seed << ", one operation " << stepTime.count() << " us\n";
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, longestDelay);

    std::set<std::string> statesSeen;
    int temporaryLeft = 0;
    int journalLeft = 0;
    for (int kill = 0; kill < 500; ++kill) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            for (int k = kill % 8;; ++k) {
                if (!step(k)) ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself before kill " << kill;

        if (TemporaryFileLeft()) ++temporaryLeft;
        if (pv::JournalPending(pv::DatafileName)) ++journalLeft;
        // The next operation opens the datafile, as the program's start would.
        // A journal torn while it was written is set aside; one whose write
        // began always fits what the kill left.
        const int count = pv::LeagueCount();
        ASSERT_FALSE(pv::JournalPending(pv::DatafileName));
        const std::string notice = pv::TakeJournalNotice();
        ASSERT_EQ(notice.find("does not belong"), std::string::npos) << "kill " << kill << ": " << notice;
        const std::string now = Datafile();
        ASSERT_TRUE(legal.count(now) == 1)
            << "kill " << kill << " (seed " << seed << ") left a datafile of " << now.size() << " bytes";
        statesSeen.insert(now);

        // Back to three leagues, with whatever temporary file the kill left;
        // the child's first operations do the durable writing.
        if (count == 4) WriteFile(pv::DatafileName, now.substr(0, 3 * RecordSize));
    }
    std::cout << "kill test: " << statesSeen.size() << " states seen, " << journalLeft << " kills left a journal, "
              << temporaryLeft << " a temporary file\n";
    EXPECT_GE(statesSeen.size(), 6u) << "too few kills landed after a completed write";
    EXPECT_GT(journalLeft, 0) << "no kill landed inside a journalled write";
}

}  // namespace
