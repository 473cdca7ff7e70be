#pragma once
// The editor's settings file off Windows, read without Qt: the INI file that the editor's QSettings
// writes ("[Software]" groups, "Brindlecote\Quarnel\GiantsDir=..." keys, quoted and escaped values), so
// the command-line tool finds what the editor finds.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/platform/settings.h"

namespace quarnel {

// The user's own Quarnel folder: "Quarnel" below $XDG_CONFIG_HOME (when absolute), else below ~/.config.
// Empty when neither is known. The editor keeps its settings there, the user adds data files there.
std::filesystem::path UserConfigFolder(std::string_view xdgConfigHome, std::string_view home);
// The same from this process's environment.
std::filesystem::path UserConfigFolder();

// The file the editor keeps its settings in off Windows: "registry.ini" in the user's Quarnel folder.
std::filesystem::path DefaultSettingsFile(std::string_view xdgConfigHome, std::string_view home);
// The same from this process's environment.
std::filesystem::path DefaultSettingsFile();

// Every string value of the INI text under its full key ("Software/Brindlecote/Quarnel/GiantsDir").
// Lines that are no key=value pair, lists and values of other types are skipped.
std::map<std::string, std::string> ParseSettingsIni(std::string_view text);

// The values of one settings file, read once; writes stay in memory, so the file is never changed.
class IniFileSettings : public Settings {
public:
    // A missing or unreadable file holds no values.
    explicit IniFileSettings(const std::filesystem::path& file);
    std::optional<std::string> Read(SettingsKey key, std::string_view name) const override;
    void Write(SettingsKey key, std::string_view name, std::string_view value) override;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace quarnel
