#pragma once
// The include table (object type → include files and model) and the include-file list that every save
// writes into the world tree's "[includefiles]" node.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/platform/features.h"

namespace quarnel {

struct tIncludelistEntry {
    std::int32_t ObjType;
    std::string_view IncludeFile;
    // A model name, optionally followed by a blank and a variant list in parentheses; empty when unknown.
    std::string_view ModelSpec;
};

// All rows, sorted by ObjType, the rows of a type consecutive and sorted by IncludeFile.
std::span<const tIncludelistEntry> IncludeTable();

// The consecutive rows of one type, first to last; empty for a type the table does not know.
std::span<const tIncludelistEntry> IncludeRowsOf(std::int32_t objType);

// The type of the last row whose ModelSpec equals `modelSpec` without regard to case; none for an empty
// `modelSpec`, which would only match the rows without a model.
std::optional<std::int32_t> TypeOfModelSpec(std::string_view modelSpec);

// Taken before a type's fallback include file, in this order, when one of them provides the type.
inline constexpr std::string_view kPreferredIncludeFiles[] = {
    "xx_kabutolev1", "xx_mecclev1",      "xx_reaperlev1",    "xx_seamonster",  "xx_bigwalls_lite",
    "xx_smtimmy",    "xx_mecc_base",     "xx_reaper_base",   "xx_rpqueen",     "xx_smartie_stuff",
    "xx_snow_stuff", "xx_guard_turrets", "xx_rstory5",       "xx_kab_stuff",
};

// The declared length of every "Name" leaf of "[includefiles]".
inline constexpr int kIncludeNameLength = 32;

// The include list the next save writes: the defaults for `mapType` (-1, no type, sets every bit), then
// for each object of the root's "<Objects>" whose type the list does not yet provide one of the type's
// include files (a preferred one before the fallback), then the items of `mustIncludeRules` (separated
// by blanks; not in the Lite configuration) that the list does not hold in any case. An empty
// `worldRoot`, a root without "<Objects>" and an object without a "Type" leaf contribute no objects;
// empty rule items are skipped.
std::vector<std::string> GenerateIncludeList(const tTreeHandle& worldRoot, std::int32_t mapType,
                                             std::string_view mustIncludeRules, Features features);

// Replaces the root's "[includefiles]" node by a new one holding one "Name" leaf per item, in order.
// Does nothing for an empty `worldRoot`.
void WriteIncludeList(const tTreeHandle& worldRoot, const std::vector<std::string>& includeFiles);

// What a save does first: generates the list and writes it into the tree; returns the list written.
std::vector<std::string> RegenerateIncludeList(const tTreeHandle& worldRoot, std::int32_t mapType,
                                               std::string_view mustIncludeRules, Features features);

}  // namespace quarnel
