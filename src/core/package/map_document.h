#pragma once
// The map document: what the open map package holds besides its terrain and world tree.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/byte_list.h"

namespace quarnel {

struct tMapDocument {
    bool IsOpen = false;
    std::string PackageFileName;  // full path of the package; empty for a map never saved
    std::string ObjectsFileName;  // w_*.bin entry
    std::string TerrainFileName;  // .gti entry
    std::string InfoFileName;     // .gmm entry
    bool Shareable = false;
    std::int32_t MapType = -1;    // a sum of map type bits; -1: none
    std::string UserMessage;      // escaped form, one line
    std::vector<std::string> ExtraFileNames;
    std::vector<tByteList> ExtraFileData;  // same index as ExtraFileNames
    std::vector<std::string> UnknownInfoLines;
    std::string MustIncludeRules;
    // Object rules last for the whole run: objects of type From are drawn as type To, same index.
    std::vector<std::int32_t> ObjectRuleFrom;
    std::vector<std::int32_t> ObjectRuleTo;
};

}  // namespace quarnel
