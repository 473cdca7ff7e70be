// The editor writes its settings through QSettings; the command-line tool reads the same file without Qt.
#include "ui/platform/qt_settings.h"

#include <gtest/gtest.h>

#include "core/platform/ini_settings.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

TEST(QtSettings, WritesWhatTheCoresSettingsFileReaderReadsBack) {
    testing::TempFolder folder;
    const auto file = folder / "registry.ini";
    // Each value strains the file format in its own way: separators, quotes and backslashes, outer
    // spaces, a leading @ that QSettings treats specially, an empty text and a tab.
    const std::string values[] = {"/home/me/Giants/", "/a,b;c=d \"quoted\" \\back", "  padded  ", "@at", "", "tab\there"};
    {
        // The writer lives in its own block, because QSettings may hold changes back until it is
        // destroyed and the reader opens the file right after.
        QtSettings settings(QString::fromStdString(file.string()));
        int i = 0;
        for (const std::string& value : values) settings.Write(SettingsKey::Editor, "V" + std::to_string(i++), value);
        settings.Write(SettingsKey::ModManager, "DESTDIR", "C:\\GMM\\");
    }
    const IniFileSettings read(file);
    int i = 0;
    for (const std::string& value : values) EXPECT_EQ(read.Read(SettingsKey::Editor, "V" + std::to_string(i++)), value);
    EXPECT_EQ(read.Read(SettingsKey::ModManager, "DESTDIR"), "C:\\GMM\\");
}

}  // namespace
}  // namespace quarnel
