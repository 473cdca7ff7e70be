/*
 * Ties the selected object's tree node to the panel's fields and turns edits into undo steps of
 * the session. SetMapObject binds leaves to fields; the callbacks made in Observe then open a step
 * with Touch and report the change with Told. Code that edits the tree directly wraps itself in a
 * Step or hands a finished addition to Recorded. While applying_ is set, the session listener
 * ignores reports, and while suppressed_ is set, field writes open no steps. Nodes are held as
 * plain pointers, so several entry points call DropDeadReferences before following them.
 */
#include "core/objects/object_editor.h"

#include <bit>
#include <optional>

#include "core/objects/object_leaves.h"
#include "core/objects/surface_placement.h"

namespace quarnel {

namespace {

constexpr tPanelField kAllFields[] = {tPanelField::Type,   tPanelField::X,      tPanelField::Y,
                                      tPanelField::Z,      tPanelField::Angle1, tPanelField::Angle2,
                                      tPanelField::Angle3, tPanelField::AIMode, tPanelField::TeamID,
                                      tPanelField::Scale};
constexpr tPanelCheck kAllChecks[] = {tPanelCheck::Extend, tPanelCheck::AIMode, tPanelCheck::TeamID,
                                      tPanelCheck::Scale};

bool Has(tNode* node, std::string_view leaf) { return FindLeaf(*node, leaf) != nullptr; }

// Whether `node` is `ancestor` or lies below it.
bool Within(const tNode* node, const tNode* ancestor) {
    // A null node skips the loop and gives false, so ForgetNode can pass an empty selection or
    // last object.
    for (const tNode* n = node; n != nullptr; n = n->Parent) {
        if (n == ancestor) return true;
    }
    return false;
}

}  // namespace

// subscription_ is the last member, so the others are initialised before the listener is set up,
// and it is destroyed before the fields the listener uses.
ObjectEditor::ObjectEditor(EditorState& state, ObjectPanelPort& panel)
    : state_(state),
      panel_(panel),
      subscription_(state.Session, [this](const tMapChanges& changes) { SessionChanged(changes); }) {
    for (const tPanelField field : kAllFields) fields_[static_cast<std::size_t>(field)] = Observe(panel_.Field(field));
    if (IsLite(state_.Build)) {
        // The Lite panel's "Lighting" and "Special" fields are fixed; they are only shown and hidden.
        groups_[0] = panel_.CreateGroup("Lighting", 3, kLiteFieldWidth);
        groups_[1] = panel_.CreateGroup("Special", 3, kLiteFieldWidth);
        for (int g = 0; g < 2; ++g) {
            groups_[static_cast<std::size_t>(g)]->Hide();
            MakeGroupFields(g);
        }
    }
    // Nothing is selected yet, so only Type stays enabled. SetFieldsEnabled switches all ten
    // fields, which is why Type is turned on again after it.
    SetFieldsEnabled(false);
    F(tPanelField::Type).SetEnabled(true);
}

ObjectEditor::~ObjectEditor() {
    // Leaves must not keep pointers to fields that go with the panel.
    if (boundNode_ != nullptr) {
        for (const auto& group : boundNode_->Leaves) {
            for (tLeaf& leaf : group) {
                if (OurEdit(leaf.Editor())) UnbindEdit(HandleOf(&leaf));
            }
        }
    }
}

// Compares with the ObservedEdit wrappers, not the controls they wrap, because the wrappers are
// what Bind attaches to leaves. A leaf edited by some other control is therefore left alone when
// the selection is released.
bool ObjectEditor::OurEdit(const EditControl* edit) const {
    if (edit == nullptr) return false;
    for (const auto& field : fields_) {
        if (field.get() == edit) return true;
    }
    for (const auto& group : groupFields_) {
        for (const auto& field : group) {
            if (field.get() == edit) return true;
        }
    }
    return false;
}

void ObjectEditor::SetFieldsEnabled(bool enabled) {
    for (const tPanelField field : kAllFields) F(field).SetEnabled(enabled);
    for (const tPanelCheck box : kAllChecks) panel_.SetCheckEnabled(box, enabled);
    panel_.SetAngleLabelEnabled(enabled);
    panel_.SetMoreEnabled(enabled);
}

// A leaf the node lacks is skipped without an error, so callers need not check first. An editor
// already on the leaf, ours or not, is released before the new one is attached.
void ObjectEditor::Bind(tNode* node, std::string_view leaf, EditControl& edit) {
    tTreeHandle handle = HandleOf(node);
    if (!HasLeaf(handle, leaf)) return;
    const tTreeHandle h = GetLeaf(handle, leaf);
    if (LeafOf(h)->Editor() != nullptr) UnbindEdit(h);
    BindEdit(h, edit);
}

void ObjectEditor::RemoveLeaf(tNode* node, std::string_view leaf) {
    const tTreeHandle handle = HandleOf(node);
    if (!HasLeaf(handle, leaf)) return;
    tTreeHandle h = GetLeaf(handle, leaf);
    // Unbinding needs the leaf that the handle refers to, so it comes before the deletion.
    UnbindEdit(h);
    DeleteItem(h);
}

// Goes through the observed field instead of writing the leaf, so a drag takes the same route as
// typing, undo step included.
void ObjectEditor::WriteField(tPanelField field, float value) { F(field).SetText(FormatSingle(value)); }

void ObjectEditor::SetMapObject(tNode* node) {
    if (node == nullptr) return;
    DropDeadReferences();
    // CheckClicked returns at once while this is set, so a click event raised by setting the check
    // marks below cannot add or remove leaves of the object being shown.
    panelLock_ = true;
    // This also runs when `node` is already selected: a rebind from SessionChanged drops the old
    // bindings and builds them anew from the leaves the node has now.
    if (Selected() || boundNode_ != nullptr) ClearMapObject();
    state_.Selection.ObjectSelected = true;
    state_.Selection.SelectedObject = node;
    boundNode_ = node;
    boundTop_ = TopObject(node);
    // Remembered so that DropDeadReferences can later compare root addresses without following a
    // node that may be gone.
    boundRoot_ = RootOf(*node);

    SetFieldsEnabled(true);
    // An object may lack the leaves behind these fields, so they start disabled before the
    // bindings below.
    for (const tPanelField field :
         {tPanelField::AIMode, tPanelField::TeamID, tPanelField::Angle2, tPanelField::Angle3, tPanelField::Scale}) {
        F(field).SetEnabled(false);
    }
    for (const tPanelCheck box : kAllChecks) panel_.SetCheck(box, false);
    for (int g = 0; g < kSpecialGroupCount; ++g) SpecdeactivateNoObjMod(g);

    Bind(node, "Type", F(tPanelField::Type));
    const bool lite = IsLite(state_.Build);
    // In the Full build a node without "X" is shown as a lock node: "Lock 1" and "Lock 2" borrow
    // the X and Y fields and Z is switched off. Lite keeps the position layout for every node.
    if (Has(node, "X") || lite) {
        Bind(node, "X", F(tPanelField::X));
        Bind(node, "Y", F(tPanelField::Y));
        Bind(node, "Z", F(tPanelField::Z));
        panel_.SetPositionLabel("Position");
    } else {
        panel_.SetPositionLabel("Lockbone");
        F(tPanelField::Z).SetEnabled(false);
        Bind(node, "Lock 1", F(tPanelField::X));
        Bind(node, "Lock 2", F(tPanelField::Y));
    }
    // The single "Angle" and the "Angle X" of the three-angle form share the first angle field,
    // and the Extend mark shows which form is in use. If a node held both, "Angle" would win. With
    // neither, the angle controls are disabled.
    if (Has(node, "Angle")) {
        Bind(node, "Angle", F(tPanelField::Angle1));
    } else if (Has(node, "Angle X")) {
        Bind(node, "Angle X", F(tPanelField::Angle1));
        Bind(node, "Angle Y", F(tPanelField::Angle2));
        Bind(node, "Angle Z", F(tPanelField::Angle3));
        panel_.SetCheck(tPanelCheck::Extend, true);
    } else {
        for (const tPanelField field : {tPanelField::Angle1, tPanelField::Angle2, tPanelField::Angle3}) {
            F(field).SetEnabled(false);
        }
        panel_.SetCheckEnabled(tPanelCheck::Extend, false);
        panel_.SetAngleLabelEnabled(false);
    }
    const std::pair<const char*, std::pair<tPanelField, tPanelCheck>> optional[] = {
        {"AIMode", {tPanelField::AIMode, tPanelCheck::AIMode}},
        {"TeamID", {tPanelField::TeamID, tPanelCheck::TeamID}},
        {"Scale", {tPanelField::Scale, tPanelCheck::Scale}},
    };
    for (const auto& [leaf, controls] : optional) {
        if (!Has(node, leaf)) continue;
        Bind(node, leaf, F(controls.first));
        panel_.SetCheck(controls.second, true);
    }
    if (lite) {
        for (int g = 0; g < 2; ++g) {
            const auto& group = SpecialGroups()[static_cast<std::size_t>(g)];
            bool any = false;
            for (int i = 0; i < group.LeafCount; ++i) any = any || Has(node, group.Leaves[static_cast<std::size_t>(i)]);
            if (any) ShowLiteGroup(g);
        }
    } else {
        // A group is shown when the object holds any of its leaves; selecting never adds the others.
        for (const int g : kGroupShowOrder) {
            const auto& group = SpecialGroups()[static_cast<std::size_t>(g)];
            bool any = false;
            for (int i = 0; i < group.LeafCount; ++i) any = any || Has(node, group.Leaves[static_cast<std::size_t>(i)]);
            if (any) Specactivate(g);
        }
    }
    panelLock_ = false;
    Specrealign();
}

void ObjectEditor::ClearMapObject() {
    DropDeadReferences();
    tNode* node = boundNode_ != nullptr ? boundNode_ : SelectedNode();
    if (node == nullptr && !Selected()) return;
    // `node` was read above because SelectedNode returns null once the selection is dropped.
    state_.Deselect();
    // Cleared before the unbinding below: without a bound node the Observe callbacks do nothing,
    // so a text change while a field is released opens no undo step.
    boundNode_ = nullptr;
    boundTop_ = nullptr;
    if (node != nullptr) {
        for (const auto& group : node->Leaves) {
            for (tLeaf& leaf : group) {
                if (OurEdit(leaf.Editor())) UnbindEdit(HandleOf(&leaf));
            }
        }
    }
    SetFieldsEnabled(false);
    F(tPanelField::Type).SetEnabled(true);
    for (auto& group : groups_) {
        if (group) group->Hide();
    }
    liteShown_.fill(false);
}

// The first callback opens or continues an undo step, the second reports the change. Typing uses
// the wrapper's own address as key, so edits in one field share a step while it stays open, and
// another field starts a new one. A gesture supplies its own key instead, which lets its writes to
// X, Y and Z share one step.
std::unique_ptr<ObservedEdit> ObjectEditor::Observe(EditControl& inner) {
    return std::make_unique<ObservedEdit>(
        inner,
        [this](ObservedEdit& field) {
            if (boundNode_ == nullptr || suppressed_) return;
            if (gestureKey_ != 0) {
                Touch(boundNode_, gestureKey_, gestureCaption_);
            } else {
                Touch(boundNode_, reinterpret_cast<std::uintptr_t>(&field), "Edit object");
            }
        },
        [this] {
            if (boundNode_ != nullptr && !suppressed_) Told(boundNode_);
        });
}

void ObjectEditor::MakeGroupFields(int g) {
    auto& fields = groupFields_[static_cast<std::size_t>(g)];
    // The old wrappers refer to the group's earlier controls, so they go first. A group without
    // controls keeps an empty list, which GroupField must not index.
    fields.clear();
    const auto& controls = groups_[static_cast<std::size_t>(g)];
    if (!controls) return;
    const int count = IsLite(state_.Build) ? 3 : SpecialGroups()[static_cast<std::size_t>(g)].FieldCount();
    for (int i = 0; i < count; ++i) fields.push_back(Observe(controls->Field(i)));
}

EditControl& ObjectEditor::GroupField(int g, int i) {
    return *groupFields_[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)];
}

// With root > "<Objects>" > A > Lock, starting at Lock climbs to A and stops, since A's parent is
// the list. Starting at "<Objects>" itself climbs to the root, finds no list above it and falls
// back to the given node. Null gives null.
tNode* TopObject(tNode* node) {
    tNode* top = node;
    while (top != nullptr && top->Parent != nullptr && top->Parent->Name() != kObjectsNodeName) top = top->Parent;
    return top != nullptr && top->Parent != nullptr ? top : node;
}

void ObjectEditor::Touch(tNode* node, std::uintptr_t key, const char* caption) {
    tNode* top = TopObject(node);
    if (top == nullptr) return;
    const auto* open = dynamic_cast<const ObjectContentStep*>(state_.Session.CurrentOpenStep());
    // The open step continues only for the same top object and the same key. No open step, or one
    // of another type, makes the cast null and leads to a new step.
    if (open != nullptr && &open->Object == top && open->Key == key) return;
    state_.Session.OpenStep(std::make_unique<ObjectContentStep>(*top, key, caption));
}

// Reports the whole top object even when only a lock node inside it changed. Without applying_ the
// report would come back through SessionChanged, match boundTop_ and rebind the fields in the
// middle of the edit.
void ObjectEditor::Told(tNode* node) {
    tNode* top = TopObject(node);
    if (top == nullptr) return;
    applying_ = true;
    state_.Session.Changed(tMapChange::SubtreeOf(*top));
    applying_ = false;
}

// stepDepth_ counts nested steps: only the one that raises it from 0 opens an undo step, and only
// the one that brings it back to 0 reports and closes it. The fresh key keeps the change from
// joining a typing step that is still open.
ObjectEditor::Step::Step(ObjectEditor& editor, tNode* node, const char* caption) : editor_(editor), node_(node) {
    if (editor_.stepDepth_++ == 0 && node_ != nullptr) editor_.Touch(node_, editor_.NewKey(), caption);
}

ObjectEditor::Step::~Step() {
    if (--editor_.stepDepth_ != 0 || node_ == nullptr) return;
    editor_.Told(node_);
    editor_.state_.Session.CloseOpenStep();
}

void ObjectEditor::SetLastObject(tNode* node) {
    lastObject_ = node;
    lastTop_ = TopObject(node);
    lastRoot_ = node != nullptr ? RootOf(*node) : nullptr;
}

// Compares addresses and never follows `root`, so it can be asked about a tree that no longer
// exists.
bool ObjectEditor::LiveRoot(const tNode* root) const {
    if (root == nullptr) return false;
    if (root == state_.Session.WorldRoot.get()) return true;
    for (const auto& mission : state_.Session.Missions.Missions) {
        if (root == mission.get()) return true;
    }
    return false;
}

void ObjectEditor::DropDeadReferences() {
    // ClearMapObject would walk the node's leaves to unbind them, which is not possible once the
    // tree is gone.
    if (boundNode_ != nullptr && !LiveRoot(boundRoot_)) ForgetSelection();
    if (lastObject_ != nullptr && !LiveRoot(lastRoot_)) {
        lastObject_ = lastTop_ = nullptr;
        lastRoot_ = nullptr;
    }
}

// Unlike LiveRoot this climbs the parent links, so the node itself must still exist. A node that
// was detached from its tree ends at a root the session does not own and gives false.
bool ObjectEditor::Attached(const tNode* node) const {
    if (node == nullptr) return false;
    const tNode* root = node;
    while (root->Parent != nullptr) root = root->Parent;
    if (root == state_.Session.WorldRoot.get()) return true;
    for (const auto& mission : state_.Session.Missions.Missions) {
        if (root == mission.get()) return true;
    }
    return false;
}

void ObjectEditor::ForgetSelection() {
    boundNode_ = nullptr;
    boundTop_ = nullptr;
    state_.Deselect();
    for (int g = 0; g < kSpecialGroupCount; ++g) SpecdeactivateNoObjMod(g);
    SetFieldsEnabled(false);
    F(tPanelField::Type).SetEnabled(true);
}

// Handles changes reported from outside this class. The loop only notes that a rebind is due, so
// several changes to one object lead to a single rebind, made after the check that the object is
// still in a tree.
void ObjectEditor::SessionChanged(const tMapChanges& changes) {
    if (applying_) return;
    bool rebind = false;
    for (const tMapChange& change : changes) {
        switch (change.Kind) {
            case tMapChangeKind::WorldTree:
            case tMapChangeKind::Missions:
                // The trees may be gone: nothing of them may be touched.
                ForgetSelection();
                lastObject_ = lastTop_ = nullptr;
                return;
            case tMapChangeKind::Subtree:
                if (change.Node == boundTop_ && boundTop_ != nullptr) {
                    if (boundNode_ == boundTop_) {
                        rebind = true;
                    } else {
                        ForgetSelection();  // a lock node inside was replaced
                    }
                }
                // A last object below the changed top node may have been replaced, so its pointer
                // is dropped. When it is the top node itself it stays, subject to the Attached
                // check below.
                if (change.Node == lastTop_ && lastObject_ != lastTop_) lastObject_ = lastTop_ = nullptr;
                break;
            case tMapChangeKind::Leaf:
                if (boundNode_ != nullptr && change.Node == boundNode_) rebind = true;
                break;
            default: break;
        }
    }
    // An object taken out of its tree cannot stay selected, and the pending rebind is cancelled
    // with it.
    if (boundTop_ != nullptr && !Attached(boundTop_)) {
        ForgetSelection();
        rebind = false;
    }
    if (lastTop_ != nullptr && !Attached(lastTop_)) lastObject_ = lastTop_ = nullptr;
    if (rebind && boundNode_ != nullptr) {
        // Changes reported while the fields are released and bound again are ignored, or they
        // could start another rebind.
        applying_ = true;
        SetMapObject(boundNode_);
        applying_ = false;
    }
}

void ObjectEditor::PlaceAllObjectsOnSurface() {
    tNode* root = state_.Session.WorldRoot.get();
    // The heights are noted before the move and compared afterwards, so the undo command carries
    // only the objects that really moved.
    std::vector<SurfaceCommand::Change> changes;
    for (tNode* object : ObjectNodes(root)) {
        const tLeaf* z = FindLeaf(*object, "Z");
        if (z != nullptr && z->LeafKind == tLeafKind::Single) changes.push_back({object, std::bit_cast<float>(z->Value), 0});
    }
    std::optional<TreeError> failure;
    // The "Z" of the selected object is bound to a field; without this flag its change would open
    // a separate step for that one object.
    suppressed_ = true;
    try {
        quarnel::PlaceAllObjectsOnSurface(root, state_.Session.Terrain);
    } catch (const TreeError& error) {
        // Held back until the objects already moved are recorded and reported, then thrown again
        // at the end.
        failure = error;
    }
    suppressed_ = false;
    std::erase_if(changes, [](SurfaceCommand::Change& change) {
        change.After = GetSingle(GetLeaf(HandleOf(change.Object), "Z"));
        // Compared as bits, so an unchanged NaN counts as equal and a change from 0 to -0 counts
        // as a move.
        return std::bit_cast<std::int32_t>(change.After) == std::bit_cast<std::int32_t>(change.Before);
    });
    if (!changes.empty()) {
        state_.Session.CloseOpenStep();
        state_.Session.Record(std::make_unique<SurfaceCommand>(std::move(changes)));
        if (tNode* objects = ObjectsNode(root)) {
            applying_ = true;
            state_.Session.Changed(tMapChange::SubtreeOf(*objects));
            applying_ = false;
        }
    }
    if (failure) throw *failure;
}

void ObjectEditor::CheckClicked(tPanelCheck box, bool checked) {
    if (panelLock_) return;
    DropDeadReferences();
    tNode* node = SelectedNode();
    if (node == nullptr) return;
    // Opened before any leaf changes; its destructor reports and closes the step on every return
    // below.
    const Step step(*this, node, "Check box");
    const tTreeHandle h = HandleOf(node);
    switch (box) {
        // Checking turns an "Angle" of 90 into "Angle X" 90, "Angle Y" 0 and "Angle Z" 0.
        // Unchecking keeps only the X value, so the other two angles are lost. The value is read
        // before its leaf is removed, and a node without the expected leaf is left as it is.
        case tPanelCheck::Extend: {
            if (checked) {
                if (!Has(node, "Angle")) return;
                const float angle = GetSingle(GetLeaf(h, "Angle"));
                RemoveLeaf(node, "Angle");
                AddSingleLeaf(h, "Angle X", angle);
                AddSingleLeaf(h, "Angle Y", 0);
                AddSingleLeaf(h, "Angle Z", 0);
                Bind(node, "Angle X", F(tPanelField::Angle1));
                Bind(node, "Angle Y", F(tPanelField::Angle2));
                Bind(node, "Angle Z", F(tPanelField::Angle3));
            } else {
                if (!Has(node, "Angle X")) return;
                const float angle = GetSingle(GetLeaf(h, "Angle X"));
                for (const char* leaf : {"Angle X", "Angle Y", "Angle Z"}) RemoveLeaf(node, leaf);
                AddSingleLeaf(h, "Angle", angle);
                Bind(node, "Angle", F(tPanelField::Angle1));
            }
            return;
        }
        case tPanelCheck::Scale:
            if (checked) {
                // A leaf that is already there keeps its value; only a new one gets the neutral
                // scale of 1. "AIMode" and "TeamID" work the same way and start at 0.
                if (!Has(node, "Scale")) AddSingleLeaf(h, "Scale", 1);
                Bind(node, "Scale", F(tPanelField::Scale));
            } else {
                RemoveLeaf(node, "Scale");
            }
            return;
        case tPanelCheck::AIMode:
            if (checked) {
                if (!Has(node, "AIMode")) AddByteLeaf(h, "AIMode", 0);
                Bind(node, "AIMode", F(tPanelField::AIMode));
            } else {
                RemoveLeaf(node, "AIMode");
            }
            return;
        case tPanelCheck::TeamID:
            if (checked) {
                if (!Has(node, "TeamID")) AddInt32Leaf(h, "TeamID", 0);
                Bind(node, "TeamID", F(tPanelField::TeamID));
            } else {
                RemoveLeaf(node, "TeamID");
            }
            return;
    }
}

tNode* ObjectEditor::CreateObject(std::int32_t type, std::int32_t aiMode) {
    if (!state_.Session.WorldRoot) return nullptr;
    const tTreeHandle objects = GetOrAddNode(HandleOf(state_.Session.WorldRoot.get()), kObjectsNodeName);
    if (!objects) return nullptr;
    const tTreeHandle object = AddNode(objects, "Object");
    if (!object) return nullptr;
    AddInt32Leaf(object, "Type", type);
    AddSingleLeaf(object, "X", popupPosition_[0]);
    AddSingleLeaf(object, "Y", popupPosition_[1]);
    AddSingleLeaf(object, "Z", popupPosition_[2]);
    AddSingleLeaf(object, "Angle", 0);
    // With -1 the object gets no "AIMode" leaf at all.
    if (aiMode != -1) AddByteLeaf(object, "AIMode", static_cast<std::uint8_t>(aiMode));
    // The leaves are complete before the object is recorded, and it is bound to the panel only
    // afterwards, so creating it makes one step.
    Recorded(NodeOf(object), "Create object");
    SetMapObject(NodeOf(object));
    return NodeOf(object);
}

// Copies the leaves of the last object under the same node name, but not its child nodes, so
// "Lock" nodes are not carried over.
tNode* ObjectEditor::CopyLastObject() {
    DropDeadReferences();
    if (lastObject_ == nullptr || !state_.Session.WorldRoot) return nullptr;
    const tTreeHandle objects = GetOrAddNode(HandleOf(state_.Session.WorldRoot.get()), kObjectsNodeName);
    if (!objects) return nullptr;
    const tTreeHandle copy = AddNode(objects, lastObject_->Name());
    if (!copy) return nullptr;
    for (const tTreeHandle& h : LeafHandles(HandleOf(lastObject_))) {
        const tLeaf& leaf = *LeafOf(h);
        // The position comes from the popup position instead of the original, and it is written as
        // a Single whatever kind the source leaf had.
        if (leaf.Name() == "X" || leaf.Name() == "Y" || leaf.Name() == "Z") {
            const float value = popupPosition_[leaf.Name() == "X" ? 0 : leaf.Name() == "Y" ? 1 : 2];
            AddSingleLeaf(copy, leaf.Name(), value);
            continue;
        }
        // Value holds the raw 32 bits for the numeric kinds: a Byte takes the low eight, an Int32
        // all of them, and a Single reads them as a float, so 0x3F800000 becomes 1. Void leaves
        // are not copied.
        switch (leaf.LeafKind) {
            case tLeafKind::Byte: AddByteLeaf(copy, leaf.Name(), static_cast<std::uint8_t>(leaf.Value)); break;
            case tLeafKind::Int32: AddInt32Leaf(copy, leaf.Name(), leaf.Value); break;
            case tLeafKind::Single: AddSingleLeaf(copy, leaf.Name(), std::bit_cast<float>(leaf.Value)); break;
            case tLeafKind::String: AddFixedStringLeaf(copy, leaf.Name(), leaf.Text(), leaf.Value); break;
            case tLeafKind::Void: break;
        }
    }
    Recorded(NodeOf(copy), "Copy object");
    SetMapObject(NodeOf(copy));
    return NodeOf(copy);
}

void ObjectEditor::DeleteObjectUnderCursor() {
    DropDeadReferences();
    tNode* node = SelectedNode();
    if (node == nullptr) return;
    // The fields are released while the node is still in its tree.
    ClearMapObject();
    // The selection is already gone here; this covers the last object, which may be this node or
    // one below it and must not be copied after the deletion.
    ForgetNode(node);
    // A root is never an object.
    if (node->Parent == nullptr) return;
    // Detached, not freed: undo puts the same node back.
    state_.Session.Run(std::make_unique<ObjectPlacementCommand>(*node, false, "Delete object"));
}

void ObjectEditor::Recorded(tNode* added, const char* caption) {
    state_.Session.CloseOpenStep();
    // Record instead of Run, because the node is already in the tree and must not be added a
    // second time.
    state_.Session.Record(std::make_unique<ObjectPlacementCommand>(*added, true, caption));
    // The parent is the "<Objects>" node, for which TopObject returns the node itself, so the
    // report covers the whole list.
    Told(added->Parent);
}

void ObjectEditor::ForgetNode(const tNode* node) {
    if (node == nullptr) return;
    if (Within(SelectedNode(), node) || Within(boundNode_, node)) ClearMapObject();
    if (Within(lastObject_, node)) lastObject_ = lastTop_ = nullptr;
}

}  // namespace quarnel
