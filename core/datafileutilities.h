#pragma once

// The file work of the datafile utilities: back the datafile up to a
// backup folder (a "drive"), restore it from there, rebuild it from the
// rebuild texts there, and put a safety copy back. The menu commands and
// the command-line tool both run these; they ask nothing and show nothing:
// where the user must decide, they stop with the question (Question) and
// are run again once it is answered.
//
// No failure loses data. A restore or a rebuild reads and checks everything
// it will write before it changes anything, makes a safety copy of the
// datafile (safetycopies.h), and replaces the datafile in one atomic rename,
// so the datafile is always either the old one or the new one.
//
// The extra database beside the datafile (extradb.h) travels with it: a
// backup copies it into the set when it exists, and a restore, a rebuild or
// a safety copy put back brings the copy back after the datafile. A set or
// safety copy made before there was a database leaves the database as it
// is: its frames count only while they agree with the datafile.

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
// A fault in the data folder, which is not the drive's: the datafile could
// not be read for a backup (%1 is the drive), or could not be replaced.
inline constexpr const char* DatafileNotBackedUpText =
    "The datafile could not be backed up; the backup on %1 was left as it is.";
inline constexpr const char* DatafileNotReplacedText = "The datafile could not be replaced; it was left as it is.";
// The datafile was put back, but the extra database that goes with it was not.
inline constexpr const char* ExtraDatabaseNotReplacedText =
    "The datafile was put back, but the frames and settings kept with it could not be put back in pvale-extra.db.";

// A question a restore or a rebuild needs answered Yes before it goes on.
// The routines ask nothing: they stop with the question, and the caller
// runs them again with it answered.
enum class Question : unsigned {
    None = 0,
    // A rebuild text differs from the checksum the backup listed for it
    // (edited by hand, or damaged).
    ChangedTexts = 1,
    // The drive holds rebuild texts but no list of a backup's files
    // (backupset.h), so nothing tells whether they are one whole set.
    UnlistedTexts = 2,
    // The datafile copy holds records the program cannot open as they stand.
    FaultyRecords = 4,
};

// The questions answered Yes so far.
struct Answered {
    unsigned questions = 0;

    bool has(Question q) const { return (questions & static_cast<unsigned>(q)) != 0; }
    Answered with(Question q) const { return Answered{questions | static_cast<unsigned>(q)}; }
    // Every question answered Yes, as the command line's --force gives.
    static Answered all() { return Answered{~0u}; }
};

// The question to put after the result's reason, for each Question.
inline constexpr const char* ChangedTextsQuestion = "Do you wish to rebuild your datafile from it anyway?  ";
inline constexpr const char* UnlistedTextsQuestion = "Do you wish to rebuild your datafile from these texts?  ";
inline constexpr const char* FaultyRecordsQuestion = "Do you wish to restore it anyway?  ";
const char* QuestionText(Question question);

// The outcome of a utility. A failure's reason names the file that could
// not be read or written (and for a rebuild text the line).
struct UtilityResult {
    Status status;
    // The failure was the safety copy before the change: nothing was changed.
    bool safetyCopyFailed = false;
    // The failure lies in the data folder (the datafile could not be read
    // for a backup, or not be replaced), not on the drive.
    bool datafileFailed = false;
    // Not a failure of any file: the work stopped before changing anything
    // to have this answered. `status` then holds the facts the question
    // rests on (it is no success); run again with the question answered.
    Question question = Question::None;
    // The datafile was replaced, but the extra database that goes with it
    // could not be put back (`status` says why); the datafile stays replaced.
    bool extraDatabaseFailed = false;
    // Leagues backed up, restored or rebuilt.
    int leagues = 0;
};

// Fails unless `drive` is an existing folder; with `forWriting` it must
// also be writable.
Status CheckDriveFolder(const std::filesystem::path& drive, bool forWriting);

// Backs the datafile up as one set (backupset.h): first the drive's list
// of files is replaced by one marked incomplete, then the records of
// `datafile` are copied to drive/"pvale.bwl" and listed, then the extra
// database beside it (when there is one) to drive/"pvale-extra.db" and
// listed (an older copy there is removed when there is none), then RebuildN.txt
// is written for each league and the rebuild texts numbered beyond them are
// removed (a later rebuild must not bring back leagues deleted since an
// older backup), and last the complete list is written. A backup cut short
// anywhere leaves a list marked incomplete, never one taken for whole.
// A datafile whose size is not a whole number of records, or that holds no
// league, or an extra database that does not open (damaged), is refused
// before the drive is touched (datafileFailed).
UtilityResult BackupDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive);

// Replaces `datafile` by drive/"pvale.bwl" after checking the copy
// (ReadDatafileCopy) and making a safety copy at `now` (local date serial).
// With a list of the backup's files on the drive the copy must match its
// entry there; a backup that was not finished is restored only when it had
// listed its copy whole. Every record of the copy must be one the program
// can open (RecordFault), unless Question::FaultyRecords is answered. The
// extra database copy the list names (none when it names none) must match
// its entry and open as a database; it replaces the database after the
// datafile is in place.
UtilityResult RestoreDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now,
                              Answered answered = {});

// Rebuilds the datafile from the rebuild texts of drive. With a list of the
// backup's files there, the set must be complete and hold exactly the texts
// it lists, Rebuild1.txt to Rebuild<leagues>.txt, none missing and none
// beyond; a text that differs from its checksum needs
// Question::ChangedTexts. Without a list it reads Rebuild1.txt, 2, ... up to
// the first missing one, and needs Question::UnlistedTexts. Every text is
// read before anything is written; then a safety copy is made and
// `datafile` replaced by exactly the rebuilt records (each as SaveLeague
// stores it, with the first gap in its week slots closed), and the extra
// database the list names brought back as a restore does. A league whose
// identity an earlier text's league holds gets a fresh one. A text that
// cannot be read, or no Rebuild1.txt at all, leaves the datafile as it was.
UtilityResult RebuildDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now,
                              Answered answered = {});

// Puts the safety copy (or any datafile copy) `copy` back as `datafile`:
// checked and read first, then a safety copy of the current datafile, then
// the replacement, and the extra database kept beside the copy
// (SafetyCopyDatabaseOf), when there is one, put back with it (one that does
// not open is told as extraDatabaseFailed after the datafile). Reading first
// matters: the new safety copy may push `copy` itself out of the kept ones.
UtilityResult RestoreSafetyCopy(const std::filesystem::path& datafile, const std::filesystem::path& copy, double now);

}  // namespace pv
