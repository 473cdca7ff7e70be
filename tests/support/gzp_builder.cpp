/*
 * Builds GZP archives in memory, with members either stored or packed by a small LZSS encoder. The
 * members' data comes first and the index last, so the index offset in the header is patched once
 * it is known.
 */
#include "support/gzp_builder.h"

namespace quarnel::testing {

tByteList BytesOf(const std::string& text) { return tByteList(text.begin(), text.end()); }

tByteList BuildGzp(const std::vector<GzpMember>& members) {
    ByteWriter out;
    out.U32(0x6608F101);
    out.U32(0);  // patched with the index offset
    std::vector<std::uint32_t> offsets;
    for (const auto& member : members) {
        offsets.push_back(static_cast<std::uint32_t>(out.Position()));
        // Each member starts with 16 filler bytes. Its index offset points at them, and its stored
        // size counts them.
        for (int i = 0; i < 16; ++i) out.U8(0xEE);
        out.Bytes(member.Data);
    }
    out.PatchU32(4, static_cast<std::uint32_t>(out.Position()));
    out.U32(0x12345678);
    out.U32(static_cast<std::uint32_t>(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto& member = members[i];
        out.U32(static_cast<std::uint32_t>(member.Data.size() + 16));
        out.U32(member.UnpackedSize);
        out.U32(0xCAFEBABE);
        out.U32(offsets[i]);
        out.U8(member.Flags);
        // The length includes the closing zero and must fit in one byte, so names may have at most
        // 254 characters.
        out.U8(static_cast<std::uint8_t>(member.Name.size() + 1));
        out.CStr(member.Name);
    }
    return out.Take();
}

GzpMember StoredMember(const std::string& name, const std::string& text) {
    return {name, BytesOf(text), static_cast<std::uint32_t>(text.size()), 0};
}

GzpMember PackedMember(const std::string& name, const tByteList& bytes, std::uint8_t flags) {
    return {name, LzssEncode(bytes), static_cast<std::uint32_t>(bytes.size()), flags};
}

tByteList LzssEncode(const tByteList& input, std::size_t maxDistance) {
    // What the decoder's window holds `distance` bytes before output position i.
    auto windowByte = [&input](std::size_t i, std::size_t distance) -> std::uint8_t {
        return i >= distance ? input[i - distance] : std::uint8_t{' '};
    };
    tByteList out;
    std::size_t flagPosition = 0;
    // Starting at 8 opens a flag byte for the first item; empty input produces no output at all.
    int bit = 8;
    std::size_t i = 0;
    while (i < input.size()) {
        if (bit == 8) {
            flagPosition = out.size();
            out.push_back(0);
            bit = 0;
        }
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        for (std::size_t distance = 1; distance <= maxDistance; ++distance) {
            std::size_t length = 0;
            // A match may run into the bytes it produces itself: "aaaa" becomes one literal and a
            // match of length 3 at distance 1.
            while (length < 18 && i + length < input.size() && input[i + length] == windowByte(i + length, distance)) {
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
                if (length == 18) break;
            }
        }
        // A match costs two bytes, so it pays from length 3; four bits then hold lengths 3 to 18.
        if (bestLength >= 3) {
            // The 4096-byte window is filled from position 4078. At i = 0 and distance 1 the
            // position is 4077, 0xFED: 18 spaces give the bytes 0xED and 0xFF.
            const std::size_t position = (4078 + i - bestDistance) & 0xFFF;
            out.push_back(static_cast<std::uint8_t>(position & 0xFF));
            out.push_back(static_cast<std::uint8_t>(((position >> 4) & 0xF0) | (bestLength - 3)));
            i += bestLength;
        } else {
            // A set bit marks a literal, a clear one a match.
            out[flagPosition] = static_cast<std::uint8_t>(out[flagPosition] | (1 << bit));
            out.push_back(input[i]);
            ++i;
        }
        ++bit;
    }
    return out;
}

}  // namespace quarnel::testing
