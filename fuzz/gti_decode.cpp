// DecodeGTI on any bytes; what it accepts must encode and decode again.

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
    if (!DecodeGTI(std::span(data, size), map, header, notify)) return 0;
    if (notices != 2 || map.VertexCount() != static_cast<std::size_t>(map.SizeX) * static_cast<std::size_t>(map.SizeY)) {
        std::abort();
    }
    for (const Features features : {Features::Full, Features::Lite}) {
        const tByteList again = EncodeGTI(map, header, features);
        TMap reread;
        tGTIHeader rereadHeader;
        if (!DecodeGTI(again, reread, rereadHeader) || reread.SizeX != map.SizeX || reread.SizeY != map.SizeY) std::abort();
    }
    return 0;
}
