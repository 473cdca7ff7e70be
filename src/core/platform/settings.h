#pragma once
// The settings port: string values under the three registry keys the editor reads and writes.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quarnel {

enum class SettingsKey {
    Editor,      // "\Software\Brindlecote\Quarnel"
    Game,        // "\Software\PlanetMoon\Giants"
    ModManager,  // "\SOFTWARE\GMM"
};

// The registry path of a key, below the current user.
std::string_view SettingsKeyPath(SettingsKey key);

class Settings {
public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> Read(SettingsKey key, std::string_view name) const = 0;
    virtual void Write(SettingsKey key, std::string_view name, std::string_view value) = 0;
};

// Settings held in memory: the command-line tool and the tests.
class MemorySettings : public Settings {
public:
    std::optional<std::string> Read(SettingsKey key, std::string_view name) const override;
    void Write(SettingsKey key, std::string_view name, std::string_view value) override;

private:
    std::map<std::pair<SettingsKey, std::string>, std::string> values_;
};

}  // namespace quarnel
