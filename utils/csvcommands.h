#pragma once

// The CSV commands: a league as a pair of files that spreadsheet programs
// open (core/leaguecsv.h has the format), and such a pair back as a new
// league.
//   "&Export League to CSV..." (League menu): the open league as stored,
//       into the file the user chooses (proposed from its description) and
//       its "-league.csv" setup file beside it, with its "-frames.csv"
//       frames file when it has games entered frame by frame.
//   "Export &All Leagues to CSV..." (File > Datafile Utilities): every
//       league of the datafile into the folder the user chooses, one pair
//       (and frames file) each named by record number and description;
//       replacing files that exist is asked once.
//   "Import League from &CSV..." (File menu): the pair of the file chosen
//       (either one, or its frames file) is read and checked whole, with
//       the frames file beside it when there is one; a refusal names the
//       file, the row and the column and writes nothing. Then the datafile
//       gets its safety copy (app/safetycopy.h), the league is appended,
//       its frames are stored under the identity it holds in the datafile,
//       and the season tree is rebuilt with the new league shown in its
//       folder.
// Every question, answer and failure goes through the prompter.

namespace pv {

class frmMain;

void ExportLeagueCsv(frmMain& window);
void ExportAllLeaguesCsv(frmMain& window);
void ImportLeagueCsv(frmMain& window);

// Installs View::ExportLeagueCsv, View::ExportAllLeaguesCsv and
// View::ImportLeagueCsv for `window`. A routine run after the window is
// gone does nothing.
void InstallCsvCommands(frmMain& window);

}  // namespace pv
