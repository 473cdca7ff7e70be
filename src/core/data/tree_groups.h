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

// Walks the groups of a node's leaves or children, giving a view of each.
template <typename Groups, typename View>
class tGroupIterator {
public:
    using value_type = View;
    using difference_type = std::ptrdiff_t;
    tGroupIterator() = default;
    tGroupIterator(Groups* groups, std::size_t group) : groups_(groups), group_(group) {}
    View operator*() const { return View(groups_, group_); }
    tGroupIterator& operator++() {
        ++group_;
        return *this;
    }
    tGroupIterator operator++(int) {
        tGroupIterator old = *this;
        ++group_;
        return old;
    }
    bool operator==(const tGroupIterator& other) const { return group_ == other.group_; }

private:
    Groups* groups_ = nullptr;
    std::size_t group_ = 0;
};

// One group of a node's leaves or children: a run of the array, read like a vector.
template <typename Groups, typename Element>
class tGroupView {
public:
    tGroupView(Groups* groups, std::size_t group) : groups_(groups), group_(group) {}
    Element* begin() const { return groups_->Data() + groups_->First(group_); }
    Element* end() const { return groups_->Data() + groups_->First(group_ + 1); }
    std::size_t size() const { return static_cast<std::size_t>(end() - begin()); }
    bool empty() const { return size() == 0; }
    Element& operator[](std::size_t i) const { return begin()[i]; }
    Element& front() const { return *begin(); }
    Element& back() const { return end()[-1]; }

protected:
    Groups* groups_;
    std::size_t group_;
};

// What a node's leaves and children share: items in one array ordered by group. `Derived` has
// ItemCount(), GroupAt(i), Data() and GroupCount().
template <typename Derived, typename GroupView, typename ConstGroupView>
class tGroupedItems {
public:
    using Group = GroupView;
    using ConstGroup = ConstGroupView;
    using iterator = tGroupIterator<Derived, GroupView>;
    using const_iterator = tGroupIterator<const Derived, ConstGroupView>;

    // The number of groups.
    std::size_t size() const { return Self().GroupCount(); }
    bool empty() const { return size() == 0; }
    GroupView operator[](std::size_t group) { return GroupView(&Self(), group); }
    ConstGroupView operator[](std::size_t group) const { return ConstGroupView(&Self(), group); }
    iterator begin() { return iterator(&Self(), 0); }
    iterator end() { return iterator(&Self(), size()); }
    const_iterator begin() const { return const_iterator(&Self(), 0); }
    const_iterator end() const { return const_iterator(&Self(), size()); }

    // Index of the first item of `group` (the end when there is none after it).
    std::size_t First(std::size_t group) const {
        const Derived& items = Self();
        std::size_t low = 0, high = items.ItemCount();
        if (high <= 16) {
            while (low < high && items.GroupAt(low) < group) ++low;
            return low;
        }
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (items.GroupAt(middle) < group) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }
    bool GroupEmpty(std::size_t group) const {
        const Derived& items = Self();
        const std::size_t count = items.ItemCount();
        if (count == 0 || items.GroupAt(count - 1) < group) return true;  // items come in group order
        const std::size_t first = First(group);
        return first == count || items.GroupAt(first) != group;
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

template <typename Item>
class tTreeGroups;

// A group of a node's children, which can also be edited.
template <typename Item>
class tChildGroupView : public tGroupView<tTreeGroups<Item>, std::unique_ptr<Item>> {
    using Base = tGroupView<tTreeGroups<Item>, std::unique_ptr<Item>>;
    using Slot = std::unique_ptr<Item>;

public:
    using Base::Base;
    void push_back(Slot item) const {
        this->groups_->Insert(this->groups_->First(this->group_ + 1), this->group_, std::move(item));
    }
    Slot* insert(const Slot* at, Slot item) const {
        const auto index = static_cast<std::size_t>(at - this->groups_->Data());
        this->groups_->Insert(index, this->group_, std::move(item));
        return this->groups_->Data() + index;
    }
    Slot* erase(const Slot* at) const {
        const auto index = static_cast<std::size_t>(at - this->groups_->Data());
        this->groups_->Take(index).reset();
        return this->groups_->Data() + index;
    }
    // Takes the item out of the group, keeping it alive.
    Slot take(const Slot* at) const {
        return this->groups_->Take(static_cast<std::size_t>(at - this->groups_->Data()));
    }
};

template <typename Item>
class tTreeGroups : public tGroupedItems<tTreeGroups<Item>, tChildGroupView<Item>,
                                         tGroupView<const tTreeGroups<Item>, const std::unique_ptr<Item>>> {
public:
    using Slot = std::unique_ptr<Item>;

    tTreeGroups() = default;
    tTreeGroups(const tTreeGroups&) = delete;
    tTreeGroups& operator=(const tTreeGroups&) = delete;
    ~tTreeGroups() { Clear(); }

    // Sets the number of groups; items of groups past the new end go.
    void resize(std::size_t groups) {
        while (size_ > 0 && data_[size_ - 1]->Group >= groups) Take(size_ - 1).reset();
        groupCount_ = static_cast<std::uint16_t>(groups);
    }

    // Every item, in group order.
    std::span<const Slot> Items() const { return {data_, size_}; }
    std::size_t ItemCount() const { return size_; }
    std::size_t GroupAt(std::size_t i) const { return data_[i]->Group; }
    Slot* Data() const { return data_; }
    std::size_t GroupCount() const { return groupCount_; }
    // Appends to `group`, which no item of a later group follows when the items come in group order.
    void Add(std::size_t group, Slot item) {
        const std::size_t at = size_ == 0 || data_[size_ - 1]->Group <= group ? size_ : this->First(group + 1);
        Insert(at, group, std::move(item));
    }

    // Room for `count` items in all, so that adding them moves none.
    void Reserve(std::size_t count) {
        if (count <= Capacity()) return;
        std::uint8_t shift = capacityShift_ == 0 ? 1 : capacityShift_;
        while ((std::size_t{1} << shift) < count) ++shift;
        Regrow(tTreeArena::Of(this), shift);
    }
    // Moves every item of `from` here, in order, each appended to its group as Add would; `from` is left
    // empty. The items' arena counts stay where they were: for items that change arena with them
    // (tTreeArena::Adopt).
    void MoveAllFrom(tTreeGroups& from) {
        if (from.size_ == 0) return;
        Reserve(size_ + from.size_);
        if (size_ == 0 || data_[size_ - 1]->Group <= from.data_[0]->Group) {
            std::memcpy(static_cast<void*>(data_ + size_), from.data_, from.size_ * sizeof(Slot));
            size_ += from.size_;
        } else {
            for (std::size_t i = 0; i < from.size_; ++i) {
                const std::size_t group = from.data_[i]->Group;
                const std::size_t at = data_[size_ - 1]->Group <= group ? size_ : this->First(group + 1);
                std::memmove(static_cast<void*>(data_ + at + 1), data_ + at, (size_ - at) * sizeof(Slot));
                std::memcpy(static_cast<void*>(data_ + at), from.data_ + i, sizeof(Slot));
                ++size_;
            }
        }
        tTreeArena::Of(&from)->FreeArray(from.data_, from.Capacity() * sizeof(Slot));
        from.Abandon();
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
    friend class tChildGroupView<Item>;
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
    void Grow(tTreeArena* arena) { Regrow(arena, capacityShift_ == 0 ? 1 : static_cast<std::uint8_t>(capacityShift_ + 1)); }
    void Regrow(tTreeArena* arena, std::uint8_t shift) {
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
