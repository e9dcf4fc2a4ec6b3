/*
 * Builds and runs the main window: a toolbar, summary tabs and a panel shared by the season tree
 * and the scores grid, with menus that hand many of their commands to views through Run. Menu
 * items and toolbar buttons meet by object name, since a click looks up the menu item's command in
 * a table. Child widgets are placed by hand, in twips, from the window's current size. The free
 * functions at the end switch between the open and the no-league state and shut the program down;
 * they reach the window through MainWindow(), which is null until construction ends.
 */
#include "app/mainwindow.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include "app/about.h"
#include "app/busynotice.h"
#include "app/fittedlabel.h"
#include "app/help.h"
#include "app/icons.h"
#include "app/leaguechange.h"
#include "app/objectnames.h"
#include "app/preferences.h"
#include "app/preferencesdialog.h"
#include "app/prompter.h"
#include "app/tipofday.h"
#include "app/twips.h"
#include "app/views.h"
#include "app/windowpositions.h"
#include "core/store.h"

namespace pv {

namespace {

// Set as the last step of the constructor and cleared by the destructor; the window is not owned
// through it.
frmMain* TheMainWindow = nullptr;

// Layout in twips, as designed on a window 8130 wide.
constexpr int DesignWidth = 8130;
constexpr int DesignHeight = 6750;
constexpr int ToolbarHeight = 510;
constexpr int TabsLeft = 60;
// The tops and lefts follow from each other: the summary tabs end at 570 + 3045 = 3615 and the
// lower tabs start 75 twips below, at 3690; they end at 60 + 2535 = 2595 across, and the right
// panel starts 75 further, at 2670. A change to one size has to be carried through to the others.
constexpr int SummaryTop = 570;
constexpr int SummaryWidth = 2535;
constexpr int SummaryHeight = 3045;
constexpr int HighLowTop = 3690;
constexpr int PanelLeft = 2670;
constexpr int PanelTop = 570;
constexpr int InPanelLeft = 30;
constexpr int InPanelTop = 30;
constexpr int StatusBarHeight = 285;

// The resize rule: below this size nothing is laid out again; above it the
// right panel and the lower tabs take what the window leaves over.
constexpr int MinLayoutWidth = 6450;
// Compared with the whole window's height, menu bar and status bar included, not with the client
// area's. Load also hands both minimums to UsablePosition.
constexpr int MinLayoutHeight = 6000;
// At the design width the right panel gets 8130 - 2820 = 5310 twips, so from its left edge at 2670
// it ends at 7980 and leaves 150 free.
constexpr int PanelWidthAllowance = 2820;
// What the grid and the tree lose in each direction inside the panel: 30 for their offset and 45
// beyond their far edge.
constexpr int InPanelAllowance = 75;

const QString ExitQuestion = QStringLiteral("Are you sure you want to Exit?  ");
const QString ExitTitle = QStringLiteral("Exit?");
const QString CloseQuestion = QStringLiteral("Are you sure you want to Close this league?  ");
const QString CloseTitle = QStringLiteral("Close League?");

// A toolbar button: its object name ("tb" + its key), tooltip, image and the
// menu item whose command a click runs. A null name is a separator.
struct ToolbarButton {
    const char* name;
    const char* tooltip;
    // Number for ToolbarImage. From 11 up it also makes the button a checkable graph button.
    int image;
    const char* menuItem;
    // Such a button is hidden while no league is open, whereas the matching menu item stays in
    // place and is disabled.
    bool leagueOnly;
};

// The order here is the order on the toolbar. Each menuItem should name an item that buildMenus
// gives a command, because a name without one makes the click do nothing.
constexpr std::array<ToolbarButton, 17> ToolbarButtons{{
    {tbExit, "Exit Pinvale", 1, mnuFileExit, false},
    {tbAbout, "About Pinvale", 2, mnuHelpAbout, false},
    {tbPreferences, "Set Program Preferences", 3, mnuFilePreferences, false},
    {nullptr, nullptr, 0, nullptr, false},
    {tbClose, "Close Current League", 4, mnuLeagueClose, true},
    {tbNewScores, "New Scores Wizard...", 5, mnuLeagueNewScores, true},
    {tbSetUp, "View/Edit League Set-up", 6, mnuLeagueSetup, true},
    {tbTrophy, "View Trophy Case", 7, mnuLeagueTrophy, true},
    {nullptr, nullptr, 0, nullptr, false},
    {tbWhatIf, "What If...?", 8, mnuStatsWhatIf, true},
    {tbLeagueStats, "League Statistics", 9, mnuStatsLeague, true},
    {tbRange, "Scores Within Range", 10, mnuStatsRange, true},
    {nullptr, nullptr, 0, nullptr, false},
    {tbGrAvGoLa, "Average-Goal-Last Graph", 11, mnuStatsGraphAvGoLa, true},
    {tbGrGameNo, "Game Number Average Graph", 12, mnuStatsGraphGameNo, true},
    {tbGrSeries, "Series Scores Graph", 13, mnuStatsGraphSeries, true},
    {tbGrRunAvg, "Running Average Graph", 14, mnuStatsGraphRunAvg, true},
}};

// The menu items that only work on an open league.
constexpr std::array<const char*, 14> LeagueOnlyItems{
    mnuLeagueExportCsv,  mnuFileImportRaw, mnuLeagueNewScores, mnuLeagueClose, mnuLeagueSetup,
    mnuLeagueTrophy,     mnuStatsGraphs,   mnuStatsLeague,     mnuStatsBall,   mnuStatsLaneCondition,
    mnuStatsLaneNumbers, mnuStatsMonth,    mnuStatsWhatIf,     mnuStatsRange,
};

// Tests only these three bits, so an active window in its ordinary size is still normal although
// its state is not zero.
bool IsNormalState(Qt::WindowStates s)
{
    return !(s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Tab padding narrow enough for three captions on a 2535-twip panel.
class NarrowTabStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace) return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Tabs that share the whole width of their panel, as on a classic tabbed
// panel; each gets its own size plus an equal part of what is left.
class SharedWidthTabBar final : public QTabBar {
public:
    explicit SharedWidthTabBar(QWidget* parent) : QTabBar(parent)
    {
        // QWidget::setStyle does not take ownership, so the style is made a child of the tab bar
        // and is deleted with it.
        auto* style = new NarrowTabStyle;
        style->setParent(this);
        setStyle(style);
        setElideMode(Qt::ElideNone);
        setUsesScrollButtons(false);
    }

protected:
    // Example: a panel 169 pixels wide with own widths of 60, 50 and 40 has 169 - 2 - 150 = 17 to
    // spare. Each tab gets 17 / 3 = 5, and the last also gets the remaining 2, which makes 65, 55
    // and 47, together 167. When the captions need more than the panel has, the spare is negative
    // and the tabs shrink by the same sum, but not below 1 pixel.
    QSize tabSizeHint(int index) const override
    {
        QSize hint = ownSize(index);
        const QWidget* panel = parentWidget();
        if (!panel || count() == 0) return hint;
        int total = 0;
        for (int i = 0; i < count(); ++i) total += ownSize(i).width();
        const int spare = panel->width() - 2 - total;
        const int share = spare / count();
        int width = hint.width() + share;
        if (index == count() - 1) width += spare - share * count();
        hint.setWidth(std::max(width, 1));
        return hint;
    }

    // The stored sizes go by index, and an insertion shifts the tabs behind it.
    void tabInserted(int index) override
    {
        m_own.clear();
        QTabBar::tabInserted(index);
    }
    void tabRemoved(int index) override
    {
        m_own.clear();
        QTabBar::tabRemoved(index);
    }
    void changeEvent(QEvent* event) override
    {
        // A new font or style changes the sizes while text, count and icon size stay the same, so
        // the checks in ownSize would not notice it.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_own.clear();
        QTabBar::changeEvent(event);
    }

private:
    // A tab's own size: measured once per text and icon size, since every
    // tab's hint adds up the own sizes of all the tabs.
    QSize ownSize(int index) const
    {
        // A different number of tabs or another icon size makes every stored size worthless, so
        // all are dropped and measured again as they are asked for.
        if (m_own.size() != static_cast<std::size_t>(count()) || m_iconSize != iconSize()) {
            m_own.assign(static_cast<std::size_t>(count()), {});
            m_iconSize = iconSize();
        }
        Own& own = m_own[static_cast<std::size_t>(index)];
        const QString text = tabText(index);
        // The base class is named on purpose: a plain tabSizeHint call would come back to the
        // override above, which calls ownSize, without end. A changed caption is measured again
        // here on its own.
        if (!own.size.isValid() || own.text != text) own = {text, QTabBar::tabSizeHint(index)};
        return own.size;
    }

    struct Own {
        QString text;
        QSize size;
    };
    // Mutable because the size hint is a const function and fills this store while answering.
    mutable std::vector<Own> m_own;
    mutable QSize m_iconSize;
};

class TabPanel final : public QTabWidget {
public:
    // The bar is replaced in the constructor because Qt requires that to happen before the first
    // page is added.
    explicit TabPanel(QWidget* parent) : QTabWidget(parent) { setTabBar(new SharedWidthTabBar(this)); }
};

// Wraps the view for later: Run is called at each trigger and not while the menus are built, so
// the pieces can install their views after the window is constructed.
std::function<void()> RunView(View v)
{
    return [v] { Run(v); };
}

}  // namespace

// The window's private state and the steps that build it and lay it out. The widgets other pieces
// use are members of frmMain itself and are reached through the owner pointer.
struct frmMain::Impl {
    frmMain* q;
    QWidget* client = nullptr;
    std::array<FittedLabel*, 3> panels{};
    // Windows that are minimised and restored along with this one. They are not owned; an entry
    // turns null when its window is deleted, and resizeRule removes it.
    std::vector<QPointer<QWidget>> toolWindows;
    // Menu item name -> its command, which the same-named toolbar key runs too.
    QHash<QString, std::function<void()>> commands;
    // Set once, by Shutdown, and never reset. It stops the circle in which Shutdown closes the
    // window and closeEvent calls Shutdown.
    bool shutDown = false;
    // The season tree that seasons/ hosts here; the widget pointer follows
    // its deletion, the view is used only while the widget lives.
    SeasonTreeView* seasonTree = nullptr;
    QPointer<QWidget> seasonTreeWidget;
    QPointer<QTableWidget> grid;  // the hosted scores grid

    explicit Impl(frmMain* owner) : q(owner) {}

    // Adds one menu item. The action belongs to the window, and its object name is what Action()
    // finds it by. Without a command the item is only created: nothing is connected here and the
    // command table gets no entry.
    QAction* item(QMenu* menu, const char* name, const QString& caption, std::function<void()> command = {})
    {
        auto* a = new QAction(caption, q);
        a->setObjectName(QLatin1String(name));
        menu->addAction(a);
        if (command) {
            // The table takes its copy first, since the connection below moves the command away.
            commands.insert(a->objectName(), command);
            QObject::connect(a, &QAction::triggered, q, std::move(command));
        }
        return a;
    }

    // Both the menu and its action get the name. Action() searches for actions only, so the second
    // is the one it finds; ApplyState disables a whole submenu that way, as with mnuStatsGraphs.
    QMenu* submenu(QMenu* parent, const char* name, const QString& caption)
    {
        QMenu* m = parent->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    }

    // The same for a menu on the menu bar, which QMainWindow creates at the first menuBar() call.
    QMenu* topMenu(const char* name, const QString& caption)
    {
        QMenu* m = q->menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    }

    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildClientArea();
    void resizeRule();
    void layOut();
    void focusGridIfShown();
};

// Creates the menus in the order they are shown, and fills the command table that the toolbar
// buttons read.
void frmMain::Impl::buildMenus()
{
    QMenu* file = topMenu(mnuFile, QStringLiteral("&File"));
    item(file, mnuFilePreferences, QStringLiteral("&Preferences"), [] { ShowPreferencesDialog(); });
    QMenu* utilities = submenu(file, mnuFileUtilities, QStringLiteral("&Datafile Utilities"));
    QMenu* backup = submenu(utilities, mnuFileBackup, QStringLiteral("&Backup Datafile"));
    item(backup, mnuFileBackupA, QStringLiteral("Backup to Drive &A:"), RunView(View::BackupA));
    item(backup, mnuFileBackupB, QStringLiteral("Backup to Drive &B:"), RunView(View::BackupB));
    QMenu* restore = submenu(utilities, mnuFileRestore, QStringLiteral("&Restore Datafile"));
    item(restore, mnuFileRestoreA, QStringLiteral("Restore from Drive &A:"), RunView(View::RestoreA));
    item(restore, mnuFileRestoreB, QStringLiteral("Restore from Drive &B:"), RunView(View::RestoreB));
    QMenu* rebuild = submenu(utilities, mnuFileRebuild, QStringLiteral("R&ebuild Datafile"));
    item(rebuild, mnuFileRebuildA, QStringLiteral("Rebuild from Drive &A:"), RunView(View::RebuildA));
    item(rebuild, mnuFileRebuildB, QStringLiteral("Rebuild from Drive &B:"), RunView(View::RebuildB));
    item(utilities, mnuFileRestoreSafetyCopy, QStringLiteral("Restore a &Safety Copy..."));
    item(utilities, mnuFileExportAllCsv, QStringLiteral("Export &All Leagues to CSV..."),
         RunView(View::ExportAllLeaguesCsv));
    QMenu* import = submenu(file, mnuFileImport, QStringLiteral("&Import"));
    item(import, mnuFileImportVersion4, QStringLiteral("&Version 4.x Import"), RunView(View::ImportVersion4));
    item(import, mnuFileImportRaw, QStringLiteral("&Raw Scores Import"), RunView(View::ImportRawScores));
    item(file, mnuFileImportCsv, QStringLiteral("Import League from &CSV..."), RunView(View::ImportLeagueCsv));
    file->addSeparator();
    item(file, mnuFileExit, QStringLiteral("E&xit"), [] { ExitCommand(); });

    QMenu* league = topMenu(mnuLeague, QStringLiteral("&League"));
    // The summary is refreshed whenever the wizard returns, whatever its outcome. The toolbar's
    // New Scores button runs this same pair.
    item(league, mnuLeagueNewScores, QStringLiteral("&New Scores Wizard..."), [] {
        Run(View::NewScoresWizard);
        Run(View::RefreshSummary);
    });
    league->addSeparator();
    item(league, mnuLeagueClose, QStringLiteral("&Close Current League"), [] { CloseCurrentLeague(); });
    item(league, mnuLeagueSetup, QStringLiteral("View/Edit &League Setup"), RunView(View::LeagueSetup));
    league->addSeparator();
    item(league, mnuLeagueTrophy, QStringLiteral("&Trophy Case"), RunView(View::TrophyCase));
    item(league, mnuLeagueExportCsv, QStringLiteral("&Export League to CSV..."), RunView(View::ExportLeagueCsv));

    QMenu* stats = topMenu(mnuStats, QStringLiteral("&Statistics"));
    QMenu* graphs = submenu(stats, mnuStatsGraphs, QStringLiteral("&Graphs"));
    item(graphs, mnuStatsGraphAvGoLa, QStringLiteral("&Average-Goal-Last"), RunView(View::GraphAverageGoalLast));
    item(graphs, mnuStatsGraphGameNo, QStringLiteral("&Game Number Average"), RunView(View::GraphGameNumber));
    item(graphs, mnuStatsGraphSeries, QStringLiteral("&League Series"), RunView(View::GraphSeries));
    item(graphs, mnuStatsGraphRunAvg, QStringLiteral("&Running Average"), RunView(View::GraphRunningAverage));
    stats->addSeparator();
    item(stats, mnuStatsLeague, QStringLiteral("&League Statistics"), RunView(View::LeagueStatistics));
    item(stats, mnuStatsBall, QStringLiteral("by &Ball Used"), RunView(View::StatsByBall));
    item(stats, mnuStatsLaneCondition, QStringLiteral("by Lane &Condition"), RunView(View::StatsByLaneCondition));
    item(stats, mnuStatsLaneNumbers, QStringLiteral("by Lane &Numbers"), RunView(View::StatsByLaneNumbers));
    item(stats, mnuStatsMonth, QStringLiteral("by &Month"), RunView(View::StatsByMonth));
    stats->addSeparator();
    item(stats, mnuStatsWhatIf, QStringLiteral("What &If...?"), RunView(View::WhatIf));
    item(stats, mnuStatsRange, QStringLiteral("Scores Within &Range"), RunView(View::ScoresWithinRange));
    stats->addSeparator();
    // Depends on the datafile having any league, not on one being open; see
    // UpdateDatafileCommands.
    item(stats, mnuStatsCareer, QStringLiteral("Career &Statistics"), RunView(View::CareerStatistics));
    // Not in LeagueOnlyItems, because an open league is not enough: UpdateFrameCommands also
    // requires frames that agree with its scores.
    item(stats, mnuStatsFrames, QStringLiteral("&Frame Statistics..."));

    // The grid's popup: the scores grid connects its items when it is built.
    q->mnuScoresGrid = new QMenu(QStringLiteral("Scores &Grid"), q);
    // Inside this class the plain name means frmMain's menu pointer, so pv:: is needed to reach
    // the object name constant.
    q->mnuScoresGrid->setObjectName(QLatin1String(pv::mnuScoresGrid));
    q->mnuScoresGrid->menuAction()->setObjectName(QLatin1String(pv::mnuScoresGrid));
    item(q->mnuScoresGrid, mnuGridGameStats, QStringLiteral("View Stats for this &Game"));
    item(q->mnuScoresGrid, mnuGridWeekStats, QStringLiteral("View Stats for this &Week"));
    item(q->mnuScoresGrid, mnuGridColumnStats, QStringLiteral("View Stats for this &Column"));
    q->mnuScoresGrid->addSeparator();
    item(q->mnuScoresGrid, mnuGridEditGame, QStringLiteral("Edit this G&ame"));
    item(q->mnuScoresGrid, mnuGridEditWeek, QStringLiteral("Edit this W&eek"));
    item(q->mnuScoresGrid, mnuGridDeleteWeek, QStringLiteral("&Delete this Week"));
    q->mnuScoresGrid->addSeparator();
    item(q->mnuScoresGrid, mnuGridPrint, QStringLiteral("&Print Scores Grid"));

    // The tree's popup, filled by the season manager.
    q->mnuSeasonManager = new QMenu(QStringLiteral("Season &Manager"), q);
    q->mnuSeasonManager->setObjectName(QLatin1String(pv::mnuSeasonManager));
    q->mnuSeasonManager->menuAction()->setObjectName(QLatin1String(pv::mnuSeasonManager));

    QMenu* help = topMenu(mnuHelp, QStringLiteral("&Help"));
    item(help, mnuHelpContents, QStringLiteral("&Pinvale Help"), [] { ShowHelpContents(); });
    item(help, mnuHelpTopTen, QStringLiteral("&Orlo's Top Ten Tips"), [] { ShowHelpTopic(1480); });
    item(help, mnuHelpTip, QStringLiteral("Tip of the &Day"), [] { ShowTipOfTheDay(); });
    help->addSeparator();
    item(help, mnuHelpAbout, QStringLiteral("&About Pinvale"), [] { ShowAboutBox(); });
}

// The toolbar is an ordinary child of the client area, not docked with addToolBar, so its place
// and width come from layOut alone.
void frmMain::Impl::buildToolbar()
{
    q->Toolbar1 = new QToolBar(client);
    q->Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    q->Toolbar1->setMovable(false);
    q->Toolbar1->setFloatable(false);
    q->Toolbar1->setIconSize(QSize(ToolbarImageSize, ToolbarImageSize));
    q->Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (std::size_t i = 0; i < ToolbarButtons.size(); ++i) {
        const ToolbarButton& b = ToolbarButtons[i];
        if (!b.name) {
            // Numbered by place in the table, counted from 1: the separators are tbSeparator4,
            // tbSeparator9 and tbSeparator13, and a button inserted before one changes its number.
            q->Toolbar1->addSeparator()->setObjectName(QStringLiteral("tbSeparator%1").arg(i + 1));
            continue;
        }
        // Steps over the leading "tb" of the object name to get the key.
        const QString key = QLatin1String(b.name + 2);
        QAction* a = q->Toolbar1->addAction(QIcon(ToolbarImage(b.image)), QLatin1String(b.tooltip));
        a->setObjectName(QLatin1String(b.name));
        a->setToolTip(QLatin1String(b.tooltip));
        a->setData(key);
        const QString menuItem = QLatin1String(b.menuItem);
        const bool graphButton = b.image >= 11;
        // The graph buttons show whether their window is up; the graph
        // windows set that state, so a click alone does not change it.
        a->setCheckable(graphButton);
        // The command is looked up at each click and not captured now, because the constructor
        // builds the toolbar before buildMenus has filled the table.
        QObject::connect(a, &QAction::triggered, q, [this, a, menuItem, graphButton](bool checked) {
            // Qt has already toggled the button when triggered arrives, so this puts the old state
            // back. setChecked does not emit triggered, so the handler is not entered again.
            if (graphButton) a->setChecked(!checked);
            // The command of the same-named menu item.
            if (const auto command = commands.value(menuItem)) command();
        });
    }
}

// Creates the three panels that SetStatusText writes to; callers number them 1 to 3, the array 0
// to 2.
void frmMain::Impl::buildStatusBar()
{
    q->StatusBar1 = new QStatusBar(q);
    q->StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    q->StatusBar1->setFixedHeight(TwipsToPixelsY(StatusBarHeight));
    // The panels share the width, the first twice as wide as the others.
    constexpr std::array<int, 3> stretch{2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        // A long description is shrunk or elided, not cut off.
        auto* label = new FittedLabel(q->StatusBar1->font(), q->StatusBar1);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(3);
        // Lets a panel get narrower than its text, so that a long description cannot force the
        // window wider.
        label->setMinimumWidth(1);
        label->setAlignment(i == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        q->StatusBar1->addWidget(label, stretch[static_cast<std::size_t>(i)]);
        panels[static_cast<std::size_t>(i)] = label;
    }
    q->setStatusBar(q->StatusBar1);
}

// Creates the client area and its children without a Qt layout. The summary tabs get their final
// size here; the lower tabs and the right panel get only their position, and layOut sizes them.
// The right panel stays empty until the tree and the grid are hosted in it.
void frmMain::Impl::buildClientArea()
{
    client = new QWidget(q);
    client->setObjectName(QStringLiteral("frmMainClient"));
    q->setCentralWidget(client);
    buildToolbar();

    q->SSTab1 = new TabPanel(client);
    q->SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const std::array<std::pair<const char*, const char*>, 3> summaryTabs{
        {{"tabPinOMeter", "Pin-O-Meter"}, {"tabLeague", "League"}, {"tabTeam", "Team"}}};
    for (const auto& [name, caption] : summaryTabs) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        q->SSTab1->addTab(page, QLatin1String(caption));
    }
    q->SSTab1->setGeometry(TwipsToPixelsX(TabsLeft), TwipsToPixelsY(SummaryTop), TwipsToPixelsX(SummaryWidth),
                           TwipsToPixelsY(SummaryHeight));

    q->HighLowTab = new TabPanel(client);
    q->HighLowTab->setObjectName(QStringLiteral("HighLowTab"));
    const std::array<std::pair<const char*, const char*>, 2> highLowTabs{
        {{"tabHighs", "League Highs"}, {"tabLows", "Lows"}}};
    for (const auto& [name, caption] : highLowTabs) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        q->HighLowTab->addTab(page, QLatin1String(caption));
    }
    q->HighLowTab->move(TwipsToPixelsX(TabsLeft), TwipsToPixelsY(HighLowTop));

    q->GridPanel = new QFrame(client);
    q->GridPanel->setObjectName(QStringLiteral("GridPanel"));
    q->GridPanel->setFrameStyle(QFrame::NoFrame);
    q->GridPanel->move(TwipsToPixelsX(PanelLeft), TwipsToPixelsY(PanelTop));
}

// Runs after each resize and each change of window state, and once from Load. Tool windows follow
// the main window when it is minimised or back to normal; when it is maximised or full screen they
// are left alone and only the layout is done.
void frmMain::Impl::resizeRule()
{
    const Qt::WindowStates state = q->windowState();
    // Entries of deleted windows go first, as the loops below use each pointer without testing it.
    toolWindows.erase(
        std::remove_if(toolWindows.begin(), toolWindows.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
        toolWindows.end());
    // A visible tool window that is maximised is brought back to normal size as well, not only a
    // minimised one.
    if (IsNormalState(state)) {
        for (const QPointer<QWidget>& w : toolWindows)
            if (w->isVisible() && !IsNormalState(w->windowState())) w->showNormal();
        q->update();
    } else if (state & Qt::WindowMinimized) {
        for (const QPointer<QWidget>& w : toolWindows)
            if (w->isVisible() && !(w->windowState() & Qt::WindowMinimized)) w->showMinimized();
        // A minimised window has no room to lay out.
        return;
    }
    layOut();
}

// Sizes everything that depends on the window's size, working in twips and converting at the end.
// It can be called at any time after the client area is built, also before a grid or tree is
// there.
void frmMain::Impl::layOut()
{
    // The toolbar spans the top whatever the size.
    q->Toolbar1->setGeometry(0, 0, client->width(), TwipsToPixelsY(ToolbarHeight));

    const int width = PixelsToTwipsX(q->width());
    const int height = PixelsToTwipsY(q->height());
    // One dimension below its minimum is enough to stop: a window 8130 wide but 5900 high keeps
    // the sizes of the last layout, apart from the toolbar.
    if (width < MinLayoutWidth || height < MinLayoutHeight) return;
    const int panelWidth = width - PanelWidthAllowance;
    // Heights come from the client area, which ends at the status bar: the
    // window's height also holds the menu bar.
    const int clientHeight = PixelsToTwipsY(client->height());
    // With a client area 6000 high the panel gets 6000 - 570 = 5430, the grid and tree in it 5430
    // - 75 = 5355, and the lower tabs 6000 - 3690 = 2310.
    const int panelHeight = clientHeight - PanelTop;
    q->GridPanel->resize(TwipsToPixelsX(panelWidth), TwipsToPixelsY(panelHeight));
    const QSize inner(TwipsToPixelsX(panelWidth - InPanelAllowance), TwipsToPixelsY(panelHeight - InPanelAllowance));
    // Grid and tree are both sized, including the one that is hidden, so switching between them
    // needs no new layout.
    if (grid) grid->resize(inner);
    if (seasonTreeWidget != nullptr) seasonTreeWidget->resize(inner);
    q->HighLowTab->resize(TwipsToPixelsX(SummaryWidth), TwipsToPixelsY(clientHeight - HighLowTop));
}

// isVisible is false as well when the grid is shown but the window around it is not, so focus is
// set only on a grid that can take it.
void frmMain::Impl::focusGridIfShown()
{
    if (grid && grid->isVisible()) grid->setFocus(Qt::ActiveWindowFocusReason);
}

// The client area comes first because the toolbar is its child and layOut measures it. The views
// are not run here; that waits for Load, after the pieces are installed.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pinvale 95"));
    setWindowIcon(QIcon(ToolbarImage(7)));
    d->buildClientArea();
    d->buildMenus();
    d->buildStatusBar();
    resize(TwipsToPixelsX(DesignWidth), TwipsToPixelsY(DesignHeight));
    // Qt holds back the resize event of a hidden window until it is shown, so the first layout is
    // done directly.
    d->layOut();
    TheMainWindow = this;
}

frmMain::~frmMain()
{
    // Clears the pointer only if it still means this window, in case another one has replaced it.
    if (TheMainWindow == this) TheMainWindow = nullptr;
}

// Places the window, then starts with no league open and the tree built. It runs views, so the
// pieces that supply them have to be installed before.
void frmMain::Load()
{
    const TwipsRect r = UsablePosition(ReadMainWindowPosition(ScreenClass), MainWindowDefaultPosition(ScreenClass),
                                       MinLayoutWidth, MinLayoutHeight);
    move(TwipsToPixelsX(r.left), TwipsToPixelsY(r.top));
    resize(TwipsToPixelsX(r.width), TwipsToPixelsY(r.height));
    // Called directly because the window may still be hidden, with its resize event pending.
    d->resizeRule();
    setWindowTitle(QStringLiteral("Pinvale 95"));
    // ClearLeague fills the summary for the cleared working copy, which the
    // tree build leaves alone, so the summary is not drawn a second time.
    ClearLeague();
    Run(View::BuildSeasonTree);
}

QAction* frmMain::Action(const QString& objectName) const
{
    // An empty name is refused before the search, since findChild with a null name returns the
    // first action it meets, whatever it is called. The search goes through all descendants, so
    // menu items, submenus and toolbar buttons are all found.
    QAction* a = objectName.isEmpty() ? nullptr : findChild<QAction*>(objectName);
    // A name that matches nothing is a mistake in the program; a command
    // that silently does nothing would hide it, in tests most of all.
    if (!a) qFatal("frmMain has no action named \"%s\"", qPrintable(objectName));
    return a;
}

// Panels count from 1; any other number is ignored.
void frmMain::SetStatusText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 3) d->panels[static_cast<std::size_t>(panel - 1)]->SetFullText(text);
}

// Returns the whole text of the panel, not the shortened form on show, and an empty string for a
// panel outside 1 to 3.
QString frmMain::StatusText(int panel) const
{
    return panel >= 1 && panel <= 3 ? d->panels[static_cast<std::size_t>(panel - 1)]->FullText() : QString();
}

// Takes the tree's widget into the right panel, as a child from then on; the view object itself is
// only pointed to.
void frmMain::HostSeasonTree(SeasonTreeView& tree)
{
    QWidget& widget = tree.Widget();
    widget.setParent(GridPanel);
    widget.move(TwipsToPixelsX(InPanelLeft), TwipsToPixelsY(InPanelTop));
    // setParent hides a widget, so visibility has to be set again. The tree shows unless the grid
    // already has the panel.
    widget.setVisible(!ScoresGridShown());
    // Both pointers are set before layOut, which sizes the tree through the second one.
    d->seasonTree = &tree;
    d->seasonTreeWidget = &widget;
    d->layOut();
}

// The widget pointer decides: once the widget is deleted this gives null, although the plain view
// pointer still holds its old value.
SeasonTreeView* frmMain::HostedSeasonTree() const { return d->seasonTreeWidget != nullptr ? d->seasonTree : nullptr; }

QString frmMain::SelectedFolderName() const
{
    const SeasonTreeView* tree = HostedSeasonTree();
    return tree != nullptr ? tree->SelectedFolderName() : QString();
}

// Does nothing while no tree is hosted; the same holds for OpenSelectedLeague.
void frmMain::ShowLeague(int recordNumber)
{
    if (SeasonTreeView* tree = HostedSeasonTree()) tree->ShowLeague(recordNumber);
}

void frmMain::OpenSelectedLeague()
{
    if (SeasonTreeView* tree = HostedSeasonTree()) tree->OpenSelectedLeague();
}

// Leaves the grid as it is, so a caller that switches the panel over also has to hide or show the
// grid, as ClearLeague does.
void frmMain::ShowSeasonTree(bool shown)
{
    if (d->seasonTreeWidget != nullptr) d->seasonTreeWidget->setVisible(shown);
}

// Null and windows already in the list are ignored, so a window may register each time it is
// shown.
void frmMain::RegisterToolWindow(QWidget* w)
{
    if (!w) return;
    for (const QPointer<QWidget>& known : d->toolWindows)
        if (known == w) return;
    d->toolWindows.emplace_back(w);
}

void frmMain::HostScoresGrid(QTableWidget* grid)
{
    // The first grid stays for as long as it lives; a second one is ignored. Once the hosted grid
    // is deleted another can be hosted.
    if (!grid || d->grid) return;
    d->grid = grid;
    grid->setParent(GridPanel);
    grid->move(TwipsToPixelsX(InPanelLeft), TwipsToPixelsY(InPanelTop));
    // The grid starts hidden, as no league may be open yet, and the tree keeps the panel.
    grid->hide();
    d->layOut();
}

bool frmMain::HostsScoresGrid() const { return !d->grid.isNull(); }

// Asks whether the grid itself was hidden, not whether it can be seen, so the answer is the same
// before the main window is shown.
bool frmMain::ScoresGridShown() const { return d->grid && !d->grid->isHidden(); }

void frmMain::HideScoresGrid()
{
    if (d->grid) d->grid->hide();
}

void frmMain::FocusScoresGrid()
{
    if (d->grid) d->grid->setFocus();
}

frmMain::GridCell frmMain::CurrentGridCell() const
{
    if (!d->grid) return {};
    // The table gives -1 when it has no current cell, which becomes row 0 and column 0. A result
    // of 0, 0 therefore does not prove that a cell was chosen.
    return {std::max(d->grid->currentRow(), 0), std::max(d->grid->currentColumn(), 0)};
}

// Reached from the window frame and also from the close() in Shutdown; in the second case the flag
// is already set and the event is simply accepted.
void frmMain::closeEvent(QCloseEvent* e)
{
    // Closed from the frame: shut down without asking.
    if (!d->shutDown) Shutdown();
    e->accept();
}

void frmMain::changeEvent(QEvent* e)
{
    // The base class handles the event first. The delayed call further down has the window as its
    // context object, so Qt drops it if the window is destroyed before it is due.
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        d->resizeRule();
    else if (e->type() == QEvent::ActivationChange && isActiveWindow())
        // After the toolkit has given the focus back to the window's last
        // focus widget, which would otherwise win over the grid.
        QTimer::singleShot(0, this, [this] { d->focusGridIfShown(); });
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Maximising can bring a state change and a resize, so resizeRule may run twice. That does no
    // harm, because it works from the current state and size.
    d->resizeRule();
}

void frmMain::focusInEvent(QFocusEvent* e)
{
    QMainWindow::focusInEvent(e);
    // The window has no use for the focus itself and passes it to the grid when that is on show.
    d->focusGridIfShown();
}

// Null before the window is constructed and after it is destroyed, so callers test the result.
frmMain* MainWindow() { return TheMainWindow; }

namespace {

// Sets the whole window for an open league or for none. The league-only menu items have to be set
// before UpdateFrameCommands, which reads the open state from one of them.
void ApplyState(bool leagueOpen)
{
    frmMain* w = MainWindow();
    if (!w) return;
    for (const ToolbarButton& b : ToolbarButtons)
        if (b.name && b.leagueOnly) w->Action(QLatin1String(b.name))->setVisible(leagueOpen);
    for (const char* name : LeagueOnlyItems) w->Action(QLatin1String(name))->setEnabled(leagueOpen);
    UpdateDatafileCommands();
    UpdateFrameCommands();
    // Without a league the graph buttons are hidden, so their checked state does not matter and is
    // left alone.
    if (!leagueOpen) return;
    const std::array<std::pair<const char*, std::int16_t>, 4> graphs{{
        {tbGrAvGoLa, Preferences.LoadGrAvGoLa},
        {tbGrGameNo, Preferences.LoadGrGameNo},
        {tbGrSeries, Preferences.LoadGrSeries},
        {tbGrRunAvg, Preferences.LoadGrRunAvg},
    }};
    // Marks the buttons of the graphs whose preference is 1. This only sets the mark: setChecked
    // does not emit triggered, so no graph command runs.
    for (const auto& [name, preference] : graphs) w->Action(QLatin1String(name))->setChecked(preference == 1);
}

}  // namespace

void SetNoLeagueState() { ApplyState(false); }

// Follows the number of leagues in the datafile, so it has to be called again when a league is
// added or removed; with a count of 0 the career item is disabled.
void UpdateDatafileCommands()
{
    if (frmMain* w = MainWindow()) w->Action(QLatin1String(mnuStatsCareer))->setEnabled(LeagueCount() > 0);
}

void SetLeagueOpenState() { ApplyState(true); }

void UpdateFrameCommands()
{
    frmMain* w = MainWindow();
    if (!w) return;
    // The league-only items are enabled exactly while a league is open.
    const bool open = w->Action(QLatin1String(mnuStatsLeague))->isEnabled();
    // The open test comes first, so that without a league the stored frames are not looked up at
    // all.
    w->Action(QLatin1String(mnuStatsFrames))->setEnabled(open && OpenLeagueHasFrames());
}

// Returns to the no-league state without asking and without rebuilding the tree; a caller that
// wants a fresh tree runs BuildSeasonTree afterwards. The data goes first, because the views
// refreshed after it read the working copy.
void ClearLeague()
{
    ClearLeagueData();
    if (frmMain* w = MainWindow()) {
        w->HideScoresGrid();
        w->ShowSeasonTree(true);
    }
    Run(View::RefreshSummary);
    SetNoLeagueState();
    Run(View::CloseGraphWindows);
    Run(View::CloseStatisticsWindows);
}

void CloseCurrentLeague()
{
    // The question is put only when the preference is not 0; any answer but yes leaves the league
    // open and untouched.
    if (Preferences.ConfirmClose != 0 && !AskYesNo(CloseQuestion, CloseTitle, Icon::Question)) return;
    // Created after the question, so the busy pointer covers only the work.
    BusyPointer busy;
    ClearLeague();
    Run(View::BuildSeasonTree);
}

void ExitCommand()
{
    // Only this command asks; closing the window from its frame goes straight to Shutdown.
    if (Preferences.ConfirmExit != 0 && !AskYesNo(ExitQuestion, ExitTitle, Icon::Question)) return;
    Shutdown();
}

// Ends the program: stores the window's place, closes the other windows, then the main window,
// then leaves the event loop. It also works without a main window.
void Shutdown()
{
    frmMain* w = MainWindow();
    if (w) {
        if (w->d->shutDown) return;
        // Set before anything is closed, so that the closeEvent caused by the close() below does
        // not start a second shutdown.
        w->d->shutDown = true;
        // A minimised, maximised or full-screen window is not stored, so the place kept from an
        // earlier run stays.
        if (Preferences.Remember == 1 && IsNormalState(w->windowState())) {
            // pos() includes the window frame while width() and height() do not, which matches the
            // move and resize that Load does with these values.
            const QPoint corner = w->pos();
            StoreWindowPosition(QLatin1String(MainWindowPrefix),
                                {PixelsToTwipsX(corner.x()), PixelsToTwipsY(corner.y()), PixelsToTwipsX(w->width()),
                                 PixelsToTwipsY(w->height())});
        }
    }
    Run(View::CloseGraphWindows);
    CloseHelp();
    // The main window is passed over here and closed last. Hidden windows are left as they are.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w && top->isVisible()) top->close();
    // From the frame this is the window being closed already; close() then
    // does nothing more.
    if (w) w->close();
    // Asks for the end of the event loop explicitly, so the program does not depend on Qt noticing
    // that its last window was closed.
    QCoreApplication::quit();
}

}  // namespace pv
