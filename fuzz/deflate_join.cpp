// Any bytes as a raw deflate stream: its ends are found exactly when zlib inflates it whole, and then
// the stream joined to itself inflates to its data twice.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/base/byte_list.h"
#include "core/package/parallel_deflate_join.h"

namespace {

// The stream inflated whole (up to 1 MiB), or nothing.
std::optional<quarnel::tByteList> Inflate(const std::uint8_t* data, std::size_t size) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) __builtin_trap();
    quarnel::tByteList out(1 << 20);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<quarnel::tByteList> inflated = Inflate(data, size);
    const quarnel::tByteList& expected = inflated ? *inflated : quarnel::tByteList{};
    const std::optional<quarnel::tStreamEnds> ends = quarnel::FindStreamEnds({data, size}, expected);
    if (ends.has_value() != inflated.has_value()) __builtin_trap();
    if (!ends) return 0;
    if (ends->LastBlock >= ends->End || (ends->End + 7) / 8 != size) __builtin_trap();
    quarnel::tByteList joined(data, data + size);
    joined.resize(size + quarnel::kMaxOpenedEndGrowth);
    joined.resize(quarnel::OpenStreamEnd(joined.data(), *ends));
    joined.insert(joined.end(), data, data + size);
    quarnel::tByteList twice = *inflated;
    twice.insert(twice.end(), inflated->begin(), inflated->end());
    if (Inflate(joined.data(), joined.size()) != twice) __builtin_trap();
    return 0;
}
