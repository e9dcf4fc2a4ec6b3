#include "stats/careerwindow.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/careerfigures.h"
#include "reports/careerpage.h"
#include "stats/windowparts.h"

namespace pv {
namespace {

// Twips.
constexpr int GraphWidth = 9600, GraphHeight = 4000;
// The plot keeps the same margin on either side, so that it stands in the
// middle of the graph; the left one holds the scale numbers.
constexpr int PlotMargin = 750, PlotTop = 450, PlotBottomMargin = 1000;
constexpr int RowHeight = 255;
constexpr int MostRowsShown = 10;   // the table scrolls past them
constexpr int FewestRowsShown = 3;  // on a screen too small for more
constexpr int LowestGraphHeight = 2400;
constexpr int TextMargin = 8;  // pixels a cell's text needs beside it

const QString ReadFailure = QStringLiteral("The leagues could not be read from the datafile.");
const QString ReadFailureTitle = QStringLiteral("Datafile Error");

class frmStatsCareer final : public QDialog {
public:
    frmStatsCareer(QWidget& owner, CareerFigures figures);

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // Over the middle of the main window, which it reports on, but
        // never off the screen: its top and left stay on it.
        const QRect over = m_owner.frameGeometry();
        const QSize size = frameGeometry().size();
        QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
        if (const QScreen* screen = m_owner.screen()) {
            const QRect room = screen->availableGeometry();
            // The minimum is taken first and the maximum last, so the left edge wins when both
            // cannot be met. On a screen from 0 to 1919, a window 1000 wide is held at 920 or
            // less; one 2200 wide would come to -280 and is put at 0. The + 1 is there because
            // QRect::right() is the last pixel inside, not the one after it.
            at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
            at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
        }
        move(at);
    }

private:
    QGroupBox* Highs();
    QGroupBox* Counts();
    QGroupBox* Graph(int width);
    QGroupBox* Leagues();
    void FitToScreen();

    QWidget& m_owner;
    const CareerFigures m_figures;
    QTableWidget* m_grid = nullptr;
    WindowSurface* m_graph = nullptr;
    int m_rowHeight = 0;
};

// The widest of a column's texts in one font, each distinct text measured
// once. Where the font's digits share one advance, texts that differ only
// in their digits are equally wide and count as one: a figure column takes
// a few measurements, however many rows it has.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : m_metrics(font)
    {
        const QFontMetricsF exact(font);
        const qreal nought = exact.horizontalAdvance(QLatin1Char('0'));
        for (char d = '1'; d <= '9'; ++d)
            m_sameDigits = m_sameDigits && exact.horizontalAdvance(QLatin1Char(d)) == nought;
    }

    void offer(const QString& text)
    {
        QString key = text;
        if (m_sameDigits)
            for (qsizetype i = 0; i < key.size(); ++i)
                if (key.at(i) > u'0' && key.at(i) <= u'9') key[i] = u'0';
        m_texts.insert(key);
    }

    int widest() const
    {
        int widest = 0;
        for (const QString& text : m_texts) widest = std::max(widest, m_metrics.horizontalAdvance(text));
        return widest;
    }

private:
    QFontMetrics m_metrics;
    bool m_sameDigits = true;
    QSet<QString> m_texts;
};

// Makes a label for one text of the figures. It has no parent yet; the layout it is added to gives
// it one.
QLabel* Value(const QString& name, const std::string& text, bool bold = false)
{
    auto* label = new QLabel(Text(text));
    label->setObjectName(name);
    // A label otherwise guesses the format, and a league name that looks like markup would be
    // rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    if (bold) label->setFont(parts::Bold(label->font()));
    return label;
}

QGroupBox* Frame(const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

frmStatsCareer::frmStatsCareer(QWidget& owner, CareerFigures figures)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner),
      m_figures(std::move(figures))
{
    setObjectName(QStringLiteral("frmStatsCareer"));
    setWindowTitle(QStringLiteral("Career Statistics"));

    auto* print = new QPushButton(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("buttPrint"));
    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("buttClose"));
    for (QPushButton* b : {print, close}) b->setAutoDefault(false);
    close->setDefault(true);
    connect(print, &QPushButton::clicked, this, [this] { PrintCareer(m_figures); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);

    // The graph spans the table's width, which its longest texts decide.
    QGroupBox* leagues = Leagues();
    const int tableWidth = m_grid->width();
    auto* layout = new QGridLayout(this);
    layout->addWidget(Highs(), 0, 0);
    layout->addWidget(Counts(), 0, 1);
    layout->addWidget(Graph(tableWidth), 1, 0, 1, 2);
    layout->addWidget(leagues, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitToScreen();
}

// A long career, or a small screen, would push the buttons off the screen:
// the table shows fewer rows (it scrolls), and then the graph gets lower.
void frmStatsCareer::FitToScreen()
{
    const QScreen* screen = m_owner.screen();
    if (screen == nullptr) return;
    // The title bar and borders the window will get, as the main window has them.
    const int decoration = std::max(0, m_owner.frameGeometry().height() - m_owner.geometry().height());
    int excess = layout()->totalSizeHint().height() + decoration - screen->availableGeometry().height();
    if (excess <= 0) return;
    const int rows = m_grid->rowCount();
    const int shown = std::min(rows, MostRowsShown);
    const int fewer = std::min(shown - std::min(shown, FewestRowsShown), (excess + m_rowHeight - 1) / m_rowHeight);
    if (fewer > 0) {
        m_grid->setFixedHeight(m_grid->height() - fewer * m_rowHeight);
        excess -= fewer * m_rowHeight;
    }
    if (excess > 0) {
        const int lowest = TwipsToPixelsY(LowestGraphHeight);
        m_graph->setFixedHeight(std::max(lowest, m_graph->height() - excess));
    }
}

// One row per high: caption, value in bold, league and date. The object names come from the
// position in the list (LblHigh0Caption, LblHigh0, LblHigh0League, LblHigh0Date), so reordering
// the highs renames the labels.
QGroupBox* frmStatsCareer::Highs()
{
    QGroupBox* box = Frame("fraHighs", QStringLiteral("Career Highs"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(TwipsToPixelsX(180));
    for (std::size_t i = 0; i < m_figures.highs.size(); ++i) {
        const CareerHigh& h = m_figures.highs[i];
        const QString name = QStringLiteral("LblHigh%1").arg(i);
        const int r = int(i);
        grid->addWidget(Value(name + QStringLiteral("Caption"), h.caption), r, 0);
        grid->addWidget(Value(name, h.value, true), r, 1, Qt::AlignRight);
        grid->addWidget(Value(name + QStringLiteral("League"), h.league), r, 2);
        grid->addWidget(Value(name + QStringLiteral("Date"), h.date), r, 3);
    }
    grid->setColumnStretch(2, 1);
    // rowCount() is the row after the last one used. Stretching that empty row takes up spare
    // height, so the lines stay together at the top when the neighbouring frame is taller.
    grid->setRowStretch(grid->rowCount(), 1);
    return box;
}

QGroupBox* frmStatsCareer::Counts()
{
    QGroupBox* box = Frame("fraCounts", QStringLiteral("Milestones"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(TwipsToPixelsX(180));
    for (std::size_t i = 0; i < m_figures.counts.size(); ++i) {
        const CareerCount& c = m_figures.counts[i];
        const QString name = QStringLiteral("LblCount%1").arg(i);
        grid->addWidget(Value(name + QStringLiteral("Caption"), c.caption), int(i), 0);
        grid->addWidget(Value(name, c.value, true), int(i), 1, Qt::AlignRight);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    return box;
}

QGroupBox* frmStatsCareer::Graph(int width)
{
    QGroupBox* box = Frame("fraGraph", QString());
    auto* graph = new WindowSurface;
    m_graph = graph;
    graph->setObjectName(QStringLiteral("PicCareerGraph"));
    graph->SetBackColor(palette().window().color());
    graph->setFixedSize(std::max(width, TwipsToPixelsX(GraphWidth)), TwipsToPixelsY(GraphHeight));
    graph->SetRedraw([this](WindowSurface& s) {
        const int shownWidth = PixelsToTwipsX(s.width());
        const int height = PixelsToTwipsY(s.height());
        DrawCareerGraph(s, ChartDevice::Window, m_figures, PlotMargin, PlotTop, shownWidth - PlotMargin,
                        height - PlotBottomMargin, 0);
    });
    (new QVBoxLayout(box))->addWidget(graph, 0, Qt::AlignHCenter);
    return box;
}

QGroupBox* frmStatsCareer::Leagues()
{
    QGroupBox* box = Frame("fraLeagues", QStringLiteral("Leagues"));
    // The leagues scroll under their headings; the totals row stands below
    // them in a table of its own, so that both stay in sight.
    auto* grid = new QTableWidget;
    m_grid = grid;
    grid->setObjectName(QStringLiteral("GrdCareer"));
    auto* totals = new QTableWidget;
    totals->setObjectName(QStringLiteral("GrdCareerTotals"));
    for (QTableWidget* t : {grid, totals}) {
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setTextElideMode(Qt::ElideNone);
        t->setWordWrap(false);
    }
    // The table is read with the keyboard: Tab reaches it, the arrows, Page
    // Down and Ctrl+End move through it and the current row is marked.
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setTabKeyNavigation(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    totals->horizontalHeader()->hide();
    totals->setSelectionMode(QAbstractItemView::NoSelection);
    totals->setFocusPolicy(Qt::NoFocus);
    totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The frame columns stand right of the others only while some league
    // has frames; without them the table is the same as ever.
    const int plainColumns = int(CareerColumns.size());
    const int columns = plainColumns + (m_figures.hasFrames ? int(CareerFrameColumns.size()) : 0);
    const auto heading = [plainColumns](int c) {
        return c < plainColumns ? CareerColumns[std::size_t(c)] : CareerFrameColumns[std::size_t(c - plainColumns)];
    };
    const int rows = int(m_figures.rows.size());
    QFont bold = parts::Bold(grid->font());
    const QFontMetrics strong(bold);
    // Every row of both tables one height, set once as the headers' default
    // before the rows exist: a height set row by row costs the header a
    // pass over its sections each time.
    m_rowHeight = std::max(TwipsToPixelsY(RowHeight), strong.height() + 4);
    for (QTableWidget* t : {grid, totals}) {
        t->verticalHeader()->setMinimumSectionSize(1);
        t->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    }
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    totals->setColumnCount(columns);
    totals->setRowCount(1);
    // Texts left, figures right, as the page prints them.
    const auto alignment = [](int c) {
        return c < 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter);
    };
    grid->horizontalHeader()->setFont(bold);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < columns; ++c) {
        auto* item = new QTableWidgetItem(QLatin1String(heading(c)));
        item->setTextAlignment(alignment(c));
        item->setFont(bold);
        grid->setHorizontalHeaderItem(c, item);
    }

    // Every column as wide as its widest text, bold or not, each text that
    // could be the widest measured once.
    std::vector<TextWidths> widths(std::size_t(columns), TextWidths(grid->font()));
    const auto fill = [&](QTableWidget* t, int r, const CareerRow& row, bool isTotals) {
        const auto cells = row.cells();
        const auto frameCells = row.frameCells();
        for (int c = 0; c < columns; ++c) {
            const std::string& text =
                c < plainColumns ? *cells[std::size_t(c)] : *frameCells[std::size_t(c - plainColumns)];
            auto* item = new QTableWidgetItem(Text(text));
            item->setTextAlignment(alignment(c));
            if (isTotals) item->setFont(bold);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!isTotals) widths[std::size_t(c)].offer(item->text());
            t->setItem(r, c, item);
        }
    };
    {
        // Nothing shows the table yet: the model's announcement of each
        // cell set would only cost the view a look at every one.
        const QSignalBlocker quiet(grid->model());
        for (int r = 0; r < rows; ++r) fill(grid, r, m_figures.rows[std::size_t(r)], false);
    }
    fill(totals, 0, m_figures.totals, true);

    int width = 0;
    for (int c = 0; c < columns; ++c) {
        int needed = strong.horizontalAdvance(grid->horizontalHeaderItem(c)->text());
        needed = std::max(needed, strong.horizontalAdvance(totals->item(0, c)->text()));
        needed = std::max(needed, widths[std::size_t(c)].widest());
        grid->setColumnWidth(c, needed + 2 * TextMargin);
        width += grid->columnWidth(c);
    }
    // A short table spans the graph's width: the league column takes the rest.
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = rows > MostRowsShown ? grid->verticalScrollBar()->sizeHint().width() : 0;
    const int spare = TwipsToPixelsX(GraphWidth) - (width + frame + scrollBar);
    if (spare > 0) {
        grid->setColumnWidth(1, grid->columnWidth(1) + spare);
        width += spare;
    }
    for (int c = 0; c < columns; ++c) totals->setColumnWidth(c, grid->columnWidth(c));
    grid->horizontalHeader()->setFixedHeight(m_rowHeight);
    const int shown = std::max(1, std::min(rows, MostRowsShown));
    grid->setFixedSize(width + frame + scrollBar, m_rowHeight + shown * m_rowHeight + frame);
    // Under the league rows' columns, the scroll bar's room left free.
    totals->setFixedSize(width + frame, m_rowHeight + frame);
    if (rows > 0) grid->setCurrentCell(0, 0);

    auto* column = new QVBoxLayout(box);
    column->setSpacing(0);
    column->addWidget(grid);
    column->addWidget(totals, 0, Qt::AlignLeft);
    // What the marks and the empty cells of the table mean.
    for (std::size_t i = 0; i < m_figures.notes.size(); ++i) {
        QLabel* note = Value(QStringLiteral("LblCareerNote%1").arg(i), m_figures.notes[i]);
        if (i == 0) column->addSpacing(TwipsToPixelsY(60));
        column->addWidget(note);
    }
    return box;
}

}  // namespace

void RunCareerStatistics(frmMain& window)
{
    CareerFigures figures;
    {
        const BusyPointer busy;
        if (ReportFailure(ReadCareerFigures(figures), ReadFailureTitle, ReadFailure)) return;
    }
    const std::unique_ptr<QDialog> dialog = MakeCareerWindow(window, std::move(figures));
    CurrentPrompter().showModal(*dialog);
}

std::unique_ptr<QDialog> MakeCareerWindow(QWidget& owner, CareerFigures figures)
{
    return std::make_unique<frmStatsCareer>(owner, std::move(figures));
}

void InstallCareerStatistics(frmMain& window)
{
    // The installed function may outlive the window. The guarded pointer turns null when the
    // window is destroyed, and the view then does nothing instead of using a dangling reference.
    const QPointer<frmMain> w(&window);
    InstallView(View::CareerStatistics, [w] {
        if (w) RunCareerStatistics(*w);
    });
}

}  // namespace pv
