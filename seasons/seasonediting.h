#pragma once

// The season tree commands that change folders and leagues: create a folder,
// start the New Season wizard, rename in place, move a league by drag and
// drop, delete a league or an empty folder. Each acts on the selection in
// CurrentLeague (a league when recordNumber is not 0, else the folder at
// selectedNodeIndex) and asks and tells through the prompter. A datafile
// that cannot be read or written is reported in a message box; the tree and
// SeasonFolderList then show what the datafile holds.

#include <QString>

class QTreeWidgetItem;

namespace pv {

class frmMain;

// The longest folder or league name these commands accept, after trimming.
inline constexpr int MaxSeasonNameLength = 40;

// The drag data of a league dragged in the tree: its record number.
inline constexpr char LeagueDragFormat[] = "application/x-pinvale-league";

// "Create A New &Season Folder": asks for a name and adds an empty folder
// to SeasonFolderList and the tree (not to the datafile). A cancelled box
// does nothing; a blank, too long or used name is refused with a message.
void CreateSeasonFolder(frmMain& window);

// "Create A New &League": runs View::NewSeasonWizard while a folder is the
// selection; otherwise nothing.
void CreateNewLeague(frmMain& window);

// The end of an in-place edit of `node`'s label with `newText`. A league is
// renamed in its record, a folder in every record that names it and in
// SeasonFolderList; the node then shows the trimmed text and the
// just-edited mark is set. A refused name shows its "Rename Error" and the
// node keeps its old text.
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

// Drop on the tree: while dragging, a drop on a folder moves the selected
// league into it, expands the folder and rebuilds the tree; a drop on a
// league or beside the nodes moves nothing. Ends the drag either way.
void DropOnNode(frmMain& window, QTreeWidgetItem* target);

// "&Delete Selected Item": a league after a Yes, an empty folder after a Yes;
// a folder holding leagues is refused. Nothing on an empty tree.
void DeleteSelectedItem(frmMain& window);

}  // namespace pv
