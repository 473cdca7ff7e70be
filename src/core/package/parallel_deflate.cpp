#include "core/package/parallel_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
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

// libdeflate's strongest level holds some 9 MB of state per compressor (its match cache and parser
// nodes); the working memory of all threads deflating at once is kept near the budget. A 4096² terrain's
// 15 blocks then take two rounds of 8 threads, hardly slower than one round of 15 on a busy machine.
constexpr std::size_t kBestCompressorBytes = std::size_t{9} << 20;
constexpr std::size_t kWorkingBudget = std::size_t{256} << 20;
// Produced data is handed to zlib in slices of this size.
constexpr std::size_t kWholeSlice = std::size_t{1} << 20;

// The data to deflate: bytes in memory, or bytes produced on demand into room of the caller's.
class tInput {
public:
    explicit tInput(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    explicit tInput(const tProducedBytes& produced) : produced_(&produced), size_(produced.Size) {}

    std::size_t Size() const { return size_; }
    bool Produced() const { return produced_ != nullptr; }

    std::span<const std::uint8_t> Get(std::size_t from, std::size_t count, tStreamBytes& room) const {
        if (produced_ == nullptr) return bytes_.subspan(from, count);
        room.resize(count);
        produced_->Write(from, room);
        return room;
    }

private:
    std::span<const std::uint8_t> bytes_;
    const tProducedBytes* produced_ = nullptr;
    std::size_t size_;
};

struct tLayout {
    std::size_t BlockSize = 0;
    std::size_t Count = 0;

    std::size_t From(std::size_t i) const { return i * BlockSize; }
    std::size_t Length(std::size_t i, std::size_t size) const { return std::min(BlockSize, size - From(i)); }
};

// How many threads deflate at once: as many as the working budget allows (each holds a compressor, room for
// its block's stream and, when the data is produced, the block's bytes), at most one per core and block,
// and then as few as take the same number of rounds over the blocks.
std::size_t Workers(const tLayout& layout, bool produced) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t perWorker = kBestCompressorBytes + layout.BlockSize * (produced ? 2 : 1);
    const std::size_t most = std::clamp<std::size_t>(kWorkingBudget / perWorker, 1, std::min(cores, layout.Count));
    const std::size_t rounds = (layout.Count + most - 1) / most;
    return (layout.Count + rounds - 1) / rounds;
}

// What each thread deflating blocks holds: room for a produced block's bytes and for a stream.
struct tWorkerRoom {
    tStreamBytes Data;
    tStreamBytes Stream;
};

// Runs work(compressor, i, room) for every block on `workers` threads, each with its own compressor and
// room, each taking the next block not yet taken.
template <typename Work>
void ForEachBlock(const tLayout& layout, std::size_t workers, int level, Work&& work) {
    std::atomic<std::size_t> next = 0;
    ForEachBand(0, static_cast<int>(workers), 1, [&](int first, int last) {
        for (int worker = first; worker < last; ++worker) {
            tCompressor compressor = Compressor(level);
            tWorkerRoom room;
            for (std::size_t i = next++; i < layout.Count; i = next++) work(compressor.get(), i, room);
        }
    });
}

tDeflated DeflateWhole(const tInput& input) {
    z_stream stream{};
    if (deflateInit2(&stream, kZlibLevel, Z_DEFLATED, -MAX_WBITS, kZlibMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate cannot start");
    }
    tDeflated whole;
    tStreamBytes& bytes = whole.Pieces.emplace_back(deflateBound(&stream, static_cast<uLong>(input.Size())) + 16);
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    // Bytes in memory go in one call; produced ones a slice at a time.
    const std::size_t sliceSize = input.Produced() ? kWholeSlice : std::max<std::size_t>(input.Size(), 1);
    tStreamBytes room;
    uLong crc = crc32(0, nullptr, 0);
    int result = Z_OK;
    for (std::size_t from = 0; result == Z_OK;) {
        const std::size_t count = std::min(sliceSize, input.Size() - from);
        const std::span<const std::uint8_t> slice = input.Get(from, count, room);
        crc = crc32(crc, slice.data(), static_cast<uInt>(slice.size()));
        stream.next_in = const_cast<Bytef*>(slice.data());
        stream.avail_in = static_cast<uInt>(slice.size());
        from += count;
        result = deflate(&stream, from == input.Size() ? Z_FINISH : Z_NO_FLUSH);
        // The output has room for the whole stream: a call that leaves input unread is a failure.
        if (result == Z_OK && stream.avail_in != 0) result = Z_BUF_ERROR;
    }
    bytes.resize(bytes.size() - stream.avail_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    // Held at its size, not at the room its worst case took, when that is much larger.
    if (bytes.capacity() - bytes.size() > bytes.size() / 8) bytes.shrink_to_fit();
    whole.Crc = static_cast<std::uint32_t>(crc);
    return whole;
}

tDeflated DeflateParallel(const tInput& input, std::size_t blockSize) {
    const std::size_t size = input.Size();
    if (size == 0) return DeflateWhole(input);
    tLayout layout;
    if (blockSize == 0) {
        // One block per core: the fewest joins.
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        blockSize = std::max<std::size_t>(std::size_t{1} << 20, (size + cores - 1) / cores);
    }
    layout.BlockSize = blockSize;
    layout.Count = (size + blockSize - 1) / blockSize;
    const std::size_t workers = Workers(layout, input.Produced());
    std::vector<std::size_t> sizes(layout.Count);
    std::vector<std::uint32_t> crcs(layout.Count);

    // The guess, with the checksums on the way.
    ForEachBlock(layout, workers, kGuessLevel, [&](libdeflate_compressor* compressor, std::size_t i, tWorkerRoom& room) {
        const std::span<const std::uint8_t> block = input.Get(layout.From(i), layout.Length(i, size), room.Data);
        crcs[i] = libdeflate_crc32(0, block.data(), block.size());
        room.Stream.resize(libdeflate_deflate_compress_bound(compressor, block.size()));
        const std::size_t packed =
            libdeflate_deflate_compress(compressor, block.data(), block.size(), room.Stream.data(), room.Stream.size());
        sizes[i] = packed != 0 ? packed : block.size();
    });
    std::size_t guessed = 0;
    for (const std::size_t packed : sizes) guessed += packed;
    if (guessed * kHighlyCompressible < size) return DeflateWhole(input);

    // Each piece is deflated into room for its worst case and for what opening its end adds; of that room
    // only what the piece fills becomes resident.
    std::vector<tStreamBytes> pieces(layout.Count);
    ForEachBlock(layout, workers, kBestLevel, [&](libdeflate_compressor* compressor, std::size_t i, tWorkerRoom& room) {
        const std::span<const std::uint8_t> block = input.Get(layout.From(i), layout.Length(i, size), room.Data);
        tStreamBytes& piece = pieces[i];
        piece.resize(libdeflate_deflate_compress_bound(compressor, block.size()) + kMaxOpenedEndGrowth);
        const std::size_t packed = libdeflate_deflate_compress(compressor, block.data(), block.size(), piece.data(),
                                                               piece.size() - kMaxOpenedEndGrowth);
        // Inflating the piece again finds its final block and proves it holds exactly the block.
        const std::optional<tStreamEnds> found = FindStreamEnds({piece.data(), packed}, block);
        if (packed == 0 || !found) throw std::runtime_error("deflate gave a stream that does not hold its data");
        // Every piece but the last is opened for the next to follow.
        sizes[i] = i + 1 < layout.Count ? OpenStreamEnd(piece.data(), *found) : packed;
    });

    tDeflated parallel;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < layout.Count; ++i) {
        pieces[i].resize(sizes[i]);
        crc = i == 0 ? crcs[0]
                     : static_cast<std::uint32_t>(crc32_combine(crc, crcs[i], static_cast<z_off_t>(layout.Length(i, size))));
    }
    parallel.Pieces = std::move(pieces);
    parallel.Crc = crc;
    if (parallel.Size() * kWeighedAgainstZlib < size) {
        tDeflated whole = DeflateWhole(input);
        if (whole.Size() <= parallel.Size()) return whole;
    }
    return parallel;
}

}  // namespace

std::size_t tDeflated::Size() const {
    std::size_t size = 0;
    for (const tStreamBytes& piece : Pieces) size += piece.size();
    return size;
}

tStreamBytes tDeflated::Joined() const {
    tStreamBytes joined;
    joined.reserve(Size());
    for (const tStreamBytes& piece : Pieces) joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

tDeflated DeflateWhole(std::span<const std::uint8_t> data) { return DeflateWhole(tInput(data)); }
tDeflated DeflateWhole(const tProducedBytes& data) { return DeflateWhole(tInput(data)); }
tDeflated DeflateParallel(std::span<const std::uint8_t> data, std::size_t blockSize) {
    return DeflateParallel(tInput(data), blockSize);
}
tDeflated DeflateParallel(const tProducedBytes& data, std::size_t blockSize) {
    return DeflateParallel(tInput(data), blockSize);
}

}  // namespace quarnel
