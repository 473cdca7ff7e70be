/*
 * Turns one pointer state into at most one brush action on the map. The pixel is picked against
 * the terrain, and the hit's grid position then drives either a stroke or a value pick, chosen by
 * mode and button. The returned step tells the caller what to show, relight and redraw.
 */
#include "core/editor/brush_step.h"

#include <algorithm>
#include <cmath>

#include "core/view/terrain_pick.h"
#include "core/view/terrain_pick_hierarchy.h"

namespace quarnel {
namespace {

std::string CellStatus(int x, int y) { return "X=" + std::to_string(x) + " Y=" + std::to_string(y); }

}  // namespace

tGridRegion BrushReach(const TMap& map, float brushSize, float x, float y) {
    // Every brush reaches at most round(3 * size) vertices from the hit's cell (sizes below 1 count as
    // 1, for the relight region); the triangle brush's corners and the relight border add two more.
    const double cap = static_cast<double>(map.SizeX) + map.SizeY + 1;
    const double size = std::max(double(brushSize), 1.0);
    // The cap spans the grid from any cell on it and keeps the cast within int; a NaN size fails
    // the comparison and takes the cap too. Size 2 gives 6 + 2 = 8, so a hit in column 20 yields
    // columns 12 to 30 before clipping.
    const int reach = static_cast<int>(std::nearbyint(3 * size <= cap ? 3 * size : cap)) + 2;
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    tGridRegion region{std::max(cx - reach, 0), std::max(cy - reach, 0), std::min(cx + reach + 2, map.SizeX),
                       std::min(cy + reach + 2, map.SizeY)};
    if (region.Empty()) return {};
    return region;
}

tBrushStep BrushStep(TMap& map, tEditMode mode, const tToolValues& tools, const tCamera& camera,
                     const tBrushPointer& pointer, tTerrainPickCache* pick,
                     const std::function<void(const tGridRegion&)>& beforeWrite) {
    tBrushStep step;
    const bool triangles = mode == tEditMode::emTriangle;
    if (mode != tEditMode::emHeight && mode != tEditMode::emLight && !triangles) return step;
    // Pointer pixels stand in until a stroke replaces them with its cell; a miss or a right-button
    // pick leaves them.
    if (!triangles) step.Status = CellStatus(pointer.X, pointer.Y);
    if (!pointer.Left && !pointer.Right) return step;
    // The triangle brush counts every cell, so that holes can be painted; the others only drawn triangles.
    const tPickResult hit =
        pick != nullptr
            ? PickTerrain(map, pick->Current(), camera, pointer.X, pointer.Y, pointer.PanelWidth, pointer.PanelHeight,
                          triangles)
            : PickTerrain(map, camera, pointer.X, pointer.Y, pointer.PanelWidth, pointer.PanelHeight, triangles);
    if (!hit.Hit()) return step;

    const float x = hit.GX;
    const float y = hit.GY;
    // The triangle brush writes with either button: left passes true to PaintTriangles, right
    // passes false, and right wins when both are down.
    const bool writes = pointer.Left || triangles;
    // Must precede the brush calls, which change the map in place; afterwards the old values are
    // gone.
    if (writes && beforeWrite) beforeWrite(BrushReach(map, tools.BrushSize, x, y));
    if (triangles) {
        step.Written = PaintTriangles(map, tools.TriangleTool, tools.BrushSize, x, y, !pointer.Right);
        return step;
    }
    if (mode == tEditMode::emHeight) {
        if (pointer.Right) {
            step.PickedHeight = PickHeight(map, tools.BrushSize, x, y);
        } else {
            const tBrushStroke stroke = EditTerrain(map, tools, x, y);
            step.Written = stroke.Touched;
            // Keeps the cache in step with the new heights, which the next pick through it relies
            // on.
            if (pick != nullptr) pick->HeightsWritten(stroke.Touched);
            step.Relight = RelightRegion(map, stroke, tools.BrushSize);
            step.Status = CellStatus(stroke.CellX, stroke.CellY);
        }
    } else if (pointer.Right) {
        step.PickedColor = PickColor(map, tools.BrushSize, x, y);
    } else {
        const tBrushStroke stroke = PaintTerrain(map, tools, x, y);
        step.Written = stroke.Touched;
        step.Status = CellStatus(stroke.CellX, stroke.CellY);
    }
    return step;
}

}  // namespace quarnel
