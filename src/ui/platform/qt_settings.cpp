/*
 * Reads and writes single values, opening a QSettings object for the duration of one call, so no
 * store stays open between calls and a written value is flushed when that object is destroyed.
 * Open hides the difference between the registry and the INI file from both methods.
 */
#include "ui/platform/qt_settings.h"

#include "ui/platform/config_folder.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "ui/platform/config_folder.h"
#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

std::unique_ptr<QSettings> Open(const QString& iniFile, SettingsKey key) {
    QString path = ToQt(SettingsKeyPath(key)).mid(1);
#ifdef Q_OS_WIN
    (void)iniFile;
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + path, QSettings::NativeFormat);
#else
    auto settings = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    // QSettings separates nested groups with a slash, so a path "A\B" becomes the group "A/B".
    settings->beginGroup(path.replace(QLatin1Char('\\'), QLatin1Char('/')));
    return settings;
#endif
}

}  // namespace

QtSettings::QtSettings(QString iniFile) : iniFile_(std::move(iniFile)) {
    if (iniFile_.isEmpty()) {
        iniFile_ = QuarnelConfigFolder() + QStringLiteral("/registry.ini");
    }
}

std::optional<std::string> QtSettings::Read(SettingsKey key, std::string_view name) const {
    const auto settings = Open(iniFile_, key);
    const QVariant value = settings->value(ToQt(name));
    // A missing value gives nothing, which differs from a stored empty text.
    if (!value.isValid()) return std::nullopt;
    return FromQt(value.toString());
}

void QtSettings::Write(SettingsKey key, std::string_view name, std::string_view value) {
    const auto settings = Open(iniFile_, key);
    settings->setValue(ToQt(name), ToQt(value));
}

}  // namespace quarnel
