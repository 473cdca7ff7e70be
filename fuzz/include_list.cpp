// Include rules come from a package's information file: any text must give a list the world file can hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/text.h"
#include "core/package/inclist.h"
#include "core/platform/message_sink.h"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes pick the map type and the objects' types, the rest are the rules.
    if (size < 4) return 0;
    const std::int32_t mapType = static_cast<std::int8_t>(data[0]);
    const std::size_t objects = std::min<std::size_t>(data[1] % 16, (size - 2) / 2);
    NullSink sink;
    tTree root = NewTree("Map data", nullptr, sink);
    const tTreeHandle list = AddNode(HandleOf(root.get()), "<Objects>");
    for (std::size_t i = 0; i < objects; ++i) {
        const std::int32_t type = data[2 + 2 * i] | (data[3 + 2 * i] << 8);
        AddInt32Leaf(AddNode(list, "Object"), "Type", type % 1500);
    }
    const std::string_view rules(reinterpret_cast<const char*>(data) + 2 + 2 * objects, size - 2 - 2 * objects);
    const auto names = RegenerateIncludeList(HandleOf(root.get()), mapType, rules, Features::Full);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || names[i].find(' ') != std::string::npos) std::abort();
        for (std::size_t j = 0; j < i; ++j) {
            if (EqualsIgnoreCase(names[i], names[j])) std::abort();
        }
    }
    if (CountLeaves(GetNode(HandleOf(root.get()), "[includefiles]")) != static_cast<int>(names.size())) std::abort();
    return 0;
}
