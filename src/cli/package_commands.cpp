// quarnel-cli package ...

#include <iostream>

#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/subcommands.h"
#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/data/schemas.h"
#include "core/editor/editor_state.h"
#include "core/editor/package_open.h"
#include "core/editor/package_save.h"
#include "core/package/inclist.h"
#include "core/package/map_names.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/reshape.h"

namespace quarnel::cli {

namespace {

// "usage: " is left out here and added by ParseSubcommand and by the unknown-command error.
constexpr const char* kPackageUsage =
    "quarnel-cli package info FILE [--yes]\n"
    "       quarnel-cli package includes FILE\n"
    "       quarnel-cli package resave IN OUT\n"
    "       quarnel-cli package new OUT --name NAME --type 0|11|13|49|N [--shareable] [--message TEXT]\n"
    "                               [--include-rules TEXT] [--terrain IN.gti] [--objects W_FILE.bin]\n\n"
    "Packages are opened as \"Open map...\" opens them; its questions are shown on stderr as \"Caption: text\"\n"
    "and answered No (Yes with --yes).\n"
    "  info      print the map document of the package FILE as JSON\n"
    "  includes  print the include list the next save of FILE would write, as JSON\n"
    "  resave    open IN and save it to OUT as \"Save map as...\" does\n"
    "  new       make a new map as \"New map...\" and the map names dialog do and save it to OUT; --type is\n"
    "            0 (singleplayer), 11 (Reaper vs Reaper), 13 (Mecc vs Mecc), 49 (3 way) or a custom number;\n"
    "            the terrain is IN.gti or a blank 100 by 100 grid, the objects those of W_FILE.bin or none\n";

// The editor as start-up leaves it: the default terrain and no map.
struct Editor {
    // The schemas are loaded first because State is constructed from them. answerYes sets how Ask
    // replies to the questions that come up while the handlers run.
    Editor(CliContext& context, bool answerYes)
        : WorldSchemas(LoadSchemas(context.ProgramFolder)), State(WorldSchemas, context.Sink, context.Build),
          Ask(answerYes) {
        SetDefaultTerrain(State.Session.Terrain, State.Session.TerrainHeader);
    }
    // Must stay ahead of State: members are initialized in this order, and State takes the
    // schemas.
    Schemas WorldSchemas;
    EditorState State;
    CliPrompter Ask;
};

// Opens the package through "Open map..."; a package that does not open ends the command.
OpenOutcome Open(Editor& editor, const std::string& path) {
    // The answer is stored before the click, because Open1Click asks for the file name through Ask
    // while it runs.
    editor.Ask.AnswerOpen(path);
    const OpenOutcome outcome = Open1Click(editor.State, editor.Ask);
    if (!outcome.Opened) throw Failure("The map was not opened");
    return outcome;
}

Json TextList(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const auto& text : texts) list.push_back(Text(text));
    return list;
}

// The first nine values describe the document in the session. The last two come from the outcome
// of opening it and tell which parts were really loaded.
Json DocumentJson(const tMapDocument& document, const OpenOutcome& outcome) {
    return Json{{"infoFileName", Text(document.InfoFileName)},
                {"objectsFileName", Text(document.ObjectsFileName)},
                {"terrainFileName", Text(document.TerrainFileName)},
                {"shareable", document.Shareable},
                {"mapType", document.MapType},
                {"userMessage", Text(document.UserMessage)},
                {"mustIncludeRules", Text(document.MustIncludeRules)},
                {"unknownInfoLines", TextList(document.UnknownInfoLines)},
                {"extraFileNames", TextList(document.ExtraFileNames)},
                {"objectsLoaded", outcome.ObjectsLoaded},
                {"terrainLoaded", outcome.TerrainLoaded}};
}

// As in Open, the path is handed to Ask before the handler asks for it. Any outcome other than
// Saved ends the command with a failure.
void SaveAs(Editor& editor, const std::string& path) {
    editor.Ask.AnswerSave(path);
    if (Saveterrainas1Click(editor.State, editor.Ask) != SaveOutcome::Saved) throw Failure("The map was not saved");
}

// Numbers without a choice of their own, negative ones included, become Custom. NewMap then has to
// pass the number itself along: 13 is fully described by MeccVsMecc, but 20 is not.
MapTypeChoice ChoiceOf(std::int32_t type) {
    switch (type) {
        case 0: return MapTypeChoice::Singleplayer;
        case 11: return MapTypeChoice::ReaperVsReaper;
        case 13: return MapTypeChoice::MeccVsMecc;
        case 49: return MapTypeChoice::Multiplayer3Way;
        default: return MapTypeChoice::Custom;
    }
}

// Decodes straight into the session, replacing the terrain and header that are there.
void LoadTerrain(EditorState& state, const std::string& path) {
    if (!DecodeGTI(ReadWholeFile(path), state.Session.Terrain, state.Session.TerrainHeader, state.TerrainNotifications)) {
        throw Failure("Can't open GTI file " + path);
    }
}

// Everything the dialogs would ask is prepared first, then New1Click runs once and takes it from
// there. The terrain file is loaded after that, and the save comes last.
int NewMap(CliContext& context, const Arguments& args) {
    args.ExpectPositional(1, "quarnel-cli package new OUT --name NAME --type 0|11|13|49|N [options]");
    const auto name = args.Value("--name");
    const auto typeText = args.Value("--type");
    if (!name || !typeText) throw UsageError("package new needs --name and --type");
    const auto type = ParseInt32(*typeText);
    if (!type) throw UsageError("--type takes a whole number");
    const auto terrain = args.Value("--terrain");
    const auto objects = args.Value("--objects");

    Editor editor(context, false);
    EditorState& state = editor.State;
    // The function given here fills in the map names dialog when New1Click brings it up. It
    // captures by reference, which works because name, type and args live until NewMap returns.
    editor.Ask.FillMapNames([&](MapNamesModel& model) {
        model.MapName = *name;
        model.SetChoice(ChoiceOf(*type));
        // The choice is read back from the model, so the number is set only for a custom type:
        // --type 20 sets "20", --type 11 sets none.
        if (model.Choice() == MapTypeChoice::Custom) model.SetCustomNumber(std::to_string(*type));
        model.Shareable = args.Flag("--shareable");
        model.Message = args.Value("--message").value_or("");
        model.IncludeRules = args.Value("--include-rules").value_or("");
    });
    // The "New terrain" dialog confirmed as it opens: a rectangular grid of 100 by 100 vertices.
    state.ClearTerrain = [&] {
        if (!terrain) ClearTerrain(state.Session.Terrain, state.Session.TerrainHeader, 100, 100, tTerrainShape::Rectangular);
    };
    if (objects) {
        // The two builds get their objects at different moments. In a lite build the answers are
        // only queued, Browse for the list and then the path for the file dialog, and New1Click
        // uses them. Otherwise the file is loaded right here, before the new map is made.
        if (IsLite(state.Build)) {
            editor.Ask.AnswerList({ListOutcome::Browse, std::nullopt});
            editor.Ask.AnswerOpen(*objects);
        } else if (!Loadwbin(state, editor.Ask, *objects)) {
            throw Failure("This is not a valid map file");
        }
    }
    // Has to follow all the preparation above, since the handler takes its answers and the
    // ClearTerrain step from what was set up.
    New1Click(state, editor.Ask);
    // Catches a file that was not loaded by way of the queued answers, which give no result of
    // their own. Without --objects, a map with no objects is fine.
    if (objects && !state.ObjectsLoaded) throw Failure("This is not a valid map file");
    // Loaded after New1Click, so nothing that the handler does to the terrain can overwrite it.
    if (terrain) LoadTerrain(state, *terrain);
    SaveAs(editor, args.Positional()[0]);
    return 0;
}

}  // namespace

int RunPackageCommand(CliContext& context, const Words& words) {
    const auto parsed = ParseSubcommand(context, words, kPackageUsage, {"--yes", "--shareable"},
                                        {"--name", "--type", "--message", "--include-rules", "--terrain", "--objects"});
    if (!parsed) return 0;
    const auto& [sub, args] = *parsed;
    if (sub == "info") {
        args.ExpectPositional(1, "quarnel-cli package info FILE [--yes]");
        // Only "info" reads --yes; the other sub-commands construct their editor with the answer
        // No.
        Editor editor(context, args.Flag("--yes"));
        const OpenOutcome outcome = Open(editor, args.Positional()[0]);
        Print(*context.Out, DocumentJson(editor.State.Session.Document, outcome));
        return 0;
    }
    if (sub == "includes") {
        args.ExpectPositional(1, "quarnel-cli package includes FILE");
        Editor editor(context, false);
        // The outcome is not needed here, but Open still throws if the package does not open.
        Open(editor, args.Positional()[0]);
        const EditorState& state = editor.State;
        // A package may leave the session without a world tree. An empty handle is passed then,
        // and the list is still generated from the map type and the rules text.
        const tTreeHandle root = state.Session.WorldRoot ? HandleOf(state.Session.WorldRoot.get()) : tTreeHandle{};
        Print(*context.Out, TextList(GenerateIncludeList(root, state.Session.Document.MapType, state.Session.Document.MustIncludeRules,
                                                         state.Build)));
        return 0;
    }
    if (sub == "resave") {
        args.ExpectPositional(2, "quarnel-cli package resave IN OUT");
        // One editor serves both steps, so what is saved is the session just as opening IN left
        // it.
        Editor editor(context, false);
        Open(editor, args.Positional()[0]);
        SaveAs(editor, args.Positional()[1]);
        return 0;
    }
    if (sub == "new") return NewMap(context, args);
    throw UsageError("unknown package command " + sub + "\nusage: " + kPackageUsage);
}

}  // namespace quarnel::cli
