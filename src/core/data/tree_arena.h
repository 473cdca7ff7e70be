#pragma once
// The memory a tree's nodes and leaves live in, so that building a tree costs few allocations and
// freeing a whole tree costs a few large frees instead of one per item.
//
// Items are carved from aligned chunks whose first bytes name their arena, so any item finds its arena
// from its own address. Freed items go to free lists by size and are reused while the tree lives. The
// arena lives as long as any item made from it: the tree, and every item taken out of it (undo keeps
// those), so a detached subtree can outlive its tree. What few items carry beside their value (a name
// of their own, a description, a text, a bound edit field) is kept here too, by item.
//
// The arena counts its items and how many of them stand in a group of a node: when the root of a tree
// goes while every other item stands in a group and none came from elsewhere, the whole tree is below
// it and goes with the arena, without visiting an item. Items of one tree are made and freed by one
// thread at a time, as the tree itself is edited.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarnel {

class EditControl;

// What an item holds beyond its value; most items have none.
struct tItemExtra {
    std::string Name;  // used when the item's name is not its schema label
    std::string Description;
    std::string Text;  // a string leaf's text
    EditControl* Editor = nullptr;
};

class tTreeArena {
public:
    tTreeArena(const tTreeArena&) = delete;
    tTreeArena& operator=(const tTreeArena&) = delete;

    // A new arena with no items yet; it frees itself when its last item goes.
    static tTreeArena* Create() { return new tTreeArena; }
    // The arena of an item made by AllocateItem.
    static tTreeArena* Of(const void* item) {
        const auto chunk = reinterpret_cast<std::uintptr_t>(item) & ~(kChunkSize - 1);
        return reinterpret_cast<const ChunkHeader*>(chunk)->Arena;
    }

    void* AllocateItem(std::size_t size);
    void ReleaseItem(void* item, std::size_t size);

    // Storage for the item arrays of the nodes: small ones from the chunks, large ones from the heap.
    void* AllocateArray(std::size_t bytes);
    void FreeArray(void* array, std::size_t bytes);

    // Items entering and leaving the groups of the arena's nodes; an item from another arena (or
    // none) in a group means the tree must be taken apart item by item.
    void Entered(const void* item) {
        ++grouped_;
        if (Of(item) != this) foreign_ = true;
    }
    void Left() { --grouped_; }

    // The root of the arena's tree: once it goes item by item, nothing it frees is reused.
    void SetRoot(const void* root) { root_ = root; }
    void Closing(const void* item) {
        if (item == root_) closing_ = true;
    }
    // True when `item` (not standing in any group) is the only item outside the groups and everything
    // came from this arena: the whole arena hangs below it.
    bool HoldsOnlyTreeOf() const { return !foreign_ && live_ == grouped_ + 1; }
    // Tells the bound edit fields and forgets every item but the one being freed, whose release then
    // frees the arena.
    void DropAllButOne();

    tItemExtra* FindExtra(const void* item) {
        const auto it = extras_.find(item);
        return it == extras_.end() ? nullptr : &it->second;
    }
    tItemExtra& ExtraOf(const void* item) { return extras_[item]; }
    void EraseExtra(const void* item) { extras_.erase(item); }

    static constexpr std::size_t kChunkSize = 32 * 1024;

private:
    struct ChunkHeader {
        tTreeArena* Arena;
    };
    struct FreeBlock {
        FreeBlock* Next;
    };
    struct LargeBlock {
        LargeBlock* Previous;
        LargeBlock* Next;
    };
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 256;  // larger arrays come from the heap
    static constexpr std::size_t kHeaderSize = 16;

    tTreeArena() = default;
    ~tTreeArena();
    void* Carve(std::size_t size);
    void* FromFreeList(std::size_t size);
    void ToFreeList(void* block, std::size_t size);

    std::vector<void*> chunks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    FreeBlock* free_[kLargest / kGrain + 1] = {};
    LargeBlock* large_ = nullptr;
    std::unordered_map<const void*, tItemExtra> extras_;
    std::size_t live_ = 0;
    std::size_t grouped_ = 0;
    const void* root_ = nullptr;
    bool closing_ = false;
    bool foreign_ = false;
};

// Memory for an item of `size` bytes in `arena`, or in an arena of its own when it is nullptr.
void* AllocateTreeItem(std::size_t size, tTreeArena* arena);
void FreeTreeItem(void* item, std::size_t size);
// The arena an item lives in.
inline tTreeArena* ArenaOf(const void* item) { return tTreeArena::Of(item); }

}  // namespace quarnel
