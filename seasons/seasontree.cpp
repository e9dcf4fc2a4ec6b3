#include "seasons/seasontree.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/mainwindow.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/datafile.h"  // MaxLeagues
#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/store.h"
#include "seasons/seasonediting.h"

namespace pv {
namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1;

constexpr char KeyPrefix[] = "key";
constexpr char FolderKeyPrefix[] = "key0  ";
constexpr int TreeMarginTwips = 30;

const QString EmptyTreeHint =
    QStringLiteral("No leagues yet. Right-click here to create a season folder, then a league in it.");

const QIcon& TreeIcon(TreeImage image);

// A node outside any tree, with its key, text, image and index.
QTreeWidgetItem* NewNode(const QString& key, const QString& text, TreeImage image, int index)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KeyRole, key);
    node->setData(0, IndexRole, index);
    node->setIcon(0, TreeIcon(image));
    node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    return node;
}

QTreeWidgetItem* NewNode(const QTreeWidget& tree, const QString& key, const QString& text, TreeImage image)
{
    return NewNode(key, text, image, NodeCount(tree) + 1);
}

// The display order of the top level: by text, case-insensitively first.
bool ShownBefore(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    const int folded = QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a->text(0), b->text(0), Qt::CaseSensitive) < 0;
}

std::vector<QTreeWidgetItem*> AllNodes(const QTreeWidget& tree)
{
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) nodes.push_back(*it);
    return nodes;
}

void SetSelectionCommands(const frmMain& window, bool openLeague, bool newLeague, bool deleteItem)
{
    if (QAction* open = SeasonManagerAction(window, mnuSeasonOpen)) open->setEnabled(openLeague);
    if (QAction* create = SeasonManagerAction(window, mnuSeasonNewLeague)) create->setEnabled(newLeague);
    if (QAction* remove = SeasonManagerAction(window, mnuSeasonDelete)) remove->setEnabled(deleteItem);
}

// ---- Images --------------------------------------------------------------

constexpr QRgb FolderYellow = 0xFFFFE680;
constexpr QRgb FolderShade = 0xFFC8A000;
constexpr QRgb Outline = 0xFF404040;

QPixmap BlankImage()
{
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap DrawClosedFolder()
{
    QPixmap pixmap = BlankImage();
    QPainter p(&pixmap);
    p.setPen(QColor(Outline));
    p.setBrush(QColor(FolderShade));
    p.drawPolygon(QPolygon({QPoint(0, 2), QPoint(4, 2), QPoint(5, 3), QPoint(5, 4), QPoint(0, 4)}));
    p.setBrush(QColor(FolderYellow));
    p.drawRect(0, 4, 12, 7);
    return pixmap;
}

QPixmap DrawOpenFolder()
{
    QPixmap pixmap = BlankImage();
    QPainter p(&pixmap);
    p.setPen(QColor(Outline));
    // The back of the folder with its tab, then the front flap tilted open.
    p.setBrush(QColor(FolderShade));
    p.drawPolygon(QPolygon({QPoint(0, 2), QPoint(4, 2), QPoint(5, 3), QPoint(10, 3), QPoint(10, 11), QPoint(0, 11)}));
    p.setBrush(QColor(FolderYellow));
    p.drawPolygon(QPolygon({QPoint(3, 6), QPoint(12, 6), QPoint(9, 11), QPoint(0, 11)}));
    return pixmap;
}

QPixmap DrawLeaguePage()
{
    QPixmap pixmap = BlankImage();
    QPainter p(&pixmap);
    p.setPen(QColor(Outline));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(8, 0), QPoint(10, 2), QPoint(10, 12), QPoint(2, 12)}));
    p.drawLine(8, 0, 8, 2);
    p.drawLine(8, 2, 10, 2);
    // The writing on the page.
    p.setPen(QColor(0xFF0000A0));
    for (int y = 4; y <= 10; y += 2) p.drawLine(4, y, y == 10 ? 6 : 8, y);
    return pixmap;
}

// The three images, drawn once and shared by every node: a tree of
// thousands of leagues would otherwise paint an image per node. Made at the
// first use (a pixmap needs the application object) and never destroyed, so
// none outlives that object at exit.
struct TreeImages {
    std::array<QPixmap, 3> pixmaps;
    std::array<QIcon, 3> icons;
};

const TreeImages& Images()
{
    static const TreeImages* const images = [] {
        auto* made = new TreeImages{{DrawOpenFolder(), DrawClosedFolder(), DrawLeaguePage()}, {}};
        for (std::size_t i = 0; i < made->pixmaps.size(); ++i) made->icons[i] = QIcon(made->pixmaps[i]);
        return made;
    }();
    return *images;
}

std::size_t ImageSlot(TreeImage image) { return static_cast<std::size_t>(static_cast<int>(image) - 1); }

const QIcon& TreeIcon(TreeImage image) { return Images().icons[ImageSlot(image)]; }

// ---- Wiring to the widgets -----------------------------------------------

// Renames through RenameNode once the editor has closed: a message box
// opened while the editor still has the focus would make it commit again.
class LabelEditDelegate final : public QStyledItemDelegate {
public:
    LabelEditDelegate(frmMain& window, QObject* parent) : QStyledItemDelegate(parent), m_window(&window) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line == nullptr) return;
        const QString key = index.data(KeyRole).toString();
        const QString text = line->text();
        QPointer<frmMain> window = m_window;
        if (window == nullptr) return;
        QMetaObject::invokeMethod(
            &TreeOf(*window),
            [window, key, text] {
                if (window == nullptr) return;
                if (QTreeWidgetItem* node = NodeWithKey(TreeOf(*window), key)) RenameNode(*window, *node, text);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<frmMain> m_window;
};

// An empty tree (a first start, or every league deleted) says how to begin.
// The hint lies over the viewport and lets the mouse through to it, so the
// right-click that it asks for reaches the tree.
void InstallEmptyTreeHint(QTreeWidget& tree)
{
    auto* hint = new QLabel(EmptyTreeHint, tree.viewport());
    hint->setObjectName(QStringLiteral("lblTreeHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setMargin(TwipsToPixelsX(60));
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(tree.viewport());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the tree sizes its viewport
    layout->addWidget(hint);
    layout->addStretch();

    QPointer<QTreeWidget> t = &tree;
    auto follow = [t, hint] {
        if (t != nullptr) hint->setVisible(t->topLevelItemCount() == 0);
    };
    QAbstractItemModel* model = tree.model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, hint, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, hint, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, hint, follow);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, hint, follow);
    follow();
}

QAction* AddCommand(QMenu& menu, const char* objectName, const QString& caption)
{
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

}  // namespace

// ---- The tree widget -----------------------------------------------------

SeasonTree::SeasonTree(frmMain& window) : m_window(&window)
{
    setObjectName(QStringLiteral("TreeView1"));
    // The window's destroyed signal comes before its children are deleted;
    // from then on there is no window to act for.
    connect(&window, &QObject::destroyed, this, [this] { m_window = nullptr; });
}

void SeasonTree::OpenSelectedLeague()
{
    if (m_window) pv::OpenSelectedLeague(*m_window);
}

void SeasonTree::ShowLeague(int recordNumber)
{
    if (m_window == nullptr) return;
    QTreeWidgetItem* node = NodeWithKey(*this, LeagueKey(recordNumber));
    if (node == nullptr) {
        BuildSeasonTree(*m_window);
        node = NodeWithKey(*this, LeagueKey(recordNumber));
        if (node == nullptr) return;
    }
    if (QTreeWidgetItem* folder = node->parent()) folder->setExpanded(true);
    SelectNode(*m_window, node);
    scrollToItem(node);
}

QString SeasonTree::SelectedFolderName() const
{
    const QTreeWidgetItem* node = NodeAt(*this, CurrentLeague.selectedNodeIndex);
    if (node == nullptr || NodeRecordNumber(*node) != 0) return QString();
    return TrimmedText(node->text(0));
}

bool SeasonTree::IsEditingLabel() const
{
    const QList<QLineEdit*> editors = viewport()->findChildren<QLineEdit*>();
    return std::any_of(editors.begin(), editors.end(), [](const QLineEdit* e) { return e->isVisible(); });
}

void SeasonTree::mousePressEvent(QMouseEvent* e)
{
    if (m_window != nullptr && e->button() == Qt::LeftButton) {
        m_pressPos = e->position().toPoint();
        m_pressed = true;
    }
    QTreeWidget::mousePressEvent(e);
}

void SeasonTree::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_window != nullptr) {
        if (e->button() == Qt::LeftButton) m_pressed = false;
        if (e->button() == Qt::RightButton) {
            SelectHighlightedNode(*m_window);
            m_window->mnuSeasonManager->popup(e->globalPosition().toPoint());
            return;
        }
    }
    QTreeWidget::mouseReleaseEvent(e);
}

void SeasonTree::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_window != nullptr && e->button() == Qt::LeftButton) pv::OpenSelectedLeague(*m_window);
    QTreeWidget::mouseDoubleClickEvent(e);
}

void SeasonTree::mouseMoveEvent(QMouseEvent* e)
{
    if (m_window == nullptr) {
        QTreeWidget::mouseMoveEvent(e);
        return;
    }
    const bool leftDown = (e->buttons() & Qt::LeftButton) != 0;
    const bool gesture = leftDown && m_pressed &&
                         (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
    TreeMouseMove(*m_window, gesture);
    if (gesture && m_edit.dragging) m_pressed = false;  // one drag per press
    // The tree's own drag-selection would move the selection under the
    // pointer; a left-button movement belongs to dragging here.
    if (!leftDown) QTreeWidget::mouseMoveEvent(e);
}

void SeasonTree::DragOver(QDragMoveEvent* e)
{
    if (m_window == nullptr || !m_edit.dragging || !e->mimeData()->hasFormat(LeagueDragFormat)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    DragOverNode(*m_window, itemAt(e->position().toPoint()));
}

void SeasonTree::dragEnterEvent(QDragEnterEvent* e) { DragOver(e); }

void SeasonTree::dragMoveEvent(QDragMoveEvent* e) { DragOver(e); }

void SeasonTree::dragLeaveEvent(QDragLeaveEvent*)
{
    if (m_window != nullptr) DragOverNode(*m_window, nullptr);
}

void SeasonTree::dropEvent(QDropEvent* e)
{
    if (m_window == nullptr || !e->mimeData()->hasFormat(LeagueDragFormat)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    DropOnNode(*m_window, itemAt(e->position().toPoint()));
}

void SeasonTree::keyPressEvent(QKeyEvent* e)
{
    if (m_window == nullptr) {
        QTreeWidget::keyPressEvent(e);
        return;
    }
    const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // The Enter that ends an in-place rename is passed on by the editor
        // to the tree; it finishes the rename and opens nothing.
        if (!IsEditingLabel()) {
            const QTreeWidgetItem* node = SelectHighlightedNode(*m_window);
            if (node != nullptr && NodeRecordNumber(*node) != 0) {
                pv::OpenSelectedLeague(*m_window);
                return;
            }
        }
    } else if ((e->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
               (e->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        ShowSeasonManagerFromKeyboard(*m_window);
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void SeasonTree::contextMenuEvent(QContextMenuEvent* e)
{
    // The platform's context menu from the keyboard; the mouse's comes as
    // the right-button release.
    if (m_window != nullptr && e->reason() == QContextMenuEvent::Keyboard) {
        ShowSeasonManagerFromKeyboard(*m_window);
        return;
    }
    QTreeWidget::contextMenuEvent(e);
}

SeasonTree& TreeOf(const frmMain& window) { return static_cast<SeasonTree&>(*window.HostedSeasonTree()); }

// ---- Keys ----------------------------------------------------------------

QString FolderKey(const QString& folderName) { return QString::fromLatin1(FolderKeyPrefix) + folderName; }

QString LeagueKey(int recordNumber) { return QString::fromLatin1(KeyPrefix) + QString::number(recordNumber); }

int RecordNumberOfKey(const QString& key)
{
    // A folder key reads as 0 because "0" follows "key" and a blank ends the
    // number. All digits are read, not just three, so records past 999 keep
    // their numbers.
    if (!key.startsWith(QLatin1String(KeyPrefix))) return 0;
    int number = 0;
    for (qsizetype i = 3; i < key.size() && key[i].isDigit() && key[i].unicode() < 128; ++i) {
        number = number * 10 + (key[i].unicode() - '0');
        if (number > MaxLeagues) return 0;
    }
    return number;
}

QString FolderNameOf(const std::string& entry) { return Text(FixedText<40>(entry)); }

std::string FolderEntryOf(const QString& name)
{
    FixedText<40> text;
    StoreText(text, name);
    return text.trimmed();
}

// ---- Nodes ---------------------------------------------------------------

QPixmap SeasonTreeImage(TreeImage image)
{
    switch (image) {
    case TreeImage::OpenFolder:
    case TreeImage::ClosedFolder:
    case TreeImage::League:
        return Images().pixmaps[ImageSlot(image)];
    }
    return BlankImage();
}

QString NodeKey(const QTreeWidgetItem& node) { return node.data(0, KeyRole).toString(); }

void SetNodeKey(QTreeWidgetItem& node, const QString& key) { node.setData(0, KeyRole, key); }

int NodeIndex(const QTreeWidgetItem& node) { return node.data(0, IndexRole).toInt(); }

int NodeRecordNumber(const QTreeWidgetItem& node) { return RecordNumberOfKey(NodeKey(node)); }

int NodeCount(const QTreeWidget& tree) { return static_cast<int>(AllNodes(tree).size()); }

QTreeWidgetItem* NodeAt(const QTreeWidget& tree, int index)
{
    for (QTreeWidgetItem* node : AllNodes(tree))
        if (NodeIndex(*node) == index) return node;
    return nullptr;
}

QTreeWidgetItem* NodeWithKey(const QTreeWidget& tree, const QString& key)
{
    for (QTreeWidgetItem* node : AllNodes(tree))
        if (NodeKey(*node) == key) return node;
    return nullptr;
}

QTreeWidgetItem* AddFolderNode(QTreeWidget& tree, const QString& name)
{
    QTreeWidgetItem* node = NewNode(tree, FolderKey(name), name, TreeImage::ClosedFolder);
    tree.addTopLevelItem(node);
    return node;
}

QTreeWidgetItem* AddLeagueNode(QTreeWidget& tree, const QString& folderName, int recordNumber, const QString& text)
{
    QTreeWidgetItem* folder = NodeWithKey(tree, FolderKey(folderName));
    if (folder == nullptr) folder = AddFolderNode(tree, folderName);
    QTreeWidgetItem* node = NewNode(tree, LeagueKey(recordNumber), text, TreeImage::League);
    folder->addChild(node);
    return node;
}

void RemoveNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    if (node == nullptr) return;
    std::vector<int> removed{NodeIndex(*node)};
    for (int i = 0; i < node->childCount(); ++i) removed.push_back(NodeIndex(*node->child(i)));
    std::sort(removed.begin(), removed.end());
    {
        // The tree would otherwise report a new current node with the old
        // numbering; the caller chooses the node to select.
        const QSignalBlocker quiet(tree);
        delete node;
    }
    for (QTreeWidgetItem* other : AllNodes(tree)) {
        const int index = NodeIndex(*other);
        const auto below = std::lower_bound(removed.begin(), removed.end(), index) - removed.begin();
        other->setData(0, IndexRole, index - static_cast<int>(below));
    }
}

void SortTopLevel(QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) items.append(tree.topLevelItem(i));
    if (std::is_sorted(items.begin(), items.end(), ShownBefore)) return;

    // Taking the items out loses their expanded state, so it is put back.
    const QSignalBlocker quiet(tree);
    QTreeWidgetItem* current = tree.currentItem();
    std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
    for (QTreeWidgetItem* node : AllNodes(tree)) expanded.emplace_back(node, node->isExpanded());
    items = tree.invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(), ShownBefore);
    tree.addTopLevelItems(items);
    for (const auto& [node, flag] : expanded) node->setExpanded(flag);
    if (current != nullptr) tree.setCurrentItem(current);
}

void ShowFolderImage(QTreeWidgetItem& node)
{
    if (NodeRecordNumber(node) != 0) return;
    node.setIcon(0, TreeIcon(node.isExpanded() ? TreeImage::OpenFolder : TreeImage::ClosedFolder));
}

Status FillSeasonTree(QTreeWidget& tree)
{
    // The expanded flags by index, in one walk over the old nodes.
    std::vector<bool> expanded;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const int index = NodeIndex(**it);
        if (index < 1) continue;
        if (static_cast<std::size_t>(index) >= expanded.size()) expanded.resize(static_cast<std::size_t>(index) + 1);
        expanded[static_cast<std::size_t>(index)] = (*it)->isExpanded();
    }
    tree.clear();

    // The nodes are made outside the tree and go into it at once at the
    // end, so that the tree does its work for the whole set once; each league
    // finds its folder node through the map, by the folder's stored name.
    std::vector<QTreeWidgetItem*> folders;
    std::unordered_map<std::string, QTreeWidgetItem*> folderOf;
    auto addFolder = [&](const std::string& entry) {
        const QString name = FolderNameOf(entry);
        QTreeWidgetItem* node = NewNode(FolderKey(name), name, TreeImage::ClosedFolder, 0);
        folders.push_back(node);
        folderOf.emplace(entry, node);
        return node;
    };
    for (const std::string& entry : SeasonFolderList) addFolder(entry);
    const std::size_t listed = folders.size();

    // One pass over the records, reading only the texts the tree shows. The tree
    // never hides a league: a folder the list lacks (after an import, a
    // restore, or an empty folder dropped from the list) is added.
    std::vector<QTreeWidgetItem*> leagues;
    std::vector<std::string> missing;
    const Status read = VisitLeagueTitles([&](int n, const League& league) {
        const std::string entry = FolderNameOf(league);
        auto found = folderOf.find(entry);
        QTreeWidgetItem* folder = found != folderOf.end() ? found->second : nullptr;
        if (folder == nullptr) {
            missing.push_back(entry);
            folder = addFolder(entry);
        }
        QTreeWidgetItem* node = NewNode(LeagueKey(n), Text(league.LeagueDescription), TreeImage::League, 0);
        folder->addChild(node);
        leagues.push_back(node);
    });
    if (!read) {
        // An unreadable datafile gives the listed folders alone.
        for (std::size_t i = listed; i < folders.size(); ++i) delete folders[i];
        folders.resize(listed);
        for (QTreeWidgetItem* folder : folders) qDeleteAll(folder->takeChildren());
        leagues.clear();
    } else {
        SeasonFolderList.insert(SeasonFolderList.end(), missing.begin(), missing.end());
    }

    // Indexes in the order of adding: every folder in list order, then the
    // leagues in record order.
    int index = 0;
    for (QTreeWidgetItem* node : folders) node->setData(0, IndexRole, ++index);
    for (QTreeWidgetItem* node : leagues) node->setData(0, IndexRole, ++index);

    QList<QTreeWidgetItem*> shown(folders.begin(), folders.end());
    std::stable_sort(shown.begin(), shown.end(), ShownBefore);
    tree.addTopLevelItems(shown);
    auto restore = [&expanded](QTreeWidgetItem* node) {
        const auto at = static_cast<std::size_t>(NodeIndex(*node));
        if (at >= expanded.size() || !expanded[at]) return;
        node->setExpanded(true);
        ShowFolderImage(*node);
    };
    for (QTreeWidgetItem* node : folders) restore(node);
    for (QTreeWidgetItem* node : leagues) restore(node);
    return read;
}

// ---- Commands ------------------------------------------------------------

QAction* SeasonManagerAction(const frmMain& window, const char* objectName)
{
    if (window.mnuSeasonManager == nullptr) return nullptr;
    const QString name = QString::fromLatin1(objectName);
    for (QAction* action : window.mnuSeasonManager->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

void BuildSeasonTree(frmMain& window)
{
    SeasonTree& tree = TreeOf(window);
    tree.move(TwipsToPixelsX(TreeMarginTwips), TwipsToPixelsY(TreeMarginTwips));
    Status filled = Status::success();
    {
        // The old nodes go and the new ones come without a selection per node.
        const QSignalBlocker quiet(tree);
        filled = FillSeasonTree(tree);
        tree.clearSelection();
        tree.setCurrentItem(nullptr);
    }
    SelectHighlightedNode(window);
    // A rebuilt tree has no drag under way and no edit just ended.
    tree.EditState() = SeasonEditState{};
    ReportFailure(filled, QString::fromLatin1(DatafileErrorTitle),
                  QStringLiteral("The leagues could not be read from the datafile."));
}

void NodeClick(frmMain& window, QTreeWidgetItem& node)
{
    CurrentLeague.selectedNodeIndex = static_cast<std::int16_t>(NodeIndex(node));
    CurrentLeague.recordNumber = static_cast<std::int16_t>(NodeRecordNumber(node));
    window.SetStatusText(1, node.text(0));
    SetSelectionCommands(window, CurrentLeague.recordNumber != 0, CurrentLeague.recordNumber == 0, true);
}

QTreeWidgetItem* HighlightedNode(const QTreeWidget& tree)
{
    const QList<QTreeWidgetItem*> highlighted = tree.selectedItems();
    return highlighted.isEmpty() ? nullptr : highlighted.front();
}

QTreeWidgetItem* SelectHighlightedNode(frmMain& window)
{
    QTreeWidget& tree = TreeOf(window);
    QTreeWidgetItem* node = HighlightedNode(tree);
    if (node == nullptr) {
        CurrentLeague.selectedNodeIndex = 0;
        CurrentLeague.recordNumber = 0;
        window.SetStatusText(1, QString());
        SetSelectionCommands(window, false, false, false);
        return nullptr;
    }
    // A press on one node and a release on another moves the highlight
    // without the current node; F2 and the label editor go by the latter.
    if (tree.currentItem() != node) {
        const QSignalBlocker quiet(tree);
        tree.setCurrentItem(node, 0, QItemSelectionModel::NoUpdate);
    }
    NodeClick(window, *node);
    return node;
}

void SelectNode(frmMain& window, QTreeWidgetItem* node)
{
    QTreeWidget& tree = TreeOf(window);
    {
        const QSignalBlocker quiet(tree);
        tree.clearSelection();
        tree.setCurrentItem(node);
        if (node != nullptr) node->setSelected(true);
    }
    SelectHighlightedNode(window);
}

void ShowSeasonManagerFromKeyboard(frmMain& window)
{
    QTreeWidget& tree = TreeOf(window);
    const QTreeWidgetItem* node = SelectHighlightedNode(window);
    QPoint at;
    if (node != nullptr) {
        tree.scrollToItem(node);
        at = tree.visualItemRect(node).bottomLeft();
    }
    window.mnuSeasonManager->popup(tree.viewport()->mapToGlobal(at));
}

void OpenSelectedLeague(frmMain& window)
{
    SelectHighlightedNode(window);
    if (CurrentLeague.recordNumber == 0) return;
    const BusyPointer busy;
    if (ReportFailure(OpenLeague(), QString::fromLatin1(DatafileErrorTitle),
                      QStringLiteral("The league could not be opened.")))
        return;
    Run(View::FillScoresGrid);
    SetLeagueOpenState();
    Run(View::RefreshSummary);
    Run(View::ShowPreferredGraphs);
    window.FocusScoresGrid();
}

void ExpandAllSeasons(QTreeWidget& tree)
{
    for (QTreeWidgetItem* node : AllNodes(tree)) node->setExpanded(true);
}

void CollapseAllSeasons(QTreeWidget& tree)
{
    for (QTreeWidgetItem* node : AllNodes(tree)) node->setExpanded(false);
}

void InstallSeasonManager(frmMain& window)
{
    QMenu& menu = *window.mnuSeasonManager;
    if (SeasonManagerAction(window, mnuSeasonOpen) != nullptr) return;
    auto* made = new SeasonTree(window);
    window.HostSeasonTree(*made);
    QTreeWidget& tree = *made;

    tree.setColumnCount(1);
    tree.setHeaderHidden(true);
    tree.setIconSize(QSize(13, 13));
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.setSortingEnabled(false);  // the top level is ordered by SortTopLevel alone
    tree.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tree.setDragDropMode(QAbstractItemView::NoDragDrop);  // the drag is started and dropped by hand
    tree.setAcceptDrops(true);
    tree.viewport()->setAcceptDrops(true);
    tree.setItemDelegate(new LabelEditDelegate(window, &tree));
    InstallEmptyTreeHint(tree);

    if (menu.title().isEmpty()) menu.setTitle(QStringLiteral("Season &Manager"));
    QPointer<frmMain> w = &window;
    auto run = [w](void (*command)(frmMain&)) {
        return [w, command] {
            if (w != nullptr) command(*w);
        };
    };
    QObject::connect(AddCommand(menu, mnuSeasonOpen, QStringLiteral("&Open Selected League")), &QAction::triggered,
                     &tree, run(OpenSelectedLeague));
    menu.addSeparator();
    QObject::connect(AddCommand(menu, mnuSeasonNewFolder, QStringLiteral("Create A New &Season Folder")),
                     &QAction::triggered, &tree, run(CreateSeasonFolder));
    QObject::connect(AddCommand(menu, mnuSeasonNewLeague, QStringLiteral("Create A New &League")), &QAction::triggered,
                     &tree, run(CreateNewLeague));
    menu.addSeparator();
    QObject::connect(AddCommand(menu, mnuSeasonExpandAll, QStringLiteral("&Expand All Seasons")), &QAction::triggered,
                     &tree, [&tree] { ExpandAllSeasons(tree); });
    QObject::connect(AddCommand(menu, mnuSeasonCollapseAll, QStringLiteral("&Collapse All Seasons")),
                     &QAction::triggered, &tree, [&tree] { CollapseAllSeasons(tree); });
    menu.addSeparator();
    QObject::connect(AddCommand(menu, mnuSeasonDelete, QStringLiteral("&Delete Selected Item")), &QAction::triggered,
                     &tree, run(DeleteSelectedItem));
    SetSelectionCommands(window, false, false, false);

    // Whatever moves the highlight (a click, the keyboard, a press on one
    // node released on another) moves the selection with it; a click on the
    // highlighted node shows its text again.
    auto follow = [w] {
        if (w != nullptr) SelectHighlightedNode(*w);
    };
    QObject::connect(&tree, &QTreeWidget::itemSelectionChanged, &tree, follow);
    QObject::connect(&tree, &QTreeWidget::itemClicked, &tree, follow);
    QObject::connect(&tree, &QTreeWidget::itemExpanded, &tree, [](QTreeWidgetItem* node) { ShowFolderImage(*node); });
    QObject::connect(&tree, &QTreeWidget::itemCollapsed, &tree, [w](QTreeWidgetItem* node) {
        ShowFolderImage(*node);
        // A league highlighted in a folder that closes would stay the
        // selection while nothing shows it; the folder takes the highlight.
        if (w == nullptr) return;
        const QTreeWidgetItem* highlighted = HighlightedNode(TreeOf(*w));
        if (highlighted != nullptr && highlighted->parent() == node) SelectNode(*w, node);
    });

    InstallView(View::BuildSeasonTree, [w] {
        if (w != nullptr) BuildSeasonTree(*w);
    });
}

}  // namespace pv
