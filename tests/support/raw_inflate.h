#pragma once
// Raw deflate streams inflated with zlib, as an unzip program would read a package's entries.

#include <zlib.h>

#include <optional>
#include <span>

#include "core/base/byte_list.h"

namespace quarnel::testing {

// The data of `stream`, or nothing unless the bytes are exactly one whole raw deflate stream whose data
// fits `capacity` bytes.
inline std::optional<tByteList> InflateRaw(std::span<const std::uint8_t> stream, std::size_t capacity) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    tByteList out(capacity);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace quarnel::testing
