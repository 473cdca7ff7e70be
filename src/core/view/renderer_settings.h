#pragma once
// The renderer's own settings and the projection a frame uses.

#include <cstdint>

#include "core/platform/features.h"
#include "core/terrain/color_value.h"
#include "core/view/camera.h"

namespace quarnel {

// A colour as one word (RgbColor).
using tColour32 = std::uint32_t;

struct tRendererSettings {
    tColour32 DomeColour = RgbColor(255, 255, 255);
    tColour32 SeaColour = RgbColor(128, 128, 192);
    tColour32 SeaGroundColour = RgbColor(0, 128, 0);
    bool DrawDome = true;
    bool ViewTerrainMesh = false;
    bool ViewObjectsThroughTerrain = false;
    bool VisitorMode = false;  // never set in the Lite configuration
};

struct tProjection {
    double FieldOfView = 65;  // vertical, degrees
    double Aspect = 1;
    double Near = 40;
    double Far = 40960;
    tVec3 Eye{};
    tVec3 Centre{};  // the point looked at: eye + view direction
    tVec3 Up{0, 0, 1};
};

// The perspective and look-at of a frame; visitor mode (full configuration only) brings the planes in.
tProjection ProjectionFor(const tCamera& camera, int panelWidth, int panelHeight, bool visitorMode,
                          Features features);

}  // namespace quarnel
