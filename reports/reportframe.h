#pragma once

// The frame every printed page shares: the page header, the two print flows
// (job retry and step retry) and the table of print jobs with their
// confirmation questions, busy notices and header titles.
//
// A report prints through one of the flows and gives only its body:
//
//     RunPrintJob(PrintJobFor(PrintJobId::ByBall), [&](DrawingSurface& s) {
//         PrintAt(s, 7, 0, 1200, "Ball");
//         ...
//     });
//
// The flow asks the confirmation; with the PrintPreview preference on it
// shows the pages in the preview window (Close counts as declining), then
// the print dialog (through the prompter; cancelling it counts as
// declining), shows the busy notice, prints the page header with the job's
// title, runs the body and ends the document; a printer failure abandons the
// document and gives the "Printer Error!" boxes. A report's body therefore
// runs once for the preview and once for the printer, and must draw the same
// both times.

#include <functional>
#include <memory>
#include <vector>

#include <QString>

namespace pv {

class DrawingSurface;

enum class PrintFlow { JobRetry, StepRetry };

enum class PrintJobId {
    RunningAverageGraph,
    SeriesGraph,
    ScoreSheet,
    ByBall,
    ByLaneCondition,
    ByMonth,
    ByLaneNumber,
    SingleGame,
    GameNumber,
    Week,
    LeagueStatistics,
    ScoresWithinRange,
    CareerStatistics,
    FrameStatistics,
};

struct PrintJob {
    PrintJobId id;
    QString confirmTitle;
    QString confirmText;
    QString busyNotice;   // "" for a job without one
    QString headerTitle;  // the game-number and week jobs fill theirs in (below)
    PrintFlow flow;
    // The header's line of whose records these are; "" for the current
    // league's. A page of every league names its own (the career page).
    QString recordsFor = {};
};

// The job's row of the table. Three rows are completed by their caller on a
// copy: the score sheet's confirmText (ConfirmPagesText), the game number's
// headerTitle (GameNumberTitle) and the week's headerTitle (the week
// window's caption).
const PrintJob& PrintJobFor(PrintJobId id);

// The confirmation naming `pages`: "One (1) page will be printed,
// continue?", "Two (2) pages ..." and so on in words to "Twelve (12)
// pages", then in digits ("13 pages ..."). A count below 1 is taken as 1.
QString ConfirmPagesText(int pages);

// "Statistics for Game " followed by the game number.
QString GameNumberTitle(int game);

// The page header, printed with PrinterFonts on `surface` (layout: program
// name, version, title, a rule across the page, the print date and time,
// and whose records these are: `recordsFor`, or when it is "" "Records for"
// the current league's bowler and description). Opens the document or the
// new page. The version is in colour when `colour`. Reads the current league
// and the clock.
void PageHeader(DrawingSurface& surface, const QString& title, bool colour, const QString& recordsFor = {});

// One step of composing a page: a text, a line or a font change.
using PrintStep = std::function<void(DrawingSurface&)>;

// PageHeader as its steps, for the step-retry flow.
std::vector<PrintStep> PageHeaderSteps(const QString& title, bool colour, const QString& recordsFor = {});

// A report's body, drawn after the page header.
using PageBody = std::function<void(DrawingSurface&)>;

// Where a job prints. The default asks the system print dialog through the
// prompter and prints on the printer or PDF file chosen there; it gives
// nullptr when the dialog is cancelled. The document is delivered at EndDoc
// (PrinterSurface): a printing system that refuses it, or a PDF file that
// cannot be written whole, fails the job like any printer failure. Every
// flow names the document by the job's headerTitle, for the print queue and
// the PDF's title.
using PrinterSource = std::function<std::shared_ptr<DrawingSurface>()>;
std::unique_ptr<DrawingSurface> SystemPrinter();

enum class PrintResult { Done, Failed };

// The document of a job-retry job without any question: PageHeader with the
// job's headerTitle (in colour when `colour`), the body, EndDoc on
// `surface`. A printer failure anywhere abandons the document (KillDoc) and
// gives Failed. The flows and pinvale-print both print through it.
PrintResult PrintDocument(const PrintJob& job, const PageBody& body, DrawingSurface& surface, bool colour);

// The same for a step-retry job: PageHeaderSteps(job.headerTitle) and
// `steps`, then EndDoc; the first failure abandons the document.
PrintResult PrintStepDocument(const PrintJob& job, const std::vector<PrintStep>& steps, DrawingSurface& surface,
                              bool colour);

// The flows below are the program's print commands: their page header is in
// colour when the PrintColor preference is 1, read once as the command starts.
//
// One run of a job-retry print routine: confirmation (No, a closed preview
// or a cancelled print dialog: Done, nothing printed), busy notice,
// PrintDocument. A printer failure gives Failed; the notice is hidden
// either way.
PrintResult PrintJobOnce(const PrintJob& job, const PageBody& body, const PrinterSource& printer = SystemPrinter);

// The command around a job-retry print routine: runs it; on failure the
// "Printer Error!" warning with Retry and Cancel, and Retry runs it once
// more from its confirmation; a second failure gives the final error box.
void RunPrintJob(const PrintJob& job, const PageBody& body, const PrinterSource& printer = SystemPrinter);

// The step-retry flow: confirmation, the preview as above, then PageHeaderSteps(job.headerTitle)
// followed by `steps`, then EndDoc, each as one step. A step that fails
// gives the "Printer Error!" warning: Retry clears the error and runs that
// step again, as often as the user asks; Cancel abandons the document.
void RunStepPrint(const PrintJob& job, const std::vector<PrintStep>& steps,
                  const PrinterSource& printer = SystemPrinter);

}  // namespace pv
