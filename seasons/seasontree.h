#pragma once

// The season tree of the main window (SeasonTree, object name TreeView1):
// season folders at the top level, their leagues beneath them. This header
// holds the tree widget, the node helpers that every season command uses,
// the tree's own commands (build, node click, open, expand, collapse), and
// InstallSeasonManager, which makes the tree, hosts it in a frmMain and
// fills its "Season &Manager" popup with the commands (seasonediting.h).
//
// Every node carries its key and its index. Indexes count from 1 in the
// order nodes were added, whatever the display order; CurrentLeague's
// selectedNodeIndex refers to them. Removing a node numbers the later ones
// down, so indexes stay 1..NodeCount().

#include <string>

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include "app/errors.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/recordtext.h"
#include "core/status.h"

class QAction;

namespace pv {

// The editing state of one window's season tree.
struct SeasonEditState {
    // A league drag is under way: on from its start until the drop ends it.
    bool dragging = false;
    // A rename has just ended. The click that closed the editor must not turn
    // into a drag, so the next mouse movement only clears the mark.
    bool labelJustEdited = false;
};

// The tree widget. It turns its own mouse, drag and key events into the
// season commands: a double click or Enter on a league opens it, the right
// button's release and the Menu key or Shift+F10 show "Season &Manager",
// a left-button drag of a league moves it onto a folder. It holds the
// editing state, so a new window (and so every main window load) starts
// with no drag and no mark.
class SeasonTree final : public QTreeWidget, public SeasonTreeView {
    Q_OBJECT
public:
    explicit SeasonTree(frmMain& window);

    QWidget& Widget() override { return *this; }
    void ShowLeague(int recordNumber) override;
    QString SelectedFolderName() const override;
    void OpenSelectedLeague() override;

    SeasonEditState& EditState() { return m_edit; }
    // An in-place label editor is open.
    bool IsEditingLabel() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void DragOver(QDragMoveEvent* e);
    // The window acted for; null from the start of its destruction on, when
    // events still reach the tree but there is no window to act for.
    QPointer<frmMain> m_window;
    SeasonEditState m_edit;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The season tree that InstallSeasonManager hosted in `window`.
SeasonTree& TreeOf(const frmMain& window);

// ---- Keys ------------------------------------------------------------------

// "key0  " followed by the folder name: the letters key0 and two blanks.
QString FolderKey(const QString& folderName);
// "key" followed by the record number in decimal, no blanks ("key12").
QString LeagueKey(int recordNumber);
// The number in a key: the digits that follow "key" (0 for a folder key,
// the record number for a league key, 0 for anything else).
int RecordNumberOfKey(const QString& key);

// A SeasonFolderList entry (Windows-1252) shown as text, and a text as the
// entry it is stored as. Both go through the record text conversion.
QString FolderNameOf(const std::string& entry);
std::string FolderEntryOf(const QString& name);

// ---- Nodes -----------------------------------------------------------------

// The three images of the tree, each 13 x 13 pixels.
enum class TreeImage { OpenFolder = 1, ClosedFolder = 2, League = 3 };
QPixmap SeasonTreeImage(TreeImage image);

QString NodeKey(const QTreeWidgetItem& node);
// Gives a node a new key (a folder renamed); its index stays.
void SetNodeKey(QTreeWidgetItem& node, const QString& key);
int NodeIndex(const QTreeWidgetItem& node);
// The number in the node's key: the league's record number, 0 for a folder.
int NodeRecordNumber(const QTreeWidgetItem& node);

int NodeCount(const QTreeWidget& tree);
// The node with this index, or nullptr.
QTreeWidgetItem* NodeAt(const QTreeWidget& tree, int index);
// The node with this key, or nullptr.
QTreeWidgetItem* NodeWithKey(const QTreeWidget& tree, const QString& key);

// Adds a folder node at the top level (key FolderKey(name), text name,
// closed folder image) with the next index. The tree owns the node.
QTreeWidgetItem* AddFolderNode(QTreeWidget& tree, const QString& name);
// Adds a league node (key LeagueKey(recordNumber), league image) as the last
// child of the folder node keyed FolderKey(folderName). A folder node that
// is missing is added first, so that a league is never left out of the tree.
QTreeWidgetItem* AddLeagueNode(QTreeWidget& tree, const QString& folderName, int recordNumber, const QString& text);
// Deletes `node` and its children and numbers the later nodes down.
void RemoveNode(QTreeWidget& tree, QTreeWidgetItem* node);

// Orders the top level alphabetically by text (case-insensitively first);
// leagues keep their order under each folder. Expanded flags and the
// current node are kept; no selection signal is sent.
void SortTopLevel(QTreeWidget& tree);

// A folder node shows the open folder while it is expanded.
void ShowFolderImage(QTreeWidgetItem& node);

// The part of the tree build that needs only the tree: remembers every
// node's expanded flag by index, removes all nodes, adds a folder node for
// each SeasonFolderList entry and then a league node for each league of the
// store, in record order, restores the expanded flags by index and sorts the
// top level. The leagues are read in one pass, one at a time (VisitLeagues),
// keeping only their texts, and never written; the cost grows with the
// number of leagues, not faster. A blank folder name puts the league under
// "Sample Season #1" for the tree only. A league
// whose folder is missing from SeasonFolderList first has that name appended
// to the list (in record order). A datafile that cannot be read gives the
// folders alone and the failure.
Status FillSeasonTree(QTreeWidget& tree);

// ---- Commands on the main window -------------------------------------------

// An item of the window's "Season &Manager" menu by object name, or nullptr.
QAction* SeasonManagerAction(const frmMain& window, const char* objectName);

// BuildSeasonTree: FillSeasonTree on the tree placed 30 twips into its
// panel; then nothing is highlighted and nothing selected (selectedNodeIndex
// 0, recordNumber 0), status bar panel 1 is blank, and "&Open Selected
// League", "Create A New &League" and "&Delete Selected Item" are disabled.
// A datafile that cannot be read is reported in a message box. After a
// change of the league list it runs through LeaguesChanged.
void BuildSeasonTree(frmMain& window);

// Node click: the node becomes the selection (selectedNodeIndex, recordNumber),
// its text goes to status bar panel 1, "&Open Selected League" is enabled
// for a league, "Create A New &League" for a folder, and "&Delete Selected
// Item" for either.
void NodeClick(frmMain& window, QTreeWidgetItem& node);

// The node the tree shows highlighted, or nullptr.
QTreeWidgetItem* HighlightedNode(const QTreeWidget& tree);

// Brings the selection in line with the highlight, which is what the user
// sees and so what every command acts on: NodeClick on the highlighted node,
// or, with none, no selection (selectedNodeIndex 0, recordNumber 0), a blank
// status bar panel 1 and the Open, New League and Delete items disabled.
// The tree's current node follows the highlight too (the label editor opens
// there). Returns the highlighted node. Runs whenever the highlight changes.
QTreeWidgetItem* SelectHighlightedNode(frmMain& window);

// Highlights `node` (none for nullptr) and makes it the selection.
void SelectNode(frmMain& window, QTreeWidgetItem* node);

// "&Open Selected League": nothing while no league is highlighted;
// otherwise opens it, fills the grid, puts the window in the league-open
// state, refreshes the summary, shows the preferred graphs and focuses the
// grid. A league that cannot be read is reported and nothing else happens.
void OpenSelectedLeague(frmMain& window);

// "&Expand All Seasons" / "&Collapse All Seasons": every node's expanded flag.
// A league highlighted in a folder that closes hands the highlight (and so
// the selection) to its folder.
void ExpandAllSeasons(QTreeWidget& tree);
void CollapseAllSeasons(QTreeWidget& tree);

// Shows the "Season &Manager" popup for the highlighted node, below it, or at
// the tree's top left corner when nothing is highlighted (the Menu key and
// Shift+F10).
void ShowSeasonManagerFromKeyboard(frmMain& window);

// Attaches the season manager to `window`: makes its SeasonTree and hosts it
// (images, in-place label editing, drag and drop, and the hint lblTreeHint on
// how to begin, shown while the tree has no node), fills mnuSeasonManager and
// installs the body of View::BuildSeasonTree. Call once per window, after it
// is made and before its Load builds the tree; the window owns everything
// added.
void InstallSeasonManager(frmMain& window);

}  // namespace pv
