#include "core/game/wine_settings.h"

#include "core/game/wine_registry.h"

namespace quarnel {

WineSettings::WineSettings(Settings& own, WineEnvironment environment, MessageSink& sink)
    : own_(own), environment_(std::move(environment)), sink_(sink) {}

WinePrefix WineSettings::Prefix() const { return WinePrefix(WinePrefixFolder(own_, environment_)); }

std::optional<std::string> WineSettings::Read(SettingsKey key, std::string_view name) const {
    if (key == SettingsKey::Editor) return own_.Read(key, name);
    std::string source;
    const WinePrefix prefix(WinePrefixFolder(own_, environment_, &source));
    const std::string where = std::string(SettingsKeyPath(key)) + " \"" + std::string(name) + "\"";
    const auto text = prefix.ReadUserRegistry(sink_);
    if (!text) {
        sink_.WriteMessage("Looked for " + where + " in the Wine prefix from " + source);
        return std::nullopt;
    }
    const auto value = FindWineRegistryString(*text, SettingsKeyPath(key), name);
    const std::string file = (prefix.Folder() / "user.reg").string();
    if (!value) {
        sink_.WriteMessage("No " + where + " in " + file);
        return std::nullopt;
    }
    if (value->empty()) return value;
    auto mapped = prefix.ToLinuxPath(*value);
    if (!mapped) {
        sink_.WriteMessage(where + " in " + file + " is " + *value + ", which names no folder inside " +
                           prefix.Folder().string());
    }
    return mapped;
}

void WineSettings::Write(SettingsKey key, std::string_view name, std::string_view value) {
    if (key == SettingsKey::Editor) own_.Write(key, name, value);
}

}  // namespace quarnel
