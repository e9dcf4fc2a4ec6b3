/*
 * Shows career statistics over the datafile's leagues: highs and milestones side by side, a graph
 * under them and a table of leagues with totals at the bottom. RunCareerStatistics reads the
 * figures once and moves them into the dialog, whose members build one framed group each. The
 * table is built before the graph because its width decides the graph's. The graph's redraw and
 * the Print button both use the dialog's own figures, so screen and page agree even if the
 * datafile changes meanwhile. InstallCareerStatistics makes the window reachable as a view.
 */
#include "stats/careerwindow.h"

#include <algorithm>
#include <cstddef>

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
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
// Counts the heading and totals rows too: 8 leagues make 10 rows and just fit, while 9 make 11 and
// bring the scroll bar.
constexpr int MostRowsShown = 10;  // the table scrolls past them
constexpr int TextMargin = 8;      // pixels a cell's text needs beside it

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

    QWidget& m_owner;
    // Read after construction by the graph's redraw and by Print, both through `this`, so it must
    // stay unchanged and live as long as the dialog.
    const CareerFigures m_figures;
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
    // Buttons in a dialog are auto-default, so Print would become the default whenever it had the
    // focus. With that off, Enter always means Close.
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
    // The grid is found as a child because adding it to the box's layout made it one. Its width is
    // already final here, before anything is shown, since Leagues() ends by giving it a fixed
    // size.
    const int tableWidth = leagues->findChild<QTableWidget*>()->width();
    auto* layout = new QGridLayout(this);
    layout->addWidget(Highs(), 0, 0);
    layout->addWidget(Counts(), 0, 1);
    layout->addWidget(Graph(tableWidth), 1, 0, 1, 2);
    layout->addWidget(leagues, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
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

// `width` is the table's width in pixels; the graph is never narrower than GraphWidth.
QGroupBox* frmStatsCareer::Graph(int width)
{
    QGroupBox* box = Frame("fraGraph", QString());
    auto* graph = new WindowSurface;
    graph->setObjectName(QStringLiteral("PicCareerGraph"));
    graph->SetBackColor(palette().window().color());
    graph->setFixedSize(std::max(width, TwipsToPixelsX(GraphWidth)), TwipsToPixelsY(GraphHeight));
    // The plot is worked out from the surface's real size at each drawing, converted back to
    // twips, because the width may have come from the table. On a surface of 9600 by 4000 twips it
    // runs from 750 to 8850 across and from 450 to 3000 down.
    graph->SetRedraw([this](WindowSurface& s) {
        const int width = PixelsToTwipsX(s.width());
        const int height = PixelsToTwipsY(s.height());
        DrawCareerGraph(s, ChartDevice::Window, m_figures, PlotMargin, PlotTop, width - PlotMargin,
                        height - PlotBottomMargin, 0);
    });
    (new QVBoxLayout(box))->addWidget(graph, 0, Qt::AlignHCenter);
    return box;
}

// Builds the table in three passes: fill every cell, measure the texts for the column widths, then
// fix the outer size from the widths and the rows shown. Each pass depends on the one before it.
QGroupBox* frmStatsCareer::Leagues()
{
    QGroupBox* box = Frame("fraLeagues", QStringLiteral("Leagues"));
    auto* grid = new QTableWidget;
    grid->setObjectName(QStringLiteral("GrdCareer"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setWordWrap(false);

    // Row 0 holds the headings on the ground of a fixed row, then one row
    // per league and the totals row in bold.
    const int columns = int(CareerColumns.size());
    // The heading and the totals are the two extra rows, so without leagues the table still has 2
    // rows, and the totals are at rows - 1.
    const int rows = int(m_figures.rows.size()) + 2;
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    const QColor fixed = palette().button().color();
    QFont bold = parts::Bold(grid->font());
    auto cell = [&](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // Texts left, figures right, as the page prints them.
        item->setTextAlignment(c < 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter));
        if (r == 0) item->setBackground(fixed);
        if (r == 0 || r == rows - 1) item->setFont(bold);
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, c, item);
    };
    for (int c = 0; c < columns; ++c) cell(0, c, QLatin1String(CareerColumns[std::size_t(c)]));
    auto fill = [&](int r, const CareerRow& row) {
        // The cells are pointers to the row's own texts, in the order of CareerColumns. A column
        // added there needs a matching entry in cells(), because this loop runs over the headings'
        // count.
        const auto cells = row.cells();
        for (int c = 0; c < columns; ++c) cell(r, c, Text(*cells[std::size_t(c)]));
    };
    for (std::size_t i = 0; i < m_figures.rows.size(); ++i) fill(int(i) + 1, m_figures.rows[i]);
    fill(rows - 1, m_figures.totals);

    // Every column as wide as its widest text, bold or not.
    int width = 0;
    const QFontMetrics plain(grid->font());
    const QFontMetrics strong(bold);
    for (int c = 0; c < columns; ++c) {
        int needed = 0;
        for (int r = 0; r < rows; ++r) {
            const QFontMetrics& m = r == 0 || r == rows - 1 ? strong : plain;
            // No test for a null item is needed: the heading, league and totals fills above have
            // set every cell.
            needed = std::max(needed, m.horizontalAdvance(grid->item(r, c)->text()));
        }
        grid->setColumnWidth(c, needed + 2 * TextMargin);
        width += grid->columnWidth(c);
    }
    // A short table spans the graph's width: the league column takes the rest.
    const int frame = 2 * grid->frameWidth();
    // Reserved only when the rows exceed those shown, so that the bar does not cover the last
    // column of figures.
    const int scrollBar = rows > MostRowsShown ? grid->verticalScrollBar()->sizeHint().width() : 0;
    // For example, if GraphWidth comes to 640 pixels and the table needs 560 with frame and scroll
    // bar, the league column gains 80. A table that is already wider gives a negative spare and
    // stays as it is; the graph is then widened to match it.
    const int spare = TwipsToPixelsX(GraphWidth) - (width + frame + scrollBar);
    if (spare > 0) {
        grid->setColumnWidth(1, grid->columnWidth(1) + spare);
        width += spare;
    }
    // Measured with the bold font for all rows, so that the heading and totals are not clipped and
    // every row has the same height, as the size below assumes.
    const int rowHeight = std::max(TwipsToPixelsY(RowHeight), strong.height() + 4);
    grid->verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < rows; ++r) grid->setRowHeight(r, rowHeight);
    const int shown = std::min(rows, MostRowsShown);
    grid->setFixedSize(width + frame + scrollBar, shown * rowHeight + frame);
    (new QVBoxLayout(box))->addWidget(grid);
    return box;
}

}  // namespace

void RunCareerStatistics(frmMain& window)
{
    CareerFigures figures;
    {
        // The inner block ends this guard before the dialog opens, so it covers the reading alone.
        // A failed read is reported and leaves without a window.
        const BusyPointer busy;
        if (ReportFailure(ReadCareerFigures(figures), ReadFailureTitle, ReadFailure)) return;
    }
    frmStatsCareer dialog(window, std::move(figures));
    CurrentPrompter().showModal(dialog);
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
