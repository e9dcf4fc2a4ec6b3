/*
 * Shows the open league's figures by ball, lane condition, month or lane numbers in a modal window
 * with a grid, a print button and, except for lane numbers, a bar chart. RunBreakdown makes the
 * dialog, whose constructor gets its fixed texts and sizes from SpecOf, computes the breakdown
 * from CurrentLeague.league, gives the bars to the chart and passes the rows to FillGrid. Chart
 * and grid keep the figures computed at that moment, while printing reads the league again at the
 * click. The bars reach the drawing code through the shared BarTable, so DrawChart loads them
 * there on every redraw.
 */
#include "stats/breakdownwindows.h"

#include <algorithm>
#include <vector>

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "charts/chartprimitives.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "core/breakdowns.h"
#include "core/store.h"
#include "reports/statisticspages.h"

namespace pv {
namespace {

struct Column {
    const char* caption;
    // A least width: FillGrid widens the column when a text needs more.
    int width;  // twips
    bool centred;
};

// What tells one breakdown window from another.
struct WindowSpec {
    const char* objectName;
    const char* caption;
    StatisticsPage page;  // the printed page of its "&Print"
    int chartMargin;  // twips from either side of the chart surface to the chart frame; 0: no chart
    int chartWidth;   // twips of the chart surface
    std::vector<Column> columns;
    int rows;  // grid rows, the header row included; at least this many
};

// The ball window's bars are wider than the others': its labels are ten
// characters, "Unassigned" among them, and must not run into each other.
constexpr int ChartWidth = 6360, BallChartWidth = 7080;  // twips

// The specs are function statics, so the reference that a dialog keeps in m_spec stays valid for
// as long as the dialog lives. LaneNumbers leaves the switch by break and gets the last return.
const WindowSpec& SpecOf(BreakdownKind kind)
{
    static const WindowSpec ball{"frmStatsBall",
                                 "Statistics By Ball Used",
                                 StatisticsPage::ByBall,
                                 405,
                                 BallChartWidth,
                                 {{" Ball Name", 1515, false},
                                  {"Average", 840, true},
                                  {"Pins", 840, true},
                                  {" Games", 1170, false},
                                  {" At/Over Avg", 1170, false}},
                                 7};
    static const WindowSpec condition{"frmStatsLaneCondition",
                                      "Average By Lane Condition",
                                      StatisticsPage::ByLaneCondition,
                                      400,
                                      ChartWidth,
                                      {{" Condition", 1515, false},
                                       {"Average", 840, true},
                                       {"Pins", 840, true},
                                       {" Games", 1170, false},
                                       {" At/Over Avg", 1170, false}},
                                      8};
    static const WindowSpec month{"frmStatsMonth",
                                  "Statistics by Month",
                                  StatisticsPage::ByMonth,
                                  400,
                                  ChartWidth,
                                  {{" Month", 960, false},
                                   {"Average", 810, true},
                                   {"Pins", 810, true},
                                   {" Games", 1470, false},
                                   {" At/Over Avg", 1470, false}},
                                  13};
    static const WindowSpec lanes{"frmStatsLaneNumbers",
                                  "Statistics by Lane Numbers",
                                  StatisticsPage::ByLaneNumber,
                                  0,
                                  0,
                                  {{"Lanes", 660, true},
                                   {"Games", 660, true},
                                   {"Pins", 660, true},
                                   {"Average", 720, true},
                                   {"At/Over Avg", 1500, true},
                                   {"Pts Won", 720, true},
                                   {"Pts Lost", 720, true}},
                                  11};
    switch (kind) {
    case BreakdownKind::Ball:
        return ball;
    case BreakdownKind::LaneCondition:
        return condition;
    case BreakdownKind::Month:
        return month;
    case BreakdownKind::LaneNumbers:
        break;
    }
    return lanes;
}

// The chart: the frame from 225 to 3015 twips down, scale 0 to 300 by 50,
// black axis on a grey ground.
constexpr int SurfaceHeight = 3400;  // twips
// The frame is 3015 - 225 = 2790 twips high; the six steps of 50 from 0 to 300 divide that into
// 465 twips each.
constexpr int ChartTop = 225, ChartBottom = 3015;
constexpr int ScaleMin = 0, ScaleMax = 300, ScaleStep = 50;
constexpr int AxisColour = 0, BackColour = 8;

constexpr int RowHeight = 240;  // twips
// Counts the header row too. A grid with more rows keeps this height and scrolls.
constexpr int MostRowsShown = 16;

class frmStatsBreakdown final : public CentredDialog {
public:
    frmStatsBreakdown(QWidget* parent, BreakdownKind kind);

private:
    void FillGrid(const std::vector<GridRow>& rows);

    const WindowSpec& m_spec;
    QTableWidget* m_grid = nullptr;
};

// Copies the bars into BarTable from entry 1 on (bars[0] goes to BarTable[1]) and then draws. The
// right edge of the frame is worked out from the surface's width at the time of drawing, which
// leaves the same margin on both sides.
void DrawChart(WindowSurface& surface, const std::vector<BarFigure>& bars, int margin)
{
    // The chart table is shared by every chart, so it is filled each time
    // this chart is drawn.
    for (std::size_t i = 0; i < bars.size() && i < std::size_t(BarTableSize); ++i) {
        BarEntry& e = BarTable[i + 1];
        e.value = bars[i].value;
        e.colour = bars[i].colour;
        e.label = Text(bars[i].label);
    }
    DrawBarChart(surface, ChartDevice::Window, static_cast<std::int16_t>(bars.size()),
                 static_cast<std::int16_t>(margin), ChartTop, static_cast<std::int16_t>(surface.Width() - margin),
                 ChartBottom, ScaleMin, ScaleMax, ScaleStep, AxisColour, BackColour, Preferences.PrintColor);
}

frmStatsBreakdown::frmStatsBreakdown(QWidget* parent, BreakdownKind kind)
    : CentredDialog(parent,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_spec(SpecOf(kind))
{
    // Lives until the constructor returns, so it spans the computing and the filling of the grid
    // but not the time the dialog is on screen.
    const BusyPointer busy;
    setObjectName(QLatin1String(m_spec.objectName));
    setWindowTitle(QLatin1String(m_spec.caption));
    auto* layout = new QVBoxLayout(this);

    const League& lg = CurrentLeague.league;
    std::vector<GridRow> rows;
    // Lane numbers give rows but no bars here, so no chart is made and the zero margin and width
    // in that spec are never used.
    if (kind == BreakdownKind::LaneNumbers) {
        rows = ByLaneNumbers(lg).rows;
    } else {
        const Breakdown b = kind == BreakdownKind::Ball            ? ByBall(lg)
                            : kind == BreakdownKind::LaneCondition ? ByLaneCondition(lg)
                                                                   : ByMonth(lg);
        rows = b.rows;
        auto* chart = new WindowSurface;
        chart->setObjectName(QStringLiteral("picChart"));
        chart->SetBackColor(palette().window().color());
        chart->setFixedSize(TwipsToPixelsX(m_spec.chartWidth), TwipsToPixelsY(SurfaceHeight));
        // The surface redraws after this constructor has ended, when the local breakdown is gone;
        // the lambda therefore holds its own copy of the bars and the margin.
        chart->SetRedraw(
            [bars = b.bars, margin = m_spec.chartMargin](WindowSurface& s) { DrawChart(s, bars, margin); });
        layout->addWidget(chart, 0, Qt::AlignHCenter);
    }

    m_grid = new QTableWidget;
    m_grid->setObjectName(QStringLiteral("grdStats"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    // FillGrid makes the grid as wide as its columns together, so there is nothing to scroll
    // sideways.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setTextElideMode(Qt::ElideNone);
    m_grid->setWordWrap(false);
    layout->addWidget(m_grid, 0, Qt::AlignHCenter);
    // Needs m_grid in place, since FillGrid writes to it and sets its final size.
    FillGrid(rows);

    auto* print = new QPushButton(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("buttPrint"));
    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("buttClose"));
    const StatisticsPage page = m_spec.page;
    connect(print, &QPushButton::clicked, this, [page] {
        // Looks up the league at the click and not in the constructor, so the page is made from
        // what CurrentLeague holds then.
        const League& open = CurrentLeague.league;
        PrintStatisticsPage(page, open, OpeningInputs(open), Preferences.PrintColor == 1);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint: it fits the fixed grid and chart, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Writes the header and the rows, then sizes the columns, the rows and finally the grid itself.
// The order matters: the widths are measured from the cell texts, and the grid's size is the sum
// of the widths and heights.
void frmStatsBreakdown::FillGrid(const std::vector<GridRow>& rows)
{
    // Hidden while it is filled, shown when complete.
    m_grid->hide();
    const int columns = static_cast<int>(m_spec.columns.size());
    // The spec's count is a minimum that includes the header. With 7 for balls, 3 result rows give
    // max(7, 4) = 7, leaving 3 blank rows at the bottom; 9 result rows give 10.
    const int rowCount = std::max(m_spec.rows, static_cast<int>(rows.size()) + 1);
    m_grid->clear();
    m_grid->setColumnCount(columns);
    m_grid->setRowCount(rowCount);
    const QColor fixed = palette().button().color();
    // Makes one cell in the column's alignment. The table takes ownership of the item in setItem.
    auto cell = [&](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        const Column& col = m_spec.columns[std::size_t(c)];
        item->setTextAlignment(col.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        // Row 0 is the header row, on the ground of a fixed row.
        if (r == 0) item->setBackground(fixed);
        item->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(r, c, item);
    };
    for (int c = 0; c < columns; ++c) cell(0, c, QLatin1String(m_spec.columns[std::size_t(c)].caption));
    // Result row r goes to grid row r + 1, below the header. A row with fewer texts than columns
    // leaves the remaining cells without an item, and surplus texts are dropped.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < columns && c < static_cast<int>(rows[std::size_t(r)].size()); ++c)
            cell(r + 1, c, Text(rows[std::size_t(r)][std::size_t(c)]));

    // The columns keep their widths unless a text needs more, so that no
    // figure is cut short in a larger font.
    constexpr int TextMargin = 8;  // pixels
    int width = 0;
    for (int c = 0; c < columns; ++c) {
        const int wanted = TwipsToPixelsX(m_spec.columns[std::size_t(c)].width);
        int needed = 0;
        // Blank rows have no items, so item() returns null there and they do not count towards the
        // width.
        for (int r = 0; r < rowCount; ++r)
            if (const QTableWidgetItem* item = m_grid->item(r, c))
                needed = std::max(needed, m_grid->fontMetrics().horizontalAdvance(item->text()));
        // At 15 twips to the pixel, 840 twips are 56 pixels: a widest text of 40 pixels keeps the
        // column at 56, one of 60 makes it 68.
        m_grid->setColumnWidth(c, std::max(wanted, needed + TextMargin));
        width += m_grid->columnWidth(c);
    }
    const int rowHeight = std::max(TwipsToPixelsY(RowHeight), m_grid->fontMetrics().height() + 4);
    // Lets the rows take the computed height even where the style's own minimum section size is
    // larger; the grid's height below relies on that.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < rowCount; ++r) m_grid->setRowHeight(r, rowHeight);

    // With 20 result rows rowCount is 21 and shown is 16, so the width grows by the vertical
    // scroll bar, which would otherwise take its space from the columns.
    const int shown = std::min(rowCount, MostRowsShown);
    const int frame = 2 * m_grid->frameWidth();
    const int height = shown * rowHeight + frame;
    if (rowCount > shown) width += m_grid->verticalScrollBar()->sizeHint().width();
    m_grid->setFixedSize(width + frame, height);
    m_grid->show();
}

}  // namespace

// Does nothing while CurrentLeague has no positive record number. The dialog is a local object, so
// it is destroyed, with its grid and chart, when showModal returns.
void RunBreakdown(frmMain& window, BreakdownKind kind)
{
    if (CurrentLeague.recordNumber <= 0) return;
    frmStatsBreakdown dialog(&window, kind);
    CurrentPrompter().showModal(dialog);
}

}  // namespace pv
