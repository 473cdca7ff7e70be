/*
 * Lists a map's marker objects as text, one line each with the AI mode and team where present.
 */
#include "core/objects/marker_report.h"

#include "core/objects/object_leaves.h"
#include "core/view/scene_objects.h"

namespace quarnel {

std::optional<std::string> MarkerReport(tNode* worldRoot) {
    // No world gives no report at all, whereas a world without markers still gives the heading.
    if (worldRoot == nullptr) return std::nullopt;
    std::string text = "The following markers were found in this map:\r\r";
    for (tNode* object : ObjectNodes(worldRoot)) {
        const tLeaf* type = FindLeaf(*object, "Type");
        // The kind is checked before the value, so a Type leaf of another kind is skipped.
        if (type == nullptr || type->LeafKind != tLeafKind::Int32 || type->Value != kMarkerType) continue;
        if (const auto aiMode = LeafNumber(*object, "AIMode")) {
            text += "AIMode=" + std::to_string(static_cast<long long>(*aiMode)) + "  ";
        }
        if (const auto team = LeafNumber(*object, "TeamID")) {
            text += "TeamID=" + std::to_string(static_cast<long long>(*team)) + "  ";
        }
        // A marker with neither value still adds an empty line.
        text += "\r";
    }
    return text;
}

}  // namespace quarnel
