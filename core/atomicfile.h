#pragma once

// Whole files read and replaced in one step. A replacement is written
// completely to a temporary file in the target's folder, flushed to the disk
// and renamed over the target, so that a write killed at any moment leaves
// the old file or the new one, and a write that fails leaves the old file
// untouched (the temporary file is removed) and says why.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

// The whole content of the ordinary file `file`. Fails for a missing file,
// a folder or a file that cannot be read.
Status ReadWholeFile(const std::filesystem::path& file, std::string& out);

// Replaces (or creates) `file` with `bytes` through `temporary`, which must
// lie in the same folder. An existing file keeps its permission bits; one
// the user made read-only is refused and left as it is. When `file` is a
// symbolic link, the file it names is replaced (the temporary file then goes
// beside that file) and the link stays.
Status ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const std::filesystem::path& temporary);

// The same with the temporary name beside the target: its name + ".new".
Status ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

// Replaces the datafile `datafile` by exactly `records`, in order, through
// its temporary file "pvale.new" (TemporaryFileFor): records it held beyond
// them are gone afterwards.
Status ReplaceAllRecords(const std::filesystem::path& datafile, const std::vector<RecordBytes>& records);

}  // namespace pv
