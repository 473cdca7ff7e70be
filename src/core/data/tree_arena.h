#pragma once
// The pool a tree's nodes and leaves are carved from, so building a tree costs few allocations and
// freeing it gives its memory back in a few large blocks.
//
// Every node and leaf is allocated with a small header that says where its memory came from: a tree's
// pool or (none) the heap, so `delete` frees either kind and code that copies items with `new` keeps
// working. The pool lives as long as any item made from it: the tree, and every item detached from it
// (undo keeps those), so a detached subtree can outlive its tree. Items of one tree are made and freed by
// one thread at a time, as the tree itself is edited.

#include <cstddef>
#include <memory_resource>

namespace quarnel {

class tTreeArena {
public:
    tTreeArena(const tTreeArena&) = delete;
    tTreeArena& operator=(const tTreeArena&) = delete;

    // A new pool with no items yet; it frees itself when its last item goes.
    static tTreeArena* Create() { return new tTreeArena; }

    // The tree's root: once it is being freed, the memory of what it frees is not reused.
    void SetRoot(const void* root) { root_ = root; }
    void Closing(const void* item) {
        if (item == root_) closing_ = true;
    }

    void* Allocate(std::size_t size) {
        void* memory = pool_.allocate(size, alignof(std::max_align_t));
        ++live_;
        return memory;
    }
    void Release(void* memory, std::size_t size) {
        if (!closing_) pool_.deallocate(memory, size, alignof(std::max_align_t));
        if (--live_ == 0) delete this;
    }

private:
    tTreeArena() = default;
    ~tTreeArena() = default;

    std::pmr::unsynchronized_pool_resource pool_;
    std::size_t live_ = 0;
    const void* root_ = nullptr;
    bool closing_ = false;
};

// Memory for an item of `size` bytes in `arena`, or on the heap when it is nullptr.
void* AllocateTreeItem(std::size_t size, tTreeArena* arena);
void FreeTreeItem(void* item, std::size_t size);
// The pool an item lives in, or nullptr for the heap.
tTreeArena* ArenaOf(const void* item);

}  // namespace quarnel
