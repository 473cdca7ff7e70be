#pragma once
// File > "Recent maps": the last packages opened or saved, newest first, kept in the editor's settings
// as "RecentMap1" ... "RecentMap8" (an empty value is an unused place).

#include <cstddef>
#include <string>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/platform/message_sink.h"
#include "core/platform/settings.h"

namespace quarnel {

inline constexpr std::size_t kRecentMapLimit = 8;

std::vector<std::string> ReadRecentMaps(const Settings& settings);
// Writes every place, clearing those beyond the list.
void WriteRecentMaps(Settings& settings, const std::vector<std::string>& paths);

// `path` first and an earlier entry of it removed, at most kRecentMapLimit entries.
std::vector<std::string> WithRecentMap(std::vector<std::string> paths, const std::string& path);

// After opening or saving: the open map's package becomes the newest entry when its file exists (a
// failed or cancelled command leaves the list as it was).
void NoteRecentMap(const EditorState& state, Settings& settings);

// The list for the menu. Entries whose file is gone are removed from the settings, each with a note on
// the console.
std::vector<std::string> RecentMapsForMenu(Settings& settings, MessageSink& sink);

}  // namespace quarnel
