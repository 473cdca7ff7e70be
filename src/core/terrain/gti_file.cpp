#include "core/terrain/gti_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/base/file_io.h"

namespace quarnel {

namespace {

constexpr std::size_t kRecordSize = 8;
constexpr std::size_t kLongRecordSize = 9;
constexpr int kMaxRun = 128;
constexpr tLightColor kAbsentLight{255, 0, 255, 0};

inline float LoadF32(const std::uint8_t* p) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                (static_cast<std::uint32_t>(p[2]) << 16) |
                                (static_cast<std::uint32_t>(p[3]) << 24));
}

inline void StoreF32(std::uint8_t* p, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(bits);
    p[1] = static_cast<std::uint8_t>(bits >> 8);
    p[2] = static_cast<std::uint8_t>(bits >> 16);
    p[3] = static_cast<std::uint8_t>(bits >> 24);
}

enum class StreamEnd { Complete, PassesLastVertex, Truncated };

// Walks the control bytes alone, so that a file whose data ends early is refused before anything
// changes and a tiny file cannot make the grid allocate for vertices it does not describe.
StreamEnd ScanRuns(std::span<const std::uint8_t> bytes, std::size_t count, std::size_t recordSize) {
    ByteReader reader(bytes, tGTIHeader::kSize);
    std::size_t i = 0;
    try {
        while (i < count) {
            const std::uint8_t c = reader.U8();
            if (c >= 128) {
                const std::size_t n = 256u - c;
                if (n > count - i) return StreamEnd::PassesLastVertex;
                i += n;
            } else {
                const std::size_t n = c + 1u;
                const std::size_t take = std::min(n, count - i);
                reader.Skip(take * recordSize);
                if (take < n) return StreamEnd::PassesLastVertex;
                i += n;
            }
        }
    } catch (const ReadPastEnd&) {
        return StreamEnd::Truncated;
    }
    return StreamEnd::Complete;
}

void MarkAbsent(TMap& map, std::size_t from, std::size_t to, float height) {
    std::fill(map.Heights.begin() + static_cast<std::ptrdiff_t>(from),
              map.Heights.begin() + static_cast<std::ptrdiff_t>(to), height);
    std::fill(map.Light.begin() + static_cast<std::ptrdiff_t>(from), map.Light.begin() + static_cast<std::ptrdiff_t>(to),
              kAbsentLight);
    std::fill(map.Flags.begin() + static_cast<std::ptrdiff_t>(from), map.Flags.begin() + static_cast<std::ptrdiff_t>(to),
              std::uint8_t{0});
}

// Reads the runs into the grid up to the last vertex; the stream has been checked by ScanRuns.
void ReadRuns(std::span<const std::uint8_t> bytes, TMap& map, std::size_t recordSize, float absentHeight) {
    ByteReader reader(bytes, tGTIHeader::kSize);
    const std::size_t count = map.VertexCount();
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t c = reader.U8();
        if (c >= 128) {
            const std::size_t n = std::min<std::size_t>(256u - c, count - i);
            MarkAbsent(map, i, i + n, absentHeight);
            i += n;
            continue;
        }
        const std::size_t n = std::min<std::size_t>(c + 1u, count - i);
        const std::uint8_t* record = reader.Bytes(n * recordSize).data();
        for (std::size_t end = i + n; i < end; ++i, record += recordSize) {
            map.Heights[i] = LoadF32(record);
            map.Flags[i] = record[4];
            map.Light[i] = tLightColor{record[5], record[6], record[7], 0};
        }
    }
}

bool LowBits(std::uint8_t flags) { return (flags & kTriangleBits) != 0; }

// Presence of every vertex of row y in the full build: a flags entry with triangle bits at (x, y),
// (x - 1, y), (x, y - 1) or (x - 1, y - 1).
void FullPresenceOfRow(const TMap& map, int y, std::vector<std::uint8_t>& present) {
    const std::uint8_t* row = map.Flags.data() + map.Index(0, y);
    const std::uint8_t* above = y > 0 ? row - map.SizeX : nullptr;
    bool previous = false;
    for (int x = 0; x < map.SizeX; ++x) {
        const bool here = LowBits(row[x]) || (above != nullptr && LowBits(above[x]));
        present[static_cast<std::size_t>(x)] = here || previous;
        previous = here;
    }
}

// The second build configuration writes only the vertices that triangles use, and those whose own cell
// has triangles: a cell of triangle 2 does not use its P00, yet its flags are stored there.
bool LitePresent(const TMap& map, int x, int y) {
    return map.VertexUsed(x, y) || LowBits(map.Flags[map.Index(x, y)]);
}

void LitePresenceOfRow(const TMap& map, int y, std::vector<std::uint8_t>& present) {
    for (int x = 0; x < map.SizeX; ++x) present[static_cast<std::size_t>(x)] = LitePresent(map, x, y);
}

}  // namespace

bool VertexPresent(const TMap& map, int x, int y, Features features) {
    if (!map.Contains(x, y)) return false;
    if (IsLite(features)) return LitePresent(map, x, y);
    for (int dy = 0; dy <= 1; ++dy) {
        for (int dx = 0; dx <= 1; ++dx) {
            if (map.Contains(x - dx, y - dy) && LowBits(map.Flags[map.Index(x - dx, y - dy)])) return true;
        }
    }
    return false;
}

bool DecodeGTI(std::span<const std::uint8_t> bytes, TMap& map, tGTIHeader& header, const GtiNotifications& notify) {
    if (bytes.size() < tGTIHeader::kSize) return false;
    tGTIHeader read;
    std::copy_n(bytes.begin(), tGTIHeader::kSize, read.Bytes.begin());
    const auto inRange = [](std::int32_t size) { return size >= tGTIHeader::kMinSize && size <= tGTIHeader::kMaxSize; };
    if (read.Signature() != tGTIHeader::kSignature || !inRange(read.SizeX()) || !inRange(read.SizeY())) return false;

    const std::size_t recordSize = read.Version() == tGTIHeader::kNineByteVersion ? kLongRecordSize : kRecordSize;
    const std::size_t count = static_cast<std::size_t>(read.SizeX()) * static_cast<std::size_t>(read.SizeY());
    const StreamEnd end = ScanRuns(bytes, count, recordSize);
    if (end == StreamEnd::Truncated) return false;

    header = read;
    map.SetSize(read.SizeX(), read.SizeY());
    if (notify.HeaderChanged) notify.HeaderChanged();
    if (end == StreamEnd::PassesLastVertex) {
        // The vertices of the runs before the faulty one are kept, the rest stay absent.
        MarkAbsent(map, 0, count, read.MinHeight());
        ReadRuns(bytes, map, recordSize, read.MinHeight());
        return false;
    }
    ReadRuns(bytes, map, recordSize, read.MinHeight());
    map.Stretch = read.Stretch();
    map.XOffset = read.XOffset();
    map.YOffset = read.YOffset();
    if (notify.HeightRangeChanged) notify.HeightRangeChanged(read.MinHeight(), read.MaxHeight());
    if (header.Version() == tGTIHeader::kNineByteVersion) header.SetVersion(tGTIHeader::kCurrentVersion);
    return true;
}

tByteList EncodeGTI(const TMap& map, tGTIHeader& header, Features features) {
    header.SetXOffset(map.XOffset);
    header.SetYOffset(map.YOffset);
    header.SetStretch(map.Stretch);
    header.SetSizeX(map.SizeX);
    header.SetSizeY(map.SizeY);
    if (header.Version() == tGTIHeader::kNineByteVersion) header.SetVersion(tGTIHeader::kCurrentVersion);
    float low = 1e20f;
    float high = -1e20f;
    for (const float h : map.Heights) {
        low = std::min(low, h);
        high = std::max(high, h);
    }
    header.SetMinHeight(low);
    header.SetMaxHeight(high);

    const std::size_t count = map.VertexCount();
    tByteList out(tGTIHeader::kSize + kLongRecordSize * count + 100);
    std::copy(header.Bytes.begin(), header.Bytes.end(), out.begin());
    std::uint8_t* p = out.data() + tGTIHeader::kSize;

    // A present run's control byte is written once the run's length is known.
    std::uint8_t* control = nullptr;
    int runLength = 0;
    bool runPresent = false;
    const auto closeRun = [&] {
        if (runLength == 0) return;
        if (runPresent) {
            *control = static_cast<std::uint8_t>(runLength - 1);
        } else {
            *p++ = static_cast<std::uint8_t>(256 - runLength);
        }
    };
    std::vector<std::uint8_t> present(static_cast<std::size_t>(std::max(map.SizeX, 0)));
    for (int y = 0; y < map.SizeY; ++y) {
        if (IsLite(features)) {
            LitePresenceOfRow(map, y, present);
        } else {
            FullPresenceOfRow(map, y, present);
        }
        std::size_t i = map.Index(0, y);
        for (int x = 0; x < map.SizeX; ++x, ++i) {
            const bool isPresent = present[static_cast<std::size_t>(x)] != 0;
            if (runLength == 0 || isPresent != runPresent || runLength == kMaxRun) {
                closeRun();
                runPresent = isPresent;
                runLength = 0;
                if (isPresent) control = p++;
            }
            ++runLength;
            if (!isPresent) continue;
            StoreF32(p, map.Heights[i]);
            p[4] = map.Flags[i];
            p[5] = map.Light[i].Red;
            p[6] = map.Light[i].Green;
            p[7] = map.Light[i].Blue;
            p += kRecordSize;
        }
    }
    closeRun();
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

void SaveGTI(const std::filesystem::path& path, const TMap& map, tGTIHeader& header, Features features) {
    WriteWholeFile(path, EncodeGTI(map, header, features));
}

}  // namespace quarnel
