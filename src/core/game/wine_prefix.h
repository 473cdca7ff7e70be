#pragma once
// A Wine prefix seen from Linux: where it is, its registry file user.reg, and the mapping between the
// Windows paths of its programs and Linux paths through its drive links (dosdevices/c: and the others).
// Nothing outside the prefix is read: user.reg and every mapped path must lie inside it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/settings.h"

namespace quarnel {

// What the process environment says about the prefix; the programs fill it in from their environment.
struct WineEnvironment {
    std::string WinePrefix;  // $WINEPREFIX, empty when unset
    std::string Home;        // $HOME, empty when unset

    static WineEnvironment FromProcess();
};

// The prefix folder: the editor setting "WinePrefix" (a leading "~/" is the home folder), else $WINEPREFIX,
// else ~/.wine; `source` says which
// ("the setting WinePrefix", "$WINEPREFIX", "~/.wine"). Empty when none of them is known.
std::filesystem::path WinePrefixFolder(const Settings& settings, const WineEnvironment& environment,
                                       std::string* source = nullptr);

// A user.reg larger than this is refused: real ones hold a few megabytes.
inline constexpr std::size_t kMaxWineRegistrySize = 64u << 20;

class WinePrefix {
public:
    explicit WinePrefix(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }

    // The text of the prefix's user.reg, or why there is none: the prefix or the file is missing, or the
    // file was refused (it lies outside the prefix, is too large or cannot be read).
    struct tRegistryText {
        std::optional<std::string> Text;
        std::string Problem;   // what a console line says instead
        bool Refused = false;  // the file is there but was not read: an error
    };
    tRegistryText ReadUserRegistry() const;

    // "C:\Games\Giants\" as the Linux path it names, a trailing separator kept. Nothing when the path
    // has no drive letter, its drive has no link in dosdevices, it holds a ".." segment, or it leads
    // outside the prefix. Components are matched ignoring case, as Windows does.
    std::optional<std::string> ToLinuxPath(std::string_view windowsPath) const;

    // A Linux path in the form Wine gives it to Windows programs ("Z:\home\me\map.gck"): the drive whose
    // folder holds it most closely. Nothing when no drive maps it.
    std::optional<std::string> ToWindowsPath(const std::filesystem::path& path) const;

private:
    std::filesystem::path folder_;
};

}  // namespace quarnel
