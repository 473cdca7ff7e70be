#pragma once
// A brush stroke from press to release as one step of the history. The view calls StrokeStep on the
// press and on every move while a button is held, and EndStroke on the release; a mode change, a lost
// focus or any other command ends the stroke too (the session closes its open step first).
//
// The stroke saves the grid's values block by block just before the brush first writes them, and on
// its end keeps only the rectangle the stroke changed; a stroke that changed no value is no step.

#include <functional>
#include <memory>
#include <string>

#include "core/editor/brush_step.h"
#include "core/editor/map_session.h"

namespace quarnel {

// The history's name of a stroke in `mode`: "height stroke", "colour stroke" or "triangle stroke".
std::string StrokeCaption(tEditMode mode);

// One brush step of the stroke that is open, opening one first when none is (or one of another mode
// is). `relight`, when given, is called inside the stroke with the step's Relight region (automatic
// lighting). Listeners hear the step's written and relit rectangle at once. `pick` as for BrushStep.
tBrushStep StrokeStep(MapSession& session, tEditMode mode, const tToolValues& tools, const tCamera& camera,
                      const tBrushPointer& pointer, const std::function<void(const tGridRegion&)>& relight = {},
                      tTerrainPickCache* pick = nullptr);

// Ends the open stroke: what it changed becomes one step. Nothing when no stroke is open.
void EndStroke(MapSession& session);

// The open stroke's step, for a caller that paints without a view (tests, the command-line tool).
class TerrainStroke : public tOpenStep {
public:
    TerrainStroke(const TMap& map, tEditMode mode);
    ~TerrainStroke() override;
    tEditMode Mode() const { return mode_; }
    // Saves the values of `region` that are not saved yet; call before the grid changes there.
    void Save(const TMap& map, const tGridRegion& region);
    // Notes a rectangle the stroke changed; it must have been saved.
    void Changed(const tGridRegion& region) { changed_.Include(region); }
    // What the stroke's brush writes (its mode's array; light too when it relights).
    tGridArrays Arrays() const { return arrays_; }
    void AlsoLight() { arrays_.Light = true; }
    std::unique_ptr<UndoCommand> Close(MapSession& session) override;

private:
    struct Block;
    tEditMode mode_;
    int sizeX_, sizeY_;
    int blocksX_, blocksY_;
    std::vector<std::unique_ptr<Block>> blocks_;
    tGridRegion changed_;
    tGridArrays arrays_;
};

}  // namespace quarnel
