#pragma once
// What lets a world file's objects be read in bands on several threads: which chunks only ever change
// the object they follow, and where in the data an object chunk seems to begin.
//
// From an object chunk on, a stretch of such chunks builds the same objects whatever came before it, so
// a band of them can be read on any thread. Where a band begins is a guess (the chunk stream has no
// marks to find a chunk by); the reader uses a band only once the chunks before it, read in order, end
// exactly where the band begins.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarnel {

enum class ObjectChunk : std::uint8_t {
    None,      // any other chunk: a band ends before it
    Object,    // a new object
    Modifier,  // changes the current object (or nothing at all)
    Lock,      // opens a lock in the current object
    Unlock,    // ends one; a band ends before an unlock that would end more locks than its object opened
};
ObjectChunk ObjectChunkOf(std::uint8_t id);

// The first position in [from, end) where an object chunk seems to begin: the chunks from there, walked
// by the lengths the reader reads, are objects and their modifiers for a while. `end` when there is none.
std::size_t LikelyObjectStart(std::span<const std::uint8_t> data, std::size_t from, std::size_t end);

}  // namespace quarnel
