#pragma once
// Handing a saved package to the game's mod manager (GMM).

#include <string>
#include <string_view>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/game/wine_prefix.h"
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
    ProcessLauncher::EnvironmentEntries Environment;
};

// The mod manager in `gmmFolder` told to host the package `packageFileName`. On Windows it gets the
// package's name only. Elsewhere the program named by the editor setting "Launcher" (default "wine")
// runs it with WINEPREFIX set to the Wine prefix, and it gets the package's path as Wine shows it to
// Windows programs ("Z:\..."); a path that no drive of the prefix maps falls back to the name alone,
// with a console error.
LaunchCommand ModManagerCommand(std::string_view gmmFolder, std::string_view packageFileName,
                                const Settings& settings, MessageSink& sink, bool windows = kRunsOnWindows,
                                const WineEnvironment& environment = WineEnvironment::FromProcess());

// The mod manager's folder from the setting "DESTDIR", ending with a separator, when it holds a folder
// "Modpacks"; else empty. Start-up opens the open-map dialog in that "Modpacks" folder.
std::string ModManagerFolder(const Settings& settings, bool windows = kRunsOnWindows);

// Finds the mod manager through the setting "DESTDIR" and starts it on the package at PackageFileName,
// minimising the editor meanwhile. A missing mod manager or a failed start is shown in a box.
void LaunchModManager(EditorState& state, Prompter& prompter, Settings& settings, ProcessLauncher& launcher,
                      bool windows = kRunsOnWindows,
                      const WineEnvironment& environment = WineEnvironment::FromProcess());

}  // namespace quarnel
