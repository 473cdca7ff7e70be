#pragma once
// GZP archives and LZSS data made in code for the tests.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/byte_list.h"

namespace quarnel::testing {

struct GzpMember {
    std::string Name;
    tByteList Data;           // as stored in the block, after its prefix
    std::uint32_t UnpackedSize = 0;
    std::uint8_t Flags = 0;
};

// Data blocks first, then the index, as the game's archives are laid out.
tByteList BuildGzp(const std::vector<GzpMember>& members);
// A stored member holding `text`.
GzpMember StoredMember(const std::string& name, const std::string& text);
// A compressed member holding `bytes`, packed with LzssEncode.
GzpMember PackedMember(const std::string& name, const tByteList& bytes, std::uint8_t flags = 1);

// A greedy LZSS encoder for the game's window (4096 bytes of spaces, written from 4078 on), searching
// back at most `maxDistance` bytes.
tByteList LzssEncode(const tByteList& input, std::size_t maxDistance = 4096);

tByteList BytesOf(const std::string& text);

}  // namespace quarnel::testing
