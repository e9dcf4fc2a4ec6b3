#pragma once

// The main window, frmMain: toolbar, summary tabs on the left, GridPanel on
// the right holding the season tree or the scores grid, status bar. The
// controls keep the program's names as their object names, so that tests
// and the pieces that fill the window find them.
//
// The object names of menus, menu items and toolbar buttons are the
// constants of objectnames.h. The tab pages: tabPinOMeter, tabLeague,
// tabTeam in SSTab1; tabHighs, tabLows in HighLowTab. The status bar is
// StatusBar1.

#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "app/objectnames.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace pv {

// The season tree as the main window sees it. seasons/ makes it and hands
// it to the window, which places it in GridPanel; other pieces reach it only
// through the window's questions (SelectedFolderName, ShowLeague).
class SeasonTreeView {
public:
    virtual QWidget& Widget() = 0;
    // Shows league `recordNumber`: its folder expanded, the league
    // highlighted, selected and scrolled into view.
    virtual void ShowLeague(int recordNumber) = 0;
    // The trimmed name of the folder that is the selection, or "" while the
    // selection is a league or nothing.
    virtual QString SelectedFolderName() const = 0;
    // Opens the league that is the selection, as "&Open Selected League"
    // does; nothing while the selection is no league.
    virtual void OpenSelectedLeague() = 0;

protected:
    ~SeasonTreeView() = default;
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Puts the window where the stored positions say, clears the league,
    // builds the season tree and fills the summary. The help viewer needs
    // nothing here: it opens on its first request.
    void Load();

    // A menu item or toolbar button by its object name (objectnames.h).
    // Never nullptr: a name the window does not hold stops the program with
    // a message naming it, in every build.
    QAction* Action(const QString& objectName) const;

    // Status bar panel 1..3.
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;

    // Windows that are minimised and restored with the main window (the
    // graph windows and the game, week and game-number statistics windows).
    // A window that is deleted drops out by itself.
    void RegisterToolWindow(QWidget* w);

    // Places `tree` in GridPanel, where it takes the grid's place and size.
    // The window's child widgets own it from then on.
    void HostSeasonTree(SeasonTreeView& tree);
    // The hosted season tree, or nullptr (for the season commands).
    SeasonTreeView* HostedSeasonTree() const;
    // The season tree's questions; nothing and "" while no tree is hosted.
    QString SelectedFolderName() const;
    void ShowLeague(int recordNumber);
    void OpenSelectedLeague();
    // Shows or hides the season tree (it is shown exactly while no league is open).
    void ShowSeasonTree(bool shown);
    // The scores grid, made by its piece and placed in GridPanel here,
    // hidden; the window sizes it with the panel. Once per window.
    void HostScoresGrid(QTableWidget* grid);
    bool HostsScoresGrid() const;
    void HideScoresGrid();
    // True while the grid, not the season tree, is the panel's page.
    bool ScoresGridShown() const;
    // Gives the grid the keyboard focus (after a league opens).
    void FocusScoresGrid();
    // The grid's current cell: row = week slot, column = game or figure
    // column; 0 and 0 before the grid is filled or without a grid.
    struct GridCell {
        int row = 0;
        int column = 0;
    };
    GridCell CurrentGridCell() const;

    QToolBar* Toolbar1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* HighLowTab = nullptr;
    QFrame* GridPanel = nullptr;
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
    std::unique_ptr<Impl> d;
};

// The program's main window, or nullptr before it is made.
frmMain* MainWindow();

// Menus and toolbar in the state with no league open / with a league open.
// Both also set the commands that follow the datafile (UpdateDatafileCommands).
void SetNoLeagueState();
void SetLeagueOpenState();

// Enables "Career &Statistics" while the datafile holds a league, open or
// not. Counts the datafile's records and reads none, so LeaguesChanged runs
// it after every change of the league list.
void UpdateDatafileCommands();

// Enables "&Frame Statistics..." while the open league has frames that
// agree with its scores (OpenLeagueHasFrames). Reads the extra database
// only for a league with an identity, so LeagueChanged and LeaguesChanged
// run it after every change.
void UpdateFrameCommands();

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
