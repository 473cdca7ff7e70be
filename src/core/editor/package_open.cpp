#include "core/editor/package_open.h"

#include <filesystem>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/editor/closing_prompt.h"
#include "core/editor/map_commands.h"
#include "core/editor/package_save.h"
#include "core/game/game_paths.h"
#include "core/package/empty_world.h"
#include "core/package/gmm_file.h"
#include "core/package/map_names.h"
#include "core/package/name_matcher.h"
#include "core/terrain/gti_file.h"
#include "core/worldfile/bin_w_read.h"

namespace quarnel {

namespace {

void Error(Prompter& prompter, std::string_view text) { prompter.Tell("Error", text, MessageKind::Error); }

void Note(EditorState& state, std::string_view text) {
    if (state.Sink.ShowNonErrorMessages) state.Sink.WriteMessage(text);
}

// Puts an entry into its slot of the document; the first entry that fits a slot takes it.
void SortEntry(EditorState& state, ZipReader& archive, std::size_t index, const std::string& name) {
    tMapDocument& document = state.Session.Document;
    std::string* slot = nullptr;
    if (NameMatches(name, "*.gmm")) {
        Note(state, name + "   ...info file");
        slot = &document.InfoFileName;
    } else if (NameMatches(name, "w_*.bin")) {
        Note(state, name + "   ...map objects file");
        slot = &document.ObjectsFileName;
    } else if (NameMatches(name, "*.gti")) {
        Note(state, name + "   ...terrain file");
        slot = &document.TerrainFileName;
    } else if (NameMatches(name, "*.abx")) {
        Note(state, name + "   ...bounding boxes... ignored");
        return;
    } else {
        Note(state, name + "   ...no loader found, loading into buffer");
        if (auto bytes = archive.ExtractAt(index)) {
            document.ExtraFileNames.push_back(name);
            document.ExtraFileData.push_back(std::move(*bytes));
        } else {
            // The next save writes the package without it: say so now, not then.
            state.Sink.WriteMessage("Error: " + name + " was dropped because " + archive.FailureReason());
        }
        return;
    }
    if (!slot->empty()) {
        state.Sink.WriteMessage("Error: can't load" + name + "because slot is in use");
        return;
    }
    *slot = name;
}

std::optional<tByteList> ExternalInfoFile(const std::string& packagePath, Prompter& prompter) {
    if (packagePath.size() <= 4 || packagePath[packagePath.size() - 4] != '.') return std::nullopt;
    const std::string external = packagePath.substr(0, packagePath.size() - 3) + "gmm";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(external, ec)) return std::nullopt;
    if (prompter.Ask("Error",
                     "No GMM file found in GCK file.\rHowever there's an external gmm file.\rIs it okay to load that one?",
                     {DialogButton::Yes, DialogButton::No}, MessageKind::Error) != DialogButton::Yes) {
        return std::nullopt;
    }
    try {
        return ReadWholeFile(external);
    } catch (const FileError& e) {
        Error(prompter, e.what());
        return std::nullopt;
    }
}

void ResetDocument(EditorState& state) {
    tMapDocument& document = state.Session.Document;
    document.PackageFileName.clear();
    document.ObjectsFileName.clear();
    document.TerrainFileName.clear();
    document.InfoFileName.clear();
    document.Shareable = false;
    document.UserMessage.clear();
    document.MapType = -1;
    if (!IsLite(state.Build)) document.MustIncludeRules.clear();
}

void BlankTerrain(EditorState& state) {
    state.Session.Terrain.SetSize(64, 64);
    state.Session.Terrain.Clear();
}

// The terrain entry, the largest by far: unpacked and decoded piece by piece on a worker thread, with
// progress when it takes long, into a grid of its own, so that neither the entry's bytes nor two grids
// are held at once and the view may draw meanwhile. The grid it replaces is let go first; a blank grid
// stands in until the new one is taken.
bool ReadTerrain(EditorState& state, ZipReader& archive, const std::string& name) {
    state.Session.Terrain = TMap{};
    BlankTerrain(state);
    TMap grid;
    // An entry whose directory claims too few bytes for the header's grid is refused before the grid is
    // sized.
    GtiStreamDecoder decoder(grid, archive.ClaimedSize(name));
    bool unpacked = false;
    state.RunLongTask("Opening map...", [&] {
        unpacked = archive.ReadPieces(name, [&](std::span<const std::uint8_t> piece) { decoder.Take(piece); });
    });
    return unpacked && decoder.Finish(state.Session.Terrain, state.Session.TerrainHeader, state.TerrainNotifications);
}

// What a failed or partial read left out is made as for a new map, so that the map can still be saved.
void CompleteReadWorld(EditorState& state, bool read) {
    const std::vector<std::string> made = CompleteWorld(HandleOf(state.Session.WorldRoot.get()));
    if (made.empty()) return;
    if (!read) {
        state.Sink.WriteMessage("Error: the map objects file could not be read; the map has the empty sections of a new map");
        return;
    }
    std::string list;
    for (const std::string& item : made) list += (list.empty() ? "" : ", ") + item;
    state.Sink.WriteMessage("Error: the map objects file lacks " + list + "; made as for a new map");
}

// Reads a world-objects file into the world tree. A file that cannot be read replaces the tree only
// when `replaceOnFailure` (opening a package: the tree then is that of a new map); an import that fails
// keeps the map's objects.
bool ReadObjects(EditorState& state, std::span<const std::uint8_t> bytes, bool replaceOnFailure) {
    tTree read;
    const bool ok = ReadWorldFile(bytes, state.WorldSchemas.WorldDTD, state.Sink, read);
    if (!ok && !replaceOnFailure) return false;
    state.Session.WorldRoot = std::move(read);
    CompleteReadWorld(state, ok);
    if (ok) {
        BindObjects(state);
    } else {
        DropObjectsBinding(state);
    }
    return ok;
}

// The world-objects files in the game's "bin" folder, by name without regard to case.
std::vector<std::filesystem::path> GameWorldFiles(const EditorState& state) {
    std::vector<std::filesystem::path> files;
    const auto bin = state.Files.Game.FindBelowGameFolder("bin");
    if (!bin) return files;
    for (auto& path : ListFilesEndingWith(*bin, ".bin")) {
        if (NameMatches(path.filename().string(), "w_*.bin")) files.push_back(std::move(path));
    }
    return files;
}

}  // namespace

void AskMapNamesUntilOk(EditorState& state, Prompter& prompter) {
    for (;;) {
        MapNamesModel model(state.Session.Document, state.Build);
        if (EditMapNames(prompter, model)) return;
        Error(prompter, "You must select a map type!");
    }
}

OpenOutcome Open1Click(EditorState& state, Prompter& prompter) {
    if (!ClosingPrompt(state, prompter, CloseTrigger::NewOrOpen)) return {};
    MapClose(state);

    FileDialogRequest request;
    request.Title = "Open a map...";
    request.Filter = kMapFileFilter;
    request.FilterIndex = 1;
    request.InitialFolder = state.Files.ModpacksFolder;
    const auto chosen = prompter.ChooseOpenFile(request);
    if (!chosen) return {};
    std::string path = *chosen;

    if (NameMatches(path, "*.zip")) {
        if (prompter.Ask("Question", "This map format is no longer supported. Convert?",
                         {DialogButton::Yes, DialogButton::No}) != DialogButton::Yes) {
            return {};
        }
        const std::string converted = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + ".gck";
        std::error_code ec;
        // A rename must not replace a package that is already there.
        if (std::filesystem::exists(converted, ec)) {
            ec = std::make_error_code(std::errc::file_exists);
        } else {
            std::filesystem::rename(path, converted, ec);
        }
        if (ec) {
            Error(prompter, "Could not rename file. Error code: " + std::to_string(ec.value()));
            return {};
        }
        path = converted;
    }

    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Error(prompter, "Map does not exist.");
        return {};
    }
    ZipReader archive = ZipReader::OpenFile(path);
    return OpenPackage(state, prompter, archive, path);
}

OpenOutcome OpenPackage(EditorState& state, Prompter& prompter, ZipReader& archive, const std::string& packagePath) {
    if (!archive.IsOpen()) {
        Error(prompter,
              "This is not a valid map file.\r\rIf you want to open maps created with previous versions create\ra new "
              "map instead and import bin and gti file manually");
        return {};
    }
    // A directory that claims more than the data can hold is refused before anything is unpacked.
    if (const std::uint64_t total = archive.UnpackedTotal(); total > MaxUnpackedTotal(archive.ArchiveSize())) {
        Error(prompter, "This is not a valid map file.\r\rIts " + std::to_string(archive.ArchiveSize()) +
                            " bytes claim to unpack to " + std::to_string(total) + " bytes.");
        return {};
    }
    Note(state, std::to_string(archive.ErrorCode()));
    Note(state, std::to_string(archive.ErrorCode()));
    Note(state, "This map contains the following files:");

    MapOpen(state);
    ResetDocument(state);
    tMapDocument& document = state.Session.Document;
    OpenOutcome outcome;

    const std::vector<std::string> names = archive.Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Note(state, std::to_string(archive.ErrorCode()));
        SortEntry(state, archive, i, names[i]);
    }

    // The map names dialog may rename the world-objects file; it is read under the package's name.
    const std::string objectsEntry = document.ObjectsFileName;
    std::optional<tByteList> info;
    if (!document.InfoFileName.empty()) {
        info = archive.Extract(document.InfoFileName);
        if (!info) document.InfoFileName.clear();
    }
    if (document.InfoFileName.empty()) {
        info = ExternalInfoFile(packagePath, prompter);
        if (info) document.InfoFileName = "default.gmm";
    }
    if (info) {
        Note(state, "Decoding GMM file...");
        DecodeGMM(*info, document, state.Build, state.Sink);
    } else {
        document.InfoFileName = "default.gmm";
        Error(prompter, "No GMM file found. Please select a map type.");
        AskMapNamesUntilOk(state, prompter);
    }

    if (document.TerrainFileName.empty() && document.ObjectsFileName.empty()) {
        Error(prompter, "Modpack does not contain a map.");
        MapClose(state);
        return {};
    }

    if (!document.ObjectsFileName.empty()) {
        const auto objects = archive.Extract(objectsEntry.empty() ? document.ObjectsFileName : objectsEntry);
        if (!objects) {
            Error(prompter, "Reading wbin file failed.");
            document.ObjectsFileName.clear();
        } else {
            Note(state, std::to_string(archive.ErrorCode()));
            if (ReadObjects(state, *objects, true)) {
                outcome.ObjectsLoaded = true;
            } else {
                document.ObjectsFileName.clear();
                Error(prompter, "Loading objects failed!");
            }
        }
    }
    if (document.ObjectsFileName.empty()) {
        Error(prompter,
              "Mod pack does not contain a valid objects file. That may be okay for certain maps but it's not for "
              "Quarnel.\rPlease import the appropriate map file manually.");
    }

    if (!document.TerrainFileName.empty()) {
        if (ReadTerrain(state, archive, document.TerrainFileName)) {
            outcome.TerrainLoaded = true;
        } else {
            document.TerrainFileName.clear();
        }
    }
    if (document.TerrainFileName.empty()) {
        Error(prompter,
              "Mod pack does not contain a valid terrain file. That may be okay for certain maps but it's not for "
              "Quarnel.\rPlease import the appropriate terrain manually.");
        document.TerrainFileName = "default.gti";
        BlankTerrain(state);
    }

    state.Caption = std::string(kCaptionPrefix) + packagePath;
    document.PackageFileName = packagePath;
    outcome.Opened = true;
    // The map was read after MapOpen: its listeners hear the grid, tree and document it brought.
    state.Session.ChangedEverything();
    return outcome;
}

void New1Click(EditorState& state, Prompter& prompter) {
    if (!ClosingPrompt(state, prompter, CloseTrigger::NewOrOpen)) return;
    MapClose(state);
    if (IsLite(state.Build)) {
        prompter.Tell("Important!",
                      "Please select an existing map in the following dialog as a basis for your new map!",
                      MessageKind::Warning);
        objects1Click(state, prompter);
    }
    MapOpen(state);
    AskMapNamesUntilOk(state, prompter);
    state.Session.Document.PackageFileName.clear();
    state.Caption = kCaptionPrefix;
    if (state.Session.WorldRoot) {
        CompleteWorld(HandleOf(state.Session.WorldRoot.get()));
    } else {
        state.Session.WorldRoot = NewEmptyWorld(state.WorldSchemas.WorldDTD, state.Sink);
    }
    if (!IsLite(state.Build) && state.ClearTerrain) state.ClearTerrain();
    // The new map, its first terrain included, is where its history starts.
    state.Session.StartHistory();
    state.Session.ChangedEverything();
}

FileDialogRequest ImportFileDialog(const EditorState& state, int filterIndex) {
    FileDialogRequest request;
    request.Filter = kImportFilter;
    request.FilterIndex = filterIndex;
    request.InitialFolder = state.Files.ImportFolder;
    return request;
}

namespace {

void ImportObjects(EditorState& state, Prompter& prompter) {
    const std::vector<std::filesystem::path> files = GameWorldFiles(state);
    ListDialogRequest request;
    request.Caption = "List of terrains accessible by Giants";
    request.Columns = {"File name"};
    for (const auto& path : files) request.Rows.push_back({path.filename().string()});
    const ListDialogResult choice = prompter.ShowFileList(request);

    if (choice.Outcome == ListOutcome::Load) {
        if (!choice.Row || *choice.Row >= files.size()) return;
        if (Loadwbin(state, prompter, files[*choice.Row].string())) {
            state.Session.Document.ObjectsFileName = "w_default.bin";
        } else {
            Error(prompter, "This is not a valid map file");
        }
    } else if (choice.Outcome == ListOutcome::Browse) {
        const auto path = prompter.ChooseOpenFile(ImportFileDialog(state, 2));
        if (path && !Loadwbin(state, prompter, *path)) Error(prompter, "This is not a valid map file");
    }
}

}  // namespace

void objects1Click(EditorState& state, Prompter& prompter) {
    // The new world tree, its file name and a terrain loaded with it are one step.
    RunMapChange(state, "Objects (W_*.BIN)...", {.Terrain = true, .World = true, .Document = true}, [&] {
        ImportObjects(state, prompter);
        return false;
    });
}

bool Loadwbin(EditorState& state, Prompter& prompter, const std::string& path) {
    tByteList bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError& e) {
        Error(prompter, e.what());
        return false;
    }
    if (!ReadObjects(state, bytes, false)) return false;
    // The entry name inside the package: a folder on this disk means nothing there.
    state.Session.Document.ObjectsFileName = FileNameOf(path);

    if (prompter.Ask("Question", "Do you also want to load the terrain?", {DialogButton::Yes, DialogButton::No}) ==
        DialogButton::Yes) {
        const tTreeHandle root = HandleOf(state.Session.WorldRoot.get());
        std::string gtiName;
        if (const tTreeHandle leaf = GtiNameLeaf(root)) gtiName = GetString(leaf);
        tByteList terrain;
        try {
            terrain = state.Files.Game.LoadGZPFile(gtiName, state.Sink);
        } catch (const GzpError& e) {
            Error(prompter, e.what());
        }
        if (!DecodeGTI(terrain, state.Session.Terrain, state.Session.TerrainHeader, state.TerrainNotifications)) {
            Error(prompter, "Can't open GTI file.\rPlease note that this version of Quarnel can't\rextract GZP files.");
        }
    }
    return true;
}

}  // namespace quarnel
