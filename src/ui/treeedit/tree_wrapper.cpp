#include "ui/treeedit/tree_wrapper.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>

#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

constexpr int kNodeRole = Qt::UserRole;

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
    for (const tTreeHandle& child : ChildHandles(HandleOf(node))) AddItems(new QTreeWidgetItem(item), NodeOf(child));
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
    for (const tTreeHandle& h : LeafHandles(HandleOf(node))) {
        const tLeaf* leaf = LeafOf(h);
        auto* edit = new QLineEdit(panel_);
        edit->setGeometry(80, 20 * a, panel_->width() - 100, 19);
        auto* label = new QLabel(panel_);
        label->setGeometry(3, 20 * a, 75, 19);
        label->setText(ToQt(leaf->Description.empty() ? leaf->Name : leaf->Name + " (" + leaf->Description + ")"));
        edits_.push_back(std::make_unique<LineEditControl>(edit));
        BindEdit(h, *edits_.back());
        edit->show();
        label->show();
        ++a;
    }
    panel_->setMinimumHeight(20 * a);
}

void TTreeWrapper::ReleaseLeaves(QTreeWidgetItem* item) {
    if (tNode* node = NodeOfItem(item)) {
        for (const tTreeHandle& leaf : LeafHandles(HandleOf(node))) UnbindEdit(leaf);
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
