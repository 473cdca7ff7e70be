#pragma once
// Builds world-objects files for tests: a chunk stream and the six other sections, laid out in the
// order the editor writes them.

#include <string>
#include <string_view>

#include "core/base/byte_list.h"

namespace quarnel::testing {

class WorldBytes {
public:
    WorldBytes();

    // The chunk stream after Box and GtiName, without the final $FF unless written.
    ByteWriter Chunks;
    std::string Box = "box";
    std::string GtiName = "map.gti";
    bool EndStream = true;  // append the end marker $FF to the chunk stream

    // Section bodies; the defaults hold empty counts and zero values.
    ByteWriter Textures, Fx, Scenarios, Includes, Sfx, Unknown;

    // Header, objects section (with its length), then textures, fx, scenarios, include files, sfx list,
    // unknown, as the writer orders them.
    tByteList Build() const;

    // Helpers for chunk payloads.
    WorldBytes& Id(std::uint8_t id) { Chunks.U8(id); return *this; }
    WorldBytes& U8(std::uint8_t v) { Chunks.U8(v); return *this; }
    WorldBytes& I32(std::int32_t v) { Chunks.I32(v); return *this; }
    WorldBytes& F32(float v) { Chunks.F32(v); return *this; }
    WorldBytes& Str(std::string_view text, std::size_t size) { Chunks.FixedStr(text, size); return *this; }
    WorldBytes& CStr(std::string_view text) { Chunks.CStr(text); return *this; }
};

// Offsets of the sections in a file made by Build(), in header order.
struct WorldOffsets {
    std::int32_t Objects, Textures, Sfx, Unknown, Fx, Scenarios, Includes;
};
WorldOffsets ReadOffsets(const tByteList& bytes);

// The objects section alone: the file ends with the chunk stream and every other section starts at its end.
tByteList ObjectsOnly(const WorldBytes& w);

}  // namespace quarnel::testing
