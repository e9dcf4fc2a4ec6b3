// The Frame Statistics window as the program runs it: its menu entry
// follows the open league's frames, the drop-down chooses the league or one
// group of a breakdown, the surface shows core's figures of that choice, and
// "&Print" prints the page of it.

#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QTest>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"
#include "core/extradb.h"
#include "core/framefigures.h"
#include "core/store.h"
#include "reports/framestatspage.h"
#include "stats/framegames.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;

namespace {

const QString Window = QStringLiteral("frmStatsFrames");

QAction* FramesItem(frmMain& w) { return w.Action(QLatin1String(mnuStatsFrames)); }

// Every game is stored under the one identity FramesLeagueIdentity, whichever league the test has
// open. A missing database or the first game that fails to save ends the call with false; games
// saved before it stay in the database.
bool StoreFrames(const std::vector<GameFrames>& games)
{
    ExtraDatabase* db = TheExtraDatabase();
    if (db == nullptr) return false;
    for (const GameFrames& g : games)
        if (!db->SaveFrames(pvtest::FramesLeagueIdentity, g)) return false;
    return true;
}

// The record number has to be set before OpenLeague, which takes no argument, and the open state
// is announced only once the league is in CurrentLeague. A failed QVERIFY here leaves this helper,
// not the test that called it.
void OpenFirstLeague()
{
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague().ok());
    SetLeagueOpenState();
}

// The picture DrawFrameFigures gives `f` on a surface of `like`'s size and
// ground (a surface not shown may keep a larger picture: its corner counts).
QImage Drawn(const WindowSurface& like, const FrameFigures& f)
{
    WindowSurface s;
    s.SetBackColor(like.BackColor());
    s.setFixedSize(like.size());
    s.Redraw();
    // The comparison is exact, so the two offsets and the last flag have to match what the window
    // passes when it draws the same figures.
    DrawFrameFigures(s, ChartDevice::Window, f, 120, 120, false);
    return s.Picture().copy(QRect(QPoint(0, 0), like.size()));
}

}  // namespace

class TestFrameStatsWindow : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and again before each data row, so each of the
    // five menu rows begins with its own datafile and database.
    void init()
    {
        fx = std::make_unique<pvtest::ProgramFixture>();
        // The database beside the fixture's datafile, opened afresh.
        ResetExtraDatabase();
    }
    void cleanup()
    {
        // The failures are copied out while the prompter still exists and are checked last,
        // because a failing QVERIFY2 returns at once and would skip the teardown below it. The
        // database is dropped before the fixture whose datafile it sits beside.
        const QString failures = fx->prompterFailures();
        ResetExtraDatabase();
        fx.reset();
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void menuEntryFollowsTheOpenLeaguesFrames_data();
    void menuEntryFollowsTheOpenLeaguesFrames();
    void menuEntryIsEnabledOnceFramesAreSaved();
    void windowShowsCoresFiguresOfEachChoice();
    void printsThePageOfTheChoice();

private:
    // The main window a test gets from startProgram is reached through this fixture, so references
    // to it must not be kept beyond cleanup.
    std::unique_ptr<pvtest::ProgramFixture> fx;
};

// Only the row with identity, frames, agreeing scores and an open league expects an enabled entry.
// The rows after it each take away one of these conditions; the first two leave out the frames.
void TestFrameStatsWindow::menuEntryFollowsTheOpenLeaguesFrames_data()
{
    QTest::addColumn<bool>("identity");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<bool>("inStep");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no identity, no frames") << false << false << true << true << false;
    QTest::newRow("identity, no frames") << true << false << true << true << false;
    QTest::newRow("frames that agree") << true << true << true << true << true;
    QTest::newRow("frames out of step with every score") << true << true << false << true << false;
    QTest::newRow("frames, league closed") << true << true << true << false << false;
}

void TestFrameStatsWindow::menuEntryFollowsTheOpenLeaguesFrames()
{
    QFETCH(bool, identity);
    QFETCH(bool, frames);
    QFETCH(bool, inStep);
    QFETCH(bool, open);
    QFETCH(bool, enabled);

    // To put frames out of step, the score of each game that has frames is set one below the
    // frames' total, so a total of 180 would face a score of 179. The stored frames keep their
    // totals. This must happen before the datafile is written, since the program reads the league
    // from there.
    League lg = pvtest::FramesLeague(identity);
    if (!inStep)
        for (const GameFrames& g : pvtest::FramesOfLeague())
            lg.week(WeekSlotDated(lg, g.weekDate)).Score[std::size_t(g.game)] = std::int16_t(g.total - 1);
    QVERIFY(fx->writeDatafile({lg}));
    if (frames) QVERIFY(StoreFrames(pvtest::FramesOfLeague()));
    frmMain& w = fx->startProgram();
    // Frames may already be stored at this point, yet without an open league the entry has to stay
    // disabled.
    QVERIFY(!FramesItem(w)->isEnabled());
    OpenFirstLeague();
    // The league is opened first and then cleared, so this row tests that an entry enabled by the
    // opening is disabled again.
    if (!open) ClearLeague();
    QCOMPARE(FramesItem(w)->isEnabled(), enabled);
}

// The frame sheet saves frames and announces the change: the entry follows.
void TestFrameStatsWindow::menuEntryIsEnabledOnceFramesAreSaved()
{
    QVERIFY(fx->writeDatafile({pvtest::FramesLeague()}));
    frmMain& w = fx->startProgram();
    OpenFirstLeague();
    QVERIFY(!FramesItem(w)->isEnabled());
    QVERIFY(StoreFrames(pvtest::FramesOfLeague()));
    // StoreFrames writes straight to the database, so the test has to announce the change itself.
    LeagueChanged();
    QVERIFY(FramesItem(w)->isEnabled());
}

void TestFrameStatsWindow::windowShowsCoresFiguresOfEachChoice()
{
    QVERIFY(fx->writeDatafile({pvtest::FramesLeague()}));
    QVERIFY(StoreFrames(pvtest::FramesOfLeague()));
    frmMain& w = fx->startProgram();
    OpenFirstLeague();
    // The expected figures come from the games themselves, while the window has to find them in
    // the database. The choices reach their figures through pointers, so the statistics stay in
    // scope as long as the choices are used.
    const FrameStatistics statistics = FrameStatisticsOf(CurrentLeague.league, pvtest::FramesOfLeague());
    const std::vector<FrameChoice> choices = FrameChoicesOf(statistics);
    // The league as a whole is a choice too, which gives 1 + 2 + 2 + 2 + 2 = 9 labels.
    QStringList labels;
    for (const FrameChoice& c : choices) labels << QString::fromStdString(c.label);
    // Two weeks, two balls, two lane conditions and two game numbers hold frames.
    QCOMPARE(labels.size(), 9);
    QCOMPARE(labels.first(), QStringLiteral("League"));
    QVERIFY(labels.contains(QStringLiteral("Ball: Hammer")));
    QVERIFY(labels.contains(QStringLiteral("Game 2")));

    // The second function brings the dialog up and the first works on it while it is open; the
    // result is the dialog's own once it has closed.
    const int result = pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Frame Statistics"));
            auto* selection = d.findChild<QComboBox*>(QStringLiteral("CboFrameSelection"));
            auto* surface = d.findChild<WindowSurface*>(QStringLiteral("PicFrameStats"));
            QVERIFY(selection != nullptr && surface != nullptr);
            QStringList shown;
            for (int i = 0; i < selection->count(); ++i) shown << selection->itemText(i);
            QCOMPARE(shown, labels);
            QCOMPARE(selection->currentIndex(), 0);
            // Each choice shows exactly what the routine draws of core's figures for it.
            for (int i = 0; i < selection->count(); ++i) {
                // At i = 0 the index does not change and the combo box sends no signal, so the
                // first pass checks the picture the window opened with.
                selection->setCurrentIndex(i);
                QVERIFY2(surface->Picture().copy(surface->rect()) == Drawn(*surface, *choices[std::size_t(i)].figures),
                         qPrintable(labels[i]));
            }
            // The league's figures differ from a game number's: the picture follows the choice.
            QVERIFY(Drawn(*surface, *choices.front().figures) != Drawn(*surface, *choices.back().figures));
            pvtest::Click(d, QStringLiteral("buttClose"));
        },
        [&] { FramesItem(w)->trigger(); });
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestFrameStatsWindow::printsThePageOfTheChoice()
{
    // The checks at the end read the PDF with these tools, so without them the test is skipped
    // before it sets anything up.
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    QVERIFY(fx->writeDatafile({pvtest::FramesLeague()}));
    QVERIFY(StoreFrames(pvtest::FramesOfLeague()));
    frmMain& w = fx->startProgram();
    OpenFirstLeague();
    Preferences.PrintPreview = 0;
    const FrameStatistics statistics = FrameStatisticsOf(CurrentLeague.league, pvtest::FramesOfLeague());
    const std::vector<FrameChoice> choices = FrameChoicesOf(statistics);
    // A choice other than the opening one is printed, so a page that ignored the drop-down would
    // fail on its "Game 2" heading.
    const FrameChoice* game2 = FindFrameChoice(choices, FrameSelection::GameNumber, 2);
    QVERIFY(game2 != nullptr);
    const QString pdf = fx->path(QStringLiteral("frames.pdf"));
    pvtest::RunModal(
        *fx, Window,
        [&](QDialog& d) {
            auto* selection = d.findChild<QComboBox*>(QStringLiteral("CboFrameSelection"));
            QVERIFY(selection != nullptr);
            selection->setCurrentIndex(selection->findText(QStringLiteral("Game 2")));
            // Both answers are queued before the click, because the question and the printer
            // choice come up while the click is still being handled.
            fx->prompter()
                .expectMessage(Answer::Yes, QStringLiteral("One (1) page will be printed, continue?"),
                               QStringLiteral("Ready to Print?"))
                .expectPrinter(pdf);
            pvtest::Click(d, QStringLiteral("buttPrint"));
            pvtest::Click(d, QStringLiteral("buttClose"));
        },
        [&] { FramesItem(w)->trigger(); });
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    const QString text = pvtest::PdfText(pdf);
    QStringList expected{QStringLiteral("Frame Statistics"), QStringLiteral("Records for Pat Bowler, Frame Rollers"),
                         QStringLiteral("Game 2"), QStringLiteral("Most Frequent Leaves"),
                         QStringLiteral("Pins Left Standing")};
    // Captions and values come from the figures of game 2; the check asks only that each appears
    // somewhere in the page's text, not in which order.
    for (const FrameLine& line : game2->figures->lines)
        expected << QString::fromStdString(line.caption) << QString::fromStdString(line.value);
    for (const QString& e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
}

QTEST_MAIN(TestFrameStatsWindow)
#include "test_framestatswindow.moc"
