// prefabs.txt, the "Create object from list" submenu: any text builds some menu, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/editor/prefabs.h"

namespace {

std::size_t CountEntries(const std::vector<quarnel::tPrefabEntry>& entries) {
    std::size_t count = entries.size();
    for (const auto& entry : entries) count += CountEntries(entry.Children);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = quarnel::ParsePrefabs(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)CountEntries(entries);
    return 0;
}
