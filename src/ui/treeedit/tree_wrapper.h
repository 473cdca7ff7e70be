#pragma once
// Ties a data tree to a tree view and a panel of bound leaf edits. With a session, typing in an edit is
// a step of the map's history (the keystrokes of one visit to a field are one step), and after a step
// changed the tree, Apply updates only the items it touched.

#include <QObject>
#include <memory>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/editor/map_change.h"
#include "ui/platform/line_edit_control.h"

class QLineEdit;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quarnel {

class MapSession;
class RecordedLeafEdit;

class TTreeWrapper : public QObject {
    Q_OBJECT
public:
    TTreeWrapper(tTreeHandle root, QWidget* panel, QTreeWidget* treeView, QStatusBar* statusBar,
                 MapSession* session = nullptr);
    ~TTreeWrapper() override;

    void Rebuild();
    void ShowLeaves(QTreeWidgetItem* item);
    void ReleaseLeaves(QTreeWidgetItem* item);
    void ReleaseSelected();
    void RefreshSelected();
    // Shows what a step changed in this tree: a node's name, the items below a node.
    void Apply(const tMapChanges& changes);
    const tTreeHandle& Root() const { return root_; }
    // The node an item of the tree view shows.
    static tNode* NodeOfItem(const QTreeWidgetItem* item);
    // The item that shows `node`; nullptr when none does.
    QTreeWidgetItem* ItemOf(const tNode* node) const;

private:
    // A leaf's edit that knows whether the leaf still holds it: a leaf that goes away lets go of its edit
    // (the handler is dropped after the binding was made), so the edits of a tree that was replaced are
    // released without touching it.
    class LeafEdit : public LineEditControl {
    public:
        LeafEdit(QLineEdit* edit, tNode* owner) : LineEditControl(edit), owner_(owner) {}
        // The binding to `bound` (this edit or one that passes to it) is made: from now on a dropped
        // handler means the leaf let go.
        void Arm(const EditControl& bound) {
            bound_ = &bound;
            armed_ = true;
        }
        void SetChangeHandler(std::function<void()> handler) override {
            if (armed_ && !handler) released_ = true;
            LineEditControl::SetChangeHandler(std::move(handler));
        }
        // The leaf, while it holds the edit (found again: leaves move when their node's leaves change).
        tLeaf* Leaf() const { return armed_ && !released_ ? LeafBoundTo(*owner_, *bound_) : nullptr; }

    private:
        tNode* owner_;
        const EditControl* bound_ = nullptr;
        bool armed_ = false;
        bool released_ = false;
    };
    // What the panel shows of one leaf; the recorded edit (with a session) is the one bound to the leaf.
    struct ShownLeaf {
        std::unique_ptr<LeafEdit> Field;
        std::unique_ptr<RecordedLeafEdit> Recorded;
        ShownLeaf();
        ShownLeaf(ShownLeaf&&) noexcept;
        ShownLeaf& operator=(ShownLeaf&&) noexcept;
        ~ShownLeaf();
    };

    void AddItems(QTreeWidgetItem* parent, tNode* node);
    void SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // The items below the node's item made again from the node.
    void RebuildBelow(QTreeWidgetItem* item);

    tTreeHandle root_;
    QWidget* panel_;
    QTreeWidget* treeView_;
    QStatusBar* statusBar_;
    MapSession* session_;
    std::vector<ShownLeaf> edits_;
};

}  // namespace quarnel
