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

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarnel {

class EditControl;
class MessageSink;

// What an item holds beyond its value; most items have none. It stays where it is while the arena
// lives, even when its leaf moves within its node.
struct tItemExtra {
    std::string Name;  // used when the item's name is not its schema label
    std::string Description;
    std::string Text;  // a string leaf's text
    EditControl* Editor = nullptr;
    void* Item = nullptr;  // where the item is now
};

// Chunks for arenas filled at once on several threads, which take them piece by piece as they need
// them: one allocation in large pages, so that those threads neither wait for one another's memory nor
// fault page by page. The arena that shares them keeps the allocation, and must outlive the arenas that
// take from it or adopt them (tTreeArena::Adopt).
class tSharedChunks {
public:
    // A piece of kPieceSize bytes, aligned to tTreeArena::kChunkSize; nullptr once all are taken. An
    // arena carves its chunks from the piece it took last.
    char* Take();
    static constexpr std::size_t kPieceSize = 64 * 1024;
    // Makes the pages of the next large page not yet made present: threads that call this before they
    // take pieces fault the pages in at once, each its own, instead of waiting for one another on
    // the same page.
    void MakePresent();

private:
    friend class tTreeArena;
    tSharedChunks(char* memory, std::size_t size) : memory_(memory), size_(size) {}
    char* memory_;
    std::size_t size_;
    std::atomic<std::size_t> taken_ = 0;
    std::atomic<std::size_t> present_ = 0;
};

class tTreeArena {
public:
    tTreeArena(const tTreeArena&) = delete;
    tTreeArena& operator=(const tTreeArena&) = delete;

    // A new arena with no items yet; it frees itself when its last item goes. It takes its chunks from
    // `shared` while that has any.
    static tTreeArena* Create(tSharedChunks* shared = nullptr) { return new tTreeArena(shared); }
    // The arena of an item made by AllocateItem.
    static tTreeArena* Of(const void* item) {
        const auto chunk = reinterpret_cast<std::uintptr_t>(item) & ~(kChunkSize - 1);
        return reinterpret_cast<const ChunkHeader*>(chunk)->Arena;
    }

    // Items of 64 bytes (nodes) are blocks aligned to their size: one cache line each, beside the
    // leaves made with them.
    void* AllocateItem(std::size_t size) {
        void* memory = size == kLineSize ? AllocateBlock(kLineShift) : FromFreeList(Rounded(size));
        ++live_;
        return memory;
    }
    void ReleaseItem(void* item, std::size_t size) {
        if (size == kLineSize) {
            FreeBlockOf(item, kLineShift);
        } else if (!closing_) {
            ToFreeList(item, Rounded(size));
        }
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

    // Blocks of 2^shift bytes aligned to their size (a node's leaves), small ones from chunks given to
    // one size each, large ones from the heap. A block does not keep the arena alive by itself.
    void* AllocateBlock(unsigned shift) {
        if (shift > kLargestBlockShift) return AllocateLargeBlock(shift);
        FreeBlock*& head = blockFree_[shift];
        if (head != nullptr) {
            FreeBlock* block = head;
            head = block->Next;
            return block;
        }
        return CarveBlock(shift);
    }
    void FreeBlockOf(void* block, unsigned shift) {
        if (block == nullptr) return;
        if (shift > kLargestBlockShift) {
            FreeLargeBlock(block);
        } else if (!closing_) {
            auto* freed = static_cast<FreeBlock*>(block);
            freed->Next = blockFree_[shift];
            blockFree_[shift] = freed;
        }
    }
    // Something outside the items (a leaf out of its node) keeps the arena alive.
    void Retain() { ++live_; }
    void Release() {
        if (--live_ == 0) delete this;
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
    tItemExtra& ExtraOf(void* item) {
        tItemExtra& extra = extras_[item];
        extra.Item = item;
        return extra;
    }
    void EraseExtra(const void* item) { extras_.erase(item); }

    // The changes that moved the indices of a node's leaves, in order (tLeafGroups::NoteShift).
    std::vector<std::uint32_t>& ShiftsOf(const void* node) { return shifts_[node]; }
    const std::vector<std::uint32_t>* FindShifts(const void* node) const {
        const auto it = shifts_.find(node);
        return it == shifts_.end() ? nullptr : &it->second;
    }
    void EraseShifts(const void* node) { shifts_.erase(node); }
    // The item's extra follows it to where it moved (within this arena).
    void MoveExtra(const void* from, void* to) {
        auto node = extras_.extract(from);
        if (node.empty()) return;
        node.key() = to;
        node.mapped().Item = to;
        extras_.insert(std::move(node));
    }

    // Items never cross a chunk; the arena's first chunks come one by one, later ones in blocks of
    // many, so a large tree costs few allocations and can live in large pages.
    static constexpr std::size_t kChunkSize = 32 * 1024;
    static constexpr std::size_t kBlockSize = 2 * 1024 * 1024;
    static constexpr std::size_t kSingleChunks = 16;
    // Blocks up to 2^12 bytes come from chunks (an item in one finds the arena from its address).
    static constexpr unsigned kLargestBlockShift = 12;
    static constexpr unsigned kLineShift = 6;
    static constexpr std::size_t kLineSize = std::size_t{1} << kLineShift;

    // Where the refusals of the tree's schema are reported (nowhere when nullptr).
    MessageSink* Sink() const { return sink_; }
    void SetSink(MessageSink* sink) { sink_ = sink; }

    // Takes over everything `other` holds (its memory, items, extras and counts), so that its items
    // belong to this arena from now on, as if they had been made here; `other` goes. For items built
    // apart (on another thread) and then put into this arena's tree. Nothing may use `other` at the
    // same time, nor this arena.
    void Adopt(tTreeArena& other);
    // Chunks of about `bytes` in all for other arenas to take (Create), kept by this one; its own items
    // never come from them.
    tSharedChunks* ShareChunks(std::size_t bytes);

private:
    struct ChunkHeader {
        tTreeArena* Arena;
    };
    // An allocation the chunks are carved from: one chunk, or a block of many, or chunks shared with
    // other arenas.
    struct Block {
        char* Memory;
        std::size_t Size;
        bool Shared = false;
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

    explicit tTreeArena(tSharedChunks* shared) : shared_(shared) {}
    ~tTreeArena();
    static void Unmake(const Block& block);
    Block NewBlock();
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
    void* CarveBlock(unsigned shift);
    void* AllocateLargeBlock(unsigned shift);
    void FreeLargeBlock(void* block);

    // A fresh chunk, its header written.
    char* TakeChunk();
    void NewChunk();

    std::vector<Block> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;        // of the current chunk
    char* chunkNext_ = nullptr;  // the next chunk of the current block
    char* blockEnd_ = nullptr;   // of the block the chunks come from
    FreeBlock* free_[kLargest / kGrain + 1] = {};
    LargeBlock* large_ = nullptr;
    FreeBlock* blockFree_[kLargestBlockShift + 1] = {};
    char* blockNext_[kLargestBlockShift + 1] = {};  // carving position in the chunk of each block size
    std::vector<void*> largeBlocks_;
    std::unordered_map<const void*, tItemExtra> extras_;
    std::unordered_map<const void*, std::vector<std::uint32_t>> shifts_;
    std::size_t live_ = 0;
    std::size_t grouped_ = 0;
    const void* root_ = nullptr;
    MessageSink* sink_ = nullptr;
    bool closing_ = false;
    bool foreign_ = false;
    tSharedChunks* shared_ = nullptr;      // where chunks come from while it has any
    char* pieceNext_ = nullptr;             // the next chunk of the piece taken last
    char* pieceEnd_ = nullptr;
    std::vector<char*> sharedTaken_;        // the chunks taken from shared chunks
    std::vector<std::unique_ptr<tSharedChunks>> sharing_;  // the shared chunks this arena keeps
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
