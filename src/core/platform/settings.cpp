/*
 * Maps each settings key to its registry path and keeps settings in memory under the pair of key
 * and name, so equal names under different keys stay apart. A name never written reads as nothing,
 * not as an empty string.
 */
#include "core/platform/settings.h"

namespace quarnel {

std::string_view SettingsKeyPath(SettingsKey key) {
    switch (key) {
        case SettingsKey::Editor: return "\\Software\\Brindlecote\\Quarnel";
        case SettingsKey::Game: return "\\Software\\PlanetMoon\\Giants";
        case SettingsKey::ModManager: return "\\SOFTWARE\\GMM";
    }
    return {};
}

std::optional<std::string> MemorySettings::Read(SettingsKey key, std::string_view name) const {
    const auto it = values_.find({key, std::string(name)});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemorySettings::Write(SettingsKey key, std::string_view name, std::string_view value) {
    values_[{key, std::string(name)}] = std::string(value);
}

}  // namespace quarnel
