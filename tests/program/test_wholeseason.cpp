// A whole season run through the program's own windows, from an empty working
// folder to the datafile read back: a season folder and a league made in the
// season tree, three weeks entered with the New Scores wizard, a game, a
// week's points and the goal corrected, a week deleted, the league closed and
// opened again. After every step the scores grid and the summary panel must
// show what the statistics give for the working copy, and the working copy
// must hold exactly the weeks typed.

#include <array>
#include <filesystem>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/clock.h"
#include "app/mainwindow.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/scoresgrid.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;
using pvtest::Centre;
using pvtest::Click;
using pvtest::DatafilePath;
using pvtest::Find;
using pvtest::Node;
using pvtest::RunModal;

namespace {

// The main window's scores grid, which its piece made and hosts there.
QTableWidget& GridOf(const pv::frmMain& w)
{
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("Grid1"));
    Q_ASSERT(grid != nullptr);
    return *grid;
}

const QString Folder = QStringLiteral("Season 2023-24");
const QString Description = QStringLiteral("Tuesday Trios");
const QString Bowler = QStringLiteral("Pat Bowler");
const QString House = QStringLiteral("Sunset Lanes");
const QString LeagueName = QStringLiteral("Tuesday Mixed");
const QString LeagueDay = QStringLiteral("Tuesday 7pm");
const QString Team = QStringLiteral("Pin Pals");

const char* const MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// One week as the bowler types it into the New Scores wizard; a score of -1
// is a game marked "did not bowl".
struct Week {
    int month, day;  // of 2023
    const char* lanes;
    float won, lost;
    const char* notes;
    std::array<int, 3> scores;
};

const Week Opening{9, 5, "7-8", 5.0f, 2.0f, "Opening night", {180, 201, 165}};
const Week Gutter{9, 12, "11-12", 3.5f, 3.5f, "Gutter first, sat out the second", {0, -1, 212}};
const Week Sweep{9, 19, "3-4", 7.0f, 0.0f, "Clean sweep", {190, 178, 222}};

QString Qs(const std::string& s) { return QString::fromStdString(s); }

QString CellText(const QTableWidget& grid, int r, int c)
{
    const QTableWidgetItem* cell = grid.item(r, c);
    return cell ? cell->text() : QStringLiteral("<no item>");
}

QString LabelText(const frmMain& w, const QString& name)
{
    const QLabel* label = w.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no label>");
}

// The labels of `w` that do not read as `expected` says.
using Labels = QList<QPair<QString, QString>>;
QString LabelMismatches(const frmMain& w, const Labels& expected)
{
    QStringList out;
    for (const auto& [name, text] : expected)
        if (LabelText(w, name) != text)
            out << QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(name, LabelText(w, name), text);
    return out.join(QLatin1Char('\n'));
}

// Every cell of the grid against the statistics of `lg`; one line per cell
// that differs, empty when all agree.
QString GridMismatches(const QTableWidget& grid, const League& lg)
{
    const int games = lg.games();
    const int series = games + 2;
    const int average = games + 4;
    const int weeks = WeeksBowled(lg);
    QStringList out;
    if (grid.rowCount() != 100 || grid.columnCount() != games + 5)
        out << QStringLiteral("grid is %1 x %2").arg(grid.rowCount()).arg(grid.columnCount());
    for (int r = 0; r < std::min(grid.rowCount(), 100); ++r) {
        for (int c = 0; c < std::min(grid.columnCount(), games + 5); ++c) {
            QString expected;
            if (r == 0) {
                if (c >= 1 && c <= games) expected = QStringLiteral("Game %1").arg(c);
                if (c == series) expected = QStringLiteral("Series Total");
                if (c == average) expected = QStringLiteral("Running Avg");
            } else if (r <= weeks) {
                const WeekSlot& slot = lg.week(r);
                if (c == 0)
                    expected = QStringLiteral("%1]  %2 ").arg(r).arg(Qs(FormatDate(slot.WeekDate, DateFormat::MmDdYy)));
                if (c >= 1 && c <= games && slot.Score[std::size_t(c)] >= 0)
                    expected = QString::number(slot.Score[std::size_t(c)]);
                if (c == series) expected = QString::number(WeekSeries(lg, r));
                if (c == average) expected = Qs(FormatNumber(AverageThroughWeek(lg, r), "###.00"));
            }
            const QString shown = CellText(grid, r, c);
            if (shown != expected)
                out << QStringLiteral("cell (%1, %2) shows \"%3\", expected \"%4\"").arg(r).arg(c).arg(shown, expected);
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The summary panel's average, goal, highs and lows against Summarize(lg).
QString SummaryMismatches(const frmMain& w, const League& lg)
{
    const LeagueSummary sum = Summarize(lg);
    QStringList out;
    auto expect = [&](const QString& name, const QString& text) {
        const QString shown = LabelText(w, name);
        if (shown != text) out << QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(name, shown, text);
    };
    expect(QStringLiteral("lblMainAverage"), Qs(FormatNumber(sum.leagueAverage, "##0.00")));
    expect(QStringLiteral("lblMainGoal"), QString::number(lg.SeasonGoal));
    const std::pair<const char*, DatedFigure> figures[] = {
        {"lblMainHighGame", sum.highGame},       {"lblMainHighSeries", sum.highSeries},
        {"lblMainHighAverage", sum.highAverage}, {"lblMainLowGame", sum.lowGame},
        {"lblMainLowSeries", sum.lowSeries},     {"lblMainLowAverage", sum.lowAverage},
    };
    for (const auto& [name, figure] : figures) {
        const QString base = QLatin1String(name);
        expect(base, QString::number(figure.value));
        if (figure.value == 0)
            expect(base + QStringLiteral("Date"), QStringLiteral("No Score"));
        else if (figure.taken)
            expect(base + QStringLiteral("Date"),
                   QStringLiteral("on ") + Qs(FormatDate(figure.date, DateFormat::MmDdYy)));
    }
    return out.join(QLatin1Char('\n'));
}

// The week slots of `lg` against the weeks typed: slot n holds the n-th week
// field for field, and every slot after them is empty.
QString WeekMismatches(const League& lg, const std::vector<Week>& weeks)
{
    QStringList out;
    for (int n = 1; n <= WeekSlots; ++n) {
        const WeekSlot& slot = lg.week(n);
        if (n > int(weeks.size())) {
            if (!(slot == EmptyWeekSlot())) out << QStringLiteral("slot %1 is not empty").arg(n);
            continue;
        }
        const Week& wk = weeks[std::size_t(n - 1)];
        WeekSlot expected;
        expected.WeekDate = DateSerial(2023, wk.month, wk.day);
        expected.WeekPointsWon = wk.won;
        expected.WeekPointsLost = wk.lost;
        expected.WeekNotes.setUtf8(wk.notes);
        expected.WeekLanes.setUtf8(wk.lanes);
        for (int g = 1; g <= 3; ++g) expected.Score[std::size_t(g)] = std::int16_t(wk.scores[std::size_t(g - 1)]);
        if (!(slot == expected))
            out << QStringLiteral("slot %1: date %2, lanes \"%3\", points %4/%5, notes \"%6\", scores %7 %8 %9")
                       .arg(n)
                       .arg(Qs(FormatDate(slot.WeekDate, DateFormat::MmDdYy)), Qs(slot.WeekLanes.raw()))
                       .arg(double(slot.WeekPointsWon))
                       .arg(double(slot.WeekPointsLost))
                       .arg(Qs(slot.WeekNotes.trimmed()))
                       .arg(slot.Score[1])
                       .arg(slot.Score[2])
                       .arg(slot.Score[3]);
    }
    return out.join(QLatin1Char('\n'));
}

// Rows 1..n of the grid, then the row after them, as the user reads them.
QList<QStringList> ShownRows(const QTableWidget& grid, int n)
{
    QList<QStringList> rows;
    for (int r = 1; r <= n + 1; ++r) {
        QStringList row;
        for (int c = 0; c < grid.columnCount(); ++c) row << CellText(grid, r, c);
        rows << row;
    }
    return rows;
}

const QStringList EmptyRow{"", "", "", "", "", "", "", ""};

// Chooses `item` from a popup menu that is being shown, by clicking it.
void ChooseFromPopup(QMenu& menu, const char* item)
{
    QTRY_VERIFY(menu.isVisible());
    QAction* action = nullptr;
    for (QAction* a : menu.actions())
        if (a->objectName() == QLatin1String(item)) action = a;
    QVERIFY2(action != nullptr, item);
    QVERIFY2(action->isEnabled(), item);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    QTRY_VERIFY(!menu.isVisible());
}

// The season tree's popup, opened by the right button at `at` in its viewport.
void TreeCommand(frmMain& w, const QPoint& at, const char* item)
{
    QTest::mouseClick(TreeOf(w).viewport(), Qt::RightButton, {}, at);
    ChooseFromPopup(*w.mnuSeasonManager, item);
}

// The grid's popup for cell (r, c): a click makes it the current cell, the
// right button opens the popup over it.
void GridCommand(frmMain& w, int r, int c, const char* item)
{
    QTableWidget& grid = GridOf(w);
    const QPoint at = grid.visualRect(grid.model()->index(r, c)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(CurrentGridRow(), r);
    QCOMPARE(CurrentGridColumn(), c);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, at);
    ChooseFromPopup(*w.mnuScoresGrid, item);
}

// Replaces a line edit's text as the user does: select all, delete, type.
void Retype(QLineEdit* box, const QString& text)
{
    QVERIFY(box != nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void Pick(QDialog& d, const char* combo, const QString& item)
{
    auto* box = Find<QComboBox>(d, QLatin1String(combo));
    QVERIFY2(box != nullptr, combo);
    const int index = box->findText(item);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("%1 offers no \"%2\"").arg(QLatin1String(combo), item)));
    box->setCurrentIndex(index);
}

QString PointsText(float points) { return QString::number(double(points)); }

// The New Season wizard, page by page, with the league's texts, three games
// and a goal of 180.
void DriveNewSeasonWizard(QDialog& d)
{
    struct Entry {
        int page;
        const char* box;
        QString text;
    };
    const Entry entries[] = {
        {2, "txtSeason", Description},          {3, "txtBowler", Bowler},       {4, "txtHouse", House},
        {5, "txtLeagueName", LeagueName},       {5, "txtLeagueDay", LeagueDay}, {6, "txtTeamName", Team},
        {10, "txtGoal", QStringLiteral("180")},
    };
    for (int page = 1; page <= 11; ++page) {
        QCOMPARE(Find<QLabel>(d, QStringLiteral("lblPage"))->text(), QStringLiteral("%1 of 11").arg(page));
        for (const Entry& e : entries)
            if (e.page == page) Retype(Find<QLineEdit>(d, QLatin1String(e.box)), e.text);
        if (page == 7) QCOMPARE(Find<QLabel>(d, QStringLiteral("wizNumGames"))->text(), QStringLiteral("3"));
        if (page == 11) QCOMPARE(Find<QPushButton>(d, QStringLiteral("btnNext"))->text(), QStringLiteral("&Finish"));
        Click(d, QStringLiteral("btnNext"));
    }
    QVERIFY(!d.isVisible());
}

// The New Scores wizard with week `wk`, which becomes week `number`.
void DriveNewScoresWizard(QDialog& d, const Week& wk, int number)
{
    Pick(d, "cboYear", QStringLiteral("2023"));
    Pick(d, "cboMonth", QLatin1String(MonthNames[wk.month - 1]));
    Pick(d, "cboDay", QString::number(wk.day));
    Pick(d, "cboLaneNum", QLatin1String(wk.lanes));
    Retype(Find<QComboBox>(d, QStringLiteral("cboPointsWon"))->lineEdit(), PointsText(wk.won));
    Retype(Find<QComboBox>(d, QStringLiteral("cboPointsLost"))->lineEdit(), PointsText(wk.lost));
    auto* notes = Find<QPlainTextEdit>(d, QStringLiteral("txtNotes"));
    notes->setFocus();
    notes->selectAll();
    QTest::keyClick(notes, Qt::Key_Delete);
    QTest::keyClicks(notes, QLatin1String(wk.notes));
    Click(d, QStringLiteral("btnNext"));

    int series = 0;
    for (int g = 1; g <= 3; ++g) {
        QCOMPARE(Find<QLabel>(d, QStringLiteral("lblTitle"))->text(), QStringLiteral("Game %1").arg(g));
        const int score = wk.scores[std::size_t(g - 1)];
        if (score < 0) {
            // Check boxes are clicked on their indicator.
            auto* missed = Find<QCheckBox>(d, QStringLiteral("chkBowled"));
            QTest::mouseClick(missed, Qt::LeftButton, {}, QPoint(6, missed->height() / 2));
            QVERIFY(missed->isChecked());
        } else {
            Retype(Find<QLineEdit>(d, QStringLiteral("txtGameScore")), QString::number(score));
            series += score;
        }
        Click(d, QStringLiteral("btnNext"));
    }
    QCOMPARE(Find<QLabel>(d, QStringLiteral("lblTitle"))->text(), QStringLiteral("Final Tally"));
    QCOMPARE(Find<QLabel>(d, QStringLiteral("lblTallyWeek"))->text(), QString::number(number));
    QCOMPARE(Find<QLabel>(d, QStringLiteral("lblTallySeries"))->text(), QString::number(series));
    Click(d, QStringLiteral("btnNext"));
    QVERIFY(!d.isVisible());
}

// Brings the tab holding `w` to the front by clicking the tab.
void ShowTabOf(QDialog& d, QWidget* w)
{
    auto* tabs = d.findChild<QTabWidget*>();
    QVERIFY(tabs != nullptr && w != nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->widget(i)->isAncestorOf(w)) continue;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        QCOMPARE(tabs->currentIndex(), i);
        return;
    }
    QFAIL("no tab holds the control");
}

// The working copy and the datafile hold `weeks`, the grid and the summary
// agree with the statistics of the working copy, and the grid's rows read
// `rows`.
void CheckViews(const pvtest::ProgramFixture& fx, const frmMain& w, const std::vector<Week>& weeks,
                const QList<QStringList>& rows)
{
    const League& lg = CurrentLeague.league;
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(w.ScoresGridShown());
    QVERIFY(!TreeOf(w).isVisible());
    const QString weekFaults = WeekMismatches(lg, weeks);
    QVERIFY2(weekFaults.isEmpty(), qPrintable(weekFaults));
    const QString savedFaults = WeekMismatches(pvtest::StoredLeague(fx, 1), weeks);
    QVERIFY2(savedFaults.isEmpty(), qPrintable(QStringLiteral("in the datafile:\n") + savedFaults));
    const QString gridFaults = GridMismatches(GridOf(w), lg);
    QVERIFY2(gridFaults.isEmpty(), qPrintable(gridFaults));
    const QString summaryFaults = SummaryMismatches(w, lg);
    QVERIFY2(summaryFaults.isEmpty(), qPrintable(summaryFaults));
    QCOMPARE(ShownRows(GridOf(w), int(rows.size())), rows + QList<QStringList>{EmptyRow});
}

class FixedToday {
public:
    FixedToday() { FixClock(DateSerial(2024, 1, 9)); }
    ~FixedToday() { UnfixClock(); }
};

}  // namespace

class TestWholeSeason : public QObject {
    Q_OBJECT

private slots:
    void seasonThroughTheWindows();
};

void TestWholeSeason::seasonThroughTheWindows()
{
    FixedToday today;
    pvtest::ProgramFixture fx;

    // ---- The program starts in an empty folder, pieces installed as at start-up.
    QVERIFY(!QFile::exists(DatafilePath(fx)));
    QVERIFY(DeriveSeasonFolders().ok());
    frmMain& w = fx.startProgram();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(NodeCount(TreeOf(w)), 0);
    QCOMPARE(LeagueCount(), 0);

    // ---- A season folder, named in the input box.
    fx.prompter().expectInput(Folder, QStringLiteral("Please name your new season... (40 characters max)"),
                              QStringLiteral("Season Name"));
    TreeCommand(w, QPoint(20, 20), mnuSeasonNewFolder);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(Node(w, FolderKey(Folder)) != nullptr);
    QCOMPARE(SeasonFolderList, std::vector<std::string>{Folder.toStdString()});
    QVERIFY(!QFile::exists(DatafilePath(fx)));  // a folder lives in the tree until a league is filed in it

    // ---- The league, made by the New Season wizard for the selected folder.
    QTest::mouseClick(TreeOf(w).viewport(), Qt::LeftButton, {}, Centre(w, FolderKey(Folder)));
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(0));
    const int wizard = RunModal(fx, QStringLiteral("WizLeague"), DriveNewSeasonWizard,
                                [&] { TreeCommand(w, Centre(w, FolderKey(Folder)), mnuSeasonNewLeague); });
    if (QTest::currentTestFailed()) return;
    QCOMPARE(wizard, int(QDialog::Accepted));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(LeagueCount(), 1);
    QTreeWidgetItem* leagueNode = Node(w, LeagueKey(1));
    QVERIFY(leagueNode != nullptr);
    QCOMPARE(leagueNode->text(0), Description);
    QCOMPARE(leagueNode->parent(), Node(w, FolderKey(Folder)));
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(1));  // shown and selected

    // ---- Open it from the tree.
    TreeCommand(w, Centre(w, FolderKey(Folder)), mnuSeasonExpandAll);
    QTest::mouseClick(TreeOf(w).viewport(), Qt::LeftButton, {}, Centre(w, LeagueKey(1)));
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(1));
    TreeCommand(w, Centre(w, LeagueKey(1)), mnuSeasonOpen);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QString::fromStdString(CurrentLeague.league.BowlerName.utf8()), Bowler);
    QCOMPARE(int(CurrentLeague.league.GamesPerWeek), 3);
    QCOMPARE(CurrentLeague.league.SeasonGoal, std::int16_t(180));
    QCOMPARE(LabelText(w, "PnlMainName"), Bowler);
    std::vector<Week> season;
    CheckViews(fx, w, season, {});
    if (QTest::currentTestFailed()) return;

    // ---- Three weeks through the New Scores wizard.
    const QStringList openingRow{"1]  09/05/23 ", "180", "201", "165", "", "546", "", "182.00"};
    const QStringList gutterRow{"2]  09/12/23 ", "0", "", "212", "", "212", "", "151.60"};
    const QStringList sweepRow{"3]  09/19/23 ", "190", "178", "222", "", "590", "", "168.50"};
    const std::vector<QList<QStringList>> rowsAfter{
        {openingRow}, {openingRow, gutterRow}, {openingRow, gutterRow, sweepRow}};
    const Week typed[] = {Opening, Gutter, Sweep};
    for (int n = 1; n <= 3; ++n) {
        const Week& wk = typed[n - 1];
        const int result = RunModal(
            fx, QStringLiteral("WizScores"), [&](QDialog& d) { DriveNewScoresWizard(d, wk, n); },
            [&] { w.Action(mnuLeagueNewScores)->trigger(); });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(result, int(QDialog::Accepted));
        season.push_back(wk);
        CheckViews(fx, w, season, rowsAfter[std::size_t(n - 1)]);
        if (QTest::currentTestFailed()) return;
    }
    // Worked by hand: 1348 pins in 8 games; the gutter ball is the low game,
    // and a week with a missed game is no candidate for the low series.
    const Labels afterThreeWeeks{
        {"lblMainAverage", "168.50"},  {"lblMainPointsWon", "15.5"},
        {"lblMainPointsLost", "5.5"},  {"lblMainWinPercent", "73.81"},
        {"lblMainHighGame", "222"},    {"lblMainHighGameDate", "on 09/19/23"},
        {"lblMainHighSeries", "590"},  {"lblMainHighSeriesDate", "on 09/19/23"},
        {"lblMainHighAverage", "182"}, {"lblMainHighAverageDate", "on 09/05/23"},
        {"lblMainLowGame", "0"},       {"lblMainLowGameDate", "No Score"},
        {"lblMainLowSeries", "546"},   {"lblMainLowSeriesDate", "on 09/05/23"},
        {"lblMainLowAverage", "151"},  {"lblMainLowAverageDate", "on 09/12/23"},
    };
    QVERIFY2(LabelMismatches(w, afterThreeWeeks).isEmpty(), qPrintable(LabelMismatches(w, afterThreeWeeks)));

    // ---- Game 3 of week 1 corrected in the game editor.
    const int gameEdit = RunModal(
        fx, QStringLiteral("frmEditGame"),
        [](QDialog& d) {
            QCOMPARE(Find<QLabel>(d, QStringLiteral("lblTitle"))->text(),
                     QStringLiteral("Editing Game 3 Week 1 (09/05/23)"));
            QCOMPARE(Find<QLineEdit>(d, QStringLiteral("txtGameScore"))->text(), QStringLiteral("165"));
            Retype(Find<QLineEdit>(d, QStringLiteral("txtGameScore")), QStringLiteral("245"));
            Click(d, QStringLiteral("btnSave"));
        },
        [&] { GridCommand(w, 1, 3, mnuGridEditGame); });
    if (QTest::currentTestFailed()) return;
    QCOMPARE(gameEdit, int(QDialog::Accepted));
    season[0].scores[2] = 245;
    const QStringList editedOpening{"1]  09/05/23 ", "180", "201", "245", "", "626", "", "208.67"};
    const QList<QStringList> editedRows{editedOpening,
                                        {"2]  09/12/23 ", "0", "", "212", "", "212", "", "167.60"},
                                        {"3]  09/19/23 ", "190", "178", "222", "", "590", "", "178.50"}};
    CheckViews(fx, w, season, editedRows);
    if (QTest::currentTestFailed()) return;

    // ---- Week 3's points corrected in the week editor.
    const int weekEdit = RunModal(
        fx, QStringLiteral("frmEditWeek"),
        [](QDialog& d) {
            QCOMPARE(Find<QLabel>(d, QStringLiteral("lblWeek"))->text(), QStringLiteral("Editing Week 3"));
            QCOMPARE(Find<QComboBox>(d, QStringLiteral("cboPointsWon"))->currentText(), QStringLiteral("7"));
            Retype(Find<QComboBox>(d, QStringLiteral("cboPointsWon"))->lineEdit(), QStringLiteral("6.5"));
            Retype(Find<QComboBox>(d, QStringLiteral("cboPointsLost"))->lineEdit(), QStringLiteral("0.5"));
            Click(d, QStringLiteral("btnSave"));
        },
        [&] { GridCommand(w, 3, 5, mnuGridEditWeek); });
    if (QTest::currentTestFailed()) return;
    QCOMPARE(weekEdit, int(QDialog::Accepted));
    season[2].won = 6.5f;
    season[2].lost = 0.5f;
    CheckViews(fx, w, season, editedRows);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(LabelText(w, "lblMainPointsWon"), QStringLiteral("15.0"));
    QCOMPARE(LabelText(w, "lblMainPointsLost"), QStringLiteral("6.0"));

    // ---- The middle week deleted: the last week moves up into its slot.
    fx.prompter().expectMessage(Answer::Yes,
                                QStringLiteral("Are you sure you want to permanently delete this week?\n\n"
                                               "Week 2 (09/12/23)"),
                                QStringLiteral("The week of 9/12/2023 will be history!"));
    GridCommand(w, 2, 1, mnuGridDeleteWeek);
    if (QTest::currentTestFailed()) return;
    season.erase(season.begin() + 1);
    const QList<QStringList> finalRows{editedOpening, {"2]  09/19/23 ", "190", "178", "222", "", "590", "", "202.67"}};
    CheckViews(fx, w, season, finalRows);
    if (QTest::currentTestFailed()) return;

    // ---- The goal raised in the league setup editor.
    const int setup = RunModal(
        fx, QStringLiteral("frmEditLeague"),
        [](QDialog& d) {
            QLineEdit* goal = Find<QLineEdit>(d, QStringLiteral("tabSeasonGoal"));
            ShowTabOf(d, goal);
            QCOMPARE(goal->text(), QStringLiteral("180"));
            Retype(goal, QStringLiteral("190"));
            Click(d, QStringLiteral("btnSave"));
        },
        [&] { w.Action(mnuLeagueSetup)->trigger(); });
    if (QTest::currentTestFailed()) return;
    QCOMPARE(setup, int(QDialog::Accepted));
    QCOMPARE(CurrentLeague.league.SeasonGoal, std::int16_t(190));
    CheckViews(fx, w, season, finalRows);
    if (QTest::currentTestFailed()) return;

    // Worked by hand: 1216 pins in 6 games.
    const Labels finalSummary{
        {"lblMainAverage", "202.67"},
        {"lblMainGoal", "190"},
        {"lblMainPointsWon", "11.5"},
        {"lblMainPointsLost", "2.5"},
        {"lblMainWinPercent", "82.14"},
        {"lblMainHighGame", "245"},
        {"lblMainHighGameDate", "on 09/05/23"},
        {"lblMainHighSeries", "626"},
        {"lblMainHighSeriesDate", "on 09/05/23"},
        {"lblMainHighAverage", "208"},
        {"lblMainHighAverageDate", "on 09/05/23"},
        {"lblMainLowGame", "178"},
        {"lblMainLowGameDate", "on 09/19/23"},
        {"lblMainLowSeries", "590"},
        {"lblMainLowSeriesDate", "on 09/19/23"},
        {"lblMainLowAverage", "202"},
        {"lblMainLowAverageDate", "on 09/19/23"},
    };
    QVERIFY2(LabelMismatches(w, finalSummary).isEmpty(), qPrintable(LabelMismatches(w, finalSummary)));

    // ---- Closed: the tree is back and the panel shows no league.
    w.Action(mnuLeagueClose)->trigger();
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QVERIFY(!w.ScoresGridShown());
    QVERIFY(TreeOf(w).isVisible());
    QVERIFY(CurrentLeague.league == ClearedLeague());
    QCOMPARE(LabelText(w, "lblMainAverage"), QStringLiteral("0.00"));
    QCOMPARE(LabelText(w, "lblMainHighGameDate"), QStringLiteral("No Score"));
    QVERIFY(Node(w, LeagueKey(1)) != nullptr);

    // ---- Opened again with a double click on its node: the same grid and summary.
    QVERIFY(Node(w, FolderKey(Folder))->isExpanded());  // the rebuilt tree keeps the folder open
    // A double click as the mouse gives it: press, release, press, double click, release.
    QWidget* viewport = TreeOf(w).viewport();
    const QPoint at = Centre(w, LeagueKey(1));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTRY_VERIFY(w.ScoresGridShown());
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(1));
    CheckViews(fx, w, season, finalRows);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(LabelMismatches(w, finalSummary).isEmpty(), qPrintable(LabelMismatches(w, finalSummary)));

    // ---- The datafile read back, through the store and byte for byte.
    QCOMPARE(QFileInfo(DatafilePath(fx)).size(), qint64(RecordSize));
    const League working = CurrentLeague.league;
    QVERIFY(LoadLeague().ok());
    const League loaded = CurrentLeague.league;
    CurrentLeague.league = working;
    std::vector<RecordBytes> records;
    QVERIFY(ReadAllRecords(std::filesystem::path(DatafilePath(fx).toStdString()), records).ok());
    QCOMPARE(records.size(), std::size_t(1));
    const League decoded = DecodeRecord(records[0].data(), records[0].size());
    QVERIFY(decoded == loaded);
    for (const League* lg : {&loaded, &decoded}) {
        QCOMPARE(Qs(lg->LeagueDescription.utf8()), Description);
        QCOMPARE(Qs(lg->BowlerName.utf8()), Bowler);
        QCOMPARE(Qs(lg->HouseName.utf8()), House);
        QCOMPARE(Qs(lg->LeagueName.utf8()), LeagueName);
        QCOMPARE(Qs(lg->LeagueDayTime.utf8()), LeagueDay);
        QCOMPARE(Qs(lg->TeamName.utf8()), Team);
        QCOMPARE(Qs(lg->ExtraText[FolderText].utf8()), Folder);
        QCOMPARE(int(lg->GamesPerWeek), 3);
        QCOMPARE(lg->SeasonGoal, std::int16_t(190));
        QCOMPARE(WeeksBowled(*lg), std::int16_t(2));
        const QString faults = WeekMismatches(*lg, season);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

QTEST_MAIN(TestWholeSeason)
#include "test_wholeseason.moc"
