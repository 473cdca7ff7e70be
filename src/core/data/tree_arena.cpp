#include "core/data/tree_arena.h"

#include <algorithm>
#include <cstdlib>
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
    for (void* block : blocks_) std::free(block);
}

char* tTreeArena::TakeChunk() {
    char* chunk = chunkNext_;
    if (chunk == nullptr || chunk == blockEnd_) {
        const std::size_t size = blocks_.size() < kSingleChunks ? kChunkSize : kBlockSize;
        chunk = static_cast<char*>(std::aligned_alloc(size, size));
        if (chunk == nullptr) throw std::bad_alloc();
        blocks_.push_back(chunk);
        blockEnd_ = chunk + size;
#ifdef MADV_HUGEPAGE
        // A block is as large as a large page: one fault instead of hundreds, where the system offers them.
        if (size == kBlockSize) madvise(chunk, size, MADV_HUGEPAGE);
#endif
    }
    reinterpret_cast<ChunkHeader*>(chunk)->Arena = this;
    chunkNext_ = chunk + kChunkSize;
    return chunk;
}

void tTreeArena::NewChunk() {
    char* chunk = TakeChunk();
    next_ = chunk + kHeaderSize;
    end_ = chunk + kChunkSize;
}

void* tTreeArena::CarveBlock(unsigned shift) {
    const std::size_t size = std::size_t{1} << shift;
    char*& next = blockNext_[shift];
    // A chunk's blocks end where the chunk does; its first block (or bytes) hold the chunk's header.
    if (next == nullptr || (reinterpret_cast<std::uintptr_t>(next) & (kChunkSize - 1)) == 0) {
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
    largeBlocks_.push_back(block);
    return block;
}

void tTreeArena::FreeLargeBlock(void* block) {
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
    return block + 1;
}

void tTreeArena::FreeLarge(void* array) {
    LargeBlock* block = static_cast<LargeBlock*>(array) - 1;
    if (block->Previous != nullptr) {
        block->Previous->Next = block->Next;
    } else {
        large_ = block->Next;
    }
    if (block->Next != nullptr) block->Next->Previous = block->Previous;
    std::free(block);
}

void tTreeArena::DropAllButOne() {
    for (auto& [item, extra] : extras_) {
        if (extra.Editor == nullptr) continue;
        extra.Editor->SetEnabled(false);
        extra.Editor->SetChangeHandler({});
        extra.Editor = nullptr;
    }
    closing_ = true;
    live_ = 1;
    grouped_ = 0;
}

}  // namespace quarnel
