#pragma once
// The registry keys of the editor, the game and the mod manager through QSettings: the native registry
// on Windows, one INI file elsewhere whose groups are the key paths.

#include <QString>

#include "core/platform/settings.h"

namespace quarnel {

class QtSettings : public Settings {
public:
    // Off Windows the values live in `iniFile`; empty: "Quarnel/registry.ini" below the user's config folder.
    explicit QtSettings(QString iniFile = {});
    std::optional<std::string> Read(SettingsKey key, std::string_view name) const override;
    void Write(SettingsKey key, std::string_view name, std::string_view value) override;

private:
    QString iniFile_;
};

}  // namespace quarnel
