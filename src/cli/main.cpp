// quarnel-cli: the scriptable front end over the editor's core.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/commands.h"
#include "core/base/data_folder.h"
#include "core/base/file_io.h"
#include "core/base/text.h"

namespace {

using namespace quarnel::cli;

// One top-level command. Run gets the words after the name and returns the exit code of the
// program.
struct CommandGroup {
    const char* Name;
    const char* Summary;
    int (*Run)(CliContext&, const Words&);
};

// The help text lists the groups in this order, and main looks the command up by its exact name,
// so a new group needs only a row here.
const CommandGroup kGroups[] = {
    {"world", "world-objects files (w_*.bin): dump, roundtrip", RunWorldCommand},
    {"mission", "mission files (wm_*.bin): dump", RunMissionCommand},
    {"gti", "terrain files (.gti): info, dump, roundtrip, new, reshape, paint, pick, export-*, import, agspt", RunGtiCommand},
    {"gzp", "the game's GZP archives: list, extract", RunGzpCommand},
    {"game", "the game folder: index, read, terrains", RunGameCommand},
    {"model", "models and textures: gbs, tga, type, simple (MapObj.txt)", RunModelCommand},
    {"view", "the 3D view's geometry: pick, frame", RunViewCommand},
    {"package", "map packages (.gck): info, includes, resave, new", RunPackageCommand},
    {"objects", "object editing on world files: markers, surface, pick, copy, group", RunObjectsCommand},
    {"sounds", "the game's ambient sounds: list", RunSoundsCommand},
};

void PrintHelp(std::ostream& out) {
    out << "usage: quarnel-cli [--verbose] [--lite] COMMAND ...\n\n"
           "Console messages go to stderr, data to stdout. Exit codes: 0 success, 1 the input was refused\n"
           "or the operation failed, 2 usage error.\n\n"
           "  --verbose   also show informational console messages\n"
           "  --lite      behave as the second build configuration\n"
           "  (both may also follow the command)\n\n"
           "Commands (COMMAND --help for each):\n";
    for (const auto& group : kGroups) {
        // Pads the names to nine columns so that the summaries line up: "gti" gets six spaces. A
        // name of nine or more letters still gets one space, and the subtraction is not reached
        // where it would wrap around.
        const std::string name = group.Name;
        out << "  " << name << std::string(name.size() < 9 ? 9 - name.size() : 1, ' ') << group.Summary << '\n';
    }
}

}  // namespace

// Takes the global switches out of the words, finds the command's group and turns exceptions into
// exit codes, so the commands can simply throw.
int main(int argc, char** argv) {
    CliContext context;
    context.Out = &std::cout;
    // The data files lie beside the program, or in share/quarnel once installed.
    context.ProgramFolder = quarnel::DataFolder(quarnel::ProgramFolder(argv[0]));

    // --verbose and --lite hold for the whole run, wherever they stand; other options before the
    // command are the program's own.
    std::vector<std::string> words;
    // The two switches are removed here and no command sees them: "gti --lite info a.gti" runs as
    // "gti info a.gti". A file with such a name cannot be passed as a word of its own.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--verbose") {
            context.Sink.ShowNonErrorMessages = true;
        } else if (word == "--lite") {
            context.Build = quarnel::Features::Lite;
        } else {
            words.push_back(word);
        }
    }
    // Without a command the help is an error message, so it goes to stderr with code 2. When asked
    // for with --help it is the result and goes to stdout with code 0.
    if (words.empty()) {
        PrintHelp(std::cerr);
        return 2;
    }
    // Only the first remaining word is tested. Options after the command, --help among them, are
    // left for the command to read.
    if (words[0].starts_with("--")) {
        if (words[0] == "--help") {
            PrintHelp(std::cout);
            return 0;
        }
        std::cerr << "quarnel-cli: unknown option " << words[0] << '\n';
        return 2;
    }
    const std::string name = words[0];
    const Words rest(words.begin() + 1, words.end());
    for (const auto& group : kGroups) {
        if (name != group.Name) continue;
        try {
            return group.Run(context, rest);
        } catch (const UsageError& e) {
            std::cerr << "quarnel-cli " << name << ": " << e.what() << '\n';
            return 2;
        } catch (const std::exception& e) {
            // Refusals and failed operations go through the context's sink, like the other console
            // messages of a command.
            context.Sink.WriteMessage(e.what());
            return 1;
        }
    }
    // Reached only when no group has the name, because a group that matches returns from inside
    // the loop.
    std::cerr << "quarnel-cli: unknown command " << name << '\n';
    PrintHelp(std::cerr);
    return 2;
}
