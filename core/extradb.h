#pragma once

// The extra database "pvale-extra.db" beside the datafile: detail the
// datafile's fixed records have no room for (the frames of games, handicap
// settings), each row naming its league by the league's identity
// (LeagueIdentityOf), never by record number. SQLite keeps every write one
// transaction, whole under a kill.
//
// The file is created by the first write; while it is missing every league
// simply has no frames and no settings.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/frames.h"
#include "core/handicap.h"
#include "core/status.h"

namespace pv {

inline constexpr const char* ExtraDatabaseName = "pvale-extra.db";
// Far beyond the frames of a lifetime of leagues; a backup or safety copy
// of a larger file is refused rather than read into memory.
inline constexpr std::uintmax_t MaxExtraDatabaseBytes = 256u * 1024 * 1024;

// The extra database that belongs to `datafile`: ExtraDatabaseName in its folder.
std::filesystem::path ExtraDatabaseBeside(const std::filesystem::path& datafile);

class ExtraDatabase {
public:
    // Opens (without creating) the database `file`. A missing file opens as
    // an empty database that creates the file at its first write.
    static Status Open(const std::filesystem::path& file, std::unique_ptr<ExtraDatabase>& out);
    ~ExtraDatabase();

    const std::filesystem::path& file() const;

    // The frames of every game of league `id`, in date and game order.
    Status FramesOf(const std::string& id, std::vector<GameFrames>& out);
    // Stores one game's frames, replacing those of the same date and game.
    // Writes under an empty identity are refused (give the league one first,
    // GiveLeagueIdentity).
    Status SaveFrames(const std::string& id, const GameFrames& frames);
    // Replaces every game's frames of league `id` with `frames`, in one
    // transaction (an import).
    Status ReplaceLeagueFrames(const std::string& id, const std::vector<GameFrames>& frames);
    // Removes one game's frames; of one week; of games above `games`; of a league.
    Status RemoveGameFrames(const std::string& id, double weekDate, int game);
    Status RemoveWeekFrames(const std::string& id, double weekDate);
    Status RemoveFramesAbove(const std::string& id, int games);
    Status RemoveLeague(const std::string& id);  // frames and settings
    // Moves a week's frames to a new date (the week's date was edited).
    Status MoveWeekFrames(const std::string& id, double fromDate, double toDate);

    // Handicap settings of league `id`; `out` is the default (off) when none are stored.
    Status HandicapOf(const std::string& id, HandicapSettings& out);
    Status SaveHandicap(const std::string& id, const HandicapSettings& settings);

    // A consistent copy of the whole database written to `target` (the
    // SQLite online backup), replacing it whole; and the reverse.
    Status CopyTo(const std::filesystem::path& target);
    Status ReplaceWith(const std::filesystem::path& source);

private:
    struct Impl;
    explicit ExtraDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// What a command tells the user, before the reason, when it changed the
// datafile but the extra database could not follow (the datafile change
// stays: frames count only while they agree with it).
inline constexpr const char* ExtraDatabaseErrorTitle = "Extra Database Error";
inline constexpr const char* ExtraDatabaseNotFollowedText =
    "The change was saved in the datafile, but the frames and settings kept for it in pvale-extra.db could not be "
    "changed with it.";

// Runs `change` on the program's extra database for a league of identity
// `id`. A league without an identity has nothing stored, so nothing is
// opened for it.
Status ChangeExtraDatabase(const std::string& id, const std::function<Status(ExtraDatabase&)>& change);

// The program's extra database, beside the datafile in the current working
// directory, opened at first use. Returns null (and sets `status`) when it
// cannot be opened.
ExtraDatabase* TheExtraDatabase(Status* status = nullptr);
// The stored frames of `league` in the program's extra database
// (TheExtraDatabase): none when the league has no identity or the database
// holds none for it; fails when the database cannot be opened or read.
Status StoredFramesOf(const League& league, std::vector<GameFrames>& out);

// Closes it, so that the next use opens the file again (tests, and after a
// restore replaces the file).
void ResetExtraDatabase();

}  // namespace pv
