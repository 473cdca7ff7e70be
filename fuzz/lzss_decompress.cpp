// Any bytes as packed data: the first two bytes choose the unpacked size (up to nine times the data,
// as the archive reader allows), the rest is unpacked.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/game/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::span<const std::uint8_t> packed(data + 2, size - 2);
    const std::size_t wanted = static_cast<std::size_t>(data[0] | (data[1] << 8));
    const std::size_t unpackedSize = wanted % (quarnel::LzssMaxUnpacked(packed.size()) + 1);
    bool endedEarly = false;
    const quarnel::tByteList out = quarnel::Decompress(packed, unpackedSize, &endedEarly);
    if (out.size() != unpackedSize) __builtin_trap();
    return 0;
}
