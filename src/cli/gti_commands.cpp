// quarnel-cli gti ...

#include "cli/gti_commands.h"
#include "cli/gti_picture_commands.h"

#include <algorithm>
#include <ostream>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/editor/terrain_undo.h"
#include "core/editor/undo_check.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/reshape.h"

namespace quarnel::cli {

namespace {

// "T,L,R,B" as the four fields of the crop and border dialogs.
EdgeFields EdgeFieldsOf(const Arguments& args, const std::string& option) {
    // The dereference relies on the option being present. That holds because --crop and --borders
    // are the selectors of their own operations, so the callers run only when the option was
    // given.
    const auto parts = SplitCommas(*args.Value(option));
    // Only the number of parts is checked here. "1,,3,4" passes with an empty second field, which
    // is left to the dialog's own check.
    if (parts.size() != 4) throw UsageError(option + " takes TOP,LEFT,RIGHT,BOTTOM");
    return {parts[0], parts[1], parts[2], parts[3]};
}

// Unwraps the result of a dialog's check. Refused values become a Failure with the dialog's
// message, so they end in exit code 1, while a malformed command line ends in 2 through
// UsageError.
template <class T>
T Accepted(const DialogCheck<T>& check) {
    if (!check.Accepted()) throw Failure(*check.Message);
    return check.Values;
}

void ApplyStretchOption(CliContext&, const Arguments& args, GtiTerrain& terrain) {
    // The fields start with the terrain's current values and are overwritten one by one, so an
    // option left out keeps what the terrain has.
    StretchFields fields = StretchFieldsOf(terrain.Map);
    // Set before centring, so that CenterMap is given the new stretch and not the terrain's old
    // one.
    if (const auto s = args.Value("--stretch")) fields.Stretch = *s;
    if (args.Flag("--center")) {
        // Refused because the two offset lines below run after the centring and would overwrite
        // its result.
        if (args.Value("--xoffset") || args.Value("--yoffset")) throw UsageError("--center replaces --xoffset and --yoffset");
        // When CenterMap gives no result, the fields stay as they are and the stretch is applied
        // with them.
        if (const auto centred = CenterMap(terrain.Map, fields)) fields = *centred;
    }
    if (const auto x = args.Value("--xoffset")) fields.XOffset = *x;
    if (const auto y = args.Value("--yoffset")) fields.YOffset = *y;
    ApplyStretch(terrain.Map, Accepted(CheckStretch(fields)));
}

void ApplyCropOption(CliContext&, const Arguments& args, GtiTerrain& terrain) {
    // The check is evaluated before Crop is called, so refused amounts throw while the map is
    // still unchanged.
    terrain.Map = Crop(terrain.Map, Accepted(CheckCrop(terrain.Map, EdgeFieldsOf(args, "--crop"))));
}

void ApplyBordersOption(CliContext&, const Arguments& args, GtiTerrain& terrain) {
    const EdgeAmounts amounts = Accepted(CheckAddBorders(EdgeFieldsOf(args, "--borders")));
    // The last argument asks for a solid border, hence the negated flag.
    terrain.Map = AddBorders(terrain.Map, amounts, !args.Flag("--invisible"));
}

void ApplyFixEdgesOption(CliContext&, const Arguments& args, GtiTerrain& terrain) {
    const std::string level = *args.Value("--fix-edges");
    if (level != "sea-ground" && level != "sea") throw UsageError("--fix-edges takes sea-ground or sea");
    if (args.Flag("--all") && args.Flag("--above")) throw UsageError("--all and --above exclude each other");
    // Without --all the edges above the level are chosen, so --above merely spells out the
    // default.
    FixOpenEdges(terrain.Map, level == "sea" ? tClampLevel::Sea : tClampLevel::SeaGround,
                 args.Flag("--all") ? tClampEdges::All : tClampEdges::AboveLevel);
}

void ApplySoftenOption(CliContext&, const Arguments&, GtiTerrain& terrain) { SoftenMap(terrain.Map); }

void ApplySoftenEdgesOption(CliContext&, const Arguments&, GtiTerrain& terrain) {
    SoftenMapIncludingEdges(terrain.Map);
}

void ApplyParabolicOption(CliContext&, const Arguments&, GtiTerrain& terrain) {
    CreateInverseParabolicShape(terrain.Map);
}

// The operations of "gti reshape", in the order of the help text.
const std::vector<GtiReshape>& ReshapeOperations() {
    // Each row holds the synopsis, the description, the options that select the operation, those
    // that take a value, those that are plain flags, and the function. An option has to be in one
    // of the last two lists to be parsed at all, and also among the selectors if it alone should
    // choose the row. The list is static because RunReshape keeps a pointer into it.
    static const std::vector<GtiReshape> operations = {
        {"--stretch S [--xoffset X] [--yoffset Y] [--center]",
         "\"Stretch / Move...\"; fields left out keep the terrain's values, --center is \"Center map\"",
         {"--stretch", "--xoffset", "--yoffset", "--center"}, {"--stretch", "--xoffset", "--yoffset"}, {"--center"},
         ApplyStretchOption},
        {"--crop T,L,R,B", "\"Crop...\": vertices to cut off at the top, left, right and bottom", {"--crop"},
         {"--crop"}, {}, ApplyCropOption},
        {"--borders T,L,R,B [--invisible]", "\"Add borders...\", a solid border unless --invisible", {"--borders"},
         {"--borders"}, {"--invisible"}, ApplyBordersOption},
        {"--fix-edges sea-ground|sea [--all|--above]", "\"Fix open edges...\" (--above unless --all)",
         {"--fix-edges"}, {"--fix-edges"}, {"--all", "--above"}, ApplyFixEdgesOption},
        {"--soften", "\"Soften map (no edges)\"", {"--soften"}, {}, {"--soften"}, ApplySoftenOption},
        {"--soften-edges", "\"Soften map (including edges)\"", {"--soften-edges"}, {}, {"--soften-edges"},
         ApplySoftenEdgesOption},
        {"--parabolic", "\"Create inverse parabolic shape\"", {"--parabolic"}, {}, {"--parabolic"},
         ApplyParabolicOption},
        RelightOperation(),
    };
    return operations;
}

std::string ReshapeUsage() {
    std::string usage =
        "quarnel-cli gti reshape IN OUT OPERATION [--undo-check]\n\n  Reads IN, applies one operation and writes OUT;"
        "\n  --undo-check runs it as a step of the editor's history, undoes and redoes it and exits 1 with the\n"
        "  first difference when the undone grid is not IN's or the redone one not the changed one:\n";
    // Built from the table, so a new operation shows up in the help by itself.
    for (const auto& operation : ReshapeOperations()) {
        usage += "    " + operation.Synopsis + "\n        " + operation.Description + "\n";
    }
    return usage;
}

// An operation is selected when any one of its selectors was given, as a flag or with a value:
// --center alone selects "Stretch / Move...". Modifiers such as --invisible or --all are not
// selectors of their rows, so they need the main option beside them.
bool Selected(const Arguments& args, const GtiReshape& operation) {
    return std::any_of(operation.Selectors.begin(), operation.Selectors.end(),
                       [&](const std::string& option) { return args.Flag(option) || args.Value(option); });
}

int RunReshape(CliContext& context, const Words& words) {
    std::vector<std::string> valued, flags{"--undo-check"};
    // The options of all operations are accepted in one parse, because the chosen operation is
    // known only afterwards.
    for (const auto& operation : ReshapeOperations()) {
        valued.insert(valued.end(), operation.Valued.begin(), operation.Valued.end());
        flags.insert(flags.end(), operation.Flags.begin(), operation.Flags.end());
    }
    const Arguments args(words, valued, flags);
    if (args.Help()) {
        *context.Out << "usage: " << ReshapeUsage();
        return 0;
    }
    args.ExpectPositional(2, ReshapeUsage());
    const GtiReshape* chosen = nullptr;
    for (const auto& operation : ReshapeOperations()) {
        if (!Selected(args, operation)) continue;
        // --soften together with --parabolic selects two rows and ends here; several options of
        // the same row still count as one operation.
        if (chosen != nullptr) throw UsageError("give one operation\nusage: " + ReshapeUsage());
        chosen = &operation;
    }
    if (chosen == nullptr) throw UsageError("no operation given\nusage: " + ReshapeUsage());
    // The file is read only once exactly one operation is known. The operation's own values are
    // checked later, in Apply.
    GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    if (!args.Flag("--undo-check")) {
        chosen->Apply(context, args, terrain);
        WriteTerrain(context, terrain, args.Positional()[1]);
        return 0;
    }
    MapSession session;
    // Copied and not moved: terrain has to keep the grid as it was read, for the comparison in
    // CheckUndoRedo.
    session.Terrain = terrain.Map;
    session.TerrainHeader = terrain.Header;
    RunTerrainChange(session, chosen->Synopsis, [&](TMap& map, tGTIHeader& header) {
        // Apply works on a GtiTerrain, so the grid is moved into one and back out to avoid copying
        // it. In between, map must not be read, as its contents have been moved away.
        GtiTerrain changed{std::move(map), header};
        chosen->Apply(context, args, changed);
        map = std::move(changed.Map);
        header = changed.Header;
        return true;
    });
    // Must come before the next two lines, which replace the grid as read with the changed one. A
    // difference throws here, so OUT is not written.
    if (const auto difference = CheckUndoRedo(session, terrain.Map, terrain.Header)) throw Failure(*difference);
    terrain.Map = std::move(session.Terrain);
    terrain.Header = session.TerrainHeader;
    WriteTerrain(context, terrain, args.Positional()[1]);
    return 0;
}

constexpr const char* kInfoUsage = "quarnel-cli gti info FILE\n  the header fields of a terrain file as JSON\n";
constexpr const char* kDumpUsage =
    "quarnel-cli gti dump FILE\n  the header fields and every vertex (heights, flags, light as [r, g, b, a]) as JSON\n";
constexpr const char* kRoundtripUsage = "quarnel-cli gti roundtrip IN OUT\n  read IN and write it to OUT as the editor saves it\n";
constexpr const char* kNewUsage =
    "quarnel-cli gti new OUT (--default | [--width W] [--height H] [--shape invisible|rectangular|circular])\n"
    "  the start-up terrain, or \"Clear terrain\" (width and height 100 and rectangular unless given)\n";

// The one file argument of a command that takes no options.
std::string OnlyFile(CliContext& context, const Words& words, const char* usage, bool& help) {
    const Arguments args(words, {}, {});
    // Help is reported through its own variable because the empty text returned with it is no
    // usable path; callers test it before they use the path.
    help = args.Help();
    if (help) {
        *context.Out << "usage: " << usage;
        return {};
    }
    args.ExpectPositional(1, usage);
    return args.Positional()[0];
}

int RunInfo(CliContext& context, const Words& words) {
    bool help = false;
    const std::string path = OnlyFile(context, words, kInfoUsage, help);
    if (help) return 0;
    Print(*context.Out, TerrainInfoJson(ReadTerrain(path)));
    return 0;
}

int RunDump(CliContext& context, const Words& words) {
    bool help = false;
    const std::string path = OnlyFile(context, words, kDumpUsage, help);
    if (help) return 0;
    const GtiTerrain terrain = ReadTerrain(path);
    // The dump starts from the fields that "gti info" prints and adds three arrays to them.
    Json json = TerrainInfoJson(terrain);
    Json heights = Json::array();
    Json flags = Json::array();
    Json light = Json::array();
    // The three arrays run in parallel: position i is the same vertex in each, in the order in
    // which the map stores them.
    for (std::size_t i = 0; i < terrain.Map.VertexCount(); ++i) {
        heights.push_back(Single(terrain.Map.Heights[i]));
        flags.push_back(terrain.Map.Flags[i]);
        const tLightColor& c = terrain.Map.Light[i];
        light.push_back(Json::array({c.Red, c.Green, c.Blue, c.Reserved}));
    }
    json["heights"] = std::move(heights);
    json["flags"] = std::move(flags);
    json["light"] = std::move(light);
    Print(*context.Out, json);
    return 0;
}

int RunRoundtrip(CliContext& context, const Words& words) {
    const Arguments args(words, {}, {});
    if (args.Help()) {
        *context.Out << "usage: " << kRoundtripUsage;
        return 0;
    }
    args.ExpectPositional(2, kRoundtripUsage);
    // Nothing touches the terrain between reading and writing, so whatever differs in OUT comes
    // from DecodeGTI and SaveGTI.
    GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    WriteTerrain(context, terrain, args.Positional()[1]);
    return 0;
}

// Names match exactly, in lower case; anything else gives no shape, which RunNew reports as a
// usage error.
std::optional<tTerrainShape> ShapeNamed(const std::string& name) {
    if (name == "invisible") return tTerrainShape::Invisible;
    if (name == "rectangular") return tTerrainShape::Rectangular;
    if (name == "circular") return tTerrainShape::Circular;
    return std::nullopt;
}

int RunNew(CliContext& context, const Words& words) {
    const Arguments args(words, {"--width", "--height", "--shape"}, {"--default"});
    if (args.Help()) {
        *context.Out << "usage: " << kNewUsage << "\n" << CrToLf(kNewTerrainHelp) << "\n";
        return 0;
    }
    args.ExpectPositional(1, kNewUsage);
    GtiTerrain terrain;
    if (args.Flag("--default")) {
        // The start-up terrain comes with its own size and shape, so these options are refused
        // rather than dropped silently.
        if (args.Value("--width") || args.Value("--height") || args.Value("--shape")) {
            throw UsageError(std::string("--default takes no size or shape\nusage: ") + kNewUsage);
        }
        SetDefaultTerrain(terrain.Map, terrain.Header);
    } else {
        const auto shape = ShapeNamed(args.Value("--shape").value_or("rectangular"));
        if (!shape) throw UsageError(std::string("unknown shape\nusage: ") + kNewUsage);
        // The defaults are text like the typed values, because both go through the same dialog
        // check. With --width 50 alone the check gets "50" and "100".
        const NewTerrainSize size =
            Accepted(CheckNewTerrain(args.Value("--width").value_or("100"), args.Value("--height").value_or("100")));
        const int uncovered = ClearTerrain(terrain.Map, terrain.Header, size.Width, size.Height, *shape);
        // The message is repeated once for each problem counted: a result of 3 writes it three
        // times, 0 not at all. The terrain is written either way.
        for (int i = 0; i < uncovered; ++i) context.Sink.WriteMessage(kShapeProblemMessage);
    }
    WriteTerrain(context, terrain, args.Positional()[0]);
    return 0;
}

// RunGtiCommand finds a command here by its name, and GtiHelp joins the usage texts in this order.
// The row for reshape has only a short text, since its full help is built by ReshapeUsage.
const GtiCommand kGtiCommands[] = {
    {"info", kInfoUsage, RunInfo},
    {"dump", kDumpUsage, RunDump},
    {"roundtrip", kRoundtripUsage, RunRoundtrip},
    {"new", kNewUsage, RunNew},
    {"reshape", "quarnel-cli gti reshape IN OUT OPERATION\n  one reshaping command (gti reshape --help lists them)\n",
     RunReshape},
    PaintCommand(),
    PickCommand(),
};

std::string GtiHelp() {
    std::string help = "usage:\n";
    for (const auto& command : kGtiCommands) help += command.Usage;
    for (const auto& command : GtiPictureCommands()) help += command.Usage;
    return help;
}

}  // namespace

GtiTerrain ReadTerrain(const std::string& path) {
    const tByteList bytes = ReadWholeFile(path);
    GtiTerrain terrain;
    // A file that was read but cannot be decoded ends the command with exit code 1, before any
    // output is written.
    if (!DecodeGTI(bytes, terrain.Map, terrain.Header)) throw Failure("This is not a valid terrain file: " + path);
    return terrain;
}

void WriteTerrain(CliContext& context, GtiTerrain& terrain, const std::string& path) {
    // The build's feature set is handed on to SaveGTI, so output always goes through here and not
    // directly to the file.
    SaveGTI(path, terrain.Map, terrain.Header, context.Build);
}

// Shared by "gti info" and "gti dump", so a field added here appears in both.
Json TerrainInfoJson(const GtiTerrain& terrain) {
    const tGTIHeader& h = terrain.Header;
    return Json{{"signature", h.Signature()},   {"sizeX", h.SizeX()},          {"sizeY", h.SizeY()},
                {"xOffset", Single(h.XOffset())}, {"yOffset", Single(h.YOffset())}, {"stretch", Single(h.Stretch())},
                {"minHeight", Single(h.MinHeight())}, {"maxHeight", Single(h.MaxHeight())}, {"version", h.Version()}};
}

int RunGtiCommand(CliContext& context, const Words& words) {
    // No subcommand is a usage error carrying the help text, whereas --help prints the same text
    // to the output and returns 0.
    if (words.empty()) throw UsageError(GtiHelp());
    const std::string& sub = words.front();
    if (sub == "--help" || sub == "-h") {
        *context.Out << GtiHelp();
        return 0;
    }
    // This table is searched before the picture commands, so a name present in both would run the
    // one from here. The command gets the words after its own name: "info FILE" passes on just
    // FILE.
    for (const auto& command : kGtiCommands) {
        if (sub == command.Name) return command.Run(context, Words(words.begin() + 1, words.end()));
    }
    for (const auto& command : GtiPictureCommands()) {
        if (sub == command.Name) return command.Run(context, Words(words.begin() + 1, words.end()));
    }
    throw UsageError("unknown gti command " + sub + "\n" + GtiHelp());
}

}  // namespace quarnel::cli
