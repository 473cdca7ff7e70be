#pragma once
// The renderer's own settings and the projection a frame uses.

#include <cstdint>

#include "core/platform/features.h"
#include "core/terrain/color_value.h"
#include "core/view/camera.h"

namespace quarnel {

// A colour as one word: red in the lowest byte, then green, then blue.
using tColour32 = std::uint32_t;

constexpr tColour32 Colour32(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<tColour32>(red) | static_cast<tColour32>(green) << 8 | static_cast<tColour32>(blue) << 16;
}

struct tRendererSettings {
    tColour32 DomeColour = Colour32(255, 255, 255);
    tColour32 SeaColour = Colour32(128, 128, 192);
    tColour32 SeaGroundColour = Colour32(0, 128, 0);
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
