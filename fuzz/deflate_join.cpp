// Any bytes as a raw deflate stream: its ends are found exactly when zlib inflates it whole, and then
// the stream joined to itself inflates to its data twice.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/base/byte_list.h"
#include "core/package/parallel_deflate_join.h"
#include "support/raw_inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inflated whole (up to 1 MiB), or nothing.
    const std::optional<quarnel::tByteList> inflated = quarnel::testing::InflateRaw({data, size}, 1 << 20);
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
    if (quarnel::testing::InflateRaw(joined, 1 << 20) != twice) __builtin_trap();
    return 0;
}
