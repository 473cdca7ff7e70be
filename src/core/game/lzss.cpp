#include "core/game/lzss.h"

#include <cstring>

namespace quarnel {

tByteList Decompress(std::span<const std::uint8_t> data, std::size_t unpackedSize, bool* endedEarly) {
    tByteList out(unpackedSize, 0);
    std::uint8_t* const output = out.data();
    const std::size_t inputSize = data.size();
    std::size_t in = 0;
    std::size_t o = 0;
    unsigned flags = 0;
    unsigned bit = 8;
    bool early = false;
    while (o < unpackedSize) {
        if (bit == 8) {
            if (in >= inputSize) { early = true; break; }
            flags = data[in++];
            bit = 0;
        }
        if ((flags >> bit) & 1U) {
            if (in >= inputSize) { early = true; break; }
            output[o++] = data[in++];
        } else {
            if (inputSize - in < 2) { early = true; break; }
            const std::size_t b0 = data[in];
            const std::size_t b1 = data[in + 1];
            in += 2;
            const std::size_t p = b0 | ((b1 & 0xF0) << 4);
            std::size_t length = (b1 & 0x0F) + 3;
            // How far back the reference reaches, 1 to 4096; the window position of o is 4078 + o.
            const std::size_t back = kLzssWindowSize - ((p - kLzssWindowStart - o) & (kLzssWindowSize - 1));
            if (length > unpackedSize - o) length = unpackedSize - o;
            std::size_t copied = 0;
            // Before the start of the output the window still holds its spaces.
            while (copied < length && o < back) {
                output[o++] = ' ';
                ++copied;
            }
            if (copied < length) {
                const std::size_t rest = length - copied;
                const std::uint8_t* source = output + (o - back);
                if (back >= rest) {
                    std::memcpy(output + o, source, rest);
                } else {
                    // The copy reads bytes it has just written: the last `back` bytes repeat.
                    for (std::size_t i = 0; i < rest; ++i) output[o + i] = source[i];
                }
                o += rest;
            }
        }
        ++bit;
    }
    if (endedEarly) *endedEarly = early;
    return out;
}

}  // namespace quarnel
