#pragma once

// The list of files a backup leaves on its drive, "Pinvale.set", so that a
// restore or a rebuild takes only a set that was written whole and by one
// backup. A backup first writes the list marked incomplete, then the files,
// then the list marked complete; a backup cut short (a full or pulled stick,
// a kill) leaves a list that says so.
//
// The list is a text of lines ended by LF:
//
//   Pinvale backup set
//   state complete            (or "state incomplete")
//   leagues 3                 (the leagues of the datafile backed up)
//   pvale.bwl 75363 9f2c0a51d7e3b468
//   pvale-extra.db 16384 5d0e3f6a7b2c9e10   (only when the extra database exists)
//   Rebuild1.txt 40123 0b6e1c99f00e2a17
//   Rebuild2.txt ...
//   end
//
// One line per file of the set: its name, its size in bytes in decimal and
// the FNV-1a 64-bit checksum of its bytes in 16 lower-case hexadecimal
// digits. A complete list names pvale.bwl and Rebuild1.txt up to
// Rebuild<leagues>.txt, each once, pvale-extra.db at most once, and nothing
// else (lists written before the extra database existed never name it). An
// incomplete list names the files that were whole when it was written: none,
// or pvale.bwl once the copy of the datafile is in place, then
// pvale-extra.db once its copy is.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace pv {

inline constexpr const char* BackupSetName = "Pinvale.set";
// A complete list of the largest datafile stays far below this.
inline constexpr std::uintmax_t BackupSetSizeLimit = 4 * 1024 * 1024;

struct SetFile {
    std::string name;  // "pvale.bwl", "pvale-extra.db" or "Rebuild" + n + ".txt"
    std::uintmax_t size = 0;
    std::uint64_t checksum = 0;
    bool operator==(const SetFile&) const = default;
};

struct BackupSet {
    bool complete = false;
    int leagues = 0;
    std::vector<SetFile> files;

    // The entry for `name`, or nullptr.
    const SetFile* find(std::string_view name) const;
    bool operator==(const BackupSet&) const = default;
};

// FNV-1a, 64 bits. Fixed by the list's format: lists written by every
// version must keep reading the same.
std::uint64_t SetChecksum(std::string_view bytes);

// The entry for a file named `name` holding `bytes`.
SetFile SetFileOf(std::string name, std::string_view bytes);

// True when `bytes` are what `entry` describes.
bool Matches(const SetFile& entry, std::string_view bytes);

// The number n of a file named "Rebuild" + n + ".txt" (n without leading
// zeros), or 0 for any other name.
int RebuildNumberOf(std::string_view name);

std::string BackupSetText(const BackupSet& set);

// Reads a list; false with `problem` set (naming the line) when it is not
// one as written above.
bool ParseBackupSet(std::string_view text, BackupSet& out, std::string& problem);

// Reads drive/Pinvale.set. No list on the drive is no failure: `found` is
// false. A list that cannot be read or is damaged fails, naming it.
Status ReadBackupSet(const std::filesystem::path& drive, BackupSet& out, bool& found);

// Replaces drive/Pinvale.set by `set` in one step.
Status WriteBackupSet(const std::filesystem::path& drive, const BackupSet& set);

// The numbers of the rebuild texts in `drive` (any kind of file so named),
// in increasing order.
Status RebuildTextsIn(const std::filesystem::path& drive, std::vector<int>& numbers);

}  // namespace pv
