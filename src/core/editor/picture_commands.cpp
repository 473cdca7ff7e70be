#include "core/editor/picture_commands.h"

#include "core/editor/map_commands.h"
#include <utility>

#include "core/terrain/agspt_export.h"
#include "core/terrain/bitmap_export.h"

namespace quarnel {

namespace {

void ExportPicture(const EditorState& state, const FileDialogRequest& request, Prompter& prompter,
                   PictureCodec& codec, MemoryPicture (*picture)(const TMap&)) {
    if (const auto path = prompter.ChooseSaveFile(request)) codec.SaveBmp(*path, picture(state.Session.Terrain));
}

}  // namespace

void ExportLightMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec) {
    ExportPicture(state, LightMapSaveRequest(state.Build), prompter, codec, LightMapPicture);
}

void ExportHeightMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec) {
    const auto choice = prompter.ChooseSaveFileAndType(HeightMapSaveRequest(state.Build));
    if (!choice) return;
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
    RunMapChange(state, "Terrain import wizard...", {.Terrain = true, .Document = true}, [&] {
        state.Session.Terrain = std::move(grid);
        if (state.Session.Document.TerrainFileName.empty()) state.Session.Document.TerrainFileName = "default.gti";
        return true;
    });
}

}  // namespace quarnel
