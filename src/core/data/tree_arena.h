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

    void* AllocateItem(std::size_t size) {
        void* memory = FromFreeList(Rounded(size));
        ++live_;
        return memory;
    }
    void ReleaseItem(void* item, std::size_t size) {
        if (!closing_) ToFreeList(item, Rounded(size));
        if (--live_ == 0) delete this;
    }

    // Storage for the item arrays of the nodes: small ones from the chunks, large ones from the heap.
    void* AllocateArray(std::size_t bytes) {
        bytes = Rounded(bytes);
        return bytes <= kLargest ? FromFreeList(bytes) : AllocateLarge(bytes);
    }
    void FreeArray(void* array, std::size_t bytes) {
        if (array == nullptr) return;
        bytes = Rounded(bytes);
        if (bytes > kLargest) {
            FreeLarge(array);
        } else if (!closing_) {
            ToFreeList(array, bytes);
        }
    }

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

    // Items never cross a chunk; the arena's first chunks come one by one, later ones in blocks of
    // many, so a large tree costs few allocations and can live in large pages.
    static constexpr std::size_t kChunkSize = 32 * 1024;
    static constexpr std::size_t kBlockSize = 2 * 1024 * 1024;
    static constexpr std::size_t kSingleChunks = 16;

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
    static std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }
    void* Carve(std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size) NewChunk();
        void* memory = next_;
        next_ += size;
        return memory;
    }
    void* FromFreeList(std::size_t size) {
        FreeBlock*& head = free_[size / kGrain];
        if (head == nullptr) return Carve(size);
        FreeBlock* block = head;
        head = block->Next;
        return block;
    }
    void ToFreeList(void* block, std::size_t size) {
        auto* freed = static_cast<FreeBlock*>(block);
        freed->Next = free_[size / kGrain];
        free_[size / kGrain] = freed;
    }
    void* AllocateLarge(std::size_t bytes);
    void FreeLarge(void* array);

    void NewChunk();

    std::vector<void*> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;        // of the current chunk
    char* blockEnd_ = nullptr;  // of the block the current chunk is in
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
inline void* AllocateTreeItem(std::size_t size, tTreeArena* arena) {
    if (arena == nullptr) arena = tTreeArena::Create();
    return arena->AllocateItem(size);
}
inline void FreeTreeItem(void* item, std::size_t size) {
    if (item != nullptr) tTreeArena::Of(item)->ReleaseItem(item, size);
}
// The arena an item lives in.
inline tTreeArena* ArenaOf(const void* item) { return tTreeArena::Of(item); }

}  // namespace quarnel
