// quarnel-cli gti export-light, export-height, export-triangles, agspt and import.

#include "cli/gti_picture_commands.h"

#ifdef QUARNEL_HAVE_IMAGES

#include "core/terrain/agspt_export.h"
#include "core/terrain/bitmap_export.h"
#include "core/terrain/import_wizard.h"
#include "images/qimage_codec.h"

namespace quarnel::cli {

namespace {

constexpr const char* kExportLightUsage =
    "quarnel-cli gti export-light IN OUT.bmp\n  the light colours as a 24-bit BMP\n";
constexpr const char* kExportHeightUsage =
    "quarnel-cli gti export-height IN OUT.bmp --format blue24|red24|gray8\n"
    "  the heights as a BMP (24 bits with blue or red most significant, or 8 bits grey); prints {\"min\", \"max\"}\n";
constexpr const char* kExportTrianglesUsage =
    "quarnel-cli gti export-triangles IN OUT.bmp\n  the triangle flags as an 8-bit grey BMP\n";
constexpr const char* kAgsptUsage =
    "quarnel-cli gti agspt IN BASE\n"
    "  the AGSPT map format: BASE_l.bmp, BASE_h.bmp and BASE.cfg (a .cfg ending of BASE is dropped)\n";
constexpr const char* kImportUsage =
    "quarnel-cli gti import OUT [--base IN.gti] [--light L] [--height H] [--mask M | --triangles T]\n"
    "                           [--black V] [--white V] [--msb red|blue] [--remove-zero]\n"
    "  the terrain import wizard: builds OUT from the pictures, into IN.gti or, without --base, into a new map\n"
    "  of the first picture's size; --black and --white are the levels of the height map (-40 and 1000)\n";

// Prints the usage for --help and says so; otherwise the command needs its two file arguments.
bool HelpShown(CliContext& context, const Arguments& args, const char* usage) {
    // Help is tested before the file arguments are counted, so that --help works without any
    // files. On true the caller must return 0 at once, as its arguments have not been checked.
    if (args.Help()) {
        *context.Out << "usage: " << usage;
        return true;
    }
    args.ExpectPositional(2, usage);
    return false;
}

// IN OUT.bmp: the picture that `make` draws of the terrain.
int ExportPicture(CliContext& context, const Words& words, const char* usage, MemoryPicture (*make)(const TMap&)) {
    // Shared by the exports that have no options of their own: they differ only in the usage text
    // and in the function that draws the picture. The empty lists mean that no options are
    // declared here.
    const Arguments args(words, {}, {});
    if (HelpShown(context, args, usage)) return 0;
    const GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    // The picture is drawn completely in memory before the codec is asked to save it.
    QtPictureCodec().SaveBmp(args.Positional()[1], make(terrain.Map));
    return 0;
}

int RunExportLight(CliContext& context, const Words& words) {
    return ExportPicture(context, words, kExportLightUsage, LightMapPicture);
}

int RunExportHeight(CliContext& context, const Words& words) {
    const Arguments args(words, {"--format"}, {});
    if (HelpShown(context, args, kExportHeightUsage)) return 0;
    // The option has no default: when it is missing, the empty text matches none of the three
    // names and ends in the same usage error as a wrong name.
    const std::string format = args.Value("--format").value_or("");
    tHeightMapType type;
    if (format == "blue24") {
        type = tHeightMapType::BlueMostSignificant24;
    } else if (format == "red24") {
        type = tHeightMapType::RedMostSignificant24;
    } else if (format == "gray8") {
        type = tHeightMapType::Grey8;
    } else {
        // Thrown before the terrain is read, so a wrong format is reported even when the input
        // file has problems of its own.
        throw UsageError(std::string("--format takes blue24, red24 or gray8\nusage: ") + kExportHeightUsage);
    }
    const GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    // The range is worked out once and handed to the picture, the console message and the JSON, so
    // that the printed minimum and maximum are the ones the picture was scaled with.
    const tHeightRange range = HeightRange(terrain.Map);
    QtPictureCodec().SaveBmp(args.Positional()[1], HeightMapPicture(terrain.Map, type, range));
    // The report is informational and appears only with --verbose; scripts get the same range from
    // the JSON below, which is printed in either case.
    if (context.Sink.ShowNonErrorMessages) context.Sink.WriteMessage(HeightExportReport(range));
    Print(*context.Out, Json{{"min", Single(range.Min)}, {"max", Single(range.Max)}});
    return 0;
}

int RunExportTriangles(CliContext& context, const Words& words) {
    return ExportPicture(context, words, kExportTrianglesUsage, TriangleMapPicture);
}

// The second argument is a base path and not a file: "out/a" and "out/a.cfg" both lead to
// out/a_l.bmp, out/a_h.bmp and out/a.cfg. The build configuration is passed on, so --lite reaches
// this export.
int RunAgspt(CliContext& context, const Words& words) {
    const Arguments args(words, {}, {});
    if (HelpShown(context, args, kAgsptUsage)) return 0;
    const GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    QtPictureCodec codec;
    ExportAgspt(terrain.Map, AgsptBasePath(args.Positional()[1]), codec, context.Build);
    return 0;
}

// Drives the import wizard without its window: the options fill in the wizard's fields, then its
// pages are stepped through to the end. Combinations that the pages would not offer are refused
// first, before any file is read.
int RunImport(CliContext& context, const Words& words) {
    const Arguments args(words, {"--base", "--light", "--height", "--mask", "--triangles", "--black", "--white", "--msb"},
                         {"--remove-zero"});
    if (args.Help()) {
        *context.Out << "usage: " << kImportUsage;
        return 0;
    }
    args.ExpectPositional(1, kImportUsage);
    // The height values page is there only for a height map, its last box only without a triangle map.
    if (!args.Value("--height") && (args.Value("--black") || args.Value("--white") || args.Value("--msb") ||
                                    args.Flag("--remove-zero"))) {
        throw UsageError(std::string("--black, --white, --msb and --remove-zero need --height\nusage: ") + kImportUsage);
    }
    if (args.Value("--triangles") && args.Flag("--remove-zero")) {
        throw UsageError(std::string("--remove-zero does not go with --triangles\nusage: ") + kImportUsage);
    }
    // The default goes through the same check as a given value, so after it the text is either
    // "red" or "blue" and one comparison further down is enough.
    const std::string msb = args.Value("--msb").value_or("red");
    if (msb != "red" && msb != "blue") throw UsageError(std::string("--msb takes red or blue\nusage: ") + kImportUsage);

    GtiTerrain terrain;
    QtPictureCodec codec;
    ImportWizard wizard(codec);
    // The reset stands before all the assignments below, so that the options are laid over the
    // wizard's start values and not wiped by them.
    wizard.Reset();
    if (const auto base = args.Value("--base")) {
        // With --base, the map and the header both come from that file and the pictures go into
        // it. Without it, the map starts empty, the header is the default one and the wizard is
        // told to close the existing map, which makes it build a new one.
        terrain = ReadTerrain(*base);
    } else {
        terrain.Header = tGTIHeader::Default();
        wizard.CloseExistingMap = true;
    }
    // Ties each picture role to its option. A new role needs a row here and its name in the
    // Arguments list above.
    const std::pair<tImportRole, const char*> rows[] = {{tImportRole::Light, "--light"},
                                                        {tImportRole::Height, "--height"},
                                                        {tImportRole::Mask, "--mask"},
                                                        {tImportRole::Triangles, "--triangles"}};
    for (const auto& [role, option] : rows) {
        // Only the rows whose option was given are switched on; the others keep what the reset
        // gave them.
        if (const auto file = args.Value(option)) wizard.Row(role) = tImportRow{true, *file};
    }
    wizard.RedMostSignificant = msb == "red";
    // The levels are handed over as typed, because the wizard holds them as text like the fields
    // of its page. Options that are missing leave the wizard's own texts in place.
    if (const auto black = args.Value("--black")) wizard.BlackLevelText = *black;
    if (const auto white = args.Value("--white")) wizard.WhiteLevelText = *white;
    wizard.RemoveZeroTriangles = args.Flag("--remove-zero");
    // Each call of Next works on terrain.Map directly and may return a message. The first message
    // ends the command, and since OUT is written only after the loop, a failed import does not
    // write it.
    while (!wizard.Done()) {
        if (const auto failure = wizard.Next(terrain.Map)) throw Failure(*failure);
    }
    WriteTerrain(context, terrain, args.Positional()[0]);
    return 0;
}

// The fields stand in the order of GtiCommand: name, usage, function.
const GtiCommand kPictureCommands[] = {
    {"export-light", kExportLightUsage, RunExportLight},
    {"export-height", kExportHeightUsage, RunExportHeight},
    {"export-triangles", kExportTrianglesUsage, RunExportTriangles},
    {"agspt", kAgsptUsage, RunAgspt},
    {"import", kImportUsage, RunImport},
};

}  // namespace

// The span points into the constant table, which lives for the whole run, so the caller may keep
// it.
std::span<const GtiCommand> GtiPictureCommands() { return kPictureCommands; }

}  // namespace quarnel::cli

#else

namespace quarnel::cli {

// An empty span lets the caller go through the table in the same way in both builds, with no
// condition of its own.
std::span<const GtiCommand> GtiPictureCommands() { return {}; }

}  // namespace quarnel::cli

#endif
