#include "ui/treeedit/tree_wrapper.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>

#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

constexpr int kNodeRole = Qt::UserRole;

std::vector<tLeaf*> LeavesOf(tNode* node) {
    tTreeHandle h = HandleOf(node);
    std::vector<tLeaf*> leaves;
    StartSearchLeaf(h);
    while (SearchLeaf(h)) leaves.push_back(LeafOf(h));
    return leaves;
}

}  // namespace

TTreeWrapper::TTreeWrapper(tTreeHandle root, QWidget* panel, QTreeWidget* treeView, QStatusBar* statusBar)
    : root_(std::move(root)), panel_(panel), treeView_(treeView), statusBar_(statusBar) {
    connect(treeView_, &QTreeWidget::currentItemChanged, this, &TTreeWrapper::SelectionChanged);
    Rebuild();
}

TTreeWrapper::~TTreeWrapper() {
    ReleaseSelected();
    const QSignalBlocker blocker(treeView_);
    treeView_->clear();
}

tNode* TTreeWrapper::NodeOfItem(const QTreeWidgetItem* item) {
    if (item == nullptr) return nullptr;
    return reinterpret_cast<tNode*>(item->data(0, kNodeRole).value<quintptr>());
}

void TTreeWrapper::AddItems(QTreeWidgetItem* item, tNode* node) {
    item->setText(0, ToQt(node->Name));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    tTreeHandle h = HandleOf(node);
    std::vector<tNode*> children;
    StartSearchNode(h);
    while (SearchNode(h)) children.push_back(NodeOf(h));
    for (tNode* child : children) AddItems(new QTreeWidgetItem(item), child);
}

void TTreeWrapper::Rebuild() {
    ReleaseSelected();
    const QSignalBlocker blocker(treeView_);
    treeView_->clear();
    if (tNode* root = NodeOf(root_)) {
        auto* item = new QTreeWidgetItem(treeView_);
        AddItems(item, root);
    }
}

void TTreeWrapper::SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    ReleaseLeaves(previous);
    ShowLeaves(current);
}

void TTreeWrapper::ShowLeaves(QTreeWidgetItem* item) {
    tNode* node = NodeOfItem(item);
    if (node == nullptr) return;
    if (statusBar_) statusBar_->showMessage(ToQt(node->Description));
    int a = 0;
    for (tLeaf* leaf : LeavesOf(node)) {
        auto* edit = new QLineEdit(panel_);
        edit->setGeometry(80, 20 * a, panel_->width() - 100, 19);
        auto* label = new QLabel(panel_);
        label->setGeometry(3, 20 * a, 75, 19);
        label->setText(ToQt(leaf->Description.empty() ? leaf->Name : leaf->Name + " (" + leaf->Description + ")"));
        edits_.push_back(std::make_unique<LineEditControl>(edit));
        BindEdit(HandleOf(leaf), *edits_.back());
        edit->show();
        label->show();
        ++a;
    }
    panel_->setMinimumHeight(20 * a);
}

void TTreeWrapper::ReleaseLeaves(QTreeWidgetItem* item) {
    if (tNode* node = NodeOfItem(item)) {
        for (tLeaf* leaf : LeavesOf(node)) UnbindEdit(HandleOf(leaf));
    }
    edits_.clear();
    for (QWidget* child : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    panel_->setMinimumHeight(0);
}

void TTreeWrapper::ReleaseSelected() {
    if (QTreeWidgetItem* item = treeView_->currentItem()) ReleaseLeaves(item);
}

void TTreeWrapper::RefreshSelected() {
    if (QTreeWidgetItem* item = treeView_->currentItem()) ShowLeaves(item);
}

}  // namespace quarnel
