#pragma once
// Deflate on every core: the data is cut into blocks, each block deflated at zlib's level 9 with the 32 KiB
// before it as its dictionary and ended on a byte boundary, and the pieces joined into one standard raw
// deflate stream that any inflater reads as if it had been written in one go.

#include <cstdint>
#include <span>

#include "core/base/byte_list.h"

namespace quarnel {

struct tDeflated {
    tByteList Bytes;         // the raw deflate stream (no zlib or gzip wrapper)
    std::uint32_t Crc = 0;   // CRC-32 of the data
};

// Blocks of `blockSize` bytes (0: one block per core, at least 1 MiB); data of up to two blocks is
// deflated in one piece. Each piece searches its matches in full, which wins back much of what the joins
// cost (some 40 bytes each): the stream comes out within a few hundred bytes of DeflateWhole's.
tDeflated DeflateParallel(std::span<const std::uint8_t> data, std::size_t blockSize = 0);
// The straightforward stream: all of the data in one deflate call, as libzip writes an entry at level 9.
tDeflated DeflateWhole(std::span<const std::uint8_t> data);

}  // namespace quarnel
