/*
 * Mirrors a tree of nodes in a tree widget and shows the leaves of the current item as line edits
 * bound to the data. Each item carries the address of its node, which is how items and nodes are
 * matched. A change of selection releases the old edits before new ones are made, and Apply turns
 * session changes into a new item text or a rebuild below one item. Code that removes items
 * releases the affected edits first and blocks the view's signals, so that SelectionChanged does
 * not run halfway through.
 */
#include "ui/treeedit/tree_wrapper.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "core/editor/leaf_edit.h"
#include "core/editor/map_session.h"

#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

constexpr int kNodeRole = Qt::UserRole;

// Tells when its field gets the keyboard focus.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject* parent, std::function<void()> entered) : QObject(parent), entered_(std::move(entered)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) entered_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> entered_;
};

// Climbs from the item to the top level. A null item gives false, so having no selection counts as
// being below nothing.
bool IsBelowOrAt(const QTreeWidgetItem* item, const QTreeWidgetItem* top) {
    for (; item != nullptr; item = item->parent()) {
        if (item == top) return true;
    }
    return false;
}

}  // namespace

// These are defined here because the header only declares RecordedLeafEdit, and unique_ptr needs
// the full type to delete it.
TTreeWrapper::ShownLeaf::ShownLeaf() = default;
TTreeWrapper::ShownLeaf::ShownLeaf(ShownLeaf&&) noexcept = default;
TTreeWrapper::ShownLeaf& TTreeWrapper::ShownLeaf::operator=(ShownLeaf&&) noexcept = default;
TTreeWrapper::ShownLeaf::~ShownLeaf() = default;

TTreeWrapper::TTreeWrapper(tTreeHandle root, QWidget* panel, QTreeWidget* treeView, QStatusBar* statusBar,
                           MapSession* session)
    : root_(std::move(root)), panel_(panel), treeView_(treeView), statusBar_(statusBar), session_(session) {
    connect(treeView_, &QTreeWidget::currentItemChanged, this, &TTreeWrapper::SelectionChanged);
    Rebuild();
}

TTreeWrapper::~TTreeWrapper() {
    ReleaseSelected();
    const QSignalBlocker blocker(treeView_);
    treeView_->clear();
}

// The address is stored as a plain number and owns nothing. Null comes back for no item and for an
// item without a stored address.
tNode* TTreeWrapper::NodeOfItem(const QTreeWidgetItem* item) {
    if (item == nullptr) return nullptr;
    return reinterpret_cast<tNode*>(item->data(0, kNodeRole).value<quintptr>());
}

// Searches the whole view with a stack of its own instead of recursion, so the cost grows with the
// number of items. The node is only compared by address, not read.
QTreeWidgetItem* TTreeWrapper::ItemOf(const tNode* node) const {
    if (node == nullptr) return nullptr;
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < treeView_->topLevelItemCount(); ++i) pending.push_back(treeView_->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (NodeOfItem(item) == node) return item;
        for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
    }
    return nullptr;
}

void TTreeWrapper::AddItems(QTreeWidgetItem* item, tNode* node) {
    item->setText(0, ToQt(node->Name()));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    for (const tTreeHandle& child : ChildHandles(HandleOf(node))) AddItems(new QTreeWidgetItem(item), NodeOf(child));
}

// A root without a node leaves the view empty.
void TTreeWrapper::Rebuild() {
    ReleaseSelected();
    const QSignalBlocker blocker(treeView_);
    treeView_->clear();
    if (tNode* root = NodeOf(root_)) {
        auto* item = new QTreeWidgetItem(treeView_);
        AddItems(item, root);
    }
}

// Items are matched to children by node address. If children A, B, C have become A, C, D, then
// gone ends up with B alone, A and C keep their items, D gets a new one, and B's item is deleted.
void TTreeWrapper::RebuildBelow(QTreeWidgetItem* item) {
    tNode* node = NodeOfItem(item);
    // The items of children that are still there stay, with everything below them; the others go.
    std::unordered_map<const tNode*, QTreeWidgetItem*> kept;
    for (int i = 0; i < item->childCount(); ++i) kept[NodeOfItem(item->child(i))] = item->child(i);
    std::vector<tNode*> now;
    for (const tTreeHandle& child : ChildHandles(HandleOf(node))) now.push_back(NodeOf(child));
    std::unordered_map<const tNode*, QTreeWidgetItem*> gone = kept;
    for (const tNode* child : now) gone.erase(child);

    QTreeWidgetItem* current = treeView_->currentItem();
    bool currentGoes = false;
    // The current item may lie deep below a child that goes, so its ancestors are checked too.
    for (const auto& [child, childItem] : gone) currentGoes = currentGoes || IsBelowOrAt(current, childItem);
    if (currentGoes) ReleaseSelected();
    // Taking the children out can move the current item. Unblocked, that would run
    // SelectionChanged and drop edits that are meant to stay.
    const QSignalBlocker blocker(treeView_);
    const QList<QTreeWidgetItem*> taken = item->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    for (tNode* child : now) {
        if (const auto found = kept.find(child); found != kept.end() && !gone.contains(child)) {
            ordered.push_back(found->second);
        } else {
            auto* added = new QTreeWidgetItem;
            AddItems(added, child);
            ordered.push_back(added);
        }
    }
    item->addChildren(ordered);
    for (const auto& [child, childItem] : gone) delete childItem;
    if (!currentGoes) {
        // Puts the selection back on the same item; with signals blocked the panel keeps its edits
        // and what is typed in them.
        if (current != nullptr) treeView_->setCurrentItem(current);
        return;
    }
    // The node that was shown went with its item: its parent's item is shown instead.
    treeView_->setCurrentItem(item);
    // Signals are still blocked, so selecting the parent did not show its leaves and it has to be
    // done by hand.
    ShowLeaves(item);
}

// Changes that belong to another root are skipped, as are nodes that no item shows.
void TTreeWrapper::Apply(const tMapChanges& changes) {
    const tNode* root = root_ ? NodeOf(root_) : nullptr;
    for (const tMapChange& change : changes) {
        if (root == nullptr || change.Root != root) continue;
        if (change.Kind == tMapChangeKind::Node) {
            if (QTreeWidgetItem* item = ItemOf(change.Node)) {
                item->setText(0, ToQt(change.Node->Name()));
                if (item == treeView_->currentItem() && statusBar_) {
                    statusBar_->showMessage(ToQt(change.Node->Description()));
                }
            }
        } else if (change.Kind == tMapChangeKind::Subtree) {
            if (QTreeWidgetItem* item = ItemOf(change.Node)) RebuildBelow(item);
        }
    }
}

void TTreeWrapper::SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    ReleaseLeaves(previous);
    ShowLeaves(current);
}

// Adds rows without removing earlier ones, so the caller has to release the old leaves first.
void TTreeWrapper::ShowLeaves(QTreeWidgetItem* item) {
    tNode* node = NodeOfItem(item);
    if (node == nullptr) return;
    if (statusBar_) statusBar_->showMessage(ToQt(node->Description()));
    int a = 0;
    for (const tTreeHandle& h : LeafHandles(HandleOf(node))) {
        const tLeaf* leaf = LeafOf(h);
        auto* edit = new QLineEdit(panel_);
        // Rows are 20 pixels apart: in a panel 300 wide the third leaf (a = 2) gets its edit at x
        // 80, y 40, 200 wide.
        edit->setGeometry(80, 20 * a, panel_->width() - 100, 19);
        auto* label = new QLabel(panel_);
        label->setGeometry(3, 20 * a, 75, 19);
        label->setText(ToQt(leaf->Description().empty() ? leaf->Name() : leaf->Name() + " (" + leaf->Description() + ")"));
        ShownLeaf& shown = edits_.emplace_back();
        shown.Field = std::make_unique<LeafEdit>(edit, node);
        if (session_ != nullptr) {
            shown.Recorded = std::make_unique<RecordedLeafEdit>(*session_, *shown.Field, h);
            BindEdit(h, *shown.Recorded);
            // Each visit to the field is a step of its own.
            RecordedLeafEdit* recorded = shown.Recorded.get();
            edit->installEventFilter(new FocusWatch(edit, [recorded] { recorded->NewSeries(); }));
        } else {
            BindEdit(h, *shown.Field);
        }
        // Arming waits until BindEdit is done, so that an empty handler set during binding is not
        // taken for the leaf letting go. It is given whichever control was bound, because Leaf()
        // looks the leaf up by that control.
        shown.Field->Arm(shown.Recorded ? static_cast<const EditControl&>(*shown.Recorded) : *shown.Field);
        edit->show();
        label->show();
        ++a;
    }
    panel_->setMinimumHeight(20 * a);
}

// The item is not used: edits_ alone says what is bound.
void TTreeWrapper::ReleaseLeaves(QTreeWidgetItem*) {
    // Only the leaves that still hold their edits are let go of: a replaced tree's leaves are gone.
    for (const ShownLeaf& shown : edits_) {
        if (tLeaf* leaf = shown.Field->Leaf()) UnbindEdit(HandleOf(leaf));
    }
    edits_.clear();
    for (QWidget* child : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    panel_->setMinimumHeight(0);
}

// Does nothing when the view has no current item.
void TTreeWrapper::ReleaseSelected() {
    if (QTreeWidgetItem* item = treeView_->currentItem()) ReleaseLeaves(item);
}

void TTreeWrapper::RefreshSelected() {
    if (QTreeWidgetItem* item = treeView_->currentItem()) ShowLeaves(item);
}

}  // namespace quarnel
