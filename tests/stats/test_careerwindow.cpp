// The Career Statistics window as the program runs it: its menu item
// follows the datafile's leagues, the window shows the career's figures and
// graph, prints them, and shows every text whole on the sample datafile.

#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "app/mainwindow.h"
#include "app/preferences.h"
#include "charts/chartprimitives.h"
#include "charts/drawingsurface.h"
#include "core/careerfigures.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/framefigures.h"
#include "core/graphseries.h"
#include "core/store.h"
#include "reports/careerpage.h"
#include "seasons/seasonediting.h"
#include "seasons/seasontree.h"
#include "stats/framegames.h"
#include "support/careerleagues.h"
#include "support/handicapleague.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"
#include "support/recordingsurface.h"
#include "support/seasonhelpers.h"

using namespace pv;

namespace {

// The object name by which the modal helper is told which window to expect.
const QString Window = QStringLiteral("frmStatsCareer");

// Callers use the pointer unchecked, so the main window must have its menus before this is called.
QAction* CareerItem(frmMain& w) { return w.Action(QLatin1String(mnuStatsCareer)); }

// Opens the window from the menu with `drive` acting on it; the window's
// result code, -1 when it did not open.
int OpenCareer(pvtest::ProgramFixture& fx, frmMain& w, const std::function<void(QDialog&)>& drive)
{
    // The trigger is handed over as a function and not called here, because `drive` has to be
    // waiting before the modal window comes up.
    return pvtest::RunModal(fx, Window, drive, [&] { CareerItem(w)->trigger(); });
}

// A missing label gives a text naming it, so a QCOMPARE fails with the label's name in its message
// where a null pointer would end the whole run.
QString LabelText(QDialog& d, const QString& name)
{
    auto* label = d.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// The texts of `window` that do not fit their controls.
QStringList CutTexts(QWidget& window)
{
    // Measures each text in the font it is drawn with and lists those wider than their place. An
    // empty list means everything fits. It has to run while the window is shown, since labels that
    // are not visible are passed over.
    constexpr int CellMargin = 6;  // pixels the cell's frame and padding take
    QStringList cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        // Measured as a single line, against the rectangle left inside the label's margins.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > label->contentsRect().width())
            cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                       .arg(label->objectName(), label->text())
                       .arg(needed)
                       .arg(label->contentsRect().width());
    }
    // Only the tables' cells are looked at here. Column headings are header items, which item()
    // does not return; columnsTakeTheirWidestTextAndRowsOneHeight measures those.
    for (const QTableWidget* table : window.findChildren<QTableWidget*>())
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                if (item == nullptr || item->text().isEmpty()) continue;
                // The item's own font counts, not the table's: a bold totals cell is wider than
                // the same text in plain letters.
                const QFontMetrics metrics(item->font());
                const int needed = metrics.horizontalAdvance(item->text()) + CellMargin;
                if (needed > table->columnWidth(c))
                    cut << QStringLiteral("(%1, %2) \"%3\" needs %4 px, has %5")
                               .arg(r)
                               .arg(c)
                               .arg(item->text())
                               .arg(needed)
                               .arg(table->columnWidth(c));
            }
    return cut;
}

// `count` one-game leagues a week apart, league i bowling 100 + i.
std::vector<League> ManyLeagues(int count)
{
    std::vector<League> leagues;
    for (int i = 1; i <= count; ++i) {
        // Dates rise with i, so league i is also the i-th by start date, the order the graph's
        // numbers go by. Scores stay possible up to 200 leagues: 100 + 200 = 300.
        const double day = DateSerial(1990, 1, 2) + 7.0 * i;
        leagues.push_back(pvtest::CareerLeague("Weekly", "Years", 1, day, {{day, {100 + i}}}));
    }
    return leagues;
}

}  // namespace

// Each test, and each data row of one, gets a program fixture of its own from init() and loses it
// in cleanup(). A test therefore writes its datafile first, starts the program on it, and opens
// the window last. Checks inside a window are made in a lambda, where a failed QVERIFY or QCOMPARE
// leaves only the lambda.
class TestCareerWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { fx = std::make_unique<pvtest::ProgramFixture>(); }
    // The prompter's failures are copied out while the fixture still exists, and judged last:
    // QVERIFY2 returns when it fails, and placed earlier it would leave the extra database and the
    // fixture standing for the next test.
    void cleanup()
    {
        const QString failures = fx->prompterFailures();
        ResetExtraDatabase();
        fx.reset();
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void menuItemFollowsTheDatafile_data();
    void menuItemFollowsTheDatafile();
    void deletingTheLastLeagueDisablesTheMenuItem();
    void menuItemRunsFromTheKeyboardWithNoLeagueOpen();
    void windowShowsTheCareer();
    void graphDrawsOnePointPerLeagueWithGames();
    void graphPointsFillTheMiddleOfTheRoom_data();
    void graphPointsFillTheMiddleOfTheRoom();
    void graphStandsInTheMiddleOfItsFrame_data();
    void graphStandsInTheMiddleOfItsFrame();
    void printsThePage();
    void longTablesGoOnToFurtherPages();
    void everyTextFits_data();
    void everyTextFits();
    void columnsTakeTheirWidestTextAndRowsOneHeight();
    void longCareerFitsTheScreenAndScrollsByKeyboard();
    void pagePrintsHighsLeagueNamesWhole();
    void highHandicapSeriesWhereLeaguesHaveHandicap_data();
    void highHandicapSeriesWhereLeaguesHaveHandicap();
    void frameColumnsOnlyWhereFramesExist_data();
    void frameColumnsOnlyWhereFramesExist();

private:
    // Held by pointer so that init() and cleanup() decide its lifetime; as a plain member a single
    // fixture would serve every test.
    std::unique_ptr<pvtest::ProgramFixture> fx;
};

void TestCareerWindow::menuItemFollowsTheDatafile_data()
{
    QTest::addColumn<bool>("datafile");
    QTest::addColumn<int>("leagues");
    // This row and the next both have 0 leagues, but here no datafile is written at all.
    QTest::newRow("no datafile") << false << 0;
    QTest::newRow("an empty datafile") << true << 0;
    QTest::newRow("five leagues") << true << 5;
}

void TestCareerWindow::menuItemFollowsTheDatafile()
{
    QFETCH(bool, datafile);
    QFETCH(int, leagues);
    std::vector<League> career = pvtest::CareerLeagues();
    // Cuts the sample career to the wanted length. It holds five leagues; a larger number would
    // append blank ones.
    career.resize(std::size_t(leagues));
    if (datafile) QVERIFY(fx->writeDatafile(career));
    frmMain& w = fx->startProgram();
    QCOMPARE(CareerItem(w)->isEnabled(), leagues > 0);
    // Without leagues there is nothing to open, so the rest is for the last row only.
    if (leagues == 0) return;
    // Opening a league leaves it enabled, as closing it does.
    CurrentLeague.recordNumber = 2;
    QVERIFY(OpenLeague().ok());
    SetLeagueOpenState();
    QVERIFY(CareerItem(w)->isEnabled());
    // Closing the league must not grey the item, since the career depends on the leagues in the
    // datafile and not on an open one.
    ClearLeague();
    QVERIFY(CareerItem(w)->isEnabled());
}

void TestCareerWindow::deletingTheLastLeagueDisablesTheMenuItem()
{
    // One league only, so that deleting it takes the count from 1 to 0, the step at which the item
    // has to turn grey.
    QVERIFY(fx->writeDatafile({pvtest::CareerLeagues().at(1)}));
    frmMain& w = fx->startProgram();
    QVERIFY(CareerItem(w)->isEnabled());
    // The league's row must be unfolded before it has a place on the screen to click. The click
    // goes to the viewport, which is the part of an item view that takes mouse events.
    ExpandAllSeasons(TreeOf(w));
    QTest::mouseClick(TreeOf(w).viewport(), Qt::LeftButton, {}, pvtest::Centre(w, QStringLiteral("key1")));
    // Both answers are queued before the trigger, in the order the messages come: first the
    // question, then the confirmation. The texts are matched with their trailing blanks.
    fx->prompter()
        .expectMessage(Answer::Yes, QStringLiteral("Are you sure you want to permanently remove this League?  "))
        .expectMessage(Answer::Ok, QStringLiteral("League has been successfully deleted!   "));
    SeasonManagerAction(w, mnuSeasonDelete)->trigger();
    // Checked before the count, so that an unexpected or differently worded message is reported as
    // such and not as a wrong number of leagues.
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    QCOMPARE(LeagueCount(), 0);
    QVERIFY(!CareerItem(w)->isEnabled());
}

// With no league open every other item of the Statistics menu is greyed;
// the career's access key still runs it.
void TestCareerWindow::menuItemRunsFromTheKeyboardWithNoLeagueOpen()
{
    QVERIFY(fx->writeDatafile(pvtest::CareerLeagues()));
    frmMain& w = fx->startProgram();
    auto* stats = w.findChild<QMenu*>(QLatin1String(mnuStats));
    QVERIFY(stats != nullptr);
    const int opened = pvtest::RunModal(
        *fx, Window, [&](QDialog& d) { pvtest::Click(d, QStringLiteral("buttClose")); },
        [&] {
            // popup() returns at once, where exec() would wait for the menu to close and the key
            // could not be sent. The key press needs the menu on the screen, hence the wait that
            // follows.
            stats->popup(w.mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(stats));
            QTest::keyClick(stats, Qt::Key_S);
        });
    // Accepted proves both that the key opened the window and that its Close button ended it; a
    // window that never opened gives -1.
    QCOMPARE(opened, int(QDialog::Accepted));
}

void TestCareerWindow::windowShowsTheCareer()
{
    const std::vector<League> leagues = pvtest::CareerLeagues();
    QVERIFY(fx->writeDatafile(leagues));
    frmMain& w = fx->startProgram();
    // Worked out from the leagues in memory, while the window reads the datafile, so the
    // comparison also covers the way through the file.
    const CareerFigures f = CareerFiguresOf(leagues);
    const int result = OpenCareer(*fx, w, [&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Career Statistics"));
        // Centred on the main window, as far as the screen lets it be: on
        // each axis centred, or against the screen's edge.
        const QRect frame = d.frameGeometry();
        // The frame, title bar included, is judged against the screen's available area, which
        // leaves out panels and the like.
        const QRect room = d.screen()->availableGeometry();
        const QPoint centre = w.frameGeometry().center();
        QVERIFY(room.contains(frame.topLeft()));
        // One pixel of play, because QRect::center() rounds when a side has an even number of
        // pixels. A window pushed back by the screen's edge cannot be centred, so touching an edge
        // passes too.
        QVERIFY(std::abs(frame.center().x() - centre.x()) <= 1 || frame.left() == room.left() ||
                frame.right() == room.right());
        QVERIFY(std::abs(frame.center().y() - centre.y()) <= 1 || frame.top() == room.top() ||
                frame.bottom() == room.bottom());

        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        auto* totals = d.findChild<QTableWidget*>(QStringLiteral("GrdCareerTotals"));
        QVERIFY(grid != nullptr && totals != nullptr);
        QCOMPARE(grid->rowCount(), int(f.rows.size()));
        QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Average"));
        QVERIFY(grid->horizontalHeader()->isVisible());
        // Runs one step past the last league on purpose: at r == rows.size() the expected cells
        // are the totals, and they are looked up in row 0 of the separate totals table.
        for (std::size_t r = 0; r <= f.rows.size(); ++r) {
            const bool last = r == f.rows.size();
            const auto cells = (last ? f.totals : f.rows[r]).cells();
            for (int c = 0; c < grid->columnCount(); ++c)
                QCOMPARE((last ? totals->item(0, c) : grid->item(int(r), c))->text(),
                         QString::fromStdString(*cells[std::size_t(c)]));
        }
        // A few texts worked out by hand (tests/core/test_careerfigures.cpp).
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Tuesday Trio"));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("15*"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("Sample Season #1"));
        QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("218.18"));
        QCOMPARE(totals->item(0, 2)->text(), QStringLiteral("32"));
        QCOMPARE(totals->item(0, 3)->text(), QStringLiteral("1120.00"));
        QCOMPARE(totals->item(0, 5)->text(), QString());
        // Bold text is wider, which is why the two tables need a common width for each column and
        // not one of their own.
        QVERIFY(totals->item(0, 1)->font().bold());
        // The totals stand under the columns they add up.
        for (int c = 0; c < grid->columnCount(); ++c) QCOMPARE(totals->columnWidth(c), grid->columnWidth(c));
        QCOMPARE(LabelText(d, QStringLiteral("LblCareerNote0")), QString::fromStdString(f.notes.at(0)));
        QCOMPARE(LabelText(d, QStringLiteral("LblCareerNote1")), QString::fromStdString(f.notes.at(1)));
        // Read only.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

        QCOMPARE(LabelText(d, QStringLiteral("LblHigh0Caption")), QStringLiteral("High Game:"));
        QCOMPARE(LabelText(d, QStringLiteral("LblHigh0")), QStringLiteral("300"));
        QCOMPARE(LabelText(d, QStringLiteral("LblHigh0League")), QStringLiteral("Summer Trio"));
        QCOMPARE(LabelText(d, QStringLiteral("LblHigh0Date")), QStringLiteral("05/06/97"));
        QCOMPARE(LabelText(d, QStringLiteral("LblHigh2Caption")), QStringLiteral("High 4-Game Series:"));
        QCOMPARE(LabelText(d, QStringLiteral("LblHigh2Date")), QStringLiteral("09/19/96"));
        // The sample career has its highs numbered 0 to 2. A fourth appears only with a handicap
        // league, as highHandicapSeriesWhereLeaguesHaveHandicap checks.
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("LblHigh3")) == nullptr);
        for (std::size_t i = 0; i < f.counts.size(); ++i) {
            const QString name = QStringLiteral("LblCount%1").arg(i);
            QCOMPARE(LabelText(d, name + QStringLiteral("Caption")), QString::fromStdString(f.counts[i].caption));
            QCOMPARE(LabelText(d, name), QString::fromStdString(f.counts[i].value));
        }
        QCOMPARE(LabelText(d, QStringLiteral("LblCount5")), QStringLiteral("2"));

        // The graph is drawn in the window: its green line is in the picture.
        auto* graph = d.findChild<WindowSurface*>(QStringLiteral("PicCareerGraph"));
        QVERIFY(graph != nullptr);
        const QImage picture = graph->Picture();
        // Counts the pixels of exactly the line's colour; the comparison adds 1 for each match.
        // The limit of 20 asks for a real stroke and not a speck.
        int line = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) line += picture.pixelColor(x, y) == PaletteColor(10);
        QVERIFY(line > 20);

        pvtest::Click(d, QStringLiteral("buttClose"));
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

// The plot of the fixture: 4 points (New League has no games), the scale
// chosen from them: 150 to 300 by 25 gives 125 to 350; 3050 twips over 225
// pins. Few points, so the plot is the narrowest, 4500 twips, in the middle
// of 750 to 9300: 2775 to 7275, and they spread over it, 4500 / 5 = 900
// apart from 3675. The career average (drawn at 300) is the magenta line
// at 3500 - 175 x 3050 / 225 = 1127.8.
void TestCareerWindow::graphDrawsOnePointPerLeagueWithGames()
{
    const CareerFigures f = CareerFiguresOf(pvtest::CareerLeagues());
    pvtest::RecordingSurface s;
    // The plot is recorded and not painted, so positions can be compared in twips. The room runs
    // from 750 to 9300 across and 450 to 3500 down, which gives the height of 3050 used above.
    DrawCareerGraph(s, ChartDevice::Window, f, 750, 450, 9300, 3500, 0);
    const auto circles = s.callsOf(QStringLiteral("Circle"));
    QCOMPARE(int(circles.size()), 4);
    // 2775 + 900 = 3675 for the first point, then 900 more for each; the last, 6375, leaves 900 to
    // the right edge at 7275.
    const int xs[] = {3675, 4575, 5475, 6375};
    for (int k = 0; k < 4; ++k) QCOMPARE(circles[std::size_t(k)].x, xs[k]);
    // Set by any one matching line among those recorded: level at y 1128, 1127.8 rounded, starting
    // 15 twips inside the plot's left edge at 2775 and ending on its right edge.
    bool reference = false;
    for (const pvtest::SurfaceCall& c : s.callsOf(QStringLiteral("Line")))
        reference |= c.colour == PaletteColor(13) && c.x == 2790 && c.y == 1128 && c.y2 == 1128 && c.x2 == 7275;
    // A failure prints the whole list of drawing calls, so the line that was drawn instead can be
    // read off.
    QVERIFY2(reference, qPrintable(s.log().join(QLatin1Char('\n'))));
    const QStringList texts = s.texts();
    for (const char* text : {"Average by League", "Leagues with games, by start date", "Career Average"})
        QVERIFY2(texts.contains(QLatin1String(text)), text);
}

// However many leagues, the points are evenly spaced with one spacing left
// over at either end, the plot stands in the middle of the room it is
// given on a window and of the page's width on paper, and the league
// numbers under it, thinned where crowded, stand under their points
// without running together. The room is that of the narrowest window,
// 750 to 8850: 8100 twips.
void TestCareerWindow::graphPointsFillTheMiddleOfTheRoom_data()
{
    QTest::addColumn<int>("leagues");
    QTest::addColumn<int>("spacing");  // twips; the plot is (leagues + 1) spacings wide
    // The narrowest plot is 4500 twips, and one league splits it into two spacings of 2250. Two
    // leagues give 4500 / 3 = 1500 and four give 4500 / 5 = 900.
    QTest::newRow("1: the narrowest plot") << 1 << 2250;
    QTest::newRow("2: the narrowest plot") << 2 << 1500;
    QTest::newRow("4: the narrowest plot") << 4 << 900;
    // Thirteen spacings of 500 make 6500 twips, between the narrowest plot and the room of 8100,
    // so neither limit applies.
    QTest::newRow("12: 500 apart") << 12 << 500;
    // A hundred spacings of 500 would need 50000 twips, so the room decides: 8100 / 100 = 81.
    QTest::newRow("99: the whole room") << 99 << 81;
}

void TestCareerWindow::graphPointsFillTheMiddleOfTheRoom()
{
    QFETCH(int, leagues);
    QFETCH(int, spacing);
    constexpr int Left = 750, Right = 8850;
    const CareerFigures f = CareerFiguresOf(ManyLeagues(leagues));
    QCOMPARE(int(f.graphPoints.size()), leagues);

    pvtest::RecordingSurface s;
    DrawCareerGraph(s, ChartDevice::Window, f, Left, 450, Right, 3500, 0);
    const auto boxes = s.callsOf(QStringLiteral("Box"));
    QCOMPARE(int(boxes.size()), 1);
    const pvtest::SurfaceCall& plot = boxes.front();
    QCOMPARE(plot.x2 - plot.x, (leagues + 1) * spacing);
    // Compares the sums of the edges, twice the middle, so nothing is lost by halving. With four
    // leagues the plot runs from 2550 to 7050, and 9600 equals 750 + 8850. The 1 allows for a
    // width that leaves an odd remainder.
    QVERIFY2(std::abs((plot.x + plot.x2) - (Left + Right)) <= 1, qPrintable(plot.toString()));
    const auto circles = s.callsOf(QStringLiteral("Circle"));
    QCOMPARE(int(circles.size()), leagues);
    // Point k stands k + 1 spacings in, so none touches the left edge. With 99 leagues the first
    // is at 750 + 81 = 831 and the last at 8769, 81 short of the right edge.
    for (int k = 0; k < leagues; ++k) QCOMPARE(circles[std::size_t(k)].x, plot.x + (k + 1) * spacing);
    QCOMPARE(plot.x2 - circles.back().x, spacing);

    // The league numbers: font 15 under the plot, each centred on its point.
    std::vector<pvtest::SurfaceCall> numbers;
    // Other texts are recorded too; the font and the strip of 300 twips just under the plot pick
    // out the league numbers.
    for (const pvtest::SurfaceCall& p : s.prints())
        if (p.font == 15 && p.y > plot.y2 && p.y < plot.y2 + 300) numbers.push_back(p);
    QVERIFY(!numbers.empty());
    QCOMPARE(numbers.front().text, QStringLiteral("1"));
    // The lowest int lets the first number pass the test against the one before it, wherever it
    // stands.
    int end = std::numeric_limits<int>::min();
    for (const pvtest::SurfaceCall& p : numbers) {
        const int width = s.charWidth * int(p.text.size());
        const int league = p.text.toInt();
        // The printed number itself tells which point it belongs to, league 1 being circle 0. This
        // still holds when crowded numbers are thinned and some leagues have none. The 1 covers
        // the halved width.
        QVERIFY2(std::abs(p.x + width / 2 - circles[std::size_t(league - 1)].x) <= 1, qPrintable(p.toString()));
        // Each number must begin to the right of where the one before it ended, which relies on
        // the prints being recorded from left to right.
        QVERIFY2(p.x > end, qPrintable(p.toString()));
        end = p.x + width;
    }

    // On the page the plot stands in the middle of the page's width.
    pvtest::RecordingSurface page;
    CareerPage(page, f, false);
    const auto pageBoxes = page.callsOf(QStringLiteral("Box"));
    QCOMPARE(int(pageBoxes.size()), 1);
    const pvtest::SurfaceCall& printed = pageBoxes.front();
    QVERIFY2(std::abs((printed.x + printed.x2) - page.scaleWidth) <= 1, qPrintable(printed.toString()));
    QCOMPARE(int(page.callsOf(QStringLiteral("Circle")).size()), leagues);
    // The page has a plot width of its own, so the spacing is worked back from the printed box:
    // the last point must be one spacing short of the right edge.
    QCOMPARE(page.callsOf(QStringLiteral("Circle")).back().x, printed.x2 - (printed.x2 - printed.x) / (leagues + 1));
}

// In the window the plot, its grey ground, stands in the middle of the
// graph's frame.
void TestCareerWindow::graphStandsInTheMiddleOfItsFrame_data()
{
    QTest::addColumn<int>("leagues");  // 0: the sample datafile
    QTest::newRow("sample datafile") << 0;
    QTest::newRow("one league") << 1;
    QTest::newRow("99 leagues") << 99;
}

// Finds the plot by its pixels, not by recorded calls, because what counts here is where the
// picture lands inside the window's frame.
void TestCareerWindow::graphStandsInTheMiddleOfItsFrame()
{
    QFETCH(int, leagues);
    if (leagues == 0)
        QVERIFY(fx->useSampleDatafile());
    else
        QVERIFY(fx->writeDatafile(ManyLeagues(leagues)));
    frmMain& w = fx->startProgram();
    OpenCareer(*fx, w, [&](QDialog& d) {
        auto* frame = d.findChild<QWidget*>(QStringLiteral("fraGraph"));
        auto* graph = d.findChild<WindowSurface*>(QStringLiteral("PicCareerGraph"));
        QVERIFY(frame != nullptr && graph != nullptr);
        const QImage picture = graph->Picture();
        // The plot's columns are mostly its grey ground; a text beside it
        // has a grey pixel here and there at most.
        const QColor ground = PaletteColor(LineGraphBack);
        // Starting values that cross over: if no column counts as grey, `first` stays at the width
        // and `last` at -1, and the check after the loop fails.
        int first = picture.width(), last = -1;
        for (int x = 0; x < picture.width(); ++x) {
            int grey = 0;
            for (int y = 0; y < picture.height(); ++y) grey += picture.pixelColor(x, y) == ground;
            // More than half the column's height must be ground colour, which keeps a column of
            // text from being taken for the plot.
            if (grey > picture.height() / 2) {
                first = std::min(first, x);
                last = x;
            }
        }
        QVERIFY(last > first);
        const int offset = graph->mapTo(frame, QPoint(0, 0)).x();
        // The picture's columns are counted from the frame's left edge. Both ends are included,
        // hence the + 1: columns 10 to 19 cover 10 to 20, with the middle at 15.
        const double middle = offset + (first + last + 1) / 2.0;
        // A pixel and a half of play takes up the rounding of twips to pixels and of an odd width.
        QVERIFY2(std::abs(middle - frame->width() / 2.0) <= 1.5,
                 qPrintable(QStringLiteral("plot %1 to %2 at %3 in a frame %4 wide")
                                .arg(first)
                                .arg(last)
                                .arg(offset)
                                .arg(frame->width())));
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
}

void TestCareerWindow::printsThePage()
{
    // The PDF's pages and text are read with those tools; without them nothing printed could be
    // checked, so the test is skipped and not failed.
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    QVERIFY(fx->writeDatafile(pvtest::CareerLeagues()));
    frmMain& w = fx->startProgram();
    // Set once the program is running and before Print is clicked, so that the click leads to the
    // question and the printer named below.
    Preferences.PrintPreview = 0;
    const QString pdf = fx->path(QStringLiteral("career.pdf"));
    OpenCareer(*fx, w, [&](QDialog& d) {
        fx->prompter()
            .expectMessage(Answer::Yes, QStringLiteral("One (1) page will be printed, continue?"),
                           QStringLiteral("Ready to Print?"))
            .expectPrinter(pdf);
        // The answers are queued inside the window's function, just before the click that uses
        // them: first the question with its page count, then the printer, which writes to `pdf`.
        pvtest::Click(d, QStringLiteral("buttPrint"));
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    // Read after OpenCareer has returned, when the window is closed and the printing behind it
    // done.
    const QString text = pvtest::PdfText(pdf);
    for (const char* e :
         {"Career Statistics", "Records for Pat Bowler, All Leagues", "Career Highs", "Milestones", "Thursday Four",
          "09/19/96", "High 4-Game Series:", "Triplicates:", "Average by League", "Sample Season #1", "218.18",
          "Career Totals", "1120.00", "30250", "15*", "mid-season adjustments"})
        QVERIFY2(text.contains(QLatin1String(e)), qPrintable(QLatin1String(e) + QStringLiteral(" not in:\n") + text));
}

// 120 one-game leagues and the totals row take 121 places: 30 on the first
// page under the highs, counts and graph, 59 on the second, the rest on
// the third, each further page with the header, "continued" and headings.
void TestCareerWindow::longTablesGoOnToFurtherPages()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler-utils missing");
    const std::vector<League> leagues = ManyLeagues(120);
    // Checks the reckoned number of pages apart from the printing; the question in the window must
    // then name the same three.
    QCOMPARE(CareerPageCount(CareerFiguresOf(leagues)), 3);
    QVERIFY(fx->writeDatafile(leagues));
    frmMain& w = fx->startProgram();
    Preferences.PrintPreview = 0;
    const QString pdf = fx->path(QStringLiteral("career.pdf"));
    OpenCareer(*fx, w, [&](QDialog& d) {
        fx->prompter()
            .expectMessage(Answer::Yes, QStringLiteral("Three (3) pages will be printed, continue?"))
            .expectPrinter(pdf);
        pvtest::Click(d, QStringLiteral("buttPrint"));
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
    QCOMPARE(pvtest::PdfPageCount(pdf), 3);
    const QString first = pvtest::PdfText(pdf, 1);
    QVERIFY(!first.contains(QStringLiteral("continued")));
    // "Years" is the folder name of every league here, so counting it counts the league rows on a
    // page.
    QCOMPARE(first.count(QStringLiteral("Years")), 30);
    for (int page = 2; page <= 3; ++page) {
        const QString text = pvtest::PdfText(pdf, page);
        for (const char* e : {"Career Statistics", "Records for Pat Bowler, All Leagues", "continued", "High Series"})
            QVERIFY2(text.contains(QLatin1String(e)), qPrintable(QStringLiteral("page %1: ").arg(page) + e));
        QVERIFY(!text.contains(QStringLiteral("Milestones")));
    }
    QCOMPARE(pvtest::PdfText(pdf, 2).count(QStringLiteral("Years")), 59);
    const QString last = pvtest::PdfText(pdf, 3);
    // 120 - 30 - 59 leaves 31 leagues for the last page; the totals row takes the 32nd place and
    // carries no folder name.
    QCOMPARE(last.count(QStringLiteral("Years")), 31);
    QVERIFY(last.contains(QStringLiteral("Career Totals")));
}

void TestCareerWindow::everyTextFits_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("sample datafile") << true;
    QTest::newRow("the longest names") << false;
}

void TestCareerWindow::everyTextFits()
{
    QFETCH(bool, sample);
    if (sample) {
        QVERIFY(fx->useSampleDatafile());
    } else {
        // Descriptions and folder names as long as their fields, in wide letters.
        League lg = pvtest::CareerLeagues().at(3);
        // W and M are among the widest letters of a proportional font, so a description of 45 and
        // a folder name of 40 come close to the most a column has to hold.
        lg.LeagueDescription = std::string(45, 'W');
        lg.ExtraText[FolderText] = std::string(40, 'M');
        QVERIFY(fx->writeDatafile({lg, pvtest::CareerLeagues().at(1)}));
    }
    frmMain& w = fx->startProgram();
    // Filled inside the window but judged after it has closed, so a text that is cut does not stop
    // the Close click.
    QStringList cut;
    OpenCareer(*fx, w, [&](QDialog& d) {
        cut = CutTexts(d);
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// Each column is as wide as its widest text, bold or plain, whichever row
// holds it: the widest in pixels, not in letters. Every row of both tables,
// the headings' included, is one height.
void TestCareerWindow::columnsTakeTheirWidestTextAndRowsOneHeight()
{
    constexpr int Margins = 16;  // pixels beside a cell's text, both sides
    std::vector<League> leagues = ManyLeagues(14);
    // More letters than the 40 W's in the next line but far narrower, so a column sized by the
    // number of letters would settle on the wrong row.
    leagues[3].LeagueDescription = std::string(45, 'i');
    leagues[8].LeagueDescription = std::string(40, 'W');
    // The long folder names go to other leagues than the long descriptions, so no one row holds
    // the widest text of both columns.
    leagues[5].ExtraText[FolderText] = "Years 1111111";
    leagues[11].ExtraText[FolderText] = "Years 88";
    QVERIFY(fx->writeDatafile(leagues));
    frmMain& w = fx->startProgram();
    OpenCareer(*fx, w, [&](QDialog& d) {
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        auto* totals = d.findChild<QTableWidget*>(QStringLiteral("GrdCareerTotals"));
        QVERIFY(grid != nullptr && totals != nullptr);
        QCOMPARE(grid->rowCount(), 14);
        for (int c = 0; c < grid->columnCount(); ++c) {
            const auto advance = [](const QTableWidgetItem* item) {
                return QFontMetrics(item->font()).horizontalAdvance(item->text());
            };
            // The heading and the totals cell take part with their own fonts, since either can be
            // the widest: the frame for the comparison is both tables together, not the league
            // rows alone.
            int widest = std::max(advance(grid->horizontalHeaderItem(c)), advance(totals->item(0, c)));
            for (int r = 0; r < grid->rowCount(); ++r) widest = std::max(widest, advance(grid->item(r, c)));
            QCOMPARE(grid->columnWidth(c), widest + Margins);
        }
        // The heading's height is the measure; the totals row and every league row must equal it.
        const int height = grid->horizontalHeader()->height();
        QCOMPARE(totals->rowHeight(0), height);
        for (int r = 0; r < grid->rowCount(); ++r) QCOMPARE(grid->rowHeight(r), height);
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
}

// Forty leagues of three lengths: the window stays on the screen with its
// buttons, the table takes the focus and scrolls to its last row from the
// keyboard while its headings and the totals row stay in sight.
void TestCareerWindow::longCareerFitsTheScreenAndScrollsByKeyboard()
{
    std::vector<League> leagues = ManyLeagues(40);
    // i % 3 gives 1, 2, 3, 1 and so on games a week. The scores stay as they are, one a week.
    for (std::size_t i = 0; i < leagues.size(); ++i) leagues[i].GamesPerWeek = std::uint8_t(1 + i % 3);
    QVERIFY(fx->writeDatafile(leagues));
    frmMain& w = fx->startProgram();
    OpenCareer(*fx, w, [&](QDialog& d) {
        const QRect room = d.screen()->availableGeometry();
        QVERIFY2(room.contains(d.frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                  .arg(d.frameGeometry().width())
                                                                  .arg(d.frameGeometry().height())
                                                                  .arg(room.width())
                                                                  .arg(room.height())));
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        auto* totals = d.findChild<QTableWidget*>(QStringLiteral("GrdCareerTotals"));
        QVERIFY(grid != nullptr && totals != nullptr);
        // Tab must be able to reach the table, or its rows could not be scrolled without a mouse;
        // the setFocus that follows would hide a missing tab stop.
        QVERIFY(grid->focusPolicy() & Qt::TabFocus);
        grid->setFocus();
        // Ctrl+End goes to the last cell. With forty leagues counted from 0 that is row 39.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), 39);
        // The current row alone does not prove scrolling. Both rectangles are in viewport
        // coordinates, so this asks for the whole cell to be in sight.
        QVERIFY(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(39, 0))));
        // Back to the first row, so that the Page Down after it is measured from row 0.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_PageDown);
        QVERIFY(grid->currentRow() > 1);
        QVERIFY(grid->horizontalHeader()->isVisible());
        QVERIFY(totals->isVisible());
        for (const char* name : {"buttPrint", "buttClose"}) {
            auto* b = d.findChild<QPushButton*>(QLatin1String(name));
            // The button's corner is turned into screen coordinates, in which `room` is given, so
            // a button hanging off the screen is found even when it lies within the window.
            QVERIFY(room.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
        }
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
}

// A league name as long as its field is printed whole beside its high, and
// the notes under the totals row.
void TestCareerWindow::pagePrintsHighsLeagueNamesWhole()
{
    League lg = pvtest::CareerLeagues().at(1);
    // The text written here has 46 characters and the high is expected to carry 45, the field's
    // length. The later check therefore searches for the name taken from the figures, not for this
    // literal.
    lg.LeagueDescription = "Tuesday Night Mixed Trios at the Pinvale Lanes";
    const CareerFigures f = CareerFiguresOf({lg});
    QCOMPARE(f.highs.at(0).league.size(), std::size_t(45));
    pvtest::RecordingSurface page;
    CareerPage(page, f, false);
    const QStringList texts = page.texts();
    // count() on a string list compares whole entries, so a name printed shortened does not count.
    // Two whole prints are asked for, as the name belongs both beside a high and in the table.
    QVERIFY2(texts.count(QString::fromStdString(f.highs[0].league)) >= 2, qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY(texts.contains(QString::fromStdString(f.notes.at(0))));
}

void TestCareerWindow::highHandicapSeriesWhereLeaguesHaveHandicap_data()
{
    QTest::addColumn<bool>("handicap");
    QTest::newRow("no league has handicap") << false;
    QTest::newRow("one league has handicap") << true;
}

// The sample career and a three-game league: with 220 at 90% its week 2
// (against 160) gets 54 a game, 540 + 162 = 702, shown after the highs.
void TestCareerWindow::highHandicapSeriesWhereLeaguesHaveHandicap()
{
    QFETCH(bool, handicap);
    std::vector<League> leagues = pvtest::CareerLeagues();
    // Counted before the three-game league joins, this is the number the next high's labels will
    // have: highs 0 to 2 make it 3.
    const std::size_t highs = CareerFiguresOf(leagues).highs.size();
    League trio =
        pvtest::CareerLeague("Handicap Trio", "1996-97", 3, DateSerial(1996, 9, 3),
                             {{DateSerial(1996, 9, 3), {160, 160, 160}}, {DateSerial(1996, 9, 10), {180, 180, 180}}});
    // Stored before the push_back, which copies the league; a handicap given to `trio` afterwards
    // would not reach the datafile. The handicap is (220 - 160) x 90% = 54 a game.
    if (handicap) QVERIFY(pvtest::StoreHandicap(trio, pvtest::Handicap(220, 90)));
    leagues.push_back(trio);
    QVERIFY(fx->writeDatafile(leagues));
    frmMain& w = fx->startProgram();
    OpenCareer(*fx, w, [&](QDialog& d) {
        const QString name = QStringLiteral("LblHigh%1").arg(highs);
        // Checked in both directions: without handicap the label must be missing, which also shows
        // that the added league brings no other new high with it.
        QCOMPARE(d.findChild<QLabel*>(name) != nullptr, handicap);
        if (handicap) {
            QCOMPARE(LabelText(d, name + QStringLiteral("Caption")), QStringLiteral("High 3-Game Handicap Series:"));
            QCOMPARE(LabelText(d, name), QStringLiteral("702"));
            QCOMPARE(LabelText(d, name + QStringLiteral("League")), QStringLiteral("Handicap Trio"));
            QCOMPARE(LabelText(d, name + QStringLiteral("Date")), QStringLiteral("09/10/96"));
        }
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
}

void TestCareerWindow::frameColumnsOnlyWhereFramesExist_data()
{
    QTest::addColumn<int>("framed");
    QTest::newRow("no league has frames") << 0;
    QTest::newRow("one league has frames") << 1;
    QTest::newRow("two leagues have frames") << 2;
}

// The sample career and two leagues that can be bowled frame by frame: the
// three frame columns appear once frames are stored, filled for the leagues
// that have them, empty for the others, and the totals from the counts of
// every league summed; the page prints them too.
void TestCareerWindow::frameColumnsOnlyWhereFramesExist()
{
    QFETCH(int, framed);
    // Starts from a closed extra database, so that frames saved by an earlier row are not carried
    // over by an object still open.
    ResetExtraDatabase();
    const char* const otherIdentity = "fedcba9876543210fedcba9876543210";
    League other = pvtest::FramesLeague();
    other.LeagueDescription = "Frame Rollers Too";
    // Frames are saved under a league's identity. Without one of its own the second league would
    // share the frames of the first, both being made by FramesLeague.
    other.ExtraText[IdentityText] = otherIdentity;
    std::vector<League> leagues = pvtest::CareerLeagues();
    leagues.push_back(pvtest::FramesLeague());
    leagues.push_back(other);
    QVERIFY(fx->writeDatafile(leagues));

    // The first league all three games, the other its 300 game alone.
    const std::vector<GameFrames> games = pvtest::FramesOfLeague();
    // The frames are stored before the program starts and the window opens, since the window
    // decides on its columns from what is stored.
    if (framed >= 1)
        for (const GameFrames& g : games) QVERIFY(TheExtraDatabase()->SaveFrames(pvtest::FramesLeagueIdentity, g));
    if (framed >= 2) QVERIFY(TheExtraDatabase()->SaveFrames(otherIdentity, games.front()));
    // The figures are given pointers to the balls held in `games`, which has to stay alive and
    // unchanged while they are worked out.
    const FrameCounts first = FrameFiguresOf({&games[0].balls, &games[1].balls, &games[2].balls}).counts;
    const FrameCounts second = FrameFiguresOf({&games[0].balls}).counts;
    FrameCounts sum = first;
    // The counts are added and only then turned into texts. Percentages of two leagues with
    // different numbers of games, three and one here, cannot be added or simply averaged.
    if (framed >= 2) sum.add(second);
    const auto texts = [](const FrameCounts& counts) {
        const CareerFrameCells cells = CareerFrameCellsOf(counts);
        return QStringList{QString::fromStdString(cells.strikePercent), QString::fromStdString(cells.sparePercent),
                           QString::fromStdString(cells.opensPerGame)};
    };
    const QStringList none{QString(), QString(), QString()};

    frmMain& w = fx->startProgram();
    Preferences.PrintPreview = 0;
    const QString pdf = fx->path(QStringLiteral("career.pdf"));
    OpenCareer(*fx, w, [&](QDialog& d) {
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("GrdCareer"));
        auto* totals = d.findChild<QTableWidget*>(QStringLiteral("GrdCareerTotals"));
        QVERIFY(grid != nullptr && totals != nullptr);
        const int plain = int(CareerColumns.size());
        // The frame columns come after the plain ones, so the plain count is also the index of the
        // first of them.
        QCOMPARE(grid->columnCount(), plain + (framed > 0 ? 3 : 0));
        QCOMPARE(totals->columnCount(), grid->columnCount());
        // Closes the window and leaves the lambda in one statement, which is allowed because both
        // return void. Nothing is printed in this case.
        if (framed == 0) return pvtest::Click(d, QStringLiteral("buttClose"));
        const auto cellsOf = [&](QTableWidget* t, int r) {
            QStringList cells;
            for (int c = plain; c < plain + 3; ++c) cells << t->item(r, c)->text();
            return cells;
        };
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid->horizontalHeaderItem(plain + c)->text(), QLatin1String(CareerFrameColumns[std::size_t(c)]));
        // Were these texts empty, a grid with blank frame cells would pass all the comparisons
        // below.
        QVERIFY(!texts(first).first().isEmpty());
        QCOMPARE(cellsOf(totals, 0), texts(sum));
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString league = grid->item(r, 1)->text();
            // The names are compared whole, so "Frame Rollers Too" is not taken for the first
            // league. With one framed league it falls through to the three empty texts, as the
            // sample career's leagues do.
            const QStringList expected = league == QStringLiteral("Frame Rollers")                     ? texts(first)
                                         : league == QStringLiteral("Frame Rollers Too") && framed > 1 ? texts(second)
                                                                                                       : none;
            QCOMPARE(cellsOf(grid, r), expected);
        }
        fx->prompter()
            .expectMessage(Answer::Yes, QStringLiteral("One (1) page will be printed, continue?"),
                           QStringLiteral("Ready to Print?"))
            .expectPrinter(pdf);
        pvtest::Click(d, QStringLiteral("buttPrint"));
        pvtest::Click(d, QStringLiteral("buttClose"));
    });
    // With no frames no PDF was made, and without the tools it cannot be read. A plain return
    // keeps the window checks already made as a pass, where QSKIP would mark the row skipped.
    if (framed == 0 || !pvtest::PdfToolsPresent()) return;
    const QString text = pvtest::PdfText(pdf);
    for (const char* heading : CareerFrameColumns) QVERIFY2(text.contains(QLatin1String(heading)), qPrintable(text));
    // The totals' texts stand for the frame cells on paper: they are summed over the framed
    // leagues, so finding them shows that the page uses the same counts.
    for (const QString& e : texts(sum)) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
}

QTEST_MAIN(TestCareerWindow)
#include "test_careerwindow.moc"
