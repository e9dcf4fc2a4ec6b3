/*
 * Drives the League Setup editor through its real menu or toolbar action and checks what reaches
 * the datafile, the working copy in CurrentLeague and the views. Each test starts a fresh
 * ProgramFixture, writes two leagues, opens record 2 and hands RunEditor a function that types,
 * clicks and closes the modal dialog. Afterwards the stored league is read back and compared as a
 * map of texts, or the whole datafile is compared byte for byte when nothing may have changed.
 * CurrentLeague is shared global state, so StartWithLeagueOpen has to run before a test reads or
 * changes it. The handicap and frames tests also follow the league's identity into the extra
 * database.
 */
#include <cmath>
#include <functional>
#include <map>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/store.h"
#include "league/leaguesetup.h"
#include "support/handicapleague.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;
using pvtest::Click;
using pvtest::DatafileBytes;
using pvtest::DatafilePath;
using pvtest::Find;
using pvtest::RunModal;
using pvtest::StoredLeague;

namespace {

// Entry c becomes ExtraText(FirstLaneConditionText + c) and shows in tabLaneType(c), so the order
// here matters: "Heavy Oil Pattern" is entry 1, which is ExtraText(91). With 17 characters it
// exceeds the 10 that the other lane boxes allow.
const char* const LaneNames[LaneConditions] = {"Unsure", "Heavy Oil Pattern", "Oily",    "Average",
                                               "Dry",    "Very Dry",          "Unstable"};

// The league the editor opens (record 2). Its pins adjustment and one lane
// condition name are wider than their boxes, its points lost hold more
// digits than the general number format shows, and its start date lies
// before the first year of the lists.
League SetupLeague()
{
    League lg;
    lg.LeagueDescription.setUtf8("Winter League 1996-97");
    lg.BowlerName.setUtf8("Pat Bowler");
    lg.HouseName.setUtf8("Sunset Lanes");
    lg.LeagueName.setUtf8("Tuesday Mixed");
    lg.LeagueDayTime.setUtf8("Tuesday 7pm");
    lg.TeamName.setUtf8("Pin Pals");
    const char* members[] = {"Ann", "Bob", "Cy", "Di", "Ed"};
    // TeamMember counts from 1 and the array from 0, hence m - 1: "Ann" becomes member 1 and "Ed"
    // member 5.
    for (int m = 1; m <= MemberCount; ++m) lg.TeamMember[std::size_t(m)].setUtf8(members[m - 1]);
    lg.GamesPerWeek = 3;
    // Only balls 1 and 2 are named. The boxes of the unnamed balls show "Unassigned", a text that
    // must not find its way into the record when the editor saves.
    lg.BallName[1].setUtf8("Hammer");
    lg.BallName[2].setUtf8("Spare Ball");
    lg.StartDate = DateSerial(1985, 9, 3);
    lg.EndDate = DateSerial(1996, 4, 20);
    lg.SeasonGoal = 180;
    // Far above 300 pins for each of the 9 adjustment games, which would be 2700. An entry like
    // that is refused when typed, so this value also shows that a stored figure the user leaves
    // alone is neither checked nor cut.
    lg.AdjPins = 123456;
    lg.AdjGames = 9;
    lg.AdjWeeks = 3;
    lg.AdjPointsWon = 2.5f;
    // The next float above 3, about 3.0000002, which six digits show as "3". Reading the box back
    // would give exactly 3, so a save that took untouched boxes at face value would change the
    // datafile's bytes.
    lg.AdjPointsLost = std::nextafter(3.0f, 4.0f);
    for (int c = 0; c < LaneConditions; ++c)
        lg.ExtraText[std::size_t(FirstLaneConditionText + c)].setUtf8(LaneNames[c]);
    // The editor has no box for the folder in these tests. It is filled so that a save which
    // dropped it would show in Fields.
    lg.ExtraText[FolderText].setUtf8("Winter");
    lg.week(1).WeekDate = DateSerial(1996, 9, 3);
    // Gives scores of 180, 190 and 200, so that there is week data a setup save could damage.
    for (int g = 1; g <= 3; ++g) lg.week(1).Score[std::size_t(g)] = std::int16_t(170 + 10 * g);
    return lg;
}

// Record 1, the neighbour of the edited league. Its bytes show whether a save stays within its own
// record.
League OtherLeague()
{
    League lg;
    lg.LeagueDescription.setUtf8("Summer Fun");
    lg.ExtraText[FolderText].setUtf8("Summer");
    lg.GamesPerWeek = 3;
    return lg;
}

// Trailing blanks are dropped so that the padding of a stored field does not count as a
// difference. Leading blanks stay, so an entry saved without trimming, such as "  Summer 1997",
// still fails a comparison.
QString RightTrimmed(const std::string& raw)
{
    QString s = QString::fromStdString(Utf8FromCp1252(raw));
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// Every setup field as text, texts with their leading blanks.
std::map<QString, QString> Fields(const League& lg)
{
    // The keys are the names the rows of changeIsSaved_data use in their "field" column, so the
    // two must be kept in step. Dates take 17 digits, enough to tell any two doubles apart. The
    // points use the default six digits, so a tiny change such as 3.0000002 to 3 shows only where
    // the datafile's bytes are compared.
    std::map<QString, QString> f{
        {"LeagueDescription", RightTrimmed(lg.LeagueDescription.raw())},
        {"BowlerName", RightTrimmed(lg.BowlerName.raw())},
        {"HouseName", RightTrimmed(lg.HouseName.raw())},
        {"LeagueName", RightTrimmed(lg.LeagueName.raw())},
        {"LeagueDayTime", RightTrimmed(lg.LeagueDayTime.raw())},
        {"TeamName", RightTrimmed(lg.TeamName.raw())},
        {"GamesPerWeek", QString::number(lg.GamesPerWeek)},
        {"StartDate", QString::number(lg.StartDate, 'g', 17)},
        {"EndDate", QString::number(lg.EndDate, 'g', 17)},
        {"SeasonGoal", QString::number(lg.SeasonGoal)},
        {"AdjPins", QString::number(lg.AdjPins)},
        {"AdjGames", QString::number(lg.AdjGames)},
        {"AdjWeeks", QString::number(lg.AdjWeeks)},
        {"AdjPointsWon", QString::number(lg.AdjPointsWon)},
        {"AdjPointsLost", QString::number(lg.AdjPointsLost)},
        {"ExtraText(99)", RightTrimmed(lg.ExtraText[FolderText].raw())},
    };
    for (int m = 1; m <= MemberCount; ++m)
        f[QStringLiteral("TeamMember(%1)").arg(m)] = RightTrimmed(lg.TeamMember[std::size_t(m)].raw());
    // Starts at ball 0 although the editor has no box for it, so that a change to that entry is
    // noticed too.
    for (int i = 0; i < BallCount; ++i)
        f[QStringLiteral("BallName(%1)").arg(i)] = RightTrimmed(lg.BallName[std::size_t(i)].raw());
    for (int c = 0; c < LaneConditions; ++c)
        f[QStringLiteral("ExtraText(%1)").arg(FirstLaneConditionText + c)] =
            RightTrimmed(lg.ExtraText[std::size_t(FirstLaneConditionText + c)].raw());
    return f;
}

// A whole second, which file systems with coarse times can still give back exactly, and long past,
// so a write during the test cannot leave the same time behind.
const QDateTime OldTime(QDate(2001, 1, 1), QTime(12, 0));

// The program with SetupLeague open, the datafile dated OldTime so that any
// write shows in its time as well as in its bytes.
frmMain& StartWithLeagueOpen(pvtest::ProgramFixture& fx)
{
    // The order sets the record numbers: OtherLeague becomes record 1 and SetupLeague record 2,
    // the number opened below and read back by the tests.
    if (!fx.writeDatafile({OtherLeague(), SetupLeague()})) qWarning("datafile not written");
    QFile file(DatafilePath(fx));
    // The time is set through an open file because setFileTime needs one. It comes after
    // writeDatafile, whose own write would otherwise replace it.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(OldTime, QFileDevice::FileModificationTime))
        qWarning("datafile time not set");
    file.close();
    frmMain& w = fx.createMainWindow();
    InstallLeagueSetup(w);
    CurrentLeague.recordNumber = 2;
    if (!OpenLeague()) qWarning("league not opened");
    SetLeagueOpenState();
    // Logging is asked for last, once the league is open, so that the counts in the tests stand
    // for what the editor causes and not for the opening of the league.
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs});
    return w;
}

// Queues the editor in the script with `drive` acting on it, then runs
// `command` (mnuLeagueSetup or the toolbar's tbSetUp). Returns the
// editor's result code, -1 when it was not shown.
int RunEditor(pvtest::ProgramFixture& fx, frmMain& w, const std::function<void(QDialog&)>& drive,
              const QString& command = QString::fromLatin1(mnuLeagueSetup))
{
    // The trigger does not return until the modal editor has closed, so `drive` acts on it in the
    // meantime and has to end by saving or cancelling. A failed QVERIFY inside `drive` leaves only
    // that function, not the test around it.
    return RunModal(fx, QStringLiteral("frmEditLeague"), drive, [&] { w.Action(command)->trigger(); });
}

// Brings the tab holding `w` to the front, as a click on the tab does.
void ShowTabOf(QDialog& d, QWidget* w)
{
    auto* tabs = d.findChild<QTabWidget*>();
    QVERIFY(tabs != nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        // The pages are the tab widget's direct contents, and a box may sit deeper inside one, so
        // the page is found by ancestry and not by comparing parents.
        if (!tabs->widget(i)->isAncestorOf(w)) continue;
        // A real mouse click on the middle of the tab sends the events a user would cause, which
        // setting the current index would not.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        QCOMPARE(tabs->currentIndex(), i);
        return;
    }
    QFAIL("no tab holds the control");
}

// Replaces the box's text by typing, leaving the focus in the box.
void Type(QDialog& d, const QString& box, const QString& text)
{
    QLineEdit* edit = Find<QLineEdit>(d, box);
    QVERIFY2(edit != nullptr, qPrintable(box));
    // The tab comes first because a box on a hidden page cannot take the focus, and the keys below
    // are meant for a box that has it.
    ShowTabOf(d, edit);
    edit->setFocus();
    // Selecting all and pressing Delete empties the box before the typing, so an empty `text` is a
    // way to clear it. Typing also keeps to the box's maximum length, as it does for a user.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Checks three separate things: the bytes, the file time, which betrays a write of identical
// bytes, and the view log, which must be empty. It holds only if nothing was saved since
// StartWithLeagueOpen, so tests that call SaveLeague themselves cannot use it afterwards.
void ExpectNothingWritten(const pvtest::ProgramFixture& fx, const QByteArray& before)
{
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(QFileInfo(DatafilePath(fx)).lastModified(), OldTime);
    QCOMPARE(fx.viewLog().size(), std::size_t(0));
}

}  // namespace

// Qt Test calls init and cleanup around every row of every test, so each row has a fixture of its
// own and no row depends on the one before it. The functions ending in _data supply the rows and
// are not run as tests.
class TestEditLeague : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<pvtest::ProgramFixture>(); }
    void cleanup()
    {
        // The prompter is examined before the fixture goes, because its record of failures goes
        // with it. This is where a test fails for prompts that did not go as it had scripted them.
        QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
        m_fx.reset();
    }

    void opensWithTheLeague_data();
    void opensWithTheLeague();
    void noChangeWritesNothing_data();
    void noChangeWritesNothing();
    void changeIsSaved_data();
    void changeIsSaved();
    void numberBoxReadOnLeaving_data();
    void numberBoxReadOnLeaving();
    void gamesArrows_data();
    void gamesArrows();
    void pickedDates();
    void fewerGamesTakeTheirFramesAlong();
    void entryRefused_data();
    void entryRefused();
    void failedSaveKeepsEditorAndDatafile();
    void handicapStored_data();
    void handicapStored();
    void handicapRefused_data();
    void handicapRefused();

private:
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

// Both ways into the editor run the same checks. A plain char pointer streamed into a QString
// column is stored as a QString, so QFETCH can ask for that type.
void TestEditLeague::opensWithTheLeague_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("menu") << mnuLeagueSetup;
    QTest::newRow("toolbar") << tbSetUp;
}

// Compares the freshly opened editor with SetupLeague control by control, then cancels, which must
// come back as Rejected.
void TestEditLeague::opensWithTheLeague()
{
    QFETCH(QString, command);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);

    const int result = RunEditor(
        fx, w,
        [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("League Setup"));
            auto* tabs = d.findChild<QTabWidget*>();
            QCOMPARE(tabs->currentIndex(), 0);
            QCOMPARE(tabs->tabText(0), QString("League Info"));
            QCOMPARE(tabs->tabText(1), QString("League Options"));
            QCOMPARE(tabs->tabText(2), QString("Team Info"));
            QCOMPARE(Find<QPushButton>(d, "btnSave")->text(), QString("&Save"));
            QCOMPARE(Find<QPushButton>(d, "btnCancel")->text(), QString("&Cancel"));

            struct Box {
                const char* name;
                const char* text;
                int maxLength;
            };
            // The last column is the maximum length, which has to grow with a stored text that is
            // longer than usual. QLineEdit cuts text beyond its maximum, so a limit of 10 would
            // turn the 17 characters of "Heavy Oil Pattern" into "Heavy Oil ", and saving could
            // then lose the rest.
            const Box boxes[] = {
                {"tabSeason", "Winter League 1996-97", 45},
                {"tabBowler", "Pat Bowler", 40},
                {"tabHouse", "Sunset Lanes", 40},
                {"tabLeagueName", "Tuesday Mixed", 40},
                {"tabLeagueDay", "Tuesday 7pm", 40},
                {"tabBallName(1)", "Hammer", 15},
                {"tabBallName(2)", "Spare Ball", 15},
                {"tabBallName(3)", "Unassigned", 15},
                {"tabBallName(5)", "Unassigned", 15},
                {"tabLaneType(0)", "Unsure", 10},
                {"tabLaneType(1)", "Heavy Oil Pattern", 17},
                {"tabLaneType(6)", "Unstable", 10},
                {"tabSeasonGoal", "180", 3},
                {"tabAdjPins", "123456", 6},
                {"tabAdjGames", "9", 4},
                {"tabAdjWeeks", "3", 2},
                {"tabAdjPointsWon", "2.5", 4},
                {"tabAdjPointsLost", "3", 4},
                {"tabTeam", "Pin Pals", 40},
                {"tabTeamMember(1)", "Ann", 20},
                {"tabTeamMember(5)", "Ed", 20},
            };
            for (const Box& b : boxes) {
                QLineEdit* box = Find<QLineEdit>(d, QString::fromLatin1(b.name));
                QVERIFY2(box != nullptr, b.name);
                QCOMPARE(box->text(), QString::fromLatin1(b.text));
                QCOMPARE(box->maxLength(), b.maxLength);
            }
            // Ball 0 has no box. The boxes are numbered like the record's entries, so
            // tabBallName(1) is BallName(1).
            QVERIFY(Find<QLineEdit>(d, "tabBallName(0)") == nullptr);
            QCOMPARE(Find<QLabel>(d, "tabNumGames")->text(), QString("3"));

            // 1985 lies before the lists: the first year shows.
            const std::pair<const char*, const char*> lists[] = {
                {"tabStartMonth", "September"}, {"tabStartDay", "3"}, {"tabStartYear", "1990"},
                {"tabEndMonth", "April"},       {"tabEndDay", "20"},  {"tabEndYear", "1996"},
            };
            for (const auto& [name, text] : lists) {
                QComboBox* list = Find<QComboBox>(d, QString::fromLatin1(name));
                QVERIFY2(list != nullptr, name);
                QCOMPARE(list->currentText(), QString::fromLatin1(text));
                // A list that cannot be edited limits the user to its own entries, so no text
                // needs checking there.
                QVERIFY(!list->isEditable());
            }
            QCOMPARE(Find<QComboBox>(d, "tabStartYear")->itemText(0), QString("1990"));
            Click(d, "btnCancel");
        },
        command);
    QCOMPARE(result, int(QDialog::Rejected));
}

// Each row types something that differs as text but comes to the stored value: "180x" is read up
// to the x and gives 180, "9.0" gives 9, and blanks around a name are trimmed.
void TestEditLeague::noChangeWritesNothing_data()
{
    QTest::addColumn<QString>("box");  // "" for none
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing touched") << ""
                                     << "";
    QTest::newRow("blanks around the description") << "tabSeason"
                                                   << "  Winter League 1996-97  ";
    QTest::newRow("blanks around a ball name") << "tabBallName(1)"
                                               << " Hammer ";
    QTest::newRow("blanks around a team member") << "tabTeamMember(2)"
                                                 << "Bob   ";
    QTest::newRow("goal typed again") << "tabSeasonGoal"
                                      << "180";
    QTest::newRow("goal 180x") << "tabSeasonGoal"
                               << "180x";
    QTest::newRow("points won typed again") << "tabAdjPointsWon"
                                            << "2.5";
    QTest::newRow("games adjustment 9.0") << "tabAdjGames"
                                          << "9.0";
}

// Saving must compare values and not just notice that a box was touched. The editor still closes
// as Accepted, but the file, its time, the views and the working copy stay as they were. The start
// date of 1985, shown as 1990, and the points lost of 3.0000002, shown as 3, must therefore
// survive a save too.
void TestEditLeague::noChangeWritesNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const QByteArray before = DatafileBytes(fx);
    const std::map<QString, QString> working = Fields(CurrentLeague.league);

    const int result = RunEditor(fx, w, [&](QDialog& d) {
        if (!box.isEmpty()) Type(d, box, typed);
        Click(d, "btnSave");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    ExpectNothingWritten(fx, before);
    QCOMPARE(Fields(CurrentLeague.league), working);
}

// One changed box a row, with the one field it may alter and the text stored for it. The last
// column says whether the graphs are drawn again: the goal, the pins and the games ask for that,
// while the names, the weeks and the points do not.
void TestEditLeague::changeIsSaved_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("redraw");
    QTest::newRow("team name") << "tabTeam"
                               << "Strike Force"
                               << "TeamName"
                               << "Strike Force" << false;
    QTest::newRow("description trimmed") << "tabSeason"
                                         << "  Summer 1997 "
                                         << "LeagueDescription"
                                         << "Summer 1997" << false;
    QTest::newRow("bowler") << "tabBowler"
                            << "Sam"
                            << "BowlerName"
                            << "Sam" << false;
    QTest::newRow("house") << "tabHouse"
                           << "Bowl-O-Rama"
                           << "HouseName"
                           << "Bowl-O-Rama" << false;
    QTest::newRow("league name") << "tabLeagueName"
                                 << "Mixed"
                                 << "LeagueName"
                                 << "Mixed" << false;
    QTest::newRow("league day emptied") << "tabLeagueDay"
                                        << ""
                                        << "LeagueDayTime"
                                        << "" << false;
    QTest::newRow("team member") << "tabTeamMember(3)"
                                 << "  Cyd  "
                                 << "TeamMember(3)"
                                 << "Cyd" << false;
    QTest::newRow("goal") << "tabSeasonGoal"
                          << "200"
                          << "SeasonGoal"
                          << "200" << true;
    // The goal is limited and not refused: 350 is stored as 300 and the -5 of the next row as 0.
    // Other number boxes answer a value out of range with a message instead.
    QTest::newRow("goal 350 limited") << "tabSeasonGoal"
                                      << "350"
                                      << "SeasonGoal"
                                      << "300" << true;
    QTest::newRow("goal -5 limited") << "tabSeasonGoal"
                                     << "-5"
                                     << "SeasonGoal"
                                     << "0" << true;
    // A half does not go up here: 2.5 is stored as 2.
    QTest::newRow("goal 2.5 rounded") << "tabSeasonGoal"
                                      << "2.5"
                                      << "SeasonGoal"
                                      << "2" << true;
    QTest::newRow("pins") << "tabAdjPins"
                          << "2000"
                          << "AdjPins"
                          << "2000" << true;
    // Seven games would allow only 7 x 300 = 2100 pins, yet the stored 123456 stays and no message
    // comes, because the pins box itself was not changed.
    QTest::newRow("games 7x") << "tabAdjGames"
                              << "7x"
                              << "AdjGames"
                              << "7" << true;
    QTest::newRow("weeks") << "tabAdjWeeks"
                           << "5"
                           << "AdjWeeks"
                           << "5" << false;
    QTest::newRow("points won") << "tabAdjPointsWon"
                                << "4.5"
                                << "AdjPointsWon"
                                << "4.5" << false;
    QTest::newRow("points lost") << "tabAdjPointsLost"
                                 << "0"
                                 << "AdjPointsLost"
                                 << "0" << false;
    QTest::newRow("ball emptied") << "tabBallName(2)"
                                  << ""
                                  << "BallName(2)"
                                  << "" << false;
    QTest::newRow("ball named") << "tabBallName(5)"
                                << "Pearl"
                                << "BallName(5)"
                                << "Pearl" << false;
    // Emptying a lane name stores an empty text and does not bring back a standard name. Box 1
    // belongs to ExtraText(91), as the lane texts start at 90.
    QTest::newRow("lane name emptied") << "tabLaneType(1)"
                                       << ""
                                       << "ExtraText(91)"
                                       << "" << false;
    QTest::newRow("lane name") << "tabLaneType(6)"
                               << "Burnt"
                               << "ExtraText(96)"
                               << "Burnt" << false;
}

// Proves that the edited field changed and that nothing else did, in the datafile and in the
// working copy alike.
void TestEditLeague::changeIsSaved()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(bool, redraw);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    // The first RecordSize bytes are record 1, the league that is not being edited.
    const QByteArray otherBefore = DatafileBytes(fx).left(qsizetype(RecordSize));

    const int result = RunEditor(fx, w, [&](QDialog& d) {
        Type(d, box, typed);
        Click(d, "btnSave");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));

    // The expectation starts from the untouched league with one entry replaced, so a second field
    // altered by the save fails the comparison. That covers values the editor cannot show exactly,
    // such as the 1985 start date.
    std::map<QString, QString> expected = Fields(SetupLeague());
    // The key must exist already. A misspelt field name in a row would otherwise be added to the
    // map by the assignment below, and the comparison would fail without pointing to the row.
    QVERIFY(expected.count(field) == 1);
    expected[field] = stored;
    const League saved = StoredLeague(fx, 2);
    QCOMPARE(Fields(saved), expected);
    // Fields leaves out the weeks, so they are compared separately.
    QVERIFY(saved.Week == SetupLeague().Week);
    QCOMPARE(Fields(CurrentLeague.league), expected);
    QCOMPARE(DatafileBytes(fx).left(qsizetype(RecordSize)), otherBefore);
    QCOMPARE(fx.viewCount(View::RefreshSummary), 1);
    QCOMPARE(fx.viewCount(View::FillScoresGrid), 1);
    // The summary and the grid are refreshed once for any change, the graphs only when the changed
    // value is one they need.
    QCOMPARE(fx.viewCount(View::RedrawGraphs), redraw ? 1 : 0);
}

// What a number box shows once the focus leaves it. Reading stops at the first character that does
// not fit, so "12abc" gives 12 and "1,5" gives 1, but blanks are skipped, so "1 2" gives 12. Text
// with no number at its start gives 0.
void TestEditLeague::numberBoxReadOnLeaving_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("7x") << "tabAdjGames"
                        << "7x"
                        << "7";
    QTest::newRow("12abc") << "tabAdjPins"
                           << "12abc"
                           << "12";
    QTest::newRow("abc") << "tabAdjPins"
                         << "abc"
                         << "0";
    QTest::newRow("emptied") << "tabAdjWeeks"
                             << ""
                             << "0";
    QTest::newRow("1,5") << "tabAdjPins"
                         << "1,5"
                         << "1";
    QTest::newRow("1 2") << "tabAdjPins"
                         << "1 2"
                         << "12";
    // Leaving the box only reads the number and keeps it as it is. The range is checked on saving,
    // where the same -9 is refused.
    QTest::newRow("-9") << "tabAdjWeeks"
                        << "-9"
                        << "-9";
    QTest::newRow("2.5 in a whole-number box") << "tabAdjGames"
                                               << "2.5"
                                               << "2";
    QTest::newRow("goal 350, limited on saving") << "tabSeasonGoal"
                                                 << "350"
                                                 << "350";
    QTest::newRow("1e30 kept to what the box shows") << "tabAdjPins"
                                                     << "1e30"
                                                     << "99999";
    QTest::newRow("points 2.5") << "tabAdjPointsWon"
                                << "2.5"
                                << "2.5";
    // The number is -0.25, but the box holds four characters, so "-0.25" is cut to "-0.2".
    QTest::newRow("points -.25") << "tabAdjPointsWon"
                                 << "-.25"
                                 << "-0.2";
    QTest::newRow("points 1e-3") << "tabAdjPointsLost"
                                 << "1e-3"
                                 << "0";
    QTest::newRow("points 9e9") << "tabAdjPointsLost"
                                << "9e9"
                                << "9999";
}

// Leaves the box with Tab and looks at its text, then cancels, so the reading of a box must not
// touch the working copy by itself.
void TestEditLeague::numberBoxReadOnLeaving()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const QByteArray before = DatafileBytes(fx);
    const std::map<QString, QString> working = Fields(CurrentLeague.league);

    RunEditor(fx, w, [&](QDialog& d) {
        d.activateWindow();
        // Qt gives a widget the focus only in an active window. Without this wait hasFocus would
        // be false from the start, and the check after the Tab key would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Type(d, box, typed);
        QLineEdit* edit = Find<QLineEdit>(d, box);
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), shown);
        // "&Cancel" discards the entry.
        Click(d, "btnCancel");
        QVERIFY(!d.isVisible());
    });
    ExpectNothingWritten(fx, before);
    QCOMPARE(Fields(CurrentLeague.league), working);
}

// SetupLeague has 3 games, so 8 clicks up would make 11 and stop at 9, and 5 clicks down stop at
// 1. In the third row one click down from the stop gives 8, which shows that clicks beyond the
// limit are not counted.
void TestEditLeague::gamesArrows_data()
{
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("games");
    QTest::newRow("up stops at 9") << 8 << 0 << 9;
    QTest::newRow("down stops at 1") << 0 << 5 << 1;
    QTest::newRow("up at 9, then down") << 8 << 1 << 8;
    QTest::newRow("up and back down") << 1 << 1 << 3;
}

// The label follows the clicks at once, while the record changes only on saving.
void TestEditLeague::gamesArrows()
{
    QFETCH(int, ups);
    QFETCH(int, downs);
    QFETCH(int, games);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const QByteArray before = DatafileBytes(fx);

    RunEditor(fx, w, [&](QDialog& d) {
        QLabel* shown = Find<QLabel>(d, "tabNumGames");
        ShowTabOf(d, shown);
        for (int i = 0; i < ups; ++i) Click(d, "tabGamesUp");
        for (int i = 0; i < downs; ++i) Click(d, "tabGamesDn");
        QCOMPARE(shown->text(), QString::number(games));
        Click(d, "btnSave");
    });
    // Up once and down once ends at the stored 3, which counts as no change even though the arrows
    // were used.
    if (games == 3) {
        ExpectNothingWritten(fx, before);
        return;
    }
    QCOMPARE(int(StoredLeague(fx, 2).GamesPerWeek), games);
    QCOMPARE(fx.viewCount(View::FillScoresGrid), 1);
    QCOMPARE(fx.viewCount(View::RedrawGraphs), 1);
}

// Frames are filed in the extra database by league identity, week date and game number, apart from
// the datafile. Lowering the number of games must remove those of the games that are gone, and
// raising it must leave them all.
void TestEditLeague::fewerGamesTakeTheirFramesAlong()
{
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const std::string id = "0123456789abcdef0123456789abcdef";
    // The identity is set and saved before any frames are stored, so that the league in the
    // datafile and its frames carry the same one.
    CurrentLeague.league.ExtraText[IdentityText] = id;
    QVERIFY(SaveLeague());
    const double date = CurrentLeague.league.week(1).WeekDate;
    for (int game = 1; game <= 3; ++game) {
        GameFrames frames;
        frames.weekDate = date;
        frames.game = game;
        frames.balls = {{1, 1, 10, NoPins, false}};
        frames.total = 10;
        QVERIFY(TheExtraDatabase()->SaveFrames(id, frames));
    }
    // Lists the game numbers that still have frames under this identity. A failed read gives an
    // empty list, which matches neither expectation below.
    const auto gamesStored = [&] {
        std::vector<GameFrames> games;
        std::vector<int> numbers;
        if (TheExtraDatabase()->FramesOf(id, games))
            for (const GameFrames& game : games) numbers.push_back(game.game);
        return numbers;
    };
    // Runs the editor a second time within one test. The arrows start from the number the previous
    // run saved, not from SetupLeague's 3.
    const auto setGames = [&](int ups, int downs) {
        RunEditor(fx, w, [&](QDialog& d) {
            ShowTabOf(d, Find<QLabel>(d, "tabNumGames"));
            for (int i = 0; i < ups; ++i) Click(d, "tabGamesUp");
            for (int i = 0; i < downs; ++i) Click(d, "tabGamesDn");
            Click(d, "btnSave");
        });
    };
    // From 3 to 4 games: nothing may be removed.
    setGames(1, 0);
    QCOMPARE(gamesStored(), (std::vector<int>{1, 2, 3}));
    // From 4 down to 1 game: the frames of games 2 and 3 go, those of game 1 stay.
    setGames(0, 3);
    QCOMPARE(int(StoredLeague(fx, 2).GamesPerWeek), 1);
    QCOMPARE(gamesStored(), (std::vector<int>{1}));
}

// Each row holds an entry that must be refused, the exact message and title, and a correction. The
// correction has to differ from the value in SetupLeague, since the test ends by requiring that
// the datafile changed.
void TestEditLeague::entryRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("corrected");

    // A character that Windows-1252, the encoding of the stored texts, does not contain.
    const QString snowman = QString::fromUtf8("\u2603");
    // Builds the message from the name it gives the box, such as "Ball 3". The blanks at the end
    // of the text belong to the message, as it is compared as a whole.
    auto unstorable = [&](const char* name) {
        return QStringLiteral("%1 cannot hold the character \"%2\". Please type it without that character.   ")
            .arg(QLatin1String(name), snowman);
    };
    QTest::newRow("description") << "tabSeason"
                                 << "Winter " + snowman << unstorable("League Description") << "Invalid Character"
                                 << "Winter";
    QTest::newRow("ball name") << "tabBallName(3)"
                               << "Comet " + snowman << unstorable("Ball 3") << "Invalid Character"
                               << "Comet";
    QTest::newRow("team member") << "tabTeamMember(5)" << snowman << unstorable("Team Member 5") << "Invalid Character"
                                 << "Eve";
    // SetupLeague holds 9 adjustment games.
    const QString pins = "Total Pins must be a number from 0 to 2700 (300 for each of the Total Games).   ";
    // 3000 is over the limit of 9 x 300 = 2700, and the correction to 2700 shows that the limit
    // itself is accepted.
    QTest::newRow("pins above 300 a game") << "tabAdjPins"
                                           << "3000" << pins << "Total Pins"
                                           << "2700";
    QTest::newRow("pins 1e30") << "tabAdjPins"
                               << "1e30" << pins << "Total Pins"
                               << "0";
    // The correction to 10 games is saved although the stored 123456 pins exceed 10 x 300 = 3000,
    // because only a changed pins box is checked.
    QTest::newRow("games negative") << "tabAdjGames"
                                    << "-5"
                                    << "Total Games must be a number from 0 to 32767.   "
                                    << "Total Games"
                                    << "10";
    QTest::newRow("weeks negative") << "tabAdjWeeks"
                                    << "-9"
                                    << "Total Weeks must be a number from 0 to 32767.   "
                                    << "Total Weeks"
                                    << "4";
    QTest::newRow("points negative") << "tabAdjPointsWon"
                                     << "-.25"
                                     << "Points Won must be a number from 0 to 9999.   "
                                     << "Points Won"
                                     << "1";
}

// A refused entry names its box; the editor stays open on the box's tab
// with the entry, and nothing is written until it is corrected.
void TestEditLeague::entryRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, corrected);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const QByteArray before = DatafileBytes(fx);

    const int result = RunEditor(fx, w, [&](QDialog& d) {
        QLineEdit* edit = Find<QLineEdit>(d, box);
        // QTest types Latin-1 only; other characters are pasted.
        if (typed.toLatin1() == typed.toUtf8())
            Type(d, box, typed);
        else {
            ShowTabOf(d, edit);
            edit->setText(typed);
        }
        // Goes to the tab of tabTeam before saving, or to that of tabSeason if tabTeam is the box
        // under test. For a box on another page the refusal then has to bring its tab back to the
        // front.
        ShowTabOf(
            d, Find<QLineEdit>(d, "tabTeam") == edit ? Find<QLineEdit>(d, "tabSeason") : Find<QLineEdit>(d, "tabTeam"));
        // The answer must be waiting before the click, because the message appears while the click
        // is still being handled.
        fx.prompter().expectMessage(Answer::Ok, message, title);
        Click(d, "btnSave");
        QVERIFY(d.isVisible());
        QCOMPARE(d.findChild<QTabWidget*>()->currentWidget()->isAncestorOf(edit), true);
        // Asks the dialog for its focus widget, which is known even when the window is not the
        // active one, unlike hasFocus.
        QCOMPARE(d.focusWidget(), edit);
        QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
        ExpectNothingWritten(fx, before);

        Type(d, box, corrected);
        Click(d, "btnSave");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The size stays the same because the record is replaced in its place and none is added.
    QCOMPARE(DatafileBytes(fx).size(), before.size());
    QVERIFY(DatafileBytes(fx) != before);
}

// The counterpart to the date that is left alone: an untouched start date keeps its 1985, but
// picking a month takes the whole date from the lists. September 3, 1985 shows with the year 1990,
// so choosing October stores October 3, 1990.
void TestEditLeague::pickedDates()
{
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);

    RunEditor(fx, w, [&](QDialog& d) {
        // A date the user picks is the date the lists show: 1985 shows as 1990.
        Find<QComboBox>(d, "tabStartMonth")->setCurrentIndex(9);  // October
        // List positions count from 0, so 20 is day 21, one day after the stored end date.
        Find<QComboBox>(d, "tabEndDay")->setCurrentIndex(20);
        Click(d, "btnSave");
    });
    const League saved = StoredLeague(fx, 2);
    QCOMPARE(saved.StartDate, DateSerial(1990, 10, 3));
    QCOMPARE(saved.EndDate, DateSerial(1996, 4, 21));
    // Dates do not make the graphs draw again.
    QCOMPARE(fx.viewCount(View::RedrawGraphs), 0);
}

// A save that cannot write must leave the datafile and the working copy as they were and keep the
// editor open with the user's entries, so that the same click works once the cause is gone.
void TestEditLeague::failedSaveKeepsEditorAndDatafile()
{
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const QByteArray before = DatafileBytes(fx);
    const std::map<QString, QString> working = Fields(CurrentLeague.league);
    // Writes go through "pvale.jnl" or "pvale.new"; folders of those names stop every one.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));

    RunEditor(fx, w, [&](QDialog& d) {
        Type(d, "tabTeam", "Strike Force");
        // The goal is changed as well because the team name alone would not redraw the graphs,
        // which the last check counts.
        Type(d, "tabSeasonGoal", "200");
        fx.prompter().expectMessage(Answer::Ok, {}, QString::fromLatin1(SaveFailureTitle));
        Click(d, "btnSave");
        const pvtest::Asked& report = fx.prompter().asked().back();
        QCOMPARE(report.icon, Icon::Critical);
        QVERIFY2(report.text.startsWith(QString::fromLatin1(SaveFailureText)), qPrintable(report.text));
        QVERIFY2(report.text.contains(QString::fromLatin1(DatafileName)), qPrintable(report.text));
        QVERIFY(d.isVisible());
        // ExpectNothingWritten does not fit here, as the failed save does refresh the views. The
        // bytes and the time are therefore compared directly.
        QCOMPARE(DatafileBytes(fx), before);
        QCOMPARE(QFileInfo(DatafilePath(fx)).lastModified(), OldTime);
        // The views show the datafile's league again, which the working copy is.
        QCOMPARE(fx.viewCount(View::RefreshSummary), 1);
        QCOMPARE(Fields(CurrentLeague.league), working);
        // Starts the counts again, so that the check at the end sees only the save that succeeds.
        fx.clearViewLog();
        QCOMPARE(Find<QLineEdit>(d, "tabTeam")->text(), QString("Strike Force"));

        // The entries are still there to be saved once writing works.
        QVERIFY(QDir(fx.folder()).rmdir(QString::fromLatin1(TemporaryDatafileName)));
        QVERIFY(QDir(fx.folder()).rmdir(QString::fromLatin1(JournalName)));
        Click(d, "btnSave");
        QVERIFY(!d.isVisible());
    });
    const League saved = StoredLeague(fx, 2);
    QCOMPARE(QString::fromStdString(saved.TeamName.utf8()), QString("Strike Force"));
    QCOMPARE(int(saved.SeasonGoal), 200);
    QCOMPARE(fx.viewCount(View::RedrawGraphs), 1);
}

// The basis and percentage are always given, while an empty maximum or entering average means that
// there is none. The rows cover a league without a handicap and one that already has 220 at 90%.
void TestEditLeague::handicapStored_data()
{
    QTest::addColumn<bool>("before");  // the league bowls with 220 at 90% already
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("entering");
    QTest::newRow("turned on") << false << true << "220"
                               << "90"
                               << ""
                               << "";
    QTest::newRow("with a maximum and an entering average") << false << true << "210"
                                                            << "80"
                                                            << "40"
                                                            << "173";
    QTest::newRow("changed") << true << true << "230"
                             << "100"
                             << ""
                             << "180";
    QTest::newRow("turned off") << true << false << "220"
                                << "90"
                                << ""
                                << "";
}

// The settings go into the extra database by the league's identity; a
// league without one is given one and saved with it first. The views follow.
void TestEditLeague::handicapStored()
{
    QFETCH(bool, before);
    QFETCH(bool, on);
    QFETCH(QString, basis);
    QFETCH(QString, percentage);
    QFETCH(QString, maximum);
    QFETCH(QString, entering);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    if (before) {
        // Stores the settings first and saves the league after, so the datafile also holds the
        // identity under which the settings are filed.
        QVERIFY(pvtest::StoreHandicap(CurrentLeague.league, pvtest::Handicap(220, 90)));
        QVERIFY(SaveLeague().ok());
    }
    // Kept for the rows with an earlier handicap, where the editor must go on using this identity.
    // A new one would cut the league off from what is stored under the old.
    const std::string identity = LeagueIdentityOf(CurrentLeague.league);

    const int result = RunEditor(fx, w, [&](QDialog& d) {
        auto* check = d.findChild<QCheckBox*>(QStringLiteral("chkHandicap"));
        QVERIFY(check != nullptr);
        QCOMPARE(check->isChecked(), before);
        QCOMPARE(Find<QLineEdit>(d, "txtHandicapBasis")->isEnabled(), before);
        // The boxes are enabled only while the check box is on, so it is switched on for the
        // typing even in the row that turns the handicap off. The wanted state is set after the
        // last box.
        check->setChecked(true);
        Type(d, "txtHandicapBasis", basis);
        Type(d, "txtHandicapPercentage", percentage);
        Type(d, "txtHandicapMaximum", maximum);
        Type(d, "txtEnteringAverage", entering);
        check->setChecked(on);
        Click(d, "btnSave");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));

    const League stored = StoredLeague(fx, 2);
    QVERIFY(!LeagueIdentityOf(stored).empty());
    if (before) QCOMPARE(LeagueIdentityOf(stored), identity);
    // The working copy must carry the identity that was saved, or a later save from memory would
    // break the link to the settings.
    QCOMPARE(LeagueIdentityOf(CurrentLeague.league), LeagueIdentityOf(stored));
    // The expectation is read from the same texts by ReadHandicapBoxes, which must accept them
    // all. The test thus checks the way from the boxes to the stored settings, not the rules for
    // reading them.
    HandicapSettings expected;
    QVERIFY(ReadHandicapBoxes(on, basis.toStdString(), percentage.toStdString(), maximum.toStdString(),
                              entering.toStdString(), expected)
                .box == HandicapBox::None);
    ResetExtraDatabase();
    QCOMPARE(HandicapOfLeague(stored), expected);
    QVERIFY(fx.viewLog().size() > 0);
}

// The refused values lie just outside their ranges, such as 149 for a basis from 150, and the
// corrections include the limits 150 and 100. These boxes want whole numbers only, so "30x" is
// refused, whereas the goal box reads "180x" as 180.
void TestEditLeague::handicapRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("corrected");
    QTest::newRow("basis") << "txtHandicapBasis"
                           << "149"
                           << "Handicap Basis must be a whole number from 150 to 300."
                           << "150";
    QTest::newRow("percentage") << "txtHandicapPercentage"
                                << "0"
                                << "Handicap Percentage must be a whole number from 1 to 100."
                                << "100";
    QTest::newRow("maximum") << "txtHandicapMaximum"
                             << "0"
                             << "Handicap Maximum must be empty or a whole number from 1 to 300."
                             << "";
    QTest::newRow("entering average") << "txtEnteringAverage"
                                      << "30x"
                                      << "Entering Average must be empty or a whole number from 0 to 300."
                                      << "175";
}

// A refused handicap box is named; the editor stays open on it and nothing
// is written, neither the league nor the extra database, until it is
// corrected.
void TestEditLeague::handicapRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, corrected);
    pvtest::ProgramFixture& fx = *m_fx;
    frmMain& w = StartWithLeagueOpen(fx);
    const QByteArray before = DatafileBytes(fx);

    const int result = RunEditor(fx, w, [&](QDialog& d) {
        // Only one box is typed into after this, and correcting it is enough to save, so the
        // others must already hold acceptable values when the handicap is switched on.
        d.findChild<QCheckBox*>(QStringLiteral("chkHandicap"))->setChecked(true);
        Type(d, box, typed);
        // Puts another page in front where the box is not on this one, so that the refusal has to
        // bring the right tab back.
        ShowTabOf(d, Find<QLineEdit>(d, "tabSeason"));
        fx.prompter().expectMessage(Answer::Ok, message, QStringLiteral("Handicap"));
        Click(d, "btnSave");
        QVERIFY(d.isVisible());
        QLineEdit* edit = Find<QLineEdit>(d, box);
        QVERIFY(d.findChild<QTabWidget*>()->currentWidget()->isAncestorOf(edit));
        QCOMPARE(d.focusWidget(), edit);
        QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
        ExpectNothingWritten(fx, before);
        // The extra database must not even be created by a refused save, so its file is looked for
        // by name.
        QVERIFY(!QFileInfo::exists(fx.path(QString::fromLatin1(ExtraDatabaseName))));

        Type(d, box, corrected);
        Click(d, "btnSave");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Looks the handicap up through the league read back from the datafile, which succeeds only if
    // the identity was saved along with the settings.
    QVERIFY(HandicapOfLeague(StoredLeague(fx, 2)).on);
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestEditLeague)
#include "test_editleague.moc"
