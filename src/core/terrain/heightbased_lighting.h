#pragma once
// Automatic terrain lighting: every vertex coloured by its height between up to seven levels, optionally
// shaded by a sun, an ambient sky light and a light from straight above.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/terrain/color_value.h"
#include "core/terrain/tmap.h"

namespace quarnel {

inline constexpr int kLightingLevels = 7;

struct tLightingSettings {
    std::array<float, kLightingLevels> LevelHeights{-40, 0, 100, 200, 400, 700, 1000};
    std::array<std::uint32_t, kLightingLevels> LevelColors{
        RgbColor(128, 255, 0),  RgbColor(255, 255, 0), RgbColor(255, 192, 32), RgbColor(255, 128, 64),
        RgbColor(192, 64, 64),  RgbColor(128, 64, 32), RgbColor(255, 255, 255)};
    int LevelCount = kLightingLevels;  // 1 to 7
    bool SunAndSky = false;
    std::array<float, 3> SunDirection{0.8f, 0.0f, 0.6f};  // unit vector towards the sun
    std::uint32_t SunLight = RgbColor(255, 224, 0);
    std::uint32_t SkyLight = RgbColor(0, 31, 255);
    std::uint32_t TopLight = RgbColor(0, 0, 0);
};

// Whether cell (x, y) has its first triangle (low bits 1, 3, 5, 6) or its second (2, 4, 5, 6, 7);
// false for a cell outside the grid.
bool Triangle1(const TMap& map, int x, int y);
bool Triangle2(const TMap& map, int x, int y);

// Recolours the vertices in the columns x0 to x1 - 1 and the rows y0 to y1 - 1, clipped to the grid.
// The fourth light byte is kept. With a single level every vertex gets its colour; a height that is not a
// number counts as the lowest level. The levels in use must rise (CheckLevelHeights); others give
// meaningless colours, but never a fault.
void ColorizeHeightbased(TMap& map, const tLightingSettings& settings, int x0, int y0, int y1, int x1);
// The same colours written into `light` (one entry per vertex of the grid, like map.Light) instead, so
// that the grid stays as it is while they are made; the other entries of `light` are kept.
void ColorizeHeightbased(const TMap& map, const tLightingSettings& settings, int x0, int y0, int y1, int x1,
                         std::span<tLightColor> light);
// The whole grid.
void UpdateLightmap(TMap& map, const tLightingSettings& settings);

// The unit surface normal at vertex (x, y) from the slopes of the triangles around it.
std::array<double, 3> VertexNormal(const TMap& map, int x, int y);
// Per channel: TopLight * n.z + SkyLight + SunLight * max(0, n . SunDirection), before the division by 128.
std::array<double, 3> SunAndSkyLight(const tLightingSettings& settings, const std::array<double, 3>& normal);

// Checks the seven level-height field texts in order, as the window does on every change: field i is valid
// when it is a number above every earlier stored level and below every later stored level in use; a valid
// field's number is stored at once, so later fields compare with it. Returns the validity of each field.
std::array<bool, kLightingLevels> CheckLevelHeights(const std::array<std::string_view, kLightingLevels>& texts,
                                                    tLightingSettings& settings);

// A direction scaled to unit length; nothing for a zero or non-finite vector.
std::optional<std::array<float, 3>> UnitSunDirection(double x, double y, double z);

// The sun direction picker (80 by 80 pixels) pressed at (x, y): the sun above that point of the sky disc.
void PickSunDirection(tLightingSettings& settings, int x, int y);
// The sun height picker (80 by 80 pixels) pressed at (x, y): a new elevation, the horizontal heading kept.
// A sun straight above has no heading; it is then taken along +x.
void PickSunHeight(tLightingSettings& settings, int x, int y);

struct tMarkerPosition {
    int Left = 0;
    int Top = 0;
    friend bool operator==(const tMarkerPosition&, const tMarkerPosition&) = default;
};
struct tSunMarkers {
    tMarkerPosition Direction;
    tMarkerPosition Height;
    friend bool operator==(const tSunMarkers&, const tSunMarkers&) = default;
};
// Where the two 11 by 11 markers go for the sun direction, given the pictures' top-left corners.
tSunMarkers PlaceSun(const std::array<float, 3>& sunDirection, tMarkerPosition directionPicture,
                     tMarkerPosition heightPicture);

}  // namespace quarnel
