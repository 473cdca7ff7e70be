#pragma once
// The terrain file (.gti): the 96-byte header followed by a run-length-coded vertex stream.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "core/base/byte_list.h"
#include "core/base/uncleared_bytes.h"
#include "core/platform/features.h"
#include "core/terrain/tmap.h"

namespace quarnel {

// What DecodeGTI tells the displays of the terrain; empty functions are not called.
struct GtiNotifications {
    // The new header has been taken over.
    std::function<void()> HeaderChanged;
    // The file has been read whole: its MinHeight and MaxHeight.
    std::function<void(float minHeight, float maxHeight)> HeightRangeChanged;
};

// Reads a whole .gti file image into the grid and the header; true on success.
// A header with a wrong signature or a size outside 2..4096, a file shorter than its header, or a stream
// that ends before the last vertex is refused with false and changes nothing. A run that passes the last
// vertex is refused with false after the grid has taken the new size and the header the new bytes; the
// grid then holds what was read before that run.
bool DecodeGTI(std::span<const std::uint8_t> bytes, TMap& map, tGTIHeader& header,
               const GtiNotifications& notify = {});

// A terrain file decoded as its bytes arrive, in pieces of any size, so that the file is never held
// whole: opening a package unpacks its terrain entry straight into a grid this way.
class GtiStreamDecoder {
public:
    // Fills `grid`, which takes the file's size as soon as a sound header has arrived. `fileSize`, when
    // known, lets a header whose grid the file is too short to describe be refused before the grid is
    // sized: even a stream of absent runs only needs one byte per 128 vertices.
    explicit GtiStreamDecoder(TMap& grid, std::optional<std::uint64_t> fileSize = std::nullopt)
        : grid_(grid), fileSize_(fileSize) {}

    // The next bytes of the file. Bytes after the last vertex, or after a header that is refused, are
    // ignored.
    void Take(std::span<const std::uint8_t> piece);

    // After the last piece: DecodeGTI's answer for the whole file. On success and for a run that passes the
    // last vertex the vertices read are moved into `map` (unless it is the grid filled) and the header is
    // taken over, as DecodeGTI does; otherwise `map` and the header are left as they are, while the grid
    // filled may have taken the new size and hold the vertices that arrived.
    bool Finish(TMap& map, tGTIHeader& header, const GtiNotifications& notify = {});

private:
    enum class Phase { Header, Control, Records, Complete, PassesLastVertex, Refused };
    void StartRuns();
    void EndRun();

    TMap& grid_;
    std::optional<std::uint64_t> fileSize_;
    Phase phase_ = Phase::Header;
    tGTIHeader read_;
    std::size_t headerBytes_ = 0;
    std::size_t count_ = 0;       // vertices of the grid
    std::size_t recordSize_ = 0;  // 8 bytes, or 9 in version 7 files
    std::size_t next_ = 0;        // the vertex the next record or absent run starts at
    std::size_t recordsLeft_ = 0;  // of the present run being read, up to the last vertex
    bool runPasses_ = false;       // the present run being read goes on past the last vertex
    std::array<std::uint8_t, 9> partial_{};  // a record cut between two pieces
    std::size_t partialBytes_ = 0;
};

// The .gti file image of the grid, written on every core into bytes that are not cleared first.
// Refreshes the header's offsets, sizes, stretch, height range and version first. Which vertices are
// written as present depends on the build configuration.
tStreamBytes EncodeGTI(const TMap& map, tGTIHeader& header, Features features = Features::Full);

// Writes EncodeGTI's bytes to the file, creating or replacing it; throws FileError when that fails.
void SaveGTI(const std::filesystem::path& path, const TMap& map, tGTIHeader& header,
             Features features = Features::Full);

// Whether EncodeGTI writes vertex (x, y) with its record: in the full build when one of the up to four
// flags entries around it has triangle bits, in the second build configuration when VertexUsed or when
// its own flags entry has triangle bits (so that no cell loses its flags).
bool VertexPresent(const TMap& map, int x, int y, Features features);

}  // namespace quarnel
