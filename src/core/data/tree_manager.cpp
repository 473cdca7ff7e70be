#include "core/data/tree_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "core/base/text.h"

namespace quarnel {

FatalError::FatalError() : TreeError(kFatalErrorText) {}

const std::string tTreeItem::kNoText;

// Sets what items keep in their arena.
struct tTreeAccess {
    // A node named by its schema label; a leaf's name comes from its owner's schema by its group anyway.
    static void SetLabel(tTreeItem& item, const std::string& label) {
        if (!(item.flags_ & tTreeItem::kLeaf)) static_cast<tNode&>(item).name_ = &label;
    }
    static void SetOwnName(tTreeItem& item, std::string_view name) {
        tItemExtra& extra = Extra(item);
        extra.Name = std::string(name);
        item.flags_ |= tTreeItem::kOwnName;
        if (!(item.flags_ & tTreeItem::kLeaf)) static_cast<tNode&>(item).name_ = &extra.Name;
    }
    static tItemExtra& Extra(tTreeItem& item) {
        item.flags_ |= tTreeItem::kHasExtra;
        return ArenaOf(&item)->ExtraOf(&item);
    }
    static tItemExtra* FindExtra(const tTreeItem& item) {
        return (item.flags_ & tTreeItem::kHasExtra) ? ArenaOf(&item)->FindExtra(&item) : nullptr;
    }
    static void EraseExtra(tTreeItem& item) {
        if (item.flags_ & tTreeItem::kHasExtra) ArenaOf(&item)->EraseExtra(&item);
        item.flags_ &= static_cast<std::uint8_t>(~(tTreeItem::kHasExtra | tTreeItem::kOwnName));
    }
    static bool OwnName(const tTreeItem& item) { return (item.flags_ & tTreeItem::kOwnName) != 0; }
};

const std::string& tTreeItem::Name() const {
    if (!(flags_ & kLeaf)) return *static_cast<const tNode*>(this)->name_;
    if (flags_ & kOwnName) return tTreeAccess::FindExtra(*this)->Name;
    const tNode* owner = static_cast<const tLeaf*>(this)->Owner;
    if (owner == nullptr || owner->Definition == nullptr) return kNoText;
    return owner->Definition->Leaves[Group].Label;
}

namespace {

// Disables the leaf's edit and drops the binding.
void ReleaseEditor(tLeaf& leaf) {
    tItemExtra* extra = tTreeAccess::FindExtra(leaf);
    if (extra == nullptr || extra->Editor == nullptr) return;
    extra->Editor->SetEnabled(false);
    extra->Editor->SetChangeHandler({});
    extra->Editor = nullptr;
}

// The name of an item added under a schema entry is the entry's label; without a schema it has its own.
void Name(tTreeItem& item, const std::string* label, std::string_view name) {
    if (label != nullptr) {
        tTreeAccess::SetLabel(item, *label);
    } else {
        tTreeAccess::SetOwnName(item, name);
    }
}

// A node in `arena`, or in an arena of its own when it is nullptr.
std::unique_ptr<tNode> MakeNode(tTreeArena* arena, const std::string* label, std::string_view name,
                                const tDTDNode* definition, tNode* parent, MessageSink* sink) {
    std::unique_ptr<tNode> node(new (arena) tNode);
    Name(*node, label, name);
    node->Definition = definition;
    node->Parent = parent;
    node->Sink = sink;
    node->Leaves.resize(definition ? definition->Leaves.size() : 1);
    node->Children.resize(definition ? definition->SubNodes.size() : 1);
    return node;
}

tNode& NodeRef(const tTreeHandle& h) {
    if (h.Item == nullptr || !h.IsNode) throw FatalError();
    return *static_cast<tNode*>(h.Item);
}

tLeaf& LeafRef(const tTreeHandle& h) {
    if (h.Item == nullptr || h.IsNode) throw FatalError();
    return *static_cast<tLeaf*>(h.Item);
}

tLeaf& LeafOfKind(const tTreeHandle& h, tLeafKind kind) {
    tLeaf& leaf = LeafRef(h);
    if (leaf.LeafKind != kind) throw FatalError();
    return leaf;
}

tTreeHandle LeafHandle(tLeaf* leaf) {
    tTreeHandle h;
    h.Item = leaf;
    h.IsNode = false;
    return h;
}

void Report(const tNode& node, const std::string& text) {
    if (node.Sink != nullptr) node.Sink->WriteMessage(text);
}

bool IsSingleEntry(tDTDCount count) { return count == tDTDCount::Once || count == tDTDCount::Optional; }

// The leaf group for a new leaf under schema entry `entry`, or -1 (with the console message) when the
// schema refuses it.
int LeafGroupFor(tNode& node, int entry, std::string_view label) {
    if (node.Definition == nullptr) return 0;
    if (entry < 0) {
        Report(node, "Error: no matching leaf found: " + node.Name() + " -> " + std::string(label));
        return -1;
    }
    if (IsSingleEntry(node.Definition->Leaves[static_cast<std::size_t>(entry)].Count) &&
        !node.Leaves.GroupEmpty(static_cast<std::size_t>(entry))) {
        Report(node, "Error: too many leaves");
        return -1;
    }
    return entry;
}

tTreeHandle AddLeaf(const tTreeHandle& h, std::string_view label, tLeafKind kind, std::int32_t value,
                    std::string_view text) {
    if (h.Item == nullptr || !h.IsNode) return {};
    const tNode& node = *static_cast<tNode*>(h.Item);
    const int entry = node.Definition != nullptr ? node.Definition->LastLeaf(label) : 0;
    return AddLeafOfEntry(h, entry, label, kind, value, text);
}

// The first item of that name, or nullptr.
template <typename Item>
Item* FirstNamed(const tTreeGroups<Item>& groups, std::string_view name) {
    for (const auto& item : groups.Items()) {
        if (item->Name() == name) return item.get();
    }
    return nullptr;
}

// Finds `item` among the items, trying the remembered place first.
template <typename Item>
bool Locate(const tTreeGroups<Item>& groups, const tTreeItem* item, std::size_t& index) {
    const auto items = groups.Items();
    if (index < items.size() && items[index].get() == item) return true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item) {
            index = i;
            return true;
        }
    }
    return false;
}

void StartSearch(tTreeHandle& h) {
    h.Home = &NodeRef(h);
    h.FirstStep = true;
}

template <typename Item>
bool SearchStep(tTreeHandle& h, bool leaves, const char* failure) {
    if (h.Home == nullptr || h.Item == nullptr) throw FatalError();
    tNode& home = *h.Home;
    const tTreeGroups<Item>* groups = nullptr;
    if constexpr (std::is_same_v<Item, tLeaf>) {
        groups = &home.Leaves;
    } else {
        groups = &home.Children;
    }
    bool found = false;
    bool lost = false;
    if (h.FirstStep) {
        h.SearchIndex = 0;
        found = groups->ItemCount() > 0;
    } else {
        const bool on_item = leaves ? !h.IsNode : h.Item != &home;
        if (!on_item) throw FatalError();
        if (Locate(*groups, h.Item, h.SearchIndex)) {
            found = ++h.SearchIndex < groups->ItemCount();
        } else {
            lost = true;
        }
    }
    h.FirstStep = false;
    if (found) {
        h.Item = groups->Items()[h.SearchIndex].get();
        h.SearchGroup = h.Item->Group;
        h.IsNode = !leaves;
        return true;
    }
    h.Item = &home;
    h.IsNode = true;
    if (lost) Report(home, failure);
    return false;
}

std::string Report(const tTreeHandle& h, bool nodes) {
    const tNode& node = *h.Home;
    std::string lines;
    const std::size_t groups = nodes ? node.Children.size() : node.Leaves.size();
    for (std::size_t g = 0; g < groups && g < h.ScanCounters.size(); ++g) {
        const std::size_t size = nodes ? node.Children[g].size() : node.Leaves[g].size();
        const int counter = h.ScanCounters[g];
        if (counter >= 0 && static_cast<std::size_t>(counter) == size) continue;
        std::string label;
        if (node.Definition != nullptr) {
            label = nodes ? node.Definition->SubNodes[g].Label : node.Definition->Leaves[g].Label;
        }
        lines += (counter < 0 ? "Untouched: " : "Unfinished: ") + label + "\r\n";
    }
    if (lines.empty()) return lines;
    return (nodes ? "ScanNode debug report\r\nThe following nodes were not scanned:\r\n"
                  : "ScanLeaf debug report\r\n\r\nThe following leaves were not scanned:\r\n\r\n") +
           lines;
}

void StartScan(tTreeHandle& h, bool nodes) {
    tNode& node = NodeRef(h);
    h.ScanMode = nodes ? tScanMode::ScanNodes : tScanMode::ScanLeaves;
    h.ScanCounters.assign(nodes ? node.Children.size() : node.Leaves.size(), -1);
    h.Home = &node;
}

bool ScanStep(tTreeHandle& h, std::string_view label, bool nodes) {
    const tScanMode at_home = nodes ? tScanMode::ScanNodes : tScanMode::ScanLeaves;
    const tScanMode at_item = nodes ? tScanMode::ScanNodesAtChild : tScanMode::ScanLeavesAtLeaf;
    if (h.Item == nullptr || h.Home == nullptr) throw FatalError();
    if (h.ScanMode == at_item) {
        h.Item = h.Home;
        h.IsNode = true;
        h.ScanMode = at_home;
    }
    if (h.ScanMode != at_home || !h.IsNode) throw FatalError();
    tNode& node = *h.Home;
    if (node.Definition == nullptr) return false;  // labels come from the schema
    const int group = nodes ? node.Definition->FirstSubNode(label) : node.Definition->FirstLeaf(label);
    if (group < 0) return false;
    int& counter = h.ScanCounters[static_cast<std::size_t>(group)];
    if (counter < 0) counter = 0;
    const auto g = static_cast<std::size_t>(group);
    const auto i = static_cast<std::size_t>(counter);
    if (nodes) {
        const auto entries = node.Children[g];
        if (i >= entries.size()) return false;
        h.Item = entries[i].get();
        h.IsNode = true;
    } else {
        const auto entries = node.Leaves[g];
        if (i >= entries.size()) return false;
        h.Item = entries[i].get();
        h.IsNode = false;
    }
    ++counter;
    h.ScanMode = at_item;
    return true;
}

void EndScanState(tTreeHandle& h) {
    h.Item = h.Home;
    h.IsNode = true;
    h.ScanMode = tScanMode::ScanNone;
    h.ScanCounters.clear();
}

// Finds the item among the groups, takes it out and says where it stood.
template <typename Item>
std::unique_ptr<Item> TakeFrom(tTreeGroups<Item>& groups, const tTreeItem* item, std::size_t* group = nullptr,
                               std::size_t* index = nullptr) {
    const auto items = groups.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() != item) continue;
        const std::size_t g = item->Group;
        const auto entries = groups[g];
        if (group != nullptr) *group = g;
        if (index != nullptr) *index = static_cast<std::size_t>(&items[i] - entries.begin());
        return entries.take(&items[i]);
    }
    throw FatalError();
}

}  // namespace

const std::string& tTreeItem::Description() const {
    const tItemExtra* extra = tTreeAccess::FindExtra(*this);
    return extra != nullptr ? extra->Description : kNoText;
}

const std::string& tLeaf::Text() const {
    const tItemExtra* extra = tTreeAccess::FindExtra(*this);
    return extra != nullptr ? extra->Text : kNoText;
}

void tLeaf::SetText(std::string_view text) {
    if (text.empty() && !(flags_ & kHasExtra)) return;
    tTreeAccess::Extra(*this).Text = std::string(text);
}

EditControl* tLeaf::Editor() const {
    const tItemExtra* extra = tTreeAccess::FindExtra(*this);
    return extra != nullptr ? extra->Editor : nullptr;
}

// A freed leaf must not stay reachable from its edit's change handler.
tLeaf::~tLeaf() {
    ReleaseEditor(*this);
    tTreeAccess::EraseExtra(*this);
}

// A root that holds everything its arena made takes the arena along without visiting its items;
// otherwise the items go one by one, and the memory of a root's items is not reused.
tNode::~tNode() {
    tTreeArena* arena = ArenaOf(this);
    if (arena->HoldsOnlyTreeOf()) {
        arena->DropAllButOne();
        Leaves.Abandon();
        Children.Abandon();
        return;
    }
    arena->Closing(this);
    Children.Clear();
    Leaves.Clear();
    tTreeAccess::EraseExtra(*this);
}

tTree NewTree(std::string_view name, const tDTDNode* definition, MessageSink& sink) {
    tTreeArena* arena = tTreeArena::Create();
    tTree root = MakeNode(arena, nullptr, name, definition, nullptr, &sink);
    arena->SetRoot(root.get());
    return root;
}

tTreeHandle HandleOf(tLeaf* leaf) { return LeafHandle(leaf); }

tTreeHandle HandleOf(tNode* node) {
    if (node == nullptr) throw FatalError();
    tTreeHandle h;
    h.Item = node;
    return h;
}

tNode* NodeOf(const tTreeHandle& h) { return &NodeRef(h); }
tLeaf* LeafOf(const tTreeHandle& h) { return &LeafRef(h); }

bool IsNode(const tTreeHandle& h) { return h.IsNode; }

const std::string& GetName(const tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    return h.Item->Name();
}

void SetName(const tTreeHandle& h, std::string_view name) {
    if (h.Item == nullptr) throw FatalError();
    tTreeAccess::SetOwnName(*h.Item, name);
}

const std::string& GetDescription(const tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    return h.Item->Description();
}

void SetDescription(const tTreeHandle& h, std::string_view description) {
    if (h.Item == nullptr) throw FatalError();
    if (description.empty() && h.Item->Description().empty()) return;
    tTreeAccess::Extra(*h.Item).Description = std::string(description);
}

tTreeHandle GetParent(const tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    tNode* parent = h.IsNode ? static_cast<tNode*>(h.Item)->Parent : static_cast<tLeaf*>(h.Item)->Owner;
    if (parent == nullptr) throw FatalError();
    return HandleOf(parent);
}

tTreeHandle AddNode(const tTreeHandle& h, std::string_view label) {
    if (h.Item == nullptr || !h.IsNode) return {};
    const tNode& node = *static_cast<tNode*>(h.Item);
    return AddNodeOfEntry(h, node.Definition != nullptr ? node.Definition->LastSubNode(label) : 0, label);
}

tTreeHandle AddNodeOfEntry(const tTreeHandle& h, int entry, std::string_view label) {
    if (h.Item == nullptr || !h.IsNode) return {};
    tNode& node = *static_cast<tNode*>(h.Item);
    std::size_t group = 0;
    const tDTDNode* definition = nullptr;
    const std::string* name = nullptr;
    if (node.Definition != nullptr) {
        if (entry < 0) {
            Report(node, "Error: unable to create child due to missing dtd entry: " + node.Name() + " -> " +
                             std::string(label));
            return {};
        }
        group = static_cast<std::size_t>(entry);
        const auto& sub = node.Definition->SubNodes[group];
        if (IsSingleEntry(sub.Count) && !node.Children.GroupEmpty(group)) {
            Report(node, "Error: unable to create child due to limited entry capacity: " + node.Name() + " -> " +
                             std::string(label));
            return {};
        }
        definition = sub.Definition;
        name = &sub.Label;
    }
    auto child = MakeNode(ArenaOf(&node), name, label, definition, &node, node.Sink);
    tNode* raw = child.get();
    node.Children.Add(group, std::move(child));
    return HandleOf(raw);
}

tTreeHandle GetOrAddNode(const tTreeHandle& h, std::string_view name) {
    if (tNode* child = FirstNamed(NodeRef(h).Children, name)) return HandleOf(child);
    return AddNode(h, name);
}

tTreeHandle AddLeafOfEntry(const tTreeHandle& h, int entry, std::string_view label, tLeafKind kind,
                           std::int32_t value, std::string_view text) {
    if (h.Item == nullptr || !h.IsNode) return {};
    tNode& node = *static_cast<tNode*>(h.Item);
    const int group = LeafGroupFor(node, entry, label);
    if (group < 0) return {};
    std::unique_ptr<tLeaf> leaf(new (ArenaOf(&node)) tLeaf);
    if (node.Definition == nullptr) tTreeAccess::SetOwnName(*leaf, label);
    leaf->LeafKind = kind;
    leaf->Value = value;
    if (!text.empty()) leaf->SetText(text);
    leaf->Owner = &node;
    tLeaf* raw = leaf.get();
    node.Leaves.Add(static_cast<std::size_t>(group), std::move(leaf));
    return LeafHandle(raw);
}

tTreeHandle AddByteLeaf(const tTreeHandle& h, std::string_view label, std::uint8_t value) {
    return AddLeaf(h, label, tLeafKind::Byte, value, {});
}
tTreeHandle AddInt32Leaf(const tTreeHandle& h, std::string_view label, std::int32_t value) {
    return AddLeaf(h, label, tLeafKind::Int32, value, {});
}
tTreeHandle AddSingleLeaf(const tTreeHandle& h, std::string_view label, float value) {
    return AddLeaf(h, label, tLeafKind::Single, std::bit_cast<std::int32_t>(value), {});
}
tTreeHandle AddStringLeaf(const tTreeHandle& h, std::string_view label, std::string_view text) {
    return AddLeaf(h, label, tLeafKind::String, -1, text);
}
tTreeHandle AddFixedStringLeaf(const tTreeHandle& h, std::string_view label, std::string_view text, int limit) {
    return AddLeaf(h, label, tLeafKind::String, limit, text);
}
tTreeHandle AddVoidLeaf(const tTreeHandle& h, std::string_view label) {
    return AddLeaf(h, label, tLeafKind::Void, 0, {});
}

tLeafKind GetLeafKind(const tTreeHandle& h) { return LeafRef(h).LeafKind; }
std::uint8_t GetByte(const tTreeHandle& h) {
    return static_cast<std::uint8_t>(LeafOfKind(h, tLeafKind::Byte).Value);
}
std::int32_t GetInt32(const tTreeHandle& h) { return LeafOfKind(h, tLeafKind::Int32).Value; }
float GetSingle(const tTreeHandle& h) { return std::bit_cast<float>(LeafOfKind(h, tLeafKind::Single).Value); }
const std::string& GetString(const tTreeHandle& h) { return LeafOfKind(h, tLeafKind::String).Text(); }
int GetStringLimit(const tTreeHandle& h) { return LeafOfKind(h, tLeafKind::String).Value; }

void SetSingle(const tTreeHandle& h, float value) {
    LeafOfKind(h, tLeafKind::Single).Value = std::bit_cast<std::int32_t>(value);
}

void SetString(const tTreeHandle& h, std::string_view text) {
    tLeaf& leaf = LeafOfKind(h, tLeafKind::String);
    if (leaf.Value >= 0 && text.size() > static_cast<std::size_t>(leaf.Value)) throw FatalError();
    leaf.SetText(text);
}

tTreeHandle GetLeaf(const tTreeHandle& h, std::string_view name) {
    if (tLeaf* leaf = FirstNamed(NodeRef(h).Leaves, name)) return LeafHandle(leaf);
    throw TreeError("Child leaf \"" + std::string(name) + "\" does not exist");
}

tTreeHandle GetNode(const tTreeHandle& h, std::string_view name) {
    if (tNode* child = FirstNamed(NodeRef(h).Children, name)) return HandleOf(child);
    throw TreeError("Child node \"" + std::string(name) + "\" does not exist");
}

bool HasLeaf(const tTreeHandle& h, std::string_view name) { return FirstNamed(NodeRef(h).Leaves, name) != nullptr; }
bool HasNode(const tTreeHandle& h, std::string_view name) { return FirstNamed(NodeRef(h).Children, name) != nullptr; }

const tLeaf* FindLeaf(const tNode& node, std::string_view name) { return FirstNamed(node.Leaves, name); }
const tNode* FindNode(const tNode& node, std::string_view name) { return FirstNamed(node.Children, name); }

std::vector<tTreeHandle> LeafHandles(const tTreeHandle& h) {
    std::vector<tTreeHandle> leaves;
    const auto items = NodeRef(h).Leaves.Items();
    leaves.reserve(items.size());
    for (const auto& leaf : items) leaves.push_back(LeafHandle(leaf.get()));
    return leaves;
}

std::vector<tTreeHandle> ChildHandles(const tTreeHandle& h) {
    std::vector<tTreeHandle> children;
    const auto items = NodeRef(h).Children.Items();
    children.reserve(items.size());
    for (const auto& child : items) children.push_back(HandleOf(child.get()));
    return children;
}

int CountNodes(const tTreeHandle& h) { return static_cast<int>(NodeRef(h).Children.ItemCount()); }
int CountLeaves(const tTreeHandle& h) { return static_cast<int>(NodeRef(h).Leaves.ItemCount()); }

void StartSearchLeaf(tTreeHandle& h) { StartSearch(h); }

bool SearchLeaf(tTreeHandle& h) {
    return SearchStep<tLeaf>(h, true, "Error: SearchLeaf was unable to complete correctly");
}

void StartSearchNode(tTreeHandle& h) { StartSearch(h); }

bool SearchNode(tTreeHandle& h) {
    return SearchStep<tNode>(h, false, "Error: SearchNode was unable to complete correctly");
}

void StartScanNode(tTreeHandle& h) { StartScan(h, true); }
bool ScanNode(tTreeHandle& h, std::string_view label) { return ScanStep(h, label, true); }
void StartScanLeaf(tTreeHandle& h) { StartScan(h, false); }
bool ScanLeaf(tTreeHandle& h, std::string_view label) { return ScanStep(h, label, false); }

std::string EndScan(tTreeHandle& h) {
    const bool nodes = h.ScanMode == tScanMode::ScanNodes || h.ScanMode == tScanMode::ScanNodesAtChild;
    const bool leaves = h.ScanMode == tScanMode::ScanLeaves || h.ScanMode == tScanMode::ScanLeavesAtLeaf;
    if ((!nodes && !leaves) || h.Home == nullptr) throw FatalError();
    std::string report = Report(h, nodes);
    EndScanState(h);
    return report;
}

void AbortScan(tTreeHandle& h) {
    if (h.ScanMode == tScanMode::ScanNone || h.Home == nullptr) throw FatalError();
    EndScanState(h);
}

namespace {

void CopyTexts(const tTreeItem& from, tTreeItem& to) {
    if (tTreeAccess::OwnName(from)) {
        tTreeAccess::SetOwnName(to, from.Name());
    } else {
        tTreeAccess::SetLabel(to, from.Name());
    }
    if (!from.Description().empty()) tTreeAccess::Extra(to).Description = from.Description();
}

// A copy of `node` and everything below it in `arena` (an arena of its own when it is nullptr).
std::unique_ptr<tNode> CopyNodeIn(tTreeArena* arena, const tNode& node, tNode* parent) {
    std::unique_ptr<tNode> copy(new (arena) tNode);
    CopyTexts(node, *copy);
    copy->Definition = node.Definition;
    copy->Sink = node.Sink;
    copy->Parent = parent;
    copy->Leaves.resize(node.Leaves.size());
    for (const auto& leaf : node.Leaves.Items()) copy->Leaves.Add(leaf->Group, CopyLeaf(*leaf, copy.get()));
    copy->Children.resize(node.Children.size());
    tTreeArena* here = ArenaOf(copy.get());
    for (const auto& child : node.Children.Items()) {
        copy->Children.Add(child->Group, CopyNodeIn(here, *child, copy.get()));
    }
    return copy;
}

}  // namespace

std::unique_ptr<tLeaf> CopyLeaf(const tLeaf& leaf, tNode* owner) {
    std::unique_ptr<tLeaf> copy(new (owner != nullptr ? ArenaOf(owner) : nullptr) tLeaf);
    CopyTexts(leaf, *copy);
    // A copy named by its group names itself the same only under a node of the same schema.
    const bool same_schema = owner != nullptr && leaf.Owner != nullptr && owner->Definition != nullptr &&
                             owner->Definition == leaf.Owner->Definition;
    if (!same_schema && !tTreeAccess::OwnName(*copy)) tTreeAccess::SetOwnName(*copy, leaf.Name());
    copy->LeafKind = leaf.LeafKind;
    copy->Value = leaf.Value;
    copy->SetText(leaf.Text());
    copy->Owner = owner;
    copy->Group = leaf.Group;
    return copy;
}

tTree CopyTree(const tNode& root) {
    tTree copy = CopyNodeIn(nullptr, root, nullptr);
    ArenaOf(copy.get())->SetRoot(copy.get());
    return copy;
}

std::unique_ptr<tNode> CopySubtree(const tNode& node, tNode* parent) {
    return CopyNodeIn(parent != nullptr ? ArenaOf(parent) : nullptr, node, parent);
}

void DeleteItem(tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    if (!h.IsNode) {
        tLeaf& leaf = *static_cast<tLeaf*>(h.Item);
        TakeFrom(leaf.Owner->Leaves, &leaf).reset();
    } else {
        tNode& node = *static_cast<tNode*>(h.Item);
        if (node.Parent == nullptr) throw FatalError();
        TakeFrom(node.Parent->Children, &node).reset();
    }
    h = tTreeHandle{};
}

namespace {

// A detached item may outlive the fields bound to it.
void ReleaseEditors(tNode& node) {
    for (const auto& leaf : node.Leaves.Items()) ReleaseEditor(*leaf);
    for (const auto& child : node.Children.Items()) ReleaseEditors(*child);
}

template <typename Item>
void PutInto(tTreeGroups<Item>& groups, std::unique_ptr<Item> item, std::size_t group, std::size_t index) {
    const auto entries = groups[group];
    entries.insert(entries.begin() + std::min(index, entries.size()), std::move(item));
}

}  // namespace

tDetachedItem DetachItem(tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    tDetachedItem detached;
    if (!h.IsNode) {
        tLeaf& leaf = *static_cast<tLeaf*>(h.Item);
        detached.Parent = leaf.Owner;
        detached.Leaf = TakeFrom(leaf.Owner->Leaves, &leaf, &detached.Group, &detached.Index);
        ReleaseEditor(*detached.Leaf);
        // Out of its node the leaf keeps its name, whatever becomes of the node.
        if (!tTreeAccess::OwnName(leaf)) tTreeAccess::SetOwnName(leaf, leaf.Name());
    } else {
        tNode& node = *static_cast<tNode*>(h.Item);
        if (node.Parent == nullptr) throw FatalError();
        detached.Parent = node.Parent;
        detached.Node = TakeFrom(node.Parent->Children, &node, &detached.Group, &detached.Index);
        ReleaseEditors(*detached.Node);
    }
    h = tTreeHandle{};
    return detached;
}

tTreeHandle AttachItem(tDetachedItem& item) {
    if (item.Parent == nullptr || !item) throw FatalError();
    tNode& parent = *item.Parent;
    // Checked before anything moves, so a refused item stays whole.
    if (item.Group >= (item.Leaf ? parent.Leaves.size() : parent.Children.size())) throw FatalError();
    tTreeHandle h;
    if (item.Leaf) {
        item.Leaf->Owner = &parent;
        h = HandleOf(item.Leaf.get());
        PutInto(parent.Leaves, std::move(item.Leaf), item.Group, item.Index);
    } else {
        item.Node->Parent = &parent;
        h = HandleOf(item.Node.get());
        PutInto(parent.Children, std::move(item.Node), item.Group, item.Index);
    }
    item = tDetachedItem{};
    return h;
}

void BindEdit(const tTreeHandle& h, EditControl& edit) {
    tLeaf& leaf = LeafRef(h);
    if (leaf.Editor() != nullptr) throw FatalError();
    tTreeAccess::Extra(leaf).Editor = &edit;
    edit.SetEnabled(false);
    edit.SetChangeHandler({});
    tLeaf* target = &leaf;
    auto handler = [target]() {
        EditControl* editor = target->Editor();
        if (editor == nullptr) return;
        const std::string text = editor->GetText();
        bool valid = false;
        switch (target->LeafKind) {
            case tLeafKind::Byte:
                if (const auto value = ParseInteger(text); value && *value >= 0 && *value <= 255) {
                    target->Value = static_cast<std::int32_t>(*value);
                    valid = true;
                }
                break;
            case tLeafKind::Int32:
                if (const auto value = ParseInt32(text)) {
                    target->Value = *value;
                    valid = true;
                }
                break;
            case tLeafKind::String:
                if (target->Value < 0 || text.size() <= static_cast<std::size_t>(target->Value)) {
                    target->SetText(text);
                    valid = true;
                }
                break;
            case tLeafKind::Single:
                if (const auto value = ParseSingle(text)) {
                    target->Value = std::bit_cast<std::int32_t>(*value);
                    valid = true;
                }
                break;
            case tLeafKind::Void: break;
        }
        editor->SetColor(valid ? kEditValid : kEditInvalidLeaf);
    };
    switch (leaf.LeafKind) {
        case tLeafKind::Byte:
        case tLeafKind::Int32: edit.SetText(std::to_string(leaf.Value)); break;
        case tLeafKind::String: edit.SetText(leaf.Text()); break;
        case tLeafKind::Single: edit.SetText(FormatSingle(std::bit_cast<float>(leaf.Value))); break;
        case tLeafKind::Void: edit.SetText(""); return;
    }
    edit.SetEnabled(true);
    edit.SetChangeHandler(handler);
}

void UnbindEdit(const tTreeHandle& h) { ReleaseEditor(LeafRef(h)); }

EditControl* BoundEdit(const tTreeHandle& h) { return LeafRef(h).Editor(); }

std::string FormatSingle(float x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    const double wide = x;
    char buffer[400];
    if (std::fabs(x) < 0.001f || std::fabs(x) >= 10000000.0f) {
        // " d.ddddddddE+dddd": a sign position, eight decimals, a four-digit exponent.
        std::snprintf(buffer, sizeof buffer, "%.8E", std::fabs(wide));
        std::string text(buffer);
        const auto e = text.find('E');
        const char sign = text[e + 1];
        const int exponent = std::stoi(text.substr(e + 2));
        std::snprintf(buffer, sizeof buffer, "%c%sE%c%04d", x < 0 ? '-' : ' ', text.substr(0, e).c_str(), sign, exponent);
        return buffer;
    }
    float p = x;
    int n = 0;
    while (std::fabs(p) > 10.0f) {
        p /= 10.0f;
        ++n;
    }
    while (std::fabs(p) < 1.0f) {
        p *= 10.0f;
        --n;
    }
    const int decimals = n >= 0 ? 8 - n : 9 - n;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, wide);
    return buffer;
}

}  // namespace quarnel
