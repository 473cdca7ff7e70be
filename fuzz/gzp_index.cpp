// max_len: 4194304
// Any bytes as a GZP archive: the header check and the index walk must stop at the end of the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/game/gzp_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> archive(data, size);
    const auto indexOffset = quarnel::GzpIndexOffset(archive);
    if (!indexOffset || *indexOffset > size) return 0;
    std::size_t names = 0;
    quarnel::ForEachGzpEntry(archive.subspan(*indexOffset), [&](quarnel::tGzpEntry&& entry) {
        names += entry.Name.size();
        return true;
    });
    if (names > size) __builtin_trap();
    return 0;
}
