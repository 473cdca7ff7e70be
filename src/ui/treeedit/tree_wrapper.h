#pragma once
// Ties a data tree to a tree view and a panel of bound leaf edits.

#include <QObject>
#include <memory>
#include <vector>

#include "core/data/tree_manager.h"
#include "ui/platform/line_edit_control.h"

class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quarnel {

class TTreeWrapper : public QObject {
    Q_OBJECT
public:
    TTreeWrapper(tTreeHandle root, QWidget* panel, QTreeWidget* treeView, QStatusBar* statusBar);
    ~TTreeWrapper() override;

    void Rebuild();
    void ShowLeaves(QTreeWidgetItem* item);
    void ReleaseLeaves(QTreeWidgetItem* item);
    void ReleaseSelected();
    void RefreshSelected();
    const tTreeHandle& Root() const { return root_; }
    // The node an item of the tree view shows.
    static tNode* NodeOfItem(const QTreeWidgetItem* item);

private:
    void AddItems(QTreeWidgetItem* parent, tNode* node);
    void SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    tTreeHandle root_;
    QWidget* panel_;
    QTreeWidget* treeView_;
    QStatusBar* statusBar_;
    std::vector<std::unique_ptr<LineEditControl>> edits_;
};

}  // namespace quarnel
