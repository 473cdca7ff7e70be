#pragma once
// "Marker report...": the AIMode and TeamID of every marker of the world tree, for a box captioned "Info".

#include <optional>
#include <string>

#include "core/data/tree_manager.h"

namespace quarnel {

inline constexpr const char* kMarkerReportCaption = "Info";

// The report text, CR line breaks; none without a world tree.
std::optional<std::string> MarkerReport(tNode* worldRoot);

}  // namespace quarnel
