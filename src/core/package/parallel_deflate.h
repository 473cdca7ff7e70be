#pragma once
// Deflate on every core: the data is cut into blocks, each deflated on its own, and the pieces joined
// into one standard raw deflate stream that any inflater reads as if it had been written in one go.

#include <cstdint>
#include <span>

#include "core/base/uncleared_bytes.h"

namespace quarnel {

struct tDeflated {
    tStreamBytes Bytes;      // the raw deflate stream (no zlib or gzip wrapper)
    std::uint32_t Crc = 0;   // CRC-32 of the data
};

// Blocks of `blockSize` bytes (0: one block per core, at least 1 MiB). The pieces are deflated with
// libdeflate's strongest level, whose optimal parsing gives streams smaller than zlib's level 9 by far
// more than the joins cost (some 3 bytes each, and matches cannot reach into the block before): about
// 0.5 % on lit terrains, 1-5 % on unlit or partly flat ones. On data that shrinks far more that margin
// goes (libdeflate starts a new block every few hundred KiB, which costs more than it wins there):
// - data that libdeflate's fastest level shrinks below a 32nd (flat terrains) is deflated by zlib in one
//   go, as DeflateWhole does; zlib is fast on such data;
// - when the strongest level's stream is below a 40th of the data (long runs of few values: zlib's
//   stream can be smaller from about a 50th on), zlib's stream in one go is made too and the smaller kept.
tDeflated DeflateParallel(std::span<const std::uint8_t> data, std::size_t blockSize = 0);
// The straightforward stream: all of the data in one deflate call at zlib's level 9, with the parameters
// libzip uses for its entries.
tDeflated DeflateWhole(std::span<const std::uint8_t> data);

}  // namespace quarnel
