#pragma once

// The main window, frmMain: toolbar, summary tabs on the left, GridPanel on
// the right holding the season tree or the scores grid, status bar. The
// controls keep the program's names as their object names so that tests and
// the later pieces find them.
//
// Object names of the menu items ("mnu" + menu + item):
//   File:       mnuFile, mnuFilePreferences, mnuFileUtilities (submenu
//               "&Datafile Utilities"), mnuFileBackup, mnuFileBackupA,
//               mnuFileBackupB, mnuFileRestore, mnuFileRestoreA,
//               mnuFileRestoreB, mnuFileRebuild, mnuFileRebuildA,
//               mnuFileRebuildB, mnuFileImport (submenu "&Import"),
//               mnuFileImportVersion4, mnuFileImportRaw, mnuFileExit
//   League:     mnuLeague, mnuLeagueNewScores, mnuLeagueClose,
//               mnuLeagueSetup, mnuLeagueTrophy
//   Statistics: mnuStats, mnuStatsGraphs (submenu "&Graphs"),
//               mnuStatsGraphAvGoLa, mnuStatsGraphGameNo,
//               mnuStatsGraphSeries, mnuStatsGraphRunAvg, mnuStatsLeague,
//               mnuStatsBall, mnuStatsLaneCondition, mnuStatsLaneNumbers,
//               mnuStatsMonth, mnuStatsWhatIf, mnuStatsRange
//   Help:       mnuHelp, mnuHelpContents, mnuHelpTopTen, mnuHelpTip,
//               mnuHelpAbout
//   Scores grid popup (mnuScoresGrid, not on the menu bar):
//               mnuGridGameStats, mnuGridWeekStats, mnuGridColumnStats,
//               mnuGridEditGame, mnuGridEditWeek, mnuGridDeleteWeek,
//               mnuGridPrint; they are connected by the scores grid.
// A submenu's QAction carries the submenu's name. Toolbar buttons are "tb"
// + their key (tbExit, tbAbout, tbPreferences, tbClose, tbNewScores,
// tbSetUp, tbTrophy, tbWhatIf, tbLeagueStats, tbRange, tbGrAvGoLa,
// tbGrGameNo, tbGrSeries, tbGrRunAvg); each carries its key as data(). The
// three separators are tbSeparator4, tbSeparator9 and tbSeparator13.
// The tab pages: tabPinOMeter, tabLeague, tabTeam in SSTab1; tabHighs,
// tabLows in HighLowTab. The status bar is StatusBar1.

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace pv {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The main window load steps: place from the stored positions, caption,
    // ClearLeague, help, no label edit just ended, season tree, summary.
    void Load();

    // A menu item or toolbar button by its object name ("mnuFileExit",
    // "tbExit"...); nullptr when there is none.
    QAction* Action(const QString& objectName) const;

    // Status bar panel 1..3.
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;

    // Windows that are minimised and restored with the main window (the
    // graph windows and the game, week and game-number statistics windows).
    // A window that is deleted drops out by itself.
    void RegisterToolWindow(QWidget* w);

    QToolBar* Toolbar1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* HighLowTab = nullptr;
    QFrame* GridPanel = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTableWidget* Grid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The two popup menus that are not on the menu bar; their items are
    // added by the season manager and the scores grid.
    QMenu* mnuSeasonManager = nullptr;
    QMenu* mnuScoresGrid = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    friend void Shutdown();
    struct Impl;
    Impl* d;
};

// The program's main window, or nullptr before it is made.
frmMain* MainWindow();

// Menus and toolbar in the state with no league open / with a league open.
void SetNoLeagueState();
void SetLeagueOpenState();

// ClearLeague: empties the working copy and returns the main window to the
// season view (grid hidden, tree shown, summary refreshed, no-league state,
// graph windows closed). The record number is not changed.
void ClearLeague();

// "&Close Current League", with its confirmation when ConfirmClose is set.
void CloseCurrentLeague();

// The Exit command: confirmation when ConfirmExit is set, then shutdown.
void ExitCommand();

// The shutdown steps, asking nothing: the main window's place is stored
// (Remember 1 and normal state only), the graph windows and the help viewer
// are closed, every window is closed and the event loop ends. Runs once;
// closing the main window from its frame comes here too.
void Shutdown();

}  // namespace pv
