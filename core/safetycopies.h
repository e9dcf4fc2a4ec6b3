#pragma once

// Safety copies: before a command removes or overwrites data (deleting a
// league, a week or a folder, a restore, a rebuild, an import) the datafile
// is copied into the folder "Safety Copies" beside it, so that the step can
// be undone. A copy is named for the local time it was made,
// "pvale-YYYYMMDD-HHMMSS.bwl"; a second copy within the same second gets
// "-2", "-3", ... before the extension. The newest KeptSafetyCopies are kept.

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
    double made = 0;   // local date serial of the second in its name
    int sequence = 1;  // 1 for the plain name, then 2, 3, ...
    int leagues = 0;   // the records it holds
};

// Copies the records of `datafile` (as ReadAllRecords gives them, so a
// datafile of whole records is copied byte for byte) into its safety copy
// folder (made when missing) under
// the name for `now` (a local date serial), then removes all but the newest
// KeptSafetyCopies. The copy is written under a temporary name and renamed,
// so no half-written copy is ever listed. A missing or empty datafile has
// nothing to keep: nothing is made and the call succeeds with `made` empty.
// A failure leaves the datafile untouched; the caller must not go on with
// its command.
Status MakeSafetyCopy(const std::filesystem::path& datafile, double now, std::filesystem::path* made = nullptr);

// The safety copies of `datafile`, newest first (by the time and sequence in
// their names). Files of other names are not listed.
std::vector<SafetyCopy> ListSafetyCopies(const std::filesystem::path& datafile);

// The name of a copy made at `now` with `sequence` ("pvale-20261220-120501.bwl",
// "pvale-20261220-120501-2.bwl").
std::string SafetyCopyName(double now, int sequence = 1);

}  // namespace pv
