#include "core/data/tree_arena.h"

#include <new>

namespace quarnel {

namespace {

struct alignas(std::max_align_t) tItemHeader {
    tTreeArena* Arena = nullptr;
};

tItemHeader* HeaderOf(const void* item) {
    return const_cast<tItemHeader*>(static_cast<const tItemHeader*>(item) - 1);
}

}  // namespace

void* AllocateTreeItem(std::size_t size, tTreeArena* arena) {
    const std::size_t whole = size + sizeof(tItemHeader);
    void* memory = arena != nullptr ? arena->Allocate(whole) : ::operator new(whole);
    auto* header = new (memory) tItemHeader{arena};
    return header + 1;
}

void FreeTreeItem(void* item, std::size_t size) {
    if (item == nullptr) return;
    tItemHeader* header = HeaderOf(item);
    tTreeArena* arena = header->Arena;
    if (arena != nullptr) {
        arena->Release(header, size + sizeof(tItemHeader));
    } else {
        ::operator delete(header);
    }
}

tTreeArena* ArenaOf(const void* item) { return HeaderOf(item)->Arena; }

}  // namespace quarnel
