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

// The separator this system writes between folders.
inline constexpr char kNativeSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// `folder` ending with a separator: `separator` is added unless the folder is empty or ends with one.
std::string WithSeparator(std::string folder, char separator = kNativeSeparator);

// The part of a path after its last folder separator.
std::string FileNameOf(std::string_view path);

// The part of a path up to and including its last folder separator; empty when it has none.
std::string FolderOf(std::string_view path);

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
