#include "core/terrain/gti_file_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "core/base/parallel_bands.h"
#include "core/base/uncleared_bytes.h"
#include "core/terrain/gti_file.h"

namespace quarnel {

namespace {

constexpr std::size_t kRecordSize = 8;
constexpr std::size_t kMaxRun = 128;
// Bands of about this many vertices: enough bands for every core, few enough that planning them is
// nothing beside writing them.
constexpr std::size_t kBandVertices = 32768;

inline void StoreU64(std::uint8_t* p, std::uint64_t value) {
    for (int k = 0; k < 8; ++k) p[k] = static_cast<std::uint8_t>(value >> (8 * k));
}

// Whether each vertex of [from, to) is written with its record, 1 or 0, in index order. In the full build
// a vertex is present when a flags entry with triangle bits lies at (x, y), (x - 1, y), (x, y - 1) or
// (x - 1, y - 1).
void PresenceOf(const TMap& map, Features features, std::size_t from, std::size_t to, std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(map.SizeX);
    while (from < to) {
        const std::size_t y = from / width;
        const std::size_t x0 = from % width;
        const std::size_t x1 = std::min(width, x0 + (to - from));
        std::uint8_t* o = out - x0;  // o[x] is vertex x of the row
        if (IsLite(features)) {
            for (std::size_t x = x0; x < x1; ++x) o[x] = VertexPresent(map, static_cast<int>(x), static_cast<int>(y), features);
        } else {
            const std::uint8_t* row = map.Flags.data() + y * width;
            const std::uint8_t* above = y > 0 ? row - width : row;  // row 0 has no row above it
            std::size_t x = x0;
            if (x == 0) {
                o[0] = ((row[0] | above[0]) & kTriangleBits) != 0;
                x = 1;
            }
            for (; x < x1; ++x) o[x] = ((row[x] | above[x] | row[x - 1] | above[x - 1]) & kTriangleBits) != 0;
        }
        out += x1 - x0;
        from += x1 - x0;
    }
}

// Calls visit(first, count, present) for the runs that begin in [from, to), in order, given where the
// stretch of equal presence that holds `from` begins. `presence` is scratch room.
template <class Visit>
void ForEachRun(const TMap& map, Features features, std::size_t from, std::size_t to, std::size_t stretchStart,
                tStreamBytes& presence, Visit visit) {
    // A run that begins before `to` ends at most 127 vertices after it.
    const std::size_t end = std::min(map.VertexCount(), to + kMaxRun - 1);
    presence.resize(end - from);
    PresenceOf(map, features, from, end, presence.data());
    const std::uint8_t* p = presence.data() - from;  // p[i] is vertex i
    const auto stretchEnd = [&](std::size_t i) {
        const void* change = std::memchr(p + i, p[i] ^ 1, end - i);
        return change != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(change) - p) : end;
    };
    std::size_t i = from;
    std::size_t stop = stretchEnd(i);
    // The run holding `from` began in an earlier band unless `from` is 128 runs' length into its stretch.
    if (const std::size_t into = (from - stretchStart) % kMaxRun; into != 0) i = std::min(stop, from - into + kMaxRun);
    while (i < to) {
        if (i == stop) stop = stretchEnd(i);
        const std::size_t n = std::min(kMaxRun, stop - i);
        visit(i, n, p[i] != 0);
        i += n;
    }
}

std::uint8_t* WriteRecords(const TMap& map, std::size_t i, std::size_t n, std::uint8_t* out) {
    const float* heights = map.Heights.data() + i;
    const std::uint8_t* flags = map.Flags.data() + i;
    const tLightColor* light = map.Light.data() + i;
    for (std::size_t k = 0; k < n; ++k, out += kRecordSize) {
        std::uint32_t colour;
        if constexpr (std::endian::native == std::endian::little) {
            colour = std::bit_cast<std::uint32_t>(light[k]) & 0xFFFFFF;  // the fourth byte is not stored
        } else {
            colour = light[k].Red | (light[k].Green << 8) | (light[k].Blue << 16);
        }
        StoreU64(out, std::bit_cast<std::uint32_t>(heights[k]) | (std::uint64_t{flags[k]} << 32) |
                          (std::uint64_t{colour} << 40));
    }
    return out;
}

}  // namespace

GtiImageWriter::GtiImageWriter(const TMap& map, tGTIHeader& header, Features features)
    : map_(map), features_(features) {
    const std::size_t count = map.VertexCount();
    const auto width = static_cast<std::size_t>(std::max(map.SizeX, 1));
    const std::size_t bandRows = std::max<std::size_t>(1, kBandVertices / width);
    for (std::size_t first = 0; first < count; first += bandRows * width) bands_.push_back({first, 0, 0});

    // Each band's height range, whether presence changes at its first vertex (the grid's first vertex
    // counts as a change) and the last vertex in it where it changes.
    constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<tHeightRange> ranges(bands_.size());
    std::vector<std::uint8_t> changesFirst(bands_.size());
    std::vector<std::size_t> lastChange(bands_.size(), kNone);
    ForEachBand(0, static_cast<int>(bands_.size()), 1, [&](int firstBand, int lastBand) {
        tStreamBytes presence;
        for (auto b = static_cast<std::size_t>(firstBand); b < static_cast<std::size_t>(lastBand); ++b) {
            const std::size_t from = bands_[b].First;
            const std::size_t to = BandEnd(b);
            ranges[b] = HeightRange(std::span<const float>(map.Heights.data() + from, to - from));
            const std::size_t before = from > 0 ? from - 1 : 0;
            presence.resize(to - before);
            PresenceOf(map, features, before, to, presence.data());
            changesFirst[b] = from == 0 || presence[0] != presence[1];
            std::size_t k = presence.size() - 1;
            while (k > 0 && presence[k - 1] == presence[k]) --k;
            if (k > 0 || from == 0) lastChange[b] = before + k;
        }
    });
    tHeightRange range{1e20f, -1e20f};
    std::size_t stretchStart = 0;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        // The first band with the lowest or highest height holds the first vertex with it.
        range.Min = ranges[b].Min < range.Min ? ranges[b].Min : range.Min;
        range.Max = ranges[b].Max > range.Max ? ranges[b].Max : range.Max;
        bands_[b].StretchStart = changesFirst[b] ? bands_[b].First : stretchStart;
        if (lastChange[b] != kNone) stretchStart = lastChange[b];
    }

    header.SetXOffset(map.XOffset);
    header.SetYOffset(map.YOffset);
    header.SetStretch(map.Stretch);
    header.SetSizeX(map.SizeX);
    header.SetSizeY(map.SizeY);
    if (header.Version() == tGTIHeader::kNineByteVersion) header.SetVersion(tGTIHeader::kCurrentVersion);
    header.SetMinHeight(range.Min);
    header.SetMaxHeight(range.Max);
    header_ = header;

    std::vector<std::size_t> sizes(bands_.size());
    ForEachBand(0, static_cast<int>(bands_.size()), 1, [&](int firstBand, int lastBand) {
        for (auto b = static_cast<std::size_t>(firstBand); b < static_cast<std::size_t>(lastBand); ++b) sizes[b] = BandBytes(b);
    });
    size_ = tGTIHeader::kSize;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        bands_[b].Offset = size_;
        size_ += sizes[b];
    }
}

std::size_t GtiImageWriter::BandEnd(std::size_t band) const {
    return band + 1 < bands_.size() ? bands_[band + 1].First : map_.VertexCount();
}

std::size_t GtiImageWriter::BandBytes(std::size_t band) const {
    tStreamBytes presence;
    std::size_t bytes = 0;
    ForEachRun(map_, features_, bands_[band].First, BandEnd(band), bands_[band].StretchStart, presence,
               [&](std::size_t, std::size_t n, bool present) { bytes += 1 + (present ? n * kRecordSize : 0); });
    return bytes;
}

std::uint8_t* GtiImageWriter::WriteBand(std::size_t band, std::uint8_t* out) const {
    tStreamBytes presence;
    ForEachRun(map_, features_, bands_[band].First, BandEnd(band), bands_[band].StretchStart, presence,
               [&](std::size_t i, std::size_t n, bool present) {
                   if (present) {
                       *out++ = static_cast<std::uint8_t>(n - 1);
                       out = WriteRecords(map_, i, n, out);
                   } else {
                       *out++ = static_cast<std::uint8_t>(256 - n);
                   }
               });
    return out;
}

void GtiImageWriter::Write(std::size_t from, std::span<std::uint8_t> out) const {
    const std::size_t to = from + out.size();
    if (to > size_ || to < from) throw std::out_of_range("past the end of the terrain file image");
    if (from < tGTIHeader::kSize) {
        const std::size_t n = std::min(to, tGTIHeader::kSize) - from;
        std::copy_n(header_.Bytes.begin() + static_cast<std::ptrdiff_t>(from), n, out.begin());
    }
    // The first band whose bytes reach past `from`.
    std::size_t b = static_cast<std::size_t>(
        std::upper_bound(bands_.begin(), bands_.end(), from, [](std::size_t at, const tBand& band) { return at < band.Offset; }) -
        bands_.begin());
    if (b > 0) --b;
    tStreamBytes cut;
    for (; b < bands_.size() && bands_[b].Offset < to; ++b) {
        const std::size_t begin = bands_[b].Offset;
        const std::size_t end = b + 1 < bands_.size() ? bands_[b + 1].Offset : size_;
        if (end <= from) continue;
        if (begin >= from && end <= to) {
            WriteBand(b, out.data() + (begin - from));
        } else {
            // A band cut by the stretch's ends is written aside and the part inside copied.
            cut.resize(end - begin);
            WriteBand(b, cut.data());
            const std::size_t first = std::max(begin, from);
            const std::size_t last = std::min(end, to);
            std::copy_n(cut.data() + (first - begin), last - first, out.data() + (first - from));
        }
    }
}

void GtiImageWriter::WriteAll(std::span<std::uint8_t> out) const {
    if (out.size() != size_) throw std::invalid_argument("the terrain file image has another size");
    std::copy(header_.Bytes.begin(), header_.Bytes.end(), out.begin());
    ForEachBand(0, static_cast<int>(bands_.size()), 1, [&](int firstBand, int lastBand) {
        for (auto b = static_cast<std::size_t>(firstBand); b < static_cast<std::size_t>(lastBand); ++b) {
            WriteBand(b, out.data() + bands_[b].Offset);
        }
    });
}

}  // namespace quarnel
