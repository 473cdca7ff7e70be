// Real models (.gbs) from the game's archives: no input may read outside the data or allocate more than
// it can hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/models/gbs_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::tModel model;
    const std::string fault = quarnel::ParseGbs(std::span(data, size), model);
    if (fault.empty() && model.ExpandedPositions.size() != model.PositionReferences.size()) __builtin_trap();
    return 0;
}
