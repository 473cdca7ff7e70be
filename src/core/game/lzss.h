#pragma once
// The LZSS decoder of the game's archives: a 4096-byte window that starts filled with spaces, written
// from position 4078 on.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/base/byte_list.h"

namespace quarnel {

constexpr std::size_t kLzssWindowSize = 4096;
constexpr std::size_t kLzssWindowStart = 4078;

// The upper bound on what `packedSize` bytes can unpack to: a flag byte and eight references of 18
// bytes each at best, so never more than nine times the input.
constexpr std::size_t LzssMaxUnpacked(std::size_t packedSize) { return packedSize * 9; }

// Unpacks `data` to exactly `unpackedSize` bytes. A reference reaching before the start of the output
// reads spaces; one reaching past `unpackedSize` is cut there. When the data ends first, the rest of the
// output stays zero and `endedEarly` (when given) is set.
tByteList Decompress(std::span<const std::uint8_t> data, std::size_t unpackedSize, bool* endedEarly = nullptr);

}  // namespace quarnel
