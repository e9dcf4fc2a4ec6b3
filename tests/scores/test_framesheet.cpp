/*
 * Drives the frame sheet dialog from end to end: a league is written to a datafile and opened, the
 * sheet is run with scripted keys and clicks, and the results are read back from the datafile, the
 * open league and the frames database. RunSheet queues the script before it starts the command,
 * because the modal dialog would otherwise block the test. CurrentLeague and the extra database
 * are shared program state, so OpenOnly has to come first in a test. StoreFrames then plants
 * frames behind the sheet's back, which is how frames and scores are brought out of step.
 */
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/framesheetmodel.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "scores/framesheet.h"
#include "scores/scoresgrid.h"
#include "scores/weekeditors.h"
#include "support/programfixture.h"
#include "support/standintree.h"

using namespace pv;

namespace {

// The dialog name given with an expected modal, to tell the sheet from other dialogs such as
// frmEditGame.
const QString Sheet = QStringLiteral("frmFrameSheet");

// Three games a week: week 1 bowls 150, 160 and 90; week 2 bowls 180 and
// 200 around a game not bowled.
League TwoWeeks()
{
    // Index 0 of Score is a filler, so Score[g] is game g. Several tests lean on these numbers:
    // week 1 game 3 already holds the 90 that NineMisses scores, game 1 differs from it with 150,
    // and week 2 game 2 is the empty slot at -1.
    League lg = ClearedLeague();
    lg.LeagueDescription = "Friday Fours";
    lg.GamesPerWeek = 3;
    lg.week(1).WeekDate = DateSerial(2026, 9, 4);
    lg.week(1).Score = {-1, 150, 160, 90, -1, -1, -1, -1, -1, -1};
    lg.week(2).WeekDate = DateSerial(2026, 9, 11);
    lg.week(2).Score = {-1, 180, -1, 200, -1, -1, -1, -1, -1, -1};
    return lg;
}

// Returns the whole datafile as it is on disk, so that a before and after comparison shows up a
// change to any byte. A file that cannot be opened gives an empty array.
QByteArray DatafileBytes(const pvtest::ProgramFixture& fx)
{
    QFile file(fx.path(QString::fromLatin1(DatafileName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes the first record from disk and not from CurrentLeague, so a test can tell a score that
// was saved from one changed in memory alone. One record is enough because OpenOnly writes a
// single league.
League StoredLeague(const pvtest::ProgramFixture& fx)
{
    const QByteArray bytes = DatafileBytes(fx).left(qsizetype(RecordSize));
    return DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

// The views a save announces to, which these tests only note.
const std::vector<View> AfterSave = {View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs,
                                     View::RefreshStatisticsWindows};

// Writes `lg` as the only league and opens it, as the season tree does.
bool OpenOnly(pvtest::ProgramFixture& fx, const League& lg, bool grid = false)
{
    // With a real scores grid installed, FillScoresGrid has to reach it and is left out of the
    // logged views; without one it is merely noted.
    if (grid)
        fx.logViews({View::RefreshSummary, View::RedrawGraphs, View::RefreshStatisticsWindows});
    else
        fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs, View::RefreshStatisticsWindows});
    // The file must exist before OpenLeague runs, and record number 1 picks the one league in it.
    // False means that the write or the opening failed.
    if (!fx.writeDatafile({lg})) return false;
    CurrentLeague.recordNumber = 1;
    return OpenLeague().ok();
}

// The frames the database holds for the stored league.
std::vector<GameFrames> StoredFrames(const pvtest::ProgramFixture& fx)
{
    // The identity comes from the league on disk, since frames are filed under it. A league not
    // yet given one yields an empty list without a database query, and so does a null database.
    std::vector<GameFrames> all;
    const std::string id = LeagueIdentityOf(StoredLeague(fx));
    ExtraDatabase* db = TheExtraDatabase();
    if (!id.empty() && db != nullptr) (void)db->FramesOf(id, all);
    return all;
}

// Looks for the file itself, without going through TheExtraDatabase, to show whether anything has
// been created on disk.
bool DatabaseExists(const pvtest::ProgramFixture& fx)
{
    return QFile::exists(fx.path(QString::fromLatin1(ExtraDatabaseName)));
}

// Finds a control by object name and type at any depth in the dialog. A missing name or a wrong T
// is a mistake in the test, so it stops at the assertion.
template <class T>
T* Child(QDialog& d, const QString& name)
{
    T* child = d.findChild<T*>(name);
    Q_ASSERT(child != nullptr);
    return child;
}

void Click(QDialog& d, const QString& name) { QTest::mouseClick(Child<QAbstractButton>(d, name), Qt::LeftButton); }

// Keys go straight to the named area, whichever widget has the focus, so a script can switch
// between picFrames and fraPinDeck without tabbing.
void Type(QDialog& d, const QString& area, const QString& keys) { QTest::keyClicks(Child<QWidget>(d, area), keys); }
void Press(QDialog& d, const QString& area, Qt::Key key) { QTest::keyClick(Child<QWidget>(d, area), key); }

// Each frame's marks run together ("X", "7/", "X9/"), circled ones in
// parentheses.
QStringList Marks(QDialog& d)
{
    QStringList frames;
    for (int f = 1; f <= 10; ++f) {
        QString marks;
        // The tenth frame has three boxes for its bonus balls, the others two. An unused box adds
        // no text, so a strike in frame 3 reads "X" and a tenth frame of strike, nine, spare reads
        // "X9/".
        for (int b = 1; b <= (f == 10 ? 3 : 2); ++b) {
            auto* box = Child<QLabel>(d, QStringLiteral("lblMark(%1,%2)").arg(f).arg(b));
            marks += box->property("circled").toBool() ? QStringLiteral("(%1)").arg(box->text()) : box->text();
        }
        frames << marks;
    }
    return frames;
}

// Returns the running total under each of the ten frames; a frame that cannot be scored yet gives
// an empty string, so the list keeps its ten places.
QStringList Totals(QDialog& d)
{
    QStringList totals;
    for (int f = 1; f <= 10; ++f) totals << Child<QLabel>(d, QStringLiteral("lblTotal(%1)").arg(f))->text();
    return totals;
}

// The pins the deck shows standing, and those it lets be raised.
QList<int> DeckPins(QDialog& d, bool (QAbstractButton::*state)() const)
{
    QList<int> pins;
    // The caller chooses the question by passing a member function: isChecked lists the pins
    // raised as standing, isEnabled those still in the rack. Pins are listed in rising order, so
    // results compare directly with lists such as {7, 10}.
    for (int p = 1; p <= 10; ++p)
        if ((Child<QAbstractButton>(d, QStringLiteral("cmdPin(%1)").arg(p))->*state)()) pins << p;
    return pins;
}

// Runs EnterFramesCommand(row, game) with `drive` working the sheet.
void RunSheet(pvtest::ProgramFixture& fx, int row, int game, const std::function<void(QDialog&)>& drive)
{
    // The expectation has to be queued first, because EnterFramesCommand does not return until the
    // dialog has been dealt with. Messages that the sheet raises are queued inside `drive`, after
    // this one, which puts them at asked()[1].
    fx.prompter().expectModal(
        [drive](QDialog& d) {
            // The keyboard reaches the active window only.
            d.activateWindow();
            // If the window never becomes active the script is skipped, and the values it should
            // have captured stay at their defaults for the later comparisons to catch.
            if (QTest::qWaitForWindowActive(&d)) drive(d);
            return d.result();
        },
        Sheet);
    EnterFramesCommand(row, game);
}

// Builds a set by joining one bit for each pin, so order and repeats make no difference: Pins({7,
// 10}) equals Pins({10, 7}).
PinSet Pins(std::initializer_list<int> pins)
{
    PinSet set = NoPins;
    for (int p : pins) set |= PinBit(p);
    return set;
}

// Ten open frames of nine and a miss: 20 balls with no bonuses, so each frame adds 9 and the total
// is 90.
constexpr char NineMisses[] = "9-9-9-9-9-9-9-9-9-9-";  // 90

// Stores frames for week `week`, game `game` straight into the database,
// giving the stored league its identity.
GameFrames StoreFrames(pvtest::ProgramFixture& fx, int week, int game, const QString& keys)
{
    League lg = StoredLeague(fx);
    GiveLeagueIdentity(lg);
    // SaveLeague takes no league and works on the current one, so the identity made on the copy is
    // carried over before saving. It must reach the datafile, or StoredFrames would find no
    // identity to look the frames up by.
    CurrentLeague.league.ExtraText[IdentityText] = lg.ExtraText[IdentityText];
    // The call stands outside the assertion because Q_ASSERT drops its argument in release builds,
    // and the save would go with it.
    const bool saved = SaveLeague().ok();
    Q_ASSERT(saved);
    GameFrames frames;
    // Frames point to their week by its date, not by its number.
    frames.weekDate = lg.week(week).WeekDate;
    frames.game = game;
    for (const QChar c : keys) {
        // Each key is judged against the balls so far, so a ball must be added before the next key
        // is read: "/" after "7" takes the 3 pins left. Only a capital X is a strike here; a small
        // one would fall through to digitValue, which gives -1.
        const BallEntry e = c == QLatin1Char('X')   ? StrikeBall(frames.balls)
                            : c == QLatin1Char('/') ? SpareBall(frames.balls)
                            : c == QLatin1Char('-') ? CountBall(frames.balls, 0)
                                                    : CountBall(frames.balls, c.digitValue());
        Q_ASSERT(e.ball);
        frames.balls.push_back(*e.ball);
    }
    // Only the frames get this total and the score in the datafile is left alone. NineMisses
    // stored for week 1 game 1 therefore gives 90 against 150, out of step, while for game 3 both
    // are 90.
    frames.total = ScoreOf(frames.balls).total;
    const bool stored = TheExtraDatabase()->SaveFrames(LeagueIdentityOf(lg), frames).ok();
    Q_ASSERT(stored);
    return frames;
}

QTableWidget& GridOf(const frmMain& w) { return *w.findChild<QTableWidget*>(QStringLiteral("Grid1")); }

}  // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, where there is one. Every test builds its own fixture, so none depends on files left
// by another.
class TestFrameSheet : public QObject {
    Q_OBJECT

private slots:
    void wholeGameByKeyboard();
    void pinDeck();
    void impossibleBallRefused_data();
    void impossibleBallRefused();
    void okStoresFramesAndScore_data();
    void okStoresFramesAndScore();
    void incompleteGameOrCancelStoresNothing();
    void storedFramesShown();
    void failedWritesStoreNothing_data();
    void failedWritesStoreNothing();
    void outOfStepFramesOffered_data();
    void outOfStepFramesOffered();
    void gridEntryAndOutOfStepMark();
};

void TestFrameSheet::wholeGameByKeyboard()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    // Values are captured while the sheet is open and checked after it closes. A failing QVERIFY
    // or QCOMPARE returns from the function it stands in, which inside the lambda would leave the
    // test running on.
    QString title, keys, focus;
    QStringList marks, totals, afterTakingBack;
    RunSheet(fx, 2, 2, [&](QDialog& d) {
        title = d.windowTitle();
        keys = Child<QLabel>(d, "lblKeys")->text();
        focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        // The small x counts as a strike like the capital. Backspace then takes back the last ball
        // only, the spare in the tenth, and typing it again completes the game.
        Type(d, "picFrames", "Xx7/9-XXX8/72X9/");
        Press(d, "picFrames", Qt::Key_Backspace);
        afterTakingBack = Marks(d);
        Type(d, "picFrames", "/");
        marks = Marks(d);
        totals = Totals(d);
        Click(d, "btnOK");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(title, QStringLiteral("Frames - Week 2, Game 2"));
    QVERIFY(keys.contains(QStringLiteral("Tab to the pin deck")));
    QCOMPARE(focus, QStringLiteral("picFrames"));
    QCOMPARE(afterTakingBack.last(), QStringLiteral("X9"));
    QCOMPARE(marks, (QStringList{"X", "X", "7/", "9-", "X", "X", "X", "8/", "72", "X9/"}));
    // Worked through: frame 1 is 10+10+7 = 27, frame 2 adds 10+7+3 for 47, and the spare in frame
    // 3 adds 10+9 for 66. The three strikes from frame 5 add 30, 28 and 20, and the tenth adds 20
    // to reach 199.
    QCOMPARE(totals, (QStringList{"27", "47", "66", "75", "105", "133", "153", "170", "179", "199"}));
    QCOMPARE(StoredLeague(fx).week(2).Score[2], 199);
    QCOMPARE(CurrentLeague.league.week(2).Score[2], 199);
    const std::vector<GameFrames> stored = StoredFrames(fx);
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].weekDate, DateSerial(2026, 9, 11));
    QCOMPARE(stored[0].game, 2);
    QCOMPARE(stored[0].total, 199);
    // Six strikes at one ball, counting the one in the tenth, and ten other balls make 16; a
    // strike leaves no empty second ball behind.
    QCOMPARE(stored[0].balls.size(), std::size_t(16));
}

void TestFrameSheet::pinDeck()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    QList<int> raised, rackAfter, standingAfter;
    QStringList marks;
    bool deckFocused = false;
    RunSheet(fx, 2, 2, [&](QDialog& d) {
        Press(d, "picFrames", Qt::Key_Tab);
        deckFocused = Child<QWidget>(d, "fraPinDeck")->hasFocus();
        // 7 and 10 raised, 4 raised and dropped again: the 7-10 split.
        Type(d, "fraPinDeck", "7044");
        raised = DeckPins(d, &QAbstractButton::isChecked);
        QTest::keyClick(Child<QWidget>(d, "fraPinDeck"), Qt::Key_Return);
        // After the throw the deck offers only the pins left standing, and none of them is raised
        // yet for the second ball.
        rackAfter = DeckPins(d, &QAbstractButton::isEnabled);
        standingAfter = DeckPins(d, &QAbstractButton::isChecked);
        // A pin already down cannot be raised; the 10 is left by a click.
        Type(d, "fraPinDeck", "1");
        QTest::mouseClick(Child<QAbstractButton>(d, "cmdPin(10)"), Qt::LeftButton);
        Click(d, "cmdThrow");
        // The deck has filled frame 1, so the first two characters are skipped and nine frames of
        // "9-" remain.
        Type(d, "picFrames", QString::fromLatin1(NineMisses).mid(2));
        marks = Marks(d);
        Click(d, "btnOK");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(deckFocused);
    QCOMPARE(raised, (QList<int>{7, 10}));
    QCOMPARE(rackAfter, (QList<int>{7, 10}));
    QVERIFY(standingAfter.isEmpty());
    // The first ball leaves 7 and 10 standing, so 8 fell and the split is circled; the second
    // leaves the 10, so 1 fell. Frame 1 is worth 9 and the total stays at 90.
    QCOMPARE(marks.first(), QStringLiteral("(8)1"));
    const std::vector<GameFrames> stored = StoredFrames(fx);
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].balls[0].standing, std::optional<PinSet>(Pins({7, 10})));
    QCOMPARE(stored[0].balls[0].down, 8);
    QCOMPARE(stored[0].balls[1].standing, std::optional<PinSet>(Pins({10})));
    QCOMPARE(stored[0].balls[1].down, 1);
    QCOMPARE(stored[0].total, 90);
}

void TestFrameSheet::impossibleBallRefused_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("ball");

    // After a 7 only 3 pins stand, so a 4 would make 11. The other rows break the remaining rules:
    // a strike needs a full rack, a spare needs a first ball, and the 20 balls of NineMisses leave
    // no ball to bowl.
    QTest::newRow("more pins than stand") << "7"
                                          << "4";
    QTest::newRow("strike after a first ball") << "7"
                                               << "X";
    QTest::newRow("spare at a full rack") << ""
                                          << "/";
    QTest::newRow("a ball after the game") << NineMisses << "1";
}

void TestFrameSheet::impossibleBallRefused()
{
    QFETCH(QString, before);
    QFETCH(QString, ball);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    QStringList marksBefore, marksAfter, totalsBefore, totalsAfter;
    RunSheet(fx, 2, 2, [&](QDialog& d) {
        Type(d, "picFrames", before);
        marksBefore = Marks(d);
        totalsBefore = Totals(d);
        // The wording is left open here and is only required not to be empty below; the title and
        // the icon are fixed.
        fx.prompter().expectMessage(Answer::Ok, std::nullopt, QStringLiteral("Frames - Week 2, Game 2"));
        Type(d, "picFrames", ball);
        marksAfter = Marks(d);
        totalsAfter = Totals(d);
        Click(d, "btnCancel");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // asked()[0] is the sheet itself, so the refusal comes second.
    const pvtest::Asked& refusal = fx.prompter().asked()[1];
    QVERIFY(!refusal.text.isEmpty());
    QCOMPARE(refusal.icon, Icon::Exclamation);
    QCOMPARE(marksAfter, marksBefore);
    QCOMPARE(totalsAfter, totalsBefore);
}

void TestFrameSheet::okStoresFramesAndScore_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("game");
    QTest::addColumn<int>("answer");  // to "replace the score?": -1 not asked, 0 No, 1 Yes
    QTest::addColumn<int>("stored");  // the score afterwards

    // A question is due only when the game already holds a different score. A slot at -1 has
    // nothing to lose, and 90 over 90 changes nothing.
    QTest::newRow("game not bowled") << 2 << 2 << -1 << 90;
    QTest::newRow("the same score") << 1 << 3 << -1 << 90;
    QTest::newRow("another score, replaced") << 1 << 1 << 1 << 90;
    QTest::newRow("another score, kept") << 1 << 1 << 0 << 150;
}

void TestFrameSheet::okStoresFramesAndScore()
{
    QFETCH(int, week);
    QFETCH(int, game);
    QFETCH(int, answer);
    QFETCH(int, stored);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    bool openAfterNo = false;
    RunSheet(fx, week, game, [&](QDialog& d) {
        Type(d, "picFrames", NineMisses);
        // The text can name game 1, week 1 and 150 outright because both rows that expect a
        // question use that game.
        if (answer >= 0)
            fx.prompter().expectMessage(answer == 1 ? Answer::Yes : Answer::No,
                                        "Game 1 of week 1 has a score of 150; these frames give 90.\n\nReplace the "
                                        "score with 90?");
        Click(d, "btnOK");
        // Answering No must return the user to the open sheet, which is then cancelled so that the
        // modal call can end.
        openAfterNo = d.isVisible() && d.result() != QDialog::Accepted;
        if (openAfterNo) Click(d, "btnCancel");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    if (answer >= 0) QCOMPARE(fx.prompter().asked()[1].defaultButton, Answer::No);
    QCOMPARE(int(StoredLeague(fx).week(week).Score[game]), stored);
    QCOMPARE(int(CurrentLeague.league.week(week).Score[game]), stored);
    // No has to stop everything: no frames are stored and no view is told of a save, so the checks
    // that follow apply only to the storing rows.
    if (answer == 0) {
        QVERIFY(openAfterNo);
        QVERIFY(StoredFrames(fx).empty());
        QVERIFY(fx.viewLog().empty());
        return;
    }
    QVERIFY(!LeagueIdentityOf(StoredLeague(fx)).empty());
    QCOMPARE(StoredFrames(fx).size(), std::size_t(1));
    // The whole log is compared, so a view announced twice or in another order fails as well.
    QCOMPARE(fx.viewLog(), AfterSave);
}

void TestFrameSheet::incompleteGameOrCancelStoresNothing()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    const QByteArray before = DatafileBytes(fx);
    bool openAfterOk = false;
    RunSheet(fx, 1, 1, [&](QDialog& d) {
        Type(d, "picFrames", "XXX");
        fx.prompter().expectMessage(Answer::Ok,
                                    "Game 1 is not complete. Enter all ten frames, or Cancel to store "
                                    "nothing.");
        Click(d, "btnOK");
        openAfterOk = d.isVisible();
        // Three strikes and nine more make the twelve of a full game, which shows that Cancel
        // drops even frames that OK would have accepted.
        Type(d, "picFrames", "XXXXXXXXX");
        Click(d, "btnCancel");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(openAfterOk);
    QCOMPARE(DatafileBytes(fx), before);
    // An identity is given only when frames are stored, so giving up must leave neither an
    // identity in memory nor a database file on disk.
    QVERIFY(LeagueIdentityOf(CurrentLeague.league).empty());
    QVERIFY(!DatabaseExists(fx));
}

void TestFrameSheet::storedFramesShown()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    StoreFrames(fx, 1, 3, NineMisses);
    QStringList withFrames, withoutFrames;
    RunSheet(fx, 1, 3, [&](QDialog& d) {
        withFrames = Totals(d);
        Click(d, "btnCancel");
    });
    RunSheet(fx, 1, 2, [&](QDialog& d) {
        withoutFrames = Totals(d);
        Click(d, "btnCancel");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(withFrames, (QStringList{"9", "18", "27", "36", "45", "54", "63", "72", "81", "90"}));
    // A game without frames shows ten empty totals, not zeros and not the 160 held as its score.
    QCOMPARE(withoutFrames, QStringList(10));
}

void TestFrameSheet::failedWritesStoreNothing_data()
{
    QTest::addColumn<bool>("database");  // the database fails, else the datafile
    QTest::addColumn<bool>("framesBefore");

    // The database row runs without earlier frames, since storing them would create the very file
    // whose name the blocking folder needs.
    QTest::newRow("database") << true << false;
    QTest::newRow("datafile, first frames") << false << false;
    QTest::newRow("datafile, frames replaced") << false << true;
}

void TestFrameSheet::failedWritesStoreNothing()
{
    QFETCH(bool, database);
    QFETCH(bool, framesBefore);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    std::optional<GameFrames> earlier;
    // The earlier game also scores 90 but with the balls the other way round. No question about
    // the score arises, and the balls still tell the old frames from the new.
    if (framesBefore) earlier = StoreFrames(fx, 1, 3, "-9-9-9-9-9-9-9-9-9-9");
    const QByteArray before = DatafileBytes(fx);
    // Folders where the files or their journals go make every write fail,
    // whoever runs the test.
    if (database) {
        QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(ExtraDatabaseName)));
    } else {
        QFile::remove(fx.path(QString::fromLatin1(JournalName)));  // kept by the frames stored above
        QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
        QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));
    }
    bool openAfterFailure = false;
    RunSheet(fx, 1, 3, [&](QDialog& d) {
        // Twenty presses clear the 20 balls of the earlier game; on an empty sheet they do nothing
        // and raise no message.
        for (int i = 0; i < 20; ++i) Press(d, "picFrames", Qt::Key_Backspace);  // the stored frames shown
        Type(d, "picFrames", NineMisses);
        fx.prompter().expectMessage(
            Answer::Ok, std::nullopt,
            database ? QString::fromLatin1(ExtraDatabaseErrorTitle) : QString::fromLatin1(SaveFailureTitle));
        Click(d, "btnOK");
        openAfterFailure = d.isVisible();
        Click(d, "btnCancel");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& failure = fx.prompter().asked()[1];
    QCOMPARE(failure.icon, Icon::Critical);
    if (database) QVERIFY(failure.text.contains(QString::fromLatin1(ExtraDatabaseName)));
    QVERIFY(openAfterFailure);
    // Whichever write fails, the datafile must keep its bytes, the sheet must stay open for
    // another try, and the frames must go back to what they were before OK.
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(CurrentLeague.league.week(1).Score[3], 90);
    if (database) {
        QVERIFY(LeagueIdentityOf(CurrentLeague.league).empty());
        return;
    }
    const std::vector<GameFrames> stored = StoredFrames(fx);
    QCOMPARE(stored.size(), earlier ? std::size_t(1) : std::size_t(0));
    // Equal balls prove that the earlier frames are back, which the total of 90 could not, both
    // games having the same.
    if (earlier) QCOMPARE(stored[0].balls, earlier->balls);
}

void TestFrameSheet::outOfStepFramesOffered_data()
{
    QTest::addColumn<QList<int>>("answers");  // to "keep and write the total?" and "discard?", 1 Yes
    QTest::addColumn<int>("score");           // game 1's score afterwards
    QTest::addColumn<bool>("kept");           // the frames afterwards
    QTest::addColumn<bool>("shown");          // the sheet opens on them

    // Yes to the first question settles the matter, so the list has one answer; a No leads on to
    // the question about discarding. Two times No changes nothing and still opens the sheet on the
    // frames.
    QTest::newRow("fix") << QList<int>{1} << 90 << true << true;
    QTest::newRow("discard") << QList<int>{0, 1} << 150 << false << false;
    QTest::newRow("leave") << QList<int>{0, 0} << 150 << true << true;
}

void TestFrameSheet::outOfStepFramesOffered()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, score);
    QFETCH(bool, kept);
    QFETCH(bool, shown);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, TwoWeeks()));
    StoreFrames(fx, 1, 1, NineMisses);  // game 1 holds 150
    // These questions are queued before RunSheet because they are put before the sheet opens, the
    // reverse of the messages raised from within it.
    fx.prompter().expectMessage(answers[0] ? Answer::Yes : Answer::No,
                                "These frames are out of step with the score of this game: the datafile holds 150, "
                                "the frames give 90.\n\nKeep the frames and write 90 as the score of Game 1?",
                                "Frames - Week 1, Game 1");
    if (answers.size() > 1)
        fx.prompter().expectMessage(answers[1] ? Answer::Yes : Answer::No,
                                    "Discard these frames? The score stays 150.");
    QString lastTotal;
    RunSheet(fx, 1, 1, [&](QDialog& d) {
        lastTotal = Totals(d).last();
        // The sheet is cancelled, so a changed score or missing frames can only come from the
        // answers given before it opened.
        Click(d, "btnCancel");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // The sheet is the last entry asked, so the loop stops one short of it and checks only the
    // questions, each of which must default to No.
    for (std::size_t i = 0; i + 1 < fx.prompter().asked().size(); ++i)
        QCOMPARE(fx.prompter().asked()[i].defaultButton, Answer::No);
    QCOMPARE(int(StoredLeague(fx).week(1).Score[1]), score);
    QCOMPARE(StoredFrames(fx).size(), kept ? std::size_t(1) : std::size_t(0));
    QCOMPARE(lastTotal, shown ? QStringLiteral("90") : QString());
}

// The popup entry and Ctrl+F open the sheet for the grid's current cell; a
// score changed in the game editor marks the game out of step, and only it.
void TestFrameSheet::gridEntryAndOutOfStepMark()
{
    pvtest::ProgramFixture fx;
    fx.logViews({View::BuildSeasonTree, View::RefreshSummary, View::CloseGraphWindows, View::CloseStatisticsWindows});
    frmMain& w = fx.createMainWindow();
    pvtest::HostedTree(w);
    InstallScoresGrid(w);
    QVERIFY(OpenOnly(fx, TwoWeeks(), true));
    // OpenOnly leaves FillScoresGrid unlogged here, so this call fills the real grid that the cell
    // checks read.
    Run(View::FillScoresGrid);
    SetLeagueOpenState();
    QTableWidget& grid = GridOf(w);

    QStringList items;
    for (const QAction* a : w.mnuScoresGrid->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"View Stats for this &Game", "View Stats for this &Week",
                                 "View Stats for this &Column", "-", "Edit this G&ame", "&Enter Frames...",
                                 "Edit this W&eek", "&Delete this Week", "-", "&Print Scores Grid"}));
    QAction* entry = w.Action(QLatin1String(mnuGridEnterFrames));
    // Grid rows are weeks and columns are games, so only a cell in a game column can open the
    // sheet: cell (2, 2) leads to "Week 2, Game 2".
    grid.setCurrentCell(1, 5);  // the series column
    QVERIFY(!entry->isEnabled());
    grid.setCurrentCell(2, 2);
    QVERIFY(entry->isEnabled());

    // The sheet from the popup, then by Ctrl+F, stores frames for game 1.
    QString title;
    fx.prompter().expectModal(
        [&](QDialog& d) {
            title = d.windowTitle();
            return QDialog::Rejected;
        },
        Sheet);
    entry->trigger();
    QCOMPARE(title, QStringLiteral("Frames - Week 2, Game 2"));
    // Week 1 game 3 already holds 90, so saving NineMisses there asks nothing and leaves the cell
    // unmarked.
    grid.setCurrentCell(1, 3);
    grid.setFocus();
    // A shortcut is delivered only in the active window, so the key press has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    fx.prompter().expectModal(
        [](QDialog& d) {
            Type(d, "picFrames", NineMisses);
            Click(d, "btnOK");
            return d.result();
        },
        Sheet);
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(StoredFrames(fx).size(), std::size_t(1));
    QVERIFY(grid.item(1, 3)->toolTip().isEmpty());

    // The grid's own score entry changes the score: the cell keeps its text
    // and gains the mark.
    fx.prompter().expectModal(
        [](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>(QStringLiteral("txtGameScore"));
            // Selecting the old score first makes the typed 91 replace it and not join onto it.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("91"));
            QTest::mouseClick(d.findChild<QAbstractButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
            return d.result();
        },
        QStringLiteral("frmEditGame"));
    EditGameCommand(1, 3);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(grid.item(1, 3)->text(), QStringLiteral("91"));
    QCOMPARE(grid.item(1, 3)->toolTip(), QString::fromLatin1(FramesOutOfStepTip));
    QVERIFY(grid.item(1, 3)->font().italic());
    // The neighbouring game has no frames, so its cell must carry neither the tip nor the italics.
    QVERIFY(grid.item(1, 2)->toolTip().isEmpty());
    QVERIFY(!grid.item(1, 2)->font().italic());

    // Fixing them from the sheet takes the mark away.
    fx.freshPrompter();
    fx.prompter().expectMessage(Answer::Yes, std::nullopt, QStringLiteral("Frames - Week 1, Game 3"));
    fx.prompter().expectModal([](QDialog&) { return QDialog::Rejected; }, Sheet);
    // The Yes writes the frames' 90 over the 91 before the sheet is rejected, and the cell must
    // show that without a refill by the test.
    EnterFramesCommand(1, 3);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(fx.prompter().asked()[0].text.startsWith(QStringLiteral("These frames are out of step")));
    QCOMPARE(grid.item(1, 3)->text(), QStringLiteral("90"));
    QVERIFY(grid.item(1, 3)->toolTip().isEmpty());
}

// The test class is declared in a source file, so the moc output has to be included after it for
// its Q_OBJECT members to be defined.
QTEST_MAIN(TestFrameSheet)
#include "test_framesheet.moc"
