/*
 * Keeps a short list of package paths in numbered settings places and brings it up to date after a
 * map is opened or saved and when the menu is built. Both paths read the whole list, work on a
 * copy and write back only when something differs. Paths are compared as exact text.
 */
#include "core/editor/recent_maps.h"

#include <algorithm>
#include <filesystem>

namespace quarnel {

namespace {

// Indices count from 0 and the stored names from 1, so index 0 is "RecentMap1".
std::string PlaceName(std::size_t index) { return "RecentMap" + std::to_string(index + 1); }

bool FileExists(const std::string& path) {
    // With the error code the check does not throw on a file system error; such a path counts as
    // missing, as does a folder.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::string> ReadRecentMaps(const Settings& settings) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kRecentMapLimit; ++i) {
        auto value = settings.Read(SettingsKey::Editor, PlaceName(i));
        // Unused places and repeats are skipped, so the result can be shorter than the limit and
        // its indices need not match the places.
        if (value && !value->empty() && std::find(paths.begin(), paths.end(), *value) == paths.end()) {
            paths.push_back(std::move(*value));
        }
    }
    return paths;
}

void WriteRecentMaps(Settings& settings, const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < kRecentMapLimit; ++i) {
        settings.Write(SettingsKey::Editor, PlaceName(i), i < paths.size() ? paths[i] : std::string());
    }
}

std::vector<std::string> WithRecentMap(std::vector<std::string> paths, const std::string& path) {
    // Erasing before inserting moves a known path instead of doubling it: A, B, C with C becomes
    // C, A, B. A new path on a full list makes nine, and the last is cut.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > kRecentMapLimit) paths.resize(kRecentMapLimit);
    return paths;
}

void NoteRecentMap(const EditorState& state, Settings& settings) {
    const std::string& path = state.Session.Document.PackageFileName;
    if (!state.Session.Document.IsOpen || path.empty() || !FileExists(path)) return;
    const std::vector<std::string> before = ReadRecentMaps(settings);
    const std::vector<std::string> after = WithRecentMap(before, path);
    if (after != before) WriteRecentMaps(settings, after);
}

std::vector<std::string> RecentMapsForMenu(Settings& settings, MessageSink& sink) {
    const std::vector<std::string> before = ReadRecentMaps(settings);
    std::vector<std::string> kept;
    for (const std::string& path : before) {
        if (FileExists(path)) {
            kept.push_back(path);
        } else {
            sink.WriteMessage("Recent map " + path + " no longer exists; removed from \"Recent maps\"");
        }
    }
    if (kept.size() != before.size()) WriteRecentMaps(settings, kept);
    return kept;
}

}  // namespace quarnel
