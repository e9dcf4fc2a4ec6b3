#pragma once

// The commands of the "&Datafile Utilities" submenu: backup to, restore from
// and rebuild from drive A: or B:, and "Restore a &Safety Copy...". Each
// asks its question, shows its busy notice, runs the file work of
// core/datafileutilities.h and tells the outcome through the prompter.
//
// A drive is a folder the user chose. The first command that needs one asks
// for it with the folder chooser and stores it (settings "DriveA",
// "DriveB"); the Preferences dialog changes it later. Questions and
// messages name the drive followed by its folder: "Drive A: (/media/stick)".
//
// A restore or rebuild of a doubtful copy or set (records the program
// cannot open, a rebuild text changed since the backup, texts without the
// backup's list of files) first asks Yes/No with No as the default; a fault
// in the data folder is told as the datafile's, never as the drive's.
// A restore or rebuild that fails leaves the datafile as it was and the open
// league open; one that succeeds closes the league, derives the season
// folders again and rebuilds the tree, so that no league is hidden.

#include <QString>

namespace pv {

class frmMain;

// 'A' or 'B'.
using DriveLetter = char;

// The folder that stands for `drive`: the stored one, or, when none is
// stored yet, one the user chooses now (then stored). "" when the user
// cancels the chooser.
QString DriveFolder(DriveLetter drive);

void BackupToDrive(DriveLetter drive);
void RestoreFromDrive(DriveLetter drive);
void RebuildFromDrive(DriveLetter drive);

// Lists the safety copies newest first with their date, time and league
// count, and puts the chosen one back after a Yes (making a safety copy of
// the current datafile first).
void RestoreASafetyCopy();

// Installs the six drive commands on their views (View::BackupA ...) and
// connects "Restore a &Safety Copy..." of `window`.
void InstallDatafileUtilities(frmMain& window);

}  // namespace pv
