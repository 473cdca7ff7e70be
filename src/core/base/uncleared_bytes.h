#pragma once
// Byte buffers whose new bytes are left as they are instead of cleared: for output that is written whole
// right after it is allocated, or into room for a worst case that it mostly never reaches (pages never
// written then stay out of the process's resident memory).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarnel {

template <typename T>
struct tUnclearedAllocator : std::allocator<T> {
    tUnclearedAllocator() = default;
    template <typename U>
    tUnclearedAllocator(const tUnclearedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using tStreamBytes = std::vector<std::uint8_t, tUnclearedAllocator<std::uint8_t>>;

// Bytes of either kind are equal when they hold the same bytes.
inline bool operator==(const tStreamBytes& bytes, const std::vector<std::uint8_t>& other) {
    return std::equal(bytes.begin(), bytes.end(), other.begin(), other.end());
}

}  // namespace quarnel
