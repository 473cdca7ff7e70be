#pragma once
// Handing a saved package to the game's mod manager (GMM).

#include <string>
#include <string_view>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/platform/process_launcher.h"
#include "core/platform/prompter.h"
#include "core/platform/settings.h"

namespace quarnel {

#ifdef _WIN32
inline constexpr bool kRunsOnWindows = true;
#else
inline constexpr bool kRunsOnWindows = false;
#endif

struct LaunchCommand {
    std::string Program;
    std::vector<std::string> Arguments;
};

// The mod manager in `gmmFolder` told to host the package `packageFileName` (its name only). Off
// Windows the program named by the editor setting "Launcher" (default "wine") runs it.
LaunchCommand ModManagerCommand(std::string_view gmmFolder, std::string_view packageFileName,
                                const Settings& settings, bool windows = kRunsOnWindows);

// The mod manager's folder from the setting "DESTDIR", ending with a separator, when it holds a folder
// "Modpacks"; else empty. Start-up opens the open-map dialog in that "Modpacks" folder.
std::string ModManagerFolder(const Settings& settings, bool windows = kRunsOnWindows);

// Finds the mod manager through the setting "DESTDIR" and starts it on the package at PackageFileName,
// minimising the editor meanwhile. A missing mod manager or a failed start is shown in a box.
void LaunchModManager(EditorState& state, Prompter& prompter, Settings& settings, ProcessLauncher& launcher,
                      bool windows = kRunsOnWindows);

}  // namespace quarnel
