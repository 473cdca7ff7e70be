/*
 * Lists header values for display and moves terrain files in and out of the session. An import
 * collects the bytes first, from the game's archives or from a chosen file, and only then starts
 * the map change, so cancelling or a failed read leaves the map as it was. An export writes the
 * file first and afterwards compares its name with the one in the world tree, which is altered
 * only if the user agrees.
 */
#include "core/editor/terrain_commands.h"

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/editor/map_commands.h"
#include "core/editor/package_open.h"
#include "core/game/game_paths.h"
#include "core/package/empty_world.h"
#include "core/terrain/easy_gti.h"
#include "core/terrain/gti_file.h"

namespace quarnel {

std::vector<tTerrainHeaderRow> TerrainHeaderRows(const tGTIHeader& header) {
    const auto integer = [&](std::int32_t value) { return tTerrainHeaderRow{"unknown", false, value, 0}; };
    const auto real = [&](std::size_t offset) { return tTerrainHeaderRow{"unknown", true, 0, header.F32(offset)}; };
    const auto u16 = [&](std::size_t offset) {
        // Two bytes are joined with the low one first: 0x34, 0x12 give 0x1234, which is 4660. The
        // result lies between 0 and 65535 and is never negative, unlike the 32-bit values, which
        // turn negative from 0x80000000 up.
        return integer(static_cast<std::int32_t>(header.Bytes[offset] | (header.Bytes[offset + 1] << 8)));
    };
    std::vector<tTerrainHeaderRow> rows;
    rows.push_back({"Signature", false, static_cast<std::int32_t>(header.U32(0)), 0});
    rows.push_back(integer(static_cast<std::int32_t>(header.U32(4))));
    // The order of the pushes is the order of the rows, and the offsets are byte positions in the
    // header.
    for (std::size_t offset : {36, 40, 44, 48}) rows.push_back(real(offset));
    rows.push_back(u16(52));
    rows.push_back(u16(54));
    for (std::size_t offset : {56, 60}) rows.push_back(real(offset));
    return rows;
}

void ImportTerrainClick(EditorState& state, Prompter& prompter) {
    const GameFiles& game = state.Files.Game;
    const std::vector<tTerrainListRow> rows = ListGameTerrains(game);
    ListDialogRequest request;
    request.Caption = kTerrainListCaption;
    request.Columns = {"File name", "source", "comment"};
    // The dialog's rows are filled in the order of `rows`, so the index it returns can be used on
    // `rows` directly.
    for (const tTerrainListRow& row : rows) request.Rows.push_back({row.FileName, row.Source, row.Comment});
    const ListDialogResult choice = prompter.ShowFileList(request);
    tByteList bytes;
    if (choice.Outcome == ListOutcome::Load) {
        // Load without a selected row, or with an index outside the list, ends the command
        // quietly.
        if (!choice.Row || *choice.Row >= rows.size()) return;
        bytes = game.LoadGZPFile(rows[*choice.Row].FileName, state.Sink);
    } else if (choice.Outcome == ListOutcome::Browse) {
        const auto path = prompter.ChooseOpenFile(ImportFileDialog(state, 3));
        if (!path) return;
        bytes = ReadWholeFile(*path);
    } else {
        return;
    }
    // Terrain and Document are both named because the body alters the grid with its header and the
    // terrain file name as well.
    RunMapChange(state, "Terrain (GTI)...", {.Terrain = true, .Document = true}, [&] {
        DecodeGTI(bytes, state.Session.Terrain, state.Session.TerrainHeader, state.TerrainNotifications);
        state.Session.Document.TerrainFileName = "default.gti";
        return true;
    });
}

void ExportTerrainClick(EditorState& state, Prompter& prompter) {
    FileDialogRequest request;
    request.Filter = "Giants terrain (*.GTI)|*.gti|All files (*.*)|*.*";
    const auto override = state.Files.Game.FindBelowGameFolder("bin\\override");
    // When the folder is not found, the dialog still gets a path built from the game folder's
    // text.
    request.InitialFolder = override ? override->string() : state.Files.Game.GameFolder + "bin\\override\\";
    request.OverwritePrompt = true;
    const auto path = prompter.ChooseSaveFile(request);
    if (!path) return;
    SaveGTI(*path, state.Session.Terrain, state.Session.TerrainHeader, state.Build);
    if (!state.Session.WorldRoot) return;
    const tTreeHandle gtiName = GtiNameLeaf(HandleOf(state.Session.WorldRoot.get()));
    if (!gtiName) return;
    const std::string chosen = FileNameOf(*path);
    // Only the file name counts, without folder or letter case: "Desert.gti" against "desert.GTI"
    // brings no question.
    if (EqualsIgnoreCase(chosen, GetString(gtiName))) return;
    if (prompter.Ask("Question", "Your terrain name differs from the one in the map file. Update map?",
                     {DialogButton::Yes, DialogButton::No}) == DialogButton::Yes) {
        SetLeafText(state.Session, gtiName, chosen, "Expor terrain...");
    }
}

}  // namespace quarnel
