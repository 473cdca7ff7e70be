// quarnel-cli world ... and mission ...

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/subcommands.h"
#include "cli/tree_json.h"
#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "core/worldfile/bin_w_read.h"

namespace quarnel::cli {

namespace {

// The second line is indented by seven spaces to line up behind the "usage: " that the
// unknown-command error puts in front.
constexpr const char* kWorldUsage =
    "quarnel-cli world dump FILE\n"
    "       quarnel-cli world roundtrip IN OUT\n\n"
    "  dump       print the world tree of a world-objects file (w_*.bin) as JSON\n"
    "  roundtrip  read IN and write it back to OUT as the editor saves it; the writer's report goes to stderr\n";

constexpr const char* kMissionUsage =
    "quarnel-cli mission dump FILE\n\n"
    "  dump  print the mission tree of a mission file (wm_*.bin) as JSON\n";

}  // namespace

// Turns the reader's false result into a Failure, so callers get a tree only from a read that
// succeeded.
tTree ReadWorld(CliContext& context, const Schemas& schemas, const std::string& path) {
    const tByteList bytes = ReadWholeFile(path);
    tTree root;
    if (!ReadWorldFile(bytes, schemas.WorldDTD, context.Sink, root)) {
        throw Failure("This is not a valid map file");
    }
    return root;
}

int RunWorldCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kWorldUsage);
    // An empty result means there is no subcommand left to run, and the command ends with exit
    // code 0.
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    // Loaded before the subcommand is looked at, because both dump and roundtrip need the world
    // schema to read their input.
    const Schemas schemas = LoadSchemas(context.ProgramFolder);
    if (sub == "dump") {
        args.ExpectPositional(1, "quarnel-cli world dump FILE");
        const tTree root = ReadWorld(context, schemas, args.Positional()[0]);
        Print(*context.Out, TreeJson(*root));
        return 0;
    }
    if (sub == "roundtrip") {
        args.ExpectPositional(2, "quarnel-cli world roundtrip IN OUT");
        const tTree root = ReadWorld(context, schemas, args.Positional()[0]);
        // The output is built completely in memory before OUT is touched, and IN has been read
        // whole by then, so both may name the same file. A throw up to here leaves OUT as it was.
        const tStreamBytes bytes = WriteWorldFile(HandleOf(root.get()), context.Sink, context.Build);
        WriteWholeFile(args.Positional()[1], bytes);
        return 0;
    }
    throw UsageError("unknown world command " + sub + "\nusage: " + kWorldUsage);
}

int RunMissionCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kMissionUsage);
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    if (sub == "dump") {
        args.ExpectPositional(1, "quarnel-cli mission dump FILE");
        // Loaded only once dump has matched, so an unknown mission command is reported without
        // loading the schemas.
        const Schemas schemas = LoadSchemas(context.ProgramFolder);
        const tByteList bytes = ReadWholeFile(args.Positional()[0]);
        const tTree mission = ReadMissionFile(bytes, schemas.MissionDTD, context.Sink);
        Print(*context.Out, TreeJson(*mission));
        return 0;
    }
    throw UsageError("unknown mission command " + sub + "\nusage: " + kMissionUsage);
}

}  // namespace quarnel::cli
