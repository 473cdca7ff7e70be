// quarnel-cli gzp ... and game ...

#include <filesystem>
#include <iostream>

#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/subcommands.h"
#include "core/base/file_io.h"
#include "core/game/game_files.h"
#include "core/game/game_paths.h"
#include "core/editor/gmm_launch.h"
#include "core/game/gzp_archive.h"
#include "core/game/wine_settings.h"
#include "core/platform/ini_settings.h"
#include "core/terrain/easy_gti.h"

namespace quarnel::cli {

namespace {

// Begins with the command itself because "usage: " is put in front of it; the seven spaces on the
// second line match the length of that prefix.
constexpr const char* kGzpUsage =
    "quarnel-cli gzp list ARCHIVE\n"
    "       quarnel-cli gzp extract ARCHIVE NAME OUT\n\n"
    "  list     print the entries of a GZP archive in archive order as JSON\n"
    "  extract  write the entry NAME (any letter case) of ARCHIVE to OUT, unpacked\n";

constexpr const char* kGameUsage =
    "quarnel-cli game index GAMEDIR\n"
    "       quarnel-cli game read GAMEDIR NAME OUT\n"
    "       quarnel-cli game terrains GAMEDIR\n"
    "       quarnel-cli game find [--settings FILE]\n\n"
    "GAMEDIR is the game's installation folder (the one holding giants.exe and bin).\n"
    "  index     print the index of the game's archives (bin/*.gzp) as JSON\n"
    "  read      write the game file NAME to OUT: bin/override first, then the archives\n"
    "  terrains  print the terrains the game can reach, as the terrain import lists them\n"
    "  find      print the game folder and the mod manager folder that the editor's start-up finds, from\n"
    "            the editor's settings (FILE, default ~/.config/Quarnel/registry.ini) and, off Windows,\n"
    "            the Wine prefix (setting WinePrefix, else $WINEPREFIX, else ~/.wine); null for none\n";

// The same settings and look-ups as the editor's start-up, without changing the settings file.
Json FindFolders(const Arguments& args, MessageSink& sink) {
    // A file given with --settings replaces the default one; the two are not merged.
    const std::filesystem::path file =
        args.Value("--settings").value_or(DefaultSettingsFile().string());
    IniFileSettings own(file);
    WineSettings wine(own, WineEnvironment::FromProcess(), sink);
    // On Windows the look-ups go straight to the editor's settings file, elsewhere through the
    // Wine settings built on top of it. The cast gives both branches the type Settings, so the
    // reference binds to one of the two objects above and nothing is copied.
    Settings& settings = kRunsOnWindows ? static_cast<Settings&>(own) : wine;
    // An empty folder name means that none was found, which the help text promises to show as
    // null.
    auto orNull = [](const std::string& folder) { return folder.empty() ? Json(nullptr) : Json(Text(folder)); };
    const std::string modManager = ModManagerFolder(settings);
    const std::string game = FindGameFolder(settings);
    return Json{{"gameFolder", orNull(game)}, {"modManagerFolder", orNull(modManager)}};
}

Json ListArchive(const std::string& path) {
    // The optional lets the file be opened inside the try block and used after it. Only the
    // opening is covered by the catch, so a FileError thrown later, while the index is read, is
    // not reported as "Unable to open".
    std::optional<GzpFile> file;
    try {
        file.emplace(path);
    } catch (const FileError&) {
        throw Failure("Unable to open " + path);
    }
    const auto indexOffset = file->IndexOffset();
    // The file could be opened but has no index to be found, so it gets a different message from
    // the one above.
    if (!indexOffset) throw Failure("Error: " + path + " is not a valid GZP file");
    Json entries = Json::array();
    ForEachGzpEntry(file->IndexBytes(*indexOffset), [&entries](tGzpEntry&& entry) {
        // Both the raw flags and the compression state derived from them are listed.
        entries.push_back(Json{{"name", Text(entry.Name)},
                               {"storedSize", entry.StoredSize},
                               {"unpackedSize", entry.UnpackedSize},
                               {"offset", entry.Offset},
                               {"flags", entry.Flags},
                               {"compressed", GzpIsCompressed(entry.Flags)}});
        return true;
    });
    return entries;
}

}  // namespace

int RunGzpCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kGzpUsage);
    // No parsed subcommand counts as success: there is nothing left to run, and the exit code is
    // 0.
    if (!parsed) return 0;
    // The two names refer into parsed, which therefore has to live as long as they are used.
    const auto& [sub, args] = *parsed;
    if (sub == "list") {
        args.ExpectPositional(1, "quarnel-cli gzp list ARCHIVE");
        Print(*context.Out, ListArchive(args.Positional()[0]));
        return 0;
    }
    if (sub == "extract") {
        args.ExpectPositional(3, "quarnel-cli gzp extract ARCHIVE NAME OUT");
        const auto& p = args.Positional();
        // The entry is unpacked in full before WriteWholeFile is entered, so an extraction that
        // throws leaves OUT untouched.
        WriteWholeFile(p[2], ExtractFromGzp(p[0], p[1], context.Sink));
        return 0;
    }
    throw UsageError("unknown gzp command " + sub + "\nusage: " + kGzpUsage);
}

int RunGameCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kGameUsage, {}, {"--settings"});
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    if (sub == "index") {
        args.ExpectPositional(1, "quarnel-cli game index GAMEDIR");
        const GameFiles game = IndexedGame(args.Positional()[0]);
        Json entries = Json::array();
        for (const tgzpfile& entry : game.GzpIndex()) {
            // Only the archive's file name is shown, without its folder: an archive path ending in
            // bin/a.gzp is listed as a.gzp.
            entries.push_back(Json{{"name", Text(entry.FileName)},
                                   {"archive", Text(std::filesystem::path(entry.ArchivePath).filename().string())}});
        }
        Print(*context.Out, entries);
        return 0;
    }
    if (sub == "read") {
        args.ExpectPositional(3, "quarnel-cli game read GAMEDIR NAME OUT");
        const auto& p = args.Positional();
        const GameFiles game = IndexedGame(p[0]);
        const auto bytes = game.ReadGameFile(p[1], context.Sink);
        // No bytes means exit code 1 by return value and not by a Failure, so nothing is added
        // here to what the sink was told. OUT is not written.
        if (!bytes) return 1;
        WriteWholeFile(p[2], *bytes);
        return 0;
    }
    if (sub == "terrains") {
        args.ExpectPositional(1, "quarnel-cli game terrains GAMEDIR");
        const GameFiles game = IndexedGame(args.Positional()[0]);
        Json rows = Json::array();
        for (const auto& row : ListGameTerrains(game)) {
            rows.push_back(Json{{"name", Text(row.FileName)}, {"source", Text(row.Source)}, {"comment", Text(row.Comment)}});
        }
        Print(*context.Out, rows);
        return 0;
    }
    if (sub == "find") {
        // Takes no GAMEDIR, because the folder is what this command looks for.
        args.ExpectPositional(0, "quarnel-cli game find [--settings FILE]");
        Print(*context.Out, FindFolders(args, context.Sink));
        return 0;
    }
    // Reached only when no branch above returned, so a new subcommand needs its own return before
    // this line.
    throw UsageError("unknown game command " + sub + "\nusage: " + kGameUsage);
}

}  // namespace quarnel::cli
