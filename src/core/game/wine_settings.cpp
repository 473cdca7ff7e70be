/*
 * Answers setting look-ups from two places: the editor's own key goes to the wrapped settings
 * object, while other keys are searched in the prefix's registry text and then mapped to a path.
 * The prefix folder is worked out anew for each look-up.
 */
#include "core/game/wine_settings.h"

#include "core/game/wine_registry.h"

namespace quarnel {

WineSettings::WineSettings(Settings& own, WineEnvironment environment, MessageSink& sink)
    : own_(own), environment_(std::move(environment)), sink_(sink) {}

WinePrefix WineSettings::Prefix() const { return WinePrefix(WinePrefixFolder(own_, environment_)); }

std::optional<std::string> WineSettings::Read(SettingsKey key, std::string_view name) const {
    if (key == SettingsKey::Editor) return own_.Read(key, name);
    std::string source;
    // The same call that picks the folder fills `source`, which the messages below quote.
    const WinePrefix prefix(WinePrefixFolder(own_, environment_, &source));
    auto tell = [&](bool error, const std::string& problem) {
        sink_.WriteMessage(std::string(error ? "Error: " : "") + "Looked for " + std::string(SettingsKeyPath(key)) +
                           " \"" + std::string(name) + "\" in the Wine prefix " + prefix.Folder().string() +
                           " (from " + source + "): " + problem);
    };
    const auto registry = prefix.ReadUserRegistry();
    if (!registry.Text) {
        tell(registry.Refused, registry.Problem);
        return std::nullopt;
    }
    const auto value = FindWineRegistryString(*registry.Text, SettingsKeyPath(key), name);
    if (!value) {
        tell(false, "its user.reg does not hold it");
        return std::nullopt;
    }
    // An empty value counts as found and is returned as it is, without mapping or a message.
    if (value->empty()) return value;
    auto mapped = prefix.ToLinuxPath(*value);
    if (!mapped) tell(false, "its value " + *value + " names no folder inside the prefix");
    return mapped;
}

void WineSettings::Write(SettingsKey key, std::string_view name, std::string_view value) {
    // A write to another key is dropped without a message.
    if (key == SettingsKey::Editor) own_.Write(key, name, value);
}

}  // namespace quarnel
