/*
 * Supplies the arena with chunks and large heap blocks, and frees a whole arena or merges it into
 * another. TakeChunk hands out 32 KiB chunks, to NewChunk for mixed small sizes and to CarveBlock
 * for blocks of one size. An item's arena is found by masking its address, so each chunk must
 * start at a multiple of 32 KiB and carry the right header. The heap allocations are recorded so
 * that the destructor can free them. The arena itself takes no lock; threads meet only in
 * tSharedChunks, whose counters are atomic.
 */
#include "core/data/tree_arena.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

#include <sys/mman.h>

#include "core/data/edit_control.h"

namespace quarnel {

tTreeArena::~tTreeArena() {
    while (large_ != nullptr) {
        LargeBlock* next = large_->Next;
        std::free(large_);
        large_ = next;
    }
    for (void* block : largeBlocks_) std::free(block);
    // Frees memory only and runs no item destructors. Blocks shared with other arenas go here too,
    // while an arena that merely took chunks from them does not list them in `blocks_`.
    for (const Block& block : blocks_) Unmake(block);
}

void tTreeArena::Unmake(const Block& block) { std::free(block.Memory); }

tTreeArena::Block tTreeArena::NewBlock() {
    Block block{};
    // The first 16 blocks are single chunks, so a small tree stays within 512 KiB before the first
    // 2 MiB block is made. Aligning a block to its own size puts every chunk in it on a chunk
    // boundary.
    block.Size = blocks_.size() < kSingleChunks ? kChunkSize : kBlockSize;
    block.Memory = static_cast<char*>(std::aligned_alloc(block.Size, block.Size));
    if (block.Memory == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // A block is as large as a large page: one fault instead of hundreds, where the system offers them.
    if (block.Size == kBlockSize) madvise(block.Memory, block.Size, MADV_HUGEPAGE);
#endif
    return block;
}

void tSharedChunks::MakePresent() {
    if (present_.load(std::memory_order_relaxed) >= size_) return;
    // Each call claims its own 2 MiB: with 4 MiB in all, three threads get the offsets 0, 2 and 4
    // MiB, and the third has nothing to do. Relaxed order is enough, as the counter publishes no
    // other data.
    const std::size_t at = present_.fetch_add(tTreeArena::kBlockSize, std::memory_order_relaxed);
#ifdef MADV_POPULATE_WRITE
    if (at < size_) madvise(memory_ + at, std::min(tTreeArena::kBlockSize, size_ - at), MADV_POPULATE_WRITE);
#endif
}

char* tSharedChunks::Take() {
    // Once all are taken, later asks still count up, but never wrap.
    if (taken_.load(std::memory_order_relaxed) >= size_) return nullptr;
    // Several threads can pass the test above when one piece is left, so the claimed offset is
    // checked again. The 2 MiB of one large page make 32 pieces.
    const std::size_t at = taken_.fetch_add(kPieceSize, std::memory_order_relaxed);
    return at < size_ ? memory_ + at : nullptr;
}

tSharedChunks* tTreeArena::ShareChunks(std::size_t bytes) {
    Block block{};
    // Rounded up to whole large pages: 3 MiB becomes 4 MiB.
    block.Size = (bytes + kBlockSize - 1) / kBlockSize * kBlockSize;
    block.Shared = true;
    // From the heap, like the arenas' own blocks: memory a tree freed before is used again.
    block.Memory = static_cast<char*>(std::aligned_alloc(kBlockSize, block.Size));
    if (block.Memory == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block.Memory, block.Size, MADV_HUGEPAGE);
#endif
    std::unique_ptr<tSharedChunks> shared;
    try {
        // With room reserved in both lists, the two push_back calls after the try block cannot
        // throw, so the memory is either recorded or freed in the handler.
        blocks_.reserve(blocks_.size() + 1);
        sharing_.reserve(sharing_.size() + 1);
        shared.reset(new tSharedChunks(block.Memory, block.Size));
    } catch (...) {
        Unmake(block);
        throw;
    }
    blocks_.push_back(block);
    sharing_.push_back(std::move(shared));
    return sharing_.back().get();
}

char* tTreeArena::TakeChunk() {
    char* chunk = chunkNext_;
    // Chunks come first from the current block, then from the current shared piece, then from a
    // new shared piece, and last from a block of the arena's own.
    if (chunk == nullptr || chunk == blockEnd_) {
        if (pieceNext_ == pieceEnd_ && shared_ != nullptr) {
            pieceNext_ = shared_->Take();
            pieceEnd_ = pieceNext_ != nullptr ? pieceNext_ + tSharedChunks::kPieceSize : nullptr;
            // Nothing returns to the shared chunks, so once they are used up there is no point in
            // asking again.
            if (pieceNext_ == nullptr) shared_ = nullptr;
        }
        chunk = pieceNext_;
        if (chunk != nullptr) {
            pieceNext_ += kChunkSize;
            // Listed one by one because the shared block belongs to another arena; Adopt rewrites
            // the headers from this list. The block end is set one chunk on, so the next call
            // comes back for the second half of the piece.
            sharedTaken_.push_back(chunk);
            blockEnd_ = chunk + kChunkSize;
        } else {
            const Block block = NewBlock();
            try {
                blocks_.push_back(block);
            } catch (...) {
                Unmake(block);
                throw;
            }
            chunk = block.Memory;
            blockEnd_ = chunk + block.Size;
        }
    }
    // Every source of chunks passes here, and the header must be in place before an item's address
    // is used to find its arena.
    reinterpret_cast<ChunkHeader*>(chunk)->Arena = this;
    chunkNext_ = chunk + kChunkSize;
    return chunk;
}

void tTreeArena::NewChunk() {
    // Whatever was left of the previous chunk is given up, since an item may not cross into the
    // next one.
    char* chunk = TakeChunk();
    next_ = chunk + kHeaderSize;
    end_ = chunk + kChunkSize;
}

void* tTreeArena::CarveBlock(unsigned shift) {
    const std::size_t size = std::size_t{1} << shift;
    char*& next = blockNext_[shift];
    // A chunk's blocks end where the chunk does; its first block (or bytes) hold the chunk's header.
    if (next == nullptr || (reinterpret_cast<std::uintptr_t>(next) & (kChunkSize - 1)) == 0) {
        // Starting one block in keeps the blocks aligned to their size: 64-byte blocks begin at
        // offset 64, which leaves 511 in a chunk. Sizes below 16 start at 16, a multiple of each
        // of them.
        next = TakeChunk() + (size < kHeaderSize ? kHeaderSize : size);
    }
    void* block = next;
    next += size;
    return block;
}

void* tTreeArena::AllocateLargeBlock(unsigned shift) {
    const std::size_t size = std::size_t{1} << shift;
    void* block = std::aligned_alloc(size, size);
    if (block == nullptr) throw std::bad_alloc();
    // The block has no chunk header, so tTreeArena::Of must not be asked about an address inside
    // it. This list is how the destructor finds it.
    largeBlocks_.push_back(block);
    return block;
}

void tTreeArena::FreeLargeBlock(void* block) {
    // A linear search, after which the last entry fills the gap, as the order of the list does not
    // matter.
    const auto it = std::find(largeBlocks_.begin(), largeBlocks_.end(), block);
    if (it != largeBlocks_.end()) {
        *it = largeBlocks_.back();
        largeBlocks_.pop_back();
    }
    std::free(block);
}

void* tTreeArena::AllocateLarge(std::size_t bytes) {
    auto* block = static_cast<LargeBlock*>(std::malloc(sizeof(LargeBlock) + bytes));
    if (block == nullptr) throw std::bad_alloc();
    block->Previous = nullptr;
    block->Next = large_;
    if (large_ != nullptr) large_->Previous = block;
    large_ = block;
    // The caller gets the memory just behind the links, and FreeLarge steps back by the same
    // amount, so it must be given exactly this pointer. The links let it take an array out without
    // a search.
    return block + 1;
}

void tTreeArena::FreeLarge(void* array) {
    LargeBlock* block = static_cast<LargeBlock*>(array) - 1;
    if (block->Previous != nullptr) {
        block->Previous->Next = block->Next;
    } else {
        // Without a predecessor the block is the head of the list.
        large_ = block->Next;
    }
    if (block->Next != nullptr) block->Next->Previous = block->Previous;
    std::free(block);
}

namespace {

// Puts the list `from` in front of `head`.
template <typename Node>
void Prepend(Node*& head, Node* from) {
    if (from == nullptr) return;
    // Only `from` is walked, so the cost depends on the adopted list and not on the one already
    // here.
    Node* last = from;
    while (last->Next != nullptr) last = last->Next;
    last->Next = head;
    head = from;
}

}  // namespace

void tTreeArena::Adopt(tTreeArena& other) {
    // Room first, so that nothing fails once items have changed hands.
    blocks_.reserve(blocks_.size() + other.blocks_.size());
    sharedTaken_.reserve(sharedTaken_.size() + other.sharedTaken_.size());
    sharing_.reserve(sharing_.size() + other.sharing_.size());
    largeBlocks_.reserve(largeBlocks_.size() + other.largeBlocks_.size());
    extras_.reserve(extras_.size() + other.extras_.size());
    shifts_.reserve(shifts_.size() + other.shifts_.size());
    // An item finds its arena in the header of its chunk: every chunk handed out so far names this one.
    for (char* chunk : other.sharedTaken_) reinterpret_cast<ChunkHeader*>(chunk)->Arena = this;
    sharedTaken_.insert(sharedTaken_.end(), other.sharedTaken_.begin(), other.sharedTaken_.end());
    for (auto& shared : other.sharing_) sharing_.push_back(std::move(shared));
    for (const Block& block : other.blocks_) {
        // Of shared chunks, those taken are listed above.
        if (!block.Shared) {
            const bool current = block.Memory + block.Size == other.blockEnd_;
            // Chunks from `chunkNext_` on were never handed out, and TakeChunk would write their
            // headers. With three chunks taken from a 2 MiB block, only the first 96 KiB are
            // visited and the untouched pages stay untouched.
            char* const end = current ? other.chunkNext_ : block.Memory + block.Size;
            for (char* chunk = block.Memory; chunk < end; chunk += kChunkSize) {
                reinterpret_cast<ChunkHeader*>(chunk)->Arena = this;
            }
        }
        blocks_.push_back(block);
    }
    // The memory now belongs to this arena; left in the list, it would be freed by the delete
    // below. The same goes for the large blocks and arrays.
    other.blocks_.clear();
    largeBlocks_.insert(largeBlocks_.end(), other.largeBlocks_.begin(), other.largeBlocks_.end());
    other.largeBlocks_.clear();
    if (other.large_ != nullptr) {
        LargeBlock* last = other.large_;
        while (last->Next != nullptr) last = last->Next;
        last->Next = large_;
        if (large_ != nullptr) large_->Previous = last;
        large_ = other.large_;
        other.large_ = nullptr;
    }
    // Freed memory stays free here; what the other arena had left to carve is given up.
    for (std::size_t i = 0; i < std::size(free_); ++i) Prepend(free_[i], other.free_[i]);
    // Both arenas index their free lists by size in the same way, so lists with equal index can be
    // joined.
    for (std::size_t i = 0; i < std::size(blockFree_); ++i) Prepend(blockFree_[i], other.blockFree_[i]);
    // Merging moves the map's nodes without copying them, so references to an item's extra stay
    // valid.
    extras_.merge(other.extras_);
    shifts_.merge(other.shifts_);
    // The counts are added, as HoldsOnlyTreeOf compares them over all items. The root, the sink
    // and the closing state of `other` are not taken over.
    live_ += other.live_;
    grouped_ += other.grouped_;
    foreign_ = foreign_ || other.foreign_;
    other.live_ = 0;
    delete &other;
}

void tTreeArena::DropAllButOne() {
    // Fields outlive the leaves they were bound to, so each is disabled and loses its handler
    // before the items go.
    for (auto& [item, extra] : extras_) {
        if (extra.Editor == nullptr) continue;
        extra.Editor->SetEnabled(false);
        extra.Editor->SetChangeHandler({});
        extra.Editor = nullptr;
    }
    // From here on, freed items and small arrays no longer go to the free lists.
    closing_ = true;
    // The caller must have checked HoldsOnlyTreeOf. With one item counted, its release brings the
    // count to zero and deletes the arena, so no other item may be released after this.
    live_ = 1;
    grouped_ = 0;
}

}  // namespace quarnel
