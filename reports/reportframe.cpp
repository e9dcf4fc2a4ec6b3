/*
 * Turns a job's description and body into a printed document, along one of two retry paths. In
 * both, a question, an optional preview and the printer source come first, and a refusal at any of
 * them ends the command quietly. RunPrintJob then draws through PrintJobOnce and PrintDocument and
 * on failure redoes the whole job, while RunStepPrint repeats just the step that failed. Both rely
 * on the surface remembering a failure until it is asked through Failed(), and both build their
 * header from PageHeaderSteps, which draws on the current league and the clock.
 */
#include "reports/reportframe.h"

#include <algorithm>
#include <array>

#include <QPrinter>

#include "app/busynotice.h"
#include "app/clock.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/formatting.h"
#include "core/store.h"
#include "reports/printpreview.h"

namespace pv {

namespace {

// The same text as ConfirmPagesText(1). It and SendingGraph must stay above PrintJobs: objects in
// one source file are initialised in the order they are defined, and the table copies these
// strings.
const QString OnePage = QStringLiteral("One (1) page will be printed, continue?");
const QString SendingGraph = QStringLiteral("Sending Graph to printer...");

const QString PrinterErrorTitle = QStringLiteral("Printer Error!");
const QString PrinterWarningText = QStringLiteral(
    "There seams to be a problem with your printer,\n"
    "please correct the problem and try again...");
const QString PrinterFinalText = QStringLiteral(
    "The problem with the printer was not corrected,\n"
    "please try again after the printer problem is fixed.");

// The header's "Printed" and "Records for" lines, and the least space
// between them.
constexpr int HeaderLineFont = 11;
constexpr int HeaderLineGap = 200;

using Id = PrintJobId;
using Flow = PrintFlow;

// Where each job starts from: the graph windows' "&Print" (running average,
// series), the scores grid menu's "&Print Scores Grid", and the print
// buttons of the statistics windows and the career window.
const std::array<PrintJob, 14> PrintJobs{{
    {Id::RunningAverageGraph, "Print Graph?", OnePage, SendingGraph, "Season Average Graph", Flow::JobRetry},
    {Id::SeriesGraph, "Print Graph?", OnePage, SendingGraph, "Series Graph", Flow::JobRetry},
    {Id::ScoreSheet, "Print Scores?", OnePage, "Sending Scores to printer...", "League Scores", Flow::JobRetry},
    {Id::ByBall, "Ready to Print?", OnePage, "", "Statistics By Ball Used", Flow::JobRetry},
    {Id::ByLaneCondition, "Ready to Print?", OnePage, "", "Statistics By Lane Condition", Flow::JobRetry},
    {Id::ByMonth, "Ready to Print?", OnePage, "", "Statistics By Month", Flow::JobRetry},
    {Id::ByLaneNumber, "Ready to Print?", OnePage, "", "Statistics By Lane Number", Flow::JobRetry},
    {Id::SingleGame, "Ready To Print?", OnePage, "Sending Game Stats to Printer...", "Single Game Statistics",
     Flow::JobRetry},
    {Id::GameNumber, "Ready To Print?", OnePage, "Sending Game Number Stats to Printer...", "Statistics for Game ",
     Flow::JobRetry},
    {Id::Week, "Ready To Print?", OnePage, "Sending Week Stats to Printer...", "", Flow::JobRetry},
    {Id::LeagueStatistics, "Ready to Print?", OnePage, "", "League Statistics", Flow::StepRetry},
    {Id::ScoresWithinRange, "Ready to Print?", OnePage, "", "Scores Within Range", Flow::StepRetry},
    {Id::CareerStatistics, "Ready to Print?", OnePage, "", "Career Statistics", Flow::JobRetry},
    {Id::FrameStatistics, "Ready to Print?", OnePage, "", "Frame Statistics", Flow::JobRetry},
}};

// Any answer but Yes declines the job.
bool Confirmed(const PrintJob& job)
{
    return CurrentPrompter().message(job.confirmText, job.confirmTitle, Buttons::YesNo, Icon::Question, Answer::Yes) ==
           Answer::Yes;
}

// The preview, when the preference asks for it; true when the job goes on
// to the print dialog.
bool PreviewAccepted(const DocumentRoutine& document)
{
    // With the preference at 0 no window opens and the job counts as accepted; any other value
    // leaves the decision to the preview.
    return Preferences.PrintPreview == 0 || ShowPrintPreview(document);
}

// The header's colour mode for a print command.
bool PreferredColour() { return Preferences.PrintColor == 1; }

bool AskRetry()
{
    return CurrentPrompter().message(PrinterWarningText, PrinterErrorTitle, Buttons::RetryCancel, Icon::Exclamation,
                                     Answer::Retry) == Answer::Retry;
}

// Shows the job's busy notice, if it has one, for as long as it lives, so
// that every way out of a print routine hides it again.
class JobNotice {
public:
    // Remembers whether a notice was shown, so that the destructor of a job without one does not
    // hide a notice it never put up.
    explicit JobNotice(const QString& text) : m_shown(!text.isEmpty())
    {
        if (m_shown) ShowBusyNotice(text);
    }
    ~JobNotice()
    {
        if (m_shown) HideBusyNotice();
    }
    // A copy would hide the same notice a second time, so copying is ruled out.
    JobNotice(const JobNotice&) = delete;
    JobNotice& operator=(const JobNotice&) = delete;

private:
    bool m_shown;
};

}  // namespace

const PrintJob& PrintJobFor(PrintJobId id)
{
    // Rows are found by id, so their order in the table need not follow the enum.
    for (const PrintJob& job : PrintJobs)
        if (job.id == id) return job;
    // An id without a row gets the first one, the running average graph, so the reference is valid
    // for any id.
    return PrintJobs.front();
}

QString ConfirmPagesText(int pages)
{
    static const std::array<const char*, 12> Words{"One",   "Two",   "Three", "Four", "Five",   "Six",
                                                   "Seven", "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};
    // Keeps the index pages - 1 below from going negative: 0 or -3 is worded as one page.
    pages = std::max(pages, 1);
    // 12 still has a word and gives "Twelve (12)"; 13 is past the end of Words and gives plain
    // "13".
    const QString count = pages <= int(Words.size())
                              ? QStringLiteral("%1 (%2)").arg(QLatin1String(Words[std::size_t(pages - 1)])).arg(pages)
                              : QString::number(pages);
    return count + (pages == 1 ? QStringLiteral(" page") : QStringLiteral(" pages")) +
           QStringLiteral(" will be printed, continue?");
}

QString GameNumberTitle(int game) { return QStringLiteral("Statistics for Game ") + QString::number(game); }

std::vector<PrintStep> PageHeaderSteps(const QString& title, bool colour, const QString& recordsFor)
{
    // The steps run after this function has returned, some of them more than once, so they capture
    // their texts by value.
    std::vector<PrintStep> steps;
    // An empty line first: it opens the document or the new page.
    steps.push_back([](DrawingSurface& s) { s.Print(); });
    steps.push_back([](DrawingSurface& s) { PrintAt(s, 1, 0, 0, QStringLiteral("Pinvale 95")); });
    // The colour change and its reset enclose the version alone. The reset has to come before the
    // title and the rule, since the rule is drawn in whatever ForeColor() then is.
    if (colour) steps.push_back([](DrawingSurface& s) { s.SetForeColor(PaletteColor(11)); });
    steps.push_back([](DrawingSurface& s) { PrintAt(s, 10, 0, 400, QStringLiteral("v5.0")); });
    if (colour) steps.push_back([](DrawingSurface& s) { s.SetForeColor(PaletteColor(0)); });
    steps.push_back([title](DrawingSurface& s) { PrintRightAligned(s, 3, s.ScaleWidth(), 280, title); });
    // A rule 20 twips thick across the page.
    steps.push_back([](DrawingSurface& s) { s.Line(0, 615, s.ScaleWidth(), 635, s.ForeColor(), LineMode::FilledBox); });
    // The time is taken once, so the line printed and the room measured
    // for it below are the same text.
    const QString printed = QStringLiteral("Printed ") + Text(FormatDate(Today(), DateFormat::MmmDdYyyy)) +
                            QStringLiteral(" at ") + Text(FormatTime(Now()));
    steps.push_back(
        [printed](DrawingSurface& s) { PrintRightAligned(s, HeaderLineFont, s.ScaleWidth(), 750, printed); });
    steps.push_back([printed, recordsFor](DrawingSurface& s) {
        // The league is read when the step runs, not when the list is built.
        const League& league = CurrentLeague.league;
        const QString records = !recordsFor.isEmpty()
                                    ? recordsFor
                                    : QStringLiteral("Records for ") + Text(league.BowlerName.utf8()) +
                                          QStringLiteral(", ") + Text(league.LeagueDescription.utf8());
        // Long names would run into the "Printed" line on the same height:
        // they flow onto a second line within the room left of it.
        s.SetFont(HeaderLineFont);
        // TextWidth measures in the font set just above. On a page 11000 wide with a "Printed"
        // text of 3000, the records line has 7800 before it must flow.
        const int room = s.ScaleWidth() - s.TextWidth(printed) - HeaderLineGap;
        if (s.TextWidth(records) <= room)
            PrintAt(s, HeaderLineFont, 0, 750, records);
        else
            PrintFlowed(s, HeaderLineFont, 0, room, 750, records);
    });
    return steps;
}

void PageHeader(DrawingSurface& surface, const QString& title, bool colour, const QString& recordsFor)
{
    // Runs every step without looking for a failure in between; PrintDocument checks once the
    // header is through.
    for (const PrintStep& step : PageHeaderSteps(title, colour, recordsFor)) step(surface);
}

std::unique_ptr<DrawingSurface> SystemPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!CurrentPrompter().setUpPrinter(*printer)) return nullptr;
    // The surface takes over the QPrinter, which therefore lives as long as the surface does.
    return std::make_unique<PrinterSurface>(std::move(printer));
}

PrintResult PrintDocument(const PrintJob& job, const PageBody& body, DrawingSurface& surface, bool colour)
{
    // Named before the header, whose first step opens the document.
    surface.SetDocName(job.headerTitle);
    PageHeader(surface, job.headerTitle, colour, job.recordsFor);
    if (!surface.Failed() && body) body(surface);
    // EndDoc can itself fail, hence the second look at Failed() after it.
    if (!surface.Failed()) surface.EndDoc();
    if (surface.Failed()) {
        surface.KillDoc();
        return PrintResult::Failed;
    }
    return PrintResult::Done;
}

PrintResult PrintStepDocument(const PrintJob& job, const std::vector<PrintStep>& steps, DrawingSurface& surface,
                              bool colour)
{
    surface.SetDocName(job.headerTitle);
    for (const PrintStep& step : PageHeaderSteps(job.headerTitle, colour, job.recordsFor)) step(surface);
    for (const PrintStep& step : steps) {
        // Unlike a body, which runs through as one call, the steps stop at the first failure,
        // including one left by the header.
        if (surface.Failed()) break;
        step(surface);
    }
    if (!surface.Failed()) surface.EndDoc();
    if (surface.Failed()) {
        surface.KillDoc();
        return PrintResult::Failed;
    }
    return PrintResult::Done;
}

PrintResult PrintJobOnce(const PrintJob& job, const PageBody& body, const PrinterSource& printer)
{
    // Declining gives Done just as a finished print does, so RunPrintJob asks nothing further.
    if (!Confirmed(job)) return PrintResult::Done;
    // Read once, so the preview and the printed page agree on colour.
    const bool colour = PreferredColour();
    // The document is not ended here because the preview window does that itself.
    const bool print = PreviewAccepted([&](DrawingSurface& s) {
        PageHeader(s, job.headerTitle, colour, job.recordsFor);
        if (body) body(s);
    });
    if (!print) return PrintResult::Done;
    const std::shared_ptr<DrawingSurface> surface = printer();
    if (!surface) return PrintResult::Done;
    // Needs a name: a temporary would hide the notice again before printing began.
    const JobNotice notice(job.busyNotice);
    return PrintDocument(job, body, *surface, colour);
}

void RunPrintJob(const PrintJob& job, const PageBody& body, const PrinterSource& printer)
{
    if (PrintJobOnce(job, body, printer) == PrintResult::Done) return;
    if (!AskRetry()) return;
    // The second run repeats the question, preview and print dialog; declining there is Done too
    // and brings no final error box.
    if (PrintJobOnce(job, body, printer) == PrintResult::Done) return;
    Tell(PrinterFinalText, PrinterErrorTitle, Icon::Critical);
}

void RunStepPrint(const PrintJob& job, const std::vector<PrintStep>& steps, const PrinterSource& printer)
{
    if (!Confirmed(job)) return;
    // One list serves preview and printer, so both carry the same "Printed" time. PrintJobOnce
    // builds its header anew for each.
    std::vector<PrintStep> all = PageHeaderSteps(job.headerTitle, PreferredColour(), job.recordsFor);
    all.insert(all.end(), steps.begin(), steps.end());
    const bool print = PreviewAccepted([&](DrawingSurface& s) {
        for (const PrintStep& step : all) step(s);
    });
    if (!print) return;
    const std::shared_ptr<DrawingSurface> surface = printer();
    if (!surface) return;
    surface->SetDocName(job.headerTitle);
    // Added after the preview, which ends its own document. As a step of its own, a failed EndDoc
    // can be retried without drawing the page again.
    all.push_back([](DrawingSurface& s) { s.EndDoc(); });
    for (const PrintStep& step : all) {
        step(*surface);
        while (surface->Failed()) {
            if (!AskRetry()) {
                // Cancel leaves without the final error box that RunPrintJob shows.
                surface->KillDoc();
                return;
            }
            // Cleared before the step runs again, so that the loop's next test judges the new
            // attempt. Earlier steps are kept and not repeated.
            surface->ClearError();
            step(*surface);
        }
    }
}

}  // namespace pv
