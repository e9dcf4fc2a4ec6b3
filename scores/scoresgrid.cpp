#include "scores/scoresgrid.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include "app/mainwindow.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/gridfigures.h"
#include "core/leaguerules.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/weekeditors.h"

namespace pv {
namespace {

// Layout in twips.
constexpr int GridRows = 100;    // header row + week slots 1..99
constexpr int ExtraColumns = 5;  // label, spacer, series, spacer, average
static_assert(GridRows == WeekSlots + 1, "GridCellTexts gives one row per grid row");
constexpr int GridMargin = 30;      // from the left and top of GridPanel
constexpr int WidthAllowance = 75;  // panel width minus the grid width
constexpr int HeaderHeight = 420;   // two lines: "Series Total" and "Running Avg" wrap
constexpr int WeekRowHeight = 240;  // one line of the grid's font, or more if the font needs it
constexpr int LabelWidth = 1140;
constexpr int GameWidth = 570;
constexpr int SpacerWidth = 30;
constexpr int SeriesWidth = 570;
constexpr int AverageWidth = 660;

// The grid's popup items in menu order; the first six follow the current cell.
enum Item { GameStats, WeekStats, ColumnStats, EditGame, EditWeek, DeleteWeek, Print, ItemCount };
constexpr std::array<const char*, ItemCount> ItemNames{mnuGridGameStats, mnuGridWeekStats, mnuGridColumnStats,
                                                       mnuGridEditGame,  mnuGridEditWeek,  mnuGridDeleteWeek,
                                                       mnuGridPrint};

// Which popup items make sense for the cell in row r, column c.
std::array<bool, ItemCount> ItemsFor(int r, int c)
{
    const League& lg = CurrentLeague.league;
    const int games = lg.games();
    const bool bowledWeek = r >= 1 && r <= WeeksBowled(lg);
    const bool gameColumn = c >= 1 && c <= games;
    const bool bowledGame = bowledWeek && gameColumn && IsBowled(lg.week(r).Score[static_cast<std::size_t>(c)]);
    return {bowledGame, bowledWeek, gameColumn, bowledWeek && gameColumn, bowledWeek, bowledWeek, true};
}

QAction* ItemAction(const frmMain& w, Item item) { return w.Action(QLatin1String(ItemNames[item])); }

void SetItemEnabling(const frmMain& w)
{
    const auto allowed = ItemsFor(CurrentGridRow(), CurrentGridColumn());
    for (int i = 0; i < ItemCount; ++i)
        if (QAction* a = ItemAction(w, Item(i))) a->setEnabled(allowed[static_cast<std::size_t>(i)]);
}

// Runs a popup command only for a cell the enabling table allows, whatever
// happened to the league since the enabling was last set.
void RunItem(Item item)
{
    const int r = CurrentGridRow();
    const int c = CurrentGridColumn();
    if (!ItemsFor(r, c)[item]) return;
    switch (item) {
    case GameStats:
        Run(View::GameStats);
        break;
    case WeekStats:
        Run(View::WeekStats);
        break;
    case ColumnStats:
        Run(View::ColumnStats);
        break;
    case EditGame:
        EditGameCommand(r, c);
        break;
    case EditWeek:
        EditWeekCommand(r);
        break;
    case DeleteWeek:
        DeleteWeekCommand(r);
        break;
    case Print:
        Run(View::PrintScoresGrid);
        break;
    case ItemCount:
        break;
    }
}

// The column widths were laid out for a small sans-serif face; at 7 points,
// with the cell margins a little narrower than the style's, "Game 1" and
// "Running" fit their columns.
QFont GridFont()
{
    QFont font(QStringLiteral("Arial"), 7);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

class NarrowCellStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A cell's text margin is this margin plus one pixel on each side.
        if (metric == PM_FocusFrameHMargin) return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A table view has no fixed rows or columns of its own. Row 0 and column 0
// are kept in place by three views laid over the grid's viewport that show
// the same cells and follow the grid's scrolling: one for the header row,
// one for the label column and one for the corner they share. Underneath
// them the grid's own row 0 and column 0 cells are disabled, so neither a
// click nor the keyboard can make them current.
enum Fixed { FixedRow, FixedColumn, FixedCorner, FixedCount };

QTableView* MakeFixedView(QTableWidget& grid, const char* name)
{
    auto* v = new QTableView(&grid);
    v->setObjectName(QLatin1String(name));
    v->setModel(grid.model());
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setFrameStyle(QFrame::NoFrame);
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setContextMenuPolicy(Qt::PreventContextMenu);
    v->setWordWrap(true);
    v->setTextElideMode(Qt::ElideNone);
    v->setStyle(grid.style());
    v->setFont(grid.font());
    // The fixed cells are disabled items; they read as plain text all the same.
    QPalette p = v->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    v->setPalette(p);
    v->hide();
    return v;
}

// The grid's mouse and popup keys and the fixed views' upkeep. Lives as a
// child of Grid1.
//
// The grid's viewport is destroyed after the grid has stopped being a
// table, and events still reach it then: the filter looks at input and
// resize events only, which a widget being destroyed does not receive, and
// compares the watched object's address without calling into it. The
// filters are removed before this object goes.
class GridEvents final : public QObject {
    Q_OBJECT
public:
    GridEvents(frmMain& window, QTableWidget& grid) : QObject(&grid), m_window(&window), m_grid(&grid)
    {
        m_fixed = {MakeFixedView(grid, "Grid1FixedRow"), MakeFixedView(grid, "Grid1FixedColumn"),
                   MakeFixedView(grid, "Grid1FixedCorner")};
        m_watched = {&grid, grid.viewport()};
        for (QTableView* v : m_fixed) m_watched.push_back(v->viewport());
        for (QObject* o : m_watched) o->installEventFilter(this);
        m_gridObject = &grid;
        m_gridViewport = grid.viewport();

        auto follow = [](QScrollBar* from, QScrollBar* to) {
            QObject::connect(from, &QScrollBar::valueChanged, to, &QScrollBar::setValue);
            // The follower's range may be set after the grid's value moved.
            QObject::connect(to, &QScrollBar::rangeChanged, from, [from, to] { to->setValue(from->value()); });
        };
        follow(grid.horizontalScrollBar(), m_fixed[FixedRow]->horizontalScrollBar());
        follow(grid.verticalScrollBar(), m_fixed[FixedColumn]->verticalScrollBar());

        connect(&grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
            if (m_removed || m_window.isNull() || row < 0 || column < 0) return;
            keepCurrentCellInSight();
            SetItemEnabling(*m_window);
        });
    }

    ~GridEvents() override { removeFilters(); }

    // The record number the grid was last filled from (0 before any fill).
    int filledRecord = 0;

    void removeFilters()
    {
        if (m_removed) return;
        m_removed = true;
        for (const QPointer<QObject>& o : m_watched)
            if (o) o->removeEventFilter(this);
    }

    // Copies the fixed row's height and the column widths to the fixed views
    // and lays them over the grid.
    void matchFixedViews()
    {
        QTableWidget& grid = *m_grid;
        for (QTableView* v : m_fixed) {
            for (int c = 0; c < grid.columnCount(); ++c) v->setColumnWidth(c, grid.columnWidth(c));
            v->verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
            v->setRowHeight(0, grid.rowHeight(0));
            v->setShowGrid(grid.showGrid());
        }
        placeFixedViews();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events other than these reach the viewports while the grid is
        // being destroyed; they must not touch the grid, not even through a
        // typed pointer.
        const QEvent::Type type = event->type();
        const bool handled = type == QEvent::Resize || type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                             type == QEvent::MouseMove || type == QEvent::MouseButtonRelease ||
                             type == QEvent::MouseButtonDblClick;
        if (!handled || m_removed || m_window.isNull() || m_grid.isNull()) return false;
        if (watched == m_gridObject) {
            if (type == QEvent::KeyPress) return popupKey(*static_cast<QKeyEvent*>(event));
            return false;
        }
        if (type == QEvent::Resize) {
            if (watched == m_gridViewport) placeFixedViews();
            return false;
        }
        switch (type) {
        case QEvent::MouseButtonPress: {
            // A right press makes the cell under the pointer current, so the
            // popup that opens on the release acts on the cell pointed at.
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::RightButton) return false;
            makeCurrentAt(e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            // Dragging with the right button selects nothing.
            auto* e = static_cast<QMouseEvent*>(event);
            return e->buttons() == Qt::RightButton;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::RightButton) {
                // A click: the enabling follows the cell clicked.
                if (e->button() == Qt::LeftButton) SetItemEnabling(*m_window);
                return false;
            }
            openPopup(e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A right double-click would act as a press on the cell.
            if (e->button() != Qt::LeftButton) return true;
            openPopup(e->globalPosition().toPoint());
            return false;
        }
        default:
            return false;
        }
    }

private:
    void openPopup(const QPoint& globalPos)
    {
        SetItemEnabling(*m_window);
        m_window->mnuScoresGrid->popup(globalPos);
    }

    // The Menu key and Shift+F10 open the popup for the current cell, at
    // that cell.
    bool popupKey(const QKeyEvent& e)
    {
        const bool menuKey = e.key() == Qt::Key_Menu && e.modifiers() == Qt::NoModifier;
        const bool shiftF10 = e.key() == Qt::Key_F10 && e.modifiers() == Qt::ShiftModifier;
        if (!menuKey && !shiftF10) return false;
        QTableWidget& grid = *m_grid;
        const QRect cell = grid.visualRect(grid.currentIndex()).intersected(grid.viewport()->rect());
        const QPoint at = cell.isValid() ? cell.center() : grid.viewport()->rect().center();
        openPopup(grid.viewport()->mapToGlobal(at));
        return true;
    }

    // Makes the week cell under the global point current; the fixed row and
    // column cannot be.
    void makeCurrentAt(const QPoint& globalPos)
    {
        QTableWidget& grid = *m_grid;
        const QPoint at = grid.viewport()->mapFromGlobal(globalPos);
        // The fixed views cover the top and left of the viewport.
        if (at.y() < grid.rowHeight(0) || at.x() < grid.columnWidth(0)) return;
        const QModelIndex index = grid.indexAt(at);
        if (index.row() < 1 || index.column() < 1) return;
        grid.setCurrentCell(index.row(), index.column(), QItemSelectionModel::ClearAndSelect);
    }

    void placeFixedViews()
    {
        QTableWidget& grid = *m_grid;
        const QRect area = grid.viewport()->geometry();
        const bool shown = grid.rowCount() > 0 && grid.columnCount() > 0;
        const int rowHeight = std::min(grid.rowHeight(0), area.height());
        const int columnWidth = std::min(grid.columnWidth(0), area.width());
        m_fixed[FixedRow]->setGeometry(area.x(), area.y(), area.width(), rowHeight);
        m_fixed[FixedColumn]->setGeometry(area.x(), area.y(), columnWidth, area.height());
        m_fixed[FixedCorner]->setGeometry(area.x(), area.y(), columnWidth, rowHeight);
        m_fixed[FixedRow]->horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value());
        m_fixed[FixedColumn]->verticalScrollBar()->setValue(grid.verticalScrollBar()->value());
        for (QTableView* v : m_fixed) {
            v->setVisible(shown);
            v->raise();
        }
    }

    // Qt scrolls the current cell into the viewport, but the part of the
    // viewport under the fixed row and column hides it; scroll it out from
    // under them.
    void keepCurrentCellInSight()
    {
        QTableWidget& grid = *m_grid;
        const QModelIndex current = grid.currentIndex();
        grid.scrollTo(current);
        const QRect cell = grid.visualRect(current);
        const int hiddenAbove = grid.rowHeight(0) - cell.top();
        if (hiddenAbove > 0) grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() - hiddenAbove);
        const int hiddenLeft = grid.columnWidth(0) - cell.left();
        if (hiddenLeft > 0) grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value() - hiddenLeft);
    }

    QPointer<frmMain> m_window;
    QPointer<QTableWidget> m_grid;
    QObject* m_gridObject = nullptr;    // compared only, never called
    QObject* m_gridViewport = nullptr;  // likewise
    std::vector<QPointer<QObject>> m_watched;
    bool m_removed = false;
    std::array<QTableView*, FixedCount> m_fixed{};
};

// A cell made whole before it goes into the grid, so that the grid and the
// three fixed views hear of it once.
QTableWidgetItem* NewCell(const QTableWidget& grid, int r, int c, const QString& text, Qt::Alignment alignment)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment);
    const bool fixed = r == 0 || c == 0;
    cell->setFlags(fixed ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (fixed) cell->setBackground(grid.palette().button());
    return cell;
}

}  // namespace

void FillScoresGrid()
{
    frmMain* window = MainWindow();
    if (window == nullptr) return;
    QTableWidget& grid = *window->Grid1;
    const League& lg = CurrentLeague.league;
    const int games = lg.games();
    const int columns = games + ExtraColumns;
    const std::vector<std::vector<std::string>> texts = GridCellTexts(lg);

    // Opening a league starts at week 1, game 1, shown from the top. A fill
    // after a change to the league already shown keeps the user's cell and
    // scrolling, so that the next popup command acts on the same week.
    auto* events = grid.findChild<GridEvents*>(QString(), Qt::FindDirectChildrenOnly);
    const bool refill = events != nullptr && !grid.isHidden() && events->filledRecord != 0 &&
                        events->filledRecord == CurrentLeague.recordNumber;
    const int keptRow = refill ? std::clamp(grid.currentRow(), 1, GridRows - 1) : 1;
    const int keptColumn = refill ? std::clamp(grid.currentColumn(), 1, columns - 1) : 1;
    const int keptX = refill ? grid.horizontalScrollBar()->value() : 0;
    const int keptY = refill ? grid.verticalScrollBar()->value() : 0;

    // The grid takes the tree's place.
    window->ShowSeasonTree(false);
    grid.move(TwipsToPixelsX(GridMargin), TwipsToPixelsY(GridMargin));
    grid.resize(TwipsToPixelsX(PixelsToTwipsX(window->GridPanel->width()) - WidthAllowance), grid.height());
    grid.setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(grid);
        grid.setRowCount(GridRows);
        grid.setColumnCount(columns);

        grid.setRowHeight(0, TwipsToPixelsY(HeaderHeight));
        grid.setColumnWidth(0, TwipsToPixelsX(LabelWidth));
        for (int g = 1; g <= games; ++g) grid.setColumnWidth(g, TwipsToPixelsX(GameWidth));
        grid.setColumnWidth(games + 1, TwipsToPixelsX(SpacerWidth));
        grid.setColumnWidth(games + 2, TwipsToPixelsX(SeriesWidth));
        grid.setColumnWidth(games + 3, TwipsToPixelsX(SpacerWidth));
        grid.setColumnWidth(games + 4, TwipsToPixelsX(AverageWidth));

        // Every cell is replaced, so nothing of an earlier league stays. The
        // model keeps quiet meanwhile, then tells of the whole table once:
        // otherwise the grid and its three fixed views would each hear of
        // every one of up to 1400 cells.
        QAbstractItemModel& model = *grid.model();
        {
            const QSignalBlocker quietModel(model);
            for (int r = 0; r < GridRows; ++r)
                for (int c = 0; c < columns; ++c) {
                    const Qt::Alignment alignment = c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
                    grid.setItem(
                        r, c,
                        NewCell(grid, r, c, Text(texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]),
                                alignment));
                }
        }
        emit model.dataChanged(model.index(0, 0), model.index(GridRows - 1, columns - 1));

        grid.horizontalScrollBar()->setValue(keptX);
        grid.verticalScrollBar()->setValue(keptY);
        grid.setCurrentCell(keptRow, keptColumn, QItemSelectionModel::ClearAndSelect);
    }
    if (events != nullptr) {
        events->matchFixedViews();
        events->filledRecord = CurrentLeague.recordNumber;
    }
    SetItemEnabling(*window);
    grid.setUpdatesEnabled(true);
    grid.show();
}

int CurrentGridRow()
{
    const frmMain* window = MainWindow();
    return window == nullptr ? 0 : std::max(window->Grid1->currentRow(), 0);
}

int CurrentGridColumn()
{
    const frmMain* window = MainWindow();
    return window == nullptr ? 0 : std::max(window->Grid1->currentColumn(), 0);
}

void InstallScoresGrid(frmMain& w)
{
    InstallView(View::FillScoresGrid, [] { FillScoresGrid(); });
    QTableWidget& grid = *w.Grid1;
    // Once per window: a second set of connections would run every command twice.
    if (grid.findChild<GridEvents*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) return;
    auto* style = new NarrowCellStyle;
    style->setParent(&grid);
    grid.setStyle(style);
    grid.setFont(GridFont());
    grid.horizontalHeader()->hide();
    grid.verticalHeader()->hide();
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setDefaultSectionSize(
        std::max(TwipsToPixelsY(WeekRowHeight), grid.fontMetrics().height() + 2));
    grid.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setSelectionBehavior(QAbstractItemView::SelectItems);
    grid.setShowGrid(true);
    grid.setWordWrap(true);
    grid.setTextElideMode(Qt::ElideNone);
    grid.setContextMenuPolicy(Qt::PreventContextMenu);
    grid.viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    new GridEvents(w, grid);

    for (int i = 0; i < ItemCount; ++i)
        if (QAction* a = ItemAction(w, Item(i)))
            QObject::connect(a, &QAction::triggered, &grid, [i] { RunItem(Item(i)); });
}

}  // namespace pv

#include "scoresgrid.moc"
