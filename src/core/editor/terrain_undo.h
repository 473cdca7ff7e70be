#pragma once
// Undo commands of the terrain grid: a rectangle's saved values for the brushes and region commands, the
// whole grid and header for the commands that rebuild it (new terrain, stretch, crop, borders, fix
// edges, soften, parabolic, lighting, imports).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/editor/map_change.h"
#include "core/editor/undo_history.h"
#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"

namespace quarnel {

inline constexpr const char* kAutomaticLightingCaption = "Automatic lighting...";

// The heights, light colours and flags of a rectangle of the grid, row by row.
struct tGridPatch {
    tGridRegion Region;
    std::vector<float> Heights;
    std::vector<tLightColor> Light;
    std::vector<std::uint8_t> Flags;

    // The values inside `region`, clipped to the grid.
    static tGridPatch Capture(const TMap& map, const tGridRegion& region);
    // Exchanges the patch's values with the grid's; nothing when the rectangle is not inside the grid.
    void SwapWith(TMap& map);
    std::size_t MemorySize() const;
};

// A done change of a rectangle; `before` holds the values the change replaced. Undo and redo exchange
// them with the grid's, so the step keeps one copy of the rectangle.
class TerrainRegionCommand : public UndoCommand {
public:
    // `arrays`: what the change wrote, as the listeners are told.
    TerrainRegionCommand(std::string caption, tGridPatch before, const tGridArrays& arrays = {});
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }
    const tGridPatch& Patch() const { return patch_; }

private:
    void Swap(MapSession& session);
    std::string caption_;
    tGridPatch patch_;
    tGridArrays arrays_;
};

// A done change of the whole grid or its header; the command holds the parts of the grid and header it
// replaced (only the arrays that differ) and exchanges them with the session's on undo and redo.
class WholeTerrainCommand : public UndoCommand {
public:
    // `replaced` and `replacedHeader` are what the session's grid and header were before the change.
    WholeTerrainCommand(std::string caption, TMap replaced, const tGTIHeader& replacedHeader, const TMap& now,
                        const tGTIHeader& nowHeader);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }
    // Whether the change touched anything at all.
    bool Changes() const { return heights_ || light_ || flags_ || geometry_ || header_; }

private:
    void Swap(MapSession& session);
    std::string caption_;
    TMap other_;
    tGTIHeader otherHeader_;
    bool heights_, light_, flags_, geometry_, header_;
};

// A done relight of the grid in place: the command holds the light colours it replaced. Consecutive
// relights (the lighting window's fields, buttons and presets) merge into one step.
class LightingCommand : public UndoCommand {
public:
    explicit LightingCommand(std::vector<tLightColor> replaced);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    bool Merge(UndoCommand& next) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return kAutomaticLightingCaption; }

private:
    void Swap(MapSession& session);
    std::vector<tLightColor> other_;
};

// Runs `relight`, which changes the light colours of the session's grid in place, as a step of the
// history ("Automatic lighting..."); nothing is recorded when the colours stayed the same.
bool RunLightingChange(MapSession& session, const std::function<void()>& relight);

// The bytes a grid's three arrays take.
std::size_t GridMemorySize(const TMap& map);

// Changes the session's grid and header with `change` as one step named `caption`: `change` returns
// false when it changed nothing (a cancelled dialog), and no step is made; neither is one when the grid
// and header came out the same. A throwing `change` leaves the grid and header as they were, and the
// error goes on. The step keeps only the arrays that changed.
bool RunTerrainChange(MapSession& session, const std::string& caption,
                      const std::function<bool(TMap& map, tGTIHeader& header)>& change);

// Changes the rectangle `region` of the session's grid with `change` as one step named `caption`; the
// change must write nothing outside the rectangle. `change` returns false when it changed nothing.
bool RunRegionChange(MapSession& session, const std::string& caption, const tGridRegion& region,
                     const std::function<bool(TMap& map)>& change);

}  // namespace quarnel
