#include "core/editor/package_save.h"

#include <filesystem>
#include <span>

#include "core/base/file_io.h"
#include "core/editor/gmm_launch.h"
#include "core/package/empty_world.h"
#include "core/package/gmm_file.h"
#include "core/package/inclist.h"
#include "core/package/name_matcher.h"
#include "core/terrain/gti_file_image.h"
#include "core/worldfile/bin_w_read.h"

namespace quarnel {

namespace {

// Entries of the old package that a save replaces: bounding boxes are dropped for good.
constexpr const char* kReplacedPatterns[] = {"w_*.bin", "*.gti", "*.gmm", "*.abx"};

bool IsReplaced(std::string_view name) {
    for (const char* pattern : kReplacedPatterns) {
        if (NameMatches(name, pattern)) return true;
    }
    return false;
}

// Gives a map without objects its empty world tree.
void EnsureWorldTree(EditorState& state) {
    if (!state.Session.WorldRoot) state.Session.WorldRoot = NewEmptyWorld(state.WorldSchemas.WorldDTD, state.Sink);
}

void SetGtiName(const tTreeHandle& root, const std::string& terrainName) {
    if (const tTreeHandle leaf = GtiNameLeaf(root)) {
        SetString(leaf, terrainName);
    } else if (HasNode(root, "[FileStart]")) {
        AddStringLeaf(GetNode(root, "[FileStart]"), "GtiName", terrainName);
    }
}

constexpr const char* kLeadsOutside = "its name leads outside the package's folder";

// A map file named from an opened package keeps its name only when the name stays inside the package.
void SafeSlotName(EditorState& state, std::string& name, const char* fallback) {
    if (name.empty() || IsSafeEntryName(name)) return;
    state.Sink.WriteMessage("Error: " + name + " is saved as " + fallback + " because " + kLeadsOutside);
    name = fallback;
}

// Writes the package; `keepOld` keeps the other entries of the file that is there.
bool WritePackageFile(EditorState& state, Prompter& prompter, bool keepOld) {
    // A map without objects gets its empty world tree now, so that its include list is made like any other.
    if (state.Session.Document.IsOpen) EnsureWorldTree(state);
    if (state.Session.WorldRoot) {
        RegenerateIncludeList(HandleOf(state.Session.WorldRoot.get()), state.Session.Document.MapType,
                              state.Session.Document.MustIncludeRules, state.Build);
    }
    if (!state.Session.Document.IsOpen) {
        prompter.Tell("Error", "Currently there's no map open", MessageKind::Error);
        return false;
    }
    const std::string path = state.Session.Document.PackageFileName;
    try {
        std::vector<tByteList> keptData;
        std::vector<ZipEntryData> kept;
        std::error_code ec;
        if (keepOld && std::filesystem::is_regular_file(path, ec)) {
            // Read whole and closed again before the new file is renamed over it.
            ZipReader old = ZipReader::OpenFile(path);
            if (!old.IsOpen()) ZipMaster1Message(state.Sink, old.ErrorCode(), old.ErrorText());
            if (const std::uint64_t total = old.UnpackedTotal(); total > MaxUnpackedTotal(old.ArchiveSize())) {
                throw FileError("The package \"" + path + "\" cannot be kept: its " + std::to_string(old.ArchiveSize()) +
                                " bytes claim to unpack to " + std::to_string(total) + " bytes");
            }
            const std::vector<std::string> names = old.Names();
            keptData.reserve(names.size());
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (IsReplaced(names[i])) continue;
                auto bytes = old.ExtractAt(i);
                if (!bytes) {
                    state.Sink.WriteMessage("Error: " + names[i] + " was dropped because " + old.FailureReason());
                    continue;
                }
                keptData.push_back(std::move(*bytes));
                kept.push_back({names[i], keptData.back(), old.Modified(i)});
            }
        }
        const tByteList package = BuildPackage(state, std::move(kept));
        state.RunLongTask("Saving map...", [&] { WriteWholeFile(path, package); });
    } catch (const ZipError& e) {
        ZipMaster1Message(state.Sink, e.Code(), e.what());
        prompter.Tell("Error", "Zip error " + std::to_string(e.Code()) + ": " + e.what(), MessageKind::Error);
        return false;
    } catch (const std::exception& e) {
        prompter.Tell("Error", e.what(), MessageKind::Error);
        return false;
    }
    state.Session.History.SetClean();
    return true;
}

bool WritePackage(EditorState& state, Prompter& prompter, bool keepOld) {
    MapSession& session = state.Session;
    const tNode* before = session.WorldRoot.get();
    const bool saved = WritePackageFile(state, prompter, keepOld);
    // Saving makes the include list anew and names the files: the tree views and the document follow.
    if (session.WorldRoot.get() != before) {
        session.Changed(tMapChange::World());
    } else if (session.WorldRoot) {
        session.Changed(tMapChange::SubtreeOf(*session.WorldRoot));
    }
    session.Changed(tMapChange::OfDocument());
    return saved;
}

FileDialogRequest SaveAsDialog(const EditorState& state) {
    FileDialogRequest request;
    request.Title = "Save map as...";
    request.Filter = kMapFileFilter;
    request.FilterIndex = 1;
    request.InitialFolder = state.Files.ModpacksFolder;
    // The question is asked by SaveAs: saving over the map's own package needs none.
    request.OverwritePrompt = false;
    return request;
}

// True when saving at `path` would replace a file other than the map's own package.
bool ReplacesAnotherFile(const std::string& path, const std::string& own) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    return own.empty() || !std::filesystem::equivalent(path, own, ec);
}

// Asks for the path and saves there; the caption follows the path. Another map's file is replaced only
// after the dialog's overwrite question; "No" goes back to the dialog, as that question does.
SaveOutcome SaveAs(EditorState& state, Prompter& prompter) {
    const FileDialogRequest request = SaveAsDialog(state);
    std::optional<std::string> path;
    do {
        path = prompter.ChooseSaveFile(request);
        if (!path) return SaveOutcome::Cancelled;
    } while (ReplacesAnotherFile(*path, state.Session.Document.PackageFileName) && !prompter.ConfirmReplace(request, *path));
    state.Session.Document.PackageFileName = *path;
    const SaveOutcome outcome = Savemap1Click(state, prompter);
    state.Caption = std::string(kCaptionPrefix) + *path;
    return outcome;
}

}  // namespace

tByteList BuildPackage(EditorState& state, std::vector<ZipEntryData> kept) {
    tMapDocument& document = state.Session.Document;
    EnsureWorldTree(state);
    const tTreeHandle root = HandleOf(state.Session.WorldRoot.get());

    SafeSlotName(state, document.TerrainFileName, "default.gti");
    SafeSlotName(state, document.ObjectsFileName, "w_default.bin");
    SafeSlotName(state, document.InfoFileName, "default.gmm");
    if (document.TerrainFileName.empty()) document.TerrainFileName = "default.gti";
    // The terrain's file image, the largest entry by far, is never held whole: it is written piece by piece
    // as it is deflated. The grid cannot change while the map saves.
    const GtiImageWriter terrainImage(state.Session.Terrain, state.Session.TerrainHeader, state.Build);
    const tProducedBytes terrain{terrainImage.Size(), [&terrainImage](std::size_t from, std::span<std::uint8_t> out) {
                                     terrainImage.Write(from, out);
                                 }};
    SetGtiName(root, document.TerrainFileName);

    if (document.ObjectsFileName.empty()) document.ObjectsFileName = "w_default.bin";
    const tStreamBytes objects = WriteWorldFile(root, state.Sink, state.Build);

    if (document.InfoFileName.empty()) document.InfoFileName = "default.gmm";
    const std::string info = EncodeGMM(document, state.Build);
    const auto infoBytes = std::span(reinterpret_cast<const std::uint8_t*>(info.data()), info.size());

    std::vector<ZipEntryData> entries;
    entries.reserve(kept.size() + 3 + document.ExtraFileNames.size());
    // The mod manager unpacks the package: a name leading outside its folder is never passed on.
    const auto add = [&](ZipEntryData entry) {
        if (IsSafeEntryName(entry.Name)) {
            entries.push_back(std::move(entry));
        } else {
            state.Sink.WriteMessage("Error: " + entry.Name + " was dropped because " + kLeadsOutside);
        }
    };
    for (ZipEntryData& entry : kept) add(std::move(entry));
    entries.push_back({document.TerrainFileName, {}, 0, {}, &terrain});
    entries.push_back({document.ObjectsFileName, objects});
    entries.push_back({document.InfoFileName, infoBytes});
    for (std::size_t i = 0; i < document.ExtraFileNames.size() && i < document.ExtraFileData.size(); ++i) {
        add({document.ExtraFileNames[i], document.ExtraFileData[i]});
    }
    tByteList package;
    state.RunLongTask("Saving map...", [&] { package = BuildZip(entries); });
    return package;
}

bool SaveMap(EditorState& state, Prompter& prompter) { return WritePackage(state, prompter, true); }

SaveOutcome Savemap1Click(EditorState& state, Prompter& prompter) {
    if (state.Session.Document.PackageFileName.empty()) return Saveterrainas1Click(state, prompter);
    return WritePackage(state, prompter, false) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

SaveOutcome Saveterrainas1Click(EditorState& state, Prompter& prompter) { return SaveAs(state, prompter); }

void Save1Click(EditorState& state, Prompter& prompter, Settings& settings, ProcessLauncher& launcher) {
    if (state.Session.Document.PackageFileName.empty()) {
        if (SaveAs(state, prompter) != SaveOutcome::Saved) return;
    } else if (!WritePackage(state, prompter, false)) {
        return;
    }
    LaunchModManager(state, prompter, settings, launcher);
}

void SaveObjectsClick(EditorState& state, Prompter& prompter) {
    if (state.DeselectObject) state.DeselectObject();
    FileDialogRequest request;
    request.Filter = "Giants map objects file (W_*.BIN)|w_*.bin|All files|*.*";
    request.FilterIndex = 1;
    const auto bin = state.Files.Game.FindBelowGameFolder("bin");
    request.InitialFolder = bin ? bin->string() : state.Files.Game.GameFolder + "bin\\";
    request.OverwritePrompt = true;
    const auto path = prompter.ChooseSaveFile(request);
    if (!path) return;
    if (!state.Session.WorldRoot) throw WorldWriteError("Fatal Error: Map file has no header");
    const tStreamBytes bytes = WriteWorldFile(HandleOf(state.Session.WorldRoot.get()), state.Sink, state.Build);
    WriteWholeFile(*path, bytes);
}

}  // namespace quarnel
