#pragma once
// The open map package: one record for the whole run.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/byte_list.h"

namespace quarnel {

struct tMapDocument {
    bool IsOpen = false;             // the view draws nothing and saving refuses while false
    std::string PackageFileName;     // empty for a new map that was never saved
    std::string ObjectsFileName;     // w_*.bin inside the package
    std::string TerrainFileName;     // *.gti inside the package
    std::string InfoFileName;        // *.gmm inside the package
    bool Shareable = false;
    std::int32_t MapType = -1;       // a sum of bits; -1 for none
    std::string UserMessage;         // escaped, one line
    std::vector<std::string> ExtraFileNames;  // other package entries, written back on save
    std::vector<tByteList> ExtraFileData;     // same index as ExtraFileNames
    std::vector<std::string> UnknownInfoLines;
    std::string MustIncludeRules;
    // Object types drawn as another type; kept for the whole run.
    std::vector<std::int32_t> ObjectRuleFrom;
    std::vector<std::int32_t> ObjectRuleTo;
};

}  // namespace quarnel
