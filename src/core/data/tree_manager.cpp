/*
 * Builds, reads, searches, copies and edits trees of nodes and typed leaves through handles, where
 * a leaf handle remembers its node, an index and a shift count. A call resolves its handle to the
 * live item first and then works on the node's group arrays, while names, texts, descriptions and
 * edit bindings lie in the arena and are reached through tTreeAccess. Inserting among leaves or
 * removing one is logged for the owner, and leaf handles replay that log to find their leaf again.
 * Searches and scans use the handle itself as the cursor, so a Start call must come before the
 * steps, and EndScan or AbortScan closes a scan. A schema, where a node has one, decides the
 * names, the groups and whether an entry takes a second item.
 */
#include "core/data/tree_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "core/base/text.h"

namespace quarnel {

FatalError::FatalError() : TreeError(kFatalErrorText) {}

// Name, Text and Description return references, so an item that keeps nothing needs a string that
// outlives the call; they all share this one.
const std::string tTreeItem::kNoText;

// Sets what items keep in their arena.
struct tTreeAccess {
    // A node named by its schema label; a leaf's name comes from its owner's schema by its group anyway.
    static void SetLabel(tTreeItem& item, const std::string& label) {
        // The node keeps the address of the label, not a copy, so the string must outlive the
        // node. Passing a temporary here would leave name_ dangling.
        if (!(item.flags_ & tTreeItem::kLeaf)) static_cast<tNode&>(item).name_ = &label;
    }
    static void SetOwnName(tTreeItem& item, std::string_view name) {
        tItemExtra& extra = Extra(item);
        // The new string is built before the old one is replaced, so `name` may be a view of the
        // very name it replaces.
        extra.Name = std::string(name);
        item.flags_ |= tTreeItem::kOwnName;
        // A node's name_ points into its own extra from here on, so that extra has to stay at its
        // address as long as the node is named by it.
        if (!(item.flags_ & tTreeItem::kLeaf)) static_cast<tNode&>(item).name_ = &extra.Name;
    }
    static tTreeArena* ArenaOfItem(const tTreeItem& item) {
        return (item.flags_ & tTreeItem::kLeaf) ? static_cast<const tLeaf&>(item).Arena() : ArenaOf(&item);
    }
    // Gets the item's extra for writing and sets the flag that FindExtra tests first. Code that
    // merely reads should use FindExtra, which leaves an item without an extra as it is.
    static tItemExtra& Extra(tTreeItem& item) {
        item.flags_ |= tTreeItem::kHasExtra;
        return ArenaOfItem(item)->ExtraOf(&item);
    }
    static tItemExtra* FindExtra(const tTreeItem& item) {
        return (item.flags_ & tTreeItem::kHasExtra) ? ArenaOfItem(item)->FindExtra(&item) : nullptr;
    }
    static void EraseExtra(tTreeItem& item) {
        if (item.flags_ & tTreeItem::kHasExtra) ArenaOfItem(item)->EraseExtra(&item);
        // Both flags go together: a leaf with kOwnName but no extra would make LeafName follow a
        // null pointer. A leaf falls back to its schema name afterwards, but a node's name_ is not
        // reset here.
        item.flags_ &= static_cast<std::uint8_t>(~(tTreeItem::kHasExtra | tTreeItem::kOwnName));
    }
    static bool OwnName(const tTreeItem& item) { return (item.flags_ & tTreeItem::kOwnName) != 0; }
    static std::uint32_t LeafShifts(const tNode& node) { return node.leafShifts_; }
    static bool HasExtra(const tTreeItem& item) { return (item.flags_ & tTreeItem::kHasExtra) != 0; }
    // The item no longer has an extra (it went elsewhere).
    static void ForgetExtra(tTreeItem& item) {
        item.flags_ &= static_cast<std::uint8_t>(~(tTreeItem::kHasExtra | tTreeItem::kOwnName));
    }
    // The flags that say what the extra holds, carried to where a leaf's value goes.
    static void CopyExtraFlags(const tTreeItem& from, tTreeItem& to) {
        // Just these two bits are carried over. The upper bits of a leaf's flags hold the size of
        // the block it stands in, and taking those from `from` would make Owner() of the target
        // look at a wrong address.
        constexpr std::uint8_t kExtraFlags = tTreeItem::kHasExtra | tTreeItem::kOwnName;
        to.flags_ = static_cast<std::uint8_t>((to.flags_ & ~kExtraFlags) | (from.flags_ & kExtraFlags));
    }
    // The name a leaf has under its owner's schema entry, or nullptr.
    static const std::string* SchemaName(const tNode& owner, const tLeaf& leaf) {
        // A leaf's group number is the index of its schema entry, so the label is found without a
        // search. Without a schema, or with a group past its entries, there is no such name and
        // LeafName gives the empty text.
        if (owner.Definition == nullptr || leaf.Group >= owner.Definition->Leaves.size()) return nullptr;
        return &owner.Definition->Leaves[leaf.Group].Label;
    }
    static const std::string& LeafName(const tNode* owner, const tLeaf& leaf) {
        if (leaf.flags_ & tTreeItem::kOwnName) return FindExtra(leaf)->Name;
        const std::string* name = owner != nullptr ? SchemaName(*owner, leaf) : nullptr;
        return name != nullptr ? *name : tTreeItem::kNoText;
    }
};

const std::string& tTreeItem::Name() const {
    if (!(flags_ & kLeaf)) return *static_cast<const tNode*>(this)->name_;
    const auto& leaf = static_cast<const tLeaf&>(*this);
    // With a name of its own the leaf's owner is not needed, so it is not looked up. A lone leaf
    // has a null owner and gets the empty text unless it has its own name.
    return tTreeAccess::LeafName((flags_ & kOwnName) ? nullptr : leaf.Owner(), leaf);
}

tTreeArena* tLeaf::Arena() const {
    // Up to the largest block size the arena is found from the leaf's own address. A bigger block
    // does not allow that, so the way goes through the owner word at the block's start and the
    // owner's arena.
    return BlockShift() <= tTreeArena::kLargestBlockShift ? tTreeArena::Of(this) : ArenaOf(Owner());
}

namespace {

// Disables the leaf's edit and drops the binding.
void ReleaseEditor(tLeaf& leaf) {
    tItemExtra* extra = tTreeAccess::FindExtra(leaf);
    if (extra == nullptr || extra->Editor == nullptr) return;
    // The control is called here, so it must still exist when its leaf is unbound or freed. Its
    // handler holds a pointer to the extra and has to be taken off before the extra is erased.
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
                                const tDTDNode* definition, tNode* parent) {
    std::unique_ptr<tNode> node(new (arena) tNode);
    Name(*node, label, name);
    node->Definition = definition;
    node->Parent = parent;
    // The schema entry's index is used as the group number throughout, so the group counts are
    // taken from the schema. Without one there is a single group, 0, for all items.
    node->Leaves.resize(definition ? definition->Leaves.size() : 1);
    node->Children.resize(definition ? definition->SubNodes.size() : 1);
    return node;
}

tNode& NodeRef(const tTreeHandle& h) {
    if (h.Item == nullptr || !h.IsNode) throw FatalError();
    return *static_cast<tNode*>(h.Item);
}

// Where a leaf that stood at `index` when its node had counted `stamp` shifts stands now; false when it
// is gone.
bool FollowShifts(const tNode& owner, std::uint32_t stamp, std::size_t& index) {
    const std::vector<std::uint32_t>* shifts = ArenaOf(&owner)->FindShifts(&owner);
    // A stamp beyond the log cannot be replayed, and the handle's leaf then counts as gone.
    if (shifts == nullptr || stamp > shifts->size()) return false;
    for (std::size_t k = stamp; k < shifts->size(); ++k) {
        const std::uint32_t change = (*shifts)[k];
        // This has to be tested before the decoding below: the mark is odd and would otherwise
        // read as an insertion far behind any index, leaving the handle alive.
        if (change == tLeafGroups::kAllGone) return false;
        const std::size_t at = change >> 1;
        if (change & 1) {
            // Example: a handle at index 3 meets the changes 3, 0 and 6. The first is an insertion
            // at 1 and moves it to 4, the second a removal at 0 and moves it back to 3, the third
            // a removal at 3, so the leaf is gone.
            if (at <= index) ++index;
        } else if (at == index) {
            return false;
        } else if (at < index) {
            --index;
        }
    }
    return true;
}

// The index of a leaf handle's leaf in its node now; false when the leaf is gone.
bool LeafIndexOf(const tTreeHandle& h, std::size_t& index) {
    const tNode& owner = *h.LeafOwner;
    index = h.LeafIndex;
    // Equal counts mean that no leaf changed its index since the handle was made, so the log is
    // not read. Leaves appended at the end and a regrown block are not logged, as they change no
    // index. The owner node itself must still be alive.
    if (h.LeafStamp != tTreeAccess::LeafShifts(owner) && !FollowShifts(owner, h.LeafStamp, index)) return false;
    return index < owner.Leaves.ItemCount();
}

// The leaf of a leaf handle, or nullptr when it is gone.
tLeaf* ResolveLeaf(const tTreeHandle& h) {
    // A leaf without an owner is a lone one in its own block and is used by its address. For a
    // leaf in a node the stored Item may be out of date, so the address is worked out anew from
    // the index on each call.
    if (h.LeafOwner == nullptr) return static_cast<tLeaf*>(h.Item);
    std::size_t index = 0;
    return LeafIndexOf(h, index) ? &h.LeafOwner->Leaves.Items()[index] : nullptr;
}

tLeaf& LeafRef(const tTreeHandle& h) {
    if (h.Item == nullptr || h.IsNode) throw FatalError();
    tLeaf* leaf = ResolveLeaf(h);
    if (leaf == nullptr) throw FatalError();
    return *leaf;
}

// The node or leaf of a handle.
tTreeItem& ItemRef(const tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    // A node stays at its address while its siblings move, so its handle can be used directly,
    // unlike that of a leaf.
    if (h.IsNode) return *h.Item;
    return LeafRef(h);
}

tLeaf& LeafOfKind(const tTreeHandle& h, tLeafKind kind) {
    // The typed getters and setters come through here, so reading a leaf as another kind ends in
    // FatalError instead of giving its bits a false meaning.
    tLeaf& leaf = LeafRef(h);
    if (leaf.LeafKind != kind) throw FatalError();
    return leaf;
}

// Points `h` at the leaf.
void SetLeaf(tTreeHandle& h, tLeaf* leaf) {
    h.Item = leaf;
    h.IsNode = false;
    h.LeafOwner = leaf != nullptr ? leaf->Owner() : nullptr;
    if (h.LeafOwner != nullptr) {
        // Index and stamp belong together: the index is right for the count of shifts read in the
        // next line, and FollowShifts starts replaying from that count.
        h.LeafIndex = static_cast<std::uint32_t>(leaf - h.LeafOwner->Leaves.Items().data());
        h.LeafStamp = tTreeAccess::LeafShifts(*h.LeafOwner);
    }
}

tTreeHandle LeafHandle(tLeaf* leaf) {
    tTreeHandle h;
    SetLeaf(h, leaf);
    return h;
}

void Report(const tNode& node, const std::string& text) {
    // Without a sink the message is dropped; the caller learns of the refusal from the return
    // value.
    if (MessageSink* sink = ArenaOf(&node)->Sink()) sink->WriteMessage(text);
}

// The leaf group for a new leaf under schema entry `entry`, or -1 (with the console message) when the
// schema refuses it.
int LeafGroupFor(tNode& node, int entry, std::string_view label) {
    // Without a schema the entry is ignored and each leaf goes into group 0. With one, a
    // non-negative `entry` must be below the number of its leaf entries, as it is used as an index
    // unchecked.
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

// Puts the leaf's own name into its extra.
void KeepName(tLeaf& leaf, const std::string& name) {
    if (!tTreeAccess::OwnName(leaf)) tTreeAccess::SetOwnName(leaf, name);
}

tTreeHandle AddLeaf(const tTreeHandle& h, std::string_view label, tLeafKind kind, std::int32_t value,
                    std::string_view text) {
    // An empty or leaf handle gives an empty handle back instead of an exception. So a refused
    // AddNode can be followed by adds to its result, which then do nothing.
    if (h.Item == nullptr || !h.IsNode) return {};
    const tNode& node = *static_cast<tNode*>(h.Item);
    const int entry = node.Definition != nullptr ? node.Definition->LastLeaf(label) : 0;
    return AddLeafOfEntry(h, entry, label, kind, value, text);
}

// The first child of that name, or nullptr.
tNode* FirstNamed(const tTreeGroups<tNode>& groups, std::string_view name) {
    for (const auto& item : groups.Items()) {
        if (item->Name() == name) return item.get();
    }
    return nullptr;
}

// The first leaf of that name, or nullptr.
tLeaf* FirstLeafNamed(const tNode& node, std::string_view name) {
    for (tLeaf& leaf : node.Leaves.Items()) {
        if (tTreeAccess::LeafName(&node, leaf) == name) return &leaf;
    }
    return nullptr;
}

tTreeItem* ItemAt(const tTreeGroups<tNode>& groups, std::size_t i) { return groups.Items()[i].get(); }

// The index of `item` among the items, trying the remembered place first.
template <typename Groups>
bool Locate(const Groups& groups, const tTreeItem* item, std::size_t& index) {
    const std::size_t count = groups.ItemCount();
    // A search asks for the item it gave last, which normally still stands at the remembered
    // index. The full pass is needed once items before it were added or removed.
    if (index < count && ItemAt(groups, index) == item) return true;
    for (std::size_t i = 0; i < count; ++i) {
        if (ItemAt(groups, i) == item) {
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

// Moves the handle to the next item of Home in array order, through all groups. At the end the
// handle is back on Home, so a loop over SearchLeaf or SearchNode leaves it on the node it started
// from.
template <typename Item>
bool SearchStep(tTreeHandle& h, bool leaves, const char* failure) {
    if (h.Home == nullptr || h.Item == nullptr) throw FatalError();
    tNode& home = *h.Home;
    const auto* groups = [&] {
        if constexpr (std::is_same_v<Item, tLeaf>) {
            return &home.Leaves;
        } else {
            return &home.Children;
        }
    }();
    bool found = false;
    bool lost = false;
    if (h.FirstStep) {
        h.SearchIndex = 0;
        found = groups->ItemCount() > 0;
    } else {
        // After the last step the handle stands on Home, and a further call without a new
        // StartSearch ends here in FatalError. So does a step of the other kind of search, where
        // the handle's item does not fit.
        const bool on_item = leaves ? !h.IsNode : h.Item != &home;
        if (!on_item) throw FatalError();
        bool located = false;
        if constexpr (std::is_same_v<Item, tLeaf>) {
            // The place is looked up again on each step, so items may be added or removed between
            // steps. If the current item itself was removed, the search cannot go on; it counts as
            // lost, is reported and ends.
            located = h.LeafOwner == &home && LeafIndexOf(h, h.SearchIndex);
        } else {
            located = Locate(*groups, h.Item, h.SearchIndex);
        }
        if (located) {
            // Example: standing on index 2 of three items gives 3, which is not below 3, so the
            // search is over.
            found = ++h.SearchIndex < groups->ItemCount();
        } else {
            lost = true;
        }
    }
    h.FirstStep = false;
    if (found) {
        if constexpr (std::is_same_v<Item, tLeaf>) {
            SetLeaf(h, &home.Leaves.Items()[h.SearchIndex]);
        } else {
            h.Item = ItemAt(*groups, h.SearchIndex);
            h.IsNode = true;
        }
        h.SearchGroup = h.Item->Group;
        return true;
    }
    h.Item = &home;
    h.IsNode = true;
    h.LeafOwner = nullptr;
    if (lost) Report(home, failure);
    return false;
}

// Lists the groups a scan did not read to the end, one line each. A counter of -1 means the label
// was not asked for, which is listed even when the group is empty; with three items and a counter
// of 2 the group is unfinished, and a counter of 3 leaves it out. The result is empty when nothing
// was missed.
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
    // One counter for each group, starting at -1 rather than 0, so that a label asked for in vain
    // can be told from one that was not asked for.
    h.ScanCounters.assign(nodes ? node.Children.size() : node.Leaves.size(), -1);
    h.Home = &node;
}

// Steps to the next item under `label`. The scan mode says whether the handle stands on the node
// or on an item found before; in the second case it first goes back to the node. When nothing is
// left the handle stays on the node and another label can be scanned at once.
bool ScanStep(tTreeHandle& h, std::string_view label, bool nodes) {
    const tScanMode at_home = nodes ? tScanMode::ScanNodes : tScanMode::ScanLeaves;
    const tScanMode at_item = nodes ? tScanMode::ScanNodesAtChild : tScanMode::ScanLeavesAtLeaf;
    if (h.Item == nullptr || h.Home == nullptr) throw FatalError();
    if (h.ScanMode == at_item) {
        h.Item = h.Home;
        h.IsNode = true;
        h.ScanMode = at_home;
    }
    // Catches a step without a started scan and a step of the other kind, such as ScanLeaf after
    // StartScanNode.
    if (h.ScanMode != at_home || !h.IsNode) throw FatalError();
    tNode& node = *h.Home;
    if (node.Definition == nullptr) return false;  // labels come from the schema
    const int group = nodes ? node.Definition->FirstSubNode(label) : node.Definition->FirstLeaf(label);
    if (group < 0) return false;
    // Each group has its own counter, so calls for different labels may be mixed and each label
    // goes on where it stopped.
    int& counter = h.ScanCounters[static_cast<std::size_t>(group)];
    // Marked before the range check, so a label with no items counts as scanned: the counter 0
    // then equals the size 0 in the report.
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
        SetLeaf(h, &entries[i]);
    }
    ++counter;
    h.ScanMode = at_item;
    return true;
}

void EndScanState(tTreeHandle& h) {
    h.Item = h.Home;
    h.IsNode = true;
    h.LeafOwner = nullptr;
    h.ScanMode = tScanMode::ScanNone;
    h.ScanCounters.clear();
}

// Finds the child among the groups, takes it out and says where it stood.
std::unique_ptr<tNode> TakeFrom(tTreeGroups<tNode>& groups, const tNode* item, std::size_t* group = nullptr,
                                std::size_t* index = nullptr) {
    const auto items = groups.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() != item) continue;
        // Group and index are read before the item is taken, because taking moves the later slots
        // down over this one. The index counts within the group: slot 5 of a group that begins at
        // 3 gives 2.
        const std::size_t g = item->Group;
        const auto entries = groups[g];
        if (group != nullptr) *group = g;
        if (index != nullptr) *index = static_cast<std::size_t>(&items[i] - entries.begin());
        return entries.take(&items[i]);
    }
    throw FatalError();
}

// The index of a leaf among its owner's leaves; FatalError when it is not there.
std::size_t IndexOfLeaf(const tNode& owner, const tLeaf* leaf) {
    const auto items = owner.Leaves.Items();
    // The leaf is known by its address in the array, so a range check takes the place of a search.
    // The pointer must be current; one from before a change of the leaves may name another leaf.
    if (items.empty() || leaf < items.data() || leaf >= items.data() + items.size()) throw FatalError();
    return static_cast<std::size_t>(leaf - items.data());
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
    // Clearing a text that is not there should not cost an extra. With an extra present the call
    // goes on, so that an old text is really emptied.
    if (text.empty() && !(flags_ & kHasExtra)) return;
    tTreeAccess::Extra(*this).Text = std::string(text);
}

EditControl* tLeaf::Editor() const {
    const tItemExtra* extra = tTreeAccess::FindExtra(*this);
    return extra != nullptr ? extra->Editor : nullptr;
}

// A freed leaf must not stay reachable from its edit's change handler.
void DropLeafExtra(tLeaf& leaf) {
    if (!tTreeAccess::HasExtra(leaf)) return;
    // The binding goes first, as the edit's handler would otherwise hold a pointer to an erased
    // extra.
    ReleaseEditor(leaf);
    tTreeAccess::EraseExtra(leaf);
}

void tLeafGroups::NoteShift(std::uint32_t change) {
    tNode* owner = *static_cast<tNode* const*>(Block());
    if (owner == nullptr) return;
    // The counter and the log grow together: entry k is the change that raised the count from k to
    // k + 1. A handle's stamp is therefore the place in the log where its replay begins.
    ++owner->leafShifts_;
    ArenaOfBlock()->ShiftsOf(owner).push_back(change);
}

tTreeArena* tLeafGroups::ArenaOfOwner() const { return ArenaOf(*static_cast<tNode* const*>(Block())); }

void tLeafGroups::MoveExtras(std::size_t from, std::size_t to, std::size_t count) {
    tTreeArena* arena = ArenaOfBlock();
    // In the order that never lands an extra on the place of one not yet moved.
    for (std::size_t k = 0; k < count; ++k) {
        // Example: opening a gap at index 1 of three leaves moves two of them from 1 to 2. The
        // extra at 2 goes to 3 first, then the one at 1 to 2. When a gap closes, the leaves move
        // down and the order is forward.
        const std::size_t i = to < from ? k : count - 1 - k;
        tLeaf& leaf = data_[to + i];
        // The leaf values have already been moved, so the flag is read at the new place, while the
        // extra is still filed under the old address.
        if (tTreeAccess::HasExtra(leaf)) arena->MoveExtra(data_ + from + i, &leaf);
    }
}

void tLeafGroups::Regrow(tNode& owner, std::size_t count) {
    // A node's first block has room for a leaf of each schema entry (up to seven), as nodes are mostly
    // filled from their schema.
    if (data_ == nullptr && owner.Definition != nullptr) {
        count = std::max(count, std::min<std::size_t>(owner.Definition->Leaves.size(), 7));
    }
    // Starts at 16 bytes, the owner word and one leaf. Blocks of 32, 64 and 128 bytes hold 3, 7
    // and 15 leaves, so a node with five schema entries gets 64 bytes with its first leaf.
    unsigned shift = tLoneLeaf::kShift;
    while (((std::size_t{1} << shift) - kHeader) / sizeof(tLeaf) < count) ++shift;
    // Growing by doubling at least, so that adding leaf after leaf moves each only a few times.
    if (shift_ != 0 && shift <= shift_) shift = shift_ + 1u;
    tTreeArena* arena = ArenaOf(&owner);
    auto* block = static_cast<char*>(arena->AllocateBlock(shift));
    *reinterpret_cast<tNode**>(block) = &owner;
    auto* grown = reinterpret_cast<tLeaf*>(block + kHeader);
    if (size_ > 0) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(tLeaf));
    for (std::size_t i = 0; i < size_; ++i) {
        // A leaf finds the start of its block by masking its address with this size. With the old
        // size it would look for its owner in the wrong place.
        grown[i].SetBlockShift(shift);
        if (tTreeAccess::HasExtra(grown[i])) arena->MoveExtra(data_ + i, grown + i);
    }
    // The old block is given back last, since the extras are moved by the leaves' old addresses
    // and the values are copied from there.
    if (data_ != nullptr) arena->FreeBlockOf(Block(), shift_);
    data_ = grown;
    shift_ = static_cast<std::uint8_t>(shift);
}

tLeaf& tLeafGroups::Put(tNode& owner, std::size_t group, std::size_t index, tLoneLeaf& lone) {
    const std::size_t first = First(group);
    // An index past the group's end is cut to the end: in a group of two leaves that begins at 4,
    // index 9 gives 4 + 2 = 6. So a leaf can return after its former neighbours have gone.
    const std::size_t at = first + std::min(index, First(group + 1) - first);
    tLeaf& from = *lone;
    // OpenAt may move the leaves to a larger block and change shift_. The place of a new
    // expression is evaluated before the constructor's arguments, so the leaf gets the size of the
    // block it really stands in.
    tLeaf& leaf = *new (OpenAt(owner, at)) tLeaf(group, from.LeafKind, from.Value, shift_);
    if (tTreeAccess::HasExtra(from)) {
        tTreeArena* source = from.Arena();
        tTreeArena* target = leaf.Arena();
        tTreeAccess::CopyExtraFlags(from, leaf);
        // Within one arena the extra is filed under the new address. Between arenas its name,
        // description and text are copied and the old one erased; a bound edit field is not
        // carried over.
        if (source == target) {
            source->MoveExtra(&from, &leaf);
        } else {
            const tItemExtra& extra = *source->FindExtra(&from);
            tItemExtra& copy = target->ExtraOf(&leaf);
            copy.Name = extra.Name;
            copy.Description = extra.Description;
            copy.Text = extra.Text;
            source->EraseExtra(&from);
        }
        // The flags are cleared so that the reset below does not drop the extra a second time.
        tTreeAccess::ForgetExtra(from);
    }
    // This can give up the last hold on the source arena, so everything needed from it must have
    // been moved or copied by now.
    lone.reset();
    return leaf;
}

tLoneLeaf tLeafGroups::Take(std::size_t at) {
    tLeaf& leaf = data_[at];
    tLoneLeaf lone = tLoneLeaf::Make(ArenaOfBlock(), leaf.LeafKind, leaf.Value);
    tLeaf& out = *lone;
    out.Group = leaf.Group;
    // Out of its node the leaf keeps its name, whatever becomes of the node.
    const std::string* name = tTreeAccess::OwnName(leaf) ? nullptr : tTreeAccess::SchemaName(*leaf.Owner(), leaf);
    if (tTreeAccess::HasExtra(leaf)) {
        tTreeAccess::CopyExtraFlags(leaf, out);
        // Moving the extra takes an own name, a description, a text and a bound edit field along
        // to the lone leaf.
        out.Arena()->MoveExtra(&leaf, &out);
        tTreeAccess::ForgetExtra(leaf);
    }
    if (name != nullptr) KeepName(out, *name);
    // Closing comes last: the following leaf and its extra move onto this address, and `leaf`
    // would then mean that other leaf.
    Close(at);
    return lone;
}

tLoneLeaf tLoneLeaf::Make(tTreeArena* arena, tLeafKind kind, std::int32_t value) {
    if (arena == nullptr) arena = tTreeArena::Create();
    auto* block = static_cast<char*>(arena->AllocateBlock(kShift));
    // The hold keeps the arena alive after the tree is gone, until reset releases it.
    arena->Retain();
    *reinterpret_cast<tNode**>(block) = nullptr;
    tLoneLeaf lone;
    // The leaf stands 8 bytes into a 16-byte block. With the shift of 4 set in the next line its
    // address is cut back to the block's start, where the null owner word marks it as standing in
    // no node.
    lone.leaf_ = new (block + sizeof(tNode*)) tLeaf;
    lone.leaf_->SetBlockShift(kShift);
    lone.leaf_->LeafKind = kind;
    lone.leaf_->Value = value;
    return lone;
}

void tLoneLeaf::reset() {
    if (leaf_ == nullptr) return;
    DropLeafExtra(*leaf_);
    // The arena is found from the leaf's address, so it is looked up before the block is freed.
    // The release comes last because the arena may go with it.
    tTreeArena* arena = tTreeArena::Of(leaf_);
    arena->FreeBlockOf(reinterpret_cast<char*>(leaf_) - sizeof(tNode*), kShift);
    leaf_ = nullptr;
    arena->Release();
}

// A root that holds everything its arena made takes the arena along without visiting its items;
// otherwise the items go one by one, and the memory of a root's items is not reused.
tNode::~tNode() {
    tTreeArena* arena = ArenaOf(this);
    if (arena->HoldsOnlyTreeOf()) {
        arena->DropAllButOne();
        // The members' destructors run after this body and would clear the arrays item by item.
        // Abandoned arrays are empty to them, so memory the arena has dropped is not touched.
        Leaves.Abandon();
        Children.Abandon();
        return;
    }
    arena->Closing(this);
    Children.Clear();
    Leaves.Free();
    tTreeAccess::EraseExtra(*this);
    // The log is filed under this node's address and has to go with it. A node whose leaves did
    // not shift has no log, hence the test.
    if (leafShifts_ != 0) arena->EraseShifts(this);
}

tTree NewTree(std::string_view name, const tDTDNode* definition, MessageSink& sink) {
    tTreeArena* arena = tTreeArena::Create();
    // The arena keeps the sink's address, so the sink must outlive the tree. Messages about any
    // node of the tree reach it through the arena.
    arena->SetSink(&sink);
    tTree root = MakeNode(arena, nullptr, name, definition, nullptr);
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

const std::string& GetName(const tTreeHandle& h) { return ItemRef(h).Name(); }

void SetName(const tTreeHandle& h, std::string_view name) { tTreeAccess::SetOwnName(ItemRef(h), name); }

const std::string& GetDescription(const tTreeHandle& h) { return ItemRef(h).Description(); }

void SetDescription(const tTreeHandle& h, std::string_view description) {
    tTreeItem& item = ItemRef(h);
    if (description.empty() && item.Description().empty()) return;
    tTreeAccess::Extra(item).Description = std::string(description);
}

tTreeHandle GetParent(const tTreeHandle& h) {
    // A root has no parent and a lone leaf no owner; both end in the FatalError below.
    tNode* parent = h.IsNode ? NodeRef(h).Parent : LeafRef(h).Owner();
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
    tNode* child = AddNodeTo(*static_cast<tNode*>(h.Item), entry, label);
    return child != nullptr ? HandleOf(child) : tTreeHandle{};
}

namespace {

enum class tNodeRefusal { None, NoEntry, Full };

// Says why a node would refuse a child, without reporting it. AcceptsNode and AddNodeTo both ask
// here, so a query and the later add follow the same rules. A non-negative entry must be a valid
// index when the node has a schema.
tNodeRefusal NodeRefusal(const tNode& node, int entry) {
    if (node.Definition == nullptr) return tNodeRefusal::None;
    if (entry < 0) return tNodeRefusal::NoEntry;
    const auto group = static_cast<std::size_t>(entry);
    if (IsSingleEntry(node.Definition->SubNodes[group].Count) && !node.Children.GroupEmpty(group)) {
        return tNodeRefusal::Full;
    }
    return tNodeRefusal::None;
}

}  // namespace

bool AcceptsNode(const tNode& node, int entry) { return NodeRefusal(node, entry) == tNodeRefusal::None; }

tNode* AddNodeTo(tNode& node, int entry, std::string_view label) {
    std::size_t group = 0;
    const tDTDNode* definition = nullptr;
    const std::string* name = nullptr;
    switch (NodeRefusal(node, entry)) {
        case tNodeRefusal::NoEntry:
            Report(node, "Error: unable to create child due to missing dtd entry: " + node.Name() + " -> " +
                             std::string(label));
            return nullptr;
        case tNodeRefusal::Full:
            Report(node, "Error: unable to create child due to limited entry capacity: " + node.Name() + " -> " +
                             std::string(label));
            return nullptr;
        case tNodeRefusal::None: break;
    }
    // With a schema the child is named by the entry and takes the entry's own schema; `label` then
    // serves the messages above. Without one, the child has no schema either, goes into group 0
    // and gets `label` as its own name.
    if (node.Definition != nullptr) {
        group = static_cast<std::size_t>(entry);
        const auto& sub = node.Definition->SubNodes[group];
        definition = sub.Definition;
        name = &sub.Label;
    }
    auto child = MakeNode(ArenaOf(&node), name, label, definition, &node);
    // Taken before the pointer is handed over. It stays good while the array of children grows, as
    // the array holds pointers and the nodes themselves do not move.
    tNode* raw = child.get();
    node.Children.Add(group, std::move(child));
    return raw;
}

std::unique_ptr<tNode> NewWorkNode(const tNode& like, MessageSink& sink, tSharedChunks* shared) {
    tTreeArena* arena = tTreeArena::Create(shared);
    arena->SetSink(&sink);
    // A schema label is shared by address, while an own name lives in the extra of `like` and is
    // copied, so the work node does not depend on `like` staying alive.
    const std::string* label = tTreeAccess::OwnName(like) ? nullptr : &like.Name();
    std::unique_ptr<tNode> work = MakeNode(arena, label, like.Name(), like.Definition, nullptr);
    arena->SetRoot(work.get());
    return work;
}

// Moves the children of `work` to the end of their groups in `into` and destroys `work`, together
// with any leaves of its own. The children keep their group numbers, so both nodes must have the
// same groups.
void AdoptChildren(tNode& into, std::unique_ptr<tNode> work) {
    // The arena first: should moving the children fail, they go with the work node, as items of the
    // tree, one by one.
    tTreeArena* arena = ArenaOf(&into);
    if (ArenaOf(work.get()) != arena) arena->Adopt(*ArenaOf(work.get()));
    // The work node goes alone, never as the last loose item of the arena taking everything with it.
    arena->Retain();
    try {
        // PointChildrenAt may have set the parents beforehand; its mark saves going through all
        // children again here.
        if (work->Parent != &into) {
            for (const auto& child : work->Children.Items()) child->Parent = &into;
        }
        into.Children.MoveAllFrom(work->Children);
    } catch (...) {
        // Children that were not moved are destroyed with the work node. The extra hold on the
        // arena is released after that, as the node's destructor still uses it.
        work.reset();
        arena->Release();
        throw;
    }
    work.reset();
    arena->Release();
}

// Sets the parents of the work node's children ahead of AdoptChildren. Call it after the last
// child was added: one added later would keep the work node as its parent, and AdoptChildren would
// not correct it.
void PointChildrenAt(tNode& work, tNode& into) {
    for (const auto& child : work.Children.Items()) child->Parent = &into;
    work.Parent = &into;  // the mark AdoptChildren looks for
}

tTreeHandle GetOrAddNode(const tTreeHandle& h, std::string_view name) {
    if (tNode* child = FirstNamed(NodeRef(h).Children, name)) return HandleOf(child);
    return AddNode(h, name);
}

tTreeHandle AddLeafOfEntry(const tTreeHandle& h, int entry, std::string_view label, tLeafKind kind,
                           std::int32_t value, std::string_view text) {
    if (h.Item == nullptr || !h.IsNode) return {};
    tLeaf* leaf = AddLeafTo(*static_cast<tNode*>(h.Item), entry, label, kind, value, text);
    return leaf != nullptr ? LeafHandle(leaf) : tTreeHandle{};
}

tLeaf* AddLeafToChecked(tNode& node, int entry, std::string_view label, tLeafKind kind, std::int32_t value,
                        std::string_view text) {
    const int group = LeafGroupFor(node, entry, label);
    if (group < 0) return nullptr;
    tLeaf& leaf = node.Leaves.Add(node, static_cast<std::size_t>(group), kind, value);
    // With a schema the leaf is named by its group and nothing is stored. Without one the label
    // has to be kept in an extra.
    if (node.Definition == nullptr) tTreeAccess::SetOwnName(leaf, label);
    if (!text.empty()) leaf.SetText(text);
    return &leaf;
}

tTreeHandle AddByteLeaf(const tTreeHandle& h, std::string_view label, std::uint8_t value) {
    return AddLeaf(h, label, tLeafKind::Byte, value, {});
}
tTreeHandle AddInt32Leaf(const tTreeHandle& h, std::string_view label, std::int32_t value) {
    return AddLeaf(h, label, tLeafKind::Int32, value, {});
}
tTreeHandle AddSingleLeaf(const tTreeHandle& h, std::string_view label, float value) {
    // The bits of the float go into the integer field unchanged, so 1.0 is kept as 1065353216.
    // GetSingle turns them back without loss.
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
    // The sign is tested first because -1, no limit, would turn into a huge number in the cast.
    // With a limit of 8 a text of 8 bytes passes and one of 9 throws, leaving the old text as it
    // was.
    if (leaf.Value >= 0 && text.size() > static_cast<std::size_t>(leaf.Value)) throw FatalError();
    leaf.SetText(text);
}

tTreeHandle GetLeaf(const tTreeHandle& h, std::string_view name) {
    if (tLeaf* leaf = FirstLeafNamed(NodeRef(h), name)) return LeafHandle(leaf);
    // A missing item is an error here and in GetNode. Callers that expect it to be missing can ask
    // HasLeaf, or use FindLeaf, which gives nullptr.
    throw TreeError("Child leaf \"" + std::string(name) + "\" does not exist");
}

tTreeHandle GetNode(const tTreeHandle& h, std::string_view name) {
    if (tNode* child = FirstNamed(NodeRef(h).Children, name)) return HandleOf(child);
    throw TreeError("Child node \"" + std::string(name) + "\" does not exist");
}

bool HasLeaf(const tTreeHandle& h, std::string_view name) { return FirstLeafNamed(NodeRef(h), name) != nullptr; }
bool HasNode(const tTreeHandle& h, std::string_view name) { return FirstNamed(NodeRef(h).Children, name) != nullptr; }

const tLeaf* FindLeaf(const tNode& node, std::string_view name) { return FirstLeafNamed(node, name); }
const tNode* FindNode(const tNode& node, std::string_view name) { return FirstNamed(node.Children, name); }

std::vector<tTreeHandle> LeafHandles(const tTreeHandle& h) {
    std::vector<tTreeHandle> leaves;
    const auto items = NodeRef(h).Leaves.Items();
    leaves.reserve(items.size());
    // Each handle carries its index and stamp, so leaves may be deleted through these handles one
    // after the other; the rest still find their leaves by the log.
    for (tLeaf& leaf : items) leaves.push_back(LeafHandle(&leaf));
    return leaves;
}

std::vector<tTreeHandle> ChildHandles(const tTreeHandle& h) {
    std::vector<tTreeHandle> children;
    const auto items = NodeRef(h).Children.Items();
    children.reserve(items.size());
    // These hold the addresses of the children. They stay good while siblings come and go, but not
    // after the child itself was deleted.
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
    // The report reads the counters and Home, so it is made before EndScanState clears the
    // counters.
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
        // Without an own name, Name() gives the schema's string itself and not something `from`
        // owns, so the copy can share its address and outlive `from`.
        tTreeAccess::SetLabel(to, from.Name());
    }
    if (!from.Description().empty()) tTreeAccess::Extra(to).Description = from.Description();
}

// A copy of `leaf` at the end of group `group` of `owner`; named by the owner's schema when that gives
// the same name.
tLeaf& CopyLeafInto(tNode& owner, std::size_t group, const tLeaf& leaf) {
    // Taken first: adding may move the leaves of `owner`.
    const std::string name = leaf.Name();
    const std::string text = leaf.Text();
    const std::string description = leaf.Description();
    tLeaf& copy = owner.Leaves.Add(owner, group, leaf.LeafKind, leaf.Value);
    const std::string* label = tTreeAccess::SchemaName(owner, copy);
    // A leaf copied to an entry with the same label needs no stored name. Under another label, or
    // without a schema, the name would change, so it is kept as an own name.
    if (label == nullptr || *label != name) tTreeAccess::SetOwnName(copy, name);
    if (!description.empty()) tTreeAccess::Extra(copy).Description = description;
    copy.SetText(text);
    return copy;
}

// A copy of `node` and everything below it in `arena` (an arena of its own when it is nullptr).
std::unique_ptr<tNode> CopyNodeIn(tTreeArena* arena, const tNode& node, tNode* parent) {
    std::unique_ptr<tNode> copy(new (arena) tNode);
    // A copy in an arena of its own reports where the original does.
    if (arena == nullptr) ArenaOf(copy.get())->SetSink(ArenaOf(&node)->Sink());
    CopyTexts(node, *copy);
    copy->Definition = node.Definition;
    copy->Parent = parent;
    copy->Leaves.resize(node.Leaves.size());
    // With the room made at once, copying the leaves below moves none of them. They come in group
    // order, so each is simply appended.
    copy->Leaves.Reserve(*copy, node.Leaves.ItemCount());
    for (const tLeaf& leaf : node.Leaves.Items()) CopyLeafInto(*copy, leaf.Group, leaf);
    copy->Children.resize(node.Children.size());
    // The children must go into the arena the copy really got; passing on a null `arena` would
    // give each of them an arena of its own.
    tTreeArena* here = ArenaOf(copy.get());
    for (const auto& child : node.Children.Items()) {
        copy->Children.Add(child->Group, CopyNodeIn(here, *child, copy.get()));
    }
    return copy;
}

}  // namespace

tLoneLeaf CopyLeaf(const tLeaf& leaf, const tNode* near) {
    tLoneLeaf copy = tLoneLeaf::Make(near != nullptr ? ArenaOf(near) : nullptr, leaf.LeafKind, leaf.Value);
    copy->Group = leaf.Group;
    // A lone leaf has no owner whose schema could name it, so the name is stored even when it came
    // from a schema.
    tTreeAccess::SetOwnName(*copy, leaf.Name());
    if (!leaf.Description().empty()) tTreeAccess::Extra(*copy).Description = leaf.Description();
    copy->SetText(leaf.Text());
    return copy;
}

tTreeHandle AddLeafCopy(tNode& owner, std::size_t group, const tLeaf& leaf) {
    if (group >= owner.Leaves.size()) throw FatalError();
    return LeafHandle(&CopyLeafInto(owner, group, leaf));
}

tTree CopyTree(const tNode& root) {
    tTree copy = CopyNodeIn(nullptr, root, nullptr);
    // A whole tree has its root made known to the arena, as in NewTree. CopySubtree leaves that
    // out, as its copy may stand in the arena of another tree.
    ArenaOf(copy.get())->SetRoot(copy.get());
    return copy;
}

std::unique_ptr<tNode> CopySubtree(const tNode& node, tNode* parent) {
    // The copy points to `parent` but is not among its children yet; putting it there is up to the
    // caller.
    return CopyNodeIn(parent != nullptr ? ArenaOf(parent) : nullptr, node, parent);
}

void DeleteItem(tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    if (!h.IsNode) {
        const tLeaf& leaf = LeafRef(h);
        tNode* owner = leaf.Owner();
        if (owner == nullptr) throw FatalError();
        // Handles to other leaves of this node stay usable, because the removal is logged.
        owner->Leaves.Remove(IndexOfLeaf(*owner, &leaf));
    } else {
        tNode& node = *static_cast<tNode*>(h.Item);
        // A root is owned by the caller and not by a parent's array, so it cannot be deleted
        // through a handle.
        if (node.Parent == nullptr) throw FatalError();
        TakeFrom(node.Parent->Children, &node).reset();
    }
    h = tTreeHandle{};
}

namespace {

// A detached item may outlive the fields bound to it.
void ReleaseEditors(tNode& node) {
    for (tLeaf& leaf : node.Leaves.Items()) ReleaseEditor(leaf);
    for (const auto& child : node.Children.Items()) ReleaseEditors(*child);
}

void PutInto(tTreeGroups<tNode>& groups, std::unique_ptr<tNode> item, std::size_t group, std::size_t index) {
    const auto entries = groups[group];
    // As with leaves, an index past the end of the group means its end, in case siblings have gone
    // since the node was detached.
    entries.insert(entries.begin() + std::min(index, entries.size()), std::move(item));
}

}  // namespace

tDetachedItem DetachItem(tTreeHandle& h) {
    if (h.Item == nullptr) throw FatalError();
    tDetachedItem detached;
    if (!h.IsNode) {
        const tLeaf& leaf = LeafRef(h);
        tNode* owner = leaf.Owner();
        if (owner == nullptr) throw FatalError();
        const std::size_t at = IndexOfLeaf(*owner, &leaf);
        detached.Parent = owner;
        // Group and index are noted before the leaf is taken, because `leaf` names a slot that its
        // successor moves into. A leaf at 5 in a group that begins at 4 is kept as index 1.
        detached.Group = leaf.Group;
        detached.Index = at - owner->Leaves.First(leaf.Group);
        detached.Leaf = owner->Leaves.Take(at);
        // The binding moved along with the extra, so it is dropped on the lone leaf and not at the
        // old place.
        ReleaseEditor(*detached.Leaf);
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
    // The parent is remembered by address, so it must still exist when the item returns.
    if (item.Parent == nullptr || !item) throw FatalError();
    tNode& parent = *item.Parent;
    // Checked before anything moves, so a refused item stays whole.
    if (item.Group >= (item.Leaf ? parent.Leaves.size() : parent.Children.size())) throw FatalError();
    tTreeHandle h;
    if (item.Leaf) {
        h = LeafHandle(&parent.Leaves.Put(parent, item.Group, item.Index, item.Leaf));
    } else {
        // The handle is made from the node before ownership passes to the parent's array; the
        // node's address does not change by that.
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
    tItemExtra& extra = tTreeAccess::Extra(leaf);
    extra.Editor = &edit;
    // The field is silenced before its first text is set below, so that filling it in does not run
    // a handler that writes back to the leaf.
    edit.SetEnabled(false);
    edit.SetChangeHandler({});
    // The extra stays put and knows where the leaf is now.
    tItemExtra* bound = &extra;
    auto handler = [bound]() {
        EditControl* editor = bound->Editor;
        if (editor == nullptr) return;
        // The leaf is looked up at the time of the change. A leaf pointer captured when binding
        // would be wrong once the node's leaves have moved.
        auto* target = static_cast<tLeaf*>(bound->Item);
        const std::string text = editor->GetText();
        bool valid = false;
        switch (target->LeafKind) {
            case tLeafKind::Byte:
                // A number outside 0 to 255, such as 256, is refused rather than cut to a byte.
                // Here as for the other kinds, refused input leaves the leaf's last good value in
                // place and shows in the colour.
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
        // A void leaf has nothing to edit, so the field stays disabled and without a handler. The
        // binding remains, so BoundEdit finds it and UnbindEdit has to let go of it.
        case tLeafKind::Void: edit.SetText(""); return;
    }
    edit.SetEnabled(true);
    // The handler is set last, when the field already shows the leaf's value.
    edit.SetChangeHandler(handler);
}

void UnbindEdit(const tTreeHandle& h) { ReleaseEditor(LeafRef(h)); }

EditControl* BoundEdit(const tTreeHandle& h) { return LeafRef(h).Editor(); }

tLeaf* LeafBoundTo(const tNode& owner, const EditControl& edit) {
    for (tLeaf& leaf : owner.Leaves.Items()) {
        if (leaf.Editor() == &edit) return &leaf;
    }
    return nullptr;
}

std::string FormatSingle(float x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    const double wide = x;
    char buffer[400];
    // Zero falls into this branch too, so the loops below, which divide or multiply until the
    // number lies between 1 and 10, come to an end.
    if (std::fabs(x) < 0.001f || std::fabs(x) >= 10000000.0f) {
        // " d.ddddddddE+dddd": a sign position, eight decimals, a four-digit exponent.
        std::snprintf(buffer, sizeof buffer, "%.8E", std::fabs(wide));
        std::string text(buffer);
        const auto e = text.find('E');
        // The exponent is taken apart and written again with four digits: 16777216 is first
        // 1.67772160E+07 and becomes 1.67772160E+0007 behind a blank for the sign. The text is a
        // copy, so writing into the buffer again does not disturb it.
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
    // The larger the number, the fewer decimals: 1234.5 is divided three times, so n is 3 and the
    // result 1234.50000. For 0.5, n is -1, which gives ten decimals, 0.5000000000. Exactly 10 is
    // not divided and keeps eight.
    const int decimals = n >= 0 ? 8 - n : 9 - n;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, wide);
    return buffer;
}

}  // namespace quarnel
