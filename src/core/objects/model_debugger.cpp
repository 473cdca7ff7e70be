/*
 * Checks an object type number typed as text and appends the materials of that type's model to the
 * debugger's rows; the result is the error text, or nothing on success.
 */
#include "core/objects/model_debugger.h"

#include "core/base/text.h"

namespace quarnel {

std::optional<std::string> LoadModelRows(tModelDebugger& debugger, std::string_view field, tModelLibrary& library) {
    const auto type = ParseInt32(field);
    if (!type) return "'" + std::string(field) + "' is not a valid integer value";
    // Type 0 is refused as well, so valid numbers run from 1 to kModelTableSize - 1.
    if (*type < 1 || *type >= kModelTableSize) return "Model ID " + std::to_string(*type) + " is not between 1 and 2047";
    if (debugger.ClearOnLoad) debugger.Rows.clear();
    const auto rows = library.ListModelMaterials(*type);
    if (!rows) return std::string(kModelMissingText);
    debugger.Rows.insert(debugger.Rows.end(), rows->begin(), rows->end());
    return std::nullopt;
}

}  // namespace quarnel
