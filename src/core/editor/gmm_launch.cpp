/*
 * Builds the command that hands a package to the mod manager, and starts it. LaunchModManager asks
 * ModManagerFolder for a usable folder, ModManagerCommand for the program, arguments and
 * environment, and then calls the launcher. The folder must end with its separator, because the
 * executable's name is joined straight onto it. The window is minimised before the start and put
 * back only when the start fails.
 */
#include "core/editor/gmm_launch.h"

#include <filesystem>

#include "core/game/game_paths.h"

namespace quarnel {

LaunchCommand ModManagerCommand(std::string_view gmmFolder, std::string_view packageFileName,
                                const Settings& settings, MessageSink& sink, bool windows,
                                const WineEnvironment& environment) {
    const std::string manager = std::string(gmmFolder) + "GiantsModManager.exe";
    // The package must stay the last entry: the Wine branch replaces switches.back() with the
    // mapped path.
    std::vector<std::string> switches = {"-nogamespy", "-gmm_autohost", "-gmm_selectgck", FileNameOf(packageFileName)};
    if (windows) return {manager, std::move(switches), {}};
    std::string launcher = settings.Read(SettingsKey::Editor, "Launcher").value_or("");
    // Covers a setting that is present but blank as well as a missing one.
    if (launcher.empty()) launcher = "wine";
    const WinePrefix prefix(WinePrefixFolder(settings, environment));
    // A Windows program cannot open a Linux path: it gets the one Wine maps to it.
    if (auto windowsPath = prefix.ToWindowsPath(std::string(packageFileName))) {
        switches.back() = std::move(*windowsPath);
    } else {
        sink.WriteMessage("Error: no drive of the Wine prefix " + prefix.Folder().string() + " maps " +
                          std::string(packageFileName) + "; the mod manager gets the file name only");
    }
    // Wine is the program started, so the manager becomes its first argument, ahead of the
    // switches: wine, GiantsModManager.exe, -nogamespy and so on.
    switches.insert(switches.begin(), manager);
    return {launcher, std::move(switches), {{"WINEPREFIX", prefix.Folder().string()}}};
}

std::string ModManagerFolder(const Settings& settings, bool windows) {
    const std::string folder = WithSeparator(settings.Read(SettingsKey::ModManager, "DESTDIR").value_or(""),
                                              windows ? '\\' : '/');
    // With an error code, is_directory returns false for a path it cannot examine instead of
    // throwing.
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder + "Modpacks", ec)) return {};
    return folder;
}

void LaunchModManager(EditorState& state, Prompter& prompter, Settings& settings, ProcessLauncher& launcher,
                      bool windows, const WineEnvironment& environment) {
    const std::string folder = ModManagerFolder(settings, windows);
    if (folder.empty()) {
        prompter.Tell("Error",
                      "GMM path not found! Make sure that you have the latest version of GMM installed (at least "
                      "Beta 3).",
                      MessageKind::Error);
        return;
    }
    if (state.SetMinimised) state.SetMinimised(true);
    const LaunchCommand command = ModManagerCommand(folder, state.Session.Document.PackageFileName, settings,
                                                    state.Sink, windows, environment);
    if (const int failure = launcher.Start(command.Program, command.Arguments, {}, command.Environment); failure != 0) {
        if (state.SetMinimised) state.SetMinimised(false);
        prompter.Tell("Return value", std::to_string(failure), MessageKind::Error);
    }
}

}  // namespace quarnel
