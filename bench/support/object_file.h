/*
 * Builds a world-objects file in memory: the object records go into their own writer first,
 * because a size derived from their length is written in front of them, and the header's offsets
 * are patched in once the later sections have positions.
 */
#pragma once
// The world-objects file of the benchmarks.

#include "core/base/byte_list.h"
#include "core/worldfile/bin_w_read.h"

namespace quarnel::bench {

// A file of `count` objects, each with a few modifiers, as maps carry them.
inline tByteList ObjectFile(int count) {
    ByteWriter chunks;
    for (int i = 0; i < count; ++i) {
        chunks.U8(0x2A);
        chunks.I32(i % 900);
        for (float v : {1.0f * i, 2.0f, 3.0f, 90.0f}) chunks.F32(v);
        chunks.U8(0x52);
        chunks.I32(i % 4);
        if (i % 3 == 0) {
            chunks.U8(0x5A);
            for (float v : {1.0f, 2.0f, 3.0f}) chunks.F32(v);
        }
    }
    chunks.U8(0x45);
    chunks.U8(0xFF);
    ByteWriter out;
    out.PadTo(32);
    // The 12 bytes are the two strings with their terminators, 4 + 8.
    out.I32(static_cast<std::int32_t>(chunks.Position() + 12));
    out.CStr("box");
    out.CStr("map.gti");
    out.Bytes(chunks.View());
    const auto textures = static_cast<std::int32_t>(out.Position());
    out.I32(0);
    const auto rest = static_cast<std::int32_t>(out.Position());
    for (int i = 0; i < 8; ++i) out.I32(0);
    out.PatchU32(0, kWorldFileSignature);
    // The signature and the seven offsets, at bytes 4 to 31, exactly fill the 32 bytes padded
    // above.
    const std::int32_t table[] = {32, textures, rest + 8, rest + 28, rest, rest + 4, rest + 12};
    for (int i = 0; i < 7; ++i) out.PatchI32(4 + 4 * static_cast<std::size_t>(i), table[i]);
    return out.Take();
}

}  // namespace quarnel::bench
