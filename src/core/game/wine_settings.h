#pragma once
// The settings off Windows: the editor's own key from Quarnel's settings, the game's and the mod
// manager's keys read-only from the Wine prefix's user.reg, with their Windows paths mapped to the
// Linux paths they name inside the prefix.

#include <string>

#include "core/game/wine_prefix.h"
#include "core/platform/message_sink.h"
#include "core/platform/settings.h"

namespace quarnel {

class WineSettings : public Settings {
public:
    // The prefix is taken from `own` ("WinePrefix") and `environment` on every read, so a changed setting
    // takes effect at once. Every failed look-up says on `sink` where it looked.
    WineSettings(Settings& own, WineEnvironment environment, MessageSink& sink);

    std::optional<std::string> Read(SettingsKey key, std::string_view name) const override;
    // Only the editor's own key is written; the game's and the mod manager's belong to them.
    void Write(SettingsKey key, std::string_view name, std::string_view value) override;

    // The prefix as the next read will use it.
    WinePrefix Prefix() const;

private:
    Settings& own_;
    WineEnvironment environment_;
    MessageSink& sink_;
};

}  // namespace quarnel
