#include "scores/scoresgrid.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include "app/mainwindow.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/gridfigures.h"
#include "core/handicap.h"
#include "core/leaguerules.h"
#include "core/statistics.h"
#include "core/store.h"
#include "scores/framesheet.h"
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
constexpr int HandicapSeriesWidth = 660;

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

// "&Enter Frames...", which the grid adds to its popup; null before.
QAction* FramesAction(const frmMain& w) { return w.findChild<QAction*>(QLatin1String(mnuGridEnterFrames)); }

void SetItemEnabling(const frmMain& w)
{
    const auto allowed = ItemsFor(CurrentGridRow(), CurrentGridColumn());
    for (int i = 0; i < ItemCount; ++i)
        if (QAction* a = ItemAction(w, Item(i))) a->setEnabled(allowed[static_cast<std::size_t>(i)]);
    // The frame sheet takes the cells the game editor takes.
    if (QAction* a = FramesAction(w)) a->setEnabled(allowed[EditGame]);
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

namespace scoresgrid {

FixedView::FixedView(ScoresGrid& grid, const char* name) : QTableView(&grid), m_grid(grid)
{
    setObjectName(QLatin1String(name));
    setModel(grid.model());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setStyle(grid.style());
    setFont(grid.font());
    // The fixed cells are disabled items; they read as plain text all the same.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
    hide();
}

void FixedView::mousePressEvent(QMouseEvent* e)
{
    if (!m_grid.PointerEvent(*e)) QTableView::mousePressEvent(e);
}

void FixedView::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_grid.PointerEvent(*e)) QTableView::mouseMoveEvent(e);
}

void FixedView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_grid.PointerEvent(*e)) QTableView::mouseReleaseEvent(e);
}

void FixedView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!m_grid.PointerEvent(*e)) QTableView::mouseDoubleClickEvent(e);
}

}  // namespace scoresgrid

ScoresGrid::ScoresGrid(frmMain& window) : m_window(&window)
{
    setObjectName(QStringLiteral("Grid1"));
    auto* style = new NarrowCellStyle;
    style->setParent(this);
    setStyle(style);
    setFont(GridFont());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(TwipsToPixelsY(WeekRowHeight), fontMetrics().height() + 2));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);

    m_fixed = {new scoresgrid::FixedView(*this, "Grid1FixedRow"), new scoresgrid::FixedView(*this, "Grid1FixedColumn"),
               new scoresgrid::FixedView(*this, "Grid1FixedCorner")};
    auto follow = [](QScrollBar* from, QScrollBar* to) {
        QObject::connect(from, &QScrollBar::valueChanged, to, &QScrollBar::setValue);
        // The follower's range may be set after the grid's value moved.
        QObject::connect(to, &QScrollBar::rangeChanged, from, [from, to] { to->setValue(from->value()); });
    };
    follow(horizontalScrollBar(), m_fixed[FixedRow]->horizontalScrollBar());
    follow(verticalScrollBar(), m_fixed[FixedColumn]->verticalScrollBar());

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (m_window.isNull() || row < 0 || column < 0) return;
        KeepCurrentCellInSight();
        SetItemEnabling(*m_window);
    });
}

void ScoresGrid::keyPressEvent(QKeyEvent* e)
{
    if (!PopupKey(*e)) QTableWidget::keyPressEvent(e);
}

void ScoresGrid::mousePressEvent(QMouseEvent* e)
{
    if (!PointerEvent(*e)) QTableWidget::mousePressEvent(e);
}

void ScoresGrid::mouseMoveEvent(QMouseEvent* e)
{
    if (!PointerEvent(*e)) QTableWidget::mouseMoveEvent(e);
}

void ScoresGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (!PointerEvent(*e)) QTableWidget::mouseReleaseEvent(e);
}

void ScoresGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!PointerEvent(*e)) QTableWidget::mouseDoubleClickEvent(e);
}

void ScoresGrid::resizeEvent(QResizeEvent* e)
{
    QTableWidget::resizeEvent(e);
    PlaceFixedViews();
}

bool ScoresGrid::PointerEvent(const QMouseEvent& e)
{
    if (m_window.isNull()) return false;
    switch (e.type()) {
    case QEvent::MouseButtonPress:
        // A right press makes the cell under the pointer current, so the
        // popup that opens on the release acts on the cell pointed at.
        if (e.button() != Qt::RightButton) return false;
        MakeCurrentAt(e.globalPosition().toPoint());
        return true;
    case QEvent::MouseMove:
        // Dragging with the right button selects nothing.
        return e.buttons() == Qt::RightButton;
    case QEvent::MouseButtonRelease:
        if (e.button() != Qt::RightButton) {
            // A click: the enabling follows the cell clicked.
            if (e.button() == Qt::LeftButton) SetItemEnabling(*m_window);
            return false;
        }
        OpenPopup(e.globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonDblClick:
        // A right double-click would act as a press on the cell.
        if (e.button() != Qt::LeftButton) return true;
        OpenPopup(e.globalPosition().toPoint());
        return false;
    default:
        return false;
    }
}

void ScoresGrid::OpenPopup(const QPoint& globalPos)
{
    SetItemEnabling(*m_window);
    m_window->mnuScoresGrid->popup(globalPos);
}

// The Menu key and Shift+F10 open the popup for the current cell, at that cell.
bool ScoresGrid::PopupKey(const QKeyEvent& e)
{
    const bool menuKey = e.key() == Qt::Key_Menu && e.modifiers() == Qt::NoModifier;
    const bool shiftF10 = e.key() == Qt::Key_F10 && e.modifiers() == Qt::ShiftModifier;
    if (m_window.isNull() || (!menuKey && !shiftF10)) return false;
    const QRect cell = visualRect(currentIndex()).intersected(viewport()->rect());
    const QPoint at = cell.isValid() ? cell.center() : viewport()->rect().center();
    OpenPopup(viewport()->mapToGlobal(at));
    return true;
}

// Makes the week cell under the global point current; the fixed row and
// column cannot be.
void ScoresGrid::MakeCurrentAt(const QPoint& globalPos)
{
    const QPoint at = viewport()->mapFromGlobal(globalPos);
    // The fixed views cover the top and left of the viewport.
    if (at.y() < rowHeight(0) || at.x() < columnWidth(0)) return;
    const QModelIndex index = indexAt(at);
    if (index.row() < 1 || index.column() < 1) return;
    setCurrentCell(index.row(), index.column(), QItemSelectionModel::ClearAndSelect);
}

// Copies the fixed row's height and the column widths to the fixed views and
// lays them over the grid.
void ScoresGrid::MatchFixedViews()
{
    for (QTableView* v : m_fixed) {
        for (int c = 0; c < columnCount(); ++c) v->setColumnWidth(c, columnWidth(c));
        v->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        v->setRowHeight(0, rowHeight(0));
        v->setShowGrid(showGrid());
    }
    PlaceFixedViews();
}

void ScoresGrid::PlaceFixedViews()
{
    if (m_fixed[FixedRow] == nullptr) return;  // a resize while the grid is being made
    const QRect area = viewport()->geometry();
    const bool shown = rowCount() > 0 && columnCount() > 0;
    const int fixedHeight = std::min(rowHeight(0), area.height());
    const int fixedWidth = std::min(columnWidth(0), area.width());
    m_fixed[FixedRow]->setGeometry(area.x(), area.y(), area.width(), fixedHeight);
    m_fixed[FixedColumn]->setGeometry(area.x(), area.y(), fixedWidth, area.height());
    m_fixed[FixedCorner]->setGeometry(area.x(), area.y(), fixedWidth, fixedHeight);
    m_fixed[FixedRow]->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_fixed[FixedColumn]->verticalScrollBar()->setValue(verticalScrollBar()->value());
    for (QTableView* v : m_fixed) {
        v->setVisible(shown);
        v->raise();
    }
}

// Qt scrolls the current cell into the viewport, but the part of the
// viewport under the fixed row and column hides it; scroll it out from under
// them.
void ScoresGrid::KeepCurrentCellInSight()
{
    const QModelIndex current = currentIndex();
    scrollTo(current);
    const QRect cell = visualRect(current);
    const int hiddenAbove = rowHeight(0) - cell.top();
    if (hiddenAbove > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - hiddenAbove);
    const int hiddenLeft = columnWidth(0) - cell.left();
    if (hiddenLeft > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hiddenLeft);
}

void ScoresGrid::Fill()
{
    frmMain& window = *m_window;
    const League& lg = CurrentLeague.league;
    const int games = lg.games();
    // A handicap league has its two handicap columns after the series.
    const RunningValues run(lg);
    const HandicapSettings settings = HandicapOfLeague(lg);
    const HandicapFigures handicap = HandicapFiguresOf(lg, settings, run);
    const int handicapColumns = settings.on ? 2 : 0;
    const int columns = games + ExtraColumns + handicapColumns;
    const std::vector<std::vector<std::string>> texts = GridCellTexts(lg, run, settings.on ? &handicap : nullptr);

    // Opening a league starts at week 1, game 1, shown from the top. A fill
    // after a change to the league already shown keeps the user's cell and
    // scrolling, so that the next popup command acts on the same week.
    const bool refill = !isHidden() && m_filledRecord != 0 && m_filledRecord == CurrentLeague.recordNumber;
    const int keptRow = refill ? std::clamp(currentRow(), 1, GridRows - 1) : 1;
    const int keptColumn = refill ? std::clamp(currentColumn(), 1, columns - 1) : 1;
    const int keptX = refill ? horizontalScrollBar()->value() : 0;
    const int keptY = refill ? verticalScrollBar()->value() : 0;

    // The grid takes the tree's place.
    window.ShowSeasonTree(false);
    move(TwipsToPixelsX(GridMargin), TwipsToPixelsY(GridMargin));
    resize(TwipsToPixelsX(PixelsToTwipsX(window.GridPanel->width()) - WidthAllowance), height());
    setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(this);
        setRowCount(GridRows);
        setColumnCount(columns);

        setRowHeight(0, TwipsToPixelsY(HeaderHeight));
        setColumnWidth(0, TwipsToPixelsX(LabelWidth));
        for (int g = 1; g <= games; ++g) setColumnWidth(g, TwipsToPixelsX(GameWidth));
        setColumnWidth(games + 1, TwipsToPixelsX(SpacerWidth));
        setColumnWidth(games + 2, TwipsToPixelsX(SeriesWidth));
        if (settings.on) {
            setColumnWidth(games + 3, TwipsToPixelsX(GameWidth));
            setColumnWidth(games + 4, TwipsToPixelsX(HandicapSeriesWidth));
        }
        setColumnWidth(games + 3 + handicapColumns, TwipsToPixelsX(SpacerWidth));
        setColumnWidth(games + 4 + handicapColumns, TwipsToPixelsX(AverageWidth));

        // Every cell is replaced, so nothing of an earlier league stays. The
        // model keeps quiet meanwhile, then tells of the whole table once:
        // otherwise the grid and its three fixed views would each hear of
        // every one of up to 1400 cells.
        QAbstractItemModel& m = *model();
        {
            const QSignalBlocker quietModel(m);
            for (int r = 0; r < GridRows; ++r)
                for (int c = 0; c < columns; ++c) {
                    const Qt::Alignment alignment = c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
                    setItem(r, c,
                            NewCell(*this, r, c, Text(texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]),
                                    alignment));
                }
            MarkFramesOutOfStep();
        }
        emit m.dataChanged(m.index(0, 0), m.index(GridRows - 1, columns - 1));

        horizontalScrollBar()->setValue(keptX);
        verticalScrollBar()->setValue(keptY);
        setCurrentCell(keptRow, keptColumn, QItemSelectionModel::ClearAndSelect);
    }
    MatchFixedViews();
    m_filledRecord = CurrentLeague.recordNumber;
    SetItemEnabling(window);
    setUpdatesEnabled(true);
    show();
}

// A game whose stored frames disagree with its score shows the score alone,
// in italics, with a tooltip saying so; every other cell keeps its look.
void ScoresGrid::MarkFramesOutOfStep()
{
    QFont marked = font();
    marked.setItalic(true);
    for (const GameCell& cell : OpenLeagueFramesOutOfStep())
        if (QTableWidgetItem* game = item(cell.week, cell.game)) {
            game->setToolTip(QString::fromLatin1(FramesOutOfStepTip));
            game->setFont(marked);
        }
}

void FillScoresGrid()
{
    if (MainWindow() != nullptr) Run(View::FillScoresGrid);
}

int CurrentGridRow()
{
    const frmMain* window = MainWindow();
    return window == nullptr ? 0 : window->CurrentGridCell().row;
}

int CurrentGridColumn()
{
    const frmMain* window = MainWindow();
    return window == nullptr ? 0 : window->CurrentGridCell().column;
}

void InstallScoresGrid(frmMain& w)
{
    // Once per window: a second set of connections would run every command twice.
    if (w.HostsScoresGrid()) return;
    auto* grid = new ScoresGrid(w);
    w.HostScoresGrid(grid);
    const QPointer<ScoresGrid> hosted(grid);
    InstallView(View::FillScoresGrid, [hosted] {
        if (hosted) hosted->Fill();
    });
    for (int i = 0; i < ItemCount; ++i)
        if (QAction* a = ItemAction(w, Item(i)))
            QObject::connect(a, &QAction::triggered, grid, [i] { RunItem(Item(i)); });

    // "&Enter Frames..." follows "Edit this G&ame"; Ctrl+F opens it from the grid.
    auto* frames = new QAction(QStringLiteral("&Enter Frames..."), &w);
    frames->setObjectName(QLatin1String(mnuGridEnterFrames));
    frames->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    frames->setShortcutContext(Qt::WidgetShortcut);
    w.mnuScoresGrid->insertAction(ItemAction(w, EditWeek), frames);
    grid->addAction(frames);
    QObject::connect(frames, &QAction::triggered, grid, [] {
        const int r = CurrentGridRow();
        const int c = CurrentGridColumn();
        if (ItemsFor(r, c)[EditGame]) EnterFramesCommand(r, c);
    });
}

}  // namespace pv
