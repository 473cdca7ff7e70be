#pragma once
// A Wine prefix as Wine makes it, in a temporary folder: drive_c, the drive links c: -> ../drive_c and
// z: -> /, the game in C:\Games\Giants (GIANTS.EXE, bin\gzp_file.gzp), the mod manager in C:\GMM (with
// Modpacks), and a user.reg naming both.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/test_files.h"

namespace quarnel::testing {

struct FakeWinePrefix {
    FakeWinePrefix();
    // Rewrites user.reg with these value lines in the game's and the mod manager's keys.
    void Registry(std::string_view gameValues, std::string_view modManagerValues) const;
    // A path below drive_c, through the canonical prefix folder.
    std::filesystem::path Drive(const std::string& relative) const;

    TempFolder folder;
    std::filesystem::path prefix = folder / "prefix";
};

void PutText(const std::filesystem::path& path, std::string_view text);

}  // namespace quarnel::testing
