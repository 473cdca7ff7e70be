#pragma once
// The "Create object from list" submenu, built from the lines of prefabs.txt.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct tObjectCreator {
    std::int32_t ObjectType = -1;
    std::int32_t AIMode = -1;  // -1: none
};

struct tPrefabEntry {
    std::string Caption;
    std::vector<tPrefabEntry> Children;
    std::optional<tObjectCreator> Creator;  // the click action of a leaf
    bool Enabled = true;
};

// Menu captions compare without regard to letter case and accelerator marks.
bool SameMenuCaption(std::string_view a, std::string_view b);

// Submenus nest at most this deep; the last level's caption holds the rest of a longer path.
inline constexpr std::size_t kMaxPrefabDepth = 32;

// Builds the submenu entries from the text of prefabs.txt. Lines that set a type or an AI mode before any
// menu path, and AI mode lines without a number, are ignored.
std::vector<tPrefabEntry> ParsePrefabs(std::string_view text);
// Reads prefabs.txt; nothing when the file cannot be read.
std::optional<std::vector<tPrefabEntry>> ReadPrefabs(const std::filesystem::path& file);

inline constexpr const char* kPrefabsMissingText = "Prefabs file not found. This may disable some functionality.";

}  // namespace quarnel
