#pragma once
// Deflate on every core: the data is cut into blocks, each deflated on its own, and the pieces joined
// into one standard raw deflate stream that any inflater reads as if it had been written in one go.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/base/uncleared_bytes.h"

namespace quarnel {

// Bytes written on demand, any stretch of them at a time and from several threads at once, so that data
// as large as a terrain file image need never be held whole.
struct tProducedBytes {
    std::size_t Size = 0;
    // Writes bytes [from, from + out.size()).
    std::function<void(std::size_t from, std::span<std::uint8_t> out)> Write;
};

// A raw deflate stream (no zlib or gzip wrapper), held in pieces that follow each other: a stream deflated
// in parallel keeps its blocks' pieces as they were made, so that no joined copy is needed and whoever
// reads the stream out may free each piece once it is read.
struct tDeflated {
    std::vector<tStreamBytes> Pieces;
    std::uint32_t Crc = 0;  // CRC-32 of the data

    std::size_t Size() const;
    // The stream in one buffer.
    tStreamBytes Joined() const;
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
// The blocks are deflated on as many threads as a bounded amount of working memory allows (each holds a
// compressor of some 9 MB, and a produced block's bytes), at most one per core.
tDeflated DeflateParallel(std::span<const std::uint8_t> data, std::size_t blockSize = 0);
// The same stream of produced bytes: each block is produced when it is deflated (twice: for the guess and
// for the stream), so that no more of the data is held at once than the blocks being deflated.
tDeflated DeflateParallel(const tProducedBytes& data, std::size_t blockSize = 0);
// The straightforward stream: all of the data in one deflate call at zlib's level 9, with the parameters
// libzip uses for its entries.
tDeflated DeflateWhole(std::span<const std::uint8_t> data);
// The same stream of produced bytes, handed to zlib a slice at a time (its stream does not depend on how
// the data is sliced).
tDeflated DeflateWhole(const tProducedBytes& data);

}  // namespace quarnel
