#pragma once

// The file work of the datafile utilities: back the datafile up to a
// backup folder (a "drive"), restore it from there, rebuild it from the
// rebuild texts there, and put a safety copy back. The menu commands and
// the command-line tool both run these; they ask nothing and show nothing.
//
// No failure loses data. A restore or a rebuild reads and checks everything
// it will write before it changes anything, makes a safety copy of the
// datafile (safetycopies.h), and replaces the datafile in one atomic rename,
// so the datafile is always either the old one or the new one.

#include <filesystem>
#include <string>

#include "core/status.h"

namespace pv {

// Texts the menu commands and the command-line tool both show. %1 is the
// drive as the user knows it: "Drive A: (/media/stick)" in the program, the
// folder itself on the command line.
inline constexpr const char* DriveProblemText = "There was a problem accessing %1, correct the problem and try again.";
inline constexpr const char* RestoredText = "Datafile has been successfully restored!";
inline constexpr const char* RebuiltText = "Datafile has been successfully rebuilt!  ";

// The outcome of a utility. A failure's reason names the file that could
// not be read or written (and for a rebuild text the line).
struct UtilityResult {
    Status status;
    // The failure was the safety copy before the change: nothing was changed.
    bool safetyCopyFailed = false;
    // Leagues backed up, restored or rebuilt.
    int leagues = 0;
};

// Fails unless `drive` is an existing folder; with `forWriting` it must
// also be writable.
Status CheckDriveFolder(const std::filesystem::path& drive, bool forWriting);

// Reads a datafile copy whole and checks that it is one: an ordinary file
// whose size is a whole number of records, at least one.
Status ReadDatafileCopy(const std::filesystem::path& file, std::string& bytes);

// Copies the records of `datafile` to drive/"pvale.bwl" (through a
// temporary name there, so a failure never tears an earlier copy), writes
// RebuildN.txt for each of its leagues and removes the rebuild texts
// numbered beyond them, so that a later rebuild cannot bring back leagues
// deleted since an older backup. A
// datafile without leagues is refused: backing it up would only wipe out
// the backup already on the drive.
UtilityResult BackupDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive);

// Replaces `datafile` by drive/"pvale.bwl" after checking the copy
// (ReadDatafileCopy) and making a safety copy at `now` (local date serial).
UtilityResult RestoreDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now);

// Reads drive/Rebuild1.txt, Rebuild2.txt, ... up to the first missing one
// (and below RebuildTextLimit), every one of them before anything is
// written; then makes a safety copy and replaces `datafile` by exactly the
// rebuilt records (each as SaveLeague stores it, with the first gap in its
// week slots closed). A text that cannot be read, or no Rebuild1.txt at
// all, leaves the datafile as it was.
UtilityResult RebuildDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now);

// Puts the safety copy (or any datafile copy) `copy` back as `datafile`:
// checked and read first, then a safety copy of the current datafile, then
// the replacement. Reading first matters: the new safety copy may push
// `copy` itself out of the kept ones.
UtilityResult RestoreSafetyCopy(const std::filesystem::path& datafile, const std::filesystem::path& copy, double now);

}  // namespace pv
