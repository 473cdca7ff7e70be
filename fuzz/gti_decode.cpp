// DecodeGTI on any bytes; what it accepts must encode and decode again, and the same bytes arriving in
// pieces must be decoded alike.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/terrain/gti_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    TMap map;
    tGTIHeader header;
    int notices = 0;
    const GtiNotifications notify{[&] { ++notices; }, [&](float, float) { ++notices; }};
    const bool accepted = DecodeGTI(std::span(data, size), map, header, notify);
    // In pieces of 1 to 64 bytes; a header of a large grid over a short stream is left to the whole decode,
    // which refuses it before allocating.
    tGTIHeader claimed;
    std::copy_n(data, std::min(size, tGTIHeader::kSize), claimed.Bytes.begin());
    const std::int64_t claimedCount = std::int64_t{claimed.SizeX()} * std::int64_t{claimed.SizeY()};
    if (accepted || claimedCount <= 65536) {
        TMap grid;
        TMap into;
        tGTIHeader intoHeader;
        GtiStreamDecoder decoder(grid);
        const std::size_t piece = size > 0 ? 1 + data[size - 1] % 64 : 1;
        for (std::size_t at = 0; at < size; at += piece) decoder.Take(std::span(data + at, std::min(piece, size - at)));
        const bool streamed = decoder.Finish(into, intoHeader);
        if (streamed != accepted) std::abort();
        // Heights bit for bit: a NaN read from the file equals itself.
        const auto sameBits = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
        const bool sameHeights = std::equal(into.Heights.begin(), into.Heights.end(), map.Heights.begin(), map.Heights.end(), sameBits);
        if (accepted && (!sameHeights || into.Light != map.Light || into.Flags != map.Flags || !(intoHeader == header))) {
            std::abort();
        }
    }
    if (!accepted) return 0;
    if (notices != 2 || map.VertexCount() != static_cast<std::size_t>(map.SizeX) * static_cast<std::size_t>(map.SizeY)) {
        std::abort();
    }
    for (const Features features : {Features::Full, Features::Lite}) {
        const tStreamBytes again = EncodeGTI(map, header, features);
        TMap reread;
        tGTIHeader rereadHeader;
        if (!DecodeGTI(again, reread, rereadHeader) || reread.SizeX != map.SizeX || reread.SizeY != map.SizeY) std::abort();
    }
    return 0;
}
