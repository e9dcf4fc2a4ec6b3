/*
 * Drives the week editor, the game editor and the delete-week command as a user would, by clicks
 * and keys on the real dialogs. A test builds a league in memory, writes it to a fixture folder as
 * the only record, opens it into the global CurrentLeague, and then runs one command. Answers for
 * message boxes and editors are queued in the fixture's prompter before the click or command that
 * needs them, because dialogs block. The checks then compare up to four things: what the dialog
 * showed, the working copy, the record or raw bytes of the datafile, and the log of refreshed
 * views.
 */
#include <functional>
#include <vector>

#include <QAbstractButton>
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
#include "app/views.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/weekeditors.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// Dates are day counts, so adding 7.0 moves one week on. Week 4 is FirstWeek + 21, which is
// September 24, 1996, and week 10 is November 5; the expected captions and titles below rely on
// this.
const double FirstWeek = DateSerial(1996, 9, 3);

// A three-game league whose weeks all differ in every per-week field, so a
// week that lands in the wrong slot, or leaves a field behind, shows.
League LeagueOfWeeks(int weeks)
{
    // Slots from weeks + 1 on keep their default state, so the number of weeks passed in is also
    // the number of weeks the league counts as bowled.
    League lg;
    lg.LeagueDescription = "Tuesday Trios";
    lg.GamesPerWeek = 3;
    lg.BallName[1] = "Hammer";
    lg.BallName[2] = "Spare & Dot";
    // Neighbouring weeks always differ, which is what a shift by one slot needs to show up. Some
    // values do come round again: the points after 15 weeks, the lanes after 50.
    for (int w = 1; w <= weeks; ++w) {
        WeekSlot& s = lg.week(w);
        s.WeekDate = FirstWeek + 7.0 * (w - 1);
        // Won and lost add up to 7 in every week: week 4 gets 2.0 and 5.0, week 14 gets 7.0 and
        // 0.0, and week 15 starts again at 0.0 and 7.0.
        s.WeekPointsWon = 0.5f * float(w % 15);
        s.WeekPointsLost = 7.0f - 0.5f * float(w % 15);
        s.WeekNotes = "Notes of week " + std::to_string(w);
        // Lane pairs start on an odd lane: week 4 gives 7 and so "7-8", week 50 gives "99-100",
        // and week 51 is back at "1-2". The wrap keeps the text within the seven characters of the
        // field.
        const int odd = 2 * ((w - 1) % 50) + 1;
        s.WeekLanes = std::to_string(odd) + "-" + std::to_string(odd + 1);
        for (int g = 1; g <= 3; ++g) {
            // Even week 99, game 3 stays a legal score, at 100 + 99 + 30 = 229.
            s.Score[g] = std::int16_t(100 + w + 10 * g);
            // The remainders keep the ball within options 0 to 5 and the lane condition within 0
            // to 6, the ranges of the game editor's two option groups.
            s.BallUsed[g] = std::uint8_t((w + g) % 6);
            s.LaneCond[g] = std::uint8_t((w + g) % 7);
        }
    }
    return lg;
}

// Week 1 bowls 175, 177 and 178 (a league average of 176.6667); week 2 bowls
// nothing, but its game 1 still names ball 1 and condition 2.
League LeagueWithMissedWeek()
{
    League lg = LeagueOfWeeks(2);
    // Games count from 1, so entry 0 of the array is unused and stays -1, as do the games past the
    // league's three. The average is (175 + 177 + 178) / 3 = 530 / 3.
    lg.week(1).Score = {-1, 175, 177, 178, -1, -1, -1, -1, -1, -1};
    lg.week(1).BallUsed[2] = 2;
    lg.week(1).LaneCond[2] = 3;
    lg.week(2).Score.fill(-1);
    // A game that was not bowled normally has ball and condition 0. Leaving other values here lets
    // gameEditorUnbowledGame tell whether the editor hides them at first and brings them back once
    // the game is marked as bowled.
    lg.week(2).BallUsed[1] = 1;
    lg.week(2).LaneCond[1] = 2;
    return lg;
}

// Reads the whole file afresh on each call, so comparing a copy taken before a command with one
// taken after shows any change on disk, padding included. A file that cannot be opened gives an
// empty array.
QByteArray DatafileBytes(const pvtest::ProgramFixture& fx)
{
    QFile file(fx.path(QString::fromLatin1(DatafileName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes the first record straight from disk, without going through CurrentLeague, so a test can
// tell what was saved from what is only in memory. The first record is enough because OpenOnly
// writes a single league.
League StoredLeague(const pvtest::ProgramFixture& fx)
{
    // The bytes stay in a named local because DecodeRecord is given a bare pointer into them.
    // Cutting to RecordSize drops whatever follows the first record.
    const QByteArray bytes = DatafileBytes(fx).left(qsizetype(RecordSize));
    return DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

// Writes `lg` as the only league and opens it, as the season tree does.
bool OpenOnly(pvtest::ProgramFixture& fx, const League& lg)
{
    if (!fx.writeDatafile({lg})) return false;
    // Record numbers start at 1. The number has to be set before OpenLeague, which takes no
    // argument that would tell it which league to open.
    CurrentLeague.recordNumber = 1;
    return OpenLeague().ok();
}

template <class T>
T* Child(QDialog& d, const QString& name)
{
    // findChild searches the whole widget tree and gives null when no widget has both this name
    // and type T, so T must be the widget's own class or a base of it.
    return d.findChild<T*>(name);
}

// Looking the widget up as QAbstractButton lets one helper press push buttons, tool buttons, check
// boxes and radio buttons alike. The click runs the button's handlers before it returns, so a
// message box the click brings up must be expected beforehand.
void Click(QDialog& d, const QString& name) { QTest::mouseClick(Child<QAbstractButton>(d, name), Qt::LeftButton); }

// Replaces the text of a line edit as the user would: select all, type.
void Retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // Delete clears the old text first, so the box ends up empty even when there is nothing to
    // type. Key events, unlike setText, also pass through the box's input limits, which
    // gameEditorScoreLimits depends on.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Option buttons are found by object names with the index in parentheses, such as
// "radBallUsed(4)". The index is also the value stored in BallUsed or LaneCond.
QString Ball(int i) { return QStringLiteral("radBallUsed(%1)").arg(i); }
QString Condition(int i) { return QStringLiteral("radLaneCond(%1)").arg(i); }

// Takes the naming function as a parameter so that one loop serves both option groups. It returns
// the index of the first checked button, or -1 when none is checked, a value that matches no
// expected option.
int CheckedOption(QDialog& d, QString (*name)(int), int count)
{
    for (int i = 0; i < count; ++i)
        if (Child<QRadioButton>(d, name(i))->isChecked()) return i;
    return -1;
}

// Runs a command whose editor `drive` works; the editor's result is returned
// by the prompter as the dialog left it.
void RunEditor(pvtest::ProgramFixture& fx, const QString& editor, const std::function<void(QDialog&)>& drive,
               const std::function<void()>& command)
{
    // The expectation goes in before the command, since the command does not return until its
    // dialog has closed. For that reason `drive` has to end with a click that closes the dialog,
    // and may capture the test's locals by reference.
    fx.prompter().expectModal(
        [drive](QDialog& d) {
            drive(d);
            return d.result();
        },
        editor);
    command();
}

// A week edit changes date, lanes, points and notes but no score, so the graphs are not among the
// views refreshed. Editing a game or deleting a week changes scores and redraws them too. The
// order of the entries is part of the comparison.
const std::vector<View> AfterWeekEdit = {View::RefreshSummary, View::FillScoresGrid};
const std::vector<View> AfterGameEdit = {View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs};

}  // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data. A
// _data slot fills the table for the test of the same name, which then runs once per row, and each
// run builds its own fixture.
class TestWeekEditors : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The editor's year list ends two years past today,
    // so without a fixed clock the expected last year, 2026, would change with the calendar.
    void init() { FixClock(DateSerial(2024, 5, 1)); }
    // Qt Test calls this even after a failed check, so the fixed clock never carries over into the
    // next test.
    void cleanup() { UnfixClock(); }

    void weekEditorShowsTheWeek();
    void weekEditorLanes_data();
    void weekEditorLanes();
    void weekEditorSavesTheEntries();
    void weekEditorUntouchedDate_data();
    void weekEditorUntouchedDate();
    void weekEditorRefusesBadPoints_data();
    void weekEditorRefusesBadPoints();
    void weekEditorRefusesUnstorableNotes();
    void gameEditorDamagedScoreOpensAsNotBowled();
    void gameEditorAverageRoundedOnce();
    void gameEditorOptionsByKeyboard();
    void weekNotesHoldAtMost150Characters();

    void gameEditorShowsTheGame();
    void gameEditorUnbowledGame();
    void gameEditorMarksGameNotBowled();
    void gameEditorScoreLimits_data();
    void gameEditorScoreLimits();
    void gameEditorArrows_data();
    void gameEditorArrows();
    void gameEditorNamesUnassignedBall_data();
    void gameEditorNamesUnassignedBall();

    void deleteWeek_data();
    void deleteWeek();
    void deleteWeekOfFullLeagueEmptiesSlot99();

    void weekFramesFollowDeleteAndNewDate();
    void frameRemovalThatFailsIsToldAndTheWeekStaysDeleted();

    void commandsIgnoreCellsWithoutWeek();
    void failedSaveIsShownAndWorkingCopyReadBack_data();
    void failedSaveIsShownAndWorkingCopyReadBack();
};

// ---------------------------------------------------------------------------
// Week editor

void TestWeekEditors::weekEditorShowsTheWeek()
{
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(10);
    // These replace the generated 2.0 and 5.0, so that one box has to show a half and the other a
    // whole number, which appears as "3" without decimals.
    lg.week(4).WeekPointsWon = 2.5f;
    lg.week(4).WeekPointsLost = 3.0f;
    QVERIFY(OpenOnly(fx, lg));
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    // Taken after the league is open, so the later comparison covers only what the editor did.
    // Opening and cancelling must leave every byte alone and refresh no view.
    const QByteArray before = DatafileBytes(fx);

    QStringList seen;
    int pointsEntries = 0;
    RunEditor(
        fx, "frmEditWeek",
        [&](QDialog& d) {
            seen << d.windowTitle() << Child<QLabel>(d, "lblWeek")->text()
                 << Child<QComboBox>(d, "cboMonth")->currentText() << Child<QComboBox>(d, "cboDay")->currentText()
                 << Child<QComboBox>(d, "cboYear")->currentText() << Child<QComboBox>(d, "cboLaneNum")->currentText()
                 << Child<QComboBox>(d, "cboPointsWon")->currentText()
                 << Child<QComboBox>(d, "cboPointsLost")->currentText()
                 << Child<QPlainTextEdit>(d, "txtNotes")->toPlainText() << Child<QPushButton>(d, "btnSave")->text()
                 << Child<QPushButton>(d, "btnCancel")->text();
            // Counted here because the dialog can only be inspected while `drive` runs.
            pointsEntries = Child<QComboBox>(d, "cboPointsLost")->count();
            Click(d, "btnCancel");
        },
        [] { EditWeekCommand(4); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(seen, (QStringList{"Week Editor", "Editing Week 4", "September", "24", "1996", "7-8", "2.5", "3",
                                "Notes of week 4", "&Save", "&Cancel"}));
    QCOMPARE(pointsEntries, 201);
    QCOMPARE(DatafileBytes(fx), before);
    QVERIFY(fx.viewLog().empty());
}

void TestWeekEditors::weekEditorLanes_data()
{
    // The columns separate three states of the lanes: the text the box shows, the text in the
    // working copy, and the text on disk. They can differ, because opening a league and showing it
    // adjust the text in memory without writing anything.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pick");  // "" when the user picks nothing
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("working");  // WeekLanes of the working copy afterwards
    QTest::addColumn<QString>("onFile");   // WeekLanes in the datafile afterwards, blanks and all

    // Opening the league already turns "Unknown" into "1-2" in the working copy, so cancelling
    // still leaves "1-2" there while the file keeps "Unknown". The next row shows that a save is
    // what carries "1-2" to disk.
    QTest::newRow("Unknown, cancelled") << "Unknown"
                                        << "" << false << "1-2"
                                        << "1-2"
                                        << "Unknown";
    QTest::newRow("Unknown, saved") << "Unknown"
                                    << "" << true << "1-2"
                                    << "1-2"
                                    << "1-2";
    QTest::newRow("a pair") << "37-38"
                            << "" << true << "37-38"
                            << "37-38"
                            << "37-38";
    // Text that is not a listed pair is shown without its leading blank, yet saving without a pick
    // must write back the stored text with the blank still in front. Only a new choice, as in the
    // row after this one, replaces it.
    QTest::newRow("odd text kept") << " 5 & 6"
                                   << "" << true << "5 & 6"
                                   << "5 & 6"
                                   << " 5 & 6";
    QTest::newRow("odd text replaced") << " 5 & 6"
                                       << "9-10" << true << "5 & 6"
                                       << "9-10"
                                       << "9-10";
    QTest::newRow("blank kept") << ""
                                << "" << true << ""
                                << ""
                                << "";
}

void TestWeekEditors::weekEditorLanes()
{
    QFETCH(QString, stored);
    QFETCH(QString, pick);
    QFETCH(bool, save);
    QFETCH(QString, shown);
    QFETCH(QString, working);
    QFETCH(QString, onFile);
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(3);
    // Replaces the "3-4" that week 2 would have, after the league is built and before it is
    // written.
    lg.week(2).WeekLanes.setUtf8(stored.toStdString());
    QVERIFY(OpenOnly(fx, lg));

    QString seen;
    RunEditor(
        fx, "frmEditWeek",
        [&](QDialog& d) {
            auto* lanes = Child<QComboBox>(d, "cboLaneNum");
            seen = lanes->currentText();
            // Choosing by text rather than by a fixed index keeps the row independent of where the
            // pair stands in the list, and of any extra entry made for odd text.
            if (!pick.isEmpty()) lanes->setCurrentIndex(lanes->findText(pick));
            Click(d, save ? "btnSave" : "btnCancel");
        },
        [] { EditWeekCommand(2); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(seen, shown);
    QCOMPARE(QString::fromStdString(CurrentLeague.league.week(2).WeekLanes.utf8()), working);
    // Expected text goes through the same seven-character field type as the record, so both sides
    // have equal padding. Comparing raw() then catches a lost or added leading blank, which the
    // utf8() comparison of the working copy does not show.
    FixedText<7> expected;
    expected.setUtf8(onFile.toStdString());
    QCOMPARE(QString::fromStdString(StoredLeague(fx).week(2).WeekLanes.raw()), QString::fromStdString(expected.raw()));
}

void TestWeekEditors::weekEditorSavesTheEntries()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(10)));
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    // Decoded from disk before the edit, as the reference for the scores of week 4 and for the
    // weeks that must not change.
    const League before = StoredLeague(fx);

    RunEditor(
        fx, "frmEditWeek",
        [](QDialog& d) {
            // October 24, 1990: before week 1, yet the week stays in its slot.
            Child<QComboBox>(d, "cboMonth")->setCurrentIndex(9);
            // List indexes start at 0: month 9 is October, year 0 is 1990, and lane entry 5 is the
            // sixth pair, "11-12". The day is not touched and stays at 24.
            Child<QComboBox>(d, "cboYear")->setCurrentIndex(0);
            Child<QComboBox>(d, "cboLaneNum")->setCurrentIndex(5);
            Retype(Child<QComboBox>(d, "cboPointsWon")->lineEdit(), "4.5");
            // A points box holding only a blank is accepted and saved as 0, unlike a word, which
            // weekEditorRefusesBadPoints shows being refused.
            Retype(Child<QComboBox>(d, "cboPointsLost")->lineEdit(), " ");
            auto* notes = Child<QPlainTextEdit>(d, "txtNotes");
            notes->clear();
            QTest::keyClicks(notes, "  Bowled well  ");
            Click(d, "btnSave");
        },
        [] { EditWeekCommand(4); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const League stored = StoredLeague(fx);
    const WeekSlot& week = stored.week(4);
    QCOMPARE(week.WeekDate, DateSerial(1990, 10, 24));
    QCOMPARE(week.WeekLanes.trimmed(), std::string("11-12"));
    QCOMPARE(week.WeekPointsWon, 4.5f);
    QCOMPARE(week.WeekPointsLost, 0.0f);
    QCOMPARE(week.WeekNotes.trimmed(), std::string("Bowled well"));
    QCOMPARE(week.Score, before.week(4).Score);
    // Weeks 3 and 5 are the neighbours and weeks 1 and 10 the ends. Since the new date is earlier
    // than week 1, an editor that sorted weeks by date would move some of them.
    for (int w : {1, 3, 5, 10}) QVERIFY(stored.week(w) == before.week(w));
    // The working copy must match the record just read from disk, so a save may not leave the two
    // apart.
    QVERIFY(CurrentLeague.league.week(4) == week);
    QCOMPARE(fx.viewLog(), AfterWeekEdit);
}

void TestWeekEditors::weekEditorUntouchedDate_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<bool>("touch");  // the user picks the stored month again
    QTest::addColumn<double>("saved");

    // The year list runs from 1990 to 2026 (two years past the fixed today).
    const double early = DateSerial(1985, 6, 15);
    // Both early and late lie outside the year list, so the box cannot show their true year. An
    // untouched date must survive a save even so; once the user touches it, the year becomes the
    // nearest listed one, 1985 to 1990 and 2031 to 2026, with month and day kept.
    const double late = DateSerial(2031, 3, 4);
    QTest::newRow("before the list, untouched") << early << false << early;
    QTest::newRow("after the list, untouched") << late << false << late;
    QTest::newRow("in the list, untouched") << FirstWeek << false << FirstWeek;
    QTest::newRow("before the list, touched") << early << true << DateSerial(1990, 6, 15);
    QTest::newRow("after the list, touched") << late << true << DateSerial(2026, 3, 4);
}

void TestWeekEditors::weekEditorUntouchedDate()
{
    QFETCH(double, stored);
    QFETCH(bool, touch);
    QFETCH(double, saved);
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(3);
    lg.week(3).WeekDate = stored;
    QVERIFY(OpenOnly(fx, lg));

    RunEditor(
        fx, "frmEditWeek",
        [&](QDialog& d) {
            if (touch) {
                auto* month = Child<QComboBox>(d, "cboMonth");
                const int shown = month->currentIndex();
                // Setting a combo box to the index it already has sends no change signal, so the
                // month goes one on and back again. June 15 passes through July 15 and March 4
                // through April 4, days that exist, so the detour does not cut the day short.
                month->setCurrentIndex((shown + 1) % 12);
                month->setCurrentIndex(shown);
            }
            // Changes week 3's points from 1.5 to 1, so the save has something to write besides
            // the date. The check on the points then proves that the save took place.
            Retype(Child<QComboBox>(d, "cboPointsWon")->lineEdit(), "1");
            Click(d, "btnSave");
        },
        [] { EditWeekCommand(3); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(StoredLeague(fx).week(3).WeekDate, saved);
    QCOMPARE(StoredLeague(fx).week(3).WeekPointsWon, 1.0f);
}

void TestWeekEditors::weekEditorRefusesBadPoints_data()
{
    QTest::addColumn<QString>("won");
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");

    // There are two kinds of refusal: text that is not a number, and a number outside 0 to 9999.
    // "-3" and "1e40" are numbers and get the range message, although 1e40 is more than a float
    // can hold; "1,5" is not one, as a comma is no decimal point.
    const QString wonMessage = "Points Won must be a number, such as 2.5.   ";
    const QString lostMessage = "Points Lost must be a number, such as 2.5.   ";
    const QString wonRange = "Points Won must be from 0 to 9999.   ";
    const QString lostRange = "Points Lost must be from 0 to 9999.   ";
    QTest::newRow("won negative") << "-3"
                                  << "1" << wonRange << "cboPointsWon";
    QTest::newRow("lost beyond a float") << "1"
                                         << "1e40" << lostRange << "cboPointsLost";
    QTest::newRow("lost above 9999") << "1"
                                     << "10000" << lostRange << "cboPointsLost";
    QTest::newRow("won is a word") << "two"
                                   << "1" << wonMessage << "cboPointsWon";
    QTest::newRow("won has a comma") << "1,5"
                                     << "1" << wonMessage << "cboPointsWon";
    QTest::newRow("won is two numbers") << "1 2"
                                        << "1" << wonMessage << "cboPointsWon";
    QTest::newRow("lost has a trailing letter") << "2"
                                                << "2.5x" << lostMessage << "cboPointsLost";
}

void TestWeekEditors::weekEditorRefusesBadPoints()
{
    QFETCH(QString, won);
    QFETCH(QString, lost);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(3)));
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    const QByteArray before = DatafileBytes(fx);
    // A full copy of the working league, since a refused entry must not reach memory any more than
    // the file.
    const League working = CurrentLeague.league;

    bool openAfterSave = false;
    QStringList kept;
    QString focus;
    RunEditor(
        fx, "frmEditWeek",
        [&](QDialog& d) {
            Retype(Child<QComboBox>(d, "cboPointsWon")->lineEdit(), won);
            Retype(Child<QComboBox>(d, "cboPointsLost")->lineEdit(), lost);
            // The box's title is the field's name, which is the message up to " must": "Points Won
            // must be..." gives "Points Won".
            fx.prompter().expectMessage(Answer::Ok, message, message.section(" must", 0, 0));
            Click(d, "btnSave");
            // A dialog's result is Rejected until it is accepted, so the result alone would not
            // tell an open editor from a cancelled one; being visible does.
            openAfterSave = d.isVisible() && d.result() == QDialog::Rejected;
            kept << Child<QComboBox>(d, "cboPointsWon")->currentText()
                 << Child<QComboBox>(d, "cboPointsLost")->currentText();
            // Focus may rest on the combo box or on the line edit inside it. When the focused
            // widget has no object name, its parent's name is used, so either case yields the
            // combo box's name.
            if (QWidget* f = d.focusWidget())
                focus = f->objectName().isEmpty() ? f->parentWidget()->objectName() : f->objectName();
            // Both entries were left in place by the refusal, so the editor must be closed by hand
            // for the command to return.
            Click(d, "btnCancel");
        },
        [] { EditWeekCommand(2); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
    QVERIFY(openAfterSave);
    QCOMPARE(kept, (QStringList{won, lost}));
    QCOMPARE(focus, focused);
    QCOMPARE(DatafileBytes(fx), before);
    QVERIFY(CurrentLeague.league == working);
    QVERIFY(fx.viewLog().empty());
}

void TestWeekEditors::weekEditorRefusesUnstorableNotes()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(3)));
    const QByteArray before = DatafileBytes(fx);
    // The arrow is a character the record's text cannot hold. The editor has to say so and name
    // it, instead of storing a substitute.
    const QString typed = QString::fromUtf8("Lanes \u2192 dry");

    QString kept;
    RunEditor(
        fx, "frmEditWeek",
        [&](QDialog& d) {
            Child<QPlainTextEdit>(d, "txtNotes")->setPlainText(typed);
            fx.prompter().expectMessage(
                Answer::Ok,
                QString::fromUtf8("Weekly Notes cannot hold the character \"\u2192\". Please type it without that "
                                  "character.   "),
                QStringLiteral("Invalid Character"));
            Click(d, "btnSave");
            // A failing check inside this lambda leaves only the lambda, not the test function; Qt
            // Test still records the failure.
            QVERIFY(d.isVisible());
            kept = Child<QPlainTextEdit>(d, "txtNotes")->toPlainText();
            QCOMPARE(DatafileBytes(fx), before);
            // The second save happens in the same open dialog, which shows that a refusal leaves
            // the editor usable once the text is corrected.
            Child<QPlainTextEdit>(d, "txtNotes")->setPlainText(QStringLiteral("Lanes dry"));
            Click(d, "btnSave");
        },
        [] { EditWeekCommand(2); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(kept, typed);
    QCOMPARE(StoredLeague(fx).week(2).WeekNotes.trimmed(), std::string("Lanes dry"));
}

void TestWeekEditors::weekNotesHoldAtMost150Characters()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(3)));

    int shown = 0;
    RunEditor(
        fx, "frmEditWeek",
        [&](QDialog& d) {
            auto* notes = Child<QPlainTextEdit>(d, "txtNotes");
            notes->clear();
            // Typing in two runs of different letters shows which characters give way at the
            // limit: 140 a's leave room for 10 of the 20 b's. The surplus is dropped at the end,
            // and the text typed first stays.
            QTest::keyClicks(notes, QString(140, 'a'));
            QTest::keyClicks(notes, QString(20, 'b'));
            shown = int(notes->toPlainText().size());
            Click(d, "btnSave");
        },
        [] { EditWeekCommand(1); });

    QCOMPARE(shown, 150);
    QCOMPARE(StoredLeague(fx).week(1).WeekNotes.trimmed(), std::string(140, 'a') + std::string(10, 'b'));
}

// ---------------------------------------------------------------------------
// Game editor

void TestWeekEditors::gameEditorShowsTheGame()
{
    pvtest::ProgramFixture fx;
    // Balls 3 and 4 are never named by the league builders, so their captions show the default
    // "Unassigned".
    League lg = LeagueWithMissedWeek();
    lg.BallName[5] = "";  // emptied in the league setup
    QVERIFY(OpenOnly(fx, lg));

    QStringList seen;
    QStringList balls, conditions;
    int ball = -1, condition = -1;
    bool enabled = false;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            seen << d.windowTitle() << Child<QLabel>(d, "lblTitle")->text()
                 << Child<QLineEdit>(d, "txtGameScore")->text() << Child<QCheckBox>(d, "chkBowled")->text();
            for (int i = 0; i < 6; ++i) balls << Child<QRadioButton>(d, Ball(i))->text();
            for (int i = 0; i < 7; ++i) conditions << Child<QRadioButton>(d, Condition(i))->text();
            // The options checked must be the ones stored for week 1, game 2: ball 2 and condition
            // 3.
            ball = CheckedOption(d, Ball, 6);
            condition = CheckedOption(d, Condition, 7);
            enabled = !Child<QCheckBox>(d, "chkBowled")->isChecked() &&
                      Child<QLineEdit>(d, "txtGameScore")->isEnabled() &&
                      Child<QRadioButton>(d, Ball(1))->isEnabled() && Child<QRadioButton>(d, Condition(1))->isEnabled();
            Click(d, "btnCancel");
        },
        [] { EditGameCommand(1, 2); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(seen,
             (QStringList{"Game Editor", "Editing Game 2 Week 1 (09/03/96)", "177", "I did not bowl this game!"}));
    // A '&' in a ball name is shown, not taken as a mnemonic; an emptied
    // name still leaves the option a caption.
    QCOMPARE(balls, (QStringList{"Unknown", "Hammer", "Spare && Dot", "Unassigned", "Unassigned", "(no name)"}));
    QCOMPARE(conditions, (QStringList{"Unsure", "Very Oily", "Oily", "Average", "Dry", "Very Dry", "Unstable"}));
    QCOMPARE(ball, 2);
    QCOMPARE(condition, 3);
    QVERIFY(enabled);
}

void TestWeekEditors::gameEditorUnbowledGame()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueWithMissedWeek()));
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});

    struct State {
        bool checked;
        QString score;
        bool scoreEnabled, arrowsEnabled, ballsEnabled, conditionsEnabled;
        int ball, condition;
    };
    // Holds one snapshot from when the dialog opens and one after the box is cleared, so both can
    // be checked once the dialog is gone.
    std::vector<State> states;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            // The arrows count as enabled only when both are. For each option group the last
            // button, ball 5 and condition 6, stands for the whole group.
            auto note = [&] {
                states.push_back(
                    {Child<QCheckBox>(d, "chkBowled")->isChecked(), Child<QLineEdit>(d, "txtGameScore")->text(),
                     Child<QLineEdit>(d, "txtGameScore")->isEnabled(),
                     Child<QToolButton>(d, "tabGamesUp")->isEnabled() &&
                         Child<QToolButton>(d, "tabGamesDn")->isEnabled(),
                     Child<QRadioButton>(d, Ball(5))->isEnabled(), Child<QRadioButton>(d, Condition(6))->isEnabled(),
                     CheckedOption(d, Ball, 6), CheckedOption(d, Condition, 7)});
            };
            note();
            Click(d, "chkBowled");
            note();
            Click(d, "btnSave");
        },
        [] { EditGameCommand(2, 1); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(int(states.size()), 2);
    // Opened: not bowled, everything but the box disabled, options 0.
    QVERIFY(states[0].checked);
    QCOMPARE(states[0].score, QString("-1"));
    QVERIFY(!states[0].scoreEnabled && !states[0].arrowsEnabled && !states[0].ballsEnabled &&
            !states[0].conditionsEnabled);
    QCOMPARE(states[0].ball, 0);
    QCOMPARE(states[0].condition, 0);
    // Unchecked: the league average with its fraction, the stored options.
    QVERIFY(!states[1].checked);
    QCOMPARE(states[1].score, QString("176.6667"));
    QVERIFY(states[1].scoreEnabled && states[1].arrowsEnabled && states[1].ballsEnabled && states[1].conditionsEnabled);
    QCOMPARE(states[1].ball, 1);
    QCOMPARE(states[1].condition, 2);

    const League stored = StoredLeague(fx);
    const WeekSlot& week = stored.week(2);
    // The box held 176.6667, and the save rounds it to 177. This holds for the average the editor
    // filled in itself; a fraction typed by the user, such as 2.5, is refused in
    // gameEditorScoreLimits.
    QCOMPARE(week.Score[1], std::int16_t(177));
    QCOMPARE(int(week.BallUsed[1]), 1);
    QCOMPARE(int(week.LaneCond[1]), 2);
    QCOMPARE(CurrentLeague.league.week(2).Score[1], std::int16_t(177));
    QCOMPARE(fx.viewLog(), AfterGameEdit);
}

// A damaged record may hold a negative score other than -1; like every
// figure of the program, the editor takes it as a game not bowled.
void TestWeekEditors::gameEditorDamagedScoreOpensAsNotBowled()
{
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(2);
    lg.week(2).Score[3] = -5;
    QVERIFY(OpenOnly(fx, lg));

    bool checked = false;
    QString score;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            checked = Child<QCheckBox>(d, "chkBowled")->isChecked();
            score = Child<QLineEdit>(d, "txtGameScore")->text();
            Click(d, "btnCancel");
        },
        [] { EditGameCommand(2, 3); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(checked);
    // The box shows the normal mark -1 and not the stored -5. A -5 typed by the user is refused,
    // as gameEditorScoreLimits shows.
    QCOMPARE(score, QStringLiteral("-1"));
}

// 2413 pins in 14 games is 172.357142..., whose 32-bit float reads
// 172.35715 and would round a second time to 172.3572.
void TestWeekEditors::gameEditorAverageRoundedOnce()
{
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(1);
    // With no bowled game in the league, the average comes from the adjustment pins and games
    // alone, which makes 2413 / 14 exact. It also makes the game open as not bowled, so the click
    // below clears the box and fills in the average.
    lg.week(1).Score.fill(-1);
    lg.AdjPins = 2413;
    lg.AdjGames = 14;
    QVERIFY(OpenOnly(fx, lg));

    QString shown;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            Click(d, "chkBowled");
            shown = Child<QLineEdit>(d, "txtGameScore")->text();
            Click(d, "btnCancel");
        },
        [] { EditGameCommand(1, 1); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(shown, QStringLiteral("172.3571"));
}

// Tab enters each frame on its selected option and the arrow keys select.
void TestWeekEditors::gameEditorOptionsByKeyboard()
{
    pvtest::ProgramFixture fx;
    League lg = LeagueWithMissedWeek();
    // Ball 2 has the named ball 1 above it, so the Up key lands on an option that asks for no
    // name. Condition 5 has condition 6 below it for the Down key.
    lg.week(1).BallUsed[1] = 2;
    lg.week(1).LaneCond[1] = 5;
    QVERIFY(OpenOnly(fx, lg));

    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            d.activateWindow();
            // Keyboard focus belongs to the active window, and the window system may grant that a
            // moment later. The retrying checks wait for it, where a single look could come too
            // early.
            QTRY_VERIFY(d.isActiveWindow());
            // From the score box Tab passes the arrows by.
            auto* noGame = Child<QCheckBox>(d, "chkBowled");
            auto* score = Child<QLineEdit>(d, "txtGameScore");
            score->setFocus();
            QTest::keyClick(score, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(noGame));
            QTest::keyClick(noGame, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(d, Ball(2)));
            // Keys go to whichever widget has the focus at that moment. Up moves from ball 2 to
            // ball 1, and the following Tab has to leave the ball group from the new option and
            // arrive at condition 5.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(d, Condition(5)));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            Click(d, "btnSave");
        },
        [] { EditGameCommand(1, 1); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const League stored = StoredLeague(fx);
    QCOMPARE(int(stored.week(1).BallUsed[1]), 1);
    QCOMPARE(int(stored.week(1).LaneCond[1]), 6);
}

void TestWeekEditors::gameEditorMarksGameNotBowled()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueWithMissedWeek()));

    RunEditor(
        fx, "frmEditGame",
        [](QDialog& d) {
            // Week 1, game 2 holds 177, so the box is clear at first and this click checks it.
            Click(d, "chkBowled");
            Click(d, "btnSave");
        },
        [] { EditGameCommand(1, 2); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const League stored = StoredLeague(fx);
    QCOMPARE(stored.week(1).Score[2], std::int16_t(-1));
    // Saving clears the stored ball 2 and condition 3 along with the score.
    QCOMPARE(int(stored.week(1).BallUsed[2]), 0);
    QCOMPARE(int(stored.week(1).LaneCond[2]), 0);
    // Both figures must leave out the unbowled game: the series is 175 + 178 = 353, and the
    // average 353 / 2 = 176.5. Counting the -1 as a score would give a series of 352.
    QCOMPARE(WeekSeries(CurrentLeague.league, 1), std::int16_t(175 + 178));
    QCOMPARE(LeagueAverage(CurrentLeague.league), 176.5f);
}

void TestWeekEditors::gameEditorScoreLimits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // The box keeps the text as typed even when the save accepts it, so " 95" is stored as 95 but
    // still reads " 95". Rows marked as refused expect 178 on file, the score stored beforehand.
    QTest::addColumn<QString>("box");  // the score box after Save
    QTest::addColumn<bool>("refused");

    // LeagueWithMissedWeek stores 178 for week 1, game 3.
    QTest::newRow("300") << "300" << 300 << "300" << false;
    QTest::newRow("0") << "0" << 0 << "0" << false;
    QTest::newRow("-1, not bowled") << "-1" << -1 << "-1" << false;
    QTest::newRow("blanks around") << " 95" << 95 << " 95" << false;
    QTest::newRow("at most three characters typed") << "2345" << 234 << "234" << false;
    // Blanks and leading zeros do not count against the three characters.
    QTest::newRow("blank before three digits") << " 150" << 150 << " 150" << false;
    QTest::newRow("leading zeros") << "00150" << 150 << "00150" << false;
    QTest::newRow("blanks and a sign") << " -01 " << -1 << " -01 " << false;
    QTest::newRow("301") << "301" << 178 << "301" << true;
    QTest::newRow("-5") << "-5" << 178 << "-5" << true;
    QTest::newRow("-99") << "-99" << 178 << "-99" << true;
    QTest::newRow("a word") << "abc" << 178 << "abc" << true;
    QTest::newRow("empty") << "" << 178 << "" << true;
    QTest::newRow("only a sign") << "-" << 178 << "-" << true;
    QTest::newRow("a fraction") << "2.5" << 178 << "2.5" << true;
}

void TestWeekEditors::gameEditorScoreLimits()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, box);
    QFETCH(bool, refused);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueWithMissedWeek()));
    const QByteArray before = DatafileBytes(fx);

    QString after;
    bool open = false;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            auto* score = Child<QLineEdit>(d, "txtGameScore");
            Retype(score, typed);
            // The message is expected only for refused rows, so a complaint about a valid score
            // turns up in the prompterClean check.
            if (refused)
                fx.prompter().expectMessage(Answer::Ok,
                                            QStringLiteral("The score of Game 3 must be a whole number from 0 to "
                                                           "300, or -1 for a game not bowled.   "),
                                            QStringLiteral("Game 3"));
            Click(d, "btnSave");
            // The score box can still be read after a successful save: the dialog has closed, but
            // it exists until `drive` returns.
            after = score->text();
            open = d.isVisible();
            if (open) Click(d, "btnCancel");
        },
        [] { EditGameCommand(1, 3); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(after, box);
    QCOMPARE(open, refused);
    // A refusal followed by Cancel must leave the whole file as it was, not only the score
    // compared next.
    if (refused) QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(int(StoredLeague(fx).week(1).Score[3]), stored);
}

void TestWeekEditors::gameEditorArrows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("arrow");
    // Three clicks are enough to run into a limit and past it: 298 goes to 299, 300 and 300, and 2
    // goes to 1, 0 and 0. From -1 the up arrow gives 0, 1, 2, while the down arrow stays at -1. A
    // word counts as 0, so "ab" ends at 3.
    QTest::addColumn<QString>("shown");  // after three clicks

    QTest::newRow("up stops at 300") << "298"
                                     << "tabGamesUp"
                                     << "300";
    QTest::newRow("down stops at 0") << "2"
                                     << "tabGamesDn"
                                     << "0";
    QTest::newRow("up from -1") << "-1"
                                << "tabGamesUp"
                                << "2";
    QTest::newRow("down leaves -1") << "-1"
                                    << "tabGamesDn"
                                    << "-1";
    QTest::newRow("up from a word") << "ab"
                                    << "tabGamesUp"
                                    << "3";
}

void TestWeekEditors::gameEditorArrows()
{
    QFETCH(QString, typed);
    QFETCH(QString, arrow);
    QFETCH(QString, shown);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueWithMissedWeek()));

    QString seen;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            Retype(Child<QLineEdit>(d, "txtGameScore"), typed);
            for (int i = 0; i < 3; ++i) Click(d, arrow);
            seen = Child<QLineEdit>(d, "txtGameScore")->text();
            Click(d, "btnCancel");
        },
        [] { EditGameCommand(1, 1); });

    QCOMPARE(seen, shown);
}

void TestWeekEditors::gameEditorNamesUnassignedBall_data()
{
    // Clicking an option without a name asks for one at once. The name goes into the working copy
    // straight away but reaches the file only with a save, hence the separate columns for the two.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("working");  // BallName(4) of the working copy afterwards
    QTest::addColumn<QString>("onFile");   // BallName(4) in the datafile afterwards
    QTest::addColumn<int>("ballOnFile");   // BallUsed(1, 1) in the datafile afterwards
    QTest::addColumn<QString>("refused");  // a first answer the record cannot hold, or ""

    // LeagueWithMissedWeek stores ball 2 for week 1, game 1.
    QTest::newRow("named, cancelled") << "Black Widow" << false << "Black Widow" << 4 << "Black Widow"
                                      << "Unassigned" << 2 << "";
    // In the cancelled row above, the name stays in the working copy although the file still has
    // "Unassigned" and ball 2. Here the save writes both the name and the choice of ball 4.
    QTest::newRow("named, saved") << "Black Widow" << true << "Black Widow" << 4 << "Black Widow"
                                  << "Black Widow" << 4 << "";
    QTest::newRow("cut to 15 characters")
        << "Black Widow Pro Max" << true << "Black Widow Pro" << 4 << "Black Widow Pro"
        << "Black Widow Pro" << 4 << "";
    QTest::newRow("no name") << "" << true << "Unassigned" << 0 << "Unassigned"
                             << "Unassigned" << 0 << "";
    // An answer of blanks names nothing, so ball 4 stays unassigned and the selection falls to
    // option 0, not back to the ball 2 that was checked before. A save then stores 0.
    QTest::newRow("only blanks") << "   " << true << "Unassigned" << 0 << "Unassigned"
                                 << "Unassigned" << 0 << "";
    QTest::newRow("unstorable character asked again") << "Black Widow" << true << "Black Widow" << 4 << "Black Widow"
                                                      << "Black Widow" << 4 << QString::fromUtf8("Black \u2603");
}

void TestWeekEditors::gameEditorNamesUnassignedBall()
{
    QFETCH(QString, answer);
    QFETCH(bool, save);
    QFETCH(QString, caption);
    QFETCH(int, selected);
    QFETCH(QString, working);
    QFETCH(QString, onFile);
    QFETCH(int, ballOnFile);
    QFETCH(QString, refused);
    pvtest::ProgramFixture fx;
    League lg = LeagueWithMissedWeek();
    lg.week(1).BallUsed[1] = 2;
    QVERIFY(OpenOnly(fx, lg));

    QString seenCaption;
    int seenSelected = -1;
    RunEditor(
        fx, "frmEditGame",
        [&](QDialog& d) {
            if (!refused.isEmpty()) {
                // The expectations are queued in the order the dialogs appear: the first answer,
                // the message refusing it, then the question again. All of them must be in place
                // before the click, because the whole exchange happens within it.
                fx.prompter().expectInput(refused, QString("Enter a description for ball #4"), QString("Ball #4"));
                fx.prompter().expectMessage(
                    Answer::Ok,
                    QStringLiteral(
                        "Ball #4 cannot hold the character \"%1\". Please type it without that character.   ")
                        .arg(refused.right(1)),
                    QStringLiteral("Invalid Character"));
            }
            // Both the question and its title name ball 4, so a prompt for the wrong ball number
            // does not pass.
            fx.prompter().expectInput(answer, QString("Enter a description for ball #4"), QString("Ball #4"));
            Click(d, Ball(4));
            seenCaption = Child<QRadioButton>(d, Ball(4))->text();
            seenSelected = CheckedOption(d, Ball, 6);
            Click(d, save ? "btnSave" : "btnCancel");
        },
        [] { EditGameCommand(1, 1); });

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenSelected, selected);
    QCOMPARE(QString::fromStdString(CurrentLeague.league.BallName[4].utf8()), working);
    const League stored = StoredLeague(fx);
    QCOMPARE(QString::fromStdString(stored.BallName[4].utf8()), onFile);
    QCOMPARE(int(stored.week(1).BallUsed[1]), ballOnFile);
}

// ---------------------------------------------------------------------------
// Delete week

void TestWeekEditors::deleteWeek_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<bool>("yes");
    // The title writes the date without padding and with the full year, as in 9/3/1996. The
    // question uses two digits for each part, as in 09/03/96.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("named");  // the week as the question names it

    QTest::newRow("week 1") << 1 << true << "The week of 9/3/1996 will be history!"
                            << "Week 1 (09/03/96)";
    QTest::newRow("a middle week") << 4 << true << "The week of 9/24/1996 will be history!"
                                   << "Week 4 (09/24/96)";
    QTest::newRow("the last week") << 10 << true << "The week of 11/5/1996 will be history!"
                                   << "Week 10 (11/05/96)";
    QTest::newRow("answered No") << 4 << false << "The week of 9/24/1996 will be history!"
                                 << "Week 4 (09/24/96)";
}

void TestWeekEditors::deleteWeek()
{
    QFETCH(int, week);
    QFETCH(bool, yes);
    QFETCH(QString, title);
    QFETCH(QString, named);
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(10)));
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    const League before = CurrentLeague.league;
    const QByteArray bytesBefore = DatafileBytes(fx);

    fx.prompter().expectMessage(yes ? Answer::Yes : Answer::No,
                                "Are you sure you want to permanently delete this week?\n\n" + named, title);
    DeleteWeekCommand(week);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& asked = fx.prompter().asked().back();
    QCOMPARE(asked.icon, Icon::Question);
    QCOMPARE(asked.buttons, Buttons::YesNo);
    // No is the default button, so pressing Enter by habit does not delete a week.
    QCOMPARE(asked.defaultButton, Answer::No);
    if (!yes) {
        QVERIFY(CurrentLeague.league == before);
        QCOMPARE(DatafileBytes(fx), bytesBefore);
        QVERIFY(fx.viewLog().empty());
        return;
    }

    const League stored = StoredLeague(fx);
    // The same checks run on the file and on the working copy. The cast gives both list entries
    // the type const League*, which the braced list needs to have a single element type.
    for (const League* lg : {&stored, static_cast<const League*>(&CurrentLeague.league)}) {
        for (int w = 1; w <= 9; ++w) {
            // Weeks before the deleted one stay, and later ones move down a slot. After deleting
            // week 4, slot 3 still has week 3, slot 4 has the old week 5 and slot 9 the old week
            // 10. When week 10 itself goes, nothing moves.
            const WeekSlot& expected = before.week(w < week ? w : w + 1);
            QVERIFY2(lg->week(w) == expected, qPrintable(QString("slot %1").arg(w)));
        }
        // The slot freed at the end must be fully empty. A leftover copy of the old week 10 would
        // make the league count a week it no longer has.
        QVERIFY(lg->week(10) == EmptyWeekSlot());
        QCOMPARE(WeeksBowled(*lg), std::int16_t(9));
    }
    QCOMPARE(fx.viewLog(), AfterGameEdit);
}

void TestWeekEditors::deleteWeekOfFullLeagueEmptiesSlot99()
{
    pvtest::ProgramFixture fx;
    // With all 99 slots in use, the last one has no following week to take its contents from. It
    // has to be emptied explicitly, or week 99 would be there twice.
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(99)));
    const League before = CurrentLeague.league;

    fx.prompter().expectMessage(Answer::Yes);
    DeleteWeekCommand(50);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const League stored = StoredLeague(fx);
    for (const League* lg : {&stored, static_cast<const League*>(&CurrentLeague.league)}) {
        // Slots 49 and 50 lie on either side of the deleted week 50, and slot 98 receives the last
        // week that can move.
        QVERIFY(lg->week(49) == before.week(49));
        QVERIFY(lg->week(50) == before.week(51));
        QVERIFY(lg->week(98) == before.week(99));
        QVERIFY(lg->week(99) == EmptyWeekSlot());
        QCOMPARE(WeeksBowled(*lg), std::int16_t(98));
    }
}

// ---------------------------------------------------------------------------
// The frames of a week

namespace {

// The frame database files its entries under this text. A test's league must carry the same value
// in ExtraText, or its commands would not find the frames stored here.
const std::string Identity = "0123456789abcdef0123456789abcdef";

// Stores a game's frames (a single strike will do) for each date and game.
void StoreFrames(const std::vector<std::pair<double, int>>& games)
{
    for (const auto& [date, game] : games) {
        GameFrames frames;
        frames.weekDate = date;
        frames.game = game;
        frames.balls = {{1, 1, 10, NoPins, false}};
        frames.total = 10;
        // A failed check returns from this helper only, so the calling test goes on; the failure
        // is still recorded.
        QVERIFY(TheExtraDatabase()->SaveFrames(Identity, frames));
    }
}

// Reduces the stored games to pairs of date and game number, which is all these tests compare. A
// failed read returns the pair -1, -1, which no test expects, so it cannot be mistaken for an
// empty database.
std::vector<std::pair<double, int>> StoredFrames()
{
    std::vector<GameFrames> games;
    if (!TheExtraDatabase()->FramesOf(Identity, games)) return {{-1.0, -1}};
    std::vector<std::pair<double, int>> out;
    for (const GameFrames& game : games) out.emplace_back(game.weekDate, game.game);
    return out;
}

// Uses the same formula as LeagueOfWeeks, so WeekDate(5) is the date that week 5 has on file,
// October 1, 1996. It goes on naming that week after a deletion has moved it to slot 4.
double WeekDate(int w) { return FirstWeek + 7.0 * (w - 1); }

}  // namespace

void TestWeekEditors::weekFramesFollowDeleteAndNewDate()
{
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(10);
    // The identity goes in before the league is written and opened, so both the record on file and
    // the working copy carry it.
    lg.ExtraText[IdentityText] = Identity;
    QVERIFY(OpenOnly(fx, lg));
    // Two games for the week to be deleted and one for the next week: the deletion has to remove
    // every game of week 4 and nothing of week 5.
    StoreFrames({{WeekDate(4), 1}, {WeekDate(4), 2}, {WeekDate(5), 1}});

    fx.prompter().expectMessage(Answer::Yes);
    DeleteWeekCommand(4);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // Frames belong to a date, not to a slot number. Week 5 moves to slot 4, but its frames are
    // still found under its own date.
    QCOMPARE(StoredFrames(), (std::vector<std::pair<double, int>>{{WeekDate(5), 1}}));

    // The week that was week 5 is now in slot 4; a new date takes its frames along.
    RunEditor(
        fx, "frmEditWeek",
        [](QDialog& d) {
            // Only the year changes, so October 1, 1996 becomes October 1, 1990.
            Child<QComboBox>(d, "cboYear")->setCurrentIndex(0);
            Click(d, "btnSave");
        },
        [] { EditWeekCommand(4); });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const double moved = StoredLeague(fx).week(4).WeekDate;
    // Makes sure the date really changed. With an unchanged date the comparison below would
    // succeed without any frames being moved.
    QVERIFY(moved != WeekDate(5));
    QCOMPARE(StoredFrames(), (std::vector<std::pair<double, int>>{{moved, 1}}));
}

void TestWeekEditors::frameRemovalThatFailsIsToldAndTheWeekStaysDeleted()
{
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(10);
    lg.ExtraText[IdentityText] = Identity;
    QVERIFY(OpenOnly(fx, lg));
    // A damaged database cannot be opened.
    QFile damaged(fx.path(QString::fromLatin1(ExtraDatabaseName)));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    // Closing the file puts the bytes on disk before the command tries to open the database.
    damaged.close();

    fx.prompter().expectMessage(Answer::Yes);
    // Two messages come in turn: the question about deleting, then the error about the frames. The
    // text is left open with nullopt because only its start and the file name in it are checked
    // below.
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(ExtraDatabaseErrorTitle));
    DeleteWeekCommand(4);
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& shown = fx.prompter().asked().back();
    QVERIFY2(shown.text.startsWith(QString::fromLatin1(ExtraDatabaseNotFollowedText)), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QString::fromLatin1(ExtraDatabaseName)), qPrintable(shown.text));
    // The week is removed from the datafile even though its frames could not be, so the failure
    // does not bring it back.
    QCOMPARE(WeeksBowled(StoredLeague(fx)), std::int16_t(9));
}

// ---------------------------------------------------------------------------
// Cells without a week, failures

void TestWeekEditors::commandsIgnoreCellsWithoutWeek()
{
    pvtest::ProgramFixture fx;
    QVERIFY(OpenOnly(fx, LeagueOfWeeks(10)));

    // Rows beyond the bowled weeks and columns beyond the games per week
    // (the series and average columns) have nothing to edit.
    EditWeekCommand(11);
    // Weeks and games count from 1, so 0 is outside on the low side. With 10 weeks of 3 games,
    // week 11 and game 4 are the first ones outside on the high side, and week 100 lies past the
    // last slot of the record.
    EditWeekCommand(0);
    EditGameCommand(11, 1);
    EditGameCommand(3, 4);
    EditGameCommand(3, 0);
    DeleteWeekCommand(11);
    DeleteWeekCommand(100);

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    // Not even a question may appear. An editor or a request to confirm would mean that the
    // command went ahead for a cell with nothing in it.
    QVERIFY(fx.prompter().asked().empty());
}

void TestWeekEditors::failedSaveIsShownAndWorkingCopyReadBack_data()
{
    QTest::addColumn<int>("command");    // 0 week editor, 1 game editor, 2 delete week
    QTest::addColumn<QString>("entry");  // the editor's entry, still shown after the failure

    QTest::newRow("week editor") << 0 << "6.5";
    QTest::newRow("game editor") << 1 << "299";
    QTest::newRow("delete week") << 2 << "";
}

void TestWeekEditors::failedSaveIsShownAndWorkingCopyReadBack()
{
    QFETCH(int, command);
    QFETCH(QString, entry);
    const QString what = QString::fromLatin1(SaveFailureText);
    pvtest::ProgramFixture fx;
    League lg = LeagueOfWeeks(10);
    // Gives the working copy a value that differs from the file as soon as the league is opened,
    // which tests whether reading back after the failure applies the same change again.
    lg.week(2).WeekLanes = "Unknown";
    QVERIFY(OpenOnly(fx, lg));
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    const QByteArray before = DatafileBytes(fx);
    // Folders where the datafile's journal and temporary copy go make every
    // save fail, whoever runs the test.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
    // A file cannot be created or put in place where a folder has the same name. The folders are
    // made once the league is open, so the failure strikes the command under test.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));

    auto expectFailure = [&] {
        fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(SaveFailureTitle));
    };
    // Delete week has no editor that could stay open, so the flag starts as true for it and the
    // check shared by all three commands holds. The two editor cases overwrite it.
    bool openAfterFailure = command == 2;
    QString keptEntry;
    switch (command) {
    case 0:
        RunEditor(
            fx, "frmEditWeek",
            [&](QDialog& d) {
                Retype(Child<QComboBox>(d, "cboPointsWon")->lineEdit(), "6.5");
                // Queued right before the click that saves. The text is left open because it ends
                // with a reason that depends on the system, and the fixed part is checked after
                // the switch.
                expectFailure();
                Click(d, "btnSave");
                // A failed save keeps the editor open with the entry in it, so the user can try
                // again without typing it anew.
                openAfterFailure = d.isVisible();
                keptEntry = Child<QComboBox>(d, "cboPointsWon")->currentText();
                Click(d, "btnCancel");
            },
            [] { EditWeekCommand(2); });
        break;
    case 1:
        RunEditor(
            fx, "frmEditGame",
            [&](QDialog& d) {
                Retype(Child<QLineEdit>(d, "txtGameScore"), "299");
                expectFailure();
                Click(d, "btnSave");
                openAfterFailure = d.isVisible();
                keptEntry = Child<QLineEdit>(d, "txtGameScore")->text();
                Click(d, "btnCancel");
            },
            [] { EditGameCommand(2, 1); });
        break;
    default:
        // The yes to the question must be queued before the failure message, as the save is only
        // tried once the deletion is confirmed.
        fx.prompter().expectMessage(Answer::Yes);
        expectFailure();
        DeleteWeekCommand(2);
        break;
    }

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    const pvtest::Asked& shown = fx.prompter().asked().back();
    QVERIFY2(shown.text.startsWith(what + "\n\n"), qPrintable(shown.text));
    QVERIFY(shown.text.size() > what.size() + 2);  // the reason follows
    QCOMPARE(shown.icon, Icon::Critical);
    QVERIFY(openAfterFailure);
    QCOMPARE(keptEntry, entry);
    QCOMPARE(DatafileBytes(fx), before);
    // The working copy is the datafile's league as an open league holds it,
    // lanes "Unknown" included: nothing unsaved is left in it.
    League onFile = StoredLeague(fx);
    // Without this step the record read from disk would still say "Unknown" for week 2 where the
    // open league has "1-2", and the comparison would fail for a reason that has nothing to do
    // with the save.
    ApplyLaneConditionDefaults(onFile);
    QVERIFY(CurrentLeague.league == onFile);
    // All three views are refreshed for each command, the week editor included, although its
    // successful save leaves the graphs out. Reading back replaces the whole working copy, so
    // everything drawn from it has to be drawn again.
    QCOMPARE(fx.viewLog(), AfterGameEdit);
}

// Supplies main() with a QApplication, which the dialogs need. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header, so its
// generated code has to be compiled here.
QTEST_MAIN(TestWeekEditors)
#include "test_weekeditors.moc"
