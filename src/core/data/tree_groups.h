#pragma once
// The leaves or child nodes of a tree node, in groups: one group per schema entry (one group when the
// node has no schema). The items of all groups stand in one array ordered by group, and each item knows
// its group, so a node costs one small array however many entries its schema has.
//
// `groups[g]` is a view of group g that reads and edits like a vector of owning pointers (an item is
// taken out with `take`, never by moving from its slot); pointers into a view stay valid until the
// node's items change.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>

#include "core/data/tree_arena.h"

namespace quarnel {

template <typename Item>
class tTreeGroups {
public:
    using Slot = std::unique_ptr<Item>;

    class Group {
    public:
        Group(tTreeGroups* groups, std::size_t group) : groups_(groups), group_(group) {}
        Slot* begin() const { return groups_->data_ + groups_->First(group_); }
        Slot* end() const { return groups_->data_ + groups_->First(group_ + 1); }
        std::size_t size() const { return static_cast<std::size_t>(end() - begin()); }
        bool empty() const { return size() == 0; }
        Slot& operator[](std::size_t i) const { return begin()[i]; }
        Slot& front() const { return *begin(); }
        Slot& back() const { return end()[-1]; }
        void push_back(Slot item) const { groups_->Insert(groups_->First(group_ + 1), group_, std::move(item)); }
        Slot* insert(const Slot* at, Slot item) const {
            const auto index = static_cast<std::size_t>(at - groups_->data_);
            groups_->Insert(index, group_, std::move(item));
            return groups_->data_ + index;
        }
        Slot* erase(const Slot* at) const {
            const auto index = static_cast<std::size_t>(at - groups_->data_);
            groups_->Take(index).reset();
            return groups_->data_ + index;
        }
        // Takes the item out of the group, keeping it alive.
        Slot take(const Slot* at) const { return groups_->Take(static_cast<std::size_t>(at - groups_->data_)); }

    private:
        tTreeGroups* groups_;
        std::size_t group_;
    };

    class ConstGroup {
    public:
        ConstGroup(const tTreeGroups* groups, std::size_t group) : groups_(groups), group_(group) {}
        const Slot* begin() const { return groups_->data_ + groups_->First(group_); }
        const Slot* end() const { return groups_->data_ + groups_->First(group_ + 1); }
        std::size_t size() const { return static_cast<std::size_t>(end() - begin()); }
        bool empty() const { return size() == 0; }
        const Slot& operator[](std::size_t i) const { return begin()[i]; }
        const Slot& front() const { return *begin(); }
        const Slot& back() const { return end()[-1]; }

    private:
        const tTreeGroups* groups_;
        std::size_t group_;
    };

    template <typename Groups, typename View>
    class Iterator {
    public:
        using value_type = View;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(Groups* groups, std::size_t group) : groups_(groups), group_(group) {}
        View operator*() const { return View(groups_, group_); }
        Iterator& operator++() {
            ++group_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++group_;
            return old;
        }
        bool operator==(const Iterator& other) const { return group_ == other.group_; }

    private:
        Groups* groups_ = nullptr;
        std::size_t group_ = 0;
    };
    using iterator = Iterator<tTreeGroups, Group>;
    using const_iterator = Iterator<const tTreeGroups, ConstGroup>;

    tTreeGroups() = default;
    tTreeGroups(const tTreeGroups&) = delete;
    tTreeGroups& operator=(const tTreeGroups&) = delete;
    ~tTreeGroups() { Clear(); }

    // The number of groups.
    std::size_t size() const { return groupCount_; }
    bool empty() const { return groupCount_ == 0; }
    // Sets the number of groups; items of groups past the new end go.
    void resize(std::size_t groups) {
        while (size_ > 0 && data_[size_ - 1]->Group >= groups) Take(size_ - 1).reset();
        groupCount_ = static_cast<std::uint16_t>(groups);
    }
    Group operator[](std::size_t group) { return Group(this, group); }
    ConstGroup operator[](std::size_t group) const { return ConstGroup(this, group); }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, groupCount_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, groupCount_); }

    // Every item, in group order.
    std::span<const Slot> Items() const { return {data_, size_}; }
    std::size_t ItemCount() const { return size_; }
    // Index of the first item of `group` (the end when there is none after it).
    std::size_t First(std::size_t group) const {
        if (size_ <= 16) {
            std::size_t i = 0;
            while (i < size_ && data_[i]->Group < group) ++i;
            return i;
        }
        const Slot* at = std::partition_point(data_, data_ + size_, [&](const Slot& s) { return s->Group < group; });
        return static_cast<std::size_t>(at - data_);
    }
    bool GroupEmpty(std::size_t group) const {
        if (size_ == 0 || data_[size_ - 1]->Group < group) return true;  // items come in group order
        const std::size_t first = First(group);
        return first == size_ || data_[first]->Group != group;
    }
    // Appends to `group`, which no item of a later group follows when the items come in group order.
    void Add(std::size_t group, Slot item) {
        const std::size_t at = size_ == 0 || data_[size_ - 1]->Group <= group ? size_ : First(group + 1);
        Insert(at, group, std::move(item));
    }

    // Frees every item and the array.
    void Clear() {
        if (data_ == nullptr) return;
        tTreeArena* arena = tTreeArena::Of(this);
        while (size_ > 0) Take(size_ - 1).reset();
        arena->FreeArray(data_, Capacity() * sizeof(Slot));
        data_ = nullptr;
        capacityShift_ = 0;
    }
    // Forgets the items without freeing them: their arena goes as a whole.
    void Abandon() {
        data_ = nullptr;
        size_ = 0;
        capacityShift_ = 0;
    }

private:
    void Insert(std::size_t at, std::size_t group, Slot item) {
        if (!item) return;
        tTreeArena* arena = tTreeArena::Of(this);
        if (size_ == Capacity()) Grow(arena);
        item->Group = static_cast<std::uint16_t>(group);
        arena->Entered(item.get());
        if (at < size_) std::memmove(static_cast<void*>(data_ + at + 1), data_ + at, (size_ - at) * sizeof(Slot));
        new (data_ + at) Slot(std::move(item));
        ++size_;
    }
    Slot Take(std::size_t at) {
        tTreeArena::Of(this)->Left();
        Slot taken = std::move(data_[at]);
        data_[at].~Slot();
        std::memmove(static_cast<void*>(data_ + at), data_ + at + 1, (size_ - at - 1) * sizeof(Slot));
        --size_;
        return taken;
    }
    // Capacities are powers of two from 2 on, kept as the power.
    std::size_t Capacity() const { return capacityShift_ == 0 ? 0 : std::size_t{1} << capacityShift_; }
    void Grow(tTreeArena* arena) {
        const std::uint8_t shift = capacityShift_ == 0 ? 1 : static_cast<std::uint8_t>(capacityShift_ + 1);
        auto* grown = static_cast<Slot*>(arena->AllocateArray((std::size_t{1} << shift) * sizeof(Slot)));
        if (size_ > 0) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(Slot));
        arena->FreeArray(data_, Capacity() * sizeof(Slot));
        data_ = grown;
        capacityShift_ = shift;
    }

    Slot* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint16_t groupCount_ = 0;
    std::uint8_t capacityShift_ = 0;
};

}  // namespace quarnel
