#pragma once
// A data tree as JSON: {"name", "description", "leaves": [...], "children": [...]}.

#include "cli/json_output.h"
#include "core/data/tree_manager.h"

namespace quarnel::cli {

Json TreeJson(const tNode& node);

}  // namespace quarnel::cli
