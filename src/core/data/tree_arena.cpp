#include "core/data/tree_arena.h"

#include <cstdlib>
#include <new>

#include "core/data/edit_control.h"

namespace quarnel {

namespace {

std::size_t Rounded(std::size_t size, std::size_t grain) { return (size + grain - 1) / grain * grain; }

}  // namespace

tTreeArena::~tTreeArena() {
    while (large_ != nullptr) {
        LargeBlock* next = large_->Next;
        std::free(large_);
        large_ = next;
    }
    for (void* chunk : chunks_) std::free(chunk);
}

void* tTreeArena::Carve(std::size_t size) {
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < size) {
        void* chunk = std::aligned_alloc(kChunkSize, kChunkSize);
        if (chunk == nullptr) throw std::bad_alloc();
        chunks_.push_back(chunk);
        static_cast<ChunkHeader*>(chunk)->Arena = this;
        next_ = static_cast<char*>(chunk) + kHeaderSize;
        end_ = static_cast<char*>(chunk) + kChunkSize;
    }
    void* memory = next_;
    next_ += size;
    return memory;
}

void* tTreeArena::FromFreeList(std::size_t size) {
    FreeBlock*& head = free_[size / kGrain];
    if (head == nullptr) return Carve(size);
    FreeBlock* block = head;
    head = block->Next;
    return block;
}

void tTreeArena::ToFreeList(void* block, std::size_t size) {
    auto* freed = static_cast<FreeBlock*>(block);
    freed->Next = free_[size / kGrain];
    free_[size / kGrain] = freed;
}

void* tTreeArena::AllocateItem(std::size_t size) {
    void* memory = FromFreeList(Rounded(size, kGrain));
    ++live_;
    return memory;
}

void tTreeArena::ReleaseItem(void* item, std::size_t size) {
    if (!closing_) ToFreeList(item, Rounded(size, kGrain));
    if (--live_ == 0) delete this;
}

void* tTreeArena::AllocateArray(std::size_t bytes) {
    bytes = Rounded(bytes, kGrain);
    if (bytes <= kLargest) return FromFreeList(bytes);
    auto* block = static_cast<LargeBlock*>(std::malloc(sizeof(LargeBlock) + bytes));
    if (block == nullptr) throw std::bad_alloc();
    block->Previous = nullptr;
    block->Next = large_;
    if (large_ != nullptr) large_->Previous = block;
    large_ = block;
    return block + 1;
}

void tTreeArena::FreeArray(void* array, std::size_t bytes) {
    if (array == nullptr) return;
    bytes = Rounded(bytes, kGrain);
    if (bytes <= kLargest) {
        if (!closing_) ToFreeList(array, bytes);
        return;
    }
    LargeBlock* block = static_cast<LargeBlock*>(array) - 1;
    if (block->Previous != nullptr) block->Previous->Next = block->Next;
    else large_ = block->Next;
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

void* AllocateTreeItem(std::size_t size, tTreeArena* arena) {
    if (arena == nullptr) arena = tTreeArena::Create();
    return arena->AllocateItem(size);
}

void FreeTreeItem(void* item, std::size_t size) {
    if (item == nullptr) return;
    tTreeArena::Of(item)->ReleaseItem(item, size);
}

}  // namespace quarnel
