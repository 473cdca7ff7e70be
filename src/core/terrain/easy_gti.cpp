/*
 * Lists the loose terrain files before the archived ones and drops an archived entry when a loose
 * file has the same name.
 */
#include "core/terrain/easy_gti.h"

#include <set>

#include "core/base/text.h"
#include "core/game/game_paths.h"

namespace quarnel {

std::vector<tTerrainListRow> ListGameTerrains(const GameFiles& game) {
    std::vector<tTerrainListRow> rows;
    std::set<std::string> shadowed;
    if (const auto loose = game.FindBelowGameFolder("bin/override")) {
        for (const auto& file : ListFilesEndingWith(*loose, ".gti")) {
            const std::string name = file.filename().string();
            rows.push_back({name, "<override>", ""});
            shadowed.insert(AsciiUpper(name));
        }
    }
    for (const tgzpfile& entry : game.GzpIndex()) {
        const std::string& name = entry.FileName;
        // Shadowed names are held in upper case and the archived name is compared as it stands, so
        // both tests count on upper-case names in the index.
        if (!name.ends_with(".GTI") || shadowed.contains(name)) continue;
        rows.push_back({name, std::filesystem::path(entry.ArchivePath).filename().string(), ""});
    }
    return rows;
}

}  // namespace quarnel
