/*
 * Turns a brush stroke, made of many small steps, into one undo command without copying the whole
 * grid. Before a step writes, the blocks it can reach are saved once, and the rectangle that
 * changed grows with each step. When the stroke closes, the old rectangle is put together from the
 * saved blocks and the current grid, and becomes a command if it differs from what is there now.
 * The session owns the open stroke, and StrokeStep finds it there again on each call.
 */
#include "core/editor/terrain_stroke.h"

#include <algorithm>
#include <cstring>

#include "core/editor/terrain_undo.h"

namespace quarnel {
namespace {

// Blocks of 64 x 64 vertices: a size-21 brush step touches a few of them.
constexpr int kBlockSide = 64;

// Rounds up so that a partly filled block counts: 64 vertices need 1 block, 65 need 2.
int BlocksFor(int side) { return side > 0 ? (side + kBlockSide - 1) / kBlockSide : 0; }

// Byte for byte, so that NaN heights compare too.
bool SamePatch(const tGridPatch& a, const tGridPatch& b) {
    // The sizes are compared first because memcmp reads as many bytes as `a` holds. Only the
    // heights are measured; the other two arrays are taken to match, as both patches cover the
    // same rectangle of the same grid.
    return a.Heights.size() == b.Heights.size() &&
           std::memcmp(a.Heights.data(), b.Heights.data(), a.Heights.size() * sizeof(float)) == 0 &&
           std::memcmp(a.Light.data(), b.Light.data(), a.Light.size() * sizeof(tLightColor)) == 0 &&
           std::memcmp(a.Flags.data(), b.Flags.data(), a.Flags.size()) == 0;
}

}  // namespace

// The old contents of one block. An empty pointer in blocks_ means the stroke has not reached that
// block yet.
struct TerrainStroke::Block {
    tGridPatch Before;
};

std::string StrokeCaption(tEditMode mode) {
    switch (mode) {
        case tEditMode::emHeight: return "height stroke";
        case tEditMode::emLight: return "colour stroke";
        case tEditMode::emTriangle: return "triangle stroke";
        case tEditMode::emCamera:
        case tEditMode::emObject: break;
    }
    return "stroke";
}

TerrainStroke::TerrainStroke(const TMap& map, tEditMode mode)
    : mode_(mode),
      sizeX_(map.SizeX),
      sizeY_(map.SizeY),
      blocksX_(BlocksFor(map.SizeX)),
      blocksY_(BlocksFor(map.SizeY)),
      blocks_(static_cast<std::size_t>(blocksX_) * static_cast<std::size_t>(blocksY_)),
      arrays_{mode == tEditMode::emHeight, mode == tEditMode::emLight, mode == tEditMode::emTriangle} {}

// Defined here because destroying the blocks needs the full Block type, which this source file
// defines.
TerrainStroke::~TerrainStroke() = default;

// Has to run before the vertices in `region` are written. The region's end is exclusive: X from 60
// to 70 touches blocks 0 and 1, since 60 / 64 is 0 and BlocksFor(70) is 2. Parts outside the grid
// are cut off.
void TerrainStroke::Save(const TMap& map, const tGridRegion& region) {
    if (region.Empty() || map.SizeX != sizeX_ || map.SizeY != sizeY_) return;
    const int bx0 = std::max(region.X0, 0) / kBlockSide, by0 = std::max(region.Y0, 0) / kBlockSide;
    const int bx1 = std::min(BlocksFor(region.X1), blocksX_), by1 = std::min(BlocksFor(region.Y1), blocksY_);
    for (int by = by0; by < by1; ++by) {
        for (int bx = bx0; bx < bx1; ++bx) {
            auto& block = blocks_[static_cast<std::size_t>(by) * static_cast<std::size_t>(blocksX_) +
                                  static_cast<std::size_t>(bx)];
            // The first save wins; a later one would capture values this stroke has already
            // painted.
            if (block) continue;
            block = std::make_unique<Block>();
            block->Before = tGridPatch::Capture(
                map, {bx * kBlockSide, by * kBlockSide, (bx + 1) * kBlockSide, (by + 1) * kBlockSide});
        }
    }
}

std::unique_ptr<UndoCommand> TerrainStroke::Close(MapSession& session) {
    const TMap& map = session.Terrain;
    // A grid replaced under the stroke leaves nothing to take back.
    if (changed_.Empty() || map.SizeX != sizeX_ || map.SizeY != sizeY_) return nullptr;
    // The changed rectangle as it was: saved blocks where the stroke wrote, the grid elsewhere (unchanged).
    tGridPatch before = tGridPatch::Capture(map, changed_);
    // Indices below are reckoned from the region stored in the patch, so that they fit its arrays.
    const tGridRegion& r = before.Region;
    const auto width = static_cast<std::size_t>(r.X1 - r.X0);
    for (int y = r.Y0; y < r.Y1; ++y) {
        const int by = y / kBlockSide;
        // Each row is walked in runs that end at block borders: X from 60 to 150 gives 60 to 64,
        // 64 to 128 and 128 to 150.
        for (int x = r.X0; x < r.X1;) {
            const int bx = x / kBlockSide;
            const int end = std::min((bx + 1) * kBlockSide, r.X1);
            const auto& block =
                blocks_[static_cast<std::size_t>(by) * static_cast<std::size_t>(blocksX_) + static_cast<std::size_t>(bx)];
            if (block) {
                const tGridPatch& saved = block->Before;
                const auto savedWidth = static_cast<std::size_t>(saved.Region.X1 - saved.Region.X0);
                // Example: a block starting at 64, 0 and 64 wide, with the rectangle starting at
                // 70, 1 and 80 wide. At x 70, y 2, `from` is 2 * 64 + 6 = 134, `to` is 1 * 80 + 0
                // = 80, and 58 vertices are copied.
                const auto from = static_cast<std::size_t>(y - saved.Region.Y0) * savedWidth +
                                  static_cast<std::size_t>(x - saved.Region.X0);
                const auto to = static_cast<std::size_t>(y - r.Y0) * width + static_cast<std::size_t>(x - r.X0);
                const auto n = static_cast<std::size_t>(end - x);
                std::copy_n(saved.Heights.begin() + static_cast<std::ptrdiff_t>(from), n,
                            before.Heights.begin() + static_cast<std::ptrdiff_t>(to));
                std::copy_n(saved.Light.begin() + static_cast<std::ptrdiff_t>(from), n,
                            before.Light.begin() + static_cast<std::ptrdiff_t>(to));
                std::copy_n(saved.Flags.begin() + static_cast<std::ptrdiff_t>(from), n,
                            before.Flags.begin() + static_cast<std::ptrdiff_t>(to));
            }
            x = end;
        }
    }
    // A stroke that wrote the values that were there (painting the height the ground has) is no step.
    const tGridPatch now = tGridPatch::Capture(map, changed_);
    if (SamePatch(now, before)) return nullptr;
    return std::make_unique<TerrainRegionCommand>(StrokeCaption(mode_), std::move(before), arrays_);
}

tBrushStep StrokeStep(MapSession& session, tEditMode mode, const tToolValues& tools, const tCamera& camera,
                      const tBrushPointer& pointer, const std::function<void(const tGridRegion&)>& relight,
                      tTerrainPickCache* pick) {
    // Steps of one mode share the open stroke; another mode, or an open step of another kind,
    // makes a new one.
    auto* stroke = dynamic_cast<TerrainStroke*>(session.CurrentOpenStep());
    if (stroke == nullptr || stroke->Mode() != mode) {
        auto opened = std::make_unique<TerrainStroke>(session.Terrain, mode);
        // The plain pointer is taken before ownership moves to the session and stays usable while
        // the step is open.
        stroke = opened.get();
        session.OpenStep(std::move(opened));
    }
    TMap& map = session.Terrain;
    // The callback hands over the reach of the brush so that the old values are saved; this relies
    // on BrushStep calling it before it writes.
    tBrushStep step = BrushStep(map, mode, tools, camera, pointer, pick,
                                [&](const tGridRegion& reach) { stroke->Save(map, reach); });
    tGridRegion changed = step.Written;
    tGridArrays arrays = stroke->Arrays();
    // Relighting writes colours even in a height stroke, so both the report to the session and the
    // later undo command must include the light array.
    if (relight && !step.Relight.Empty()) {
        relight(step.Relight);
        changed.Include(step.Relight);
        arrays.Light = true;
        stroke->AlsoLight();
    }
    if (!changed.Empty()) {
        stroke->Changed(changed);
        session.Changed(tMapChange::Grid(changed, arrays));
    }
    return step;
}

void EndStroke(MapSession& session) {
    // An open step of any other kind is left alone.
    if (dynamic_cast<TerrainStroke*>(session.CurrentOpenStep()) != nullptr) session.CloseOpenStep();
}

}  // namespace quarnel
