#pragma once

// The season tree commands that change folders and leagues: create a folder,
// start the New Season wizard, rename in place, move a league by drag and
// drop, delete a league or an empty folder. Each acts on the highlighted node
// of the tree (see SelectHighlightedNode), which is also the selection in
// CurrentLeague, and does nothing while no node is highlighted; questions and
// messages go through the prompter. A datafile that cannot be read or
// written is reported in a message box; the tree and SeasonFolderList then
// show what the datafile holds.

#include <QString>

#include "seasons/seasontree.h"

class QTreeWidgetItem;

namespace pv {

class frmMain;

// The longest folder or league name these commands accept, after trimming.
inline constexpr int MaxSeasonNameLength = 40;

// The drag data of a league dragged in the tree: its record number.
inline constexpr char LeagueDragFormat[] = "application/x-pinvale-league";

// The editing state of `window`'s season tree (SeasonTree::EditState).
SeasonEditState& EditStateOf(const frmMain& window);

// "Create A New &Season Folder": asks for a name and adds an empty folder
// to SeasonFolderList and the tree (not to the datafile). A cancelled box
// adds nothing; a blank, too long or used name, or one with a character
// that Windows-1252 cannot store, is refused with a message and the box
// asks again, holding the text as typed.
void CreateSeasonFolder(frmMain& window);

// "Create A New &League": runs View::NewSeasonWizard while a folder is
// highlighted; otherwise nothing. The wizard announces the league it added
// (LeaguesChanged), so the tree shows it: its folder expanded, the league
// selected.
void CreateNewLeague(frmMain& window);

// The end of an in-place edit of `node`'s label with `newText`; afterwards
// the selection is the highlighted node again (a click on another node ends
// an edit too). A league is renamed in its record, a folder
// in every record that names it and in SeasonFolderList; the node then shows
// the trimmed text and the just-edited mark is set. A text that trims to the
// node's own text is no rename: nothing is written or said. A refused name
// shows its message ("Rename Error", or "Invalid Character" for a character
// that cannot be stored) and the node keeps its old text, with the label
// editor open on it again holding the refused text.
void RenameNode(frmMain& window, QTreeWidgetItem& node, const QString& newText);

// Mouse movement over the tree. `dragGesture`: the left button is down and
// the pointer has moved far enough to mean a drag. Clears the just-edited
// mark (and starts nothing) when it is set; otherwise starts dragging the
// selected league on a drag gesture. Returns at once where the platform
// has no drag and drop; the dragging flag then stays set until a drop.
void TreeMouseMove(frmMain& window, bool dragGesture);

// Drag over the tree: while dragging, `target` (nullptr for none) is shown
// as the drop target.
void DragOverNode(frmMain& window, QTreeWidgetItem* target);

// Drop on the tree: while dragging, a drop on a folder moves the highlighted
// league into it, rebuilds the tree and shows the league there (its folder
// expanded, the league selected); a drop on a league or beside the nodes
// moves nothing. Ends the drag either way.
void DropOnNode(frmMain& window, QTreeWidgetItem* target);

// "&Delete Selected Item": the highlighted league after a Yes, the
// highlighted empty folder after a Yes; a folder holding leagues is refused.
// Nothing while no node is highlighted.
void DeleteSelectedItem(frmMain& window);

}  // namespace pv
