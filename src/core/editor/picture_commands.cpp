/*
 * Writes pictures of the session's terrain to files the user picks, and takes an imported grid
 * into the session. The exports only read the editor state and do nothing once the save dialog is
 * cancelled. The import does change the session: it gathers the grid swap and a possible new
 * terrain file name into one compound step, so that the history holds a single entry for both.
 */
#include "core/editor/picture_commands.h"

#include <memory>
#include <string>
#include <utility>

#include "core/editor/compound_command.h"
#include "core/editor/terrain_undo.h"
#include "core/editor/tree_undo.h"
#include "core/terrain/import_wizard.h"

#include "core/terrain/agspt_export.h"
#include "core/terrain/bitmap_export.h"

namespace quarnel {

namespace {

void ExportPicture(const EditorState& state, const FileDialogRequest& request, Prompter& prompter,
                   PictureCodec& codec, MemoryPicture (*picture)(const TMap&)) {
    // The picture is computed only once a path has been chosen, so a cancelled dialog costs no
    // pass over the grid.
    if (const auto path = prompter.ChooseSaveFile(request)) codec.SaveBmp(*path, picture(state.Session.Terrain));
}

}  // namespace

void ExportLightMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec) {
    ExportPicture(state, LightMapSaveRequest(state.Build), prompter, codec, LightMapPicture);
}

void ExportHeightMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec) {
    const auto choice = prompter.ChooseSaveFileAndType(HeightMapSaveRequest(state.Build));
    if (!choice) return;
    // One range serves both the picture and the report, so the numbers shown are those the picture
    // was made with.
    const tHeightRange range = HeightRange(state.Session.Terrain);
    const auto type = HeightMapTypeOfFilter(choice->FilterIndex);
    if (!type) {
        prompter.Tell(export_text::kErrorCaption, export_text::kInvalidType, MessageKind::Error);
        return;
    }
    codec.SaveBmp(choice->Path, HeightMapPicture(state.Session.Terrain, *type, range));
    prompter.Tell(export_text::kHeightExportCaption, HeightExportReport(range));
}

void ExportTriangleMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec) {
    ExportPicture(state, TriangleMapSaveRequest(state.Build), prompter, codec, TriangleMapPicture);
}

void ExportAgsptClick(const EditorState& state, Prompter& prompter, PictureCodec& codec) {
    FileDialogRequest request;
    request.Filter = kAgsptFilter;
    request.OverwritePrompt = false;  // the export replaces its files without asking
    const auto path = prompter.ChooseSaveFile(request);
    if (!path) return;
    ExportAgspt(state.Session.Terrain, AgsptBasePath(*path), codec, state.Build);
}

void TakeImportedTerrain(EditorState& state, TMap grid) {
    const std::string caption = "Terrain import wizard...";
    MapSession& session = state.Session;
    // A step still open has to end before the grid under it is replaced, and its entry must come
    // before the import's.
    session.CloseOpenStep();
    // Comparing a large grid with the one in use takes long, so it runs as long work that only reads the
    // session; the step is built around the imported grid, and doing it swaps the grids without a copy.
    std::unique_ptr<WholeTerrainCommand> terrain;
    state.RunLongTask(wizard_text::kBuildingTerrain, [&] {
        // The session's own header is given for both grids, as the import brings only a grid. The
        // result is used right after the call, so the task must have finished when RunLongTask
        // returns.
        terrain = std::make_unique<WholeTerrainCommand>(caption, std::move(grid), session.TerrainHeader,
                                                        session.Terrain, session.TerrainHeader);
    });
    auto step = std::make_unique<CompoundCommand>(caption);
    if (terrain->Changes()) {
        terrain->Do(session);
        step->Add(std::move(terrain));
    }
    // The properties are copied before the name is set, because the command recorded below has to
    // hold the old ones.
    tMapDocument document = DocumentProperties(session.Document);
    if (session.Document.TerrainFileName.empty()) {
        session.Document.TerrainFileName = "default.gti";
        step->Add(std::make_unique<DocumentCommand>(caption, std::move(document)));
        session.Changed(tMapChange::OfDocument());
    }
    // A grid equal to the present one on a map that already has a terrain file name leaves the
    // step empty, and the history gets no entry.
    if (!step->Empty()) session.Record(std::move(step));
}

}  // namespace quarnel
