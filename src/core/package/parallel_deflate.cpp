#include "core/package/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/base/parallel_bands.h"

namespace quarnel {

namespace {

constexpr std::size_t kWindow = 32768;
// libzip's parameters for level 9: raw deflate, the largest window and memory level.
constexpr int kLevel = 9;
constexpr int kMemLevel = 9;

// One piece of the stream: `data` deflated after `dictionary`, ended by a sync flush or, for the last
// piece, by the final block. `thorough` searches every match chain in full (level 9 shortens the search
// once a good match is found), which wins back more than the joins between pieces cost.
tByteList DeflatePiece(std::span<const std::uint8_t> dictionary, std::span<const std::uint8_t> data, bool last,
                       bool thorough) {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate cannot start");
    }
    if (thorough) deflateTune(&stream, 258, 258, 258, 4096);
    if (!dictionary.empty() &&
        deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
        deflateEnd(&stream);
        throw std::runtime_error("deflate refused its dictionary");
    }
    tByteList out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    if (!done) throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace

tDeflated DeflateWhole(std::span<const std::uint8_t> data) {
    tDeflated whole;
    whole.Bytes = DeflatePiece({}, data, true, false);
    whole.Crc = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    return whole;
}

tDeflated DeflateParallel(std::span<const std::uint8_t> data, std::size_t blockSize) {
    if (blockSize == 0) {
        // One block per core: the fewest joins.
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        blockSize = std::max<std::size_t>(std::size_t{1} << 20, (data.size() + cores - 1) / cores);
    }
    blockSize = std::max<std::size_t>(blockSize, kWindow);
    if (data.size() <= 2 * blockSize) return DeflateWhole(data);
    const std::size_t count = (data.size() + blockSize - 1) / blockSize;
    std::vector<tByteList> pieces(count);
    std::vector<std::uint32_t> crcs(count);
    ForEachBand(0, static_cast<int>(count), 1, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const std::size_t from = static_cast<std::size_t>(i) * blockSize;
            const std::span<const std::uint8_t> block = data.subspan(from, std::min(blockSize, data.size() - from));
            const std::span<const std::uint8_t> dictionary =
                i == 0 ? std::span<const std::uint8_t>{} : data.subspan(from - kWindow, kWindow);
            pieces[static_cast<std::size_t>(i)] =
                DeflatePiece(dictionary, block, static_cast<std::size_t>(i) + 1 == count, true);
            crcs[static_cast<std::size_t>(i)] =
                static_cast<std::uint32_t>(crc32(0, block.data(), static_cast<uInt>(block.size())));
        }
    });
    tDeflated joined;
    std::size_t total = 0;
    for (const tByteList& piece : pieces) total += piece.size();
    joined.Bytes.reserve(total);
    uLong crc = crcs[0];
    for (std::size_t i = 0; i < count; ++i) {
        joined.Bytes.insert(joined.Bytes.end(), pieces[i].begin(), pieces[i].end());
        if (i > 0) {
            const std::size_t length = std::min(blockSize, data.size() - i * blockSize);
            crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(length));
        }
    }
    joined.Crc = static_cast<std::uint32_t>(crc);
    return joined;
}

}  // namespace quarnel
