/*
 * Shows up to three kinds of window beside the main window: one game, one week, or one game number
 * over the weeks. The Show functions check the subject asked for and hand it to Present, which
 * makes or reuses the window of that kind, sets its subject, fills it and brings it to the front,
 * in that order. Fill works the figures out afresh from the current league, while Refresh first
 * makes sure that the subject still exists and otherwise moves to the nearest one or closes. The
 * week and game number windows keep their last figures, because their charts are drawn from them
 * later, whenever the surface asks.
 */
#include "stats/gridstatswindows.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QTableWidget>
#include <QWindowStateChangeEvent>

#include "app/busynotice.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/chartprimitives.h"
#include "charts/charttables.h"
#include "charts/textplacement.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "reports/statisticspages.h"
#include "stats/windowparts.h"

namespace pv {
namespace {

using parts::Text;

constexpr int ChartTitleFont = 11;  // Arial 8 bold
constexpr int ChartTitleGap = 240;  // twips between the two title lines

// Looked up at every call rather than kept, so that a window left open works on the league as it
// is now.
const League& Lg() { return CurrentLeague.league; }

// The colour's name has the form #rrggbb, so pure red would give "QLabel { color: #ff0000; }".
QString Css(int palette) { return QStringLiteral("QLabel { color: %1; }").arg(PaletteColor(palette).name()); }

// Draws a three-bar chart with its two title lines above it.
void DrawThreeBars(WindowSurface& surface, const std::array<FigureBar, 3>& bars, const std::string& title1,
                   const std::string& title2, std::int16_t left, std::int16_t top, std::int16_t right,
                   std::int16_t bottom)
{
    // The chart routine reads its bars from the shared BarTable, whose entries are used from 1
    // here: bars[0] goes to entry 1 and bars[2] to entry 3. They must be filled right before the
    // drawing, since any other three-bar chart overwrites them.
    for (std::size_t i = 0; i < bars.size(); ++i) {
        BarEntry& e = BarTable[i + 1];
        e.value = bars[i].value;
        e.colour = bars[i].colour;
        e.label = Text(bars[i].label);
    }
    // The first title starts 570 twips above the chart and the second 330: a chart whose top is
    // 1000 has them at 430 and 670. The caller's `top` has to leave that room.
    const int titleTop = top - 2 * ChartTitleGap - 90;
    PrintCentredBetween(surface, ChartTitleFont, left, right, titleTop, Text(title1));
    PrintCentredBetween(surface, ChartTitleFont, left, right, titleTop + ChartTitleGap, Text(title2));
    DrawBarChart(surface, ChartDevice::Window, 3, left, top, right, bottom, FigureChartMin, FigureChartMax,
                 FigureChartStep, FigureChartAxis, FigureChartBack, Preferences.PrintColor);
}

// A window's "&Print": the page of `page` for week `week` and game `game`
// (either 0 when the page is not about it).
void PrintSubject(StatisticsPage page, int week, int game)
{
    // The opening inputs supply everything but the subject. The subject goes into both the cell
    // pair and the plain pair of fields, so that the page finds it in either.
    StatisticsInputs inputs = OpeningInputs(Lg());
    inputs.cellWeek = week;
    inputs.cellGame = game;
    inputs.week = week;
    inputs.gameNumber = game;
    PrintStatisticsPage(page, Lg(), inputs, Preferences.PrintColor == 1);
}

// A window that stays open beside the main window: fixed border, no
// maximise button and no control box, not in the task bar, centred when it
// is first shown, and refilled when it comes back from being minimised.
class StatsToolWindow : public QWidget {
public:
    explicit StatsToolWindow(const QString& name)
        : QWidget(MainWindow(),
                  Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    {
        setObjectName(name);
        // Closing destroys the window, which clears the QPointer that tracks it; the next request
        // then makes a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        if (frmMain* main = MainWindow()) main->RegisterToolWindow(this);
    }

    // Works out the figures of the subject and writes them into the widgets. The subject must be
    // set before the call; whether it exists is checked by the Show functions and by Refresh, not
    // here.
    virtual void Fill() = 0;
    // Fills the window again from the league as it is now, or closes it when
    // its subject is gone.
    virtual void Refresh() = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Centred on the first showing only: Present calls show() again on an open window, which
        // must stay where the user has moved it. The window has its contents by then, as Present
        // fills it before showing it.
        if (!m_placed) CentreOnScreen(this);
        m_placed = true;
    }

    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange) return;
        const auto* change = static_cast<QWindowStateChangeEvent*>(e);
        // True only on the way back from minimised: the old state has the flag and the present one
        // has not. Minimising itself, or any other change of state, fills nothing.
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) Refresh();
    }

private:
    bool m_placed = false;
};

// ---------------------------------------------------------------------------
// One game

class frmStatsCell : public StatsToolWindow {
public:
    frmStatsCell() : StatsToolWindow(QStringLiteral("frmStatsCell"))
    {
        setWindowTitle(QStringLiteral("Game Statistics"));
        auto* grid = new QGridLayout(this);
        // Adds a caption and an empty value label in the next free row and returns the value label
        // for Fill to write to. The caption's object name is the value's with "Caption" added, as
        // in lblDateCaption.
        const auto row = [this, grid](const QString& name, const QString& caption) {
            auto* c = new QLabel(caption);
            c->setObjectName(name + QStringLiteral("Caption"));
            c->setFont(parts::Bold(c->font()));
            auto* v = new QLabel;
            v->setObjectName(name);
            // Texts from the league, such as a ball's name, could hold characters like "<" that a
            // label would otherwise take for markup.
            v->setTextFormat(Qt::PlainText);
            v->setMinimumWidth(TwipsToPixelsX(1800));
            const int r = grid->rowCount();
            grid->addWidget(c, r, 0);
            grid->addWidget(v, r, 1);
            return v;
        };
        lblWeekNumber = row(QStringLiteral("lblWeekNumber"), QStringLiteral("Week Number:"));
        lblGameNumber = row(QStringLiteral("lblGameNumber"), QStringLiteral("Game Number:"));
        lblDate = row(QStringLiteral("lblDate"), QStringLiteral("Date:"));
        lblScore = row(QStringLiteral("lblScore"), QStringLiteral("Score:"));
        lblScore->setStyleSheet(Css(9));
        lblAverageUsed = row(QStringLiteral("lblAverageUsed"), QStringLiteral("Average Used:"));
        lblLanes = row(QStringLiteral("lblLanes"), QStringLiteral("Lanes:"));
        lblBallUsed = row(QStringLiteral("lblBallUsed"), QStringLiteral("Ball Used:"));
        lblLaneCondition = row(QStringLiteral("lblLaneCondition"), QStringLiteral("Lane Condition:"));

        auto* heading = new QLabel(QStringLiteral("Over/Under Average Used"));
        heading->setObjectName(QStringLiteral("lblOverUnderCaption"));
        heading->setFont(parts::Bold(heading->font()));
        lblOverUnder = new QLabel;
        lblOverUnder->setObjectName(QStringLiteral("lblOverUnder"));
        lblOverUnder->setTextFormat(Qt::PlainText);
        // Read once, before the heading is added, so that the heading, its value and the buttons
        // take the rows r, r + 1 and r + 2.
        int r = grid->rowCount();
        grid->addWidget(heading, r, 0, 1, 2, Qt::AlignHCenter);
        grid->addWidget(lblOverUnder, r + 1, 0, 1, 2, Qt::AlignHCenter);

        auto* buttons = new QHBoxLayout;
        auto* print = new QPushButton(QStringLiteral("&Print"));
        print->setObjectName(QStringLiteral("btnPrint"));
        // The subject is read when the button is clicked, not when it is connected, since the same
        // window may have been given another game meanwhile.
        connect(print, &QPushButton::clicked, this,
                [this] { PrintSubject(StatisticsPage::SingleGame, m_week, m_game); });
        auto* close = new QPushButton(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("btnClose"));
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        buttons->addStretch();
        buttons->addWidget(print);
        buttons->addWidget(close);
        grid->addLayout(buttons, r + 2, 0, 1, 2);
        grid->setSizeConstraint(QLayout::SetFixedSize);
    }

    void Fill() override
    {
        const BusyPointer busy;
        const GameFigures f = GameStatistics(Lg(), m_week, m_game);
        lblWeekNumber->setText(Text(f.weekNumber));
        lblGameNumber->setText(Text(f.gameNumber));
        lblDate->setText(Text(f.date));
        lblScore->setText(Text(f.score));
        lblAverageUsed->setText(Text(f.averageUsed));
        lblLanes->setText(Text(f.lanes));
        lblBallUsed->setText(Text(f.ballUsed));
        lblLaneCondition->setText(Text(f.laneCondition));
        lblOverUnder->setText(Text(f.overUnder));
    }

    void Refresh() override
    {
        // A game has no natural neighbour to fall back on, so the window closes when its game is
        // no longer there; the week and game number windows move to the nearest subject instead.
        if (HasBowledGame(Lg(), m_week, m_game))
            Fill();
        else
            close();
    }

private:
    QLabel *lblWeekNumber, *lblGameNumber, *lblDate, *lblScore, *lblAverageUsed, *lblLanes, *lblBallUsed,
        *lblLaneCondition, *lblOverUnder;

public:
    // Public so that the callbacks given to Present can set them before Fill.
    int m_week = 0;  // the game shown: game m_game of week m_week
    int m_game = 0;
};

// ---------------------------------------------------------------------------
// One week

constexpr int RowWidth = 7950;
constexpr int RowTableTop = 3420;     // the "Game Statistics" frame
constexpr int RowHeaderHeight = 270;  // twips of the table's rows
constexpr int RowGameHeight = 255;
constexpr int RowSeparatorHeight = 60;
// The table spans the window, so that names of 15 characters and "+/- Avg."
// texts such as "45 Pins Under Average" are shown whole; the four buttons
// stand in a row beneath it.
constexpr std::array<int, 5> RowColumnWidths{750, 690, 1860, 1860, 2310};
// The widths depend on each other: the five columns add up to 7470, the frame adds 120 on either
// side for 7710, and the window another 120 on either side for RowWidth, 7950. A change to one
// column has to be carried through all of them.
constexpr int RowTableWidth = 7470, RowFrameWidth = 7710;
constexpr int RowButtonWidth = 1800, RowButtonGap = 170, RowButtonHeight = 375;

// The window's width is fixed but its height follows the number of games in the week. The
// constructor lays everything out as for three games, and each Fill places the surface, frame,
// table and buttons again for the games it found.
class frmStatsRow : public StatsToolWindow {
public:
    frmStatsRow() : StatsToolWindow(QStringLiteral("frmStatsRow"))
    {
        using namespace parts;
        // The chart surface covers the whole window and is made first, so that the widgets made
        // after it stand above it.
        picStatsRow = SurfaceUnder(*this, QStringLiteral("picStatsRow"), RowWidth, WindowHeight(3));
        picStatsRow->SetRedraw([this](WindowSurface& s) { DrawChart(s); });

        QGroupBox* facts =
            Frame(this, QStringLiteral("fraFacts"), QStringLiteral("Facts for Week"), 120, 120, 2940, 3120);
        FactColumn fact{facts, 300, 1440, 1320, 300};
        lblLeagueDate = fact.add(QStringLiteral("lblLeagueDate"), QStringLiteral("League Date:"));
        lblLanes = fact.add(QStringLiteral("lblLanes"), QStringLiteral("Lanes:"));
        lblSeries = fact.add(QStringLiteral("lblSeries"), QStringLiteral("Series:"));
        lblSeries->setFont(Bold(lblSeries->font()));
        lblSeries->setStyleSheet(Css(12));
        lblWeekAverage = fact.add(QStringLiteral("lblWeekAverage"), QStringLiteral("Week Average:"));
        lblAverageUsed = fact.add(QStringLiteral("lblAverageUsed"), QStringLiteral("Average Used:"));
        lblGamesBowled = fact.add(QStringLiteral("lblGamesBowled"), QStringLiteral("Games Bowled:"));
        lblTotalGames = fact.add(QStringLiteral("lblTotalGames"), QStringLiteral("Total Games:"));
        lblPointsWon = fact.add(QStringLiteral("lblPointsWon"), QStringLiteral("Points Won:"));
        lblPointsLost = fact.add(QStringLiteral("lblPointsLost"), QStringLiteral("Lost:"));

        QGroupBox* notes = Frame(this, QStringLiteral("fraNotes"), QStringLiteral("Notes"), 3180, 120, 2340, 3120);
        lblNotes =
            Label(notes, QStringLiteral("lblNotes"), QString(), 120, 300, 2100, 2700, Qt::AlignLeft | Qt::AlignTop);
        lblNotes->setWordWrap(true);
        lblNotes->setFrameStyle(QFrame::Box | QFrame::Plain);

        fraGameStats = Frame(this, QStringLiteral("fraGameStats"), QStringLiteral("Game Statistics"), 120, RowTableTop,
                             RowFrameWidth, 1000);
        lblBasedOn = Label(fraGameStats, QStringLiteral("lblBasedOn"), QString(), 120, 270, RowTableWidth);
        grdGames = new QTableWidget(fraGameStats);
        grdGames->setObjectName(QStringLiteral("grdGames"));
        grdGames->setColumnCount(int(RowColumnWidths.size()));
        grdGames->setHorizontalHeaderLabels({QStringLiteral("Gm#"), QStringLiteral("Score"),
                                             QStringLiteral("Ball Used"), QStringLiteral("Lane Cond"),
                                             QStringLiteral("+/- Avg.")});
        grdGames->verticalHeader()->hide();
        grdGames->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grdGames->horizontalHeader()->setFixedHeight(TwipsToPixelsY(RowHeaderHeight));
        grdGames->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The separator row is only 60 twips high, 4 pixels at 96 dots per inch. The header would
        // otherwise raise it to the style's minimum row height.
        grdGames->verticalHeader()->setMinimumSectionSize(1);
        grdGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdGames->setSelectionMode(QAbstractItemView::NoSelection);
        grdGames->setFocusPolicy(Qt::NoFocus);
        // No scroll bars are needed, as Fill makes the table high enough for all its rows.
        grdGames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grdGames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int c = 0; c < int(RowColumnWidths.size()); ++c)
            grdGames->setColumnWidth(c, TwipsToPixelsX(RowColumnWidths[std::size_t(c)]));
        // Stays hidden until the first Fill has given it rows and its place.
        grdGames->hide();

        btnLastWeek = Button(this, QStringLiteral("btnLastWeek"), QStringLiteral("< &Last Week"), 0, 0);
        btnNextWeek = Button(this, QStringLiteral("btnNextWeek"), QStringLiteral("&Next Week >"), 0, 0);
        // Steps back one week, from week 5 to 4, and stays put at week 1. Fill then sets both
        // buttons again from the figures of the new week.
        connect(btnLastWeek, &QPushButton::clicked, this, [this] {
            btnNextWeek->setEnabled(true);
            if (m_week > 1) {
                --m_week;
                Fill();
            }
        });
        connect(btnNextWeek, &QPushButton::clicked, this, [this] {
            btnLastWeek->setEnabled(true);
            // The number of weeks is read at the click, so weeks added while the window was open
            // can be reached.
            if (m_week < WeeksBowled(Lg())) {
                ++m_week;
                Fill();
            }
        });
        btnPrint = Button(this, QStringLiteral("btnPrint"), QStringLiteral("&Print"), 0, 0);
        connect(btnPrint, &QPushButton::clicked, this, [this] { PrintSubject(StatisticsPage::Week, m_week, 0); });
        btnClose = Button(this, QStringLiteral("btnClose"), QStringLiteral("&Close"), 0, 0);
        connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
        PlaceButtons(3);
    }

    void Fill() override
    {
        const BusyPointer busy;
        // Kept in the member and not just in a local, because DrawChart runs again at later
        // repaints, long after this call.
        m_figures = WeekStatistics(Lg(), m_week);
        const WeekFigures& f = m_figures;
        setWindowTitle(Text(f.caption));
        btnLastWeek->setEnabled(f.hasPrevious);
        btnNextWeek->setEnabled(f.hasNext);
        lblLeagueDate->setText(Text(f.leagueDate));
        lblLanes->setText(Text(f.lanes));
        lblSeries->setText(Text(f.series));
        lblWeekAverage->setText(Text(f.weekAverage));
        lblAverageUsed->setText(Text(f.averageUsed));
        lblGamesBowled->setText(Text(f.gamesBowled));
        lblTotalGames->setText(Text(f.totalGames));
        lblPointsWon->setText(Text(f.pointsWon));
        lblPointsLost->setText(Text(f.pointsLost));
        lblNotes->setText(Text(f.notes));
        lblBasedOn->setText(Text(f.basedOn));
        FillTable(f);

        // All heights below come from this one count, so the surface, frame, table, buttons and
        // window always agree. The chart is redrawn only after the surface has its new size.
        const int games = int(f.rows.size());
        setFixedSize(TwipsToPixelsX(RowWidth), TwipsToPixelsY(WindowHeight(games)));
        parts::Place(picStatsRow, 0, 0, RowWidth, WindowHeight(games));
        parts::Place(fraGameStats, 120, RowTableTop, RowFrameWidth, FrameHeight(games));
        parts::Place(grdGames, 120, 570, RowTableWidth, TableHeight(games));
        PlaceButtons(games);
        picStatsRow->Redraw();
        grdGames->show();
    }

    void Refresh() override
    {
        const int weeks = WeeksBowled(Lg());
        // Checked before the clamp, whose upper bound must not be below 1. With weeks left the
        // window keeps its week where it can: week 12 of a league cut to 10 weeks becomes week 10.
        if (weeks < 1) {
            close();
            return;
        }
        m_week = std::clamp(m_week, 1, weeks);
        Fill();
    }

private:
    static int TableHeight(int games)
    {
        // The header, a row per game and one for the series, the separator, and 45 twips over.
        // Three games give 270 + 4 * 255 + 60 + 45 = 1395.
        return RowHeaderHeight + (games + 1) * RowGameHeight + RowSeparatorHeight + 45;
    }
    // The table starts 570 twips down the frame, the same offset Fill places it at, and has 120
    // below it. Three games give 570 + 1395 + 120 = 2085.
    static int FrameHeight(int games) { return 570 + TableHeight(games) + 120; }
    static int ButtonTop(int games) { return RowTableTop + FrameHeight(games) + 90; }
    // For three games the buttons stand at 3420 + 2085 + 90 = 5595 and the window is 5595 + 375 +
    // 120 = 6090 high; each further game adds 255 to both.
    static int WindowHeight(int games) { return ButtonTop(games) + RowButtonHeight + 120; }

    void PlaceButtons(int games)
    {
        int left = 120;
        // The order of the list is the order on screen. The left edges are 120, 2090, 4060 and
        // 6030, so the last button ends at 7830, level with the frame's right edge.
        for (QPushButton* button : {btnLastWeek, btnNextWeek, btnPrint, btnClose}) {
            parts::Place(button, left, ButtonTop(games), RowButtonWidth, RowButtonHeight);
            left += RowButtonWidth + RowButtonGap;
        }
    }

    void FillTable(const WeekFigures& f)
    {
        const int games = int(f.rows.size());
        // Going from four games to three turns row 3 from a game into the separator, which nothing
        // below writes to; without the clearing it would keep the old game's cells.
        grdGames->clearContents();
        // For three games rows 0 to 2 are the games, row 3 is the separator and row 4 the series.
        grdGames->setRowCount(games + 2);
        // A name longer than its column (a lane condition, a ball) ends in
        // "..." and shows whole in its tooltip.
        const QFontMetrics metrics(grdGames->font());
        // The room a cell keeps beside its text: on either side the style's focus margin and one
        // pixel more. A focus margin of 2 gives 6 pixels in all.
        const int margin = 2 * grdGames->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdGames) + 2;
        const auto put = [&](int r, const std::array<std::string, 5>& cells) {
            for (int c = 0; c < 5; ++c) {
                const QString text = Text(cells[std::size_t(c)]);
                auto* item = new QTableWidgetItem(text);
                if (c < 2) item->setTextAlignment(Qt::AlignCenter);
                if (metrics.horizontalAdvance(text) + margin > grdGames->columnWidth(c)) item->setToolTip(text);
                grdGames->setItem(r, c, item);
            }
            // Set every time, as this row may have been the low separator of a week with fewer
            // games.
            grdGames->setRowHeight(r, TwipsToPixelsY(RowGameHeight));
        };
        for (int j = 0; j < games; ++j) put(j, f.rows[std::size_t(j)]);
        grdGames->setRowHeight(games, TwipsToPixelsY(RowSeparatorHeight));
        put(games + 1, f.seriesRow);
    }

    void DrawChart(WindowSurface& surface)
    {
        // The surface can ask for a drawing before the first Fill; the figures are then still
        // empty and there is nothing to draw.
        if (m_figures.caption.empty()) return;
        DrawThreeBars(surface, m_figures.bars, m_figures.chartTitle1, m_figures.chartTitle2, WeekChartLeft,
                      WeekChartTop, WeekChartRight, WeekChartBottom);
    }

    WindowSurface* picStatsRow;
    QLabel *lblLeagueDate, *lblLanes, *lblSeries, *lblWeekAverage, *lblAverageUsed, *lblGamesBowled, *lblTotalGames,
        *lblPointsWon, *lblPointsLost, *lblNotes, *lblBasedOn;
    QGroupBox* fraGameStats;
    QTableWidget* grdGames;
    QPushButton *btnLastWeek, *btnNextWeek, *btnPrint, *btnClose;
    WeekFigures m_figures;

public:
    int m_week = 0;  // the week shown
};

// ---------------------------------------------------------------------------
// One game number

// Wider than the chart needs, so that "Avg or Higher:" shows "100 of 100
// (100.00%)" whole beside its caption.
constexpr int ColWidth = 6420, ColHeight = 5760;

// Works like the week window, but moves over the league's game numbers and has a fixed size: the
// scores stand in a list, which can scroll, so nothing has to be placed again in Fill.
class frmStatsCol : public StatsToolWindow {
public:
    frmStatsCol() : StatsToolWindow(QStringLiteral("frmStatsCol"))
    {
        using namespace parts;
        picStatsCol = SurfaceUnder(*this, QStringLiteral("picStatsCol"), ColWidth, ColHeight);
        picStatsCol->SetRedraw([this](WindowSurface& s) { DrawChart(s); });

        lblHeading = Label(this, QStringLiteral("lblHeading"), QString(), 120, 120, 1800);
        lblHeading->setFont(Bold(lblHeading->font()));
        lstScores = new QListWidget(this);
        lstScores->setObjectName(QStringLiteral("lstScores"));
        Place(lstScores, 120, 390, 2160, 4680);
        // A view does not take ownership of its delegate, so the list is made its parent and
        // deletes it.
        lstScores->setItemDelegate(new TabColumns({30, 900}, lstScores));

        QGroupBox* facts =
            Frame(this, QStringLiteral("fraFacts"), QStringLiteral("Facts for Column"), 2400, 3360, 3900, 1740);
        FactColumn fact{facts, 270, 1740, 1980, 285};
        lblNumberOfGames = fact.add(QStringLiteral("lblNumberOfGames"), QStringLiteral("Number of Games:"));
        lblNumberOfWeeks = fact.add(QStringLiteral("lblNumberOfWeeks"), QStringLiteral("Number of Weeks:"));
        lblTotalPins = fact.add(QStringLiteral("lblTotalPins"), QStringLiteral("Total Pins:"));
        lblGameAverage = fact.add(QStringLiteral("lblGameAverage"), QStringLiteral("Game Average:"));
        lblGameAverage->setFont(Bold(lblGameAverage->font()));
        lblGameAverage->setStyleSheet(Css(9));
        lblAvgOrHigher = fact.add(QStringLiteral("lblAvgOrHigher"), QStringLiteral("Avg or Higher:"));

        btnLastGame = Button(this, QStringLiteral("btnLastGame"), QStringLiteral("< &Last Game"), 120, 5220, 1335);
        btnNextGame = Button(this, QStringLiteral("btnNextGame"), QStringLiteral("&Next Game >"), 1515, 5220, 1335);
        connect(btnLastGame, &QPushButton::clicked, this, [this] {
            btnNextGame->setEnabled(true);
            if (m_gameNumber > 1) {
                --m_gameNumber;
                Fill();
            }
        });
        connect(btnNextGame, &QPushButton::clicked, this, [this] {
            btnLastGame->setEnabled(true);
            // The last game number is the league's games(), read at the click; in a league of
            // three games the button does nothing more at 3.
            if (m_gameNumber < Lg().games()) {
                ++m_gameNumber;
                Fill();
            }
        });
        // No member keeps this button or the next, since nothing changes them after they are
        // connected.
        connect(Button(this, QStringLiteral("btnPrint"), QStringLiteral("&Print"), 3000, 5220), &QPushButton::clicked,
                this, [this] { PrintSubject(StatisticsPage::GameNumber, 0, m_gameNumber); });
        connect(Button(this, QStringLiteral("btnClose"), QStringLiteral("&Close"), 4365, 5220), &QPushButton::clicked,
                this, &QWidget::close);
    }

    void Fill() override
    {
        const BusyPointer busy;
        m_figures = GameNumberStatistics(Lg(), m_gameNumber);
        const GameNumberFigures& f = m_figures;
        setWindowTitle(Text(f.caption));
        btnLastGame->setEnabled(f.hasPrevious);
        btnNextGame->setEnabled(f.hasNext);
        // The list is appended to below, so without clearing it the scores of every earlier Fill
        // would stay in it.
        lstScores->clear();
        for (const std::string& entry : f.scores) lstScores->addItem(Text(entry));
        lblHeading->setText(Text(f.heading));
        lblNumberOfGames->setText(Text(f.numberOfGames));
        lblNumberOfWeeks->setText(Text(f.numberOfWeeks));
        lblTotalPins->setText(Text(f.totalPins));
        lblGameAverage->setText(Text(f.gameAverage));
        lblAvgOrHigher->setText(Text(f.avgOrHigher));
        picStatsCol->Redraw();
    }

    void Refresh() override
    {
        const int games = Lg().games();
        if (games < 1) {
            close();
            return;
        }
        // Game 4 of a league that now has three games becomes game 3; a league without games has
        // closed the window above.
        m_gameNumber = std::clamp(m_gameNumber, 1, games);
        Fill();
    }

private:
    void DrawChart(WindowSurface& surface)
    {
        if (m_figures.caption.empty()) return;
        DrawThreeBars(surface, m_figures.bars, m_figures.chartTitle1, m_figures.chartTitle2, GameNumberChartLeft,
                      GameNumberChartTop, GameNumberChartRight, GameNumberChartBottom);
    }

    WindowSurface* picStatsCol;
    QLabel *lblHeading, *lblNumberOfGames, *lblNumberOfWeeks, *lblTotalPins, *lblGameAverage, *lblAvgOrHigher;
    QListWidget* lstScores;
    QPushButton *btnLastGame, *btnNextGame;
    GameNumberFigures m_figures;

public:
    int m_gameNumber = 0;  // the game number shown
};

// One pointer for each kind of window. It does not own the window, and goes back to null by itself
// when the window is destroyed.
QPointer<frmStatsCell> CellWindow;
QPointer<frmStatsRow> RowWindow;
QPointer<frmStatsCol> ColWindow;

// Shows `window` (made when it is not open) after `subject` set its subject.
template <class Window, class Subject>
void Present(QPointer<Window>& window, Subject subject)
{
    // An open window is reused and given the new subject, keeping its place on screen. The subject
    // has to be set before Fill, which reads it, and Fill comes before show so that the window
    // never appears empty.
    if (!window) window = new Window;
    subject(*window);
    window->Fill();
    window->show();
    window->raise();
    window->activateWindow();
}

template <class Window>
void Close(QPointer<Window>& window)
{
    if (window) window->close();
}

}  // namespace

void ShowGameStats(int w, int g)
{
    // For a game that was not bowled nothing happens at all: a window already open keeps the game
    // it shows.
    if (!HasBowledGame(Lg(), w, g)) return;
    Present(CellWindow, [w, g](frmStatsCell& win) {
        win.m_week = w;
        win.m_game = g;
    });
}

void ShowWeekStats(int w)
{
    // Refuses row 0, the grid's header, as well as week slots past the last week bowled.
    if (w < 1 || w > WeeksBowled(Lg())) return;
    Present(RowWindow, [w](frmStatsRow& win) { win.m_week = w; });
}

void ShowColumnStats(int g)
{
    // Refuses column 0, the grid's labels, and columns past the league's last game.
    if (g < 1 || g > Lg().games()) return;
    Present(ColWindow, [g](frmStatsCol& win) { win.m_gameNumber = g; });
}

void RefreshGridStatsWindows()
{
    // Each window decides for itself whether it fills again or closes; those not open are skipped.
    if (CellWindow) CellWindow->Refresh();
    if (RowWindow) RowWindow->Refresh();
    if (ColWindow) ColWindow->Refresh();
}

void CloseGridStatsWindows()
{
    Close(CellWindow);
    Close(RowWindow);
    Close(ColWindow);
}

void InstallGridStatsWindows(frmMain& w)
{
    // The grid's current cell is the subject: row r is week slot r, column c
    // game c (row 0 and column 0 are the grid's fixed header and labels).
    const QPointer<frmMain> main(&w);
    // The cell is read when a view is run, not when it is installed. Once the main window is gone
    // both give 0, which the week and column views refuse as out of range.
    const auto row = [main] { return main ? main->CurrentGridCell().row : 0; };
    const auto column = [main] { return main ? main->CurrentGridCell().column : 0; };
    InstallView(View::GameStats, [row, column] { ShowGameStats(row(), column()); });
    InstallView(View::WeekStats, [row] { ShowWeekStats(row()); });
    InstallView(View::ColumnStats, [column] { ShowColumnStats(column()); });
    InstallView(View::RefreshStatisticsWindows, [] { RefreshGridStatsWindows(); });
    InstallView(View::CloseStatisticsWindows, [] { CloseGridStatsWindows(); });
}

}  // namespace pv
