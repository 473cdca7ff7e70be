#include "core/objects/object_editor.h"

#include <bit>

#include "core/objects/object_leaves.h"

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
    for (const tNode* n = node; n != nullptr; n = n->Parent) {
        if (n == ancestor) return true;
    }
    return false;
}

}  // namespace

ObjectEditor::ObjectEditor(EditorState& state, ObjectPanelPort& panel) : state_(state), panel_(panel) {
    if (IsLite(state_.Build)) {
        // The Lite panel's "Lighting" and "Special" fields are fixed; they are only shown and hidden.
        groups_[0] = panel_.CreateGroup("Lighting", 3, kLiteFieldWidth);
        groups_[1] = panel_.CreateGroup("Special", 3, kLiteFieldWidth);
        for (int g = 0; g < 2; ++g) groups_[static_cast<std::size_t>(g)]->Hide();
    }
    SetFieldsEnabled(false);
    panel_.Field(tPanelField::Type).SetEnabled(true);
}

ObjectEditor::~ObjectEditor() {
    // Leaves must not keep pointers to fields that go with the panel.
    if (boundNode_ != nullptr) {
        for (const auto& group : boundNode_->Leaves) {
            for (const auto& leaf : group) {
                if (OurEdit(leaf->Editor)) UnbindEdit(HandleOf(leaf.get()));
            }
        }
    }
}

bool ObjectEditor::OurEdit(const EditControl* edit) const {
    if (edit == nullptr) return false;
    for (const tPanelField field : kAllFields) {
        if (&panel_.Field(field) == edit) return true;
    }
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (!groups_[g]) continue;
        const int fields = IsLite(state_.Build) ? 3 : SpecialGroups()[g].FieldCount();
        for (int i = 0; i < fields; ++i) {
            if (&groups_[g]->Field(i) == edit) return true;
        }
    }
    return false;
}

void ObjectEditor::SetFieldsEnabled(bool enabled) {
    for (const tPanelField field : kAllFields) panel_.Field(field).SetEnabled(enabled);
    for (const tPanelCheck box : kAllChecks) panel_.SetCheckEnabled(box, enabled);
    panel_.SetAngleLabelEnabled(enabled);
    panel_.SetMoreEnabled(enabled);
}

void ObjectEditor::Bind(tNode* node, std::string_view leaf, EditControl& edit) {
    tTreeHandle handle = HandleOf(node);
    if (!HasLeaf(handle, leaf)) return;
    const tTreeHandle h = GetLeaf(handle, leaf);
    if (LeafOf(h)->Editor != nullptr) UnbindEdit(h);
    BindEdit(h, edit);
}

void ObjectEditor::RemoveLeaf(tNode* node, std::string_view leaf) {
    const tTreeHandle handle = HandleOf(node);
    if (!HasLeaf(handle, leaf)) return;
    tTreeHandle h = GetLeaf(handle, leaf);
    UnbindEdit(h);
    DeleteItem(h);
}

void ObjectEditor::WriteField(tPanelField field, float value) { panel_.Field(field).SetText(FormatSingle(value)); }

void ObjectEditor::SetMapObject(tNode* node) {
    if (node == nullptr) return;
    panelLock_ = true;
    if (Selected() || boundNode_ != nullptr) ClearMapObject();
    state_.Selection.ObjectSelected = true;
    state_.Selection.SelectedObject = node;
    boundNode_ = node;

    SetFieldsEnabled(true);
    for (const tPanelField field :
         {tPanelField::AIMode, tPanelField::TeamID, tPanelField::Angle2, tPanelField::Angle3, tPanelField::Scale}) {
        panel_.Field(field).SetEnabled(false);
    }
    for (const tPanelCheck box : kAllChecks) panel_.SetCheck(box, false);
    for (int g = 0; g < kSpecialGroupCount; ++g) SpecdeactivateNoObjMod(g);

    Bind(node, "Type", panel_.Field(tPanelField::Type));
    const bool lite = IsLite(state_.Build);
    if (Has(node, "X") || lite) {
        Bind(node, "X", panel_.Field(tPanelField::X));
        Bind(node, "Y", panel_.Field(tPanelField::Y));
        Bind(node, "Z", panel_.Field(tPanelField::Z));
        panel_.SetPositionLabel("Position");
    } else {
        panel_.SetPositionLabel("Lockbone");
        panel_.Field(tPanelField::Z).SetEnabled(false);
        Bind(node, "Lock 1", panel_.Field(tPanelField::X));
        Bind(node, "Lock 2", panel_.Field(tPanelField::Y));
    }
    if (Has(node, "Angle")) {
        Bind(node, "Angle", panel_.Field(tPanelField::Angle1));
    } else if (Has(node, "Angle X")) {
        Bind(node, "Angle X", panel_.Field(tPanelField::Angle1));
        Bind(node, "Angle Y", panel_.Field(tPanelField::Angle2));
        Bind(node, "Angle Z", panel_.Field(tPanelField::Angle3));
        panel_.SetCheck(tPanelCheck::Extend, true);
    } else {
        for (const tPanelField field : {tPanelField::Angle1, tPanelField::Angle2, tPanelField::Angle3}) {
            panel_.Field(field).SetEnabled(false);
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
        Bind(node, leaf, panel_.Field(controls.first));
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
    tNode* node = boundNode_ != nullptr ? boundNode_ : SelectedNode();
    if (node == nullptr && !Selected()) return;
    state_.Deselect();
    boundNode_ = nullptr;
    if (node != nullptr) {
        for (const auto& group : node->Leaves) {
            for (const auto& leaf : group) {
                if (OurEdit(leaf->Editor)) UnbindEdit(HandleOf(leaf.get()));
            }
        }
    }
    SetFieldsEnabled(false);
    panel_.Field(tPanelField::Type).SetEnabled(true);
    for (auto& group : groups_) {
        if (group) group->Hide();
    }
    liteShown_.fill(false);
}

void ObjectEditor::CheckClicked(tPanelCheck box, bool checked) {
    if (panelLock_) return;
    tNode* node = SelectedNode();
    if (node == nullptr) return;
    const tTreeHandle h = HandleOf(node);
    switch (box) {
        case tPanelCheck::Extend: {
            if (checked) {
                if (!Has(node, "Angle")) return;
                const float angle = GetSingle(GetLeaf(h, "Angle"));
                RemoveLeaf(node, "Angle");
                AddSingleLeaf(h, "Angle X", angle);
                AddSingleLeaf(h, "Angle Y", 0);
                AddSingleLeaf(h, "Angle Z", 0);
                Bind(node, "Angle X", panel_.Field(tPanelField::Angle1));
                Bind(node, "Angle Y", panel_.Field(tPanelField::Angle2));
                Bind(node, "Angle Z", panel_.Field(tPanelField::Angle3));
            } else {
                if (!Has(node, "Angle X")) return;
                const float angle = GetSingle(GetLeaf(h, "Angle X"));
                for (const char* leaf : {"Angle X", "Angle Y", "Angle Z"}) RemoveLeaf(node, leaf);
                AddSingleLeaf(h, "Angle", angle);
                Bind(node, "Angle", panel_.Field(tPanelField::Angle1));
            }
            return;
        }
        case tPanelCheck::Scale:
            if (checked) {
                if (!Has(node, "Scale")) AddSingleLeaf(h, "Scale", 1);
                Bind(node, "Scale", panel_.Field(tPanelField::Scale));
            } else {
                RemoveLeaf(node, "Scale");
            }
            return;
        case tPanelCheck::AIMode:
            if (checked) {
                if (!Has(node, "AIMode")) AddByteLeaf(h, "AIMode", 0);
                Bind(node, "AIMode", panel_.Field(tPanelField::AIMode));
            } else {
                RemoveLeaf(node, "AIMode");
            }
            return;
        case tPanelCheck::TeamID:
            if (checked) {
                if (!Has(node, "TeamID")) AddInt32Leaf(h, "TeamID", 0);
                Bind(node, "TeamID", panel_.Field(tPanelField::TeamID));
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
    if (aiMode != -1) AddByteLeaf(object, "AIMode", static_cast<std::uint8_t>(aiMode));
    SetMapObject(NodeOf(object));
    return NodeOf(object);
}

tNode* ObjectEditor::CopyLastObject() {
    if (lastObject_ == nullptr || !state_.Session.WorldRoot) return nullptr;
    const tTreeHandle objects = GetOrAddNode(HandleOf(state_.Session.WorldRoot.get()), kObjectsNodeName);
    if (!objects) return nullptr;
    const tTreeHandle copy = AddNode(objects, lastObject_->Name);
    if (!copy) return nullptr;
    for (const tTreeHandle& h : LeafHandles(HandleOf(lastObject_))) {
        const tLeaf& leaf = *LeafOf(h);
        if (leaf.Name == "X" || leaf.Name == "Y" || leaf.Name == "Z") {
            const float value = popupPosition_[leaf.Name == "X" ? 0 : leaf.Name == "Y" ? 1 : 2];
            AddSingleLeaf(copy, leaf.Name, value);
            continue;
        }
        switch (leaf.LeafKind) {
            case tLeafKind::Byte: AddByteLeaf(copy, leaf.Name, static_cast<std::uint8_t>(leaf.Value)); break;
            case tLeafKind::Int32: AddInt32Leaf(copy, leaf.Name, leaf.Value); break;
            case tLeafKind::Single: AddSingleLeaf(copy, leaf.Name, std::bit_cast<float>(leaf.Value)); break;
            case tLeafKind::String: AddFixedStringLeaf(copy, leaf.Name, leaf.Text, leaf.Value); break;
            case tLeafKind::Void: break;
        }
    }
    SetMapObject(NodeOf(copy));
    return NodeOf(copy);
}

void ObjectEditor::DeleteObjectUnderCursor() {
    tNode* node = SelectedNode();
    if (node == nullptr) return;
    ClearMapObject();
    ForgetNode(node);
    // A root is never an object; deleting it would throw.
    if (node->Parent == nullptr) return;
    tTreeHandle h = HandleOf(node);
    DeleteItem(h);
}

void ObjectEditor::ForgetNode(const tNode* node) {
    if (node == nullptr) return;
    if (Within(SelectedNode(), node) || Within(boundNode_, node)) ClearMapObject();
    if (Within(lastObject_, node)) lastObject_ = nullptr;
}

}  // namespace quarnel
