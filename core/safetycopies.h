#pragma once

// Safety copies: before a command removes or overwrites data (deleting a
// league, a week or a folder, a restore, a rebuild, an import) the datafile
// is copied into the folder "Safety Copies" beside it, so that the step can
// be undone.
//
// A copy is numbered in the order copies are made and named
// "pvale-NNNNNN-YYYYMMDD-HHMMSS.bwl.gz": the number (six digits or more),
// then the local time it was made, shown to the user but never used to order
// copies, so that many copies within one second or a clock that goes back
// (the end of summer time) keep the newest ones. The next number is one more
// than the highest in the folder. The content is the datafile compressed in
// the gzip format, whose trailer holds the datafile's length (the league
// count is read from it without inflating anything).
//
// Copies made before numbering, "pvale-YYYYMMDD-HHMMSS[-N].bwl" (the
// datafile uncompressed, a second copy of one second "-2", "-3", ...), are
// still listed and restorable; they count as older than every numbered copy.
//
// A numbered copy made while the extra database exists has that database
// beside it, copied through the online backup: the copy's name with
// ".bwl.gz" replaced by "-extra.db" (SafetyCopyDatabaseOf). It goes when its
// copy goes.
//
// The newest KeptSafetyCopies, numbered and older ones together, are kept.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/status.h"

namespace pv {

inline constexpr const char* SafetyCopiesFolderName = "Safety Copies";
inline constexpr int KeptSafetyCopies = 20;

// What a command that could not make its safety copy says before it stops.
inline constexpr const char* SafetyCopyFailureText =
    "A safety copy of the datafile could not be made in the \"Safety Copies\" folder, so nothing was changed.";

// The safety copy folder of `datafile`: "Safety Copies" in its folder.
std::filesystem::path SafetyCopiesFolder(const std::filesystem::path& datafile);

struct SafetyCopy {
    std::filesystem::path file;
    // The order of making: 1, 2, 3, ...; 0 for a copy made before numbering.
    std::uint64_t number = 0;
    double made = 0;   // local date serial of the second in its name
    int sequence = 1;  // 1 for the first copy listed with its second, then 2, 3, ...
    int leagues = 0;   // the records it holds
    bool compressed = false;
    bool withDatabase = false;  // the extra database is kept beside it
};

// Copies the records of `datafile` (as ReadAllRecords gives them, so a
// datafile of whole records is copied byte for byte) into its safety copy
// folder (made when missing) as the next numbered copy, named for `now` (a
// local date serial), then removes all but the newest KeptSafetyCopies. The
// copy is written under a temporary name and renamed, so no half-written
// copy is ever listed. A missing or empty datafile has nothing to keep:
// nothing is made and the call succeeds with `made` empty. A failure leaves
// the datafile untouched; the caller must not go on with its command.
Status MakeSafetyCopy(const std::filesystem::path& datafile, double now, std::filesystem::path* made = nullptr);

// The safety copies of `datafile`, newest first: numbered copies by their
// number, then the older ones by the time and sequence in their names. Files
// of other names are not listed. Nothing is inflated: a compressed copy's
// league count comes from its trailer, and a damaged copy is listed all the
// same (reading it back refuses it).
std::vector<SafetyCopy> ListSafetyCopies(const std::filesystem::path& datafile);

// The datafile held by the safety copy `file` (compressed or not, by its
// name), checked to be a whole number of records, at least one, and no more
// than a datafile may hold. A compressed copy is inflated within that bound
// (a copy that would inflate beyond it is refused before its bytes are kept)
// and its checksum and length checked; a damaged or cut-short copy is
// refused with a reason naming the file.
Status ReadSafetyCopy(const std::filesystem::path& file, std::string& bytes);

// The extra database kept with the safety copy `copy`, whether or not it
// exists ("pvale-000042-20261220-120501-extra.db"); empty for a copy from
// before numbering, which never has one.
std::filesystem::path SafetyCopyDatabaseOf(const std::filesystem::path& copy);

// The name of copy `number` made at `now` ("pvale-000042-20261220-120501.bwl.gz").
std::string SafetyCopyName(std::uint64_t number, double now);

}  // namespace pv
