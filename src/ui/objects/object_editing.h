#pragma once
// Object editing in the main window: connects the view's pointer, the property panel, the view's pop-up
// menu, the "More.." menu and the object entries of the main menus to the core's object editor, and
// owns the object tools' windows. It holds no rules of its own.

#include <QObject>
#include <memory>

#include "core/editor/editor_state.h"
#include "core/objects/library_models.h"
#include "core/objects/object_editor.h"
#include "core/platform/prompter.h"
#include "core/platform/sound_player.h"

class QDockWidget;
class QMainWindow;
class QMenu;

namespace quarnel {

class CommandRunner;
class MainMenus;
class TModelDebugger;
class TObjectListPanel;
class TObjectPanel;
class TSceneView;
class TSoundPreview;
struct tViewPointer;

class TObjectEditing : public QObject {
public:
    // `terrainPicks` (may be none) must outlive object editing.
    TObjectEditing(EditorState& state, TSceneView& view, TObjectPanel& panel, MainMenus& menus,
                   CommandRunner& runner, Prompter& prompter, SoundPlayer& sound, QMainWindow& window,
                   tTerrainPickCache* terrainPicks = nullptr);
    ~TObjectEditing() override;

    ObjectEditor& Editor() { return *editor_; }
    // The "More.." menu as the last showing set it up, and its "Lock&ed objects" submenu.
    QMenu* MoreMenu() const { return more_; }
    QMenu* LockMenu() const { return locks_; }
    TModelDebugger* ModelDebugger() const { return debugger_.get(); }
    TSoundPreview* SoundPreview() const { return sounds_.get(); }
    QDockWidget* ObjectList() const { return objectList_; }

    // One pointer event of the object mode; shows the pop-up when the editor asks for it.
    void PointerStep(bool pressed, const tViewPointer& pointer);
    // Fills the "More.." menu from the editor's menu and shows it at the pointer.
    void ShowMoreMenu();

private:
    void ConnectMenus();
    void BuildMoreMenu();
    void FillLockMenu(const tMenuItem& item);

    EditorState& state_;
    TSceneView& view_;
    TObjectPanel& panel_;
    MainMenus& menus_;
    CommandRunner& runner_;
    Prompter& prompter_;
    SoundPlayer& sound_;
    QMainWindow& window_;
    std::unique_ptr<LibraryModels> models_;
    std::unique_ptr<ObjectEditor> editor_;
    QMenu* more_ = nullptr;   // the main menus' "More.." popup
    QMenu* locks_ = nullptr;  // its "Lock&ed objects" submenu
    std::unique_ptr<TModelDebugger> debugger_;
    std::unique_ptr<TSoundPreview> sounds_;
    QDockWidget* objectList_ = nullptr;
};

}  // namespace quarnel
