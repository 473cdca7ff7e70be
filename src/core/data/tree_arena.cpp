#include "core/data/tree_arena.h"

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
    for (void* block : blocks_) std::free(block);
}

void tTreeArena::NewChunk() {
    char* chunk = end_;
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
    next_ = chunk + kHeaderSize;
    end_ = chunk + kChunkSize;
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
