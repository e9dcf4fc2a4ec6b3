/*
 * Drives the new-league wizard as a user would, mostly by clicks and keystrokes, and checks its
 * pages, its questions and the league it appends to the datafile. Each test puts a datafile in
 * place, starts the program with a folder selected and calls RunWizard with a lambda that works
 * the open dialog. Checks inside the lambda see the wizard while it runs; those after the call see
 * the stored record, the tree and CurrentLeague. Answers to prompts and messages must be queued on
 * the fixture's prompter before the click that raises them. The fixture and the fixed clock are
 * set up anew for each test function and data row.
 */
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/clock.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/store.h"
#include "league/leaguesetup.h"
#include "seasons/seasontree.h"
#include "support/handicapleague.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;
using pvtest::Click;
using pvtest::DatafileBytes;
using pvtest::Find;
using pvtest::LeagueIn;
using pvtest::RecordBytesOf;
using pvtest::RunModal;
using pvtest::StartProgram;

namespace {

// These are the season folders that the tests look up through FolderKey, so the same text has to
// serve in the league and in the tree.
const QString Winter = QStringLiteral("Winter");
const QString Summer = QStringLiteral("Summer");

// Winter holds leagues 1 and 3, Summer league 2.
std::vector<League> ThreeLeagues()
{
    // The order fixes the record numbers. Three leagues are stored, so a league appended by the
    // wizard is record 4 and its tree node has the key "key4".
    return {LeagueIn("League A", Winter, 1), LeagueIn("League B", Summer, 1), LeagueIn("League C", Winter, 1)};
}

// League n as LoadLeague reads it; the store is left as it was.
League StoredLeague(int n)
{
    // LoadLeague takes its record number from CurrentLeague and leaves the league there, so the
    // whole state is set aside. Without putting it back, a later check of recordNumber or of the
    // selection would see this helper's work instead of the wizard's.
    const CurrentLeagueState kept = CurrentLeague;
    CurrentLeague.recordNumber = std::int16_t(n);
    const Status loaded = LoadLeague();
    const League league = CurrentLeague.league;
    CurrentLeague = kept;
    // A failed load gives a warning in the test output and does not stop the test. The league
    // returned is then whatever CurrentLeague.league held after the call.
    if (!loaded) qWarning("%s", loaded.reason.c_str());
    return league;
}

// The program as it starts, with the folder `folder` selected in the tree.
frmMain& StartWithFolderSelected(pvtest::ProgramFixture& fx, const QString& folder)
{
    frmMain& w = StartProgram(fx);
    InstallLeagueSetup(w);
    // Moving the selection selects the node as a click does, without the
    // risk of two tests' clicks on one spot making a double click.
    if (QTreeWidgetItem* node = NodeWithKey(TreeOf(w), FolderKey(folder))) TreeOf(w).setCurrentItem(node);
    // A folder that is not in the tree leaves the selection as the start of the program made it;
    // no error is raised here.
    return w;
}

// Reads the page from the first word of the label, so "11 of 12" gives 11. A missing label, or a
// first word that is not a number, gives 0.
int PageOf(QDialog& d)
{
    const QLabel* label = Find<QLabel>(d, QStringLiteral("lblPage"));
    return label != nullptr ? label->text().section(QLatin1Char(' '), 0, 0).toInt() : 0;
}

// Reads the page again after each click, so it works from any page and stops at the wanted one. At
// most 11 clicks are made each way, enough for 1 to 12; if a page refuses to be left, the loop
// ends and the comparison reports it.
void GoToPage(QDialog& d, int n)
{
    // The same button is "&Finish" on the last page. Asking for a page beyond the last one would
    // therefore press Finish instead of turning a page.
    for (int guard = 0; PageOf(d) < n && guard < 11; ++guard) Click(d, QStringLiteral("btnNext"));
    for (int guard = 0; PageOf(d) > n && guard < 11; ++guard) Click(d, QStringLiteral("btnBack"));
    QCOMPARE(PageOf(d), n);
}

// Replaces the whole entry of a box: everything is selected and deleted before the new text is
// typed. An empty text sends no further keys, so it leaves the box cleared, which the "emptied"
// rows rely on.
void Type(QDialog& d, int page, const char* box, const QString& text)
{
    GoToPage(d, page);
    QLineEdit* edit = Find<QLineEdit>(d, QString::fromLatin1(box));
    QVERIFY2(edit != nullptr, box);
    edit->selectAll();
    // Key events make the line edit emit textEdited as for a user, which setText() does not do.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Ties a required box to its page and to the prompt that Finish shows when the box is empty, so
// that one index selects all that belongs together.
struct Required {
    int page;
    const char* box;
    const char* prompt;
    const char* title;
};
// The entries stand in page order, which is also the order in which Finish asks for the missing
// texts. Entry k belongs to RequiredAnswers[k], so both arrays have to be changed together.
const Required RequiredTexts[] = {
    {2, "txtSeason", "You must enter a Season name!", "Season Name"},
    {3, "txtBowler", "You must enter a Bowler name!", "Bowler Name"},
    {4, "txtHouse", "You must enter a Bowling Center!", "House Name"},
    {5, "txtLeagueName", "You must enter a League Name!", "League Name"},
    {6, "txtTeamName", "You must enter a Team Name!", "Team Name"},
};
// Valid texts for the boxes of RequiredTexts, by the same index. They fit their fields uncut, so a
// test can compare the stored text with them directly.
const char* const RequiredAnswers[] = {"Winter 2024", "Pat Bowler", "Sunset Lanes", "Tuesday Mixed", "Pin Pals"};

// Types the five required texts, leaving out the one at `skip` (-1 for none).
void FillRequired(QDialog& d, int skip = -1)
{
    // Five is the length of both RequiredTexts and RequiredAnswers. The same bound stands in the
    // tests that loop over them, so a sixth required text means changing those loops too.
    for (int k = 0; k < 5; ++k)
        if (k != skip) Type(d, RequiredTexts[k].page, RequiredTexts[k].box, QString::fromLatin1(RequiredAnswers[k]));
}

// Presses Finish on page 11 and does not check that the wizard closes, since several tests expect
// it to stop. The caption check holds only while the handicap page is not asked for; with twelve
// pages this button still reads "&Next >" on page 11, and those tests press it themselves.
void Finish(QDialog& d)
{
    GoToPage(d, 11);
    QCOMPARE(Find<QPushButton>(d, QStringLiteral("btnNext"))->text(), QString("&Finish"));
    Click(d, QStringLiteral("btnNext"));
}

// Queues the wizard's window in the script with `drive` acting on it, then
// runs "Create A New &League". Returns the wizard's result code.
int RunWizard(pvtest::ProgramFixture& fx, frmMain& w, const std::function<void(QDialog&)>& drive)
{
    // A QCOMPARE or QVERIFY that fails inside `drive` returns from `drive` alone. The test goes on
    // after this call, unless it asks QTest::currentTestFailed() as the first test does.
    return RunModal(fx, QStringLiteral("WizLeague"), drive,
                    [&] { SeasonManagerAction(w, mnuSeasonNewLeague)->trigger(); });
}

}  // namespace

// Qt Test runs the private slots as tests and treats some names specially: init and cleanup run
// around each test and data row, and a slot ending in _data supplies the rows for the slot it is
// named after. A new test must be declared among these slots to be run.
class TestWizLeague : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fx = std::make_unique<pvtest::ProgramFixture>();
        // The wizard offers today's date as start and end of the season. With the clock fixed, the
        // expected dates and combo box entries can be written out as 15 March 2024.
        FixClock(DateSerial(2024, 3, 15));
    }
    void cleanup()
    {
        // The clock is released first because QVERIFY2 returns from cleanup when it fails, and the
        // date must not stay fixed for what runs afterwards.
        UnfixClock();
        // The prompter's failures are collected here for every test, so the test bodies queue what
        // they expect and need no check of their own.
        QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
        m_fx.reset();
    }

    void finishWithDefaultsStoresNewLeague();
    void afterFinishNewLeagueIsTheSelection();
    void requiredTextLeftEmpty_data();
    void requiredTextLeftEmpty();
    void requiredTextsAnsweredInPrompts();
    void gamesArrowsStayWithinOneToNine_data();
    void gamesArrowsStayWithinOneToNine();
    void ballNaming_data();
    void ballNaming();
    void pagesAndCaptions();
    void welcomePageNamesACommandThatExists();
    void cancel_data();
    void cancel();
    void numbersStored_data();
    void numbersStored();
    void numbersRefused_data();
    void numbersRefused();
    void unstorableTextRefused();
    void seasonNameHolds45Characters();
    void datesPicked();
    void failedAppendKeepsWizardOpen();
    void handicapPageOnlyWhenAskedFor();
    void handicapRefused();

private:
    // Owns the fixture of the running test or data row. The tests hold plain references to it,
    // which are valid until cleanup resets it.
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

// Fills in only the required texts, so that everything else in the new record shows the wizard's
// defaults. The record is compared as a whole with an encoded League, then read back through
// LoadLeague, then checked byte by byte at its offsets, since a mistake shared by encoding and
// decoding would pass the first two.
void TestWizLeague::finishWithDefaultsStoresNewLeague()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.useSampleDatafile());
    // The folder is taken from the sample data itself, so the test does not depend on a particular
    // name being in it.
    DeriveSeasonFolders();
    QVERIFY(!SeasonFolderList.empty());
    const QString folder = FolderNameOf(SeasonFolderList.front());
    frmMain& w = StartWithFolderSelected(fx, folder);
    // Count and bytes are taken after the program has started, so that only what the wizard does
    // lies between them and the later checks.
    const int leaguesBefore = LeagueCount();
    const QByteArray before = DatafileBytes(fx);
    // Logging begins just before the wizard runs, so the view counts checked at the end leave out
    // what happened during the start.
    fx.logViews({View::RefreshSummary, View::CloseGraphWindows});

    const int result = RunWizard(fx, w, [&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QString("New Season Wizard"));
        FillRequired(d);
        // A season name typed longer than the box takes keeps its first 45
        // characters, all that the field holds.
        Type(d, 2, "txtSeason", QString(46, QLatin1Char('S')));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Without this stop, a failure inside the lambda would be followed by checks of a record that
    // may never have been appended.
    if (QTest::currentTestFailed()) return;

    QCOMPARE(LeagueCount(), leaguesBefore + 1);
    // Records are numbered from 1, so the number of the appended league equals the new count.
    const int n = leaguesBefore + 1;
    // Appending must leave the existing records alone: the old file has to be the unchanged
    // beginning of the new one.
    QCOMPARE(DatafileBytes(fx).left(before.size()), before);

    // Starting from the cleared league means that every field not set below is expected to keep
    // its cleared value, including fields that no page of the wizard shows.
    League expected = ClearedLeague();
    expected.LeagueDescription.setUtf8(std::string(45, 'S'));
    expected.BowlerName.setUtf8("Pat Bowler");
    expected.HouseName.setUtf8("Sunset Lanes");
    expected.LeagueName.setUtf8("Tuesday Mixed");
    expected.TeamName.setUtf8("Pin Pals");
    // From here on the values are the wizard's own defaults: three games, both dates from the
    // fixed clock and a goal of 175.
    expected.GamesPerWeek = 3;
    expected.StartDate = DateSerial(2024, 3, 15);
    expected.EndDate = DateSerial(2024, 3, 15);
    expected.SeasonGoal = 175;
    // The league belongs to the folder that was selected when the wizard started; its name is kept
    // in the extra text numbered FolderText.
    expected.ExtraText[FolderText].setUtf8(folder.toStdString());
    const QByteArray record = RecordBytesOf(fx, n);
    const RecordBytes encoded = EncodeRecord(expected);
    QCOMPARE(record, QByteArray(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size())));
    QVERIFY(StoredLeague(n) == expected);

    // The empty values spelled out in the stored bytes themselves.
    QCOMPARE(record.mid(qsizetype(offsets::LeagueDescription), 45), QByteArray(45, 'S'));
    // Ball names are 15 bytes each, padded with blanks. Name 0 is "Unknown", while names 1 to 5
    // belong to the wizard's five check boxes and read "Unassigned" until a ball is named.
    QCOMPARE(record.mid(qsizetype(offsets::BallName), 15), QByteArray("Unknown        "));
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(record.mid(qsizetype(offsets::BallName + 15 * std::size_t(i)), 15), QByteArray("Unassigned     "));
    QCOMPARE(quint8(record[qsizetype(offsets::GamesPerWeek)]), quint8(3));
    // 175 is hexadecimal AF, stored with the low byte first. The length is given because the
    // second byte is zero and would otherwise end the string.
    QCOMPARE(record.mid(qsizetype(offsets::SeasonGoal), 2), QByteArray("\xAF\x00", 2));
    QCOMPARE(record.mid(qsizetype(offsets::AdjPins), 16), QByteArray(16, '\0'));
    // Covers everything between the two offsets in one comparison, which relies on WeekPointsWon
    // lying before GamesPerWeek in the record.
    QCOMPARE(record.mid(qsizetype(offsets::WeekPointsWon), qsizetype(offsets::GamesPerWeek - offsets::WeekPointsWon)),
             QByteArray(qsizetype(offsets::GamesPerWeek - offsets::WeekPointsWon), '\0'));
    // Weeks count from 1 but their slots start at offset 0, hence wk - 1. Dates are 8 bytes apart,
    // lanes 7 and notes 150, so the lanes of week 3 begin 14 bytes after those of week 1.
    for (int wk = 1; wk <= WeekSlots; ++wk) {
        double date = 0;
        // Copied byte by byte because the field may lie at an address that is not aligned for a
        // double.
        std::memcpy(&date, record.constData() + offsets::WeekDate + 8 * std::size_t(wk - 1), 8);
        QCOMPARE(date, EmptyDate);
        QCOMPARE(record.mid(qsizetype(offsets::WeekLanes + 7 * std::size_t(wk - 1)), 7), QByteArray("1-2    "));
        QCOMPARE(record.mid(qsizetype(offsets::WeekNotes + 150 * std::size_t(wk - 1)), 150), QByteArray(150, ' '));
        for (int g = 1; g <= MaxGames; ++g) {
            // One cell number serves all three tables: scores take two bytes per cell, ball and
            // lane condition one. An empty score is FF FF, which keeps it apart from a score of 0,
            // while the other two use 0 for empty.
            const std::size_t cell = offsets::cell(wk, g);
            QCOMPARE(record.mid(qsizetype(offsets::Score + 2 * cell), 2), QByteArray("\xFF\xFF", 2));
            QCOMPARE(quint8(record[qsizetype(offsets::BallUsed + cell)]), quint8(0));
            QCOMPARE(quint8(record[qsizetype(offsets::LaneCond + cell)]), quint8(0));
        }
    }
    // Extra texts count from 1 and are 40 bytes wide. All those before the folder's must be blank,
    // so that nothing but the folder name was written there.
    for (int t = 1; t < FolderText; ++t)
        QCOMPARE(record.mid(qsizetype(offsets::ExtraText + 40 * std::size_t(t - 1)), 40), QByteArray(40, ' '));
    // Text t starts at 40 * (t - 1), so the offset 40 * 98 is that of text 99, which holds the
    // folder. The padding is trimmed before the comparison.
    QCOMPARE(TrimmedText(QString::fromLatin1(record.mid(qsizetype(offsets::ExtraText + 40 * 98), 40))), folder);

    // League nodes are keyed by record number, so the new node can be found without knowing its
    // place in the tree.
    QTreeWidgetItem* node = NodeWithKey(TreeOf(w), QStringLiteral("key%1").arg(n));
    QVERIFY(node != nullptr);
    QCOMPARE(node->parent(), NodeWithKey(TreeOf(w), FolderKey(folder)));
    QCOMPARE(node->parent()->indexOfChild(node), node->parent()->childCount() - 1);
    QCOMPARE(node->text(0), QString(45, QLatin1Char('S')));
    // An index equal to the node count means that the new league was numbered last of all nodes,
    // not just last within its folder.
    QCOMPARE(NodeIndex(*node), NodeCount(TreeOf(w)));

    // Creating a league does not open it: the loaded league is still the cleared one, and the
    // command that closes a league stays disabled.
    QVERIFY(CurrentLeague.league == ClearedLeague());
    // The summary may be refreshed more than once, so only a lower limit is checked; the graph
    // windows must be closed exactly once.
    QVERIFY(fx.viewCount(View::RefreshSummary) >= 1);
    QCOMPARE(fx.viewCount(View::CloseGraphWindows), 1);
    QVERIFY(!w.Action(mnuLeagueClose)->isEnabled());
}

// Starts on the Summer folder and checks that the selection, the highlight and the current record
// number all move to the new league, so that the next command acts on what the user sees.
void TestWizLeague::afterFinishNewLeagueIsTheSelection()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Summer);
    QTreeWidgetItem* folder = NodeWithKey(TreeOf(w), FolderKey(Summer));
    // The index is kept as a number because the nodes do not outlive the wizard's run. The pointer
    // in `folder` must not be used after it until it has been looked up again.
    const int folderIndex = NodeIndex(*folder);
    QCOMPARE(int(CurrentLeague.selectedNodeIndex), folderIndex);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        Finish(d);
    });
    QCOMPARE(LeagueCount(), 4);
    QVERIFY(NodeWithKey(TreeOf(w), QStringLiteral("key4")) != nullptr);
    QTreeWidgetItem* league = NodeWithKey(TreeOf(w), QStringLiteral("key4"));
    // The tree was built again, so its folder is a new node with the same key and index.
    folder = NodeWithKey(TreeOf(w), FolderKey(Summer));
    QCOMPARE(league->parent(), folder);
    QCOMPARE(NodeIndex(*folder), folderIndex);
    // The new league is shown: its folder open, the league highlighted and selected.
    QVERIFY(folder->isExpanded());
    QCOMPARE(TreeOf(w).selectedItems(), QList<QTreeWidgetItem*>{league});
    QCOMPARE(int(CurrentLeague.selectedNodeIndex), NodeIndex(*league));
    QCOMPARE(int(CurrentLeague.recordNumber), 4);

    // Deleting now asks about the league that is highlighted.
    fx.prompter().expectMessage(Answer::No, QString("Are you sure you want to permanently remove this League?  "),
                                league->text(0));
    // The question carries the name of the highlighted league, which shows that Delete works on
    // the same selection. It is answered No, so the count stays at 4.
    SeasonManagerAction(w, mnuSeasonDelete)->trigger();
    QCOMPARE(LeagueCount(), 4);
}

// Gives two rows for each required box. An answer of three blanks counts as no answer, just like
// an empty one, although it is shown in the box as it was given.
void TestWizLeague::requiredTextLeftEmpty_data()
{
    QTest::addColumn<int>("blank");
    QTest::addColumn<QString>("answer");
    for (int k = 0; k < 5; ++k) {
        QTest::addRow("%s, empty answer", RequiredTexts[k].box) << k << "";
        QTest::addRow("%s, blank answer", RequiredTexts[k].box) << k << "   ";
    }
}

// Leaves one required box empty and answers its prompt with nothing. Finish must then stop without
// storing anything, and work once the box is filled in.
void TestWizLeague::requiredTextLeftEmpty()
{
    QFETCH(int, blank);
    QFETCH(QString, answer);
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    const QByteArray before = DatafileBytes(fx);
    const int nodes = NodeCount(TreeOf(w));
    const Required& r = RequiredTexts[blank];

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d, blank);
        // Only this one prompt is queued: the other four texts are filled in and must not be asked
        // for.
        fx.prompter().expectInput(answer, QString::fromLatin1(r.prompt), QString::fromLatin1(r.title));
        Finish(d);
        // Finish stopped: still open on page 11, nothing stored, the box
        // shows the answer.
        QVERIFY(d.isVisible());
        QCOMPARE(PageOf(d), 11);
        QCOMPARE(DatafileBytes(fx), before);
        QCOMPARE(NodeCount(TreeOf(w)), nodes);
        QCOMPARE(Find<QLineEdit>(d, QString::fromLatin1(r.box))->text(), answer);
        // The goal still shows its default, so the stopped Finish has not reset entries on other
        // pages.
        QCOMPARE(Find<QLineEdit>(d, "txtGoal")->text(), QString("175"));

        // The user corrects the box and presses "&Finish" again.
        Type(d, r.page, r.box, QString::fromLatin1(RequiredAnswers[blank]));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(LeagueCount(), 4);
    const League stored = StoredLeague(4);
    QCOMPARE(QString::fromStdString(stored.LeagueDescription.utf8()), QString(RequiredAnswers[0]));
    QCOMPARE(QString::fromStdString(stored.TeamName.utf8()), QString(RequiredAnswers[4]));
}

// Leaves all five boxes empty, so that a single press of Finish raises all five prompts and their
// answers go into the record.
void TestWizLeague::requiredTextsAnsweredInPrompts()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    // Answers are stored as given: not trimmed, cut to the field's width (a
    // season name may use all 45 characters, more than the box takes).
    const QString longSeason = QString(44, QLatin1Char('x')) + QStringLiteral("yz");
    // The season has 46 characters and loses only the "z", which shows that the cut comes right
    // after the 45th. The league name is cut from 45 characters to 40. The blanks before "Pat" are
    // kept; the one after "Lanes" cannot be told from the padding.
    const QStringList answers{longSeason, "  Pat", "Sunset Lanes ", QString(45, QLatin1Char('L')), "Pins"};

    RunWizard(fx, w, [&](QDialog& d) {
        // An optional box is filled in as well, to show that typed entries and prompted answers
        // end up in the same record.
        Type(d, 5, "txtLeagueDay", "Tuesday 7pm");
        // All answers are queued before Finish, in the order of RequiredTexts, because the prompts
        // follow one another within one click.
        for (int k = 0; k < 5; ++k)
            fx.prompter().expectInput(answers[k], QString::fromLatin1(RequiredTexts[k].prompt),
                                      QString::fromLatin1(RequiredTexts[k].title));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(LeagueCount(), 4);
    const League stored = StoredLeague(4);
    // raw() gives the field at its full width, so the shorter texts are compared with their
    // padding to 40 characters, while the season fills its 45 without any.
    QCOMPARE(QByteArray::fromStdString(stored.LeagueDescription.raw()), QString(44, 'x').toLatin1() + "y");
    QCOMPARE(QByteArray::fromStdString(stored.BowlerName.raw()), QByteArray("  Pat").leftJustified(40, ' '));
    QCOMPARE(QByteArray::fromStdString(stored.HouseName.raw()), QByteArray("Sunset Lanes").leftJustified(40, ' '));
    QCOMPARE(QByteArray::fromStdString(stored.LeagueName.raw()), QByteArray(40, 'L'));
    QCOMPARE(QByteArray::fromStdString(stored.LeagueDayTime.raw()), QByteArray("Tuesday 7pm").leftJustified(40, ' '));
    QCOMPARE(QByteArray::fromStdString(stored.TeamName.raw()), QByteArray("Pins").leftJustified(40, ' '));
    QCOMPARE(NodeWithKey(TreeOf(w), QStringLiteral("key4"))->text(0), QString(44, 'x') + "y");
}

// The arrows start from 3 and must stop at the limits, not count on behind them. In "up at 9, then
// down", 12 ups stop at 9 and one down gives 8; a counter that had run on to 15 would give 14.
void TestWizLeague::gamesArrowsStayWithinOneToNine_data()
{
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("games");
    QTest::newRow("untouched") << 0 << 0 << 3;
    QTest::newRow("up past 9") << 12 << 0 << 9;
    QTest::newRow("down past 1") << 0 << 12 << 1;
    QTest::newRow("up at 9, then down") << 12 << 1 << 8;
    QTest::newRow("down at 1, then up") << 0 << 13 << 1;
}

// Makes all upward clicks before the downward ones, then checks the number both on the page and in
// the stored league.
void TestWizLeague::gamesArrowsStayWithinOneToNine()
{
    QFETCH(int, ups);
    QFETCH(int, downs);
    QFETCH(int, games);
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 7);
        QLabel* shown = Find<QLabel>(d, "wizNumGames");
        QCOMPARE(shown->text(), QString("3"));
        for (int i = 0; i < ups; ++i) Click(d, "wizGamesUp");
        for (int i = 0; i < downs; ++i) Click(d, "wizGamesDn");
        QCOMPARE(shown->text(), QString::number(games));
        Finish(d);
    });
    QCOMPARE(int(StoredLeague(4).GamesPerWeek), games);
}

// The caption shows the answer in full, while the record keeps 15 characters: "Storm Phaze II
// Pearl" is stored as "Storm Phaze II ". An empty answer stands for a cancelled prompt and leaves
// the ball unassigned and unchecked.
void TestWizLeague::ballNaming_data()
{
    QTest::addColumn<int>("ball");
    QTest::addColumn<QString>("answer");  // to the prompt of the first click
    QTest::addColumn<bool>("clickAgain");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("named") << 1 << "Hammer" << false << true << "Hammer" << QByteArray("Hammer         ");
    QTest::newRow("named as typed") << 3 << "  Spare  " << false << true << "  Spare  "
                                    << QByteArray("  Spare        ");
    QTest::newRow("long name") << 5 << "Storm Phaze II Pearl" << false << true << "Storm Phaze II Pearl"
                               << QByteArray("Storm Phaze II ");
    QTest::newRow("cancelled") << 2 << "" << false << false << "Unassigned" << QByteArray("Unassigned     ");
    QTest::newRow("named, then unchecked")
        << 4 << "Hammer" << true << false << "Unassigned" << QByteArray("Unassigned     ");
}

// Names one ball through its check box and checks the box, its caption and the stored names,
// including those of the balls that were not touched.
void TestWizLeague::ballNaming()
{
    QFETCH(int, ball);
    QFETCH(QString, answer);
    QFETCH(bool, clickAgain);
    QFETCH(bool, checked);
    QFETCH(QString, caption);
    QFETCH(QByteArray, stored);
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 8);
        const QString name = QStringLiteral("chkBall(%1)").arg(ball);
        QCheckBox* box = Find<QCheckBox>(d, name);
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QString("Unassigned"));
        // One prompt is queued even for the row that clicks twice, so the second click must
        // uncheck the box without asking.
        fx.prompter().expectInput(answer, QStringLiteral("Enter a description for ball # %1").arg(ball),
                                  QStringLiteral("Ball # %1").arg(ball));
        Click(d, name);
        if (clickAgain) Click(d, name);  // unchecking asks nothing
        QCOMPARE(box->isChecked(), checked);
        QCOMPARE(box->text(), caption);
        Finish(d);
    });
    const League league = StoredLeague(4);
    // Only the chosen ball may differ; the four others must still be unassigned.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(QByteArray::fromStdString(league.BallName[std::size_t(i)].raw()),
                 i == ball ? stored : QByteArray("Unassigned     "));
    QCOMPARE(QByteArray::fromStdString(league.BallName[0].raw()), QByteArray("Unknown        "));
}

// Walks through all pages once with Next and checks on each the label, the visible panel, the
// title, the buttons and the focus.
void TestWizLeague::pagesAndCaptions()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    struct Page {
        const char* panel;
        const char* title;
        const char* focus;  // nullptr: the focus is left alone
    };
    // Entry n - 1 describes page n. The order here is the page order that the page numbers in the
    // other tests depend on.
    const Page pages[11] = {
        {"pnlWelcome", "Welcome!", nullptr},
        {"pnlSeasonName", "Name this season", "txtSeason"},
        {"pnlBowlerName", "Bowler Name", "txtBowler"},
        {"pnlHouseName", "Bowling Center", "txtHouse"},
        {"pnlLeagueName", "League Data", "txtLeagueName"},
        {"pnlTeamName", "Team Name and Members", "txtTeamName"},
        {"pnlNumGames", "Weekly Games", nullptr},
        {"pnlBalls", "Ball set-Up", "chkBall(1)"},
        {"pnlDates", "Start/End Dates", "cboStartMonth"},
        {"pnlGoal", "Season Goal", "txtGoal"},
        {"pnlAdjustments", "Mid-Season Adjustment", "txtAdjPins"},
    };

    RunWizard(fx, w, [&](QDialog& d) {
        // QApplication::focusWidget() gives a widget only while a window of the program is active,
        // so the focus checks below need the dialog to be active first.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QPushButton* back = Find<QPushButton>(d, "btnBack");
        QPushButton* next = Find<QPushButton>(d, "btnNext");
        QCOMPARE(back->text(), QString("< &Back"));
        QCOMPARE(Find<QPushButton>(d, "btnCancel")->text(), QString("&Cancel"));
        QCOMPARE(Find<QLabel>(d, "lblPage")->text(), QString("1 of 11"));
        // Back is disabled on page 1, and a click on it must not change the page.
        QVERIFY(!back->isEnabled());
        Click(d, "btnBack");
        QCOMPARE(PageOf(d), 1);

        for (int n = 1; n <= 11; ++n) {
            // Page 1 is already shown, so the first round checks it without a click.
            if (n > 1) Click(d, "btnNext");
            QCOMPARE(Find<QLabel>(d, "lblPage")->text(), QStringLiteral("%1 of 11").arg(n));
            // Checks all eleven panels each time, so a panel left visible behind the current one
            // is found too.
            for (int k = 0; k < 11; ++k)
                QCOMPARE(Find<QWidget>(d, QString::fromLatin1(pages[k].panel))->isVisible(), k == n - 1);
            QWidget* panel = Find<QWidget>(d, QString::fromLatin1(pages[n - 1].panel));
            // A panel may hold several labels, so the title is recognized by its text together
            // with bold and italic type.
            bool titled = false;
            for (const QLabel* label : panel->findChildren<QLabel*>())
                titled = titled || (label->text() == QString::fromLatin1(pages[n - 1].title) && label->font().bold() &&
                                    label->font().italic());
            QVERIFY2(titled, pages[n - 1].panel);
            QCOMPARE(back->isEnabled(), n > 1);
            QCOMPARE(next->text(), n == 11 ? QString("&Finish") : QString("&Next >"));
            // The focus may arrive only after pending events have been handled, so the comparison
            // is retried for a while instead of made once.
            if (pages[n - 1].focus != nullptr)
                QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>(d, QString::fromLatin1(pages[n - 1].focus)));
        }
        // Going back from the last page must turn the caption from "&Finish" into "&Next >" again.
        Click(d, "btnBack");
        QCOMPARE(PageOf(d), 10);
        QCOMPARE(next->text(), QString("&Next >"));
        // The wizard is left by cancelling, since this test fills in nothing and wants no league
        // stored.
        fx.prompter().expectMessage(Answer::Yes, QString("Are you sure you wish to cancel?"), QString("Abort!"));
        Click(d, "btnCancel");
        QVERIFY(!d.isVisible());
    });
}

// The welcome page tells where to change the setup later: that command must
// be in the menu it names.
void TestWizLeague::welcomePageNamesACommandThatExists()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    QString welcome;
    RunWizard(fx, w, [&](QDialog& d) {
        for (const QLabel* label : Find<QWidget>(d, "pnlWelcome")->findChildren<QLabel*>()) welcome += label->text();
        // Only the answer is given, because the wording of the question is checked in cancel().
        fx.prompter().expectMessage(Answer::Yes);
        Click(d, "btnCancel");
    });

    // A text such as 'A' from the 'B' menu gives A as the command and B as the menu. The quotes
    // and the words between them are part of the pattern, so rewording the welcome page can stop
    // it from matching.
    const QRegularExpression named(QStringLiteral("'([^']+)' from the '([^']+)' menu"));
    QRegularExpressionMatchIterator it = named.globalMatch(welcome);
    // At least one command must be found, as the loop below would otherwise pass without checking
    // anything.
    QVERIFY2(it.hasNext(), qPrintable(welcome));
    // Menu texts contain "&" before the shortcut letter and the welcome text does not: "Create A
    // New &League" has to compare equal to "Create A New League".
    auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QMenu* menu = nullptr;
        // Looks at the menus of the menu bar and, below, at their direct entries; a command inside
        // a submenu would not be found.
        for (const QAction* top : w.menuBar()->actions())
            if (top->menu() != nullptr && plain(top->text()) == m.captured(2)) menu = top->menu();
        QVERIFY2(menu != nullptr, qPrintable(m.captured(2)));
        bool found = false;
        for (const QAction* item : menu->actions()) found = found || plain(item->text()) == m.captured(1);
        QVERIFY2(found, qPrintable(m.captured(0)));
    }
}

void TestWizLeague::cancel_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps the wizard") << int(Answer::No);
    QTest::newRow("Yes closes it") << int(Answer::Yes);
}

// Cancels from the middle of the wizard with entries made. No must keep page and entries, and Yes
// must close the wizard with file, tree and current record unchanged.
void TestWizLeague::cancel()
{
    QFETCH(int, answer);
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    const QByteArray before = DatafileBytes(fx);
    const int nodes = NodeCount(TreeOf(w));

    const int result = RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 7);
        // Raises the games from 3 to 4, so that a wizard that had been reset to its defaults could
        // be told from one that kept its state.
        Click(d, "wizGamesUp");
        fx.prompter().expectMessage(Answer(answer), QString("Are you sure you wish to cancel?"), QString("Abort!"));
        Click(d, "btnCancel");
        const pvtest::Asked& asked = fx.prompter().asked().back();
        QCOMPARE(asked.icon, Icon::Exclamation);
        QCOMPARE(asked.buttons, Buttons::YesNo);
        // No is the default button, so pressing Enter by mistake does not throw the entries away.
        QCOMPARE(asked.defaultButton, Answer::No);
        if (Answer(answer) == Answer::Yes) {
            QVERIFY(!d.isVisible());
            // Leaves only the lambda. The checks that follow need the wizard to be open, which it
            // is only after No.
            return;
        }
        QVERIFY(d.isVisible());
        QCOMPARE(PageOf(d), 7);
        QCOMPARE(Find<QLabel>(d, "wizNumGames")->text(), QString("4"));
        QCOMPARE(Find<QLineEdit>(d, "txtSeason")->text(), QString(RequiredAnswers[0]));
        // The Escape key asks the same question.
        fx.prompter().expectMessage(Answer::Yes, QString("Are you sure you wish to cancel?"), QString("Abort!"));
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    });
    // Both rows end here with the same result, because the No row is closed by Escape and a Yes.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(DatafileBytes(fx), before);
    QCOMPARE(NodeCount(TreeOf(w)), nodes);
    QCOMPARE(int(CurrentLeague.recordNumber), 0);
}

// Covers the limits of the numeric boxes and their rounding. Halves in whole-number fields go to
// the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4, while points keep their fraction.
void TestWizLeague::numbersStored_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::newRow("goal 300") << "txtGoal"
                              << "300"
                              << "SeasonGoal" << 300.0;
    QTest::newRow("goal 0") << "txtGoal"
                            << "0"
                            << "SeasonGoal" << 0.0;
    QTest::newRow("goal 2.5 rounds to even") << "txtGoal"
                                             << "2.5"
                                             << "SeasonGoal" << 2.0;
    QTest::newRow("goal with blanks around") << "txtGoal"
                                             << " 18"
                                             << "SeasonGoal" << 18.0;
    QTest::newRow("games 32767") << "txtAdjGames"
                                 << "32767"
                                 << "AdjGames" << 32767.0;
    // An emptied adjustment counts as 0. An emptied goal does not: it is refused, as a row of
    // numbersRefused_data shows.
    QTest::newRow("games emptied") << "txtAdjGames"
                                   << ""
                                   << "AdjGames" << 0.0;
    QTest::newRow("weeks 3.5 rounds to even") << "txtAdjWeeks"
                                              << "3.5"
                                              << "AdjWeeks" << 4.0;
    QTest::newRow("points won 2.5") << "txtAdjPointsWon"
                                    << "2.5"
                                    << "AdjPointsWon" << 2.5;
    QTest::newRow("points lost 9999") << "txtAdjPointsLost"
                                      << "9999"
                                      << "AdjPointsLost" << 9999.0;
}

void TestWizLeague::numbersStored()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(double, stored);
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        // The goal is on page 10; all other boxes in the table are on page 11.
        Type(d, box == "txtGoal" ? 10 : 11, qPrintable(box), typed);
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    const League league = StoredLeague(4);
    // All numeric fields are collected by name, so that a value stored in the wrong field is
    // noticed as well as a wrong value.
    const std::map<QString, double> fields{
        {"SeasonGoal", league.SeasonGoal},     {"AdjPins", league.AdjPins},
        {"AdjGames", league.AdjGames},         {"AdjWeeks", league.AdjWeeks},
        {"AdjPointsWon", league.AdjPointsWon}, {"AdjPointsLost", league.AdjPointsLost},
    };
    // The field under test must hold the stored value; the others keep their defaults, 175 for the
    // goal and 0 for the adjustments.
    for (const auto& [name, value] : fields)
        QCOMPARE(value, name == field ? stored : name == "SeasonGoal" ? 175.0 : 0.0);
}

// Each row gives an entry that Finish must refuse, the exact message and the page to be shown.
// Rows for txtAdjGames repeat the entry in the games column, because both texts are typed into
// that same box.
void TestWizLeague::numbersRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("games");  // Total Games typed with it
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("page");

    const QString goal = "Goal must be a number from 0 to 300.   ";
    const QString games = "Total Games must be a number from 0 to 32767.   ";
    QTest::newRow("goal abc") << "txtGoal"
                              << "abc"
                              << "0" << goal << 10;
    QTest::newRow("goal 18x") << "txtGoal"
                              << "18x"
                              << "0" << goal << 10;
    QTest::newRow("goal 301") << "txtGoal"
                              << "301"
                              << "0" << goal << 10;
    QTest::newRow("goal -5") << "txtGoal"
                             << "-5"
                             << "0" << goal << 10;
    QTest::newRow("goal emptied") << "txtGoal"
                                  << ""
                                  << "0" << goal << 10;
    QTest::newRow("games 99999999") << "txtAdjGames"
                                    << "99999999"
                                    << "99999999" << games << 11;
    QTest::newRow("games -1") << "txtAdjGames"
                              << "-1"
                              << "-1" << games << 11;
    QTest::newRow("weeks 2,5") << "txtAdjWeeks"
                               << "2,5"
                               << "0"
                               << "Total Weeks must be a number from 0 to 32767.   " << 11;
    // The limit for the pins is 300 times the Total Games: with 0 games no pins are accepted, and
    // with 12 games the limit is 3600, so 3601 is just too many.
    QTest::newRow("pins without games") << "txtAdjPins"
                                        << "2100"
                                        << "0"
                                        << "Total Pins must be a number from 0 to 0 (300 for each of the Total "
                                           "Games).   "
                                        << 11;
    QTest::newRow("pins above 300 a game") << "txtAdjPins"
                                           << "3601"
                                           << "12"
                                           << "Total Pins must be a number from 0 to 3600 (300 for each of the "
                                              "Total Games).   "
                                           << 11;
    QTest::newRow("points won 1e40") << "txtAdjPointsWon"
                                     << "1e40"
                                     << "0"
                                     << "Points Won must be a number from 0 to 9999.   " << 11;
    QTest::newRow("points lost abc") << "txtAdjPointsLost"
                                     << "abc"
                                     << "0"
                                     << "Points Lost must be a number from 0 to 9999.   " << 11;
}

// Each refusal names the box, shows its page with the box focused and every
// entry kept; once corrected, Finish stores the league.
void TestWizLeague::numbersRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, games);
    QFETCH(QString, message);
    QFETCH(int, page);
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    const QByteArray before = DatafileBytes(fx);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        // The games are typed first, so that the limit for the pins is the one the row expects. If
        // the box under test is the games box itself, the next line replaces its text with the
        // same one.
        Type(d, 11, "txtAdjGames", games);
        Type(d, box == "txtGoal" ? 10 : 11, qPrintable(box), typed);
        // The title is the part of the message before " must", so "Goal must be a number from 0 to
        // 300." has the title "Goal".
        fx.prompter().expectMessage(Answer::Ok, message, message.section(QStringLiteral(" must"), 0, 0));
        Finish(d);
        QVERIFY(d.isVisible());
        QCOMPARE(PageOf(d), page);
        QCOMPARE(DatafileBytes(fx), before);
        QCOMPARE(fx.prompter().asked().back().icon, Icon::Exclamation);
        QLineEdit* refused = Find<QLineEdit>(d, box);
        QCOMPARE(refused->text(), typed);
        // Asks the dialog for its own focus widget, which works even when the window is not
        // active.
        QCOMPARE(d.focusWidget(), refused);
        QCOMPARE(Find<QLineEdit>(d, "txtSeason")->text(), QString::fromLatin1(RequiredAnswers[0]));

        // Twelve games allow up to 3600 pins, so the 6 typed next is accepted in the pins box as
        // well. For the games box the 6 replaces the 12, which explains the two values expected at
        // the end.
        Type(d, 11, "txtAdjGames", QStringLiteral("12"));
        Type(d, box == "txtGoal" ? 10 : 11, qPrintable(box),
             box == "txtGoal" ? QStringLiteral("190") : QStringLiteral("6"));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(LeagueCount(), 4);
    QCOMPARE(int(StoredLeague(4).AdjGames), box == "txtAdjGames" ? 6 : 12);
}

// A character the record cannot hold is refused when its page is left, and
// in a ball name when it is given; the entry stays for correcting.
void TestWizLeague::unstorableTextRefused()
{
    // Tries the star in three places that are checked at different moments: a box when its page is
    // left, a ball name when it is given, and a prompt answer during Finish.
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    const QString star = QString::fromUtf8("\u2605");

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 6);
        QLineEdit* member = Find<QLineEdit>(d, "txtTeamMember(3)");
        // The text is set directly because QTest::keyClicks sends characters as Latin-1, which has
        // no star.
        member->setText(QStringLiteral("Cy ") + star);
        fx.prompter().expectMessage(
            Answer::Ok,
            QStringLiteral("Team Member 3 cannot hold the character \"%1\". Please type it without that character.   ")
                .arg(star),
            QStringLiteral("Invalid Character"));
        // The message comes from this click, and the page must stay at 6 so that the entry can be
        // corrected.
        Click(d, QStringLiteral("btnNext"));
        QCOMPARE(PageOf(d), 6);
        QCOMPARE(member->text(), QStringLiteral("Cy ") + star);
        member->setText(QStringLiteral("Cy"));

        GoToPage(d, 8);
        // One click on the check box leads to a prompt, a refusal and the same prompt again, so
        // all three are queued beforehand in that order.
        fx.prompter().expectInput(QStringLiteral("Comet ") + star, QStringLiteral("Enter a description for ball # 2"));
        fx.prompter().expectMessage(Answer::Ok, {}, QStringLiteral("Invalid Character"));
        fx.prompter().expectInput(QStringLiteral("Comet"), QStringLiteral("Enter a description for ball # 2"));
        // Clicks near the left edge, where the check mark is drawn, instead of in the middle of
        // the widget.
        QTest::mouseClick(Find<QCheckBox>(d, "chkBall(2)"), Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(Find<QCheckBox>(d, "chkBall(2)")->text(), QStringLiteral("Comet"));

        // A prompt answer is checked at Finish and its page shown.
        Find<QLineEdit>(d, "txtHouse")->clear();
        fx.prompter().expectInput(QStringLiteral("Lanes ") + star, QStringLiteral("You must enter a Bowling Center!"));
        fx.prompter().expectMessage(Answer::Ok, {}, QStringLiteral("Invalid Character"));
        // The box was empty, so Finish asks for the house, refuses the answer and turns from page
        // 11 back to page 4.
        Finish(d);
        QCOMPARE(PageOf(d), 4);
        QCOMPARE(d.focusWidget(), Find<QLineEdit>(d, "txtHouse"));
        Type(d, 4, "txtHouse", QStringLiteral("Lanes"));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    const League stored = StoredLeague(4);
    // Members and balls are stored under the number in their box names, so txtTeamMember(3) is
    // TeamMember[3].
    QCOMPARE(stored.TeamMember[3].trimmed(), std::string("Cy"));
    QCOMPARE(stored.BallName[2].trimmed(), std::string("Comet"));
    QCOMPARE(stored.HouseName.trimmed(), std::string("Lanes"));
}

// The description holds 45 characters: a name given in the prompt keeps
// them when Finish stops at a later prompt and is pressed again.
void TestWizLeague::seasonNameHolds45Characters()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    // 45 characters, of which only the last is a "t", so losing just one at the end would show.
    const QString season = QString(44, QLatin1Char('s')) + QStringLiteral("t");

    RunWizard(fx, w, [&](QDialog& d) {
        // Season and bowler are both empty: the first prompt gets the long name, and the second
        // gets nothing and stops Finish. The name then has to survive in the box until Finish is
        // pressed again.
        FillRequired(d, 0);
        Find<QLineEdit>(d, "txtBowler")->clear();
        fx.prompter().expectInput(season, QStringLiteral("You must enter a Season name!"));
        fx.prompter().expectInput(QString(), QStringLiteral("You must enter a Bowler name!"));
        Finish(d);
        QVERIFY(d.isVisible());
        QCOMPARE(Find<QLineEdit>(d, "txtSeason")->text(), season);
        Type(d, 3, "txtBowler", QStringLiteral("Pat"));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    // The name fills the field completely, so the raw text has no padding to remove.
    QCOMPARE(QString::fromStdString(StoredLeague(4).LeagueDescription.raw()), season);
}

void TestWizLeague::datesPicked()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 9);
        // Both dates start out as the day of the fixed clock.
        for (const char* part : {"Start", "End"}) {
            QCOMPARE(Find<QComboBox>(d, QStringLiteral("cbo%1Month").arg(part))->currentText(), QString("March"));
            QCOMPARE(Find<QComboBox>(d, QStringLiteral("cbo%1Day").arg(part))->currentText(), QString("15"));
            QCOMPARE(Find<QComboBox>(d, QStringLiteral("cbo%1Year").arg(part))->currentText(), QString("2024"));
        }
        // The lists count from 0: index 8 is September, index 2 is the 3rd, and the years start at
        // 1990, so 2023 is index 33.
        Find<QComboBox>(d, "cboStartMonth")->setCurrentIndex(8);  // September
        Find<QComboBox>(d, "cboStartDay")->setCurrentIndex(2);
        Find<QComboBox>(d, "cboStartYear")->setCurrentIndex(2023 - 1990);
        // The order matters: the 31st can be picked while the month is March, and changing to
        // April then has to bring the day down to 30. With April chosen first there would be no
        // 31st to pick.
        Find<QComboBox>(d, "cboEndDay")->setCurrentIndex(30);            // March 31
        Find<QComboBox>(d, "cboEndMonth")->setCurrentIndex(3);           // April: the day becomes 30
        Find<QComboBox>(d, "cboEndYear")->setCurrentIndex(2026 - 1990);  // the last year offered
        // 1990 to 2026 inclusive makes 37 entries, so the index used above for 2026 is the last
        // one.
        QCOMPARE(Find<QComboBox>(d, "cboEndYear")->count(), 2026 - 1990 + 1);
        Finish(d);
    });
    const League league = StoredLeague(4);
    QCOMPARE(league.StartDate, DateSerial(2023, 9, 3));
    QCOMPARE(league.EndDate, DateSerial(2026, 4, 30));
}

// Makes the first Finish fail while writing and checks that nothing has changed, neither on disk
// nor in the tree nor in CurrentLeague. The same wizard must then succeed with its entries still
// in place.
void TestWizLeague::failedAppendKeepsWizardOpen()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    const QByteArray before = DatafileBytes(fx);
    const int nodes = NodeCount(TreeOf(w));
    fx.logViews({View::RefreshSummary});
    // Writes go through "pvale.jnl" or "pvale.new"; folders of those names stop every one.
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(TemporaryDatafileName)));
    QVERIFY(QDir(fx.folder()).mkdir(QString::fromLatin1(JournalName)));

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        // The text is left open here because only its beginning and the name of the datafile are
        // checked below.
        fx.prompter().expectMessage(Answer::Ok, {}, QString::fromLatin1(SaveFailureTitle));
        Finish(d);
        const pvtest::Asked& report = fx.prompter().asked().back();
        QCOMPARE(report.icon, Icon::Critical);
        QVERIFY2(report.text.startsWith(QString::fromLatin1(SaveFailureText)), qPrintable(report.text));
        QVERIFY2(report.text.contains(QString::fromLatin1(DatafileName)), qPrintable(report.text));
        QVERIFY(d.isVisible());
        QCOMPARE(DatafileBytes(fx), before);
        QCOMPARE(NodeCount(TreeOf(w)), nodes);
        QCOMPARE(int(CurrentLeague.recordNumber), 0);
        QVERIFY(CurrentLeague.league == ClearedLeague());
        // The summary is not refreshed for a league that was not stored.
        QCOMPARE(fx.viewCount(View::RefreshSummary), 0);

        // With the entries kept, a second Finish succeeds once writing works.
        QVERIFY(QDir(fx.folder()).rmdir(QString::fromLatin1(TemporaryDatafileName)));
        QVERIFY(QDir(fx.folder()).rmdir(QString::fromLatin1(JournalName)));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(LeagueCount(), 4);
    QCOMPARE(QString::fromStdString(StoredLeague(4).HouseName.utf8()), QString(RequiredAnswers[2]));
    QVERIFY(NodeWithKey(TreeOf(w), QStringLiteral("key4")) != nullptr);
}

// The last page's choice adds the handicap page after it; its settings are
// stored for the new league, which is appended with an identity. Taking the
// choice back leaves the wizard and the league as without it.
void TestWizLeague::handicapPageOnlyWhenAskedFor()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 11);
        auto* next = Find<QPushButton>(d, QStringLiteral("btnNext"));
        auto* ask = Find<QCheckBox>(d, QStringLiteral("chkWizHandicap"));
        QVERIFY(ask != nullptr && !ask->isChecked());
        // The choice takes effect at once, while page 11 is shown: the count becomes 12 and the
        // button turns from "&Finish" into "&Next >".
        ask->setChecked(true);
        QCOMPARE(Find<QLabel>(d, QStringLiteral("lblPage"))->text(), QStringLiteral("11 of 12"));
        QCOMPARE(next->text(), QStringLiteral("&Next >"));
        Click(d, QStringLiteral("btnNext"));
        QCOMPARE(Find<QLabel>(d, QStringLiteral("lblPage"))->text(), QStringLiteral("12 of 12"));
        QCOMPARE(next->text(), QStringLiteral("&Finish"));
        // Asking for the page is enough to switch the handicap on; the box there is already
        // checked.
        QVERIFY(Find<QCheckBox>(d, QStringLiteral("chkHandicap"))->isChecked());
        Type(d, 12, "txtHandicapBasis", QStringLiteral("210"));
        Type(d, 12, "txtHandicapPercentage", QStringLiteral("80"));
        Type(d, 12, "txtHandicapMaximum", QStringLiteral("40"));
        // Finish() cannot be used here, as it goes to page 11 and expects the "&Finish" caption
        // there.
        Click(d, QStringLiteral("btnNext"));
        QVERIFY(!d.isVisible());
    });
    const League handicap = StoredLeague(4);
    QVERIFY(!LeagueIdentityOf(handicap).empty());
    ResetExtraDatabase();
    QCOMPARE(HandicapOfLeague(handicap), pvtest::Handicap(210, 80, 40));

    // After the first run the new league is selected, so the folder is selected again to start the
    // second run like the first.
    TreeOf(w).setCurrentItem(NodeWithKey(TreeOf(w), FolderKey(Winter)));
    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 11);
        auto* ask = Find<QCheckBox>(d, QStringLiteral("chkWizHandicap"));
        ask->setChecked(true);
        // Checking and unchecking must lead back to eleven pages, and the league stored as record
        // 5 must have no identity.
        ask->setChecked(false);
        QCOMPARE(Find<QLabel>(d, QStringLiteral("lblPage"))->text(), QStringLiteral("11 of 11"));
        Finish(d);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(LeagueCount(), 5);
    QVERIFY(LeagueIdentityOf(StoredLeague(5)).empty());
}

// A refused handicap box keeps the wizard on the handicap page, the box
// named and focused, and nothing appended.
void TestWizLeague::handicapRefused()
{
    pvtest::ProgramFixture& fx = *m_fx;
    QVERIFY(fx.writeDatafile(ThreeLeagues()));
    frmMain& w = StartWithFolderSelected(fx, Winter);
    const QByteArray before = DatafileBytes(fx);

    RunWizard(fx, w, [&](QDialog& d) {
        FillRequired(d);
        GoToPage(d, 11);
        Find<QCheckBox>(d, QStringLiteral("chkWizHandicap"))->setChecked(true);
        // 101 is just above the highest percentage, and the 100 typed later is just within it, so
        // both sides of the limit are tested.
        Type(d, 12, "txtHandicapPercentage", QStringLiteral("101"));
        // No message has been queued yet, so paging back past the refused entry must not ask about
        // it.
        GoToPage(d, 2);
        fx.prompter().expectMessage(Answer::Ok,
                                    QStringLiteral("Handicap Percentage must be a whole number from 1 to 100."),
                                    QStringLiteral("Handicap"));
        GoToPage(d, 12);
        Click(d, QStringLiteral("btnNext"));
        QVERIFY(d.isVisible());
        QCOMPARE(PageOf(d), 12);
        QCOMPARE(d.focusWidget(), Find<QLineEdit>(d, QStringLiteral("txtHandicapPercentage")));
        // The refusal comes before anything is written, so the datafile is still the one from the
        // start.
        QCOMPARE(DatafileBytes(fx), before);

        Type(d, 12, "txtHandicapPercentage", QStringLiteral("100"));
        Click(d, QStringLiteral("btnNext"));
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(LeagueCount(), 4);
    QCOMPARE(HandicapOfLeague(StoredLeague(4)).percentage, 100);
}

// QTEST_MAIN supplies main() with the application object that the widgets need. The class with
// Q_OBJECT is defined in a source file, so its generated moc code has to be included below it.
QTEST_MAIN(TestWizLeague)
#include "test_wizleague.moc"
