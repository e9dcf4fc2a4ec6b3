/*
 * Checks how reports are asked about, composed, retried, previewed and delivered, with recording
 * surfaces, a scripted spooler or real PDF files standing at the printer's end. A test first
 * queues the boxes it expects, in order, on the fixture's prompter, then runs the job or step
 * flow, and last reads what the surfaces or files hold. The two flows differ in what Retry
 * repeats: the job flow asks again and starts on a new printer, the step flow repeats the failed
 * output on the same one. The clock, the current league and the preferences are shared program
 * state that init sets before the flows read them.
 */
#include <deque>
#include <memory>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "app/clock.h"
#include "app/preferences.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/dates.h"
#include "core/store.h"
#include "reports/printpreview.h"
#include "reports/reportframe.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"
#include "support/recordingsurface.h"
#include "support/scriptedspooler.h"

using namespace pv;
using pvtest::RecordingSurface;

namespace {

// Script gives these texts to the prompter as the expected ones and CheckBoxLooks tells the boxes
// apart by them, so they have to equal the program's wording letter for letter.
const QString PrinterErrorTitle = QStringLiteral("Printer Error!");
const QString WarningText =
    QStringLiteral("There seams to be a problem with your printer,\nplease correct the problem and try again...");
const QString FinalText = QStringLiteral(
    "The problem with the printer was not corrected,\nplease try again after the printer problem is fixed.");

// 3 September 1996, 2:05:09 in the afternoon.
double PrintTime() { return DateSerial(1996, 9, 3) + (14 * 3600 + 5 * 60 + 9) / 86400.0; }

// Fills the global league that the page header reads; the expected "Records for Pat Jones, Tuesday
// Mixed" comes from these two names.
void UseLeague()
{
    CurrentLeague.league.BowlerName.setUtf8("Pat Jones");
    CurrentLeague.league.LeagueDescription.setUtf8("Tuesday Mixed");
}

// Looks for the notice by object name among the top-level windows. Visibility counts too, since a
// hidden window can still be in that list.
bool BusyNoticeShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BusyNotice") && w->isVisible()) return true;
    return false;
}

// Hands out recording surfaces as printers; the n-th one made fails at the
// output failAt[n] (0: never). The test keeps every surface to look at.
struct Printers {
    // One entry is used up per printer made. Once the list is empty, further printers do not fail.
    std::deque<int> failAt;
    // Shared ownership keeps a surface readable after the flow has let go of it.
    std::vector<std::shared_ptr<RecordingSurface>> made;

    // The returned function holds a pointer to this object, so the Printers must stay alive, and
    // in place, for as long as the flow may ask for a printer.
    PrinterSource source()
    {
        return [this]() -> std::shared_ptr<DrawingSurface> {
            auto s = std::make_shared<RecordingSurface>();
            // A 0 is taken off the list like any other entry, so that it holds its printer's
            // place: {1, 0} makes the first printer fail at its first output and leaves the second
            // alone.
            if (!failAt.empty()) {
                if (failAt.front() > 0) s->failOutputs(failAt.front());
                failAt.pop_front();
            }
            made.push_back(s);
            return s;
        };
    }
};

// How a recording printer's document ended.
QString Ending(const RecordingSurface& s)
{
    // The last EndDoc decides, because a retried ending is recorded first as failed and then as
    // done. The test for an empty list has to come first, as back() needs an element.
    const bool ended =
        !s.callsOf(QStringLiteral("EndDoc")).empty() && !s.callsOf(QStringLiteral("EndDoc")).back().failed;
    const bool killed = !s.callsOf(QStringLiteral("KillDoc")).empty();
    // A document must end in exactly one way. The third text equals no expected ending, so a
    // document left open, or both ended and killed, fails the comparison.
    return ended && !killed   ? QStringLiteral("ended")
           : killed && !ended ? QStringLiteral("killed")
                              : QStringLiteral("both or neither");
}

// The texts that were printed without failing.
QStringList PrintedTexts(const RecordingSurface& s)
{
    // The surface records failed calls as well. Leaving them out shows what reached the paper, so
    // a text that failed once and was retried appears once.
    QStringList out;
    for (const pvtest::SurfaceCall& c : s.prints())
        if (!c.failed) out << c.text;
    return out;
}

// A scripted box: "confirm" (the job's Yes/No question), "warning" or
// "final", each with its answer.
struct Box {
    QString kind;
    Answer answer;
};

void Script(pvtest::ScriptedPrompter& p, const PrintJob& job, const std::vector<Box>& boxes)
{
    // The order of the boxes is the order in which the flow has to ask. Whatever is neither
    // "confirm" nor "warning" is expected as the final box.
    for (const Box& b : boxes) {
        if (b.kind == QLatin1String("confirm"))
            p.expectMessage(b.answer, job.confirmText, job.confirmTitle);
        else if (b.kind == QLatin1String("warning"))
            p.expectMessage(b.answer, WarningText, PrinterErrorTitle);
        else
            p.expectMessage(b.answer, FinalText, PrinterErrorTitle);
    }
}

// What each kind of box looks like.
void CheckBoxLooks(const pvtest::ScriptedPrompter& p)
{
    // A failed QCOMPARE in here returns from this helper and not from the calling test, but it
    // still marks that test as failed.
    for (const pvtest::Asked& a : p.asked()) {
        // Print dialogs and other windows may be on the list too; they have no buttons or icon to
        // compare here.
        if (a.kind != QLatin1String("message")) continue;
        if (a.text == WarningText) {
            QCOMPARE(a.buttons, Buttons::RetryCancel);
            QCOMPARE(a.icon, Icon::Exclamation);
        } else if (a.text == FinalText) {
            QCOMPARE(a.buttons, Buttons::Ok);
            QCOMPARE(a.icon, Icon::Critical);
        } else {
            QCOMPARE(a.buttons, Buttons::YesNo);
            QCOMPARE(a.icon, Icon::Question);
        }
    }
}

}  // namespace

// Test columns travel as QVariant, which has to know these types for addColumn and QFETCH. The
// macro specialises a Qt template and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(PrintJobId)
Q_DECLARE_METATYPE(PrintFlow)
Q_DECLARE_METATYPE(std::vector<Box>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestReportFrame : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void jobs_data();
    void jobs();
    void completedTexts();

    void pageHeader_data();
    void pageHeader();
    void longNamesFlowLeftOfPrinted();

    void jobRetry_data();
    void jobRetry();
    void stepRetry_data();
    void stepRetry();
    void cancelledPrintDialogIsDeclined_data();
    void cancelledPrintDialogIsDeclined();

    void refusedByThePrintingSystem_data();
    void refusedByThePrintingSystem();

    void pageHeaderOnPdf();
    void unwritablePdfGivesPrinterErrors();

    void preview_data();
    void preview();
    void previewFitsTheScreenAndScalesItsPens();

    void documentsWithoutQuestions_data();
    void documentsWithoutQuestions();

private:
    // Made by init and dropped by cleanup, so the queued boxes of one row cannot reach the next.
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

// Qt Test calls this before every test function and again before every row of its table, so a test
// may change the league or the preferences without putting them back.
void TestReportFrame::init()
{
    m_fx = std::make_unique<pvtest::ProgramFixture>();
    // The header prints the current time, so it is held still: 14:05:09 is 50709 of the day's
    // 86400 seconds, and comes out as "02:05:09 PM".
    FixClock(PrintTime());
    UseLeague();
    // The flows' questions and failures; the preview has tests of its own.
    Preferences.PrintPreview = 0;
}

void TestReportFrame::cleanup()
{
    // This is where boxes that did not go as scripted come to light, for all tests. It has to be
    // asked before the fixture, and the prompter with it, is released.
    QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
    QVERIFY(!BusyNoticeShown());
    UnfixClock();
    m_fx.reset();
}

void TestReportFrame::jobs_data()
{
    QTest::addColumn<PrintJobId>("id");
    QTest::addColumn<QString>("title");
    // Empty for a job that shows no busy notice; jobs() then expects to see none while the body is
    // composed.
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("header");
    QTest::addColumn<PrintFlow>("flow");

    using J = PrintJobId;
    const auto row = [](const char* name, J id, const char* title, const char* notice, const char* header,
                        PrintFlow flow) {
        QTest::newRow(name) << id << QString::fromLatin1(title) << QString::fromLatin1(notice)
                            << QString::fromLatin1(header) << flow;
    };
    const PrintFlow job = PrintFlow::JobRetry;
    const PrintFlow step = PrintFlow::StepRetry;
    row("running average graph", J::RunningAverageGraph, "Print Graph?", "Sending Graph to printer...",
        "Season Average Graph", job);
    row("series graph", J::SeriesGraph, "Print Graph?", "Sending Graph to printer...", "Series Graph", job);
    row("score sheet", J::ScoreSheet, "Print Scores?", "Sending Scores to printer...", "League Scores", job);
    row("by ball", J::ByBall, "Ready to Print?", "", "Statistics By Ball Used", job);
    row("by lane condition", J::ByLaneCondition, "Ready to Print?", "", "Statistics By Lane Condition", job);
    row("by month", J::ByMonth, "Ready to Print?", "", "Statistics By Month", job);
    row("by lane number", J::ByLaneNumber, "Ready to Print?", "", "Statistics By Lane Number", job);
    // Some titles have "To" and some "to". They are compared as they stand, so the two spellings
    // must not be evened out here alone.
    row("single game", J::SingleGame, "Ready To Print?", "Sending Game Stats to Printer...", "Single Game Statistics",
        job);
    // The trailing blank belongs to the title: the game's number is put after it, as
    // GameNumberTitle(3) gives "Statistics for Game 3".
    row("game number", J::GameNumber, "Ready To Print?", "Sending Game Number Stats to Printer...",
        "Statistics for Game ", job);
    // The title is empty in the table, but the header still prints it as its third text. Were it
    // left out, the "Printed" line would move up into its place and jobs() would fail.
    row("week", J::Week, "Ready To Print?", "Sending Week Stats to Printer...", "", job);
    row("league statistics", J::LeagueStatistics, "Ready to Print?", "", "League Statistics", step);
    row("scores within range", J::ScoresWithinRange, "Ready to Print?", "", "Scores Within Range", step);
}

// Each job asks its own question, shows its notice while the body is
// composed, heads the page with its title and runs its flow.
void TestReportFrame::jobs()
{
    QFETCH(PrintJobId, id);
    QFETCH(QString, title);
    QFETCH(QString, notice);
    QFETCH(QString, header);
    QFETCH(PrintFlow, flow);

    const PrintJob& job = PrintJobFor(id);
    QCOMPARE(job.id, id);
    QCOMPARE(job.flow, flow);
    QCOMPARE(job.busyNotice, notice);
    QCOMPARE(job.headerTitle, header);
    // Queued before the flow runs, because the question is answered from the script while the flow
    // is waiting for it.
    m_fx->prompter().expectMessage(Answer::Yes, QStringLiteral("One (1) page will be printed, continue?"), title);

    Printers printers;
    bool noticeDuringBody = false;
    const auto body = [&](DrawingSurface& s) {
        // The notice has to be looked for from inside the body. It must be gone once the flow is
        // over, which cleanup checks.
        noticeDuringBody = BusyNoticeShown();
        PrintAt(s, 7, 0, 1200, QStringLiteral("Body"));
    };
    if (flow == PrintFlow::JobRetry)
        RunPrintJob(job, body, printers.source());
    else
        RunStepPrint(job, {body}, printers.source());

    QCOMPARE(noticeDuringBody, !notice.isEmpty());
    // Comes before made[0] is used: if no printer was asked for, the test stops here.
    QCOMPARE(int(printers.made.size()), 1);
    const RecordingSurface& s = *printers.made[0];
    QCOMPARE(Ending(s), QStringLiteral("ended"));
    const QStringList texts = PrintedTexts(s);
    // The header prints the program's name, the version and then the title, hence index 2. value()
    // gives an empty text for a list that is too short, where indexing would be out of bounds.
    QCOMPARE(texts.value(2), header);
    QCOMPARE(texts.last(), QStringLiteral("Body"));
    CheckBoxLooks(m_fx->prompter());
}

// Numbers up to twelve are written as a word with the figure in brackets, and from thirteen on as
// the figure alone; 12 and 13 stand on either side of that border. One page alone takes the
// singular.
void TestReportFrame::completedTexts()
{
    // The confirmation names the real count for any count.
    const std::pair<int, const char*> counts[] = {
        {1, "One (1) page"},   {2, "Two (2) pages"},      {3, "Three (3) pages"}, {4, "Four (4) pages"},
        {5, "Five (5) pages"}, {12, "Twelve (12) pages"}, {13, "13 pages"},       {120, "120 pages"},
    };
    for (const auto& [pages, text] : counts)
        QCOMPARE(ConfirmPagesText(pages), QLatin1String(text) + QStringLiteral(" will be printed, continue?"));
    QCOMPARE(GameNumberTitle(3), QStringLiteral("Statistics for Game 3"));
}

void TestReportFrame::pageHeader_data()
{
    QTest::addColumn<int>("printColor");
    // The version is the one text whose colour depends on printColor; pageHeader expects black for
    // the others in both rows.
    QTest::addColumn<QColor>("versionColour");
    QTest::newRow("black and white") << 0 << PaletteColor(0);
    QTest::newRow("colour") << 1 << PaletteColor(11);
}

// With the recording surface's 100 twips a character on a page 11520 wide.
void TestReportFrame::pageHeader()
{
    QFETCH(int, printColor);
    QFETCH(QColor, versionColour);

    RecordingSurface s;
    PageHeader(s, QStringLiteral("League Scores"), printColor == 1);

    struct Expected {
        int x, y, font;
        QColor colour;
        QString text;
    };
    const QColor black = PaletteColor(0);
    const QString printed = QStringLiteral("Printed Sep 03, 1996 at 02:05:09 PM");
    // Title and "Printed" line end at the right edge: "League Scores" has 13 characters and starts
    // at 10220, the "Printed" line has 35 and starts at 8020.
    const std::vector<Expected> expected{
        {0, 0, 1, black, "Pinvale 95"},
        {0, 400, 10, versionColour, "v5.0"},
        {11520 - 1300, 280, 3, black, "League Scores"},
        {11520 - 100 * int(printed.size()), 750, 11, black, printed},
        {0, 750, 11, black, "Records for Pat Jones, Tuesday Mixed"},
    };
    // The empty line that opens the page comes first of all.
    QCOMPARE(s.calls().front().op, QStringLiteral("NewLine"));
    const auto prints = s.prints();
    // Guards the loop below, which reads both lists by the same index; a missing or extra text
    // ends the test here.
    QCOMPARE(prints.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(prints[i].text, expected[i].text);
        QCOMPARE(prints[i].x, expected[i].x);
        QCOMPARE(prints[i].y, expected[i].y);
        QCOMPARE(prints[i].font, expected[i].font);
        QCOMPARE(prints[i].colour, expected[i].colour);
    }
    // The rule is a filled box 20 twips high and not a drawn line, so its thickness does not hang
    // on the pen.
    const auto rules = s.callsOf(QStringLiteral("FilledBox"));
    QCOMPARE(rules.size(), std::size_t(1));
    QCOMPARE(QList<int>({rules[0].x, rules[0].y, rules[0].x2, rules[0].y2}), QList<int>({0, 615, 11520, 635}));
    QCOMPARE(rules[0].colour, black);
    // The version may have been printed in colour. The header has to leave black behind it, or the
    // body would come out in the version's colour.
    QCOMPARE(s.ForeColor(), black);
}

// The longest bowler name and description flow onto a second line rather
// than run into the "Printed" line beside them.
void TestReportFrame::longNamesFlowLeftOfPrinted()
{
    // With these names the sentence is 98 characters, 9800 twips, while the room left of the
    // "Printed" line ends at 7820, so one line cannot hold it.
    CurrentLeague.league.BowlerName.setUtf8("MAXIMILIAN WOLFGANG BARTHOLOMEW-MOUNTWOO");
    CurrentLeague.league.LeagueDescription.setUtf8("WEDNESDAY MORNING WOMENS HOUSE MAJOR 1998-99");
    RecordingSurface s;
    PageHeader(s, QStringLiteral("League Scores"), false);

    const QString printed = QStringLiteral("Printed Sep 03, 1996 at 02:05:09 PM");
    const int printedX = 11520 - 100 * int(printed.size());
    QStringList words;
    QList<int> lines;
    for (const pvtest::SurfaceCall& p : s.prints()) {
        // Passes over the texts above the names and the "Printed" line itself, which shares the
        // first line with them.
        if (p.y < 750 || p.text == printed) continue;
        // The right end of a piece must stay 200 twips clear of the "Printed" line: 8020 - 200 =
        // 7820.
        QVERIFY2(p.x + 100 * int(p.text.size()) <= printedX - 200, qPrintable(p.toString()));
        words << p.text;
        if (!lines.contains(p.y)) lines << p.y;
    }
    // Joined with single blanks, the pieces must give back the whole sentence, so no word may be
    // lost, repeated or broken at the line's end.
    QCOMPARE(words.join(QLatin1Char(' ')),
             QStringLiteral("Records for MAXIMILIAN WOLFGANG BARTHOLOMEW-MOUNTWOO, WEDNESDAY MORNING WOMENS HOUSE "
                            "MAJOR 1998-99"));
    QCOMPARE(lines, (QList<int>{750, 950}));
}

void TestReportFrame::jobRetry_data()
{
    QTest::addColumn<std::vector<Box>>("boxes");
    QTest::addColumn<std::vector<int>>("failAt");  // per printer made; 0 never fails
    QTest::addColumn<QStringList>("endings");      // per printer made

    const Answer Y = Answer::Yes, N = Answer::No, R = Answer::Retry, C = Answer::Cancel, O = Answer::Ok;
    const QString ended = QStringLiteral("ended"), killed = QStringLiteral("killed");
    // Outputs: 1 the opening line, 2-7 the rest of the header, 8 the body's
    // text, 9 EndDoc.
    QTest::newRow("declined prints nothing") << std::vector<Box>{{"confirm", N}} << std::vector<int>{} << QStringList{};
    QTest::newRow("prints") << std::vector<Box>{{"confirm", Y}} << std::vector<int>{0} << QStringList{ended};
    // The first warning answered with Cancel ends the job: the document is killed and no second
    // printer is made.
    QTest::newRow("failure, cancel") << std::vector<Box>{{"confirm", Y}, {"warning", C}} << std::vector<int>{1}
                                     << QStringList{killed};
    // Retry begins the whole job again, question included, and on a new printer. The first
    // document has already been killed by then.
    QTest::newRow("failure, retry asks again and prints")
        << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"confirm", Y}} << std::vector<int>{1, 0}
        << QStringList{killed, ended};
    QTest::newRow("failure, retry declined") << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"confirm", N}}
                                             << std::vector<int>{1} << QStringList{killed};
    // The second attempt is the last one. Its failure brings the box that has just an Ok button,
    // and no further question follows.
    QTest::newRow("second failure is final")
        << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"confirm", Y}, {"final", O}} << std::vector<int>{1, 5}
        << QStringList{killed, killed};
    QTest::newRow("failure in the body") << std::vector<Box>{{"confirm", Y}, {"warning", C}} << std::vector<int>{8}
                                         << QStringList{killed};
    // The page is complete by now, but a document that could not be ended counts as failed and is
    // killed.
    QTest::newRow("failure ending the document")
        << std::vector<Box>{{"confirm", Y}, {"warning", C}} << std::vector<int>{9} << QStringList{killed};
}

void TestReportFrame::jobRetry()
{
    QFETCH(std::vector<Box>, boxes);
    QFETCH(std::vector<int>, failAt);
    QFETCH(QStringList, endings);

    const PrintJob& job = PrintJobFor(PrintJobId::SingleGame);
    Script(m_fx->prompter(), job, boxes);
    Printers printers;
    printers.failAt.assign(failAt.begin(), failAt.end());
    int bodies = 0;
    RunPrintJob(
        job,
        [&](DrawingSurface& s) {
            ++bodies;
            PrintAt(s, 7, 0, 1200, QStringLiteral("Body"));
        },
        printers.source());

    QStringList got;
    // The endings are compared in the order the printers were made, which also checks how many
    // there were; a declined job must not have made one.
    for (const auto& s : printers.made) got << Ending(*s);
    QCOMPARE(got, endings);
    // A failure in the header skips the body.
    int expectedBodies = 0;
    // Outputs 1 to 7 are the header. So {1, 0} expects one body, from the second printer, {1, 5}
    // none, and {8} one, as the body has begun when its text fails.
    for (int f : failAt) expectedBodies += f == 0 || f > 7;
    QCOMPARE(bodies, expectedBodies);
    CheckBoxLooks(m_fx->prompter());
}

void TestReportFrame::stepRetry_data()
{
    QTest::addColumn<std::vector<Box>>("boxes");
    QTest::addColumn<int>("failAt");
    // How many tries in a row fail, from output failAt on. With 9 and 2 the line fails, its first
    // retry fails too, and the third try comes through.
    QTest::addColumn<int>("failCount");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("printed");

    const Answer Y = Answer::Yes, N = Answer::No, R = Answer::Retry, C = Answer::Cancel;
    const QStringList all{"Pinvale 95",
                          "v5.0",
                          "League Statistics",
                          "Printed Sep 03, 1996 at 02:05:09 PM",
                          "Records for Pat Jones, Tuesday Mixed",
                          "Line one",
                          "Line two"};
    // Outputs: 1 the opening line, 2-7 the rest of the header, 8 "Line one",
    // 9 the line under it, 10 "Line two", 11 EndDoc.
    QTest::newRow("declined") << std::vector<Box>{{"confirm", N}} << 0 << 0 << QString() << QStringList{};
    QTest::newRow("no failure") << std::vector<Box>{{"confirm", Y}} << 0 << 0 << "ended" << all;
    // Retry takes up at the output that failed. The texts are expected once each, so the part of
    // the header already on the page must not be printed again.
    QTest::newRow("header step retried") << std::vector<Box>{{"confirm", Y}, {"warning", R}} << 3 << 1 << "ended"
                                         << all;
    QTest::newRow("body step retried twice")
        << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"warning", R}} << 9 << 2 << "ended" << all;
    QTest::newRow("ending retried") << std::vector<Box>{{"confirm", Y}, {"warning", R}} << 11 << 1 << "ended" << all;
    // The line fails after "Line one" is out, so the first six texts remain, the five of the
    // header and that one.
    QTest::newRow("cancel abandons the rest")
        << std::vector<Box>{{"confirm", Y}, {"warning", C}} << 9 << 1 << "killed" << all.mid(0, 6);
}

void TestReportFrame::stepRetry()
{
    QFETCH(std::vector<Box>, boxes);
    QFETCH(int, failAt);
    QFETCH(int, failCount);
    QFETCH(QString, ending);
    QFETCH(QStringList, printed);

    const PrintJob& job = PrintJobFor(PrintJobId::LeagueStatistics);
    Script(m_fx->prompter(), job, boxes);
    // One surface serves the whole run, since this flow retries on the printer it has; the surface
    // is made here so that it can be read afterwards.
    auto surface = std::make_shared<RecordingSurface>();
    if (failAt > 0) surface->failOutputs(failAt, failCount);
    int asked = 0;
    const std::vector<PrintStep> steps{
        [](DrawingSurface& s) { PrintAt(s, 7, 0, 1200, QStringLiteral("Line one")); },
        [](DrawingSurface& s) { s.Line(0, 1500, 3000, 1500); },
        [](DrawingSurface& s) { PrintAt(s, 7, 0, 1600, QStringLiteral("Line two")); },
    };
    RunStepPrint(job, steps, [&]() -> std::shared_ptr<DrawingSurface> {
        ++asked;
        return surface;
    });

    // When the question is declined no printer may be asked for. There is then no document, so the
    // checks of its ending below do not apply.
    if (ending.isEmpty()) {
        QCOMPARE(asked, 0);
        return;
    }
    QCOMPARE(Ending(*surface), ending);
    // Every step came out once, in order, however often one was retried.
    QCOMPARE(PrintedTexts(*surface), printed);
    // The line under "Line one" was tried once more for each Retry on it.
    const auto lines = surface->callsOf(QStringLiteral("Line"));
    // Two rows fail at output 9: the retried one expects 2 + 1 = 3 tries of the line, the
    // cancelled one a single try. In the other rows the line is drawn once.
    const bool lineRetried = failAt == 9 && ending == QLatin1String("ended");
    QCOMPARE(int(lines.size()), lineRetried ? failCount + 1 : 1);
    // Cancel leaves the failed try as the last one recorded, while a retried line has to finish
    // with one that worked.
    QCOMPARE(lines.back().failed, ending == QLatin1String("killed"));
    CheckBoxLooks(m_fx->prompter());
}

void TestReportFrame::cancelledPrintDialogIsDeclined_data()
{
    QTest::addColumn<PrintJobId>("id");
    QTest::newRow("job retry") << PrintJobId::SeriesGraph;
    QTest::newRow("step retry") << PrintJobId::ScoresWithinRange;
}

// No printer source is passed, so after the Yes the flow goes to the print dialog itself, which
// the script answers by naming no printer.
void TestReportFrame::cancelledPrintDialogIsDeclined()
{
    QFETCH(PrintJobId, id);
    const PrintJob& job = PrintJobFor(id);
    m_fx->prompter().expectMessage(Answer::Yes, job.confirmText, job.confirmTitle).expectPrinter(QString());
    bool composed = false;
    const auto body = [&](DrawingSurface&) { composed = true; };
    if (job.flow == PrintFlow::JobRetry) {
        // Backing out of the dialog is the user's choice and no printer failure. The result is
        // Done, so no warning box follows, and the script holds none.
        QCOMPARE(PrintJobOnce(job, body), PrintResult::Done);
    } else {
        RunStepPrint(job, {body});
    }
    QVERIFY(!composed);
}

void TestReportFrame::refusedByThePrintingSystem_data()
{
    QTest::addColumn<PrintJobId>("id");
    // The number of submissions turned away before one is accepted; with 1, the second goes
    // through.
    QTest::addColumn<int>("refusals");
    QTest::addColumn<std::vector<Box>>("boxes");
    QTest::addColumn<int>("submitted");
    QTest::addColumn<bool>("printed");

    const Answer Y = Answer::Yes, R = Answer::Retry, C = Answer::Cancel, O = Answer::Ok;
    const PrintJobId job = PrintJobId::SingleGame, step = PrintJobId::LeagueStatistics;
    QTest::newRow("job: retry asks again and prints")
        << job << 1 << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"confirm", Y}} << 2 << true;
    // Each attempt hands in a document of its own, so two refusals make two submissions before the
    // final box.
    QTest::newRow("job: refused again is final")
        << job << 2 << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"confirm", Y}, {"final", O}} << 2 << false;
    QTest::newRow("job: cancel") << job << 1 << std::vector<Box>{{"confirm", Y}, {"warning", C}} << 1 << false;
    // The question is asked once. Both retries hand in the finished document again without
    // composing it anew, which makes three submissions for two refusals.
    QTest::newRow("steps: retry hands the same document over again")
        << step << 2 << std::vector<Box>{{"confirm", Y}, {"warning", R}, {"warning", R}} << 3 << true;
    QTest::newRow("steps: cancel") << step << 1 << std::vector<Box>{{"confirm", Y}, {"warning", C}} << 1 << false;
}

// A document the printing system refuses after the page was composed (a
// queue that rejects jobs) is a printer failure like any other.
void TestReportFrame::refusedByThePrintingSystem()
{
    QFETCH(PrintJobId, id);
    QFETCH(int, refusals);
    QFETCH(std::vector<Box>, boxes);
    QFETCH(int, submitted);
    QFETCH(bool, printed);

    pvtest::ScriptedSpooler spooler;
    for (int k = 0; k < refusals; ++k) spooler.refuse(QStringLiteral("The printer Office is not accepting jobs"));
    const PrintJob& job = PrintJobFor(id);
    Script(m_fx->prompter(), job, boxes);
    const auto body = [](DrawingSurface& s) { PrintAt(s, 7, 0, 1200, QStringLiteral("Body")); };
    if (job.flow == PrintFlow::JobRetry)
        RunPrintJob(job, body, spooler.printer());
    else
        RunStepPrint(job, {body}, spooler.printer());

    const std::vector<pvtest::SpooledJob>& jobs = spooler.jobs();
    QCOMPARE(int(jobs.size()), submitted);
    // The earlier submissions were refused by the script, so the last one tells whether the
    // document got through. The count was compared first, so back() has an element.
    QCOMPARE(!jobs.back().refused, printed);
    for (const pvtest::SpooledJob& j : jobs) {
        QCOMPARE(j.job.destination.printer, QStringLiteral("Office"));
        QCOMPARE(j.job.title, job.headerTitle);
        // The texts are looked at where the PDF tools are installed; the destination, the title
        // and the removal of the file are checked without them too.
        if (pvtest::PdfToolsPresent()) {
            QVERIFY2(j.text.contains(job.headerTitle), qPrintable(j.text));
            QVERIFY2(j.text.contains(QStringLiteral("Body")), qPrintable(j.text));
        }
        // Delivered or abandoned, the composed document is gone.
        QVERIFY(!QFile::exists(j.job.file));
    }
    CheckBoxLooks(m_fx->prompter());
}

void TestReportFrame::pageHeaderOnPdf()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const QString pdf = m_fx->path(QStringLiteral("header.pdf"));
    const PrintJob& job = PrintJobFor(PrintJobId::ByBall);
    // The print dialog is answered with a file path, so the document is written there as a PDF.
    m_fx->prompter().expectMessage(Answer::Yes, job.confirmText, job.confirmTitle).expectPrinter(pdf);
    RunPrintJob(job, [](DrawingSurface& s) { PrintAt(s, 7, 0, 1200, QStringLiteral("Ball used")); });

    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    // The document is named by the report's title.
    const QString info = QString::fromUtf8(pvtest::RunTool(QStringLiteral("pdfinfo"), {pdf}));
    // pdfinfo writes one field per line, so the pattern needs the multiline option for ^ and $ to
    // match at the Title line.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("^Title: +Statistics By Ball Used$"),
                                              QRegularExpression::MultilineOption)),
             qPrintable(info));
    const QString text = pvtest::PdfText(pdf);
    for (const QString& expected :
         {QStringLiteral("Pinvale 95"), QStringLiteral("v5.0"), QStringLiteral("Statistics By Ball Used"),
          QStringLiteral("Printed Sep 03, 1996 at 02:05:09 PM"), QStringLiteral("Records for Pat Jones, Tuesday Mixed"),
          QStringLiteral("Ball used")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));

    // The rule runs across the printable width just under the title.
    const int dpi = 72;
    // At 72 dots per inch one pixel is one point, so the layout's rectangle in points can be used
    // directly as pixel positions.
    const QImage page = pvtest::PdfPageImage(pdf, 1, dpi, m_fx->path(QStringLiteral("header")));
    QVERIFY(!page.isNull());
    // Nothing is printed with this one; it supplies the default page's margins.
    QPrinter printer(QPrinter::HighResolution);
    const QRect paint = printer.pageLayout().paintRectPoints();
    // 625 is the middle of the rule, which goes from 615 to 635. In pixels 625 * 72 / 1440 is
    // 31.25, cut to 31, below the top of the printable area.
    const int ruleY = paint.top() + 625 * dpi / 1440;
    int ink = 0;
    for (int x = paint.left(); x < paint.right(); ++x)
        if (qGray(page.pixel(x, ruleY)) < 128) ++ink;
    // right() of a QRect is left + width - 1, so the loop looks at width - 1 pixels, and this
    // bound lets one of them be light, as at a softened end.
    QVERIFY2(ink >= paint.width() - 2, qPrintable(QString::number(ink)));
}

void TestReportFrame::unwritablePdfGivesPrinterErrors()
{
    const QString pdf = m_fx->path(QStringLiteral("no such folder/scores.pdf"));
    const PrintJob& job = PrintJobFor(PrintJobId::ScoreSheet);
    // The script is queued in parts because the printer choice falls between the question and the
    // failure. Both attempts pick the same file in a folder that does not exist, so the second
    // failure is final.
    Script(m_fx->prompter(), job, {{"confirm", Answer::Yes}});
    m_fx->prompter().expectPrinter(pdf);
    Script(m_fx->prompter(), job, {{"warning", Answer::Retry}, {"confirm", Answer::Yes}});
    m_fx->prompter().expectPrinter(pdf);
    Script(m_fx->prompter(), job, {{"final", Answer::Ok}});
    RunPrintJob(job, [](DrawingSurface& s) { PrintAt(s, 7, 0, 1200, QStringLiteral("Week 1")); });
    QVERIFY(!QFile::exists(pdf));
}

void TestReportFrame::preview_data()
{
    QTest::addColumn<PrintJobId>("id");
    QTest::addColumn<int>("preference");
    QTest::addColumn<QString>("button");  // "" when no preview is expected
    QTest::addColumn<bool>("printed");

    // One report for each flow, as both have to pass through the preview in the same way.
    for (const PrintJobId id : {PrintJobId::ScoreSheet, PrintJobId::LeagueStatistics}) {
        const char* flow = id == PrintJobId::ScoreSheet ? "job retry" : "step retry";
        QTest::addRow("%s: Print goes on to the print dialog", flow) << id << 1 << "btnPrint" << true;
        QTest::addRow("%s: Close declines", flow) << id << 1 << "btnClose" << false;
        QTest::addRow("%s: preference off, no preview", flow) << id << 0 << "" << true;
    }
}

// A two-page document: the preview shows the pages the printer then gets,
// and only Print leads to the print dialog.
void TestReportFrame::preview()
{
    QFETCH(PrintJobId, id);
    QFETCH(int, preference);
    QFETCH(QString, button);
    QFETCH(bool, printed);
    // The Close rows leave no file to read, so they run without the PDF tools as well.
    if (printed && !pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    Preferences.PrintPreview = std::int16_t(preference);

    const QString pdf = m_fx->path(QStringLiteral("preview.pdf"));
    const PrintJob& job = PrintJobFor(id);
    // No real page count is -1, so a dialog without the preview widget fails the comparison with 2
    // further down.
    int previewPages = -1;
    QStringList previewButtons;
    m_fx->prompter().expectMessage(Answer::Yes, job.confirmText, job.confirmTitle);
    if (!button.isEmpty()) {
        m_fx->prompter().expectModal(
            [&](QDialog& d) {
                auto* widget = d.findChild<QPrintPreviewWidget*>(QStringLiteral("picPreview"));
                if (widget) previewPages = widget->pageCount();
                for (const char* name : {"btnPrint", "btnClose"})
                    if (auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name))) previewButtons << b->text();
                // The click goes through the dialog's own button handling, and d.result() then
                // passes on whatever the dialog made of it.
                if (auto* b = d.findChild<QPushButton*>(button)) QTest::mouseClick(b, Qt::LeftButton);
                return d.result();
            },
            QStringLiteral("frmPrintPreview"));
    }
    if (printed) m_fx->prompter().expectPrinter(pdf);

    // The flow heads the first page alone. A body that starts another page has to print that
    // page's header itself.
    const auto secondPage = [](DrawingSurface& s) {
        PrintAt(s, 7, 0, 1200, QStringLiteral("First page"));
        s.NewPage();
        PageHeader(s, QStringLiteral("Season Scores"), false);
        PrintAt(s, 7, 0, 1200, QStringLiteral("Second page"));
    };
    // Without a printer source the flow takes its real way, through the preview where it is
    // switched on and then the print dialog.
    if (job.flow == PrintFlow::JobRetry)
        RunPrintJob(job, secondPage);
    else
        RunStepPrint(job, {secondPage});

    // After Close no file may exist: the script holds no print dialog for that row either.
    QCOMPARE(QFile::exists(pdf), printed);
    if (!button.isEmpty()) {
        QCOMPARE(previewButtons, (QStringList{"&Print", "&Close"}));
        QCOMPARE(previewPages, 2);
    }
    if (printed) {
        QCOMPARE(pvtest::PdfPageCount(pdf), 2);
        QVERIFY(pvtest::PdfText(pdf, 2).contains(QStringLiteral("Second page")));
    }
}

// The preview shows the whole page within the screen, and a pen is part of
// the page: a line 3/300 inch wide stays a hairline on the page shown
// small, rather than a bar of the printer's pixels covering the figures.
void TestReportFrame::previewFitsTheScreenAndScalesItsPens()
{
    int lineRows = -1;
    QRect window;
    QRect room;
    // The locals are captured by reference, which works because the dialog opens and closes inside
    // the ShowPrintPreview call below.
    m_fx->prompter().expectModal(
        [&](QDialog& d) {
            window = d.frameGeometry();
            room = d.screen()->availableGeometry();
            auto* widget = d.findChild<QPrintPreviewWidget*>(QStringLiteral("picPreview"));
            if (!widget) return int(QDialog::Rejected);
            const QImage shot = widget->grab().toImage();
            // The rows of the line where it crosses the middle of the view.
            lineRows = 0;
            // The line is black, level and as wide as the page, so the middle column crosses it
            // once and the dark pixels there give its thickness in screen pixels.
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(shot.width() / 2, y)) < 64) ++lineRows;
            return int(QDialog::Rejected);
        },
        QStringLiteral("frmPrintPreview"));
    ShowPrintPreview([](DrawingSurface& s) {
        s.Print();
        s.SetDrawWidth(3);
        s.Line(0, 8000, s.ScaleWidth(), 8000, PaletteColor(0));
    });
    QVERIFY2(room.contains(window), qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6")
                                                   .arg(window.x())
                                                   .arg(window.y())
                                                   .arg(window.width())
                                                   .arg(window.height())
                                                   .arg(room.width())
                                                   .arg(room.height())));
    // Fitting on the screen is not enough, since a tiny window would do that; it has to use more
    // than half of the height.
    QVERIFY(window.height() > room.height() / 2);
    // At least one row, or the line has vanished from the small page; more than three, and the pen
    // was not scaled with it.
    QVERIFY2(lineRows >= 1 && lineRows <= 3, qPrintable(QString::number(lineRows)));
}

void TestReportFrame::documentsWithoutQuestions_data()
{
    QTest::addColumn<PrintFlow>("flow");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("texts");  // texts tried, failed ones included: the header tries all 5

    // Outputs: 1-7 the header (5 texts), 8 "Line one", 9 the line, 10 "Line
    // two", 11 EndDoc.
    for (const PrintFlow flow : {PrintFlow::JobRetry, PrintFlow::StepRetry}) {
        const char* name = flow == PrintFlow::JobRetry ? "job" : "steps";
        QTest::addRow("%s: printed", name) << flow << 0 << "ended" << 7;
        // Output 2 fails, yet the header goes on to try its five texts. The body is not begun, in
        // either flow.
        QTest::addRow("%s: header fails", name) << flow << 2 << "killed" << 5;
        QTest::addRow("%s: end fails", name) << flow << 11 << "killed" << 7;
    }
    // The steps stop at the failing one; a job's body runs on into the
    // failure, which draws nothing.
    QTest::newRow("steps: body fails") << PrintFlow::StepRetry << 9 << "killed" << 6;
    // The line fails at output 9 and "Line two" is still tried, so 5 + 2 = 7 texts, against 6 when
    // the steps stop at the line.
    QTest::newRow("job: body fails") << PrintFlow::JobRetry << 9 << "killed" << 7;
}

// What pinvale-print prints through: no question, the first failure abandons
// the document.
void TestReportFrame::documentsWithoutQuestions()
{
    QFETCH(PrintFlow, flow);
    QFETCH(int, failAt);
    QFETCH(QString, ending);
    QFETCH(int, texts);

    RecordingSurface s;
    // A hundred failures reach past the eleven outputs of this document, so nothing after the
    // first failure succeeds.
    if (failAt > 0) s.failOutputs(failAt, 100);
    const std::vector<PrintStep> steps{
        [](DrawingSurface& d) { PrintAt(d, 7, 0, 1200, QStringLiteral("Line one")); },
        [](DrawingSurface& d) { d.Line(0, 1500, 3000, 1500); },
        [](DrawingSurface& d) { PrintAt(d, 7, 0, 1600, QStringLiteral("Line two")); },
    };
    // The two reports stand for the two flows: the jobs table has the first as a job retry and the
    // second as a step retry.
    const PrintJob& job = PrintJobFor(flow == PrintFlow::JobRetry ? PrintJobId::ByBall : PrintJobId::LeagueStatistics);
    const PrintResult result = flow == PrintFlow::JobRetry ? PrintDocument(
                                                                 job,
                                                                 [&](DrawingSurface& d) {
                                                                     for (const auto& step : steps) step(d);
                                                                 },
                                                                 s, false)
                                                           : PrintStepDocument(job, steps, s, false);
    QCOMPARE(result, ending == QLatin1String("ended") ? PrintResult::Done : PrintResult::Failed);
    QCOMPARE(Ending(s), ending);
    // prints() counts failed texts too, unlike PrintedTexts, and so shows how far the composing
    // went.
    QCOMPARE(int(s.prints().size()), texts);
    // The caller learns of a failure from the result alone; neither a question nor a warning box
    // may have come up.
    QVERIFY(m_fx->prompter().asked().empty());
}

// The test class is declared in this source file, so its moc output has to be included below for
// the slots to be found and the program to link.
QTEST_MAIN(TestReportFrame)
#include "test_reportframe.moc"
