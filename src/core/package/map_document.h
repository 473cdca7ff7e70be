#pragma once
// The map document: what the open map package holds besides the world tree and the terrain grid.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/byte_list.h"

namespace quarnel {

struct tMapDocument {
    bool IsOpen = false;
    // Full path of the package that "Save map" writes; empty for a new map that was never saved.
    std::string PackageFileName;
    // Entry names inside the package.
    std::string ObjectsFileName;  // w_*.bin
    std::string TerrainFileName;  // *.gti
    std::string InfoFileName;     // *.gmm
    bool Shareable = false;
    // A sum of type bits; -1 means the map has no type.
    std::int32_t MapType = -1;
    // The message the mod manager shows, kept escaped ("\n" for a line break, "\\" for a backslash).
    std::string UserMessage;
    // Other entries of the package, written back unchanged; same index in both lists.
    std::vector<std::string> ExtraFileNames;
    std::vector<tByteList> ExtraFileData;
    // Information-file lines with unknown keys, verbatim.
    std::vector<std::string> UnknownInfoLines;
    std::string MustIncludeRules;
    // Object types drawn as another type; same index in both lists. Kept for the whole run.
    std::vector<std::int32_t> ObjectRuleFrom;
    std::vector<std::int32_t> ObjectRuleTo;
};

// Empties what belongs to the package that was open: the extra entries and the unknown lines.
void ForgetPackageEntries(tMapDocument& document);

}  // namespace quarnel
