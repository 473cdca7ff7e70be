// quarnel-cli objects ... and sounds ...

#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/gti_commands.h"
#include "cli/json_output.h"
#include "cli/pick_json.h"
#include "cli/subcommands.h"
#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/data/schemas.h"
#include "core/editor/editor_state.h"
#include "core/models/game_model_files.h"
#include "core/objects/ambient_sounds.h"
#include "core/objects/headless_panel.h"
#include "core/objects/library_models.h"
#include "core/objects/marker_report.h"
#include "core/objects/object_editor.h"
#include "core/objects/object_leaves.h"
#include "core/objects/surface_placement.h"
#include "core/worldfile/bin_w_read.h"

namespace quarnel::cli {

namespace {

// The range "0 ... 12" is written out here and again in Group's error message, while the check
// itself uses kSpecialGroupCount. A change in the number of groups has to reach all three.
constexpr const char* kObjectsUsage =
    "quarnel-cli objects markers W_FILE\n"
    "       quarnel-cli objects surface W_FILE GTI OUT\n"
    "       quarnel-cli objects pick W_FILE GTI OX OY OZ DX DY DZ [--through-terrain] [--mission WM_FILE]\n"
    "                   [--edit-mission] [--hide-world] [--hide-mission] [--real-models GAMEDIR]\n"
    "       quarnel-cli objects copy W_FILE OUT N X Y Z\n"
    "       quarnel-cli objects group W_FILE OUT N (--add G | --remove G | --list G TEXT)\n\n"
    "  markers  the text of \"Marker report...\", one line per marker\n"
    "  surface  \"Place all object on surface\" with the terrain GTI; the world file goes to OUT\n"
    "  pick     the object the view ray from the eye (OX, OY, OZ) along (DX, DY, DZ) picks\n"
    "  copy     \"Copy last object here\" with object N (0 first) as the last object, placed at (X, Y, Z)\n"
    "  group    \"More..\" group G (0 ... 12) on object N: shown, removed, or TEXT typed into its list field\n";

constexpr const char* kSoundsUsage =
    "quarnel-cli sounds list GAMEDIR\n\n"
    "  list  the ambient sound objects of bin/xx_ambient.bin as the sound preview lists them\n";

// The whole file is built in memory first, so if WriteWorldFile throws, the file at path has not
// been touched.
void WriteWorld(CliContext& context, tNode* root, const std::string& path) {
    const tStreamBytes bytes = WriteWorldFile(HandleOf(root), context.Sink, context.Build);
    WriteWholeFile(path, bytes);
}

float Number(const std::string& text) {
    const auto value = ParseSingle(text);
    if (!value) throw UsageError("not a number: " + text);
    return *value;
}

// The caller passes the name of the argument in what, so the error reads for example "N must be a
// whole number: x".
int WholeNumber(const std::string& text, const char* what) {
    const auto value = ParseInt32(text);
    if (!value) throw UsageError(std::string(what) + " must be a whole number: " + text);
    return *value;
}

// Finds an object by its place in the order ObjectNodes lists them, counting from 0. The returned
// node still belongs to the tree, so it is valid only as long as the tree keeps it.
tNode* ObjectAt(tNode* root, const std::string& text) {
    const int n = WholeNumber(text, "N");
    const auto objects = ObjectNodes(root);
    // The sign is tested before the cast, since -1 turned into size_t would be a huge number. With
    // 5 objects, 0 to 4 pass and 5 is refused.
    if (n < 0 || static_cast<std::size_t>(n) >= objects.size()) {
        throw Failure("Error: there is no object " + text + " (the map has " + std::to_string(objects.size()) + ")");
    }
    return objects[static_cast<std::size_t>(n)];
}

// Compares addresses and not contents, so two equal objects are still told apart. The index counts
// as in ObjectAt, which makes the result of "pick" usable as N for "copy" and "group" on the same
// file. No value means the node is not in this tree.
std::optional<int> IndexOf(tNode* root, const tNode* node) {
    const auto objects = ObjectNodes(root);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == node) return static_cast<int>(i);
    }
    return std::nullopt;
}

int Markers(CliContext& context, const Arguments& args) {
    args.ExpectPositional(1, "quarnel-cli objects markers W_FILE");
    const Schemas schemas = LoadSchemas(context.ProgramFolder);
    const tTree root = ReadWorld(context, schemas, args.Positional()[0]);
    std::string text = *MarkerReport(root.get());
    // The report separates its lines with carriage returns. They are replaced one for one, so
    // "a\rb" prints as two lines and the length does not change.
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    *context.Out << text;
    return 0;
}

int Surface(CliContext& context, const Arguments& args) {
    args.ExpectPositional(3, "quarnel-cli objects surface W_FILE GTI OUT");
    const auto& p = args.Positional();
    const Schemas schemas = LoadSchemas(context.ProgramFolder);
    const tTree root = ReadWorld(context, schemas, p[0]);
    const GtiTerrain terrain = ReadTerrain(p[1]);
    // Moves the objects in the tree held in memory. W_FILE itself is only read, and the result
    // goes to OUT.
    PlaceAllObjectsOnSurface(root.get(), terrain.Map);
    WriteWorld(context, root.get(), p[2]);
    return 0;
}

int Pick(CliContext& context, const Arguments& args) {
    args.ExpectPositional(8, "quarnel-cli objects pick W_FILE GTI OX OY OZ DX DY DZ [options]");
    const auto& p = args.Positional();
    const Schemas schemas = LoadSchemas(context.ProgramFolder);
    const tTree world = ReadWorld(context, schemas, p[0]);
    const GtiTerrain terrain = ReadTerrain(p[1]);
    const tVec3 eye{Number(p[2]), Number(p[3]), Number(p[4])};
    const tVec3 direction{Number(p[5]), Number(p[6]), Number(p[7])};
    // Stays empty without --mission, in which case the scene gets a null MissionRoot.
    tTree mission;
    if (const auto file = args.Value("--mission")) {
        mission = ReadMissionFile(ReadWholeFile(*file), schemas.MissionDTD, context.Sink);
    }
    tObjectPickScene scene;
    scene.WorldRoot = world.get();
    scene.MissionRoot = mission.get();
    scene.Terrain = &terrain.Map;
    scene.Build = context.Build;
    scene.ThroughTerrain = args.Flag("--through-terrain");
    scene.EditMissionObjects = args.Flag("--edit-mission");
    // The scene stores visibility while the options ask for hiding, hence the negation: without
    // options both kinds of objects are visible.
    scene.WorldObjectsVisible = !args.Flag("--hide-world");
    scene.MissionObjectsVisible = !args.Flag("--hide-mission");
    // These are declared outside the if because scene.Models points into them and must still be
    // valid when PickObject runs. Each stands after the ones it is built from, so destruction goes
    // from the models back to the game.
    std::optional<GameFiles> game;
    std::optional<GameModelFiles> files;
    PlanKeeper textures;
    std::optional<tModelLibrary> library;
    std::optional<LibraryModels> models;
    const std::vector<std::int32_t> noRules;
    // Builds the chain step by step: files from the game, the library from the files and the
    // texture keeper, and the models from the library. Without --real-models none of it is made,
    // and scene.Models and DrawRealObjects keep their defaults.
    if (const auto folder = args.Value("--real-models")) {
        game.emplace(IndexedGame(*folder));
        files.emplace(*game, context.Sink);
        library.emplace(*files, textures, context.Sink, context.Build);
        models.emplace(*library, noRules, noRules);
        scene.Models = &*models;
        scene.DrawRealObjects = true;
    }
    const tObjectPick pick = PickObject(scene, eye, direction);
    // All four keys are present in every answer. Those that do not apply stay null, so a reader
    // need not test whether a key exists.
    Json out{{"found", pick.Found}, {"tree", nullptr}, {"index", nullptr}, {"terrain", nullptr}};
    if (pick.Found) {
        // The pick gives only a node, so its tree is found by searching the world first. A node
        // that is not there is taken to be from the mission, and the dereference below relies on
        // it being found in that tree.
        const bool inWorld = IndexOf(world.get(), pick.Node).has_value();
        out["tree"] = inWorld ? "world" : "mission";
        out["index"] = *IndexOf(inWorld ? world.get() : mission.get(), pick.Node);
    }
    // Separate from the object result: the terrain hit is printed whenever the pick carries one,
    // whether or not an object was found.
    if (pick.Terrain) out["terrain"] = TerrainPickJson(terrain.Map, eye, direction, *pick.Terrain);
    Print(*context.Out, out);
    return 0;
}

// The editor over a world file read from disk, with a panel of no window.
struct HeadlessEditing {
    // The editor is constructed over state and panel, and the world is read into the session only
    // once all three exist.
    HeadlessEditing(CliContext& context, const Schemas& schemas, const std::string& path)
        : state(schemas, context.Sink, context.Build), editor(state, panel) {
        state.Session.WorldRoot = ReadWorld(context, schemas, path);
    }
    tNode* Root() { return state.Session.WorldRoot.get(); }

    // Members are initialized in the order of declaration, not in that of the initializer list.
    // The editor takes the other two, so it has to stay last.
    EditorState state;
    HeadlessPanel panel;
    ObjectEditor editor;
};

int Copy(CliContext& context, const Arguments& args) {
    args.ExpectPositional(6, "quarnel-cli objects copy W_FILE OUT N X Y Z");
    const auto& p = args.Positional();
    const Schemas schemas = LoadSchemas(context.ProgramFolder);
    auto editing = std::make_unique<HeadlessEditing>(context, schemas, p[0]);
    // The words are W_FILE, OUT, N and then the position, so N is p[2] and the output path is
    // p[1].
    editing->editor.SetLastObject(ObjectAt(editing->Root(), p[2]));
    editing->editor.SetPopupPosition({Number(p[3]), Number(p[4]), Number(p[5])});
    // A refused copy throws before WriteWorld, so OUT is not written in that case.
    if (editing->editor.CopyLastObject() == nullptr) throw Failure("Error: the copy was refused");
    // The editor lets go of its current object before the tree is written; Group keeps the same
    // order.
    editing->editor.ClearMapObject();
    WriteWorld(context, editing->Root(), p[1]);
    return 0;
}

int Group(CliContext& context, const Arguments& args) {
    const char* usage = "quarnel-cli objects group W_FILE OUT N (--add G | --remove G | --list G TEXT)";
    const auto add = args.Value("--add"), remove = args.Value("--remove"), list = args.Value("--list");
    // Exactly one of the three must be given. The sum catches both none (0) and a combination such
    // as --add with --remove (2).
    if (int(add.has_value()) + int(remove.has_value()) + int(list.has_value()) != 1) {
        throw UsageError(std::string("one of --add, --remove and --list\nusage: ") + usage);
    }
    // --list takes G as its value, so TEXT remains as a fourth positional word, p[3]. The other
    // two options need only W_FILE, OUT and N.
    args.ExpectPositional(list ? 4 : 3, usage);
    const auto& p = args.Positional();
    const int group = WholeNumber(add ? *add : remove ? *remove : *list, "G");
    // This has to come before the next test, which uses the number as an index into SpecialGroups.
    if (group < 0 || group >= kSpecialGroupCount) throw UsageError("G must be a group number 0 ... 12");
    if (list && SpecialGroups()[static_cast<std::size_t>(group)].Kind == tGroupKind::Fields) {
        throw UsageError("--list takes a list group: 3, 4 or 10");
    }
    const Schemas schemas = LoadSchemas(context.ProgramFolder);
    auto editing = std::make_unique<HeadlessEditing>(context, schemas, p[0]);
    ObjectEditor& editor = editing->editor;
    editor.SetMapObject(ObjectAt(editing->Root(), p[2]));
    // Filled only by --list; adding or removing a group prints nothing.
    std::optional<Json> out;
    if (add) {
        editor.Specactivate(group);
    } else if (remove) {
        editor.Specdeactivate(group);
    } else {
        // The group is activated first because its list field can be used only while the group is
        // shown. If it is still not shown, the command ends before anything is written.
        editor.Specactivate(group);
        if (!editor.GroupShown(group)) throw Failure("Error: this configuration has no such list field");
        EditControl& field = *editor.ListField(group);
        field.SetText(p[3]);
        // The colour is read right after SetText, as it tells whether the field marked the text as
        // holding an invalid word. The cast relies on the panel being a HeadlessPanel. A marked
        // text is only reported: the file is still written and the exit code is 0.
        out = Json{{"marked", static_cast<const HeadlessEdit&>(field).Color() == kEditInvalidListWord}};
    }
    editor.ClearMapObject();
    WriteWorld(context, editing->Root(), p[1]);
    // Printed after the write, so the JSON appears only if the file was written without an
    // exception.
    if (out) Print(*context.Out, *out);
    return 0;
}

}  // namespace

int RunObjectsCommand(CliContext& context, const Words& words) {
    // Options are declared once for the whole group, the last list being those that take a value.
    // ParseSubcommand does not check which sub-command they belong to; each function reads the
    // ones it knows.
    const auto parsed = ParseSubcommand(context, words, kObjectsUsage,
                                        {"--through-terrain", "--edit-mission", "--hide-world", "--hide-mission"},
                                        {"--mission", "--real-models", "--add", "--remove", "--list"});
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    if (sub == "markers") return Markers(context, args);
    if (sub == "surface") return Surface(context, args);
    if (sub == "pick") return Pick(context, args);
    if (sub == "copy") return Copy(context, args);
    if (sub == "group") return Group(context, args);
    throw UsageError("unknown objects command " + sub + "\nusage: " + kObjectsUsage);
}

int RunSoundsCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kSoundsUsage);
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    // There is a single sub-command, so anything else is refused here and the rest of the function
    // is the listing itself.
    if (sub != "list") throw UsageError("unknown sounds command " + sub + "\nusage: " + kSoundsUsage);
    args.ExpectPositional(1, "quarnel-cli sounds list GAMEDIR");
    Json out = Json::array();
    for (const tSoundEntry& entry : ReadAmbientSounds(args.Positional()[0])) {
        Json children = Json::array();
        for (const std::string& child : entry.Children) children.push_back(Text(child));
        out.push_back(Json{{"text", Text(entry.Text)}, {"children", children}});
    }
    Print(*context.Out, out);
    return 0;
}

}  // namespace quarnel::cli
