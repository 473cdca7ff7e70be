#pragma once
// Object editing in the 3D view and the property panel: the selection, the editing memory (last object,
// popup position, panel lock), the pointer gestures, the panel's bindings and check boxes, the
// special-property groups with the "More.." menu, lock nodes, and creating, copying and deleting objects.
// Every window reaches it through ObjectPanelPort and the menu models below, so each rule runs without one.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/editor/terrain_pick_cache.h"
#include "core/objects/object_panel_port.h"
#include "core/objects/object_pick.h"
#include "core/objects/object_steps.h"
#include "core/objects/observed_edit.h"
#include "core/objects/property_groups.h"
#include "core/view/camera.h"

namespace quarnel {

struct tObjectOptions {
    bool ThroughTerrain = false;      // "View objects through terrain"
    bool EditMissionObjects = false;  // the check mark of "Edit mission objects"
};


// The object directly under "<Objects>" that holds `node` (a lock node's object), else the node itself.
tNode* TopObject(tNode* node);

// The view's pop-up menu: the copy item, "Create object from list" and "Delete object under cursor".
inline constexpr const char* kCopyLastCaption = "Copy last object here";
inline constexpr const char* kCopyThisCaption = "Create copy of this object";
inline constexpr const char* kCopySelectedCaption = "Create copy of selected object";
struct tPopupMenu {
    std::string CopyCaption = kCopyLastCaption;
    bool CopyEnabled = false;
    bool DeleteEnabled = false;
};

// The pointer on the view panel: pixels, x to the right and y down.
struct tObjectPointer {
    int X = 0;
    int Y = 0;
    bool Left = false;
    bool Right = false;
    bool Shift = false;
    int PanelWidth = 0;
    int PanelHeight = 0;
};

struct tObjectStep {
    bool ShowPopup = false;  // at the mouse pointer; the caller redraws after every step
};

// A menu as the window builds it; Action says what a click does (MoreMenuClicked).
struct tMenuItem {
    std::string Caption;
    int Action = -1;  // -1: none
    bool Checked = false;
    bool Enabled = true;
    bool Separator = false;
    std::vector<tMenuItem> Children;
};
// Actions of the "More.." menu beside the group numbers 0 ... 12.
inline constexpr int kInsertLockAction = 100;
inline constexpr int kFirstLockAction = 1000;  // + the lock node's place among the "Lock" children
inline constexpr const char* kLockedObjectsCaption = "Lock&ed objects";

// Dragged objects leave the terrain for this plane, up to kObjectReach from the world z axis.
inline constexpr float kObjectFloor = -40;
inline constexpr float kObjectReach = 10240;

// The field colour of a list word that is not a whole number.
inline constexpr EditColor kEditInvalidListWord{192, 192, 255};

class ObjectEditor {
public:
    // The panel must outlive the editor.
    ObjectEditor(EditorState& state, ObjectPanelPort& panel);
    ~ObjectEditor();
    ObjectEditor(const ObjectEditor&) = delete;
    ObjectEditor& operator=(const ObjectEditor&) = delete;

    tObjectOptions Options;
    ObjectModels* Models = nullptr;  // the real models, while "Draw real objects" is on
    tTerrainPickCache* TerrainPicks = nullptr;  // the terrain's pick hierarchy; none: full scans

    bool Selected() const { return state_.Selection.ObjectSelected; }
    tNode* SelectedNode() const { return state_.Selection.ObjectSelected ? state_.Selection.SelectedObject : nullptr; }
    tNode* LastObject() const { return lastObject_; }
    void SetLastObject(tNode* node);
    const tVec3& PopupPosition() const { return popupPosition_; }
    void SetPopupPosition(const tVec3& position) { popupPosition_ = position; }
    const tPopupMenu& Popup() const { return popup_; }

    // What the object pick searches, from the editor state and the options.
    tObjectPickScene PickScene() const;
    tObjectPick Pick(const tCamera& camera, const tObjectPointer& pointer) const;

    // A press (pressed) or a drag of the pointer in the object mode.
    tObjectStep EditObjects(bool pressed, const tObjectPointer& pointer, const tCamera& camera);
    // The buttons were released (or the view lost the focus): the drag or lift so far is one step, and
    // the next one is another.
    void GestureEnded();

    void SetMapObject(tNode* node);
    void ClearMapObject();
    // A click on a check box of the panel, with its new check mark; ignored while the panel is locked.
    void CheckClicked(tPanelCheck box, bool checked);

    // The list items' click: a new world object at the popup position, selected. None without a world
    // tree or when the schema refuses the node.
    tNode* CreateObject(std::int32_t type, std::int32_t aiMode);
    // "Copy last object here": the copy, selected; none without a last object.
    tNode* CopyLastObject();
    // "Delete object under cursor": the selected object goes with everything under it.
    void DeleteObjectUnderCursor();
    // "Place all object on surface" over the world objects, one undo step; a missing "X", "Y" or "Z"
    // throws GetLeaf's TreeError after the step for what was done is recorded.
    void PlaceAllObjectsOnSurface();

    // The special-property groups (Full) or the fixed "Lighting" and "Special" fields (Lite).
    void Specactivate(int group);
    void SpecdeactivateNoObjMod(int group);
    void Specdeactivate(int group);
    void SpecClicked(int group);
    void Specrealign();
    bool GroupShown(int group) const;
    // The list field of group 3, 4 or 10 changed (its change handler calls this).
    void ListEdited(int group);
    // The list field of a shown list group, none otherwise.
    EditControl* ListField(int group);

    // The "More.." menu as it opens now, and a click on one of its items.
    std::vector<tMenuItem> MoreMenu();
    void MoreMenuClicked(int action);
    // The "Lock" child nodes of the selected node, in order.
    std::vector<tNode*> LockNodes() const;
    // "Insert new": a "Lock" child of the selected node; not selected.
    void InsertLockNode();

    // Before a node leaves the tree: the selection and the last object stop pointing into it.
    void ForgetNode(const tNode* node);

private:
    // One undo step around a change that is not typing or dragging; nested ones join the outer one.
    class Step {
    public:
        Step(ObjectEditor& editor, tNode* node, const char* caption);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ObjectEditor& editor_;
        tNode* node_;
    };

    EditControl& F(tPanelField field) { return *fields_[static_cast<std::size_t>(field)]; }
    EditControl& GroupField(int group, int index);
    void MakeGroupFields(int group);
    std::unique_ptr<ObservedEdit> Observe(EditControl& inner);
    std::uintptr_t NewKey() { return (++serial_ << 1) | 1; }  // odd: never a field's address
    // Opens (or continues) the undo step of the object that holds `node`.
    void Touch(tNode* node, std::uintptr_t key, const char* caption);
    // Tells the session that the object holding `node` changed.
    void Told(tNode* node);
    void SessionChanged(const tMapChanges& changes);
    bool Attached(const tNode* node) const;
    // Drops the selection without touching its node, which may be gone.
    void ForgetSelection();
    // Whether `root` is the world tree or a mission tree of the session now.
    bool LiveRoot(const tNode* root) const;
    // A tree replaced without a change event takes the selection and the last object with it.
    void DropDeadReferences();
    // Records an object just added under its parent as one step.
    void Recorded(tNode* added, const char* caption);
    void WriteField(tPanelField field, float value);
    void Bind(tNode* node, std::string_view leaf, EditControl& edit);
    void RemoveLeaf(tNode* node, std::string_view leaf);
    bool OurEdit(const EditControl* edit) const;
    void SetFieldsEnabled(bool enabled);
    void ShowLiteGroup(int group);
    void DisableUnboundFields(int group);

    EditorState& state_;
    ObjectPanelPort& panel_;
    tNode* boundNode_ = nullptr;
    tNode* lastObject_ = nullptr;
    tVec3 popupPosition_{0, 0, 0};
    bool panelLock_ = false;
    tPopupMenu popup_;
    std::array<std::unique_ptr<GroupControls>, kSpecialGroupCount> groups_;
    std::array<bool, kSpecialGroupCount> liteShown_{};

    std::array<std::unique_ptr<ObservedEdit>, kPanelFieldCount> fields_;
    std::array<std::vector<std::unique_ptr<ObservedEdit>>, kSpecialGroupCount> groupFields_;
    tNode* boundTop_ = nullptr;  // the object under "<Objects>" that holds the selection
    tNode* lastTop_ = nullptr;
    const tNode* boundRoot_ = nullptr;  // the trees they were in
    const tNode* lastRoot_ = nullptr;
    std::uint64_t serial_ = 0;
    std::uintptr_t dragKey_ = 0;     // the gesture of the last press
    std::uintptr_t gestureKey_ = 0;  // set while a gesture writes the fields
    const char* gestureCaption_ = "";
    int stepDepth_ = 0;
    bool applying_ = false;    // our own changes: the listener ignores them
    bool suppressed_ = false;  // field texts set without a step of their own
    tMapSubscription subscription_;
};


// The height of the terrain at grid point (gx, gy), bilinear over the corners of its cell.
float BilinearHeight(const TMap& map, float gx, float gy);

}  // namespace quarnel
