#include "core/editor/prefabs.h"

#include <memory>
#include <unordered_map>

#include "core/base/file_io.h"
#include "core/base/text.h"

namespace quarnel {

namespace {

std::string WithoutAccelerators(std::string_view caption) {
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') result += caption[++i];
            continue;
        }
        result += caption[i];
    }
    return result;
}

// The form of a caption that equal captions share: without accelerator marks, in capitals.
std::string CaptionKey(std::string_view caption) { return AsciiUpper(WithoutAccelerators(caption)); }

// Beside the entries while they are read: each level's captions by key, so that a long list finds its
// entries without comparing against all of them.
struct tCaptionIndex {
    std::unordered_map<std::string, std::size_t> Entries;
    std::vector<std::unique_ptr<tCaptionIndex>> Children;  // in the order of the level's entries
};

}  // namespace

bool SameMenuCaption(std::string_view a, std::string_view b) {
    return EqualsIgnoreCase(WithoutAccelerators(a), WithoutAccelerators(b));
}

std::vector<tPrefabEntry> ParsePrefabs(std::string_view text) {
    std::vector<tPrefabEntry> root;
    tCaptionIndex rootIndex;
    // The entry the last path line reached, as the chain of indices from the submenu down.
    std::vector<std::size_t> last;
    const auto lastEntry = [&]() -> tPrefabEntry* {
        if (last.empty()) return nullptr;
        tPrefabEntry* entry = &root[last[0]];
        for (std::size_t i = 1; i < last.size(); ++i) entry = &entry->Children[last[i]];
        return entry;
    };
    std::string_view rest = text;
    std::string_view raw;
    while (NextLine(rest, raw)) {
        const std::string_view line = TrimControl(raw);
        if (line.empty()) continue;
        if (line.substr(0, 6) == "AIMode") {
            const auto mode = line.size() > 7 ? ParseInt32(line.substr(7)) : std::nullopt;
            if (tPrefabEntry* entry = lastEntry(); entry && entry->Creator && mode) entry->Creator->AIMode = *mode;
            continue;
        }
        if (const auto type = ParseInt32(line)) {
            if (tPrefabEntry* entry = lastEntry(); entry && entry->Creator) {
                entry->Creator->ObjectType = *type;
                entry->Enabled = true;
            }
            continue;
        }
        last.clear();
        std::vector<tPrefabEntry>* level = &root;
        tCaptionIndex* levelIndex = &rootIndex;
        std::size_t start = 0;
        tPrefabEntry* entry = nullptr;
        while (true) {
            // The deepest submenu takes the rest of the path, slashes included, as its caption.
            const std::size_t slash = last.size() + 1 < kMaxPrefabDepth ? line.find('/', start) : std::string_view::npos;
            const std::string_view segment = line.substr(start, slash == std::string_view::npos ? slash : slash - start);
            const auto [found, added] = levelIndex->Entries.try_emplace(CaptionKey(segment), level->size());
            if (added) {
                level->push_back(tPrefabEntry{std::string(segment), {}, std::nullopt, true});
                levelIndex->Children.push_back(std::make_unique<tCaptionIndex>());
            }
            const std::size_t index = found->second;
            last.push_back(index);
            entry = &(*level)[index];
            if (slash == std::string_view::npos) break;
            level = &entry->Children;
            levelIndex = levelIndex->Children[index].get();
            start = slash + 1;
        }
        entry->Creator = tObjectCreator{};
        entry->Enabled = false;
    }
    return root;
}

std::optional<std::vector<tPrefabEntry>> ReadPrefabs(const std::filesystem::path& file) {
    tByteList bytes;
    try {
        bytes = ReadWholeFile(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
    return ParsePrefabs(AsText(bytes));
}

}  // namespace quarnel
