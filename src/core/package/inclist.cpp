/*
 * Works out which include files a map needs and stores their names in the world tree.
 * GenerateIncludeList grows one list in three passes: defaults by map type, files for the placed
 * objects, then the rule items. The later passes look at what the list already holds, so their
 * order decides what is added. RegenerateIncludeList hands the finished list to WriteIncludeList.
 */
#include "core/package/inclist.h"

#include <algorithm>

#include "core/base/text.h"

namespace quarnel {

namespace {

constexpr std::string_view kIncludeFilesNode = "[includefiles]";

// Map type bits that keep a side's files out of the defaults.
constexpr std::int32_t kNoMeccs = 2;
constexpr std::int32_t kNoReapers = 4;
constexpr std::int32_t kNoKabuto = 8;

struct DefaultInclude {
    std::string_view Name;
    std::int32_t LeftOutBy;  // the map type bit that drops it, 0 for always
};

// The order here is also the order in which the defaults enter the list.
constexpr DefaultInclude kDefaults[] = {
    {"tx_lev1", 0},
    {"vo_sfx", 0},
    {"sfxlev1", 0},
    {"xx_mecclev1", kNoMeccs},
    {"xx_reaperlev1", kNoReapers},
    {"xx_kabutolev1", kNoKabuto},
    {"xx_kab_stuff", kNoKabuto},
    {"xx_rpman_weapons", 0},
    {"xx_permanentaliens", 0},
    {"xx_effects", 0},
    {"xx_efx", 0},
    {"xx_seamonster", kNoReapers},
    {"xx_smartie", 0},
    {"xx_smborjoyzee", 0},
    {"xx_smyan", 0},
    {"xx_smartie_stuff_multi", 0},
    {"xx_mecc_base", kNoMeccs},
    {"xx_reaper_base", kNoReapers},
    {"xx_offspring", kNoKabuto},
    {"xx_vimp", 0},
    {"xx_plants", 0},
    {"xx_ptree", 0},
    {"xx_rocks", 0},
    {"xx_tools", 0},
    {"xx_ambient", 0},
};

bool Holds(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool HoldsIgnoringCase(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return EqualsIgnoreCase(item, name); });
}

bool Provides(std::span<const tIncludelistEntry> rows, std::string_view includeFile) {
    return std::any_of(rows.begin(), rows.end(), [&](const tIncludelistEntry& row) { return row.IncludeFile == includeFile; });
}

// The include file an object of a type adds, or none when the list already provides the type.
std::optional<std::string_view> IncludeFor(std::span<const tIncludelistEntry> rows, const std::vector<std::string>& list) {
    // A type without rows adds nothing; this also keeps rows.front() below valid.
    if (rows.empty()) return std::nullopt;
    for (const tIncludelistEntry& row : rows) {
        if (Holds(list, row.IncludeFile)) return std::nullopt;
    }
    // The outer loop runs over the preferences, so their order decides and not the order of the
    // rows.
    for (const std::string_view preferred : kPreferredIncludeFiles) {
        if (Provides(rows, preferred)) return preferred;
    }
    return rows.front().IncludeFile;
}

// The list grows while the objects are walked: the first object of a type may add a file, and
// later objects whose type that file provides add nothing.
void AddObjectIncludes(const tTreeHandle& worldRoot, std::vector<std::string>& list) {
    if (!worldRoot || !HasNode(worldRoot, "<Objects>")) return;
    for (const tTreeHandle& object : ChildHandles(GetNode(worldRoot, "<Objects>"))) {
        if (!HasLeaf(object, "Type")) continue;
        if (const auto include = IncludeFor(IncludeRowsOf(GetInt32(GetLeaf(object, "Type"))), list)) {
            list.emplace_back(*include);
        }
    }
}

// Cuts one item off the front in each round. With the default xx_vimp in the list, "XX_VIMP
// xx_new" adds only xx_new, because case is ignored.
void AddRuleIncludes(std::string_view rules, std::vector<std::string>& list) {
    while (!rules.empty()) {
        const std::size_t blank = rules.find(' ');
        const std::string_view item = TrimControl(rules.substr(0, blank));
        rules = blank == std::string_view::npos ? std::string_view{} : rules.substr(blank + 1);
        // Two blanks in a row would otherwise put a nameless include file into the map.
        if (!item.empty() && !HoldsIgnoringCase(list, item)) list.emplace_back(item);
    }
}

}  // namespace

// Two binary searches, which need the table sorted by type. The second starts at the first row not
// below `objType`, where equal rows come before larger ones. For an unknown type both stop at the
// same row and the span is empty.
std::span<const tIncludelistEntry> IncludeRowsOf(std::int32_t objType) {
    const auto table = IncludeTable();
    const auto first = std::partition_point(table.begin(), table.end(),
                                            [&](const tIncludelistEntry& row) { return row.ObjType < objType; });
    const auto last = std::partition_point(first, table.end(),
                                           [&](const tIncludelistEntry& row) { return row.ObjType == objType; });
    return {first, last};
}

std::optional<std::int32_t> TypeOfModelSpec(std::string_view modelSpec) {
    if (modelSpec.empty()) return std::nullopt;
    const auto table = IncludeTable();
    // Searched from the back, so that the last row wins when several share a model.
    const auto found = std::find_if(table.rbegin(), table.rend(), [&](const tIncludelistEntry& row) {
        return EqualsIgnoreCase(row.ModelSpec, modelSpec);
    });
    if (found == table.rend()) return std::nullopt;
    return found->ObjType;
}

std::vector<std::string> GenerateIncludeList(const tTreeHandle& worldRoot, std::int32_t mapType,
                                             std::string_view mustIncludeRules, Features features) {
    std::vector<std::string> list;
    for (const DefaultInclude& item : kDefaults) {
        // Map type 13 is 8 + 4 + 1, so the kNoReapers and kNoKabuto files are left out and the
        // kNoMeccs files stay. A LeftOutBy of 0 passes for every map type.
        if ((mapType & item.LeftOutBy) == 0) list.emplace_back(item.Name);
    }
    // Runs after the defaults so that a type they already provide adds no file. A file dropped
    // above can come back here when an object's type calls for it.
    AddObjectIncludes(worldRoot, list);
    if (!IsLite(features)) AddRuleIncludes(mustIncludeRules, list);
    return list;
}

void WriteIncludeList(const tTreeHandle& worldRoot, const std::vector<std::string>& includeFiles) {
    if (!worldRoot) return;
    if (HasNode(worldRoot, kIncludeFilesNode)) {
        tTreeHandle old = GetNode(worldRoot, kIncludeFilesNode);
        // Without this the names from the previous list would stay in the tree.
        DeleteItem(old);
    }
    const tTreeHandle node = AddNode(worldRoot, kIncludeFilesNode);
    // Nothing is merged here: a name that occurs twice in the list becomes two leaves.
    for (const std::string& name : includeFiles) AddFixedStringLeaf(node, "Name", name, kIncludeNameLength);
}

std::vector<std::string> RegenerateIncludeList(const tTreeHandle& worldRoot, std::int32_t mapType,
                                               std::string_view mustIncludeRules, Features features) {
    std::vector<std::string> list = GenerateIncludeList(worldRoot, mapType, mustIncludeRules, features);
    WriteIncludeList(worldRoot, list);
    return list;
}

}  // namespace quarnel
