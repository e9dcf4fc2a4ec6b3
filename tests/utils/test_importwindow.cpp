/*
 * Tests the import window by running the program's menu commands, clicking through the modal
 * dialog and comparing the datafile, the open league and the view log with what they were before.
 * Two imports share the dialog: a season summary with its scores file becomes a new league, and a
 * raw text file is written into the open league. A typical test builds leagues and input files,
 * starts the main window, notes the datafile's bytes, then hands RunModal a callback that drives
 * the dialog and another that opens it. Expected prompts are queued before the click that raises
 * them, and cleanup() fails the test on prompter failures.
 */
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "app/help.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/importfiles.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"
#include "utils/importwindow.h"

using namespace pv;

namespace {

// Both imports run under this one window name, so the tests tell them apart by the panel that is
// visible: pnlNormal for the season import, pnlRescue for the raw one.
const QString Window = QStringLiteral("frmImport");

// The lines of a season summary: line 6 has nine words with "at" sixth.
QStringList SummaryLines()
{
    // The run of spaces inside the bowler's name is deliberate input: the import must show and
    // store the name with a single space. Words 4 and 5 give the bowler, and the words after "at"
    // give the bowling center.
    return {"PINVALE SEASON SUMMARY",
            "",
            "Printed 5/1/97",
            "--------",
            "",
            "Season summary for Jane   Doe at Sunset Lanes North",
            "",
            "Averages and highs",
            "League name: Tuesday Mixed",
            "Team name: Pin Pals",
            "Start: 9/3/96",
            "End: 4/29/97"};
}

// A scores file of 32 weeks with a header of 9 words (three games), then a
// blank line and a line that is not read. Week 1 is 180, 301, 205 and a
// fourth word that is ignored; weeks 2..31 hold one game each, 196 and 197
// in turn; week 32 holds none. That is 6280 pins over 32 games.
QStringList ScoresLines()
{
    QStringList lines{"GAME SCORES", "Season: myseason", "", "", "Week Date G1 G2 G3 Series Avg Hdcp Total", "------"};
    // 301 stands for a game not bowled: the import stores it as -1 and leaves it out of the
    // average. Week 1 therefore counts 180 + 205 = 385 pins over two games.
    lines << QStringLiteral("9/3/96 180 301 205 585");
    // Even weeks bowl the first game and odd weeks the second, so the reader meets the gap in
    // different columns. Fifteen games of 196 and fifteen of 197 make 5895 pins; with week 1 that
    // is 6280 over 32 games, an average of 196.25.
    for (int w = 2; w <= 31; ++w)
        lines << QString::fromStdString(ShortDateText(DateSerial(1996, 9, 3) + 7.0 * (w - 1))) +
                     (w % 2 == 0 ? QStringLiteral(" 196 301 301") : QStringLiteral(" 301 197 301"));
    // Week 32 has a date but no bowled game, so it must count as a week without changing the
    // average. The blank line ends the weeks; if reading went on past it, the last line would be
    // taken for a bad week.
    lines << QStringLiteral("4/8/97 301 301 301") << QString() << QStringLiteral("not a week line");
    return lines;
}

// A league of five games a week with four weeks, points and notes.
League OpenLeagueFixture()
{
    League lg = pvtest::LeagueIn(QStringLiteral("Winter Fives"), QStringLiteral("Winter"), 1);
    // Five games is more than the three the raw file brings, so a test can see both the drop in
    // games per week and what happens to the games beyond it.
    lg.GamesPerWeek = 5;
    for (int w = 1; w <= 4; ++w) {
        WeekSlot& slot = lg.week(w);
        slot.WeekDate = DateSerial(2024, 1, 2) + 7.0 * (w - 1);
        slot.WeekPointsWon = 3;
        slot.WeekNotes.setUtf8("kept");
        // Games count from 1, giving 151 to 155 in each week. The distinct values show which game
        // was overwritten and which was kept.
        for (int g = 1; g <= 5; ++g) slot.Score[std::size_t(g)] = std::int16_t(150 + g);
    }
    return lg;
}

QList<QWidget*> HelpViewers()
{
    // Top-level widgets include hidden ones, so the visibility test keeps a closed but not yet
    // deleted viewer out of the count.
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmHelp") && w->isVisible()) found << w;
    return found;
}

// Converted to int so that QCOMPARE can set it against a plain literal, as it wants both sides of
// one type.
int SafetyCopies() { return int(ListSafetyCopies(DatafileName).size()); }

bool Shown(QDialog& d, const char* panel)
{
    // isVisible() also needs the parents to be shown, so this holds only while the dialog itself
    // is on screen. A panel that does not exist counts as not shown.
    QWidget* p = d.findChild<QWidget*>(QLatin1String(panel));
    return p != nullptr && p->isVisible();
}

QString LabelText(QDialog& d, const char* name)
{
    // A missing label gives a marker text with its name, so even a comparison with an empty text
    // fails, and the failure says which label was sought.
    QLabel* l = d.findChild<QLabel*>(QLatin1String(name));
    return l != nullptr ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool Enabled(QDialog& d, const char* button)
{
    // isEnabled() is false as well when a parent widget is disabled, so this covers a dialog that
    // locks a whole panel during the import. A missing button counts as disabled.
    QPushButton* b = d.findChild<QPushButton*>(QLatin1String(button));
    return b != nullptr && b->isEnabled();
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, with init() before and cleanup()
// after each test, and again for each row of a data-driven one. A slot ending in _data supplies
// the rows for the slot of the same name and is not a test itself.
class TestImportWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void version4AcceptAddsTheSeasonAndOpensIt();
    void version4DeclineWritesNothing();
    void acceptedSeasonOpensInTheWholeProgram();
    void stepsWaitAndTheWindowStaysMeanwhile();
    void version4RefusesWithoutWriting_data();
    void version4RefusesWithoutWriting();
    void rawImportYesWritesTheWeeksIntoTheOpenLeague();
    void rawImportNoLeavesTheLeagueUnchanged();
    void aFailedSafetyCopyStopsBothImports();
    void rawImportRefusesWithoutWriting_data();
    void rawImportRefusesWithoutWriting();
    void rawImportNeedsAnOpenLeague();
    void helpButtonsOpenTheImportPage();

private:
    frmMain& start(const std::vector<League>& leagues);
    void openFirstLeague(frmMain& w);
    void writeFile(const QString& name, const QStringList& lines);

    // Built anew in init() and destroyed in cleanup(), so leagues, files and queued prompts do not
    // pass from one test to the next.
    std::unique_ptr<pvtest::ProgramFixture> fx;
};

void TestImportWindow::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    // Without waits between the steps the tests run quickly; stepsWaitAndTheWindowStaysMeanwhile()
    // sets its own pacing after this.
    SetImportPacing({0, 0});
}

void TestImportWindow::cleanup()
{
    // The help viewer, the help folder and the pacing are handled by free functions and not by the
    // fixture, so they are put back here or a change would reach the next test.
    CloseHelp();
    UseHelpFolder(QString());
    SetImportPacing({});
    // The failures are read while the fixture still exists but checked after it is gone. QVERIFY2
    // returns at once on failure, and checking first would leave the old fixture alive while
    // init() builds the next one.
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

frmMain& TestImportWindow::start(const std::vector<League>& leagues)
{
    // QVERIFY cannot be used here, because it returns without a value and this function returns a
    // reference; hence the warning.
    if (!fx->writeDatafile(leagues)) qWarning("datafile not written");
    frmMain& w = fx->createMainWindow(false);
    // The season manager and the import are installed before Load(), so the window loads with both
    // in place.
    InstallSeasonManager(w);
    InstallImport(w);
    fx->logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs, View::ShowPreferredGraphs});
    DeriveSeasonFolders();
    w.Load();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    // Loading and showing the window may call the logged views. Clearing the log makes later
    // counts start from the test's own actions.
    fx->clearViewLog();
    return w;
}

void TestImportWindow::openFirstLeague(frmMain& w)
{
    pv::SelectNode(w, pvtest::Node(w, LeagueKey(1)));
    OpenSelectedLeague(w);
    // The raw import command being enabled serves as the sign that the league is really open, not
    // merely selected. A failed check leaves this helper but not the test that called it.
    QVERIFY(w.Action(QLatin1String(mnuFileImportRaw))->isEnabled());
    // Opening fills the views too, so the log is emptied again; a count of 1 after an import then
    // means the import itself made that call.
    fx->clearViewLog();
}

void TestImportWindow::writeFile(const QString& name, const QStringList& lines)
{
    // The file object closes the file when it goes out of scope, so the contents are on disk
    // before the caller opens the import. A file of the same name is replaced.
    QFile f(fx->path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The last line gets its CR LF as well, so the file ends the way the others do, and the text
    // is written as one byte per character.
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

void TestImportWindow::version4AcceptAddsTheSeasonAndOpensIt()
{
    frmMain& w = start({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter")),
                        pvtest::LeagueIn(QStringLiteral("Two"), QStringLiteral("Summer"))});
    // Taken after start(), so whatever starting up wrote to the datafile belongs to the baseline
    // and does not look like a change made by the import.
    const QByteArray before = pvtest::DatafileBytes(*fx);
    writeFile(QStringLiteral("fall96.sum"), SummaryLines());
    // The older version wrote DOS names; the file is found whatever the case.
    writeFile(QStringLiteral("FALL96.GMS"), ScoresLines());

    // The second callback opens the modal window and the first drives it while it is up. RunModal
    // returns the dialog's result once the window has closed.
    const int result = pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Import"));
            QVERIFY(Shown(d, "pnlNormal"));
            QVERIFY(!Shown(d, "pnlNormalAccept") && !Shown(d, "pnlRescue"));
            auto* oldSeason = pvtest::Find<QLineEdit>(d, QStringLiteral("txtOldSeason"));
            auto* newSeason = pvtest::Find<QLineEdit>(d, QStringLiteral("txtNewSeason"));
            QCOMPARE(oldSeason->text(), QStringLiteral("myseason"));
            QCOMPARE(oldSeason->maxLength(), 8);
            QCOMPARE(newSeason->text(), QStringLiteral("Imported season"));
            QCOMPARE(newSeason->maxLength(), 40);
            oldSeason->setText(QStringLiteral("fall96"));
            // The outer spaces must be gone from both the preview label and the stored
            // description.
            newSeason->setText(QStringLiteral("  Fall 96 from DOS  "));
            pvtest::Click(d, QStringLiteral("buttImport"));

            QVERIFY(Shown(d, "pnlNormalAccept"));
            QVERIFY(!Shown(d, "pnlNormal"));
            // The progress text keeps the last week read. Its three games of 301 appear as -1, and
            // week 32 being last shows that the text after the blank line was not read.
            QCOMPARE(LabelText(d, "lblUpdate"), QStringLiteral("Week# 32 4/8/1997 -1 -1 -1"));
            QCOMPARE(LabelText(d, "lblSeasonName"), QStringLiteral("Fall 96 from DOS"));
            QCOMPARE(LabelText(d, "lblBowlerName"), QStringLiteral("Jane Doe"));
            QCOMPARE(LabelText(d, "lblBowlingCenter"), QStringLiteral("Sunset Lanes North"));
            QCOMPARE(LabelText(d, "lblLeagueName"), QStringLiteral("Tuesday Mixed"));
            QCOMPARE(LabelText(d, "lblTeamName"), QStringLiteral("Pin Pals"));
            QCOMPARE(LabelText(d, "lblAverage"), QStringLiteral("196.25"));
            QCOMPARE(LabelText(d, "lblWeeks"), QStringLiteral("32"));
            // The summary gives two-digit years; 96 and 97 must be read as 1996 and 1997.
            QCOMPARE(LabelText(d, "lblStartDate"), QStringLiteral("9/3/1996"));
            QCOMPARE(LabelText(d, "lblEndDate"), QStringLiteral("4/29/1997"));
            QCOMPARE(pvtest::DatafileBytes(*fx), before);  // nothing before Accept
            pvtest::Click(d, QStringLiteral("buttAccept"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
    QCOMPARE(result, int(QDialog::Accepted));

    // The earlier leagues are untouched; the season is league 3.
    QCOMPARE(LeagueCount(), 3);
    // The new league is appended: the old file must be an exact prefix of the new one, so neither
    // the import nor the folder update after it may touch an earlier record.
    QCOMPARE(pvtest::DatafileBytes(*fx).left(before.size()), before);
    const League stored = pvtest::StoredLeague(*fx, 3);
    QCOMPARE(stored.LeagueDescription.trimmed(), std::string("Fall 96 from DOS"));
    QCOMPARE(stored.BowlerName.trimmed(), std::string("Jane Doe"));
    QCOMPARE(stored.HouseName.trimmed(), std::string("Sunset Lanes North"));
    QCOMPARE(stored.LeagueDayTime.trimmed(), std::string());
    QCOMPARE(int(stored.GamesPerWeek), 3);
    QCOMPARE(int(stored.SeasonGoal), 206);
    // The three values follow the first week line, 180 301 205: the skipped game keeps its place
    // as -1, and 205 stays game 3 instead of moving up.
    QCOMPARE(stored.week(1).Score[1], std::int16_t(180));
    QCOMPARE(stored.week(1).Score[2], std::int16_t(-1));
    QCOMPARE(stored.week(1).Score[3], std::int16_t(205));
    // A week without bowled games still keeps its date, while the week after the last one read
    // must stay empty.
    QCOMPARE(stored.week(32).WeekDate, DateSerial(1997, 4, 8));
    QVERIFY(stored.week(33).isEmpty());
    // Deriving the folders again files it under the default folder at once.
    QCOMPARE(stored.ExtraText[FolderText].trimmed(), std::string(DefaultFolderName));

    // The new league is open, and the tree shows it in that folder.
    QCOMPARE(int(CurrentLeague.recordNumber), 3);
    QCOMPARE(CurrentLeague.league.LeagueDescription.trimmed(), std::string("Fall 96 from DOS"));
    QVERIFY(w.Action(QLatin1String(mnuFileImportRaw))->isEnabled());
    QTreeWidgetItem* node = pvtest::Node(w, LeagueKey(3));
    QVERIFY(node != nullptr);
    QCOMPARE(node->parent()->text(0), QString::fromLatin1(DefaultFolderName));
    // The grid and the summary may be refreshed more than once on the way, so only a minimum is
    // asked for; the preferred graphs must be shown exactly once.
    QVERIFY(fx->viewCount(View::FillScoresGrid) >= 1);
    QVERIFY(fx->viewCount(View::RefreshSummary) >= 1);
    QCOMPARE(fx->viewCount(View::ShowPreferredGraphs), 1);
    // The datafile as it was before the import is kept.
    const std::vector<SafetyCopy> copies = ListSafetyCopies(DatafileName);
    // One copy, equal to the earlier bytes, proves that it was made before the new league was
    // written. A copy made afterwards would hold three leagues.
    QCOMPARE(int(copies.size()), 1);
    std::string copy;
    QVERIFY(ReadSafetyCopy(copies.front().file, copy));
    QCOMPARE(QByteArray::fromStdString(copy), before);
}

void TestImportWindow::version4DeclineWritesNothing()
{
    frmMain& w = start({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter"))});
    const QByteArray before = pvtest::DatafileBytes(*fx);
    // These names match the dialog's default old season name, so the driver can click Import
    // without filling in a field.
    writeFile(QStringLiteral("myseason.sum"), SummaryLines());
    writeFile(QStringLiteral("myseason.gms"), ScoresLines());

    const int result = pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            pvtest::Click(d, QStringLiteral("buttImport"));
            QVERIFY(Shown(d, "pnlNormalAccept"));
            // Decline leads back to the first panel and leaves the window open with its buttons
            // working. It takes Cancel to close it, which gives the Rejected result checked below.
            pvtest::Click(d, QStringLiteral("buttDecline"));
            QVERIFY(Shown(d, "pnlNormal"));
            QVERIFY(!Shown(d, "pnlNormalAccept"));
            QCOMPARE(LabelText(d, "lblUpdate"), QString());
            QVERIFY(Enabled(d, "buttCancel") && Enabled(d, "buttHelp"));
            pvtest::Click(d, QStringLiteral("buttCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
    QCOMPARE(int(CurrentLeague.recordNumber), 0);
    // Reading the files for the preview makes no safety copy; one is due only when something is
    // about to be written.
    QCOMPARE(SafetyCopies(), 0);
}

void TestImportWindow::acceptedSeasonOpensInTheWholeProgram()
{
    QVERIFY(fx->writeDatafile({OpenLeagueFixture()}));
    // Uses the started program instead of start(), because this test looks at the score grid and
    // labels on screen and not at a log of view calls.
    frmMain& w = fx->startProgram();
    // A league open before the import is closed by it.
    openFirstLeague(w);
    writeFile(QStringLiteral("myseason.sum"), SummaryLines());
    writeFile(QStringLiteral("myseason.gms"), ScoresLines());

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            pvtest::Click(d, QStringLiteral("buttImport"));
            pvtest::Click(d, QStringLiteral("buttAccept"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
    // The fixture's league was record 1 and open; the imported season is appended as record 2 and
    // must have taken its place.
    QCOMPARE(int(CurrentLeague.recordNumber), 2);
    // The grid may appear only after further events are handled, so this check is retried while
    // the event loop runs.
    QTRY_VERIFY(w.ScoresGridShown());
    QVERIFY(!TreeOf(w).isVisible());
    // Any visible label with the bowler's name will do, so the test does not depend on which
    // widget of the main window shows it.
    bool bowlerShown = false;
    for (const QLabel* label : w.findChildren<QLabel*>())
        bowlerShown = bowlerShown || (label->isVisible() && label->text() == QStringLiteral("Jane Doe"));
    QVERIFY(bowlerShown);
}

void TestImportWindow::stepsWaitAndTheWindowStaysMeanwhile()
{
    frmMain& w = start({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter"))});
    writeFile(QStringLiteral("myseason.sum"), SummaryLines());
    writeFile(QStringLiteral("myseason.gms"), ScoresLines());
    // Set after init() has made the waits zero. Long enough for the 30 ms timer below to fire
    // within the first step.
    SetImportPacing({100, 0});

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            // A close while the first step waits must not end the import half way.
            QTimer::singleShot(30, &d, [&d] { d.reject(); });
            // The click returns only when the steps have finished, so the clock covers the whole
            // import: three waits of 100 ms make at least 300. The timer's reject() can run
            // meanwhile only because the waiting handles events.
            QElapsedTimer clock;
            clock.start();
            pvtest::Click(d, QStringLiteral("buttImport"));
            QVERIFY(clock.elapsed() >= 300);  // three file steps
            // The reject() sent during the first step must have been ignored: the window is still
            // up and the import has reached its preview.
            QVERIFY(d.isVisible());
            QVERIFY(Shown(d, "pnlNormalAccept"));
            pvtest::Click(d, QStringLiteral("buttDecline"));
            pvtest::Click(d, QStringLiteral("buttCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
}

void TestImportWindow::version4RefusesWithoutWriting_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QStringList>("scores");
    QTest::addColumn<bool>("withSummary");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    QStringList badScore = ScoresLines();
    badScore[8] = QStringLiteral("9/17/96 abc 190 200");
    QStringList header = ScoresLines();
    // Dropping the three game columns leaves 6 words, and 6 less 6 gives 0 games a week, below the
    // 1 to 9 a league can hold.
    header[4] = QStringLiteral("Week Date Series Avg Hdcp Total");
    const QString failed = QStringLiteral("The files could not be imported. Nothing was written.\n\n");

    QTest::newRow("no summary file") << "myseason" << ScoresLines() << false
                                     << "The season export file, 'myseason.sum', could not be found! Import aborted."
                                     << "Pinvale 95";
    // An empty list tells the test not to write the scores file at all, which differs from writing
    // an empty one.
    QTest::newRow("no scores file") << "myseason" << QStringList() << true
                                    << "The scores export file, 'myseason.gms', could not be found! Import aborted."
                                    << "Pinvale 95";
    QTest::newRow("a score that is no number")
        << "myseason" << badScore << true << failed + "myseason.gms, line 9: \"abc\" is not a score."
        << "Import";
    QTest::newRow("a header without games") << "myseason" << header << true
                                            << failed +
                                                   "myseason.gms, line 5: the column header gives 0 games a week (its "
                                                   "6 words less 6); a league holds 1 to 9."
                                            << "Import";
    // Both files exist here under their usual names, so the refusal comes from the typed name with
    // its path and not from a missing file.
    QTest::newRow("a name with a folder")
        << "../x" << ScoresLines() << true << QString::fromLatin1(OldSeasonNameRule) << "Pinvale 95";
}

void TestImportWindow::version4RefusesWithoutWriting()
{
    QFETCH(QString, stem);
    QFETCH(QStringList, scores);
    QFETCH(bool, withSummary);
    QFETCH(QString, message);
    QFETCH(QString, title);

    frmMain& w = start({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter"))});
    const QByteArray before = pvtest::DatafileBytes(*fx);
    // The files are written as myseason whatever the row's stem is; the stem goes only into the
    // dialog's field.
    if (withSummary) writeFile(QStringLiteral("myseason.sum"), SummaryLines());
    if (!scores.isEmpty()) writeFile(QStringLiteral("myseason.gms"), scores);

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            pvtest::Find<QLineEdit>(d, QStringLiteral("txtOldSeason"))->setText(stem);
            // Queued before the click, because the message is raised and answered while the click
            // is still being handled. Afterwards the first panel must be usable again.
            fx->prompter().expectMessage(Answer::Ok, message, title);
            pvtest::Click(d, QStringLiteral("buttImport"));
            QVERIFY(Shown(d, "pnlNormal"));
            QVERIFY(Enabled(d, "buttCancel") && Enabled(d, "buttHelp"));
            pvtest::Click(d, QStringLiteral("buttCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
}

void TestImportWindow::rawImportYesWritesTheWeeksIntoTheOpenLeague()
{
    frmMain& w = start({OpenLeagueFixture()});
    openFirstLeague(w);
    // Four words on the first line: three games a week.
    writeFile(QStringLiteral("import.txt"), {"9/5/24 178 301 201", "9/12/24 210 188 169 77"});

    const int result = pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            QVERIFY(Shown(d, "pnlRescue"));
            QVERIFY(!Shown(d, "pnlNormal") && !Shown(d, "pnlNormalAccept"));
            // The average leaves out the 301 and the surplus 77: 178 + 201 + 210 + 188 + 169 = 946
            // over 5 games is 189.2. The first line fixes three games a week, so the fifth word of
            // the second line is not a score.
            fx->prompter().expectMessage(Answer::Yes,
                                         QStringLiteral("Your average for these scores is 189.2. Save these scores?"),
                                         QStringLiteral("Rescue complete"));
            pvtest::Click(d, QStringLiteral("buttRescueImport"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportRaw))->trigger(); });
    QCOMPARE(result, int(QDialog::Accepted));
    const pvtest::Asked& question = fx->prompter().asked().back();
    QCOMPARE(question.icon, Icon::Question);
    QCOMPARE(question.buttons, Buttons::YesNo);
    // No is the default, so pressing Enter by habit does not overwrite the league.
    QCOMPARE(question.defaultButton, Answer::No);

    // Only what the file supplies changes: games per week, and the dates and first three games of
    // weeks 1 and 2. The whole-league comparison also demands that games 4 and 5, the points, the
    // notes and weeks 3 and 4 stay as they were.
    League expected = OpenLeagueFixture();
    expected.GamesPerWeek = 3;
    expected.week(1).WeekDate = DateSerial(2024, 9, 5);
    expected.week(1).Score[1] = 178;
    expected.week(1).Score[2] = -1;
    expected.week(1).Score[3] = 201;
    expected.week(2).WeekDate = DateSerial(2024, 9, 12);
    expected.week(2).Score[1] = 210;
    expected.week(2).Score[2] = 188;
    expected.week(2).Score[3] = 169;
    League stored = pvtest::StoredLeague(*fx, 1);
    // Opening gave the lane conditions their names; the save stored them.
    ApplyLaneConditionDefaults(expected);
    QVERIFY(stored == expected);
    // The stored record and the working copy must agree, or a later save of the open league would
    // undo the import.
    QVERIFY(CurrentLeague.league == expected);
    QCOMPARE(fx->viewCount(View::FillScoresGrid), 1);
    QCOMPARE(fx->viewCount(View::RefreshSummary), 1);
    QCOMPARE(fx->viewCount(View::RedrawGraphs), 1);
    QCOMPARE(SafetyCopies(), 1);
}

void TestImportWindow::rawImportNoLeavesTheLeagueUnchanged()
{
    frmMain& w = start({OpenLeagueFixture()});
    openFirstLeague(w);
    const QByteArray before = pvtest::DatafileBytes(*fx);
    // The working copy is kept besides the file's bytes, since scores put into memory before the
    // question was answered would not show in the datafile.
    const League working = CurrentLeague.league;
    writeFile(QStringLiteral("import.txt"), {"9/5/24 178 195 201"});

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            // 178 + 195 + 201 = 574 over 3 games, shown with four decimals as 191.3333.
            fx->prompter().expectMessage(
                Answer::No, QStringLiteral("Your average for these scores is 191.3333. Save these scores?"));
            pvtest::Click(d, QStringLiteral("buttRescueImport"));
            QVERIFY(Shown(d, "pnlRescue"));
            // Answering No clears the progress text and frees the buttons, leaving the panel ready
            // for another try.
            QCOMPARE(LabelText(d, "lblUpdate2"), QString());
            QVERIFY(Enabled(d, "buttRescueCancel") && Enabled(d, "buttRescueHelp"));
            pvtest::Click(d, QStringLiteral("buttRescueCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportRaw))->trigger(); });
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
    QVERIFY(CurrentLeague.league == working);
    QCOMPARE(fx->viewCount(View::FillScoresGrid), 0);
    QCOMPARE(SafetyCopies(), 0);
}

void TestImportWindow::aFailedSafetyCopyStopsBothImports()
{
    frmMain& w = start({OpenLeagueFixture()});
    openFirstLeague(w);
    const QByteArray before = pvtest::DatafileBytes(*fx);
    const League working = CurrentLeague.league;
    writeFile(QStringLiteral("import.txt"), {"9/5/24 178 195 201"});
    writeFile(QStringLiteral("myseason.sum"), SummaryLines());
    writeFile(QStringLiteral("myseason.gms"), ScoresLines());
    // A file where the copies' folder belongs: no copy can be made.
    writeFile(QString::fromLatin1(SafetyCopiesFolderName), {"in the way"});
    const QString failed = QString::fromLatin1(SafetyCopyFailureText);

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            // Two prompts come from one click, in this order: the question about saving, answered
            // Yes, and then the message that the safety copy failed.
            fx->prompter().expectMessage(Answer::Yes);
            fx->prompter().expectMessage(Answer::Ok, {}, QStringLiteral("Safety Copy"));
            pvtest::Click(d, QStringLiteral("buttRescueImport"));
            QVERIFY(d.isVisible());
            QVERIFY(Enabled(d, "buttRescueCancel"));
            pvtest::Click(d, QStringLiteral("buttRescueCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportRaw))->trigger(); });
    // The expectation above gives only the title, so the text is checked here by its beginning;
    // what follows it may vary.
    QVERIFY(fx->prompter().asked().back().text.startsWith(failed));
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
    QVERIFY(CurrentLeague.league == working);

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            pvtest::Click(d, QStringLiteral("buttImport"));
            fx->prompter().expectMessage(Answer::Ok, {}, QStringLiteral("Safety Copy"));
            pvtest::Click(d, QStringLiteral("buttAccept"));
            // A failed copy leaves the preview up with the season still unwritten, so Decline and
            // Cancel work as usual.
            QVERIFY(Shown(d, "pnlNormalAccept"));
            pvtest::Click(d, QStringLiteral("buttDecline"));
            pvtest::Click(d, QStringLiteral("buttCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportVersion4))->trigger(); });
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
    // League 1 must still be open with its working copy intact: the season import may close it
    // only once the new season can be written.
    QCOMPARE(int(CurrentLeague.recordNumber), 1);
    QVERIFY(CurrentLeague.league == working);
}

void TestImportWindow::rawImportRefusesWithoutWriting_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    const QString failed = QStringLiteral("The files could not be imported. Nothing was written.\n\n");
    QTest::newRow("no file") << "other.txt" << QStringList{"9/5/24 178"} << "Raw import file 'Import.txt' not found!";
    // The first line is valid and the second names a 31st of September. Nothing may be written, so
    // the good line before the error must not be kept either.
    QTest::newRow("a date that is none") << "import.txt" << QStringList{"9/5/24 178 195", "9/31/24 150 160"}
                                         << failed + "import.txt, line 2: \"9/31/24\" is not a date.";
    // A date and ten scores make 11 words, one more than a week of nine games allows. The message
    // spells the file name as it is on disk, here with a capital and in the row above without.
    QTest::newRow("too many games")
        << "Import.txt" << QStringList{"9/5/24 1 2 3 4 5 6 7 8 9 10"}
        << failed + "Import.txt, line 1: the first line has 11 words; it needs a date and 1 to 9 scores.";
}

void TestImportWindow::rawImportRefusesWithoutWriting()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);

    frmMain& w = start({OpenLeagueFixture()});
    openFirstLeague(w);
    const QByteArray before = pvtest::DatafileBytes(*fx);
    writeFile(file, lines);

    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            fx->prompter().expectMessage(Answer::Ok, message);
            pvtest::Click(d, QStringLiteral("buttRescueImport"));
            // After a refusal the button must be enabled again, or the modal window could not be
            // closed with it.
            QVERIFY(Enabled(d, "buttRescueCancel"));
            pvtest::Click(d, QStringLiteral("buttRescueCancel"));
        },
        [&] { w.Action(QLatin1String(mnuFileImportRaw))->trigger(); });
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
}

void TestImportWindow::rawImportNeedsAnOpenLeague()
{
    frmMain& w = start({OpenLeagueFixture()});
    writeFile(QStringLiteral("import.txt"), {"9/5/24 178 195 201"});
    // Selected in the tree but not open: the working copy holds no league.
    pv::SelectNode(w, pvtest::Node(w, LeagueKey(1)));
    // Selecting alone already sets the record number, so that number cannot tell an open league
    // from a selected one.
    QCOMPARE(int(CurrentLeague.recordNumber), 1);
    const QByteArray before = pvtest::DatafileBytes(*fx);
    // Runs the command directly and not through the menu action, so the refusal has to come from
    // the import itself. It must end without asking a question.
    Run(View::ImportRawScores);
    QVERIFY(fx->prompter().asked().empty());
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
}

void TestImportWindow::helpButtonsOpenTheImportPage()
{
    // The macro must be a string literal, because it is joined with the literal after it at
    // compile time. cleanPath() then resolves the ".." parts of the path.
    UseHelpFolder(QDir::cleanPath(QStringLiteral(PINVALE_TEST_DATA "/../../resources/help")));
    frmMain& w = start({OpenLeagueFixture()});
    openFirstLeague(w);
    // One row per import, as the two panels have their own Help and Cancel buttons but must lead
    // to the same page.
    const struct {
        const char* command;
        const char* help;
        const char* cancel;
    } rows[] = {{mnuFileImportVersion4, "buttHelp", "buttCancel"},
                {mnuFileImportRaw, "buttRescueHelp", "buttRescueCancel"}};
    for (const auto& row : rows) {
        pvtest::RunModal(
            *fx, Window,
            [&](QDialog& d) {
                pvtest::Click(d, QLatin1String(row.help));
                QTRY_COMPARE(HelpViewers().size(), 1);
                auto* browser = HelpViewers().front()->findChild<QTextBrowser*>(QStringLiteral("txtHelp"));
                QVERIFY(browser != nullptr);
                QCOMPARE(browser->source().fileName(), QStringLiteral("import.html"));
                // The viewer is closed before the next round, which again expects to find exactly
                // one.
                CloseHelp();
                pvtest::Click(d, QLatin1String(row.cancel));
            },
            [&] { w.Action(QLatin1String(row.command))->trigger(); });
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestImportWindow)
#include "test_importwindow.moc"
