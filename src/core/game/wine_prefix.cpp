/*
 * Chooses the Wine prefix folder, reads its user.reg and translates paths in both directions
 * through the links in dosdevices. Containment is decided on canonical paths, after symbolic links
 * are resolved, so a link cannot make an outside file look like one inside. ToLinuxPath requires
 * both the drive and the final path to lie within the prefix. ToWindowsPath only builds a name, so
 * it accepts drives that lead elsewhere.
 */
#include "core/game/wine_prefix.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/base/text.h"
#include "core/game/game_paths.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one look the same to the callers, which test only for empty text.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// `path` is `folder` or lies below it; both canonical.
bool IsWithin(const fs::path& path, const fs::path& folder) {
    // Comparing component by component keeps "/a/bc" from counting as below "/a/b", which a
    // comparison of text prefixes would allow.
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // the empty last component of a folder ending with a separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// Links are resolved in the part of the path that exists, and the rest is kept and normalized.
// This lets the mappings handle files that are yet to be created.
std::optional<fs::path> Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return result;
}

// The drive links of dosdevices: "c:", "z:", ... (entries such as "d::" name raw devices).
std::vector<std::pair<char, fs::path>> DriveLinks(const fs::path& prefix) {
    std::vector<std::pair<char, fs::path>> drives;
    std::error_code ec;
    for (fs::directory_iterator it(prefix / "dosdevices", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != 2 || name[1] != ':') continue;
        const char letter = AsciiLower(name[0]);
        if (letter < 'a' || letter > 'z') continue;
        std::error_code target_ec;
        // Resolving requires the target to exist, so a dangling link contributes no drive.
        const fs::path target = fs::canonical(it->path(), target_ec);
        if (!target_ec) drives.emplace_back(letter, target);
    }
    return drives;
}

}  // namespace

WineEnvironment WineEnvironment::FromProcess() { return {Env("WINEPREFIX"), Env("HOME")}; }

fs::path WinePrefixFolder(const Settings& settings, const WineEnvironment& environment, std::string* source) {
    // Reports the origin and passes the folder through, so each return below names its source
    // together with its result.
    auto from = [&](std::string_view what, fs::path folder) {
        if (source != nullptr) *source = what;
        return folder;
    };
    if (auto own = settings.Read(SettingsKey::Editor, "WinePrefix"); own && !own->empty()) {
        // Written by hand into the settings file, where no shell expands "~".
        if (own->starts_with("~/") && !environment.Home.empty()) *own = environment.Home + own->substr(1);
        return from("the setting WinePrefix", *own);
    }
    if (!environment.WinePrefix.empty()) return from("$WINEPREFIX", environment.WinePrefix);
    if (!environment.Home.empty()) return from("~/.wine", fs::path(environment.Home) / ".wine");
    // Even with no home folder known the source names the default; the empty path is what tells
    // the caller that nothing was found.
    return from("~/.wine", {});
}

WinePrefix::WinePrefix(fs::path folder) : folder_(std::move(folder)) {}

WinePrefix::tRegistryText WinePrefix::ReadUserRegistry() const {
    auto missing = [](std::string problem) { return tRegistryText{std::nullopt, std::move(problem), false}; };
    auto refused = [](std::string problem) { return tRegistryText{std::nullopt, std::move(problem), true}; };
    const fs::path file = folder_ / "user.reg";
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return missing("the prefix does not exist");
    if (!fs::is_regular_file(file, ec)) return missing("it has no user.reg");
    const auto prefix = Canonical(folder_);
    const auto real = Canonical(file);
    // The test uses the resolved file, so a user.reg that is a link to somewhere outside is
    // refused. The size check and the read below use that same resolved path.
    if (!prefix || !real || !IsWithin(*real, *prefix)) return refused("its user.reg lies outside the prefix; not read");
    const auto size = fs::file_size(*real, ec);
    // Checked before the buffer is allocated, since its length comes straight from the file size.
    if (ec || size > kMaxWineRegistrySize) return refused("its user.reg is too large; not read");
    std::ifstream in(*real, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        return refused("its user.reg cannot be read");
    }
    return {std::move(text), {}, false};
}

std::optional<std::string> WinePrefix::ToLinuxPath(std::string_view windowsPath) const {
    if (windowsPath.size() < 2 || windowsPath[1] != ':') return std::nullopt;
    const char letter = AsciiLower(windowsPath[0]);
    if (letter < 'a' || letter > 'z') return std::nullopt;
    const std::string_view rest = windowsPath.substr(2);
    // Taken from the text after the colon, before leading separators go, so "C:\" also counts as a
    // folder.
    const bool folderForm = !rest.empty() && IsPathSeparator(rest.back());
    std::string_view relative = rest;
    while (!relative.empty() && IsPathSeparator(relative.front())) relative.remove_prefix(1);
    // An empty remainder is the drive's root and is allowed, although IsContainedName refuses an
    // empty name. With the leading separators gone, a second drive as in "C:\D:\x" is still caught
    // here.
    if (!relative.empty() && !IsContainedName(relative)) return std::nullopt;

    const auto prefix = Canonical(folder_);
    std::error_code ec;
    // The link name is built with the lowered letter, so "C:" and "c:" find the same entry. A "z:"
    // that links to "/" fails the containment test below.
    const fs::path drive = fs::canonical(folder_ / "dosdevices" / std::string{letter, ':'}, ec);
    if (ec || !prefix || !IsWithin(drive, *prefix)) return std::nullopt;

    // Windows names ignore case: take each component as it is spelled on disk while it exists.
    fs::path mapped = drive;
    std::string_view remaining = relative;
    while (!remaining.empty()) {
        std::size_t end = 0;
        while (end < remaining.size() && !IsPathSeparator(remaining[end])) ++end;
        const std::string_view part = remaining.substr(0, end);
        remaining.remove_prefix(end);
        while (!remaining.empty() && IsPathSeparator(remaining.front())) remaining.remove_prefix(1);
        if (part.empty() || part == ".") continue;
        const auto found = FindIgnoringCase(mapped, part);
        // A component that is missing on disk is added as written, and those after it follow the
        // same way. With "GAMES" on disk, "C:\Games\New\a.map" becomes "GAMES/New/a.map" below the
        // drive if "New" does not exist.
        mapped = found ? *found : mapped / std::string(part);
    }
    const auto real = Canonical(mapped);
    // A folder on the way may itself be a link, so the finished path is tested again. The
    // canonical form serves only this test; the result keeps the path as it was walked, links
    // included.
    if (!real || !IsWithin(*real, *prefix)) return std::nullopt;
    std::string result = mapped.string();
    if (folderForm) result = WithSeparator(result, '/');
    return result;
}

std::optional<std::string> WinePrefix::ToWindowsPath(const fs::path& path) const {
    std::error_code ec;
    // Canonicalizing can leave a relative path relative when its first component does not exist,
    // and no drive target would then match.
    const fs::path absolute = fs::absolute(path, ec);
    const auto real = ec ? std::nullopt : Canonical(absolute);
    if (!real) return std::nullopt;
    std::optional<std::pair<char, fs::path>> best;
    std::size_t bestDepth = 0;
    for (const auto& [letter, target] : DriveLinks(folder_)) {
        if (!IsWithin(*real, target)) continue;
        // Depth counts components, the root included: "/" has 1 and "/home/me/.wine/drive_c" has
        // 5, so a file in the latter gets that drive rather than one mapped to "/". Equal depths
        // go to the lower letter, whatever the listing order.
        const auto depth = static_cast<std::size_t>(std::distance(target.begin(), target.end()));
        if (!best || depth > bestDepth || (depth == bestDepth && letter < best->first)) {
            best = {letter, target};
            bestDepth = depth;
        }
    }
    if (!best) return std::nullopt;
    std::string result{AsciiUpper(best->first), ':'};
    const fs::path relative = real->lexically_relative(best->second);
    for (const fs::path& part : relative) {
        // A path equal to the drive's folder is "." relative to it and adds nothing, which leaves
        // just the letter and colon for the root case below.
        if (part == ".") continue;
        result += '\\';
        result += part.string();
    }
    if (result.size() == 2) result += '\\';
    return result;
}

}  // namespace quarnel
