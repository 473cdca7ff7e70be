#pragma once
// Paths below the game folder. A game copied from Windows keeps its own letter case ("Bin\Override",
// "Giants.exe"), so every name below the folder is looked up without regard to ASCII case, and both
// '\' and '/' separate folders.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

bool IsPathSeparator(char c);

// The existing path below `base` whose components equal those of `relative` ignoring case; an exact
// match is preferred. Nothing when a component does not exist.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& base, std::string_view relative);

// A file path given as one text, whose last component is looked up ignoring case in its folder.
std::optional<std::filesystem::path> FindFileIgnoringCase(std::string_view path);

// A name that stays below the folder it is looked up in: not absolute, no drive, no ".." segment.
bool IsContainedName(std::string_view name);

// The regular files in `folder` whose names match "*" + `suffix` ignoring case, sorted by name ignoring
// case (ties by the exact name).
std::vector<std::filesystem::path> ListFilesEndingWith(const std::filesystem::path& folder, std::string_view suffix);

}  // namespace quarnel
