#pragma once
// The two expert windows over a data tree: the map objects tree and the mission tree.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/editor/map_session.h"

#include "core/platform/prompter.h"
#include "ui/treeedit/tree_wrapper.h"
#include "ui/treeedit/true_value_list_editor.h"

class QMenu;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTreeWidget;

namespace quarnel {

class TTreeViewWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { MapObjects, Mission };
    TTreeViewWindow(Kind kind, Prompter& prompter, QWidget* parent = nullptr);
    ~TTreeViewWindow() override;

    // Binds the window to a tree (replacing the binding) or drops the binding.
    void Bind(const tTreeHandle& root);
    void Unbind();
    TTreeWrapper* Wrapper() const { return wrapper_.get(); }
    // Follows the session's changes: the items a step touched are updated. With `root`, the window is
    // bound again when the tree it names was replaced (no handle: unbound), while it is bound.
    void Watch(MapSession& session, std::function<tTreeHandle()> root = {});

    QTreeWidget* TreeView() const { return tree_; }
    QWidget* LeafPanel() const { return panel_; }
    QStatusBar* StatusBar() const { return status_; }
    QMenu* PopupMenu() const { return popup_; }
    TTrueValueListEditor& ValueList() { return values_; }
    // Runs what opening the pop-up menu does, then returns the menu.
    QMenu* PreparePopup();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Kind kind_;
    Prompter& prompter_;
    QTreeWidget* tree_;
    QSplitter* splitter_;
    QScrollArea* scroll_;
    QWidget* panel_;
    QStatusBar* status_;
    QMenu* popup_;
    TTrueValueListEditor values_;
    std::unique_ptr<TTreeWrapper> wrapper_;
    std::function<tTreeHandle()> root_;
    MapSession* session_ = nullptr;
    std::optional<tMapSubscription> changes_;
};

}  // namespace quarnel
