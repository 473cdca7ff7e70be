/*
 * Joins a tree, a scrolling leaf panel and a status bar in one window and owns the wrapper that
 * fills them once a tree is bound. Watch subscribes to a session; its changes go to the wrapper,
 * or lead to a new binding when the tree itself was replaced. Call Watch before Bind if edits are
 * to be recorded, since a wrapper takes the session known when it is made. Hiding the window
 * releases the selected node's edits and showing it makes them again.
 */
#include "ui/treeedit/tree_view_window.h"

#include <QHideEvent>
#include <QMenu>
#include <QShowEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace quarnel {

TTreeViewWindow::TTreeViewWindow(Kind kind, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), prompter_(prompter) {
    setWindowTitle(kind == Kind::MapObjects ? QStringLiteral("Map objects tree view (for experts only)")
                                            : QStringLiteral("Mission tree view"));
    resize(600, 450);
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    scroll_ = new QScrollArea;
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    panel_ = new QWidget;
    scroll_->setWidget(panel_);
    splitter_ = new QSplitter;
    splitter_->addWidget(tree_);
    splitter_->addWidget(scroll_);
    splitter_->setStretchFactor(1, 1);
    status_ = new QStatusBar;
    status_->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_, 1);
    layout->addWidget(status_);
    values_.SetPanel(panel_);
    // Dragging the splitter changes the panel's width without resizing the window, so resizeEvent
    // would miss it.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { values_.LayoutRows(); });

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Delete"));
    popup_->addAction(QStringLiteral("Insert child..."));
    popup_->addAction(QStringLiteral("Sort childs"));
    QAction* cut = popup_->addAction(QStringLiteral("Cut"));
    QAction* paste = popup_->addAction(QStringLiteral("Paste as new child"));
    if (kind_ == Kind::MapObjects) {
        for (QAction* action : {cut, paste}) {
            connect(action, &QAction::triggered, this, [this] {
                prompter_.Tell("Error", "This feature was disabled due to major changes.", MessageKind::Error);
            });
        }
    }
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // Right-clicking selects the item under the cursor first.
        if (QTreeWidgetItem* item = tree_->itemAt(point)) tree_->setCurrentItem(item);
        PreparePopup()->popup(tree_->viewport()->mapToGlobal(point));
    });
}

// The subscription ends first so that no change reaches a wrapper being destroyed. The wrapper's
// destructor still clears the tree and the panel, so both must be alive here.
TTreeViewWindow::~TTreeViewWindow() {
    changes_.reset();
    wrapper_.reset();
}

void TTreeViewWindow::Watch(MapSession& session, std::function<tTreeHandle()> root) {
    root_ = std::move(root);
    session_ = &session;
    changes_.reset();
    changes_.emplace(session, [this](const tMapChanges& changes) {
        // An unbound window ignores changes, even when a new tree appears; it takes a call to Bind
        // to fill it again.
        if (!wrapper_) return;
        if (root_) {
            const bool replaced = std::any_of(changes.begin(), changes.end(), [](const tMapChange& change) {
                return change.Kind == tMapChangeKind::WorldTree;
            });
            const tTreeHandle now = root_();
            // A new root could lie at the old one's address, so comparing pointers is not enough
            // and a WorldTree change forces a new binding.
            if (replaced || now.Item != wrapper_->Root().Item) {
                if (now) {
                    Bind(now);
                } else {
                    Unbind();
                }
                return;
            }
        }
        wrapper_->Apply(changes);
    });
}

void TTreeViewWindow::Bind(const tTreeHandle& root) {
    // The old wrapper must go before the new one is made: its destructor clears the tree view and
    // the panel, and would otherwise wipe what the new wrapper had just put there.
    wrapper_.reset();
    wrapper_ = std::make_unique<TTreeWrapper>(root, panel_, tree_, status_, session_);
}

void TTreeViewWindow::Unbind() { wrapper_.reset(); }

QMenu* TTreeViewWindow::PreparePopup() {
    QTreeWidgetItem* item = tree_->currentItem();
    // Relies on the constructor having added this action first.
    popup_->actions().front()->setText(item ? item->text(0) : QStringLiteral("<nil>"));
    return popup_;
}

void TTreeViewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Minimising and restoring hide and show the window without releasing its edits.
    if (wrapper_ && !event->spontaneous()) wrapper_->RefreshSelected();
}

// Pairs with showEvent: ShowLeaves adds rows without clearing old ones, so they have to be
// released here.
void TTreeViewWindow::hideEvent(QHideEvent* event) {
    if (wrapper_ && !event->spontaneous()) wrapper_->ReleaseSelected();
    QWidget::hideEvent(event);
}

void TTreeViewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    values_.LayoutRows();
}

}  // namespace quarnel
