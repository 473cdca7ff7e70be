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

enum class tLeafKind : std::uint8_t { Byte, Int32, String, Single, Void };
enum class tScanMode { ScanNone, ScanNodes, ScanNodesAtChild, ScanLeaves, ScanLeavesAtLeaf };

// What nodes and leaves share: a name (the schema label the item was added under, unless it was given
// one of its own) and the group it stands in under its node. A description, a text and a bound edit
// field are rare and kept by the tree's arena.
class tTreeItem {
public:
    const std::string& Name() const;
    const std::string& Description() const;

    std::uint16_t Group = 0;  // the schema entry the item stands under in its node

protected:
    explicit tTreeItem(bool leaf) : flags_(leaf ? kLeaf : 0) {}
    ~tTreeItem() = default;
    tTreeItem(const tTreeItem&) = delete;
    tTreeItem& operator=(const tTreeItem&) = delete;

    friend struct tTreeAccess;
    enum : std::uint8_t { kLeaf = 1, kHasExtra = 2, kOwnName = 4 };
    std::uint8_t flags_;

public:
    // Leaves only; here, so that a leaf takes 16 bytes.
    tLeafKind LeafKind = tLeafKind::Void;
    // byte and int32 values, the length limit of a string (-1 for none), the bits of a single.
    std::int32_t Value = 0;

    static const std::string kNoText;
};

class tNode;

class tLeaf : public tTreeItem {
public:
    tLeaf() : tTreeItem(true) {}
    ~tLeaf();
    // Made in the arena of the tree they are added to (`new (arena) T`), or in one of their own (`new T`).
    static void* operator new(std::size_t size) { return AllocateTreeItem(size, nullptr); }
    static void* operator new(std::size_t size, tTreeArena* arena) { return AllocateTreeItem(size, arena); }
    static void operator delete(void* item, std::size_t size) { FreeTreeItem(item, size); }
    static void operator delete(void* item, tTreeArena*) { FreeTreeItem(item, sizeof(tLeaf)); }

    // A string's text; empty for other kinds.
    const std::string& Text() const;
    void SetText(std::string_view text);
    EditControl* Editor() const;

    // The node the leaf stands in (or stood in, when detached); its schema entry names the leaf.
    tNode* Owner = nullptr;
};

class tNode : public tTreeItem {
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
    tTreeGroups<tLeaf> Leaves;
    tTreeGroups<tNode> Children;
    tNode* Parent = nullptr;
    const tDTDNode* Definition = nullptr;
    MessageSink* Sink = nullptr;  // where refusals are reported; shared by the whole tree
};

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

// A copy of a leaf owned by `owner` (made where `owner` lives), of a node with its whole subtree (a new
// root), and of a subtree to go below `parent` (made where `parent` lives); no copy holds the bound
// fields of the original.
std::unique_ptr<tLeaf> CopyLeaf(const tLeaf& leaf, tNode* owner);
tTree CopyTree(const tNode& root);
std::unique_ptr<tNode> CopySubtree(const tNode& node, tNode* parent);

// Removes a leaf or a non-root node with its subtree; a root is freed by dropping its tTree.
void DeleteItem(tTreeHandle& h);

// A leaf, or a node with its leaves and children, taken out of its tree, and where it stood: entry
// Index of group Group of the parent's Leaves (a leaf) or Children (a node).
struct tDetachedItem {
    std::unique_ptr<tNode> Node;
    std::unique_ptr<tLeaf> Leaf;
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

// The text of a single in every edit field.
std::string FormatSingle(float x);

// The text of FatalError.
inline constexpr const char* kFatalErrorText =
    "A fatal error was cast.\rYou may continue but note that TreeManager has\rbecome unstable so proceed on your "
    "own risk.\r\rSave your work and inform the author about this problem.";

}  // namespace quarnel
