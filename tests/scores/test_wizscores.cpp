/*
 * Drives the New Scores wizard from menu or toolbar command to the saved week, as a user would
 * with mouse and keyboard, and checks what ends up on screen, in the working copy and in the
 * datafile. A typical test pins the clock, builds a league, opens it through Start and hands
 * RunWizard two callbacks: one queues the questions expected, the other works the dialog while it
 * is shown. Stored then reads the result back from disk. CurrentLeague is global state shared with
 * the program, so Start must run before the wizard, and Stored puts the working copy back after
 * reading.
 */
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/clock.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/wizscores.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// The tests pin the program's clock to this day, so it is the date the wizard offers and the date
// saved when a test picks no other.
const double TodaySerial = DateSerial(2024, 3, 14);
const double FirstWeek = DateSerial(2023, 9, 5);
const QString CancelQuestion = QStringLiteral("Are you sure you wish to cancel?");

// A league of `games` games a week whose first `weeks` weeks are bowled,
// every game scoring `score`.
League LeagueOfWeeks(int games, int weeks, int score = 150)
{
    // Slots after `weeks` keep whatever a new League holds, so LeagueOfWeeks(3, 0) is a league
    // with no bowled week. Weeks and games both count from 1, and Score[0] is never set here.
    League lg;
    lg.LeagueDescription = "Tuesday Trios";
    lg.ExtraText[FolderText] = "Winter";
    lg.GamesPerWeek = std::uint8_t(games);
    lg.SeasonGoal = 175;
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Storm";  // balls 3..5 stay "Unassigned"
    for (int w = 1; w <= weeks; ++w) {
        WeekSlot& s = lg.week(w);
        // Weeks lie seven days apart from the first: week 3 is FirstWeek + 14, which is 19
        // September 2023.
        s.WeekDate = FirstWeek + 7.0 * (w - 1);
        s.WeekLanes = "7-8";
        s.WeekNotes = "Week " + std::to_string(w);
        for (int g = 1; g <= games; ++g) s.Score[g] = std::int16_t(score);
    }
    return lg;
}

// Pins the clock for the lifetime of the object. Declare it before the fixture: the window is then
// built with the clock already fixed, and the clock is released only after the fixture is gone.
// Being a destructor, the release also happens when a failed check returns early.
class FixedToday {
public:
    FixedToday() { FixClock(TodaySerial); }
    ~FixedToday() { UnfixClock(); }
};

// The raw bytes serve to show that nothing was written at all, which comparing loaded leagues
// field by field would not show. A file that cannot be opened gives an empty array.
QByteArray DatafileBytes(const pvtest::ProgramFixture& fx)
{
    QFile file(fx.path(QString::fromLatin1(DatafileName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The open league as the datafile holds it, read through LoadLeague; the
// working copy is left as it was.
League Stored()
{
    // LoadLeague overwrites the global CurrentLeague, so the whole state is copied first and put
    // back afterwards. This lets a test call Stored while the wizard is still open without
    // disturbing the unsaved changes in the working copy. The copy is kept on the heap rather than
    // on the stack.
    const auto keep = std::make_unique<CurrentLeagueState>(CurrentLeague);
    const Status loaded = LoadLeague();
    League stored = CurrentLeague.league;
    CurrentLeague = *keep;
    if (!loaded) qFatal("the datafile could not be read: %s", loaded.reason.c_str());
    return stored;
}

// The main window with `lg` as the only league, opened as the season tree
// opens it, and the wizard installed.
frmMain& Start(pvtest::ProgramFixture& fx, const League& lg)
{
    // The order matters: the datafile must exist and the record number be set before OpenLeague
    // can load from them, and the views are logged last so that the recording starts with the
    // league already open.
    frmMain& w = fx.createMainWindow();
    if (!fx.writeDatafile({lg})) qFatal("the datafile could not be written");
    // Records count from 1, so the single league written above is record 1.
    CurrentLeague.recordNumber = 1;
    // A broken setup ends the whole run through qFatal, because QVERIFY can only be used in a
    // function that returns nothing.
    if (!OpenLeague()) qFatal("the league could not be opened");
    SetLeagueOpenState();
    InstallNewScoresWizard(w);
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    return w;
}

// The wizard as the test drives it: its controls by their names, clicks
// and typing as the user gives them.
struct Wizard {
    // Only a reference: the dialog belongs to the program, and a Wizard is good only inside the
    // `drive` callback of RunWizard.
    QDialog& d;

    // Looks through all descendants for an object of this name and type. A missing or renamed
    // control stops the run with its name instead of handing back a null pointer, so callers use
    // the result unchecked.
    template <class T = QWidget>
    T* get(const QString& name) const
    {
        T* w = d.findChild<T*>(name);
        if (!w) qFatal("WizScores has no %s", qPrintable(name));
        return w;
    }
    // A disabled button ignores the click, which pages() relies on when it presses Back on the
    // first page. The click is handled before this returns, so any message it raises has been
    // answered by then.
    void click(const QString& name) const { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    void next() const { click(QStringLiteral("btnNext")); }
    void back() const { click(QStringLiteral("btnBack")); }
    void cancel() const { click(QStringLiteral("btnCancel")); }
    // Option buttons and check boxes are clicked on their indicator.
    void tick(const QString& name) const
    {
        // Without a position QTest clicks the centre of the widget, which in a wide option with a
        // short caption can lie outside the part that reacts.
        auto* b = get<QAbstractButton>(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    void arrow(bool up) const
    {
        QTest::mouseClick(get<QToolButton>(up ? QStringLiteral("tabGamesUp") : QStringLiteral("tabGamesDn")),
                          Qt::LeftButton);
    }

    QString title() const { return get<QLabel>(QStringLiteral("lblTitle"))->text(); }
    QString pageLabel() const { return get<QLabel>(QStringLiteral("lblPage"))->text(); }
    QString nextCaption() const { return get<QPushButton>(QStringLiteral("btnNext"))->text(); }
    bool backEnabled() const { return get<QPushButton>(QStringLiteral("btnBack"))->isEnabled(); }
    // Visibility counts the parents too, so this gives an empty string once the dialog is closed,
    // as well as when none of the three panels is shown.
    QString visiblePanel() const
    {
        for (const char* name : {"pnlWeekInfo", "pnlScores", "pnlFinalTally"})
            if (get(QLatin1String(name))->isVisible()) return QLatin1String(name);
        return {};
    }
    QString tally(const char* name) const { return get<QLabel>(QLatin1String(name))->text(); }

    QLineEdit* score() const { return get<QLineEdit>(QStringLiteral("txtGameScore")); }
    void typeScore(const QString& text) const
    {
        // The text goes in key by key, so the box's own limits on input apply as they do for a
        // user. An empty `text` leaves the box cleared, which is how the "empty box" row is made.
        QLineEdit* box = score();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void typeInto(const char* combo, const QString& text) const
    {
        // For editable combo boxes only: lineEdit() is null for the others, such as cboLaneNum.
        QLineEdit* edit = get<QComboBox>(QLatin1String(combo))->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void typeNotes(const QString& text) const
    {
        auto* notes = get<QPlainTextEdit>(QStringLiteral("txtNotes"));
        notes->setFocus();
        notes->selectAll();
        QTest::keyClick(notes, Qt::Key_Delete);
        QTest::keyClicks(notes, text);
    }
    void pick(const char* combo, const QString& item) const
    {
        auto* box = get<QComboBox>(QLatin1String(combo));
        // An item that is not in the list gives index -1, which clears the selection instead of
        // failing here. Setting the index from code emits currentIndexChanged but not activated,
        // unlike a choice made by the user.
        box->setCurrentIndex(box->findText(item));
    }
    // The option of a frame that is selected, or -1.
    int selected(const char* prefix, int count) const
    {
        // The controls are named like array elements, so for the prefix radBallUsed this asks
        // radBallUsed(0), radBallUsed(1) and so on, and returns the first one checked.
        for (int i = 0; i < count; ++i)
            if (get<QRadioButton>(QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(i))->isChecked()) return i;
        return -1;
    }
    int ball() const { return selected("radBallUsed", BallCount); }
    int laneCondition() const { return selected("radLaneCond", LaneConditions); }
    bool gameControlsEnabled() const
    {
        // One option of each frame, ball 3 and lane condition 6, is sampled for the rest of its
        // frame.
        return get(QStringLiteral("fraScore"))->isEnabled() && score()->isEnabled() &&
               get(QStringLiteral("tabGamesUp"))->isEnabled() && get(QStringLiteral("fraBallUsed"))->isEnabled() &&
               get(QStringLiteral("radBallUsed(3)"))->isEnabled() && get(QStringLiteral("fraLaneCond"))->isEnabled() &&
               get(QStringLiteral("radLaneCond(6)"))->isEnabled();
    }
    // Not the opposite of gameControlsEnabled: when only some of the controls are disabled both
    // return false, so a test that asks for either one also catches a half-switched page.
    bool gameControlsDisabled() const
    {
        return !score()->isEnabled() && !get(QStringLiteral("tabGamesUp"))->isEnabled() &&
               !get(QStringLiteral("tabGamesDn"))->isEnabled() && !get(QStringLiteral("radBallUsed(3)"))->isEnabled() &&
               !get(QStringLiteral("radLaneCond(6)"))->isEnabled();
    }
};

// Runs "&New Scores Wizard..." with `drive` working the wizard while it is
// shown and `questions` queueing what the wizard will ask; returns the
// wizard's result code, or -1 when none was shown.
using Questions = std::function<void(pvtest::ScriptedPrompter&)>;

int RunWizard(pvtest::ProgramFixture& fx, frmMain& w, const Questions& questions,
              const std::function<void(const Wizard&)>& drive, const char* command = mnuLeagueNewScores)
{
    // Stays -1 if the dialog never opens, which differs from both Rejected (0) and Accepted (1),
    // so a test comparing the result also proves that the wizard was shown.
    int result = -1;
    // The dialog is queued before the questions because it opens before it can ask anything. It
    // therefore comes first in asked(), ahead of the messages and inputs. A check that fails
    // inside `drive` leaves only that callback; the test function itself goes on after RunWizard.
    fx.prompter().expectModal(
        [&](QDialog& d) {
            drive(Wizard{d});
            // Read after `drive` is done, so the callback has to close the wizard itself, by
            // Finish or a confirmed Cancel, for the code to mean anything.
            result = d.result();
            return result;
        },
        QStringLiteral("WizScores"));
    if (questions) questions(fx.prompter());
    // Returns only once the modal wizard is closed, so the callbacks captured by reference above
    // are still alive whenever they run.
    w.Action(QLatin1String(command))->trigger();
    return result;
}

// The wizard is left by Cancel, answered Yes.
void ConfirmCancel(pvtest::ScriptedPrompter& p) { p.expectMessage(Answer::Yes, CancelQuestion); }

// From the Week Info page to the Final Tally of a league of `games` games.
void ToTally(const Wizard& wiz, int games)
{
    // Presses Next games + 1 times, for example four times from Week Info in a league of three.
    // Tests also start it later with a smaller count: from Game 1 of three, ToTally(wiz, 2)
    // presses three times and lands on the tally.
    for (int p = 0; p <= games; ++p) wiz.next();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not run as a test of its
// own: it fills the table of rows, and the slot without the suffix runs once for each of them.
class TestWizScores : public QObject {
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void windowLoad();
    void defaultScores_data();
    void defaultScores();
    void didNotBowl_data();
    void didNotBowl();
    void typedScore_data();
    void typedScore();
    void scoreNotANumberRefused_data();
    void scoreNotANumberRefused();
    void arrows_data();
    void arrows();
    void finalTally();
    void backFromTally();
    void finishWritesNextSlot_data();
    void finishWritesNextSlot();
    void weekAfterGapLosesNoWeek();
    void cancel_data();
    void cancel();
    void fullLeagueRefused();
    void pointsRefused_data();
    void pointsRefused();
    void unstorableTextRefused();
    void optionsByKeyboard();
    void ballNaming_data();
    void ballNaming();
    void failedSaveKeepsDatafileAndEntries();
};

void TestWizScores::pages_data()
{
    // A league of n games has n + 2 pages, so these rows walk through 3, 5 and 11 pages.
    QTest::addColumn<int>("games");
    QTest::newRow("one game") << 1;
    QTest::newRow("three games") << 3;
    QTest::newRow("nine games") << 9;
}

void TestWizScores::pages()
{
    QFETCH(int, games);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(games, 2));
    const QString of = QStringLiteral(" of %1").arg(games + 2);

    RunWizard(fx, w, ConfirmCancel, [&](const Wizard& wiz) {
        // Here p counts from 0 while the label counts from 1: with three games, p = 2 must read "3
        // of 5" under the title "Game 2". The page number goes into the failure text because the
        // same check runs for each page in both directions.
        auto checkPage = [&](int p) {
            const QString where = QStringLiteral("page %1").arg(p);
            QVERIFY2(wiz.pageLabel() == QString::number(p + 1) + of, qPrintable(where + ": " + wiz.pageLabel()));
            if (p == 0) {
                QCOMPARE(wiz.title(), QStringLiteral("Week Info"));
                QCOMPARE(wiz.visiblePanel(), QStringLiteral("pnlWeekInfo"));
                QVERIFY(!wiz.backEnabled());
            } else if (p <= games) {
                QCOMPARE(wiz.title(), QStringLiteral("Game %1").arg(p));
                QCOMPARE(wiz.visiblePanel(), QStringLiteral("pnlScores"));
                QVERIFY(wiz.backEnabled());
            } else {
                QCOMPARE(wiz.title(), QStringLiteral("Final Tally"));
                QCOMPARE(wiz.visiblePanel(), QStringLiteral("pnlFinalTally"));
                QVERIFY(wiz.backEnabled());
            }
            // Only the last page offers Finish, and the caption must change back when the user
            // leaves it, which the walk backwards checks.
            QCOMPARE(wiz.nextCaption(), p == games + 1 ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
        };
        for (int p = 0; p <= games + 1; ++p) {
            checkPage(p);
            // No Next on the tally, where the same button would finish and save.
            if (p <= games) wiz.next();
        }
        // Starts at `games` because the first Back already leaves the tally, page games + 1.
        for (int p = games; p >= 0; --p) {
            wiz.back();
            checkPage(p);
        }
        wiz.back();  // disabled on the first page
        checkPage(0);
        wiz.cancel();
    });
    // Checked after the wizard has closed, when everything it was going to ask has been asked.
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::windowLoad()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    // Each altered name tests one rule for captions: an ampersand, an empty name, and blanks
    // around a name. Ball 4 stays "Unassigned" for comparison.
    League lg = LeagueOfWeeks(3, 1);
    lg.BallName[3] = "Pro & Am";
    lg.BallName[5] = "";  // emptied in the league setup
    lg.ExtraText[FirstLaneConditionText + 2] = "  Oily back end ";
    frmMain& w = Start(fx, lg);

    RunWizard(fx, w, ConfirmCancel, [&](const Wizard& wiz) {
        QCOMPARE(wiz.d.windowTitle(), QStringLiteral("New Scores Wizard"));
        // The bitwise test is zero only if none of these hints is set, so the title bar must offer
        // neither a close button nor minimize and maximize buttons.
        QVERIFY(!(wiz.d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        // The pinned day, 14 March 2024, must be preselected in all three boxes.
        QCOMPARE(wiz.get<QComboBox>("cboMonth")->currentText(), QStringLiteral("March"));
        QCOMPARE(wiz.get<QComboBox>("cboDay")->currentText(), QStringLiteral("14"));
        QCOMPARE(wiz.get<QComboBox>("cboYear")->currentText(), QStringLiteral("2024"));
        QCOMPARE(wiz.get<QComboBox>("cboYear")->itemText(0), QStringLiteral("1990"));

        auto* lanes = wiz.get<QComboBox>("cboLaneNum");
        // Entry i is the lane pair 2i + 1 and 2i + 2: entry 0 is "1-2" and entry 49 is "99-100".
        QCOMPARE(lanes->count(), 50);
        QCOMPARE(lanes->currentText(), QStringLiteral("1-2"));
        QCOMPARE(lanes->itemText(49), QStringLiteral("99-100"));
        QVERIFY(!lanes->isEditable());
        for (const char* name : {"cboPointsWon", "cboPointsLost"}) {
            auto* points = wiz.get<QComboBox>(QLatin1String(name));
            QVERIFY(points->isEditable());
            // Half points from 0 to 100 make 201 entries, entry i standing for i / 2: entry 1 is
            // "0.5" and entry 200 is "100.0".
            QCOMPARE(points->count(), 201);
            QCOMPARE(points->itemText(1), QStringLiteral("0.5"));
            QCOMPARE(points->itemText(200), QStringLiteral("100.0"));
            QCOMPARE(points->currentText(), QStringLiteral("0.0"));
        }
        // One kind of box, one width.
        QCOMPARE(wiz.get("cboPointsWon")->width(), wiz.get("cboPointsLost")->width());
        auto* notes = wiz.get<QPlainTextEdit>("txtNotes");
        QCOMPARE(notes->toPlainText(), QStringLiteral("No Comments"));
        // Of 160 characters typed, the first 150 stay: the notes stop taking input at the limit
        // rather than being refused later.
        wiz.typeNotes(QString(160, QLatin1Char('x')));
        QCOMPARE(notes->toPlainText(), QString(150, QLatin1Char('x')));

        // The index is the ball number, and 0 is the choice for an unknown ball. Qt reads a single
        // & in a caption as a shortcut mark, so the name "Pro & Am" must be doubled in the caption
        // to show one ampersand.
        const QStringList balls{"Unknown", "Hammer", "Storm", "Pro && Am", "Unassigned", "(no name)"};
        for (int i = 0; i < BallCount; ++i)
            QCOMPARE(wiz.get<QRadioButton>(QStringLiteral("radBallUsed(%1)").arg(i))->text(), balls[i]);
        // Only condition 2 was renamed, and its caption must come without the surrounding blanks;
        // the others show their default names.
        for (int c = 0; c < LaneConditions; ++c)
            QCOMPARE(wiz.get<QRadioButton>(QStringLiteral("radLaneCond(%1)").arg(c))->text(),
                     QString::fromStdString(c == 2 ? "Oily back end" : DefaultLaneConditionNames[std::size_t(c)]));
        wiz.cancel();
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::defaultScores_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("adjPins");
    QTest::addColumn<int>("adjGames");
    QTest::addColumn<int>("expected");

    // With no pins and no games there is no average to take, and the boxes start at 0.
    QTest::newRow("no games") << 0 << 0 << 0 << 0;
    // 180 + 170 + 180 = 530 pins in 3 games is 176.67. The fraction is dropped, not rounded to the
    // nearest, which would give 177.
    QTest::newRow("average 176.67 rounds down") << 1 << 0 << 0 << 176;
    // 2100 / 12 = 175: pins and games entered as adjustments make an average even before any week
    // is bowled.
    QTest::newRow("adjustments only") << 0 << 2100 << 12 << 175;
    QTest::newRow("weeks and adjustments") << 1 << 1000 << 5 << 191;  // 1530 / 8 = 191.25
}

void TestWizScores::defaultScores()
{
    QFETCH(int, weeks);
    QFETCH(int, adjPins);
    QFETCH(int, adjGames);
    QFETCH(int, expected);
    FixedToday today;
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(3, weeks);
    // The first element is the unused index 0, and the -1 after the third game marks games that
    // were not bowled.
    if (weeks == 1) lg.week(1).Score = {-1, 180, 170, 180, -1, -1, -1, -1, -1, -1};
    lg.AdjPins = adjPins;
    lg.AdjGames = std::int16_t(adjGames);
    frmMain& w = Start(fx, lg);

    // No questions are queued: accepting each page as offered must raise none.
    const int result = RunWizard(fx, w, {}, [&](const Wizard& wiz) {
        wiz.next();
        // The three presses in the loop lead to the tally, and the one after it is Finish. The
        // default must be the same on each game page: the scores already accepted in this week do
        // not shift it.
        for (int g = 1; g <= 3; ++g) {
            QCOMPARE(wiz.score()->text(), QString::number(expected));
            QCOMPARE(wiz.ball(), 0);
            QCOMPARE(wiz.laneCondition(), 0);
            QVERIFY(!wiz.get<QCheckBox>("chkBowled")->isChecked());
            QVERIFY(wiz.gameControlsEnabled());
            wiz.next();
        }
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const League stored = Stored();
    // A reference into `stored`, which is why the league is held in a local variable first.
    const WeekSlot& s = stored.week(weeks + 1);
    for (int g = 1; g <= 3; ++g) QCOMPARE(int(s.Score[g]), expected);
    // Runs to MaxGames rather than 3, so the columns beyond the league's own games must be 0 as
    // well.
    for (int g = 1; g <= MaxGames; ++g) {
        QCOMPARE(int(s.BallUsed[g]), 0);
        QCOMPARE(int(s.LaneCond[g]), 0);
    }
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::didNotBowl_data()
{
    QTest::addColumn<QList<int>>("missed");
    QTest::addColumn<QString>("games");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("average");

    // Games typed 200, 150 and 181.
    QTest::newRow("game 2") << QList<int>{2} << "2"
                            << "381"
                            << "190.5";
    // With no game bowled the average must show as 0, with nothing to divide by.
    QTest::newRow("all games") << QList<int>{1, 2, 3} << "0"
                               << "0"
                               << "0";
}

void TestWizScores::didNotBowl()
{
    QFETCH(QList<int>, missed);
    QFETCH(QString, games);
    QFETCH(QString, series);
    QFETCH(QString, average);
    FixedToday today;
    pvtest::ProgramFixture fx;
    // Both weeks score 160 throughout, so the average, and with it the default score, is 160. That
    // differs from each typed score, so the test can tell which of the two comes back.
    frmMain& w = Start(fx, LeagueOfWeeks(3, 2, 160));
    // Index 0 is a filler, so the index is the game number.
    const int typed[] = {0, 200, 150, 181};

    const int result = RunWizard(fx, w, {}, [&](const Wizard& wiz) {
        wiz.next();
        for (int g = 1; g <= 3; ++g) {
            wiz.typeScore(QString::number(typed[g]));
            // Ball 2 has a name, so selecting it asks for none.
            wiz.tick(QStringLiteral("radBallUsed(2)"));
            wiz.tick(QStringLiteral("radLaneCond(3)"));
            if (missed.contains(g)) {
                // The box is ticked three times on a missed game: checked, unchecked and checked
                // again, ending checked. Checking must show -1 and set both option groups back to
                // 0.
                wiz.tick(QStringLiteral("chkBowled"));
                QVERIFY(wiz.gameControlsDisabled());
                QCOMPARE(wiz.score()->text(), QStringLiteral("-1"));
                QCOMPARE(wiz.ball(), 0);
                QCOMPARE(wiz.laneCondition(), 0);
                // Unchecked, the entry's score comes back: here the average,
                // since the page has not been left yet.
                wiz.tick(QStringLiteral("chkBowled"));
                QVERIFY(wiz.gameControlsEnabled());
                QCOMPARE(wiz.score()->text(), QStringLiteral("160"));
                // Another ball is chosen before the last tick, so the stored 0 shows that the
                // second check clears the choice again.
                wiz.tick(QStringLiteral("radBallUsed(2)"));
                wiz.tick(QStringLiteral("chkBowled"));
            }
            wiz.next();
        }
        QCOMPARE(wiz.tally("lblTallyGames"), games);
        QCOMPARE(wiz.tally("lblTallySeries"), series);
        QCOMPARE(wiz.tally("lblTallyAverage"), average);
        // A week without a bowled game adds no pins and no games, so the average cannot move.
        if (missed.size() == 3) QCOMPARE(wiz.tally("lblTallyNewAvg"), wiz.tally("lblTallyPrevAvg"));

        // Back on a missed game, the page shows it as marked.
        wiz.back();
        // Back from the tally always lands on Game 3, so this applies only to the row in which all
        // games were missed.
        if (missed.contains(3)) {
            QVERIFY(wiz.get<QCheckBox>("chkBowled")->isChecked());
            QVERIFY(wiz.gameControlsDisabled());
            QCOMPARE(wiz.score()->text(), QStringLiteral("-1"));
        }
        wiz.next();
        // The first Next returns to the tally and this one finishes.
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const League stored = Stored();
    const WeekSlot& s = stored.week(3);
    QCOMPARE(s.WeekDate, TodaySerial);
    for (int g = 1; g <= 3; ++g) {
        const bool out = missed.contains(g);
        QCOMPARE(int(s.Score[g]), out ? -1 : typed[g]);
        // A ball and a lane condition were ticked on each page, and for a missed game they must be
        // stored as 0 nonetheless.
        QCOMPARE(int(s.BallUsed[g]), out ? 0 : 2);
        QCOMPARE(int(s.LaneCond[g]), out ? 0 : 3);
    }
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::typedScore_data()
{
    QTest::addColumn<QString>("typed");
    // The league has no weeks, so Games 2 and 3 keep the default 0. A score of 0 is a bowled game,
    // which is why the tally counts three games unless the first one is -1.
    QTest::addColumn<QString>("shown");  // the box when the page is shown again
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("games");  // the week's games on the tally

    QTest::newRow("300 kept") << "300"
                              << "300" << 300 << "3";
    QTest::newRow("0 kept") << "0"
                            << "0" << 0 << "3";
    QTest::newRow("-1 kept, not bowled") << "-1"
                                         << "-1" << -1 << "2";
    // A number outside the range is taken as 0 without a message, unlike text that is not a
    // number, which scoreNotANumberRefused covers.
    QTest::newRow("301 becomes 0") << "301"
                                   << "0" << 0 << "3";
    QTest::newRow("-5 becomes 0") << "-5"
                                  << "0" << 0 << "3";
    QTest::newRow("blanks around") << " 95"
                                   << "95" << 95 << "3";
    // Blanks and leading zeros do not count against the three characters.
    QTest::newRow("blank before three digits") << " 150"
                                               << "150" << 150 << "3";
    QTest::newRow("leading zero") << "0150"
                                  << "150" << 150 << "3";
    QTest::newRow("a fourth digit is not taken") << "1505"
                                                 << "150" << 150 << "3";
}

void TestWizScores::typedScore()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    QFETCH(QString, games);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 0));

    const int result = RunWizard(fx, w, {}, [&](const Wizard& wiz) {
        wiz.next();
        wiz.typeScore(typed);
        // Leaving the page takes the score from the box, and coming back fills the box from what
        // was taken, so `shown` is the value after conversion and not the text typed.
        wiz.next();
        wiz.back();
        QCOMPARE(wiz.score()->text(), shown);
        wiz.next();
        wiz.next();
        wiz.next();
        QCOMPARE(wiz.tally("lblTallyGames"), games);
        // The other two games add 0 pins, so the series is Game 1 alone; a -1 adds nothing rather
        // than taking a pin away.
        QCOMPARE(wiz.tally("lblTallySeries"), QString::number(std::max(stored, 0)));
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(int(Stored().week(1).Score[1]), stored);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::scoreNotANumberRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("back");  // Back pressed instead of Next

    // Both directions leave the page, so Back has to refuse such a score just as Next does.
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("number and letter") << "2x" << false;
    QTest::newRow("empty box") << "" << false;
    QTest::newRow("letters, going back") << "abc" << true;
}

void TestWizScores::scoreNotANumberRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, back);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 0));
    const QString message = QStringLiteral(
        "The score of Game 2 is not a number. Type a score from 0 to 300, or check \"I did not bowl this game!\".   ");

    // Only one refusal is queued, so the corrected score further down must pass without another
    // message.
    const Questions refusal = [&](pvtest::ScriptedPrompter& p) {
        p.expectMessage(Answer::Ok, message, QStringLiteral("Game 2"));
    };
    const int result = RunWizard(fx, w, refusal, [&](const Wizard& wiz) {
        wiz.next();
        wiz.next();
        wiz.typeScore(typed);
        if (back)
            wiz.back();
        else
            wiz.next();
        // The page must not change and the text must stay as typed, so that the user can correct
        // it.
        QCOMPARE(wiz.title(), QStringLiteral("Game 2"));
        QCOMPARE(wiz.score()->text(), typed);
        // The refusal is the latest thing asked, hence back().
        QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);

        // From Game 2 the next two presses lead to Game 3 and the tally. The series is 187 because
        // the other games keep the default 0 of a league without weeks.
        wiz.typeScore(QStringLiteral("187"));
        wiz.next();
        wiz.next();
        QCOMPARE(wiz.tally("lblTallySeries"), QStringLiteral("187"));
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(int(Stored().week(1).Score[2]), 187);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::arrows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("expected");

    // 298 goes to 299, then 300, and the last two presses change nothing.
    QTest::newRow("up to 300 and no further") << "298" << true << 4 << "300";
    QTest::newRow("up from 150") << "150" << true << 1 << "151";
    // One step up from the mark for a game not bowled gives 0, the lowest real score.
    QTest::newRow("up from -1") << "-1" << true << 1 << "0";
    QTest::newRow("down to 0 and no further") << "2" << false << 4 << "0";
    QTest::newRow("down from 150") << "150" << false << 1 << "149";
    // The lower limit of 0 must not pull -1 up, and the arrow must not go below -1.
    QTest::newRow("down leaves -1") << "-1" << false << 1 << "-1";
}

void TestWizScores::arrows()
{
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(int, presses);
    QFETCH(QString, expected);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 1));

    RunWizard(fx, w, ConfirmCancel, [&](const Wizard& wiz) {
        wiz.next();
        // The arrows have to start from the text in the box, since the page has not been left
        // since the score was typed.
        wiz.typeScore(start);
        for (int i = 0; i < presses; ++i) wiz.arrow(up);
        QCOMPARE(wiz.score()->text(), expected);
        wiz.cancel();
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::finalTally()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(3, 2);
    lg.week(1).Score = {-1, 200, 180, 190, -1, -1, -1, -1, -1, -1};
    // If the 99 counted, the earlier total would be 2949 pins in 17 games instead of 2850 in 16.
    lg.week(2).Score = {-1, 170, 160, 150, 99, -1, -1, -1, -1, -1};  // column 4 is beyond the league's games
    // The adjustments add pins, games and weeks bowled outside the recorded slots. They count in
    // the averages and totals but not in the number of the new week.
    lg.AdjPins = 1800;
    lg.AdjGames = 10;
    lg.AdjWeeks = 4;
    lg.SeasonGoal = 190;
    frmMain& w = Start(fx, lg);

    RunWizard(fx, w, ConfirmCancel, [&](const Wizard& wiz) {
        wiz.pick("cboYear", QStringLiteral("2024"));
        wiz.pick("cboMonth", QStringLiteral("February"));
        wiz.pick("cboDay", QStringLiteral("9"));
        wiz.pick("cboLaneNum", QStringLiteral("15-16"));
        wiz.typeNotes(QStringLiteral("Good night"));
        wiz.next();
        // Each Next takes one score, and the third one opens the tally.
        for (const char* score : {"210", "190", "201"}) {
            wiz.typeScore(QLatin1String(score));
            wiz.next();
        }
        QCOMPARE(wiz.tally("lblTallyDate"), QStringLiteral("02/09/24"));
        QCOMPARE(wiz.tally("lblTallyLanes"), QStringLiteral("15-16"));
        // Two weeks are recorded, so this is week 3, while the total further down is 2 + 4
        // adjusted + 1 = 7.
        QCOMPARE(wiz.tally("lblTallyWeek"), QStringLiteral("3"));
        QCOMPARE(wiz.tally("lblTallyGames"), QStringLiteral("3"));
        QCOMPARE(wiz.tally("lblTallySeries"), QStringLiteral("601"));
        // 601 / 3. This label drops trailing zeros, as the 190.5 in didNotBowl shows, whereas the
        // previous and new averages below keep four decimals.
        QCOMPARE(wiz.tally("lblTallyAverage"), QStringLiteral("200.3333"));
        // 2850 pins in 16 games before; 3451 in 19 after.
        QCOMPARE(wiz.tally("lblTallyPrevAvg"), QStringLiteral("178.1250"));
        QCOMPARE(wiz.tally("lblTallyNewAvg"), QStringLiteral("181.6316"));
        QCOMPARE(wiz.tally("lblTallyGoal"), QStringLiteral("190"));
        QCOMPARE(wiz.tally("lblTallyPins"), QStringLiteral("3451"));
        QCOMPARE(wiz.tally("lblTallyTotalGames"), QStringLiteral("19"));
        QCOMPARE(wiz.tally("lblTallyTotalWeeks"), QStringLiteral("7"));
        QCOMPARE(wiz.tally("lblTallyNotes"), QStringLiteral("Good night"));
        wiz.cancel();
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::backFromTally()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 0));

    RunWizard(fx, w, ConfirmCancel, [&](const Wizard& wiz) {
        // Three presses from Week Info, which stops on Game 3 and not on the tally, because the
        // league has three games.
        ToTally(wiz, 2);
        wiz.typeScore(QStringLiteral("222"));
        wiz.tick(QStringLiteral("radBallUsed(1)"));
        wiz.tick(QStringLiteral("radLaneCond(4)"));
        wiz.next();
        QCOMPARE(wiz.tally("lblTallySeries"), QStringLiteral("222"));

        // Score, ball and lane condition must all return, and the button must read "&Next >" again
        // after showing Finish on the tally.
        wiz.back();
        QCOMPARE(wiz.title(), QStringLiteral("Game 3"));
        QCOMPARE(wiz.pageLabel(), QStringLiteral("4 of 5"));
        QCOMPARE(wiz.nextCaption(), QStringLiteral("&Next >"));
        QCOMPARE(wiz.score()->text(), QStringLiteral("222"));
        QCOMPARE(wiz.ball(), 1);
        QCOMPARE(wiz.laneCondition(), 4);

        // The tally is computed afresh on every visit.
        wiz.typeScore(QStringLiteral("111"));
        wiz.next();
        QCOMPARE(wiz.tally("lblTallySeries"), QStringLiteral("111"));
        QCOMPARE(wiz.nextCaption(), QStringLiteral("&Finish"));
        wiz.cancel();
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::finishWritesNextSlot_data()
{
    QTest::addColumn<int>("weeks");
    // With no weeks the new one goes into slot 1, with seven into slot 8: always the slot after
    // the last bowled week.
    QTest::newRow("first week into slot 1") << 0;
    QTest::newRow("eighth week into slot 8") << 7;
}

void TestWizScores::finishWritesNextSlot()
{
    QFETCH(int, weeks);
    FixedToday today;
    pvtest::ProgramFixture fx;
    const League before = LeagueOfWeeks(3, weeks);
    frmMain& w = Start(fx, before);
    const int slot = weeks + 1;

    const int result = RunWizard(fx, w, {}, [&](const Wizard& wiz) {
        wiz.pick("cboYear", QStringLiteral("2023"));
        wiz.pick("cboMonth", QStringLiteral("November"));
        wiz.pick("cboDay", QStringLiteral("28"));
        wiz.pick("cboLaneNum", QStringLiteral("5-6"));
        wiz.typeInto("cboPointsWon", QStringLiteral("2.5"));
        // A blank points box is taken as 0 and not refused as a non-number; the stored value is
        // checked below.
        wiz.typeInto("cboPointsLost", QStringLiteral(" "));
        wiz.typeNotes(QStringLiteral("Struck out in the tenth"));
        wiz.next();
        wiz.typeScore(QStringLiteral("203"));
        wiz.tick(QStringLiteral("radBallUsed(1)"));
        wiz.tick(QStringLiteral("radLaneCond(2)"));
        wiz.next();
        // Game 2 scores a real 0 and Game 3 is marked as not bowled, so the stored scores must
        // keep the two apart as 0 and -1.
        wiz.typeScore(QStringLiteral("0"));
        wiz.tick(QStringLiteral("radLaneCond(6)"));
        wiz.next();
        wiz.tick(QStringLiteral("chkBowled"));
        wiz.next();
        QCOMPARE(wiz.tally("lblTallyWeek"), QString::number(slot));
        // Cleared just before Finish, so the log below holds only what finishing causes.
        fx.clearViewLog();
        wiz.next();
        QVERIFY(!wiz.d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The wizard's own refreshes, then the command's summary refresh once it closed.
    QCOMPARE(fx.viewLog(),
             (std::vector<View>{View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs, View::RefreshSummary}));

    const League stored = Stored();
    // The count of bowled weeks must grow by exactly one, from `weeks` to `slot`.
    QCOMPARE(WeeksBowled(stored), std::int16_t(slot));
    const WeekSlot& s = stored.week(slot);
    QCOMPARE(s.WeekDate, DateSerial(2023, 11, 28));
    QCOMPARE(s.WeekLanes.trimmed(), std::string("5-6"));
    // 2.5 has an exact binary form, so comparing the floats directly is sound.
    QCOMPARE(s.WeekPointsWon, 2.5f);
    QCOMPARE(s.WeekPointsLost, 0.0f);
    QCOMPARE(s.WeekNotes.trimmed(), std::string("Struck out in the tenth"));
    QCOMPARE((std::vector<int>{s.Score[1], s.Score[2], s.Score[3]}), (std::vector<int>{203, 0, -1}));
    QCOMPARE((std::vector<int>{s.BallUsed[1], s.BallUsed[2], s.BallUsed[3]}), (std::vector<int>{1, 0, 0}));
    QCOMPARE((std::vector<int>{s.LaneCond[1], s.LaneCond[2], s.LaneCond[3]}), (std::vector<int>{2, 6, 0}));
    // Each other slot must equal its state before the wizard ran, so a write into the wrong slot
    // shows up here with its week number.
    for (int wk = 1; wk <= WeekSlots; ++wk)
        if (wk != slot) QVERIFY2(stored.week(wk) == before.week(wk), qPrintable(QStringLiteral("week %1").arg(wk)));
    QVERIFY(CurrentLeague.league.week(slot) == s);  // the working copy holds what was saved
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::weekAfterGapLosesNoWeek()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    // A record with an empty slot before its one bowled week.
    League lg = LeagueOfWeeks(3, 0);
    // Slot 1 stays empty and slot 2 holds a week of 180s, which cannot be mistaken for the new
    // week.
    lg.week(2) = LeagueOfWeeks(3, 1, 180).week(1);
    frmMain& w = Start(fx, lg);

    const int result = RunWizard(fx, w, {}, [&](const Wizard& wiz) {
        ToTally(wiz, 3);
        // One week is bowled, so the new one is the second. Slot 2 is taken, however, so simply
        // writing there would overwrite the old week.
        QCOMPARE(wiz.tally("lblTallyWeek"), QStringLiteral("2"));
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const League stored = Stored();
    QCOMPARE(WeeksBowled(stored), std::int16_t(2));
    // The old week has moved down into the empty slot 1, leaving slot 2 to the new one.
    QVERIFY(stored.week(1) == lg.week(2));
    QCOMPARE(stored.week(2).WeekDate, TodaySerial);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::cancel_data()
{
    QTest::addColumn<int>("page");     // the page on which Cancel is pressed
    QTest::addColumn<bool>("escape");  // Escape instead of the button
    QTest::addColumn<QString>("command");

    QTest::newRow("week page") << 0 << false << mnuLeagueNewScores;
    QTest::newRow("game page") << 2 << false << mnuLeagueNewScores;
    // Page 4 is the tally of a league of three games: Week Info is 0 and the games are 1 to 3.
    QTest::newRow("final tally") << 4 << false << mnuLeagueNewScores;
    QTest::newRow("escape key") << 1 << true << mnuLeagueNewScores;
    QTest::newRow("from the toolbar") << 0 << false << tbNewScores;
}

void TestWizScores::cancel()
{
    QFETCH(int, page);
    QFETCH(bool, escape);
    QFETCH(QString, command);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 2));
    // Both the file and the working copy are recorded, because a cancelled wizard must leave each
    // of them unchanged.
    const QByteArray before = DatafileBytes(fx);
    const League working = CurrentLeague.league;

    // Two attempts are made: the first is answered No and must keep the wizard open, the second
    // Yes and must close it.
    const Questions questions = [&](pvtest::ScriptedPrompter& p) {
        p.expectMessage(Answer::No, CancelQuestion, QStringLiteral("Abort!"));
        p.expectMessage(Answer::Yes, CancelQuestion, QStringLiteral("Abort!"));
    };
    // The command is passed as a temporary character buffer, which lives until the end of this
    // statement and so outlasts the whole run of the wizard.
    const int result = RunWizard(
        fx, w, questions,
        [&](const Wizard& wiz) {
            wiz.typeNotes(QStringLiteral("kept"));
            for (int p = 0; p < page; ++p) wiz.next();
            const QString label = wiz.pageLabel();
            auto press = [&] {
                if (escape)
                    QTest::keyClick(&wiz.d, Qt::Key_Escape);
                else
                    wiz.cancel();
            };
            press();
            QVERIFY(wiz.d.isVisible());
            QCOMPARE(wiz.pageLabel(), label);
            // Read from the control even when its page is hidden: answering No must not reset what
            // was entered.
            QCOMPARE(wiz.get<QPlainTextEdit>("txtNotes")->toPlainText(), QStringLiteral("kept"));
            fx.clearViewLog();
            press();
            QVERIFY(!wiz.d.isVisible());
        },
        qPrintable(command));
    QCOMPARE(result, int(QDialog::Rejected));
    for (const pvtest::Asked& a : fx.prompter().asked()) {
        // asked() also lists the wizard dialog itself, which has no message buttons to check.
        if (a.kind != QLatin1String("message")) continue;
        QCOMPARE(a.buttons, Buttons::YesNo);
        QCOMPARE(a.icon, Icon::Exclamation);
        // With No as the default, pressing Enter on the question does not throw the entries away.
        QCOMPARE(a.defaultButton, Answer::No);
    }
    QCOMPARE(DatafileBytes(fx), before);
    QVERIFY(CurrentLeague.league == working);
    // One refresh only, the summary refresh that the command makes after the wizard closes;
    // cancelling adds none of its own.
    QCOMPARE(fx.viewLog(), std::vector<View>{View::RefreshSummary});
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::fullLeagueRefused()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    // Each slot is filled, so there is none left for a new week.
    frmMain& w = Start(fx, LeagueOfWeeks(3, WeekSlots));
    const QByteArray before = DatafileBytes(fx);

    // Queued directly instead of through RunWizard, since no dialog may open here.
    fx.prompter().expectMessage(
        Answer::Ok,
        QStringLiteral(
            "This league already holds 99 weeks, the most a league can hold. No more weeks can be added.   "),
        QStringLiteral("New Scores Wizard"));
    w.Action(mnuLeagueNewScores)->trigger();

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // Exactly one entry: the message was shown and no wizard followed it.
    QCOMPARE(fx.prompter().asked().size(), std::size_t(1));
    QCOMPARE(fx.prompter().asked().front().icon, Icon::Information);
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(WeeksBowled(CurrentLeague.league), std::int16_t(WeekSlots));
}

void TestWizScores::pointsRefused_data()
{
    QTest::addColumn<QString>("won");
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    QTest::newRow("won not a number") << "abc"
                                      << "1.5"
                                      << "Points Won must be a number, such as 2.5.   "
                                      << "Points Won";
    // Only a point is taken as the decimal mark, so "2,5" is not read as 2.5. The other box is
    // valid in both rows, so the message must name the right one.
    QTest::newRow("lost with a comma") << "1"
                                       << "2,5"
                                       << "Points Lost must be a number, such as 2.5.   "
                                       << "Points Lost";
}

void TestWizScores::pointsRefused()
{
    QFETCH(QString, won);
    QFETCH(QString, lost);
    QFETCH(QString, message);
    QFETCH(QString, title);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 0));

    const Questions refusal = [&](pvtest::ScriptedPrompter& p) { p.expectMessage(Answer::Ok, message, title); };
    const int result = RunWizard(fx, w, refusal, [&](const Wizard& wiz) {
        wiz.typeInto("cboPointsWon", won);
        wiz.typeInto("cboPointsLost", lost);
        wiz.next();
        // Still on the first page, with both boxes keeping their text, including the valid one.
        QCOMPARE(wiz.pageLabel(), QStringLiteral("1 of 5"));
        QCOMPARE(wiz.get<QComboBox>("cboPointsWon")->currentText(), won);
        QCOMPARE(wiz.get<QComboBox>("cboPointsLost")->currentText(), lost);
        QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);

        // Only the refused box is typed again. The sum checked at the end shows that the other
        // kept its value: 3 + 1.5 = 4.5 in the first row, 1 + 3 = 4 in the second.
        wiz.typeInto(title == QLatin1String("Points Won") ? "cboPointsWon" : "cboPointsLost", QStringLiteral("3"));
        ToTally(wiz, 3);
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const League stored = Stored();
    const WeekSlot& s = stored.week(1);
    QCOMPARE(s.WeekPointsWon + s.WeekPointsLost, title == QLatin1String("Points Won") ? 4.5f : 4.0f);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Notes and ball names with a character the record cannot hold are refused
// where they are typed, and the entry stays for correcting.
void TestWizScores::unstorableTextRefused()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 0));
    const QString snowman = QString::fromUtf8("\u2603");

    const Questions questions = [&](pvtest::ScriptedPrompter& p) {
        // The order is that of the session: the notes are refused on the week page, then the ball
        // name is refused and asked for again at once.
        p.expectMessage(Answer::Ok,
                        QStringLiteral("Weekly Notes cannot hold the character \"%1\". Please type it without that "
                                       "character.   ")
                            .arg(snowman),
                        QStringLiteral("Invalid Character"));
        p.expectInput(QStringLiteral("Cobra ") + snowman, QStringLiteral("Enter a description for ball # 3"));
        p.expectMessage(Answer::Ok, {}, QStringLiteral("Invalid Character"));
        p.expectInput(QStringLiteral("Cobra"), QStringLiteral("Enter a description for ball # 3"));
    };
    const int result = RunWizard(fx, w, questions, [&](const Wizard& wiz) {
        // QTest types Latin-1 only; the character is pasted as the user would.
        wiz.typeNotes(QStringLiteral("Cold night "));
        wiz.get<QPlainTextEdit>("txtNotes")->insertPlainText(snowman);
        wiz.next();
        QCOMPARE(wiz.pageLabel(), QStringLiteral("1 of 5"));
        QCOMPARE(wiz.get<QPlainTextEdit>("txtNotes")->toPlainText(), QStringLiteral("Cold night ") + snowman);
        // An accented letter can be held, so the rule is not limited to plain ASCII; the check at
        // the end reads it back unchanged.
        wiz.get<QPlainTextEdit>("txtNotes")->setPlainText(QString::fromUtf8("Cold night, caf\u00e9 after"));
        wiz.next();
        // Ball 3 is unassigned, so this one click asks for a name, has the first answer refused,
        // and asks again before it returns.
        wiz.tick(QStringLiteral("radBallUsed(3)"));
        QCOMPARE(wiz.get<QRadioButton>("radBallUsed(3)")->text(), QStringLiteral("Cobra"));
        ToTally(wiz, 2);
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const League stored = Stored();
    QCOMPARE(stored.week(1).WeekNotes.utf8(), std::string("Cold night, caf\u00e9 after"));
    QCOMPARE(stored.BallName[3].trimmed(), std::string("Cobra"));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Tab enters each frame on its selected option, whatever had the focus on
// the previous game page, and the arrow keys select.
void TestWizScores::optionsByKeyboard()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 0));

    const int result = RunWizard(fx, w, {}, [&](const Wizard& wiz) {
        // focusWidget() gives a widget only while a window of the program is active. Activation
        // comes from the window system with a delay, so the next line waits for it.
        wiz.d.activateWindow();
        QTRY_VERIFY(wiz.d.isActiveWindow());
        wiz.next();
        // Game 1: ball 2 and lane condition 4, by mouse, leave the focus there.
        wiz.tick(QStringLiteral("radBallUsed(2)"));
        wiz.tick(QStringLiteral("radLaneCond(4)"));
        // Next is pressed with the focus resting on an option that Game 2 does not have selected,
        // the case in which Tab could enter a frame at the wrong option.
        wiz.get(QStringLiteral("radLaneCond(4)"))->setFocus();
        wiz.next();

        // From the score box Tab passes the arrows by.
        auto* noGame = wiz.get<QCheckBox>("chkBowled");
        QTest::keyClick(wiz.score(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), noGame);
        QTest::keyClick(noGame, Qt::Key_Tab);
        // Game 2 starts with ball 0, so Tab must stop there and not on ball 2 from the page
        // before.
        QTRY_COMPARE(QApplication::focusWidget(), wiz.get(QStringLiteral("radBallUsed(0)")));
        // An arrow key moves both focus and selection. Ball 1 has a name, so selecting it this way
        // raises no question.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(wiz.ball(), 1);
        QCOMPARE(QApplication::focusWidget(), wiz.get(QStringLiteral("radBallUsed(1)")));
        // One Tab leaves the whole frame instead of stepping through its remaining options.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), wiz.get(QStringLiteral("radLaneCond(0)")));
        // Two steps down from condition 0 select condition 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(wiz.laneCondition(), 2);
        // Two presses from Game 2: Game 3, then the tally.
        ToTally(wiz, 1);
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Copied rather than bound by reference, because the League returned by Stored() is gone at
    // the end of this statement.
    const WeekSlot s = Stored().week(1);
    QCOMPARE((std::vector<int>{s.BallUsed[1], s.BallUsed[2]}), (std::vector<int>{2, 1}));
    QCOMPARE((std::vector<int>{s.LaneCond[1], s.LaneCond[2]}), (std::vector<int>{4, 2}));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::ballNaming_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("finish");
    QTest::addColumn<QString>("caption");  // the option's caption afterwards
    QTest::addColumn<int>("selected");     // the ball option selected afterwards

    QTest::newRow("named, then cancelled") << "Cobra" << false << "Cobra" << 3;
    QTest::newRow("named, then finished") << "Cobra" << true << "Cobra" << 3;
    // Without a usable name the ball stays unassigned and cannot be selected, so the choice goes
    // back to option 0.
    QTest::newRow("no name") << "" << false << "Unassigned" << 0;
    QTest::newRow("only blanks") << "   " << true << "Unassigned" << 0;
}

void TestWizScores::ballNaming()
{
    QFETCH(QString, answer);
    QFETCH(bool, finish);
    QFETCH(QString, caption);
    QFETCH(int, selected);
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 1));
    // The name expected in the record: an answer of blanks counts as none.
    const std::string named = answer.trimmed().isEmpty() ? "Unassigned" : answer.toStdString();

    const Questions questions = [&](pvtest::ScriptedPrompter& p) {
        p.expectInput(answer, QStringLiteral("Enter a description for ball # 3"), QStringLiteral("Ball # 3"));
        // A finished wizard does not ask about cancelling, so that question is queued only for the
        // rows that cancel.
        if (!finish) ConfirmCancel(p);
    };
    RunWizard(fx, w, questions, [&](const Wizard& wiz) {
        wiz.next();
        wiz.tick(QStringLiteral("radBallUsed(1)"));  // a named ball is just selected
        wiz.tick(QStringLiteral("radBallUsed(3)"));
        QCOMPARE(wiz.get<QRadioButton>("radBallUsed(3)")->text(), caption);
        QCOMPARE(wiz.ball(), selected);
        // Written into the working copy at once, not yet into the datafile.
        QCOMPARE(CurrentLeague.league.BallName[3].trimmed(), named);
        // Reading the datafile in the middle of the session does not harm it, as Stored restores
        // the working copy, new ball name included.
        QCOMPARE(Stored().BallName[3].trimmed(), std::string("Unassigned"));
        // When finishing, this goes on to the tally and the Next after it is Finish. Otherwise
        // that Next only moves to Game 2, where the wizard is cancelled.
        if (finish) ToTally(wiz, 2);
        wiz.next();
        if (!finish) wiz.cancel();
    });
    // A cancelled wizard leaves the working copy as it found it.
    QCOMPARE(CurrentLeague.league.BallName[3].trimmed(), finish ? named : std::string("Unassigned"));
    const League stored = Stored();
    QCOMPARE(stored.BallName[3].trimmed(), finish ? named : std::string("Unassigned"));
    // The league had one week, so the new one is in slot 2.
    if (finish) QCOMPARE(int(stored.week(2).BallUsed[1]), selected);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestWizScores::failedSaveKeepsDatafileAndEntries()
{
    FixedToday today;
    pvtest::ProgramFixture fx;
    frmMain& w = Start(fx, LeagueOfWeeks(3, 2));
    const QByteArray before = DatafileBytes(fx);
    // Folders where the save writes its journal or temporary file make it fail.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
    // A folder of the same name keeps a file from being created there, on each platform and
    // without changing permissions.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));

    const Questions questions = [&](pvtest::ScriptedPrompter& p) {
        p.expectInput(QStringLiteral("Cobra"), QStringLiteral("Enter a description for ball # 3"));
        p.expectMessage(Answer::Ok, {}, QString::fromLatin1(SaveFailureTitle));
    };
    const int result = RunWizard(fx, w, questions, [&](const Wizard& wiz) {
        wiz.next();
        wiz.typeScore(QStringLiteral("245"));
        wiz.tick(QStringLiteral("radBallUsed(3)"));
        ToTally(wiz, 2);
        // Cleared so that the log shows only what the failed Finish refreshes.
        fx.clearViewLog();
        wiz.next();

        QVERIFY(wiz.d.isVisible());
        QCOMPARE(wiz.title(), QStringLiteral("Final Tally"));
        QCOMPARE(DatafileBytes(fx), before);
        // The working copy is the datafile's again: no third week, no new ball name.
        QCOMPARE(WeeksBowled(CurrentLeague.league), std::int16_t(2));
        QCOMPARE(CurrentLeague.league.BallName[3].trimmed(), std::string("Unassigned"));
        QCOMPARE(CurrentLeague.league.ExtraText[FirstLaneConditionText].trimmed(), std::string("Unsure"));
        // The views are refreshed after a failed save too, so that they show the restored league
        // and not the week that was never saved.
        QCOMPARE(fx.viewLog(), (std::vector<View>{View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs}));

        // Once the cause is gone, Finish saves what was typed.
        QVERIFY(QDir(fx.folder()).rmdir(QString::fromLatin1(TemporaryDatafileName)));
        QVERIFY(QDir(fx.folder()).rmdir(QString::fromLatin1(JournalName)));
        // Nothing is typed again and no name is asked for: the wizard still holds its entries from
        // the first attempt.
        wiz.next();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Entry 0 is the wizard dialog, entry 1 the ball's name and entry 2 the message about the
    // save.
    const pvtest::Asked& failure = fx.prompter().asked()[2];
    QCOMPARE(failure.icon, Icon::Critical);
    // Only the beginning is compared, which leaves room for further text after it.
    QVERIFY(failure.text.startsWith(QString::fromLatin1(SaveFailureText)));
    const League stored = Stored();
    QCOMPARE(WeeksBowled(stored), std::int16_t(3));
    QCOMPARE(int(stored.week(3).Score[1]), 245);
    QCOMPARE(int(stored.week(3).BallUsed[1]), 3);
    // The name was taken back out of the working copy by the failed save, so the second Finish
    // must write it again along with the week.
    QCOMPARE(stored.BallName[3].trimmed(), std::string("Cobra"));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

// Supplies main() with a QApplication and runs the slots. The class is declared in a source file
// and uses Q_OBJECT, so its generated moc code has to be included after it.
QTEST_MAIN(TestWizScores)
#include "test_wizscores.moc"
