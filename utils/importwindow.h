#pragma once

// The import window, frmImport (caption "Import"): one modal window with
// three panels of which one is shown at a time.
//   pnlNormal        "&Version 4.x Import": the old season name (txtOldSeason,
//                    at most 8 characters), the new season name (txtNewSeason,
//                    at most 40), the progress line lblUpdate and the buttons
//                    buttHelp "More &Help", buttImport "&Import", buttCancel.
//   pnlNormalAccept  what the export files hold (fraSeasonInfo: lblSeasonName,
//                    lblBowlerName, lblBowlingCenter, lblLeagueName,
//                    lblTeamName, lblAverage, lblWeeks, lblStartDate,
//                    lblEndDate) and buttAccept, buttDecline.
//   pnlRescue        "&Raw Scores Import": the progress line lblUpdate2 and
//                    buttRescueHelp "Required &Help", buttRescueImport,
//                    buttRescueCancel.
// The files are read from the working folder only, by the names the window
// makes from what is typed (core/importfiles.h has the readers); a file that
// cannot be read is refused with the file and the line and nothing is
// written. Before anything is written the datafile gets a safety copy
// (app/safetycopy.h); when that fails nothing is written.

namespace pv {

class frmMain;

// The waits that pace the progress lines so the user can follow them, in
// milliseconds: before each file step and after each week read. While one
// runs, Import, Cancel and closing the window do nothing.
struct ImportPacing {
    int fileStepMs = 1000;
    int weekStepMs = 100;
    bool operator==(const ImportPacing&) const = default;
};

// The pacing the next import uses. Tests shorten it here.
void SetImportPacing(const ImportPacing& pacing);
ImportPacing CurrentImportPacing();

// "&Version 4.x Import": the window with pnlNormal, modal through the
// prompter. Accepting adds the season as a new league, rebuilds the season
// tree and leaves the new league open.
void RunVersion4Import(frmMain& window);

// "&Raw Scores Import": the window with pnlRescue, for the open league only
// (nothing happens while no league is open). Saving writes the weeks of
// "import.txt" into the open league.
void RunRawScoresImport(frmMain& window);

// Installs View::ImportVersion4 and View::ImportRawScores for `window`. A
// routine run after the window is gone does nothing.
void InstallImport(frmMain& window);

}  // namespace pv
