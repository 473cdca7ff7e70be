/*
 * Assembles a world-objects file in memory and takes its offset table apart again. Build writes
 * the sections one after another and fills in the table last, when their positions are known.
 * ObjectsOnly builds a full file, finds the section borders with ReadOffsets, then cuts the file
 * and rewrites the table.
 */
#include "world_bytes.h"

#include <algorithm>

namespace quarnel::testing {

WorldBytes::WorldBytes() {
    Textures.I32(0);
    Fx.I32(0);
    Scenarios.I32(0);
    Includes.I32(0);
    for (int i = 0; i < 5; ++i) Sfx.I32(0);
    Unknown.I32(0);
}

tByteList WorldBytes::Build() const {
    ByteWriter out;
    out.U32(0x1A0002E5);
    // The first value takes 4 bytes and the seven offsets 28, so this reserves bytes 4 to 31 for
    // the table.
    out.PadTo(32);
    const auto objects = static_cast<std::int32_t>(out.Position());
    ByteWriter body;
    body.CStr(Box);
    body.CStr(GtiName);
    body.Bytes(Chunks.View());
    if (EndStream) body.U8(0xFF);
    // The length leaves out its own four bytes but includes the end marker, if there is one.
    out.I32(static_cast<std::int32_t>(body.Position()));
    out.Bytes(body.View());
    auto place = [&](const ByteWriter& section) {
        const auto at = static_cast<std::int32_t>(out.Position());
        out.Bytes(section.View());
        return at;
    };
    const std::int32_t textures = place(Textures);
    const std::int32_t fx = place(Fx);
    const std::int32_t scenarios = place(Scenarios);
    const std::int32_t includes = place(Includes);
    const std::int32_t sfx = place(Sfx);
    const std::int32_t unknown = place(Unknown);
    // The table order differs from the order in which the sections were placed.
    const std::int32_t table[] = {objects, textures, sfx, unknown, fx, scenarios, includes};
    for (std::size_t i = 0; i < 7; ++i) out.PatchI32(4 + 4 * i, table[i]);
    return out.Take();
}

WorldOffsets ReadOffsets(const tByteList& bytes) {
    ByteReader in(bytes, 4);
    WorldOffsets o{};
    o.Objects = in.I32();
    o.Textures = in.I32();
    o.Sfx = in.I32();
    o.Unknown = in.I32();
    o.Fx = in.I32();
    o.Scenarios = in.I32();
    o.Includes = in.I32();
    return o;
}

tByteList ObjectsOnly(const WorldBytes& w) {
    tByteList bytes = w.Build();
    const auto offsets = ReadOffsets(bytes);
    // Textures come directly after the objects, so their offset is where the objects section ends.
    bytes.resize(static_cast<std::size_t>(offsets.Textures));
    ByteWriter header;
    for (int i = 0; i < 7; ++i) header.I32(static_cast<std::int32_t>(i == 0 ? offsets.Objects : bytes.size()));
    std::copy(header.View().begin(), header.View().end(), bytes.begin() + 4);
    return bytes;
}

}  // namespace quarnel::testing
