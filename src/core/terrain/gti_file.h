#pragma once
// The terrain file (.gti): the 96-byte header followed by a run-length-coded vertex stream.

#include <filesystem>
#include <functional>
#include <span>

#include "core/base/byte_list.h"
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

// The .gti file image of the grid. Refreshes the header's offsets, sizes, stretch, height range and
// version first. Which vertices are written as present depends on the build configuration.
tByteList EncodeGTI(const TMap& map, tGTIHeader& header, Features features = Features::Full);

// Writes EncodeGTI's bytes to the file, creating or replacing it; throws FileError when that fails.
void SaveGTI(const std::filesystem::path& path, const TMap& map, tGTIHeader& header,
             Features features = Features::Full);

// Whether EncodeGTI writes vertex (x, y) with its record: in the full build when one of the up to four
// flags entries around it has triangle bits, in the second build configuration when VertexUsed or when
// its own flags entry has triangle bits (so that no cell loses its flags).
bool VertexPresent(const TMap& map, int x, int y, Features features);

}  // namespace quarnel
