/*
 * Splits paths as text at either separator and resolves names to entries on disk whatever their
 * letter case. A lookup walks one folder at a time: the text is cut into components, and each
 * component found becomes the folder in which the next is sought. Errors reported while listing a
 * folder end that listing instead of being thrown, so a folder that cannot be read looks like one
 * without matches.
 */
#include "core/game/game_paths.h"

#include <algorithm>

#include "core/base/text.h"

namespace quarnel {

namespace fs = std::filesystem;

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

namespace {

// Where the last component of a path begins.
std::size_t NameStart(std::string_view path) {
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
    return start;
}

std::vector<std::string_view> Components(std::string_view relative) {
    // Runs of separators and one at either end give no empty parts: "Bin\\Override/" yields "Bin"
    // and "Override". The views point into `relative`, whose text must outlive them.
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    // The index goes one past the last character, so the final component is closed without a
    // separator behind it.
    for (std::size_t i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || IsPathSeparator(relative[i])) {
            if (i > begin) parts.push_back(relative.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

std::optional<fs::path> FindEntry(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    fs::path exact = folder / std::string(name);
    // An exact hit saves listing the folder and settles the choice when several spellings exist
    // side by side.
    if (fs::exists(exact, ec)) return exact;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        // Of several spellings the one sorting first wins, so the choice does not depend on listing order.
        if (EqualsIgnoreCase(candidate, name) && (!found || candidate < found->filename().string())) {
            found = it->path();
        }
    }
    return found;
}

}  // namespace

std::string WithSeparator(std::string folder, char separator) {
    if (!folder.empty() && !IsPathSeparator(folder.back())) folder += separator;
    return folder;
}

std::string FileNameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::optional<fs::path> FindIgnoringCase(const fs::path& base, std::string_view relative) {
    // An empty path cannot be listed, so the current folder is named explicitly.
    fs::path current = base.empty() ? fs::path(".") : base;
    for (const std::string_view part : Components(relative)) {
        if (part == ".") continue;
        const auto next = FindEntry(current, part);
        if (!next) return std::nullopt;
        current = *next;
    }
    return current;
}

std::optional<fs::path> FindFileIgnoringCase(std::string_view path) {
    const std::string name = FileNameOf(path);
    if (name.empty()) return std::nullopt;
    const std::string folder = FolderOf(path);
    return FindEntry(folder.empty() ? fs::path(".") : fs::path(folder), name);
}

bool IsContainedName(std::string_view name) {
    if (name.empty() || IsPathSeparator(name.front())) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    for (const std::string_view part : Components(name)) {
        // Whole components are compared: "a/../b" is refused although it would stay inside, while
        // "..a" passes.
        if (part == "..") return false;
    }
    return true;
}

std::vector<fs::path> ListFilesEndingWith(const fs::path& folder, std::string_view suffix) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // The separate error code lets an entry whose type cannot be read be skipped without
        // ending the walk.
        if (!it->is_regular_file(type_ec)) continue;
        if (EndsWithIgnoreCase(it->path().filename().string(), suffix)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::string na = a.filename().string();
        const std::string nb = b.filename().string();
        const int order = CompareIgnoreCase(na, nb);
        // Names differing only in case compare equal first; the exact bytes then fix their order,
        // which would otherwise depend on the listing.
        return order != 0 ? order < 0 : na < nb;
    });
    return files;
}

}  // namespace quarnel
