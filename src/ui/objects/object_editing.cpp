/*
 * Connects the object editor to the main window. Pointer events, panel clicks and menu commands
 * arrive through callbacks set up in the constructor and are passed to one ObjectEditor; what it
 * answers is shown in the view and in the two pop-up menus. Those menus belong to MainMenus and
 * are reused, so their texts and states are refreshed from the editor right before each showing.
 * The tool windows are made on first use and then kept, while the object list is docked at the
 * start but hidden.
 */
#include "ui/objects/object_editing.h"

#include <QAction>
#include <QCursor>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPoint>

#include "core/objects/marker_report.h"
#include "ui/objects/model_debugger_window.h"
#include "ui/objects/object_list_panel.h"
#include "ui/objects/object_panel.h"
#include "ui/objects/sound_preview_window.h"
#include "ui/platform/qt_text.h"
#include "ui/shell/command_runner.h"
#include "ui/shell/main_menus.h"
#include "ui/view/scene_view.h"

namespace quarnel {

TObjectEditing::TObjectEditing(EditorState& state, TSceneView& view, TObjectPanel& panel, MainMenus& menus,
                               CommandRunner& runner, Prompter& prompter, SoundPlayer& sound, QMainWindow& window,
                               tTerrainPickCache* terrainPicks)
    : state_(state),
      view_(view),
      panel_(panel),
      menus_(menus),
      runner_(runner),
      prompter_(prompter),
      sound_(sound),
      window_(window),
      models_(std::make_unique<LibraryModels>(view.Models(), state.Session.Document.ObjectRuleFrom,
                                              state.Session.Document.ObjectRuleTo)),
      editor_(std::make_unique<ObjectEditor>(state, panel)) {
    // The editor keeps a bare pointer to the models. Because models_ is declared before editor_,
    // it is destroyed after it and the pointer stays good for the editor's whole life.
    editor_->Models = models_.get();
    editor_->TerrainPicks = terrainPicks;
    view_.ObjectPress = [this](const tViewPointer& pointer) { PointerStep(true, pointer); };
    view_.ObjectDrag = [this](const tViewPointer& pointer) { PointerStep(false, pointer); };
    // A release ends an object's drag or lift step as well as a terrain stroke.
    view_.GestureEnded = [this, ended = view_.GestureEnded] {
        editor_->GestureEnded();
        // The handler the view had before was copied into the capture, so replacing it did not
        // lose it. It runs after the editor's own step, and is skipped if there was none.
        if (ended) ended();
    };
    panel_.CheckClicked = [this](tPanelCheck box, bool on) {
        editor_->CheckClicked(box, on);
        view_.Draww();
    };
    panel_.MoreClicked = [this] { ShowMoreMenu(); };
    panel_.FieldLeft = [this] { state_.Session.CloseOpenStep(); };
    state_.DeselectObject = [this] { editor_->ClearMapObject(); };
    ConnectMenus();
}

TObjectEditing::~TObjectEditing() {
    state_.DeselectObject = [this] { state_.Deselect(); };
    view_.ObjectPress = {};
    view_.ObjectDrag = {};
    panel_.CheckClicked = {};
    panel_.MoreClicked = {};
    panel_.FieldLeft = {};
}

void TObjectEditing::PointerStep(bool pressed, const tViewPointer& pointer) {
    // A mode change deselects without the panel; the panel follows here.
    if (!state_.Selection.ObjectSelected && editor_->SelectedNode() == nullptr) editor_->ClearMapObject();
    // Copied at each pointer event, so a change of the view setting counts from the next press or
    // drag on.
    editor_->Options.ThroughTerrain = view_.Settings().ViewObjectsThroughTerrain;
    const tObjectPointer at{pointer.X,     pointer.Y,      pointer.Buttons.Left, pointer.Buttons.Right,
                            pointer.Shift, view_.width(), view_.height()};
    const tObjectStep step = editor_->EditObjects(pressed, at, view_.Camera());
    view_.Draww();
    if (!step.ShowPopup) return;
    const tPopupMenu& popup = editor_->Popup();
    // The action is shared with the main menus and still carries the text and state of the last
    // showing, hence the update before the menu opens.
    if (QAction* copy = menus_.Action(CommandId::CopyLastObject)) {
        copy->setText(ToQt(popup.CopyCaption));
        copy->setEnabled(popup.CopyEnabled);
    }
    if (QAction* remove = menus_.Action(CommandId::DeleteObjectUnderCursor)) remove->setEnabled(popup.DeleteEnabled);
    menus_.Menu(MenuId::ObjectPopup)->popup(QCursor::pos());
}

namespace {

// The "More.." entries in the order the editor's menu lists its items.
constexpr CommandId kPropertyEntries[] = {
    CommandId::PropertyLighting,      CommandId::PropertyObjectData,      CommandId::PropertyVimpherdParams,
    CommandId::PropertyMeccShopItems, CommandId::PropertyReaperShopItems, CommandId::PropertyTriggerType,
    CommandId::PropertySplineKeyTime, CommandId::PropertySplinePath3D,    CommandId::PropertySplineScale,
    CommandId::PropertySplineStartId, CommandId::PropertyFlicks,          CommandId::PropertyAiData,
    CommandId::PropertyDirections,
};

}  // namespace

void TObjectEditing::BuildMoreMenu() {
    more_ = menus_.Menu(MenuId::SpecialProperties);
    if (more_ == nullptr) return;
    for (const CommandId id : kPropertyEntries) {
        QAction* entry = menus_.Action(id);
        if (entry == nullptr) continue;
        entry->setCheckable(true);
        menus_.OnTriggered(id, this, [this, entry] {
            // Read at the time of the click, because ShowMoreMenu stores a fresh action number in
            // the entry at each showing.
            const int action = entry->data().toInt();
            runner_.Run([this, action] { editor_->MoreMenuClicked(action); });
        });
    }
    // In the Lite configuration locks_ stays null, and ShowMoreMenu then passes over the item that
    // has children.
    if (IsLite(state_.Build)) return;
    // Separators after the trigger type, the spline start ID and the directions, then the lock nodes.
    more_->insertSeparator(menus_.Action(CommandId::PropertySplineKeyTime));
    // A separator is inserted above the given action, so the one that should follow the spline
    // start ID names the next entry.
    more_->insertSeparator(menus_.Action(CommandId::PropertyFlicks));
    more_->addSeparator();
    locks_ = more_->addMenu(ToQt(kLockedObjectsCaption));
}

void TObjectEditing::FillLockMenu(const tMenuItem& item) {
    // Clearing deletes the old actions together with their connections, so handlers do not pile up
    // from one showing to the next.
    locks_->clear();
    for (const tMenuItem& child : item.Children) {
        if (child.Separator) {
            locks_->addSeparator();
            continue;
        }
        QAction* action = locks_->addAction(ToQt(child.Caption));
        action->setEnabled(child.Enabled);
        const int id = child.Action;
        // An item with a negative action is listed but gets no handler, so choosing it does
        // nothing.
        if (id < 0) continue;
        connect(action, &QAction::triggered, this, [this, id] {
            runner_.Run([this, id] { editor_->MoreMenuClicked(id); });
        });
    }
}

// Matches by position: separators and items with children are passed over, and the n-th remaining
// item sets up the n-th of kPropertyEntries. For "A, separator, B", A goes to entry 0 and B to
// entry 1. A new item in the editor's menu therefore needs its entry at the same place in that
// array.
void TObjectEditing::ShowMoreMenu() {
    if (more_ == nullptr) return;
    std::size_t next = 0;
    for (const tMenuItem& item : editor_->MoreMenu()) {
        if (item.Separator) continue;
        if (!item.Children.empty()) {
            if (locks_ != nullptr) FillLockMenu(item);
            continue;
        }
        // The array has 13 entries; a 14th plain item ends the loop, and whatever follows it is
        // not shown.
        if (next >= std::size(kPropertyEntries)) break;
        QAction* entry = menus_.Action(kPropertyEntries[next++]);
        entry->setText(ToQt(item.Caption));
        entry->setChecked(item.Checked);
        entry->setData(item.Action);
        // Brings back an entry that an earlier showing with fewer items had hidden.
        entry->setVisible(true);
        entry->setEnabled(item.Enabled);
    }
    // Entries left without an item are hidden rather than removed, since a later showing may need
    // them.
    for (; next < std::size(kPropertyEntries); ++next) menus_.Action(kPropertyEntries[next])->setVisible(false);
    more_->popup(QCursor::pos());
}

void TObjectEditing::ConnectMenus() {
    BuildMoreMenu();
    menus_.OnTriggered(CommandId::CopyLastObject, this, [this] { runner_.Run([this] { editor_->CopyLastObject(); }); });
    menus_.OnTriggered(CommandId::DeleteObjectUnderCursor, this,
                       [this] { runner_.Run([this] { editor_->DeleteObjectUnderCursor(); }); });
    if (QMenu* prefabs = menus_.Menu(MenuId::Prefabs)) {
        // The list items carry their type and AIMode; submenus report their items here too.
        connect(prefabs, &QMenu::triggered, this, [this](QAction* action) {
            const QVariant data = action->data();
            // An action without such data has an empty variant, which does not convert, so it
            // creates nothing.
            if (!data.canConvert<QPoint>()) return;
            const QPoint creator = data.toPoint();
            runner_.Run([this, creator] { editor_->CreateObject(creator.x(), creator.y()); });
        });
    }
    menus_.OnTriggered(CommandId::MarkerReport, this, [this] {
        // Without a report there is no message at all.
        if (const auto report = MarkerReport(state_.Session.WorldRoot.get())) {
            prompter_.Tell(kMarkerReportCaption, *report, MessageKind::Information);
        }
    });
    menus_.OnTriggered(CommandId::PlaceAllOnSurface, this,
                       [this] { runner_.Run([this] { editor_->PlaceAllObjectsOnSurface(); }); });
    menus_.OnToggled(CommandId::EditMissionObjects, this, [this](bool on) { editor_->Options.EditMissionObjects = on; });
    // In the Lite configuration these only keep their check marks.
    menus_.OnToggled(CommandId::WorldObjectsEditable, this, [](bool) {});
    menus_.OnToggled(CommandId::MissionObjectsEditable, this, [](bool) {});
    // In the Lite configuration the debugger, the sound preview and the object list are never
    // made, so their accessors return null.
    if (IsLite(state_.Build)) return;

    menus_.OnTriggered(CommandId::ModelDebugger, this, [this] {
        // Made once and kept, so its rows survive closing the window. The main window is its Qt
        // parent and would delete it as well, so object editing must be destroyed before the main
        // window.
        if (!debugger_) debugger_ = std::make_unique<TModelDebugger>(view_.Models(), prompter_, &window_);
        debugger_->show();
        debugger_->raise();
    });
    menus_.OnTriggered(CommandId::AmbientSounds, this, [this] {
        if (!sounds_) {
            // The folder is passed as a function, so it is looked up when the preview asks and not
            // fixed when the window is made.
            sounds_ = std::make_unique<TSoundPreview>(
                [this] { return std::filesystem::path(state_.Files.Game.GameFolder); }, sound_, prompter_, &window_);
        }
        sounds_->ShowPreview();
    });
    objectList_ = new QDockWidget(QStringLiteral("Object list"), &window_);
    // QMainWindow finds dock widgets by this name when it saves and restores a layout, so a layout
    // saved under another name would miss the panel.
    objectList_->setObjectName(QStringLiteral("ObjectList"));
    objectList_->setWidget(new TObjectListPanel);
    window_.addDockWidget(Qt::RightDockWidgetArea, objectList_);
    objectList_->hide();
    if (QAction* list = menus_.Action(CommandId::ObjectList)) list->setEnabled(true);
    // Together with the connection below this forms a circle: the menu shows the panel, and the
    // panel sets the check mark. It comes to rest because setChecked signals nothing when the
    // state is already the same.
    menus_.OnToggled(CommandId::ObjectList, this, [this](bool on) { objectList_->setVisible(on); });
    // Closing the panel takes the check mark away too.
    connect(objectList_->toggleViewAction(), &QAction::toggled, menus_.Action(CommandId::ObjectList), &QAction::setChecked);
}

}  // namespace quarnel
