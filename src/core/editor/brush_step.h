#pragma once
// One step of the terrain brush of the height, light or triangle mode, as the 3D view calls it on every
// pointer move and button press: the pick under the mouse, the stroke or the right-button pick, and what
// the window shows afterwards. Ctrl-navigation never gets here; the view hands it to the camera.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/editor/edit_mode.h"
#include "core/editor/terrain_pick_cache.h"
#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"
#include "core/view/camera.h"

namespace quarnel {

// The mouse in the view panel: pixels, x to the right and y down, and the two buttons that paint.
struct tBrushPointer {
    int X = 0;
    int Y = 0;
    bool Left = false;
    bool Right = false;
    int PanelWidth = 0;
    int PanelHeight = 0;
};

struct tBrushStep {
    // The status bar text after the step; none for the triangle brush.
    std::optional<std::string> Status;
    // The right button picked a height (height brush) or a colour (colour brush) for the panel to show.
    std::optional<float> PickedHeight;
    std::optional<std::uint32_t> PickedColor;
    // Heights changed: the vertices to relight when automatic lighting is on.
    tGridRegion Relight;
    // Grid entries written (vertices, or cells for the triangle brush).
    tGridRegion Written;
    // Whether the view must draw again: only when the grid changed. A pointer move without a button, or a
    // right-button pick, changes the status bar or a panel only.
    bool Redraw() const { return !Written.Empty() || !Relight.Empty(); }
};

// A rectangle that holds every entry a brush step of `brushSize` at grid point (x, y) can write or ask
// to relight, clipped to the grid.
tGridRegion BrushReach(const TMap& map, float brushSize, float x, float y);

// The brush of `mode` (emHeight, emLight or emTriangle) at the pointer. Without a left or right button,
// or where the view ray meets no terrain, nothing changes; the caller redraws when the step says so.
// With a pick cache, the pick goes through its hierarchy (the same answer, found faster) and the cache
// takes the heights the step writes. `beforeWrite`, when given, is called with the step's BrushReach
// just before the brush writes, so the values there can be saved.
tBrushStep BrushStep(TMap& map, tEditMode mode, const tToolValues& tools, const tCamera& camera,
                     const tBrushPointer& pointer, tTerrainPickCache* pick = nullptr,
                     const std::function<void(const tGridRegion&)>& beforeWrite = {});

}  // namespace quarnel
