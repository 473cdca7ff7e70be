// Any bytes as ModelNames.txt: reading must never crash, and every name taken fills a row without a
// built-in model.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/models/model_names.h"
#include "core/package/inclist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::tModelNames names;
    quarnel::RecordingSink sink;
    quarnel::ReadModelNames(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", names, sink);
    for (const quarnel::tIncludelistEntry& row : quarnel::IncludeTable()) {
        if (!row.ModelSpec.empty() && !names.Find(row.ObjType, row.IncludeFile).empty()) __builtin_trap();
    }
    return 0;
}
