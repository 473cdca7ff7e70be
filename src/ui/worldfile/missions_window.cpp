#include "ui/worldfile/missions_window.h"

#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "core/base/file_io.h"
#include "core/editor/map_commands.h"
#include "ui/platform/qt_text.h"
#include "ui/treeedit/tree_view_window.h"

namespace quarnel {

namespace {
constexpr const char* kMissionFilter = "Giants missions (WM_*.BIN)|wm_*.bin|All files (*.*)|*.*";
}

TForm11::TForm11(EditorState& state, Prompter& prompter, TTreeViewWindow& missionTree, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      prompter_(prompter),
      missionTree_(missionTree),
      changes_(state.Session, [this](const tMapChanges& changes) {
          // The click handlers refill the list once their command is done; reacting here too would
          // refill it a second time, from inside the command.
          if (acting_) return;
          for (const tMapChange& change : changes) {
              if (change.Kind == tMapChangeKind::Missions) {
                  ShowMissionsChanged();
                  // One refill covers the whole batch, however many mission changes it holds.
                  return;
              }
          }
      }) {
    setWindowTitle(QStringLiteral("Missions (right-click for further options)"));
    resize(300, 260);
    list_ = new QListWidget;
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);

    popup_ = new QMenu(this);
    connect(popup_->addAction(QStringLiteral("New mission...")), &QAction::triggered, this, &TForm11::NewMissionClick);
    connect(popup_->addAction(QStringLiteral("Import mission...")), &QAction::triggered, this,
            &TForm11::ImportMissionClick);
    separator_ = popup_->addSeparator();
    export_ = popup_->addAction(QStringLiteral("Export mission..."));
    delete_ = popup_->addAction(QStringLiteral("Delete mission..."));
    connect(delete_, &QAction::triggered, this, &TForm11::DeleteMissionClick);

    // A click anywhere in the list (a line or the blank area below) and every move of the current line
    // (the arrow keys) choose what ends up selected, so the highlighted line is always the active mission.
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (!refilling_) ListClick();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (OpenMissionTree) OpenMissionTree();
    });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PreparePopup()->popup(list_->viewport()->mapToGlobal(point)); });
    RefreshListbox();
}

std::optional<int> TForm11::SelectedLine() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return list_->row(selected.front());
}

void TForm11::RefreshViews() {
    if (!SelectedLine() && list_->count() > 0) list_->item(0)->setSelected(true);
    missionTree_.Unbind();
    const int line = SelectedLine().value_or(0);
    if (line >= 1 && line <= static_cast<int>(state_.Session.Missions.Missions.size())) {
        missionTree_.Bind(HandleOf(state_.Session.Missions.Missions[static_cast<std::size_t>(line - 1)].get()));
    }
    // Runs after the rebind, so the tree window closes only when the new choice left it without a
    // wrapper.
    if (missionTree_.isVisible() && !missionTree_.Wrapper()) missionTree_.hide();
    state_.Session.Missions.CurrentMission = line - 1;
}

// Rebuilds the lines from the session and leaves "- none -" chosen, so CurrentMission is -1
// afterwards. A caller that wants to keep the choice must save it first, as ShowMissionsChanged
// does.
void TForm11::RefreshListbox() {
    refilling_ = true;
    if (list_->count() == 0) list_->addItem(QStringLiteral("- none -"));
    list_->clearSelection();
    list_->item(0)->setSelected(true);
    RefreshViews();
    while (list_->count() > 1) delete list_->takeItem(1);
    for (const tTree& mission : state_.Session.Missions.Missions) list_->addItem(ToQt(mission->Name()));
    list_->setCurrentRow(0);
    refilling_ = false;
}

// Needed besides currentRowChanged, which stays silent when a click leaves the current line where
// it was.
bool TForm11::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // After the list has handled the release: a click on the blank area clears its selection then.
        QMetaObject::invokeMethod(this, &TForm11::ListClick, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm11::ListClick() { RefreshViews(); }

QMenu* TForm11::PreparePopup() {
    const bool mission = SelectedLine().value_or(0) >= 1;
    separator_->setVisible(mission);
    export_->setVisible(mission);
    delete_->setVisible(mission);
    return popup_;
}

void TForm11::ShowMissionsChanged() {
    const int current = state_.Session.Missions.CurrentMission;
    RefreshListbox();
    // The refill is over and refilling_ is false again, so this move reaches ListClick and binds
    // the tree. If the old index no longer has a line, as when the last mission vanished, "- none
    // -" stays chosen.
    if (current >= 0 && current + 1 < list_->count()) list_->setCurrentRow(current + 1);
}

void TForm11::NewMissionClick() {
    {
        // The inner block ends the rollback before the refill, and restores the flag even if the
        // command throws.
        const QScopedValueRollback<bool> acting(acting_, true);
        RunNewMission(state_, MissionInsertionPlace(state_.Session.Missions, SelectedLine()), random_);
    }
    RefreshListbox();
}

void TForm11::ImportMissionClick() {
    FileDialogRequest request;
    request.Filter = kMissionFilter;
    const auto file = prompter_.ChooseOpenFile(request);
    // A cancelled dialog leaves before the tree is unbound, so the current choice stays as it was.
    if (!file) return;
    const std::size_t place = MissionInsertionPlace(state_.Session.Missions, SelectedLine());
    // The view lets go of the missions before the list changes under it.
    missionTree_.Unbind();
    try {
        const QScopedValueRollback<bool> acting(acting_, true);
        RunImportMission(state_, place, *file);
    } catch (const FileError& error) {
        prompter_.Tell("Error", error.what(), MessageKind::Error);
    }
    // Reached after a FileError too, so the list and the tree match the session whether or not the
    // import succeeded.
    RefreshListbox();
}

void TForm11::DeleteMissionClick() {
    const int line = SelectedLine().value_or(0);
    // Turns away the "- none -" line and lines past the missions, so line - 1 below is a valid
    // index.
    if (line < 1 || line > static_cast<int>(state_.Session.Missions.Missions.size())) return;
    missionTree_.Unbind();
    if (missionTree_.isVisible()) missionTree_.hide();
    {
        const QScopedValueRollback<bool> acting(acting_, true);
        RunDeleteMission(state_, static_cast<std::size_t>(line - 1));
    }
    RefreshListbox();
}

}  // namespace quarnel
