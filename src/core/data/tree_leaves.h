#pragma once
// Tree items and the leaves of a node. A leaf is eight bytes (its value, kind and group) kept by value in
// its node's leaf array, in group order; it is named by its node's schema entry for its group unless it
// has a name of its own. The array is a block of 2^n bytes aligned to its size whose first word is the
// node, so a leaf finds its node from its own address.
//
// A leaf moves when its node's leaves change (a leaf added, taken out or removed): a tLeaf pointer is
// good until then, while a handle (tree_manager.h) knows its leaf by node and place and follows it. What
// a leaf has beyond its value (text, own name, description, bound edit field) is kept by the arena and
// follows the leaf when it moves.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/data/tree_arena.h"
#include "core/data/tree_groups.h"

namespace quarnel {

enum class tLeafKind : std::uint8_t { Byte, Int32, String, Single, Void };

class tNode;
class tLeaf;
class tLeafGroups;
class EditControl;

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
    tTreeItem(std::uint16_t group, std::uint8_t flags) : Group(group), flags_(flags) {}
    ~tTreeItem() = default;
    tTreeItem(const tTreeItem&) = delete;
    tTreeItem& operator=(const tTreeItem&) = delete;

    friend struct tTreeAccess;
    friend class tLeafGroups;
    // A leaf's flags also hold n of the 2^n-byte block it stands in.
    enum : std::uint8_t { kLeaf = 1, kHasExtra = 2, kOwnName = 4, kFlagBits = 3 };
    std::uint8_t flags_;

public:
    static const std::string kNoText;
};

class tLeaf : public tTreeItem {
public:
    tLeafKind LeafKind = tLeafKind::Void;
    // byte and int32 values, the length limit of a string (-1 for none), the bits of a single.
    std::int32_t Value = 0;

    // A string's text; empty for other kinds.
    const std::string& Text() const;
    void SetText(std::string_view text);
    EditControl* Editor() const;

    // The node the leaf stands in; nullptr for a leaf out of any node (tLoneLeaf).
    tNode* Owner() const { return *reinterpret_cast<tNode* const*>(Block()); }
    // The arena that keeps the leaf's extra.
    tTreeArena* Arena() const;

private:
    friend class tLeafGroups;
    friend class tLoneLeaf;
    friend struct tTreeAccess;
    tLeaf() : tTreeItem(true) {}
    // A leaf of a group in a block of 2^shift bytes, made in one go.
    tLeaf(std::size_t group, tLeafKind kind, std::int32_t value, unsigned shift)
        : tTreeItem(static_cast<std::uint16_t>(group), static_cast<std::uint8_t>(kLeaf | (shift << kFlagBits))),
          LeafKind(kind),
          Value(value) {}
    ~tLeaf() = default;
    unsigned BlockShift() const { return flags_ >> kFlagBits; }
    void SetBlockShift(unsigned shift) {
        flags_ = static_cast<std::uint8_t>((flags_ & ((1u << kFlagBits) - 1)) | (shift << kFlagBits));
    }
    std::uintptr_t Block() const {
        return reinterpret_cast<std::uintptr_t>(this) & ~((std::uintptr_t{1} << BlockShift()) - 1);
    }
};
static_assert(sizeof(tLeaf) == 8);

// Frees what a leaf keeps beside its value (its extra; a bound edit field is let go of first).
void DropLeafExtra(tLeaf& leaf);

// A leaf out of any node: taken out of one (undo keeps those) or copied, waiting to be put into one. It
// keeps the arena it came from alive and has a name of its own.
class tLoneLeaf {
public:
    tLoneLeaf() = default;
    tLoneLeaf(tLoneLeaf&& other) noexcept : leaf_(std::exchange(other.leaf_, nullptr)) {}
    tLoneLeaf& operator=(tLoneLeaf&& other) noexcept {
        if (this != &other) {
            reset();
            leaf_ = std::exchange(other.leaf_, nullptr);
        }
        return *this;
    }
    ~tLoneLeaf() { reset(); }

    // A lone leaf in `arena` (an arena of its own when it is nullptr) with that kind and value.
    static tLoneLeaf Make(tTreeArena* arena, tLeafKind kind, std::int32_t value);

    tLeaf* get() const { return leaf_; }
    tLeaf& operator*() const { return *leaf_; }
    tLeaf* operator->() const { return leaf_; }
    explicit operator bool() const { return leaf_ != nullptr; }
    void reset();

private:
    friend class tLeafGroups;
    static constexpr unsigned kShift = 4;  // 16 bytes: the empty owner word and the leaf
    tLeaf* leaf_ = nullptr;
};

// The leaves of a node in groups, one per schema entry (one group when the node has no schema), all in
// one array ordered by group; within a group in the order they were added. `groups[g]` is a view of
// group g. Leaves are added and taken out through the node (tree_manager.h).
class tLeafGroups : public tGroupedItems<tLeafGroups, tGroupView<tLeafGroups, tLeaf>,
                                          tGroupView<const tLeafGroups, const tLeaf>> {
public:
    tLeafGroups() = default;
    tLeafGroups(const tLeafGroups&) = delete;
    tLeafGroups& operator=(const tLeafGroups&) = delete;
    ~tLeafGroups() { Clear(); }

    // Sets the number of groups; leaves of groups past the new end go.
    void resize(std::size_t groups) {
        while (size_ > 0 && data_[size_ - 1].Group >= groups) Remove(size_ - 1);
        groupCount_ = static_cast<std::uint16_t>(groups);
    }

    // Every leaf, in group order.
    std::span<tLeaf> Items() const { return {data_, size_}; }
    std::size_t ItemCount() const { return size_; }
    std::size_t GroupAt(std::size_t i) const { return data_[i].Group; }
    tLeaf* Data() const { return data_; }
    std::size_t GroupCount() const { return groupCount_; }

    // A new leaf at the end of `group` of `owner` (whose Leaves these are).
    tLeaf& Add(tNode& owner, std::size_t group, tLeafKind kind, std::int32_t value) {
        const std::size_t at = size_ == 0 || data_[size_ - 1].Group <= group ? size_ : First(group + 1);
        return *new (OpenAt(owner, at)) tLeaf(group, kind, value, shift_);
    }
    // Room for `count` leaves in all, so that adding them moves none.
    void Reserve(tNode& owner, std::size_t count) {
        if (count > Capacity()) Regrow(owner, count);
    }
    // Puts the lone leaf at `index` of `group` (past the group's end: at its end) of `owner`, with its
    // extra; `leaf` is left empty.
    tLeaf& Put(tNode& owner, std::size_t group, std::size_t index, tLoneLeaf& leaf);
    // Takes the leaf at `at` (an index into Items()) out, keeping it alive.
    tLoneLeaf Take(std::size_t at);
    // Frees the leaf at `at`.
    void Remove(std::size_t at) {
        DropLeafExtra(data_[at]);
        Close(at);
    }

    // Frees every leaf and the array.
    void Clear() {
        if (size_ > 0) NoteShift(kAllGone);
        Free();
    }
    // Clear, for a node that goes itself.
    void Free() {
        if (data_ == nullptr) return;
        for (std::size_t i = 0; i < size_; ++i) DropLeafExtra(data_[i]);
        size_ = 0;
        ArenaOfBlock()->FreeBlockOf(Block(), shift_);
        data_ = nullptr;
        shift_ = 0;
    }
    // Forgets the leaves without freeing them: their arena goes as a whole.
    void Abandon() {
        data_ = nullptr;
        size_ = 0;
        shift_ = 0;
    }

private:
    static constexpr std::size_t kHeader = sizeof(tLeaf);  // the owner word
    static_assert(sizeof(void*) == kHeader);

    // The leaves the array's block holds.
    std::size_t Capacity() const { return shift_ == 0 ? 0 : ((std::size_t{1} << shift_) - kHeader) / sizeof(tLeaf); }
    void* Block() const { return reinterpret_cast<char*>(data_) - kHeader; }
    tTreeArena* ArenaOfBlock() const {
        return shift_ <= tTreeArena::kLargestBlockShift ? tTreeArena::Of(Block()) : ArenaOfOwner();
    }
    tTreeArena* ArenaOfOwner() const;

    // Makes room for one leaf at `at` and returns where it goes.
    void* OpenAt(tNode& owner, std::size_t at) {
        if (size_ == Capacity()) Regrow(owner, size_ + 1);
        if (at < size_) {
            Shift(at, at + 1, size_ - at);
            NoteShift(static_cast<std::uint32_t>(at) << 1 | 1);
        }
        ++size_;
        return data_ + at;
    }
    // Closes the gap a leaf at `at` left.
    void Close(std::size_t at) {
        Shift(at + 1, at, size_ - at - 1);
        --size_;
        NoteShift(static_cast<std::uint32_t>(at) << 1);
    }

public:
    // What moved the leaves of a node, for handles made before (tree_manager.cpp): a leaf inserted at
    // index i (2i + 1), one gone from i (2i), all gone.
    static constexpr std::uint32_t kAllGone = 0xFFFFFFFF;

private:
    void NoteShift(std::uint32_t change);
    // Moves `count` leaves from index `from` to index `to` in the array, their extras along.
    void Shift(std::size_t from, std::size_t to, std::size_t count) {
        if (count == 0) return;
        std::memmove(static_cast<void*>(data_ + to), data_ + from, count * sizeof(tLeaf));
        bool extras = false;
        for (std::size_t i = 0; i < count && !extras; ++i) extras = (data_[to + i].flags_ & tTreeItem::kHasExtra) != 0;
        if (extras) MoveExtras(from, to, count);
    }
    void MoveExtras(std::size_t from, std::size_t to, std::size_t count);
    // A block for at least `count` leaves, the leaves moved into it.
    void Regrow(tNode& owner, std::size_t count);

    tLeaf* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint16_t groupCount_ = 0;
    std::uint8_t shift_ = 0;  // the block has 2^shift_ bytes; 0: no block
};

}  // namespace quarnel
