#pragma once

// ScoresReport: the open league's score sheet, started by "&Print Scores
// Grid" of the scores grid's menu. One row per bowled week (week number,
// date, lanes, every game, series, running average), weeks 51 on on a
// second page headed "Season Scores" and "continued", then the average of
// each game number and a legend. The marks and texts come from
// ScoreSheetOf (core/scoresheet.h); this module places them.
//
// Layout, twips, with N games a week: the table is N x 700 + 4200 wide and
// centred (x0, halves to even); the series column xs = x0 + N x 700 + 2700;
// headings at y 2200 on each page, the r-th row of a page at 2200 + r x 200.
// A handicap league's sheet prints its rule centred at y 1800, takes 600 for
// each game and N x 600 + 5900 for the table, and puts "Hdcp" at xs + 750
// and "Hdcp Series" at xs + 1350 between the series and the average, which
// moves 1700 to the right.

#include "reports/reportframe.h"

namespace pv {

class DrawingSurface;
class frmMain;
struct ScoreSheet;

// The score sheet's row of the print jobs table, its confirmation naming
// the pages the sheet prints.
PrintJob ScoresReportJob(const ScoreSheet& sheet);

// The body after the first page's header: headings, rows, the second page
// when the sheet has one, the averages row and the legend. Marks are drawn
// 2 device pixels wide; outlines in palette 13 and underlines in palette 10
// when `colour`, else black. Leaves DrawWidth at 1.
void ScoresReportBody(DrawingSurface& surface, const ScoreSheet& sheet, bool colour);

// The menu command: the current league's score sheet in the job-retry flow.
void ScoresReport();

// Installs ScoresReport as View::PrintScoresGrid.
void InstallScoresReport(frmMain& window);

}  // namespace pv
