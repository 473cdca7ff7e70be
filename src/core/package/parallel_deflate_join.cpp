#include "core/package/parallel_deflate_join.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace quarnel {

namespace {

// Writes bits after a position in a buffer whose bits from that position on are zero.
class BitAppender {
public:
    BitAppender(std::uint8_t* bytes, std::size_t bit) : bytes_(bytes), bit_(bit) {}

    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bit_) {
            if ((bit_ & 7) == 0) bytes_[bit_ >> 3] = 0;
            if ((value >> i) & 1u) bytes_[bit_ >> 3] = static_cast<std::uint8_t>(bytes_[bit_ >> 3] | (1u << (bit_ & 7)));
        }
    }
    void PadToByte() {
        if ((bit_ & 7) != 0) Put(0, 8 - static_cast<int>(bit_ & 7));
    }
    std::size_t Bit() const { return bit_; }

private:
    std::uint8_t* bytes_;
    std::size_t bit_;
};

}  // namespace

std::optional<tStreamEnds> FindStreamEnds(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> data) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::array<std::uint8_t, 1 << 16> out;
    std::size_t produced = 0;
    std::size_t blockStart = 0;
    std::optional<tStreamEnds> ends;
    bool sound = true;
    for (;;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // Z_BLOCK returns at each block's end, before the next header is read (and before the final
        // block's padding is skipped), with the unused bits of the last byte read in data_type.
        const uInt before = z.avail_in;
        const int result = inflate(&z, Z_BLOCK);
        const std::size_t got = out.size() - z.avail_out;
        if (got > data.size() - produced || (got > 0 && std::memcmp(out.data(), data.data() + produced, got) != 0)) {
            sound = false;
            break;
        }
        produced += got;
        if (result == Z_STREAM_END) break;
        // A call that only decodes an end-of-block code from bits read before reports Z_BUF_ERROR;
        // one that moves nowhere means the stream is cut short.
        const bool moved = got > 0 || z.avail_in != before || (z.data_type & 128) != 0;
        if ((result != Z_OK && result != Z_BUF_ERROR) || (result == Z_BUF_ERROR && !moved)) {
            sound = false;
            break;
        }
        if ((z.data_type & 128) != 0) {
            const std::size_t bit = (stream.size() - z.avail_in) * 8 - static_cast<std::size_t>(z.data_type & 7);
            if ((z.data_type & 64) != 0) {
                ends = tStreamEnds{blockStart, bit};
            } else {
                blockStart = bit;
            }
        }
    }
    inflateEnd(&z);
    if (!sound || !ends || produced != data.size() || z.avail_in != 0) return std::nullopt;
    return ends;
}

std::size_t OpenStreamEnd(std::uint8_t* stream, tStreamEnds ends) {
    stream[ends.LastBlock >> 3] = static_cast<std::uint8_t>(stream[ends.LastBlock >> 3] & ~(1u << (ends.LastBlock & 7)));
    if ((ends.End & 7) != 0) {
        stream[ends.End >> 3] = static_cast<std::uint8_t>(stream[ends.End >> 3] & ((1u << (ends.End & 7)) - 1));
    }
    BitAppender bits(stream, ends.End);
    const int missing = static_cast<int>((8 - (ends.End & 7)) & 7);
    if (missing % 2 == 0) {
        // Empty blocks of fixed codes, 10 bits each: not final, type 1, end-of-block code 0000000.
        for (int i = 0; i < missing / 2; ++i) bits.Put(0b10, 10);
    } else {
        // An empty stored block: not final, type 0, padding, length 0 and its complement.
        bits.Put(0, 3);
        bits.PadToByte();
        bits.Put(0xFFFF0000u, 32);
    }
    return bits.Bit() >> 3;
}

}  // namespace quarnel
