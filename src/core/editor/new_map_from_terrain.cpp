/*
 * Decodes the terrain file into a local grid, then runs New1Click with the ClearTerrain hook
 * swapped for one that moves that grid into the session. A file that fails to decode returns
 * before New1Click, so the session stays untouched.
 */
#include "core/editor/new_map_from_terrain.h"

#include <utility>

#include "core/base/file_io.h"
#include "core/editor/package_open.h"
#include "core/game/game_paths.h"
#include "core/terrain/gti_file.h"

namespace quarnel {

namespace {

// Puts a hook back however the command ends.
class HookSwap {
public:
    HookSwap(std::function<void()>& hook, std::function<void()> replacement)
        : hook_(hook), saved_(std::exchange(hook, std::move(replacement))) {}
    ~HookSwap() { hook_ = std::move(saved_); }
    // A copy's destructor would assign saved_ a second time, after it was moved from, and lose the
    // hook.
    HookSwap(const HookSwap&) = delete;
    HookSwap& operator=(const HookSwap&) = delete;

private:
    std::function<void()>& hook_;
    std::function<void()> saved_;
};

}  // namespace

void NewMapFromTerrain(EditorState& state, Prompter& prompter, const std::string& terrainPath) {
    TMap grid;
    tGTIHeader header;
    try {
        if (!DecodeGTI(ReadWholeFile(terrainPath), grid, header)) {
            prompter.Tell("Error", terrainPath + " is not a valid terrain file", MessageKind::Error);
            return;
        }
    } catch (const FileError& error) {
        prompter.Tell("Error", error.what(), MessageKind::Error);
        return;
    }
    // Stays false when New1Click returns early or, in Lite, skips the hook; once true, it prevents
    // a second move from the emptied grid.
    bool taken = false;
    const auto take = [&] {
        state.Session.Terrain = std::move(grid);
        state.Session.TerrainHeader = header;
        state.Session.Document.TerrainFileName = FileNameOf(terrainPath);
        state.Session.Changed(tMapChange::Terrain());
        taken = true;
    };
    {
        // New1Click calls the hook just before StartHistory, so the file's terrain belongs to the
        // history's starting point.
        const HookSwap swap(state.ClearTerrain, take);
        New1Click(state, prompter);
    }
    // The Lite configuration makes no new terrain of its own: the new map takes the file's all the same.
    if (!taken && state.Session.Document.IsOpen && state.Session.Document.PackageFileName.empty()) take();
}

}  // namespace quarnel
