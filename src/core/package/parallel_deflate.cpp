#include "core/package/parallel_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/base/parallel_bands.h"
#include "core/package/parallel_deflate_join.h"

namespace quarnel {

namespace {

// libzip's parameters for level 9: raw deflate, the largest window and memory level.
constexpr int kZlibLevel = 9;
constexpr int kZlibMemLevel = 9;
// The fastest level tells how far the data shrinks; the strongest deflates it.
constexpr int kGuessLevel = 1;
constexpr int kBestLevel = 12;
// Data the fast guess shrinks below this share goes to zlib in one go; a stream of the strongest level
// below the second share is weighed against zlib's.
constexpr std::size_t kHighlyCompressible = 32;
constexpr std::size_t kWeighedAgainstZlib = 40;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using tCompressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

tCompressor Compressor(int level) {
    tCompressor compressor(libdeflate_alloc_compressor(level));
    if (!compressor) throw std::runtime_error("deflate cannot start");
    return compressor;
}

// Where each block's piece is written: every piece gets room for its worst case and for what opening
// its end adds, so that the pieces can be written at once and then moved down into one stream.
struct tLayout {
    std::size_t BlockSize = 0;
    std::size_t Count = 0;
    std::vector<std::size_t> Offsets;  // Count + 1 entries
};

std::span<const std::uint8_t> Block(std::span<const std::uint8_t> data, const tLayout& layout, std::size_t i) {
    const std::size_t from = i * layout.BlockSize;
    return data.subspan(from, std::min(layout.BlockSize, data.size() - from));
}

// Runs work(i) for every block on the machine's cores, each thread with its own compressor.
template <typename Work>
void ForEachBlock(const tLayout& layout, int level, Work&& work) {
    ForEachBand(0, static_cast<int>(layout.Count), 1, [&](int first, int last) {
        tCompressor compressor = Compressor(level);
        for (int i = first; i < last; ++i) work(compressor.get(), static_cast<std::size_t>(i));
    });
}

}  // namespace

tDeflated DeflateWhole(std::span<const std::uint8_t> data) {
    z_stream stream{};
    if (deflateInit2(&stream, kZlibLevel, Z_DEFLATED, -MAX_WBITS, kZlibMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate cannot start");
    }
    tDeflated whole;
    whole.Bytes.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = whole.Bytes.data();
    stream.avail_out = static_cast<uInt>(whole.Bytes.size());
    const int result = deflate(&stream, Z_FINISH);
    whole.Bytes.resize(whole.Bytes.size() - stream.avail_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    whole.Crc = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    return whole;
}

tDeflated DeflateParallel(std::span<const std::uint8_t> data, std::size_t blockSize) {
    if (data.empty()) return DeflateWhole(data);
    tLayout layout;
    if (blockSize == 0) {
        // One block per core: the fewest joins.
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        blockSize = std::max<std::size_t>(std::size_t{1} << 20, (data.size() + cores - 1) / cores);
    }
    layout.BlockSize = blockSize;
    layout.Count = (data.size() + blockSize - 1) / blockSize;
    {
        const tCompressor sizer = Compressor(kBestLevel);
        layout.Offsets.push_back(0);
        for (std::size_t i = 0; i < layout.Count; ++i) {
            const std::size_t room = libdeflate_deflate_compress_bound(sizer.get(), Block(data, layout, i).size());
            layout.Offsets.push_back(layout.Offsets.back() + room + kMaxOpenedEndGrowth);
        }
    }
    tDeflated joined;
    joined.Bytes.resize(layout.Offsets.back());
    std::vector<std::size_t> sizes(layout.Count);
    std::vector<std::uint32_t> crcs(layout.Count);

    // The guess, with the checksums on the way.
    ForEachBlock(layout, kGuessLevel, [&](libdeflate_compressor* compressor, std::size_t i) {
        const std::span<const std::uint8_t> block = Block(data, layout, i);
        crcs[i] = libdeflate_crc32(0, block.data(), block.size());
        const std::size_t size = libdeflate_deflate_compress(compressor, block.data(), block.size(),
                                                             joined.Bytes.data() + layout.Offsets[i],
                                                             layout.Offsets[i + 1] - layout.Offsets[i]);
        sizes[i] = size != 0 ? size : block.size();
    });
    std::size_t guessed = 0;
    for (const std::size_t size : sizes) guessed += size;
    if (guessed * kHighlyCompressible < data.size()) return DeflateWhole(data);

    std::vector<tStreamEnds> ends(layout.Count);
    ForEachBlock(layout, kBestLevel, [&](libdeflate_compressor* compressor, std::size_t i) {
        const std::span<const std::uint8_t> block = Block(data, layout, i);
        std::uint8_t* piece = joined.Bytes.data() + layout.Offsets[i];
        sizes[i] = libdeflate_deflate_compress(compressor, block.data(), block.size(), piece,
                                               layout.Offsets[i + 1] - layout.Offsets[i] - kMaxOpenedEndGrowth);
        // Inflating the piece again finds its final block and proves it holds exactly the block.
        const std::optional<tStreamEnds> found = FindStreamEnds({piece, sizes[i]}, block);
        if (sizes[i] == 0 || !found) throw std::runtime_error("deflate gave a stream that does not hold its data");
        ends[i] = *found;
    });

    // Each piece moves down to where the one before ended; none is overtaken, since each ends before
    // the room of the next begins.
    std::size_t at = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < layout.Count; ++i) {
        std::uint8_t* piece = joined.Bytes.data() + at;
        std::memmove(piece, joined.Bytes.data() + layout.Offsets[i], sizes[i]);
        at += i + 1 < layout.Count ? OpenStreamEnd(piece, ends[i]) : sizes[i];
        crc = i == 0 ? crcs[0]
                     : static_cast<std::uint32_t>(
                           crc32_combine(crc, crcs[i], static_cast<z_off_t>(Block(data, layout, i).size())));
    }
    joined.Bytes.resize(at);
    joined.Crc = crc;
    if (joined.Bytes.size() * kWeighedAgainstZlib < data.size()) {
        tDeflated whole = DeflateWhole(data);
        if (whole.Bytes.size() <= joined.Bytes.size()) return whole;
    }
    return joined;
}

}  // namespace quarnel
