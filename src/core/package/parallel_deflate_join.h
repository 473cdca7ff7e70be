#pragma once
// Joining raw deflate streams into one: an inflater stops at the first block marked final, so each stream
// but the last has that mark cleared, and ends padded to a whole byte with empty blocks so that the next
// stream can follow as it is (its stored blocks keep their byte alignment).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quarnel {

// Bit positions in a raw deflate stream, counted from bit 0 of its first byte (bits fill a byte from
// the lowest up).
struct tStreamEnds {
    std::size_t LastBlock = 0;  // the first bit of the final block's header: its final mark
    std::size_t End = 0;        // one past the final block's end-of-block code
};

// Inflates `stream` and finds where its final block starts and where it ends; nothing unless the stream
// is one whole raw deflate stream that gives exactly `data` and has no bytes after its end.
std::optional<tStreamEnds> FindStreamEnds(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> data);

// The most bytes OpenStreamEnd adds: an empty stored block after up to 7 bits.
inline constexpr std::size_t kMaxOpenedEndGrowth = 5;

// Turns the stream at `stream` with those ends into one that another stream may follow: the final mark
// cleared, the bits after the end zeroed, empty blocks up to the next byte boundary. Returns the new size
// in bytes; the buffer must have room for kMaxOpenedEndGrowth bytes past the stream's last byte.
std::size_t OpenStreamEnd(std::uint8_t* stream, tStreamEnds ends);

}  // namespace quarnel
