#pragma once
// The model debugger's "Load": the materials of an object type's real model as rows of its list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/object_manager.h"

namespace quarnel {

inline constexpr const char* kModelDebuggerCaption = "Model debugger";
inline constexpr const char* kModelMissingText = "Object does not exist.";
inline constexpr const char* kModelDebuggerErrorCaption = "Error";

inline constexpr std::array<const char*, 12> kModelDebuggerColumns{
    "Name", "Index", "Texture", "Bump texture", "Falloff", "Blend", "Flags", "Emissive", "Ambient", "Diffuse",
    "Specular", "Power"};

struct tModelDebugger {
    std::vector<tMaterialRow> Rows;
    bool ClearOnLoad = false;
};

// Loads the type the field names into the list; the text of the error box when it refuses (the list
// then stays as it was, except that "Clear on load" has emptied it before a missing model).
std::optional<std::string> LoadModelRows(tModelDebugger& debugger, std::string_view field,
                                          tModelLibrary& library);

}  // namespace quarnel
