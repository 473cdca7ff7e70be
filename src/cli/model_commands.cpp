// quarnel-cli model ... and view ...

#include <ostream>

#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/gti_commands.h"
#include "cli/json_output.h"
#include "cli/pick_json.h"
#include "cli/subcommands.h"
#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/models/game_model_files.h"
#include "core/models/map_obj_reader.h"
#include "core/package/inclist.h"
#include "core/platform/ini_settings.h"
#include "core/view/scene_frame.h"
#include "core/view/terrain_pick.h"

namespace quarnel::cli {

namespace {

// The text has no leading "usage: " because ParseSubcommand and the unknown-command error in
// RunModelCommand both put it in front. The seven spaces on the later synopsis lines match the
// width of that prefix, so the columns line up only when it is printed with it.
constexpr const char* kModelUsage =
    "quarnel-cli model gbs FILE\n"
    "       quarnel-cli model tga FILE\n"
    "       quarnel-cli model type TYPE GAMEDIR\n"
    "       quarnel-cli model simple [FILE]\n\n"
    "  gbs     print a real model file (.gbs): counts, bounds, radius and its materials as JSON\n"
    "  tga     print what the editor makes of a texture file (.tga): size, format, mipmap levels\n"
    "  type    load the real model of an object type from the game in GAMEDIR, as the 3D view does\n"
    "  simple  read the simple models (default: MapObj.txt beside the program); faults are boxes on\n"
    "          stderr; print the triangle count of each model and the types not on model 0\n";

constexpr const char* kViewUsage =
    "quarnel-cli view pick GTI OX OY OZ DX DY DZ [--include-hidden]\n"
    "       quarnel-cli view frame GTI\n\n"
    "  pick   the first terrain triangle the ray from (OX, OY, OZ) along (DX, DY, DZ) meets\n"
    "  frame  the sizes of the arrays one frame of the 3D view builds for the terrain\n";

Json Vector(const std::array<float, 3>& v) { return Json::array({Single(v[0]), Single(v[1]), Single(v[2])}); }

// Pairs the cells of MaterialRow with kColumns purely by position, so the two must keep the same
// order. The twelve row cells come out as text, whereas "triangles" is taken from the material
// itself and stays a number.
Json MaterialsJson(const tModel& model) {
    static const char* const kColumns[] = {"name",  "index",    "texture",  "bumpTexture", "falloff",  "blend",
                                           "flags", "emissive", "ambient", "diffuse",     "specular", "power"};
    Json materials = Json::array();
    for (std::size_t i = 0; i < model.Materials.size(); ++i) {
        const tMaterialRow row = MaterialRow(model.Materials[i]);
        Json item;
        // The loop is bounded by the row and not by kColumns, so a column added to MaterialRow
        // needs a name added above, or the lookup runs past the array.
        for (std::size_t c = 0; c < row.size(); ++c) item[kColumns[c]] = Text(row[c]);
        item["triangles"] = model.Materials[i].TriangleCount;
        materials.push_back(item);
    }
    return materials;
}

Json ModelJson(const tModel& model) {
    return Json{{"headerWord", model.HeaderWord},
                {"layoutWord", model.LayoutWord},
                {"vertices", model.VertexCount()},
                {"indexVertices", model.IndexVertexCount()},
                {"records", model.Records.size()},
                {"min", Vector(model.Bounds.Min)},
                {"max", Vector(model.Bounds.Max)},
                {"radius", Single(model.Bounds.Radius)},
                {"materials", MaterialsJson(model)}};
}

// The switch has no default, which lets a compiler warn when a new format is left out. The empty
// string after it is reached only by a value outside the listed enumerators.
const char* FormatName(tTextureFormat format) {
    switch (format) {
        case tTextureFormat::Luminance: return "luminance";
        case tTextureFormat::RGB: return "rgb";
        case tTextureFormat::RGBA: return "rgba";
    }
    return "";
}

// Each level becomes a [width, height] pair in the order of the plan. Tga and Type both print
// their levels through this, so their output has the same shape.
Json LevelsJson(const tTexturePlan& plan) {
    Json levels = Json::array();
    for (const auto& level : plan.Levels) levels.push_back(Json::array({level.Width, level.Height}));
    return levels;
}

int Gbs(CliContext& context, const Arguments& args) {
    args.ExpectPositional(1, "quarnel-cli model gbs FILE");
    const std::string& path = args.Positional()[0];
    tModel model;
    // ParseGbs reports through its return value: an empty text means the model was filled in, and
    // anything else describes the damage. The model is printed only after that check.
    const std::string fault = ParseGbs(ReadWholeFile(path), model);
    if (!fault.empty()) throw Failure("Error: Model file " + path + " is damaged: " + fault + ".");
    Print(*context.Out, ModelJson(model));
    return 0;
}

int Tga(CliContext& context, const Arguments& args) {
    args.ExpectPositional(1, "quarnel-cli model tga FILE");
    const std::string& path = args.Positional()[0];
    // Not const, because the pixels are moved out of it further down.
    tTgaResult tga = DecodeTga(ReadWholeFile(path));
    if (tga.Status == tTgaStatus::NoHandler) throw Failure("Error loading texture: no handler for " + path);
    if (tga.Status == tTgaStatus::Damaged) throw Failure("Error loading texture: damaged data in " + path);
    // A reference into tga and not a copy, so it sees the effect of the later move: its size and
    // format stay readable, its pixels do not.
    const tTextureImage& image = tga.Image;
    const Json head{{"width", image.Width},
                    {"height", image.Height},
                    {"format", FormatName(image.Format)},
                    {"hasAlpha", tga.HasAlpha}};
    // Only the pixel buffer is handed over, and nothing below reads it again. The numbers printed
    // in the head were already copied before this call.
    const tTexturePlan plan = PlanTexture(image.Width, image.Height, image.Format, 0, std::move(tga.Image.Pixels));
    Json out = head;
    out["levels"] = LevelsJson(plan);
    Print(*context.Out, out);
    return 0;
}

int Type(CliContext& context, const Arguments& args) {
    args.ExpectPositional(2, "quarnel-cli model type TYPE GAMEDIR");
    const auto type = ParseInt32(args.Positional()[0]);
    if (!type) throw UsageError("TYPE must be a whole number");
    const GameFiles game = IndexedGame(args.Positional()[1]);
    // The game, the model files and the texture keeper are declared before the library that is
    // built on them, so they are destroyed after it. Keep this order when adding to the chain.
    GameModelFiles files(game, context.Sink);
    PlanKeeper maker;
    tModelLibrary library(files, maker, context.Sink, context.Build);
    // The model names go in before the first GetModel call, and the same library later resolves
    // the file names printed under "modelFiles".
    library.SetModelNames(LoadModelNames(context.ProgramFolder, UserConfigFolder(), context.Sink));
    const tModel* model = library.GetModel(*type);
    // A type without a model ends with exit code 1 and no JSON on standard output, unlike the bad
    // arguments above, which throw.
    if (model == nullptr) return 1;
    Json out{{"type", *type}};
    Json names = Json::array();
    // One type can have several include rows, so "modelFiles" is a list with one resolved file
    // name per row, even though a single model is printed.
    for (const tIncludelistEntry& row : IncludeRowsOf(*type)) {
        names.push_back(Text(ModelFileName(library.ModelSpecOf(row.ObjType, row.IncludeFile, row.ModelSpec))));
    }
    out["modelFiles"] = names;
    out["model"] = ModelJson(*model);
    Json textures = Json::array();
    const tTextureList& list = library.Textures();
    // Names, GLNames and HasAlpha are parallel lists: index i means the same texture in each of
    // them. A GL name of 0 marks a texture that was not loaded; it is still listed, but without
    // "levels".
    for (std::size_t i = 0; i < list.Names.size(); ++i) {
        Json texture{{"name", Text(list.Names[i])}, {"loaded", list.GLNames[i] != 0}, {"hasAlpha", list.HasAlpha[i] != 0}};
        // GL names count from 1 and Plans from 0, so name 3 belongs to Plans[2]. The test for 0
        // must stay, since 0 - 1 would index outside the list.
        if (list.GLNames[i] != 0) texture["levels"] = LevelsJson(maker.Plans[list.GLNames[i] - 1]);
        textures.push_back(texture);
    }
    out["textures"] = textures;
    Print(*context.Out, out);
    return 0;
}

int Simple(CliContext& context, const Arguments& args) {
    // Checked by hand because FILE may be left out: no word and one word are both fine, and only a
    // second one is refused.
    if (args.Positional().size() > 1) throw UsageError("usage: quarnel-cli model simple [FILE]");
    const std::filesystem::path path =
        args.Positional().empty() ? context.ProgramFolder / "MapObj.txt" : std::filesystem::path(args.Positional()[0]);
    tSimpleModels models;
    CliPrompter prompter;
    ReadMapObj(path, models, prompter);
    Json counts = Json::array();
    // Counts follow the order of the list, so the position in "triangles" is the position of the
    // model in models.List.
    for (const tMapObj& model : models.List) counts.push_back(model.Triangles.size());
    Json assigned = Json::object();
    // Both ends of the range are included. Index starts at the first simple type, so that type
    // reads slot 0 and the next one slot 1.
    for (int type = kFirstSimpleModelType; type <= kLastSimpleModelType; ++type) {
        const std::int32_t number = models.Index[static_cast<std::size_t>(type - kFirstSimpleModelType)];
        // Types on model 0 are left out, so a type missing from "types" means model 0. The number
        // is turned into text because JSON object keys are strings.
        if (number != 0) assigned[std::to_string(type)] = number;
    }
    Print(*context.Out, Json{{"triangles", counts}, {"types", assigned}});
    return 0;
}

// Turns a failed parse into a usage error that quotes the offending word, so Pick can build its
// vectors without checking each number.
float Coordinate(const std::string& text) {
    const auto value = ParseSingle(text);
    if (!value) throw UsageError("not a number: " + text);
    return *value;
}

int Pick(CliContext& context, const Arguments& args) {
    args.ExpectPositional(7, "quarnel-cli view pick GTI OX OY OZ DX DY DZ [--include-hidden]");
    const auto& p = args.Positional();
    const GtiTerrain terrain = ReadTerrain(p[0]);
    // Braced initializers are evaluated from left to right, so when several coordinates are bad
    // the first one is the one reported.
    const tVec3 origin{Coordinate(p[1]), Coordinate(p[2]), Coordinate(p[3])};
    const tVec3 direction{Coordinate(p[4]), Coordinate(p[5]), Coordinate(p[6])};
    // Raytrace takes the direction before the origin, while TerrainPickJson below takes the origin
    // first. Both are tVec3, so a swap would compile without complaint.
    const tPickResult hit = Raytrace(terrain.Map, direction, origin, args.Flag("--include-hidden"));
    Print(*context.Out, TerrainPickJson(terrain.Map, origin, direction, hit));
    return 0;
}

int Frame(CliContext& context, const Arguments& args) {
    args.ExpectPositional(1, "quarnel-cli view frame GTI");
    const GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    // The camera and settings keep their default values, so the printed sizes depend on the
    // terrain and the build alone. The inputs hold plain pointers to these locals, which therefore
    // have to live until BuildFrame returns.
    const tCamera camera;
    const tRendererSettings settings;
    tFrameInputs in;
    in.Map = &terrain.Map;
    in.Camera = &camera;
    in.Settings = &settings;
    in.Sink = &context.Sink;
    in.FeatureSet = context.Build;
    const tFrame frame = BuildFrame(in);
    // The arrays are flat, so their lengths are divided: four entries per vertex and three per
    // triangle. Terrain indices hold the normal triangles first and the alternate ones after them;
    // 12 indices with a NormalCount of 6 give 2 normal and 2 alternate triangles.
    Print(*context.Out, Json{{"vertices", frame.Terrain.Vertices.size() / 4},
                             {"normalTriangles", frame.Terrain.NormalCount / 3},
                             {"alternateTriangles", (frame.Terrain.Indices.size() - frame.Terrain.NormalCount) / 3},
                             {"domeTriangles", frame.Dome.size() / 3},
                             {"seaTriangles", frame.Sea.size() / 3}});
    return 0;
}

}  // namespace

int RunModelCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kModelUsage);
    // An empty result means the help text was already printed, which counts as success.
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    if (sub == "gbs") return Gbs(context, args);
    if (sub == "tga") return Tga(context, args);
    if (sub == "type") return Type(context, args);
    if (sub == "simple") return Simple(context, args);
    throw UsageError("unknown model command " + sub + "\nusage: " + kModelUsage);
}

int RunViewCommand(CliContext& context, const Words& words) {
    // The flag is declared for the whole group, but only Pick reads it.
    const auto parsed = ParseSubcommand(context, words, kViewUsage, {"--include-hidden"});
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    if (sub == "pick") return Pick(context, args);
    if (sub == "frame") return Frame(context, args);
    throw UsageError("unknown view command " + sub + "\nusage: " + kViewUsage);
}

}  // namespace quarnel::cli
