/*
 * Turns .gti bytes into a grid and header, and back. Decoding is a state machine: Take moves
 * through header, control bytes and records, keeping its place in members between pieces, and
 * Finish hands over the result. DecodeGTI runs the same machine on a whole file, but scans the
 * runs first, because the machine writes into the grid as it goes and could not undo a truncated
 * stream. Encoding is left to GtiImageWriter, which also refreshes the caller's header.
 */
#include "core/terrain/gti_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/base/file_io.h"
#include "core/terrain/gti_file_image.h"

namespace quarnel {

namespace {

constexpr std::size_t kRecordSize = 8;
constexpr std::size_t kLongRecordSize = 9;
constexpr std::size_t kMaxRun = 128;
constexpr tLightColor kAbsentLight{255, 0, 255, 0};

// Little-endian words of a vertex record; compilers turn the byte loops into single loads and stores.
inline std::uint64_t LoadU64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int k = 7; k >= 0; --k) value = (value << 8) | p[k];
    return value;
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
                // Control bytes 128..255 stand for 256 - c absent vertices and carry no data: 255
                // means 1 vertex, 128 means 128.
                const std::size_t n = 256u - c;
                if (n > count - i) return StreamEnd::PassesLastVertex;
                i += n;
            } else {
                const std::size_t n = c + 1u;
                // Only the records that fall inside the grid must be there. With 4 vertices left
                // and c = 5, the run claims 6 records, 4 are skipped, and the answer is
                // PassesLastVertex even if the bytes end there.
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
    std::fill(map.Heights.data() + from, map.Heights.data() + to, height);
    std::fill(map.Light.data() + from, map.Light.data() + to, kAbsentLight);
    std::fill(map.Flags.data() + from, map.Flags.data() + to, std::uint8_t{0});
}

// One run of present records; the record size is a constant so that the loop compiles to plain loads.
template <std::size_t RecordSize>
void ReadRecords(const std::uint8_t* record, std::size_t n, float* heights, std::uint8_t* flags, tLightColor* light) {
    // Bytes 0-3 hold the height, 4 the flags, 5-7 the colour. The load takes eight bytes, so the
    // ninth byte of a long record is stepped over unread.
    for (std::size_t k = 0; k < n; ++k, record += RecordSize) {
        const std::uint64_t word = LoadU64(record);
        heights[k] = std::bit_cast<float>(static_cast<std::uint32_t>(word));
        flags[k] = static_cast<std::uint8_t>(word >> 32);
        const auto colour = static_cast<std::uint32_t>(word >> 40);  // red, green, blue and a zero byte
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(static_cast<void*>(&light[k]), &colour, sizeof colour);  // one store, not four
        } else {
            light[k] = tLightColor{static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                   static_cast<std::uint8_t>(colour >> 16), 0};
        }
    }
}

// Must hold before the sizes are multiplied or given to a grid; it bounds both sides, and with
// them the vertex count.
bool SoundHeader(const tGTIHeader& header) {
    return header.Signature() == tGTIHeader::kSignature && GridSideInRange(header.SizeX()) &&
           GridSideInRange(header.SizeY());
}

std::size_t RecordSizeOf(const tGTIHeader& header) {
    return header.Version() == tGTIHeader::kNineByteVersion ? kLongRecordSize : kRecordSize;
}

void ReadRecords(std::size_t recordSize, const std::uint8_t* record, std::size_t n, TMap& map, std::size_t i) {
    if (recordSize == kRecordSize) {
        ReadRecords<kRecordSize>(record, n, map.Heights.data() + i, map.Flags.data() + i, map.Light.data() + i);
    } else {
        ReadRecords<kLongRecordSize>(record, n, map.Heights.data() + i, map.Flags.data() + i, map.Light.data() + i);
    }
}

bool LowBits(std::uint8_t flags) { return (flags & kTriangleBits) != 0; }

// The second build configuration writes only the vertices that triangles use, and those whose own cell
// has triangles: a cell of triangle 2 does not use its P00, yet its flags are stored there.
bool LitePresent(const TMap& map, int x, int y) {
    return map.VertexUsed(x, y) || LowBits(map.Flags[map.Index(x, y)]);
}

}  // namespace

bool VertexPresent(const TMap& map, int x, int y, Features features) {
    if (!map.Contains(x, y)) return false;
    if (IsLite(features)) return LitePresent(map, x, y);
    // A vertex can be a corner of its own cell and of those to the left, above, and above left. At
    // the grid's edge some of these fall outside: for (0, 0) only its own entry is looked at.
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
    if (!SoundHeader(read)) return false;
    const std::size_t count = static_cast<std::size_t>(read.SizeX()) * static_cast<std::size_t>(read.SizeY());
    // A run that passes the last vertex is let through here, since the grid must still take the
    // vertices before its end; Finish then returns false.
    if (ScanRuns(bytes, count, RecordSizeOf(read)) == StreamEnd::Truncated) return false;
    GtiStreamDecoder decoder(map);
    decoder.Take(bytes);
    return decoder.Finish(map, header, notify);
}

void GtiStreamDecoder::Take(std::span<const std::uint8_t> piece) {
    const std::uint8_t* p = piece.data();
    const std::uint8_t* const end = p + piece.size();
    while (p < end) {
        // Each phase uses what it can of the piece, and the loop comes back for the rest. A break
        // leaves only the switch.
        switch (phase_) {
            case Phase::Header: {
                const std::size_t n = std::min<std::size_t>(tGTIHeader::kSize - headerBytes_, static_cast<std::size_t>(end - p));
                std::copy_n(p, n, read_.Bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes_));
                headerBytes_ += n;
                p += n;
                if (headerBytes_ == tGTIHeader::kSize) StartRuns();
                break;
            }
            case Phase::Control: {
                const std::uint8_t c = *p++;
                if (c >= 128) {
                    const std::size_t n = 256u - c;
                    // In this phase next_ is below count_, because EndRun goes to Complete once
                    // they meet. The run is cut at the last vertex, so nothing is written past the
                    // grid.
                    const std::size_t take = std::min(n, count_ - next_);
                    MarkAbsent(grid_, next_, next_ + take, read_.MinHeight());
                    next_ += take;
                    runPasses_ = take < n;
                    EndRun();
                } else {
                    const std::size_t n = c + 1u;
                    recordsLeft_ = std::min(n, count_ - next_);
                    // Remembered until the records inside the grid have been read: with 2 vertices
                    // left and c = 5, recordsLeft_ is 2 and EndRun later reports the overrun.
                    runPasses_ = recordsLeft_ < n;
                    phase_ = Phase::Records;
                }
                break;
            }
            case Phase::Records: {
                if (partialBytes_ > 0) {
                    // The rest of a record that the previous piece cut.
                    const std::size_t n = std::min(recordSize_ - partialBytes_, static_cast<std::size_t>(end - p));
                    std::copy_n(p, n, partial_.begin() + static_cast<std::ptrdiff_t>(partialBytes_));
                    partialBytes_ += n;
                    p += n;
                    // The piece ended inside the same record, so p is at end and the next piece
                    // goes on filling partial_.
                    if (partialBytes_ < recordSize_) break;
                    ReadRecords(recordSize_, partial_.data(), 1, grid_, next_);
                    partialBytes_ = 0;
                    ++next_;
                    --recordsLeft_;
                }
                // With 5 records of 8 bytes due and 20 bytes at hand, 2 are read directly and 4
                // bytes go to partial_. If the record just completed was the run's last, this is 0
                // and the run ends below.
                const std::size_t whole = std::min(recordsLeft_, static_cast<std::size_t>(end - p) / recordSize_);
                ReadRecords(recordSize_, p, whole, grid_, next_);
                p += whole * recordSize_;
                next_ += whole;
                recordsLeft_ -= whole;
                if (recordsLeft_ == 0) {
                    EndRun();
                } else if (p < end) {
                    // Records are still due, so the bytes ran out first: what remains is shorter
                    // than one record and fits partial_.
                    partialBytes_ = static_cast<std::size_t>(end - p);
                    std::copy(p, end, partial_.begin());
                    p = end;
                }
                break;
            }
            case Phase::Complete:
            case Phase::PassesLastVertex:
            case Phase::Refused:
                return;
        }
    }
}

void GtiStreamDecoder::StartRuns() {
    const std::uint64_t count = SoundHeader(read_) ? std::uint64_t(read_.SizeX()) * std::uint64_t(read_.SizeY()) : 0;
    // An unsound header counts as 0 vertices. Otherwise the file needs at least one control byte
    // per 128 vertices, rounded up: a 64 x 64 grid has 4096, so 32 bytes after the header.
    if (count == 0 || (fileSize_ && *fileSize_ < tGTIHeader::kSize + (count + kMaxRun - 1) / kMaxRun)) {
        phase_ = Phase::Refused;
        return;
    }
    recordSize_ = RecordSizeOf(read_);
    grid_.SetSize(read_.SizeX(), read_.SizeY());
    count_ = grid_.VertexCount();
    phase_ = Phase::Control;
}

void GtiStreamDecoder::EndRun() {
    // Tested first, because a run cut at the last vertex also leaves next_ equal to count_ and
    // would otherwise pass as Complete.
    if (runPasses_) {
        phase_ = Phase::PassesLastVertex;
    } else {
        phase_ = next_ == count_ ? Phase::Complete : Phase::Control;
    }
}

bool GtiStreamDecoder::Finish(TMap& map, tGTIHeader& header, const GtiNotifications& notify) {
    // Any other phase means that the header was refused or the bytes stopped before the last
    // vertex.
    if (phase_ != Phase::Complete && phase_ != Phase::PassesLastVertex) return false;
    // When DecodeGTI calls, both are the same grid, already filled in place, and there is nothing
    // to move.
    if (&map != &grid_) {
        // The vertices only: the grid's own fields are taken from the header, and only on success.
        map.Heights = std::move(grid_.Heights);
        map.Light = std::move(grid_.Light);
        map.Flags = std::move(grid_.Flags);
        map.SizeX = grid_.SizeX;
        map.SizeY = grid_.SizeY;
    }
    // Taken over before the callback, so that a display which reads the header from it finds the
    // new one.
    header = read_;
    if (notify.HeaderChanged) notify.HeaderChanged();
    // The vertices up to the faulty run's last one are kept.
    if (phase_ == Phase::PassesLastVertex) return false;
    map.Stretch = read_.Stretch();
    map.XOffset = read_.XOffset();
    map.YOffset = read_.YOffset();
    if (notify.HeightRangeChanged) notify.HeightRangeChanged(read_.MinHeight(), read_.MaxHeight());
    // The old version has done its work in choosing the record size. The writer stores eight-byte
    // records only, so the header must not go on announcing nine.
    if (header.Version() == tGTIHeader::kNineByteVersion) header.SetVersion(tGTIHeader::kCurrentVersion);
    return true;
}

tStreamBytes EncodeGTI(const TMap& map, tGTIHeader& header, Features features) {
    // The constructor refreshes the header and settles the size; WriteAll accepts a buffer of
    // exactly that size.
    const GtiImageWriter image(map, header, features);
    tStreamBytes out(image.Size());
    image.WriteAll(out);
    return out;
}

void SaveGTI(const std::filesystem::path& path, const TMap& map, tGTIHeader& header, Features features) {
    // The image is complete before the file is touched, but the header has been refreshed even if
    // the write then throws.
    WriteWholeFile(path, EncodeGTI(map, header, features));
}

}  // namespace quarnel
