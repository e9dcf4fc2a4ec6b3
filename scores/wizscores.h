#pragma once

// WizScores, the New Scores wizard: one page for the week (date, lanes, team
// points, notes), one page per game (score, ball, lane condition, or "did
// not bowl") and a Final Tally of the week's and the season's figures as
// they will be after saving. "&Finish" writes the week into the first free
// slot of the open league, saves it and refreshes the views.
//
// Until Finish, the wizard writes one thing into the working copy: a ball
// name given on a game page. A cancelled wizard puts the working copy back
// as it found it, so no name given there reaches the datafile.

namespace pv {

class frmMain;

// "&New Scores Wizard...": shows the wizard modally through the prompter
// while a league is open. A league whose 99 week slots are all filled is
// told so and the wizard does not open; nothing is written. A save that
// fails is shown, the working copy is reloaded from the datafile, and the
// wizard stays open on its Final Tally so that the week typed is not lost.
// The caller (the menu command) refreshes the summary panel afterwards.
void NewScoresWizardCommand();

// Installs NewScoresWizardCommand as View::NewScoresWizard, which the menu
// item "&New Scores Wizard..." and the toolbar key "NewScores" run.
void InstallNewScoresWizard(frmMain& main);

}  // namespace pv
