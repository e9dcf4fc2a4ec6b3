#include "seasons/seasonediting.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/safetycopy.h"
#include "app/textentry.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/store.h"
#include "seasons/seasontree.h"

namespace pv {
namespace {

constexpr int DropTargetRole = Qt::UserRole + 2;

const QString NewSeasonPrompt = QStringLiteral("Please name your new season... (40 characters max)");
const QString SeasonNameTitle = QStringLiteral("Season Name");
const QString BlankSeasonName = QStringLiteral("You must enter a name for the new season!   ");
const QString LongSeasonName = QStringLiteral("Season names can be no longer than 40 characters!   ");

const QString RenameErrorTitle = QStringLiteral("Rename Error");
const QString BlankName = QStringLiteral("You must enter a new name!   ");
const QString LongName = QStringLiteral("Names can be no longer that 40 characters!   ");
const QString LeagueNameInUse = QStringLiteral("That League name is already in use! Please select a unique name.   ");
const QString SeasonNameInUse = QStringLiteral("That Season name is already in use! Please select a unique name.   ");

const QString GoneTitle = QStringLiteral("It's Gone!");
const QString DeleteLeagueQuestion = QStringLiteral("Are you sure you want to permanently remove this League?  ");
const QString LeagueDeleted = QStringLiteral("League has been successfully deleted!   ");
const QString DeleteSeasonQuestion = QStringLiteral("Are you sure you want to remove this Season folder?  ");
const QString SeasonDeleted = QStringLiteral("Season has been successfully deleted!  ");
const QString SeasonNotEmpty = QStringLiteral("You cannot delete a Season with Leagues in it!  ");

// The names of the texts in the messages about a character that cannot be stored.
const QString SeasonNameBox = QStringLiteral("Season Name");
const QString LeagueNameBox = QStringLiteral("League Name");

bool InFolderList(const std::string& entry)
{
    return std::find(SeasonFolderList.begin(), SeasonFolderList.end(), entry) != SeasonFolderList.end();
}

void ClearDropTarget(QTreeWidget& tree)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (!(*it)->data(0, DropTargetRole).toBool()) continue;
        (*it)->setData(0, DropTargetRole, QVariant());
        (*it)->setData(0, Qt::BackgroundRole, QVariant());
        (*it)->setData(0, Qt::ForegroundRole, QVariant());
    }
}

void RenameLeague(frmMain& window, QTreeWidgetItem& node, const QString& name)
{
    const BusyPointer busy;
    Status status = LoadLeague();
    if (status) {
        StoreText(CurrentLeague.league.LeagueDescription, name);
        status = SaveLeague();
    }
    ClearLeague();
    if (!status) {
        ReportFailure(status, QString::fromLatin1(DatafileErrorTitle),
                      QStringLiteral("The league could not be renamed."));
        return;
    }
    node.setText(0, name);
    EditStateOf(window).labelJustEdited = true;
}

void RenameFolder(frmMain& window, QTreeWidgetItem& node, const QString& oldName, const QString& name)
{
    const BusyPointer busy;
    const std::string oldEntry = FolderEntryOf(oldName);
    const std::string newEntry = FolderEntryOf(name);
    // The folder's leagues are read in one pass and written back together
    // with one write, all of them or none: a failure leaves every league
    // and the folder list as they were.
    std::vector<LeagueToSave> renamed;
    Status status = VisitLeagues([&](int n, const League& league) {
        if (FolderNameOf(league) != oldEntry) return;
        renamed.push_back({n, league});
        renamed.back().league.ExtraText[FolderText] = newEntry;
    });
    if (status) status = SaveLeagues(renamed);
    CurrentLeague.recordNumber = 0;
    ClearLeague();

    if (!status) {
        ReportFailure(status, QString::fromLatin1(DatafileErrorTitle),
                      QStringLiteral("The season could not be renamed."));
        return;
    }
    std::replace(SeasonFolderList.begin(), SeasonFolderList.end(), oldEntry, newEntry);
    SetNodeKey(node, FolderKey(name));
    node.setText(0, name);
    SortTopLevel(TreeOf(window));
    EditStateOf(window).labelJustEdited = true;
}

// The checks and the rename of `node` from `oldName` to `name` (both trimmed
// and different); CurrentLeague's selection is the node.
// Returns false when the name was refused.
bool RenameEditedNode(frmMain& window, QTreeWidgetItem& node, const QString& oldName, const QString& name)
{
    QString error;
    if (name.isEmpty()) {
        error = BlankName;
    } else if (name.size() > MaxSeasonNameLength) {
        error = LongName;
    } else if (CurrentLeague.recordNumber != 0) {
        // A league's name must differ from every node's, folders included.
        for (QTreeWidgetItemIterator it(&TreeOf(window)); *it && error.isEmpty(); ++it)
            if (TrimmedText((*it)->text(0)) == name) error = LeagueNameInUse;
    } else if (InFolderList(FolderEntryOf(name))) {
        error = SeasonNameInUse;
    }
    if (!error.isEmpty()) {
        // The label never took the new text, so it still shows the old one.
        Tell(error, RenameErrorTitle, Icon::Exclamation);
        return false;
    }
    if (RefuseUnstorableText(name, CurrentLeague.recordNumber != 0 ? LeagueNameBox : SeasonNameBox)) return false;
    if (CurrentLeague.recordNumber != 0)
        RenameLeague(window, node, name);
    else
        RenameFolder(window, node, oldName, name);
    return true;
}

// Opens the label editor on `node` again, holding the refused `typed` text,
// so that the user corrects it rather than typing it anew. Escape then
// leaves the node with its old name.
void EditLabelAgain(frmMain& window, QTreeWidgetItem& node, const QString& typed)
{
    QTreeWidget& tree = TreeOf(window);
    tree.scrollToItem(&node);
    tree.editItem(&node, 0);
    for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>()) {
        if (editor->isHidden()) continue;
        editor->setText(typed);
        editor->selectAll();
    }
}

// Why `name` (trimmed) cannot name a new folder, or "" when it can.
QString NewFolderRefusal(const frmMain& window, const QString& name)
{
    if (name.isEmpty()) return BlankSeasonName;
    if (name.size() > MaxSeasonNameLength) return LongSeasonName;
    if (InFolderList(FolderEntryOf(name)) || NodeWithKey(TreeOf(window), FolderKey(name)) != nullptr)
        return SeasonNameInUse;
    return QString();
}

}  // namespace

SeasonEditState& EditStateOf(const frmMain& window) { return TreeOf(window).EditState(); }

void CreateSeasonFolder(frmMain& window)
{
    // A refused name brings the box back with the text as typed, to correct
    // it; an empty answer or Cancel ends the command.
    QString answer = CurrentPrompter().inputText(NewSeasonPrompt, SeasonNameTitle, QString());
    QString name;
    for (;;) {
        if (answer.isEmpty()) return;
        name = TrimmedText(answer);
        const QString refusal = NewFolderRefusal(window, name);
        if (!refusal.isEmpty())
            Tell(refusal, SeasonNameTitle, Icon::Exclamation);
        else if (!RefuseUnstorableText(name, SeasonNameBox))
            break;
        answer = CurrentPrompter().inputText(NewSeasonPrompt, SeasonNameTitle, answer);
    }
    SeasonFolderList.push_back(FolderEntryOf(name));
    AddFolderNode(TreeOf(window), name);
    SortTopLevel(TreeOf(window));
}

void CreateNewLeague(frmMain& window)
{
    const QTreeWidgetItem* folder = SelectHighlightedNode(window);
    if (folder == nullptr || NodeRecordNumber(*folder) != 0) return;
    // A finished wizard announces the new league, which the tree then shows.
    Run(View::NewSeasonWizard);
}

void RenameNode(frmMain& window, QTreeWidgetItem& node, const QString& newText)
{
    const QString oldName = TrimmedText(node.text(0));
    const QString name = TrimmedText(newText);
    // An editor closed on the text it opened with renames nothing.
    if (name == oldName) return;
    // The rename works on the edited node. A click on another node also ends
    // the edit, so that one may be highlighted by now; the selection goes
    // back to the highlight once the rename is done.
    CurrentLeague.selectedNodeIndex = static_cast<std::int16_t>(NodeIndex(node));
    CurrentLeague.recordNumber = static_cast<std::int16_t>(NodeRecordNumber(node));
    const bool renamed = RenameEditedNode(window, node, oldName, name);
    SelectHighlightedNode(window);
    if (!renamed) EditLabelAgain(window, node, newText);
}

void TreeMouseMove(frmMain& window, bool dragGesture)
{
    // The movement that follows a rename only clears the mark, so that the
    // click which ended the edit cannot turn into a drag.
    SeasonEditState& state = EditStateOf(window);
    if (state.labelJustEdited) {
        state.labelJustEdited = false;
        state.dragging = false;
        return;
    }
    if (!dragGesture) return;
    const QTreeWidgetItem* league = SelectHighlightedNode(window);
    if (league == nullptr || NodeRecordNumber(*league) <= 0) return;
    state.dragging = true;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(LeagueDragFormat), QByteArray::number(CurrentLeague.recordNumber));
    auto* drag = new QDrag(&TreeOf(window));
    drag->setMimeData(mime);
    drag->setPixmap(SeasonTreeImage(TreeImage::League));
    drag->exec(Qt::MoveAction);
}

void DragOverNode(frmMain& window, QTreeWidgetItem* target)
{
    QTreeWidget& tree = TreeOf(window);
    ClearDropTarget(tree);
    if (!EditStateOf(window).dragging || target == nullptr) return;
    target->setData(0, DropTargetRole, true);
    target->setBackground(0, tree.palette().brush(QPalette::Highlight));
    target->setForeground(0, tree.palette().brush(QPalette::HighlightedText));
}

void DropOnNode(frmMain& window, QTreeWidgetItem* target)
{
    SeasonEditState& state = EditStateOf(window);
    if (!state.dragging) return;
    state.dragging = false;
    QTreeWidget& tree = TreeOf(window);
    ClearDropTarget(tree);
    if (target == nullptr || NodeRecordNumber(*target) > 0) return;

    const BusyPointer busy;
    const QTreeWidgetItem* league = SelectHighlightedNode(window);
    if (league == nullptr || NodeRecordNumber(*league) <= 0) return;
    const int moved = NodeRecordNumber(*league);
    Status status = LoadLeague();
    if (status) {
        StoreText(CurrentLeague.league.ExtraText[FolderText], TrimmedText(target->text(0)));
        status = SaveLeague();
    }
    ClearLeague();
    if (!status) {
        ReportFailure(status, QString::fromLatin1(DatafileErrorTitle),
                      QStringLiteral("The league could not be moved."));
        return;
    }
    // The rebuild keeps expanded flags by index only; a folder created since
    // the last build has a new index, so the league's folder is opened after it.
    LeaguesChanged(moved);
}

void DeleteSelectedItem(frmMain& window)
{
    QTreeWidget& tree = TreeOf(window);
    QTreeWidgetItem* node = SelectHighlightedNode(window);
    if (node == nullptr) return;

    if (NodeRecordNumber(*node) != 0) {
        if (!AskYesNo(DeleteLeagueQuestion, node->text(0), Icon::Question)) return;
        if (!TakeSafetyCopy()) return;
        {
            const BusyPointer busy;
            // The league's identity names its frames and settings, which go with it.
            League gone;
            const std::string id = ReadStoredLeague(DatafileName, CurrentLeague.recordNumber, gone)
                                       ? LeagueIdentityOf(gone)
                                       : std::string();
            const Status deleted = DeleteLeague(CurrentLeague.recordNumber);
            if (!deleted) {
                ReportFailure(deleted, QString::fromLatin1(DatafileErrorTitle),
                              QStringLiteral("The league could not be deleted."));
                return;
            }
            ReportFailure(ChangeExtraDatabase(id, [&](ExtraDatabase& db) { return db.RemoveLeague(id); }),
                          QString::fromLatin1(ExtraDatabaseErrorTitle),
                          QString::fromLatin1(ExtraDatabaseNotFollowedText));
            // Every later league has a new record number, and so a new key.
            LeaguesChanged(0);
        }
        Tell(LeagueDeleted, GoneTitle, Icon::Exclamation);
        return;
    }

    const QString name = node->text(0);
    if (node->childCount() > 0) {
        Tell(SeasonNotEmpty, name, Icon::Exclamation);
        return;
    }
    if (!AskYesNo(DeleteSeasonQuestion, name, Icon::Question)) return;
    if (!TakeSafetyCopy()) return;

    // The next node shown, or the one above when it was the last.
    const int place = tree.indexOfTopLevelItem(node);
    RemoveNode(tree, node);
    const Status derived = DeriveSeasonFolders();

    // Deriving drops every empty folder from the list; the others still have
    // their nodes, so they go back on it, in the order of their indexes, and
    // the list matches the tree again. Folder nodes are all at the top level.
    std::vector<const QTreeWidgetItem*> folders;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) folders.push_back(tree.topLevelItem(i));
    std::sort(folders.begin(), folders.end(),
              [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return NodeIndex(*a) < NodeIndex(*b); });
    for (const QTreeWidgetItem* other : folders) {
        if (NodeRecordNumber(*other) != 0) continue;
        const std::string entry = FolderEntryOf(TrimmedText(other->text(0)));
        if (!InFolderList(entry)) SeasonFolderList.push_back(entry);
    }

    QTreeWidgetItem* next = tree.topLevelItem(place);
    if (next == nullptr && place > 0) next = tree.topLevelItem(place - 1);
    SelectNode(window, next);
    if (!derived) {
        ReportFailure(derived, QString::fromLatin1(DatafileErrorTitle),
                      QStringLiteral("The season folders could not be read again."));
        return;
    }
    Tell(SeasonDeleted, GoneTitle, Icon::Exclamation);
}

}  // namespace pv
