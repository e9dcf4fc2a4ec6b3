#pragma once

// Helpers for the core tests: a fresh working folder per test, whole-file
// reads and writes, and leagues whose every field tells which league and
// which week it came from.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/leaguerecord.h"
#include "core/store.h"

namespace pvtest {

// Runs `body` in a forked child and returns its exit code: what `body`
// returned, or 100 plus the signal that ended it. GoogleTest failures inside
// the child are printed by the child and turn its exit code into 1.
inline int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int code = body();
        if (code == 0 && ::testing::Test::HasFailure()) code = 1;
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Caps this process's address space at `bytes`, so that a read which
// allocates for what it should refuse fails there. For a forked child; false
// when the cap cannot be set.
inline bool LimitAddressSpace(rlim_t bytes)
{
    struct rlimit memory {};
    ::getrlimit(RLIMIT_AS, &memory);
    memory.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_AS, &memory) == 0;
}

// The same, at the address space in use now plus `extra` bytes; false when
// the use cannot be read or the cap cannot be set.
inline bool LimitAddressSpaceToUsePlus(rlim_t extra)
{
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages != 0 && LimitAddressSpace(pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + extra);
}

// Runs each test inside a new folder made under the system's temporary
// folder, and puts the store back in its start-up state. The folder is
// removed, and the previous working directory restored, afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "pinvale-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "mkdtemp failed for " << pattern;
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
        pv::ResetStore();
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::current_path(m_previous, error);
        // A test may have made the folder read-only.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(m_folder, error);
        pv::ResetStore();
    }

    const std::filesystem::path& folder() const { return m_folder; }

    // Runs `body` as an ordinary user, for whom permission bits count. Root
    // ignores them, so under root (as in CI) `body` runs in a forked child
    // that has become the user "nobody" and owns the test's folder; under
    // anyone else it runs here.
    void AsOrdinaryUser(const std::function<void()>& body)
    {
        if (::geteuid() != 0) {
            body();
            return;
        }
        const struct passwd* nobody = ::getpwnam("nobody");
        const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
        const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
        OwnFolder(uid, gid);
        const int code = RunInChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return 20;
            body();
            return 0;
        });
        OwnFolder(0, 0);
        EXPECT_EQ(code, 0) << (code == 20 ? "could not become an ordinary user" : "the ordinary user's run failed");
    }

private:
    void OwnFolder(uid_t uid, gid_t gid) const
    {
        ASSERT_EQ(::lchown(m_folder.c_str(), uid, gid), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder)) {
            ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
        }
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string AsString(const pv::RecordBytes& record)
{
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// The datafile's bytes for `leagues`, each encoded slot for slot.
inline std::string DatafileOf(const std::vector<pv::League>& leagues)
{
    std::string bytes;
    for (const pv::League& league : leagues) bytes += AsString(pv::EncodeRecord(league));
    return bytes;
}

// A bowled week whose every field carries `tag` and the slot number `w`.
inline pv::WeekSlot DatedWeek(int tag, int w)
{
    pv::WeekSlot slot;
    slot.WeekDate = 35000.0 + 7 * w + 1000 * tag;
    slot.WeekPointsWon = static_cast<float>(w % 5) + 0.5f;
    slot.WeekPointsLost = static_cast<float>(tag % 7);
    for (int g = 1; g <= pv::MaxGames; ++g) {
        slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(100 + (tag * 31 + w + g) % 200);
        slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>((w + g) % 6);
        slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>((w + g + tag) % 7);
    }
    slot.WeekNotes = "league " + std::to_string(tag) + " week " + std::to_string(w);
    slot.WeekLanes = std::to_string(w % 40) + "-" + std::to_string(tag);
    return slot;
}

// A league with distinctive particulars, weeks 1..weeks bowled and the
// folder name `folder`.
inline pv::League MakeLeague(int tag, int weeks = 3, const std::string& folder = "Winter")
{
    const std::string t = std::to_string(tag);
    pv::League league;
    league.LeagueDescription = "League " + t;
    league.BowlerName = "Bowler " + t;
    league.HouseName = "House " + t;
    league.LeagueName = "Name " + t;
    league.LeagueDayTime = "Tuesday 7pm " + t;
    league.TeamName = "Team " + t;
    for (int i = 1; i <= pv::MemberCount; ++i) {
        league.TeamMember[static_cast<std::size_t>(i)] = "Member " + std::to_string(i) + "/" + t;
    }
    league.GamesPerWeek = 3;
    league.BallName[1] = "Ball " + t;
    league.StartDate = 35000.0 + tag;
    league.EndDate = 35200.0 + tag;
    league.SeasonGoal = static_cast<std::int16_t>(170 + tag);
    league.AdjPins = 1000 * tag;
    league.AdjGames = static_cast<std::int16_t>(tag);
    league.AdjWeeks = static_cast<std::int16_t>(tag + 1);
    league.AdjPointsWon = 0.5f * static_cast<float>(tag);
    league.AdjPointsLost = 1.5f;
    for (int w = 1; w <= weeks; ++w) league.week(w) = DatedWeek(tag, w);
    league.ExtraText[1] = "extra " + t;
    league.ExtraText[pv::FolderText] = folder;
    return league;
}

}  // namespace pvtest
