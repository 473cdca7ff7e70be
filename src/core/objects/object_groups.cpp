// The special-property groups on the property panel, the "More.." menu and lock nodes.

#include <optional>

#include "core/base/text.h"
#include "core/objects/object_editor.h"

namespace quarnel {

namespace {

tMenuItem Item(std::string caption, int action, bool enabled = true) {
    tMenuItem item;
    item.Caption = std::move(caption);
    item.Action = action;
    item.Enabled = enabled;
    return item;
}

tMenuItem Separator() {
    tMenuItem item;
    item.Separator = true;
    return item;
}

// The index goes into the table unchecked, so g must lie in 0 to kSpecialGroupCount - 1. Public
// entry points such as Specactivate test the range before they come here.
const tSpecialGroup& Group(int g) { return SpecialGroups()[static_cast<std::size_t>(g)]; }

std::string_view LeafName(const tSpecialGroup& group, int i) { return group.Leaves[static_cast<std::size_t>(i)]; }

bool Has(const tNode* node, std::string_view leaf) { return FindLeaf(*node, leaf) != nullptr; }

// Every leaf of that name, in order.
std::vector<tTreeHandle> LeavesNamed(tNode* node, std::string_view name) {
    std::vector<tTreeHandle> leaves;
    for (const tTreeHandle& h : LeafHandles(HandleOf(node))) {
        if (GetName(h) == name) leaves.push_back(h);
    }
    return leaves;
}

// The handles are gathered before the first deletion, so the loop does not walk the node's leaves
// while they are being removed.
void DeleteLeaves(tNode* node, std::string_view name) {
    // Last first: deleting a leaf moves the ones after it.
    std::vector<tTreeHandle> leaves = LeavesNamed(node, name);
    for (auto h = leaves.rbegin(); h != leaves.rend(); ++h) {
        // The edit field is released while the handle still names a live leaf; after DeleteItem
        // there would be nothing left to unbind it from.
        UnbindEdit(*h);
        DeleteItem(*h);
    }
}

// The group decides the leaf type, not the caller. The value is cut to a whole number for Int32
// and Byte leaves (2.7 is stored as 2) and has to fit the type; Void and String leaves ignore it.
void AddGroupLeaf(const tTreeHandle& node, const tSpecialGroup& group, std::string_view name, float value) {
    switch (group.LeafKind) {
        case tLeafKind::Single: AddSingleLeaf(node, name, value); break;
        case tLeafKind::Int32: AddInt32Leaf(node, name, static_cast<std::int32_t>(value)); break;
        case tLeafKind::Byte: AddByteLeaf(node, name, static_cast<std::uint8_t>(value)); break;
        case tLeafKind::Void: AddVoidLeaf(node, name); break;
        case tLeafKind::String: AddStringLeaf(node, name, ""); break;
    }
}

// The values of a list group's leaves as its field shows them.
std::string ListText(tNode* node, const tSpecialGroup& group) {
    std::string text;
    for (const tTreeHandle& h : LeavesNamed(node, group.FirstLeaf())) {
        // The space goes in front of a further entry, so string leaves "ab" and "cd" give "ab cd"
        // and a node without such leaves gives an empty text.
        if (!text.empty()) text += ' ';
        const tLeaf& leaf = *LeafOf(h);
        text += leaf.LeafKind == tLeafKind::String ? leaf.Text() : std::to_string(leaf.Value);
    }
    return text;
}

}  // namespace

// Lite keeps a group's controls made while they are hidden, so a flag tells whether it is shown.
// Elsewhere the controls exist exactly as long as the group is shown, and their pointer is the
// state.
bool ObjectEditor::GroupShown(int group) const {
    if (group < 0 || group >= kSpecialGroupCount) return false;
    if (IsLite(state_.Build)) return liteShown_[static_cast<std::size_t>(group)];
    return groups_[static_cast<std::size_t>(group)] != nullptr;
}

// Shows group g for the bound node: adds leaves where that is due, makes the controls anew, ties
// them to the leaves and lays out the whole row. List groups get a text and a change handler in
// place of bindings.
void ObjectEditor::Specactivate(int g) {
    tNode* node = boundNode_;
    if (node == nullptr || g < 0 || g >= kSpecialGroupCount) return;
    // Shown on selection nothing changes; shown from the menu it is one undo step.
    const std::optional<Step> step = panelLock_ ? std::nullopt : std::make_optional<Step>(*this, node, "More..");
    const tSpecialGroup& group = Group(g);
    const tTreeHandle h = HandleOf(node);
    if (IsLite(state_.Build)) {
        // Only "Lighting" acts there, and adds its colours at 0.
        if (g != 0) return;
        // Leaves the object already has keep their values. ShowLiteGroup runs afterwards because
        // it binds the fields to these leaves by name.
        for (int i = 0; i < group.LeafCount; ++i) {
            if (!Has(node, LeafName(group, i))) AddSingleLeaf(h, LeafName(group, i), 0);
        }
        ShowLiteGroup(0);
        return;
    }
    // Shown from the menu: the missing leaves of the group are added, so every field has one. Groups
    // shown on selection (SetMapObject) come through here only once their leaves are checked.
    if (!panelLock_ && group.Kind == tGroupKind::Fields) {
        for (int i = 0; i < group.LeafCount; ++i) {
            if (!Has(node, LeafName(group, i))) AddGroupLeaf(h, group, LeafName(group, i), group.AddedValue);
        }
    }
    // A group that is already shown is taken down first. Replacing its controls directly would
    // leave leaves bound to fields that are then destroyed.
    if (groups_[static_cast<std::size_t>(g)]) SpecdeactivateNoObjMod(g);
    groups_[static_cast<std::size_t>(g)] = panel_.CreateGroup(group.Label, group.FieldCount(), kGroupFieldWidth);
    MakeGroupFields(g);
    if (group.Kind == tGroupKind::Fields) {
        // Field i belongs to leaf i of the group's table, so the order of names in the table is
        // also the order of fields on the panel.
        for (int i = 0; i < group.FieldCount(); ++i) Bind(node, LeafName(group, i), GroupField(g, i));
    } else {
        EditControl& field = GroupField(g, 0);
        // The handler is off while the field is filled, so that showing the list cannot run
        // ListEdited, which would delete the leaves and build them again from the text.
        field.SetChangeHandler({});
        field.SetText(ListText(node, group));
        field.SetEnabled(true);
        field.SetChangeHandler([this, g] { ListEdited(g); });
    }
    // The layout comes last: it places and enables the new controls and then disables the fields
    // that found no leaf.
    Specrealign();
}

// Takes the group off the panel but leaves the object's leaves as they are. Specactivate uses it
// to rebuild a group, and Specdeactivate calls it before it deletes leaves.
void ObjectEditor::SpecdeactivateNoObjMod(int g) {
    if (g < 0 || g >= kSpecialGroupCount) return;
    auto& controls = groups_[static_cast<std::size_t>(g)];
    if (!controls) return;
    const bool lite = IsLite(state_.Build);
    const int fields = lite ? 3 : Group(g).FieldCount();
    for (int i = 0; i < fields; ++i) {
        EditControl& field = GroupField(g, i);
        if (boundNode_ != nullptr) {
            for (const auto& leaves : boundNode_->Leaves) {
                for (tLeaf& leaf : leaves) {
                    // The leaf is found by the field it is bound to, not by its name. For this
                    // boundNode_ must still be the node that the fields were bound to.
                    if (leaf.Editor() == &field) UnbindEdit(HandleOf(&leaf));
                }
            }
        }
        field.SetChangeHandler({});
    }
    // In Lite the controls are hidden and kept for the next ShowLiteGroup, so this branch has to
    // leave before the reset below.
    if (lite) {
        controls->Hide();
        liteShown_[static_cast<std::size_t>(g)] = false;
        return;
    }
    // The list of fields is emptied before the controls are destroyed. With the pointer gone
    // GroupShown reports the group as hidden, and the other groups are laid out again without it.
    groupFields_[static_cast<std::size_t>(g)].clear();
    controls.reset();
    Specrealign();
}

void ObjectEditor::Specdeactivate(int g) {
    tNode* node = boundNode_;
    if (node == nullptr || g < 0 || g >= kSpecialGroupCount) return;
    if (IsLite(state_.Build) && g != 0) return;
    // The step is opened before anything changes, so the deletions below fall into one undo step.
    // The fields are released before their leaves go.
    const Step step(*this, node, "More..");
    SpecdeactivateNoObjMod(g);
    const tSpecialGroup& group = Group(g);
    // Every leaf of the group goes, whichever of them the object holds; the list groups (the flicks
    // too) lose all their entries, so a removed group does not come back at the next selection.
    for (int i = 0; i < group.LeafCount; ++i) DeleteLeaves(node, LeafName(group, i));
}

// An index outside the groups counts as not shown and then ends at the range check in
// Specactivate.
void ObjectEditor::SpecClicked(int g) {
    if (GroupShown(g)) {
        Specdeactivate(g);
    } else {
        Specactivate(g);
    }
}

// Works in two passes, since a group's place depends on the widths of the others. Groups that are
// not shown keep an empty width list, so that list index and group index stay the same.
void ObjectEditor::Specrealign() {
    if (IsLite(state_.Build)) return;
    std::array<std::vector<int>, kSpecialGroupCount> widths;
    for (int g = 0; g < kSpecialGroupCount; ++g) {
        const auto& controls = groups_[static_cast<std::size_t>(g)];
        if (!controls) continue;
        // The bound is inclusive because control 0 is the label: a group with 3 fields has 4
        // widths.
        for (int c = 0; c <= Group(g).FieldCount(); ++c) widths[static_cast<std::size_t>(g)].push_back(controls->ControlWidth(c));
    }
    const auto places = LayOutGroups(widths);
    for (int g = 0; g < kSpecialGroupCount; ++g) {
        const auto& controls = groups_[static_cast<std::size_t>(g)];
        if (!controls) continue;
        const auto& list = places[static_cast<std::size_t>(g)];
        for (std::size_t c = 0; c < list.size(); ++c) controls->PlaceControl(static_cast<int>(c), list[c]);
        // PlaceControl enables what it places, so fields without a leaf have to be disabled after
        // it, at each new layout.
        DisableUnboundFields(g);
    }
}

void ObjectEditor::DisableUnboundFields(int g) {
    // A field whose leaf the object lacks would drop what is typed into it.
    const tSpecialGroup& group = Group(g);
    auto& controls = groups_[static_cast<std::size_t>(g)];
    if (!controls || boundNode_ == nullptr || group.Kind != tGroupKind::Fields) return;
    const int fields = IsLite(state_.Build) ? 3 : group.FieldCount();
    for (int i = 0; i < fields; ++i) {
        const tLeaf* leaf = FindLeaf(*boundNode_, LeafName(group, i));
        // Having the leaf is not enough: it must be bound to this very field. A leaf of the right
        // name that is tied to another field, or to none, leaves this one disabled.
        if (leaf == nullptr || leaf->Editor() != &GroupField(g, i)) GroupField(g, i).SetEnabled(false);
    }
}

// Relies on controls that were made beforehand; without them nothing happens and the group stays
// marked as hidden. Binding comes before DisableUnboundFields, which judges the fields by their
// bindings.
void ObjectEditor::ShowLiteGroup(int g) {
    auto& controls = groups_[static_cast<std::size_t>(g)];
    if (!controls || boundNode_ == nullptr) return;
    const tSpecialGroup& group = Group(g);
    for (int i = 0; i < 3; ++i) Bind(boundNode_, LeafName(group, i), GroupField(g, i));
    for (int c = 0; c <= 3; ++c) controls->PlaceControl(c, LiteControlPlace(g, c));
    DisableUnboundFields(g);
    liteShown_[static_cast<std::size_t>(g)] = true;
}

// Rebuilds the group's leaves from the whole text instead of comparing old and new entries. In a
// number group the words "3", "x" and "7" give the leaves 3 and 7, and the field takes the invalid
// colour; an empty text leaves no entries.
void ObjectEditor::ListEdited(int g) {
    tNode* node = boundNode_;
    if (node == nullptr || g < 0 || g >= kSpecialGroupCount || !groups_[static_cast<std::size_t>(g)]) return;
    const tSpecialGroup& group = Group(g);
    if (group.Kind == tGroupKind::Fields) return;
    EditControl& field = GroupField(g, 0);
    DeleteLeaves(node, group.FirstLeaf());
    // The colour starts out valid on each edit, so one bad word is enough to mark the field and
    // correcting it clears the mark.
    field.SetColor(kEditValid);
    const tTreeHandle h = HandleOf(node);
    // The words are views, so the text they are cut from is held in a local that lives through the
    // loop.
    const std::string text = field.GetText();
    for (const std::string_view word : ListWords(text)) {
        if (group.Kind == tGroupKind::Words) {
            AddStringLeaf(h, group.FirstLeaf(), word);
        } else if (const auto number = ParseInt32(word)) {
            AddInt32Leaf(h, group.FirstLeaf(), *number);
        } else {
            field.SetColor(kEditInvalidListWord);
        }
    }
}

EditControl* ObjectEditor::ListField(int g) {
    if (g < 0 || g >= kSpecialGroupCount || IsLite(state_.Build) || !groups_[static_cast<std::size_t>(g)]) return nullptr;
    if (Group(g).Kind == tGroupKind::Fields) return nullptr;
    // Field indexes start at the first edit field while control indexes start at the label, so
    // Field(0) is control 1.
    return &groups_[static_cast<std::size_t>(g)]->Field(0);
}

// Looks at direct children of the selected node, not deeper. The order of the result matters:
// MoreMenu numbers its entries by it and MoreMenuClicked finds the node by the same number.
std::vector<tNode*> ObjectEditor::LockNodes() const {
    std::vector<tNode*> locks;
    tNode* node = SelectedNode();
    if (node == nullptr || IsLite(state_.Build)) return locks;
    for (const auto& group : node->Children) {
        for (const auto& child : group) {
            if (child->Name() == "Lock") locks.push_back(child.get());
        }
    }
    return locks;
}

void ObjectEditor::InsertLockNode() {
    tNode* node = SelectedNode();
    if (node == nullptr || IsLite(state_.Build)) return;
    const Step step(*this, node, "Insert lock node");
    const tTreeHandle lock = AddNode(HandleOf(node), "Lock");
    if (!lock) return;
    AddInt32Leaf(lock, "Type", 0);
    AddByteLeaf(lock, "Lock 1", 0);
    AddByteLeaf(lock, "Lock 2", 0);
}

std::vector<tMenuItem> ObjectEditor::MoreMenu() {
    DropDeadReferences();
    std::vector<tMenuItem> menu;
    if (IsLite(state_.Build)) {
        const char* captions[] = {"Lighting", "Special", "Vimpherd", "Mecc shop", "Reaper shop"};
        for (int i = 0; i < 5; ++i) {
            tMenuItem item;
            item.Caption = captions[i];
            // The entries after "Lighting" carry -1, which is no group's index, so choosing them
            // switches no group.
            item.Action = i == 0 ? 0 : -1;
            item.Checked = i < 2 && liteShown_[static_cast<std::size_t>(i)];
            menu.push_back(item);
        }
        return menu;
    }
    for (int g = 0; g < kSpecialGroupCount; ++g) {
        tMenuItem item;
        item.Caption = std::string(Group(g).MenuItem);
        item.Action = g;
        item.Checked = GroupShown(g);
        menu.push_back(item);
        for (const int after : kGroupsBeforeSeparator) {
            if (after == g) menu.push_back(Separator());
        }
    }
    tMenuItem locked;
    locked.Caption = kLockedObjectsCaption;
    locked.Children.push_back(Item("Insert new", kInsertLockAction));
    locked.Children.push_back(Separator());
    locked.Children.push_back(Item("Click object to activate", -1, false));
    const auto locks = LockNodes();
    for (std::size_t i = 0; i < locks.size(); ++i) {
        // The position is coded into the action: the third lock, i = 2, gets kFirstLockAction + 2,
        // and MoreMenuClicked subtracts the base again.
        locked.Children.push_back(Item("Object", kFirstLockAction + static_cast<int>(i)));
    }
    menu.push_back(locked);
    return menu;
}

void ObjectEditor::MoreMenuClicked(int action) {
    DropDeadReferences();
    if (action >= 0 && action < kSpecialGroupCount) {
        SpecClicked(action);
    } else if (action == kInsertLockAction) {
        InsertLockNode();
    } else if (action >= kFirstLockAction) {
        // The list is read again at the click, and the index is checked against it, because the
        // locks may have changed since the menu was built.
        const auto locks = LockNodes();
        const auto index = static_cast<std::size_t>(action - kFirstLockAction);
        if (index < locks.size()) SetMapObject(locks[index]);
    }
}

}  // namespace quarnel
