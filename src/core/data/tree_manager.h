#pragma once
// The data tree: named nodes and typed leaves, shaped by a schema, reached through handles.
//
// Refused additions (no schema entry, entry full) write an "Error: ..." console line and return an
// empty handle (`!handle`); adding under an empty handle or a leaf handle creates nothing and returns
// an empty handle too. Broken contracts (wrong handle kind, wrong leaf kind, scan steps out of order)
// throw FatalError; looking up a missing name with GetLeaf/GetNode throws TreeError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/dtd.h"
#include "core/data/tree_arena.h"
#include "core/data/tree_groups.h"
#include "core/data/tree_leaves.h"
#include "core/data/edit_control.h"
#include "core/platform/message_sink.h"

namespace quarnel {

class TreeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FatalError : public TreeError {
public:
    FatalError();
};

enum class tScanMode { ScanNone, ScanNodes, ScanNodesAtChild, ScanLeaves, ScanLeavesAtLeaf };

class tNode : public tTreeItem {
    friend class tLeafGroups;
    // How often an index of the node's leaves moved (tLeafGroups::NoteShift); fits beside the item's
    // fields.
    std::uint32_t leafShifts_ = 0;

public:
    tNode() : tTreeItem(false) {}
    ~tNode();
    // Made in the arena of the tree they are added to (`new (arena) T`), or in one of their own (`new T`).
    static void* operator new(std::size_t size) { return AllocateTreeItem(size, nullptr); }
    static void* operator new(std::size_t size, tTreeArena* arena) { return AllocateTreeItem(size, arena); }
    static void operator delete(void* item, std::size_t size) { FreeTreeItem(item, size); }
    static void operator delete(void* item, tTreeArena*) { FreeTreeItem(item, sizeof(tNode)); }

private:
    friend struct tTreeAccess;
    friend class tTreeItem;
    const std::string* name_ = &kNoText;  // a schema label, or the name in the node's extra

public:
    tLeafGroups Leaves;
    tTreeGroups<tNode> Children;
    tNode* Parent = nullptr;
    const tDTDNode* Definition = nullptr;
};

static_assert(sizeof(tNode) == tTreeArena::kLineSize);

// A tree is owned by its root.
using tTree = std::unique_ptr<tNode>;

struct tTreeHandle {
    tTreeItem* Item = nullptr;
    bool IsNode = true;
    bool FirstStep = false;
    tScanMode ScanMode = tScanMode::ScanNone;
    std::vector<int> ScanCounters;
    // The node a running search or scan walks; the step returns here.
    tNode* Home = nullptr;
    // Where the last search step stood, so the next one need not look for it.
    std::size_t SearchGroup = 0;
    std::size_t SearchIndex = 0;
    // A leaf handle's leaf: its node and index, as of that node's LeafShifts count (leaves move, nodes
    // do not). nullptr for a leaf out of any node, which Item points at.
    tNode* LeafOwner = nullptr;
    std::uint32_t LeafIndex = 0;
    std::uint32_t LeafStamp = 0;

    explicit operator bool() const { return Item != nullptr; }
};

// Creation and identity.
tTree NewTree(std::string_view name, const tDTDNode* definition, MessageSink& sink);
tTreeHandle HandleOf(tNode* node);
tTreeHandle HandleOf(tLeaf* leaf);
tNode* NodeOf(const tTreeHandle& h);
tLeaf* LeafOf(const tTreeHandle& h);
bool IsNode(const tTreeHandle& h);
const std::string& GetName(const tTreeHandle& h);
void SetName(const tTreeHandle& h, std::string_view name);
const std::string& GetDescription(const tTreeHandle& h);
void SetDescription(const tTreeHandle& h, std::string_view description);
tTreeHandle GetParent(const tTreeHandle& h);

// Adding.
tTreeHandle AddNode(const tTreeHandle& h, std::string_view label);
// AddNode for a caller that has looked the label up already: `entry` is LastSubNode(label) of the node's
// schema (not used for a node without one).
tTreeHandle AddNodeOfEntry(const tTreeHandle& h, int entry, std::string_view label);
tTreeHandle GetOrAddNode(const tTreeHandle& h, std::string_view name);
// Whether AddNodeTo(node, entry, ...) adds a child rather than refusing it.
bool AcceptsNode(const tNode& node, int entry);
tTreeHandle AddByteLeaf(const tTreeHandle& h, std::string_view label, std::uint8_t value);
tTreeHandle AddInt32Leaf(const tTreeHandle& h, std::string_view label, std::int32_t value);
tTreeHandle AddSingleLeaf(const tTreeHandle& h, std::string_view label, float value);
tTreeHandle AddStringLeaf(const tTreeHandle& h, std::string_view label, std::string_view text);
tTreeHandle AddFixedStringLeaf(const tTreeHandle& h, std::string_view label, std::string_view text, int limit);
tTreeHandle AddVoidLeaf(const tTreeHandle& h, std::string_view label);
// Any of the above for a caller that has looked the label up already: `entry` is LastLeaf(label) of the
// node's schema (not used for a node without one); `value` is as tLeaf::Value holds it.
tTreeHandle AddLeafOfEntry(const tTreeHandle& h, int entry, std::string_view label, tLeafKind kind,
                           std::int32_t value, std::string_view text = {});
// AddNodeOfEntry and AddLeafOfEntry for a caller that holds the node: the new child or leaf, or nullptr
// when the schema refuses it (with the console message).
tNode* AddNodeTo(tNode& node, int entry, std::string_view label);
tLeaf* AddLeafToChecked(tNode& node, int entry, std::string_view label, tLeafKind kind, std::int32_t value,
                        std::string_view text);
// Inline for the common case, a schema entry with room for the leaf and no text: file readers add
// hundreds of thousands of leaves.
inline tLeaf* AddLeafTo(tNode& node, int entry, std::string_view label, tLeafKind kind, std::int32_t value,
                        std::string_view text = {}) {
    if (node.Definition != nullptr && entry >= 0 && text.empty()) {
        const auto group = static_cast<std::size_t>(entry);
        const tDTDCount count = node.Definition->Leaves[group].Count;
        if (!IsSingleEntry(count) || node.Leaves.GroupEmpty(group)) {
            return &node.Leaves.Add(node, group, kind, value);
        }
    }
    return AddLeafToChecked(node, entry, label, kind, value, text);
}
// AddLeafTo for a caller that knows whether the entry takes one leaf only (`single`: its count is once
// or optional) and has no text to add.
inline tLeaf* AddLeafTo(tNode& node, int entry, bool single, std::string_view label, tLeafKind kind,
                        std::int32_t value) {
    if (node.Definition != nullptr && entry >= 0 && (!single || node.Leaves.GroupEmpty(static_cast<std::size_t>(entry)))) {
        return &node.Leaves.Add(node, static_cast<std::size_t>(entry), kind, value);
    }
    return AddLeafToChecked(node, entry, label, kind, value, {});
}

// Children built apart (on other threads, say): a work node with the name and schema of `like`, alone in
// an arena of its own that reports to `sink` (and takes its chunks from `shared` while it has any);
// later AdoptChildren(like, work) moves its children below `like`, in order, as if each had been added
// there, and `like`'s arena takes over the work node's arena. The work node's own leaves go with it.
std::unique_ptr<tNode> NewWorkNode(const tNode& like, MessageSink& sink, tSharedChunks* shared = nullptr);
void AdoptChildren(tNode& into, std::unique_ptr<tNode> work);
// Makes the children of a work node name `into` as their parent already, on the thread that built them
// while they are at hand, so that AdoptChildren(into, work) need not visit them. Nothing may be added
// below the work node afterwards.
void PointChildrenAt(tNode& work, tNode& into);

// Values.
tLeafKind GetLeafKind(const tTreeHandle& h);
std::uint8_t GetByte(const tTreeHandle& h);
std::int32_t GetInt32(const tTreeHandle& h);
float GetSingle(const tTreeHandle& h);
const std::string& GetString(const tTreeHandle& h);
int GetStringLimit(const tTreeHandle& h);
void SetSingle(const tTreeHandle& h, float value);
void SetString(const tTreeHandle& h, std::string_view text);

// Finding by name (exact, case-sensitive).
tTreeHandle GetLeaf(const tTreeHandle& h, std::string_view name);
tTreeHandle GetNode(const tTreeHandle& h, std::string_view name);
bool HasLeaf(const tTreeHandle& h, std::string_view name);
bool HasNode(const tTreeHandle& h, std::string_view name);
int CountNodes(const tTreeHandle& h);
int CountLeaves(const tTreeHandle& h);
// The first leaf or child node of that name, or nullptr.
const tLeaf* FindLeaf(const tNode& node, std::string_view name);
const tNode* FindNode(const tNode& node, std::string_view name);

// Handles of all leaves or all child nodes, in search order.
std::vector<tTreeHandle> LeafHandles(const tTreeHandle& h);
std::vector<tTreeHandle> ChildHandles(const tTreeHandle& h);

// Searching: start, then step until the step returns false; the handle then stands on the node again.
void StartSearchLeaf(tTreeHandle& h);
bool SearchLeaf(tTreeHandle& h);
void StartSearchNode(tTreeHandle& h);
bool SearchNode(tTreeHandle& h);

// Scanning by label, with a report of what was never fetched.
void StartScanNode(tTreeHandle& h);
bool ScanNode(tTreeHandle& h, std::string_view label);
void StartScanLeaf(tTreeHandle& h);
bool ScanLeaf(tTreeHandle& h, std::string_view label);
std::string EndScan(tTreeHandle& h);
void AbortScan(tTreeHandle& h);

// A copy of a leaf out of any node (made where `near` lives, or in an arena of its own), of a node with
// its whole subtree (a new root), and of a subtree to go below `parent` (made where `parent` lives); no
// copy holds the bound fields of the original.
tLoneLeaf CopyLeaf(const tLeaf& leaf, const tNode* near);
tTree CopyTree(const tNode& root);
std::unique_ptr<tNode> CopySubtree(const tNode& node, tNode* parent);
// Appends a copy of `leaf` (value, text, name, description; no bound field) to group `group` of `owner`.
tTreeHandle AddLeafCopy(tNode& owner, std::size_t group, const tLeaf& leaf);

// Removes a leaf or a non-root node with its subtree; a root is freed by dropping its tTree.
void DeleteItem(tTreeHandle& h);

// A leaf, or a node with its leaves and children, taken out of its tree, and where it stood: entry
// Index of group Group of the parent's Leaves (a leaf) or Children (a node).
struct tDetachedItem {
    std::unique_ptr<tNode> Node;
    tLoneLeaf Leaf;
    tNode* Parent = nullptr;
    std::size_t Group = 0;
    std::size_t Index = 0;
    explicit operator bool() const { return Node || Leaf; }
};
// Takes a leaf or a non-root node out of its tree, as DeleteItem does, but keeps it alive; the edit
// fields bound below it are released. The handle is emptied. An empty handle or a root throws
// FatalError.
tDetachedItem DetachItem(tTreeHandle& h);
// Puts a detached item back under item.Parent at its group and index (an index past the group's end
// appends), with everything below it, and returns its handle; `item` is left empty. A parent without
// that group, or an empty item, throws FatalError.
tTreeHandle AttachItem(tDetachedItem& item);

// Bound edits.
void BindEdit(const tTreeHandle& h, EditControl& edit);
void UnbindEdit(const tTreeHandle& h);
EditControl* BoundEdit(const tTreeHandle& h);
// The leaf of `owner` that `edit` is bound to, or nullptr: a holder of an edit finds its leaf again
// this way, as leaves move when their node's leaves change.
tLeaf* LeafBoundTo(const tNode& owner, const EditControl& edit);

// The text of a single in every edit field.
std::string FormatSingle(float x);

// The text of FatalError.
inline constexpr const char* kFatalErrorText =
    "A fatal error was cast.\rYou may continue but note that TreeManager has\rbecome unstable so proceed on your "
    "own risk.\r\rSave your work and inform the author about this problem.";

}  // namespace quarnel
