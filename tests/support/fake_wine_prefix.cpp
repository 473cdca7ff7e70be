/*
 * Builds a small Wine prefix on disk, with folders, drive links, game files and a registry file,
 * so that path and registry lookups can run without Wine. The constructor writes default registry
 * values; calling Registry again replaces the whole file.
 */
#include "support/fake_wine_prefix.h"

#include "support/gzp_builder.h"

namespace quarnel::testing {

namespace fs = std::filesystem;

void PutText(const fs::path& path, std::string_view text) {
    WriteFileCreatingFolders(path, tByteList(text.begin(), text.end()));
}

FakeWinePrefix::FakeWinePrefix() {
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directory_symlink("/", prefix / "dosdevices" / "z:");
    PutText(prefix / "drive_c" / "Games" / "Giants" / "GIANTS.EXE", "MZ");
    WriteFileCreatingFolders(prefix / "drive_c" / "Games" / "Giants" / "bin" / "gzp_file.gzp",
                             BuildGzp({StoredMember("island.gti", "terrain")}));
    fs::create_directories(prefix / "drive_c" / "GMM" / "Modpacks");
    // The file ends up with doubled backslashes, as Wine's registry text escapes them. The paths
    // are in lower case while the folders are Games/Giants and GMM, so finding them requires
    // ignoring case.
    Registry("\"DestDir\"=\"C:\\\\games\\\\giants\\\\\"", "\"DESTDIR\"=\"c:\\\\gmm\"");
}

void FakeWinePrefix::Registry(std::string_view gameValues, std::string_view modManagerValues) const {
    PutText(prefix / "user.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-1-1000\n\n"
                                 "[Software\\\\PlanetMoon\\\\Giants] 1703500000\n#time=1da3b1c2d3e4f50\n" +
                                     std::string(gameValues) + "\n\n[Software\\\\GMM] 1703500000\n" +
                                     std::string(modManagerValues) + "\n");
}

fs::path FakeWinePrefix::Drive(const std::string& relative) const {
    // Only the prefix must exist for canonical; relative may name something not yet created.
    return fs::canonical(prefix) / "drive_c" / relative;
}

}  // namespace quarnel::testing
