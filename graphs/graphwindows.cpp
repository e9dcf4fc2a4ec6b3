#include "graphs/graphwindows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "app/busynotice.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/preferences.h"
#include "app/twips.h"
#include "app/views.h"
#include "app/windowpositions.h"
#include "charts/drawingsurface.h"
#include "core/store.h"
#include "graphs/graphdrawing.h"
#include "graphs/graphprinting.h"

namespace pv {
namespace {

enum class Place { BesideMainTop, BesideMainBelowAverageGoalLast, CentredOnScreen };

// One row per kind of window, holding everything in which the windows differ, so GraphWindow needs
// no subclasses. The print routine is null for bar charts, which is why it may be called only
// where lineGraph is true.
struct GraphWindowSetup {
    const char* name;
    const char* caption;
    const char* positionPrefix;  // "Window Positions" keys: prefix + Left, Top, Width, Height
    const char* button;          // its toolbar button
    // The preference that opens the window in ShowPreferredGraphWindows when it is 1.
    std::int16_t PreferenceValues::*load;
    int defaultWidth;  // twips
    int defaultHeight;
    Place place;
    bool lineGraph;  // carries "&Print" and "&Close"
    void (*draw)(DrawingSurface&, const League&, std::uint8_t);
    void (*print)(const PrinterSource&);
};

// The rows must stand in the order of GraphKind's values, because SetupOf uses the kind as the
// index.
const std::array<GraphWindowSetup, 4> Setups{{
    {"frmGrAvGoLa", "Avg-Goal-Last", "GrAGL", tbGrAvGoLa, &PreferenceValues::LoadGrAvGoLa, 2490, 3000,
     Place::BesideMainTop, false, DrawAverageGoalLastGraph, nullptr},
    {"frmGrGameNo", "Game No. Avg", "GrGameNo", tbGrGameNo, &PreferenceValues::LoadGrGameNo, 2490, 3000,
     Place::BesideMainBelowAverageGoalLast, false, DrawGameNumberGraph, nullptr},
    {"frmGrSeries", "League Series Graph", "GrSeries", tbGrSeries, &PreferenceValues::LoadGrSeries, 6810, 4500,
     Place::CentredOnScreen, true, DrawSeriesGraph, PrintSeriesGraph},
    {"frmGrRunAvg", "Running Average Graph", "GrRunAvg", tbGrRunAvg, &PreferenceValues::LoadGrRunAvg, 6810, 4500,
     Place::CentredOnScreen, true, DrawRunningAverageGraph, PrintRunningAverageGraph},
}};

// The line-graph windows' buttons, placed from the window's lower right.
constexpr int ButtonWidth = 630;
constexpr int ButtonHeight = 375;
constexpr int PrintFromRight = 1515;
constexpr int CloseFromRight = 825;
constexpr int ButtonsFromBottom = 750;

// The chart routines take 16-bit twips, so a window never grows past them;
// below the minimum the plot would turn inside out.
constexpr int MaximumTwips = 32767;
constexpr int BarMinimumTwips = 1500;
// At 2700 the line plot still runs from 375 down to 1345. At 1500 the bar frame keeps 400 to 1150
// across and 225 to 750 down.
constexpr int LineMinimumTwips = 2700;

constexpr int BesideOverlap = 15;  // twips the window overlaps the main window's right edge

const GraphWindowSetup& SetupOf(GraphKind kind) { return Setups[static_cast<std::size_t>(kind)]; }

// Without a main window there is no button to set, and the call does nothing.
void SetButton(const GraphWindowSetup& setup, bool pressed)
{
    if (frmMain* main = MainWindow()) main->Action(QLatin1String(setup.button))->setChecked(pressed);
}

// A minimised, maximised or full-screen window doesn't have the size and place it should open with
// next time, so closeEvent stores neither.
bool IsNormalState(Qt::WindowStates s)
{
    return !(s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

class GraphWindow;
// Null means not loaded. A QPointer also clears itself when its window is destroyed some other
// way, for example along with the main window that owns it.
std::array<QPointer<GraphWindow>, 4> Windows;

class GraphWindow final : public QWidget {
public:
    // The main window is the parent, so it owns this window, and Qt::Tool keeps it above the main
    // window. The buttons must exist before a resizeEvent arrives, since that moves both of them
    // without a null test.
    explicit GraphWindow(GraphKind kind)
        : QWidget(MainWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          m_kind(kind),
          m_setup(SetupOf(kind))
    {
        setObjectName(QLatin1String(m_setup.name));
        setWindowTitle(QLatin1String(m_setup.caption));
        const int minimum = m_setup.lineGraph ? LineMinimumTwips : BarMinimumTwips;
        setMinimumSize(TwipsToPixelsX(minimum), TwipsToPixelsY(minimum));
        setMaximumSize(TwipsToPixelsX(MaximumTwips), TwipsToPixelsY(MaximumTwips));

        m_surface = new WindowSurface(this);
        m_surface->setObjectName(QStringLiteral("picGraph"));
        m_surface->SetBackColor(palette().color(QPalette::Window));
        m_surface->SetRedraw([this](WindowSurface& s) {
            // Repeats the test in RedrawGraph because the surface also redraws by itself after a
            // change of size.
            if (isMinimized()) return;
            m_setup.draw(s, CurrentLeague.league, Preferences.PrintColor);
        });
        if (m_setup.lineGraph) {
            m_print = button(QStringLiteral("btnPrint"), QStringLiteral("&Print"));
            connect(m_print, &QPushButton::clicked, this, [this] { m_setup.print(SystemPrinter); });
            m_close = button(QStringLiteral("btnClose"), QStringLiteral("&Close"));
            connect(m_close, &QPushButton::clicked, this, &QWidget::close);
        }
        placeFromSettings();
        if (frmMain* main = MainWindow()) main->RegisterToolWindow(this);
    }

    // Draws the whole picture afresh; a minimised window is left alone.
    void RedrawGraph()
    {
        if (isMinimized()) return;
        m_surface->Redraw();
    }

    // The height of the window's frame, title bar and borders included, as it
    // stands or would open, twips. A window the window manager has not framed
    // yet (or not loaded) is taken with the main window's title bar and
    // borders, so that a window placed under it clears its title bar.
    static int HeightOf(GraphKind kind)
    {
        int decoration = 0;
        if (const frmMain* main = MainWindow())
            decoration = std::max(0, main->frameGeometry().height() - main->geometry().height());
        if (const GraphWindow* w = Windows[static_cast<std::size_t>(kind)]) {
            const int frame = w->frameGeometry().height();
            return PixelsToTwipsY(frame > w->height() ? frame : w->height() + decoration);
        }
        const TwipsRect stored = ReadGraphWindowPosition(QLatin1String(SetupOf(kind).positionPrefix));
        const int client = stored.height > 0 ? stored.height : SetupOf(kind).defaultHeight;
        return client + PixelsToTwipsY(decoration);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (m_setup.lineGraph) {
            const int width = PixelsToTwipsX(this->width());
            const int top = PixelsToTwipsY(height()) - ButtonsFromBottom;
            // At a width of 6810, "&Print" covers 5295 to 5925 and "&Close" 5985 to 6615, which
            // leaves 60 twips between them and 195 to the edge.
            place(m_print, width - PrintFromRight, top);
            place(m_close, width - CloseFromRight, top);
        }
        // The surface draws the picture afresh at its new size.
        m_surface->setGeometry(rect());
        // The surface fills the whole window, so it has to lie beneath the buttons or it would
        // cover them.
        m_surface->lower();
    }

    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange) return;
        // Restoring keeps the size, so no resize redraws what a minimised
        // window missed.
        const auto* change = static_cast<QWindowStateChangeEvent*>(e);
        // The old state is tested as well, so that other changes, such as from normal to
        // maximised, don't draw here.
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) RedrawGraph();
    }

    void closeEvent(QCloseEvent* e) override
    {
        // Unloading: the button comes up, the place is kept, the window goes.
        SetButton(m_setup, false);
        if (Preferences.Remember == 1 && IsNormalState(windowState())) {
            // pos() is the corner of the frame, while width() and height() leave the frame out.
            // move() and resize() in placeFromSettings take the same measures, so a window doesn't
            // creep or grow each time it is reopened.
            const QPoint corner = pos();
            StoreWindowPosition(QLatin1String(m_setup.positionPrefix),
                                {PixelsToTwipsX(corner.x()), PixelsToTwipsY(corner.y()), PixelsToTwipsX(width()),
                                 PixelsToTwipsY(height())});
        }
        // deleteLater destroys the window only once control is back in the event loop. Emptying
        // the slot now makes Loaded build a new window in the meantime instead of handing out this
        // one.
        Windows[static_cast<std::size_t>(m_kind)] = nullptr;
        e->accept();
        deleteLater();
    }

private:
    QPushButton* button(const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->resize(TwipsToPixelsX(ButtonWidth), TwipsToPixelsY(ButtonHeight));
        return b;
    }

    static void place(QWidget* w, int left, int top) { w->move(TwipsToPixelsX(left), TwipsToPixelsY(top)); }

    // The stored place and size; what is not stored (0) takes the default,
    // and so does a place that no screen shows any more.
    void placeFromSettings()
    {
        TwipsRect r = ReadGraphWindowPosition(QLatin1String(m_setup.positionPrefix));
        if (r.width <= 0) r.width = m_setup.defaultWidth;
        if (r.height <= 0) r.height = m_setup.defaultHeight;
        // The default left of the windows beside the main window uses the
        // window's own width, so it is worked out after the width.
        const TwipsRect byDefault = defaultPlace(r.width);
        // Left and top are filled in separately, so a stored value for one is kept when the other
        // is missing.
        if (r.left == 0) r.left = byDefault.left;
        if (r.top == 0) r.top = byDefault.top;
        r = UsablePosition(r, {byDefault.left, byDefault.top, r.width, r.height}, 1, 1);
        resize(TwipsToPixelsX(r.width), TwipsToPixelsY(r.height));
        move(TwipsToPixelsX(r.left), TwipsToPixelsY(r.top));
    }

    // Works out only a corner; the zero width and height returned are not used by the caller. For
    // a main window at left 1000 and 9000 wide, a window 2490 wide goes to 7510 on the smallest
    // screens and to 9985 elsewhere.
    TwipsRect defaultPlace(int width) const
    {
        // Centres by the default size, whatever size is stored: on a screen 15360 wide, left is
        // (15360 - 6810) / 2 = 4275.
        if (m_setup.place == Place::CentredOnScreen)
            return {(ScreenWidthTwips() - m_setup.defaultWidth) / 2, (ScreenHeightTwips() - m_setup.defaultHeight) / 2,
                    0, 0};
        int mainLeft = 0, mainTop = 0, mainWidth = 0;
        if (const frmMain* main = MainWindow()) {
            const QRect frame = main->frameGeometry();
            mainLeft = PixelsToTwipsX(frame.x());
            mainTop = PixelsToTwipsY(frame.y());
            mainWidth = PixelsToTwipsX(frame.width());
        }
        // On the smallest screens the window stays inside the main window's
        // right edge; elsewhere it stands just outside it.
        const int left = ScreenClass <= 640 ? mainLeft + mainWidth - width : mainLeft + mainWidth - BesideOverlap;
        // The game number window goes below the average-goal-last window, whether or not that one
        // is open, so the two don't overlap if both are shown later.
        const int top =
            m_setup.place == Place::BesideMainTop ? mainTop : mainTop + HeightOf(GraphKind::AverageGoalLast);
        return {left, top, 0, 0};
    }

    GraphKind m_kind;
    const GraphWindowSetup& m_setup;
    WindowSurface* m_surface = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
};

GraphWindow& Loaded(GraphKind kind)
{
    // A reference to the slot itself, so the assignment below registers the new window.
    QPointer<GraphWindow>& w = Windows[static_cast<std::size_t>(kind)];
    if (!w) w = new GraphWindow(kind);
    return *w;
}

// Draws the window (loading it hidden first if needed), presses its button
// and shows it.
void ShowGraph(GraphKind kind)
{
    // Lives until the function returns, and so spans loading, drawing and showing.
    const BusyPointer busy;
    GraphWindow& w = Loaded(kind);
    // RedrawGraphWindows passes over hidden windows, so a window that was hidden may hold an
    // outdated picture and must be drawn again before it is shown.
    w.RedrawGraph();
    SetButton(SetupOf(kind), true);
    w.show();
}

// AverageGoalLast comes before GameNumber, so when both are opened together the second is placed
// by the real height of the first.
constexpr std::array<GraphKind, 4> AllKinds{GraphKind::AverageGoalLast, GraphKind::GameNumber, GraphKind::Series,
                                            GraphKind::RunningAverage};

}  // namespace

void ToggleGraphWindow(GraphKind kind)
{
    GraphWindow* w = Windows[static_cast<std::size_t>(kind)];
    if (w && w->isVisible()) {
        // Hiding bypasses closeEvent: no position is stored, and the window keeps its place and
        // size for the next toggle.
        SetButton(SetupOf(kind), false);
        w->hide();
        return;
    }
    ShowGraph(kind);
}

void ShowPreferredGraphWindows()
{
    for (GraphKind kind : AllKinds) {
        const GraphWindow* w = Windows[static_cast<std::size_t>(kind)];
        // Windows already on screen are skipped, which saves drawing them a second time.
        if (Preferences.*(SetupOf(kind).load) == 1 && !(w && w->isVisible())) ShowGraph(kind);
    }
}

void RedrawGraphWindows()
{
    // Hidden windows can wait, since ShowGraph draws them before they appear.
    for (const QPointer<GraphWindow>& w : Windows)
        if (w && w->isVisible()) w->RedrawGraph();
}

void CloseGraphWindows()
{
    // Hidden windows get a closeEvent too, so their positions are stored as well. The event
    // empties the very slot that w refers to, so w must not be used after close().
    for (const QPointer<GraphWindow>& w : Windows)
        if (w) w->close();
}

// Call this before any of these views is requested. The main window passed in isn't needed,
// because the handlers capture nothing and look it up through MainWindow() when they run.
void InstallGraphWindows(frmMain&)
{
    InstallView(View::RedrawGraphs, [] { RedrawGraphWindows(); });
    InstallView(View::ShowPreferredGraphs, [] { ShowPreferredGraphWindows(); });
    InstallView(View::CloseGraphWindows, [] { CloseGraphWindows(); });
    InstallView(View::GraphAverageGoalLast, [] { ToggleGraphWindow(GraphKind::AverageGoalLast); });
    InstallView(View::GraphGameNumber, [] { ToggleGraphWindow(GraphKind::GameNumber); });
    InstallView(View::GraphSeries, [] { ToggleGraphWindow(GraphKind::Series); });
    InstallView(View::GraphRunningAverage, [] { ToggleGraphWindow(GraphKind::RunningAverage); });
}

}  // namespace pv
