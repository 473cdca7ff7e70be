#pragma once
// What a frame reads from the object trees: the spline paths of the path markers, and every object
// with its drawing type, placement and selection.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"
#include "core/view/camera.h"
#include "core/view/renderer_settings.h"

namespace quarnel {

inline constexpr int kSplineGroups = 512;
inline constexpr std::int32_t kMaxSplineKey = 65535;
inline constexpr int kFirstPathMarkerType = 1052;   // groups 0 ... 255
inline constexpr int kSecondPathMarkerType = 1162;  // groups 256 ... 511
inline constexpr tColour32 kFirstPathColour = RgbColor(255, 255, 255);
inline constexpr tColour32 kSecondPathColour = RgbColor(255, 192, 128);

// Per group (path marker base + "AIMode") the points by key ("TeamID"); a key no marker names is "no
// point", all coordinates NaN.
struct tSplinePaths {
    std::array<std::vector<tVec3>, kSplineGroups> Groups;
};

// Adds the path markers of a tree's "<Objects>" node (nothing for an absent tree or node). A later
// marker with the same group and key replaces the earlier one; a key below 0 or above 65,535 is
// ignored with a console error.
void CollectSplinePaths(const tNode* root, tSplinePaths& paths, MessageSink& sink);

// Line ends, two per segment: a segment joins neighbouring keys that both have a point.
struct tSplineLines {
    std::vector<tVec3> First;   // groups 0 ... 255, white
    std::vector<tVec3> Second;  // groups 256 ... 511, orange
};
tSplineLines SplineLines(const tSplinePaths& paths);

// Marker objects (type 679) of the spawn and herd AIModes are drawn as the editor's own types -1 ... -7.
inline constexpr int kMarkerType = 679;
int EditorTypeOf(int type, std::optional<std::uint8_t> aiMode);

struct tSceneObject {
    const tNode* Node = nullptr;
    int Type = 0;  // after the marker mapping
    bool Selected = false;
    float Scale = 1;
    float Heading = 0;  // degrees about z
    float TiltZ = 0;    // "Angle Z", world objects only
    float TiltY = 0;    // "Angle Y", world objects only
    float X = 0, Y = 0, Z = 0;
};

// Appends the objects of a tree's "<Objects>" node in tree order; mission objects (`withTilt` false)
// keep only their heading.
void CollectSceneObjects(const tNode* root, bool withTilt, const tNode* selected, std::vector<tSceneObject>& out);

// The object's modelview matrix, column-major: translate, heading about z, -tilt Z about y, -tilt Y
// about x (the Lite configuration places by heading only), then the scale while real objects are drawn.
std::array<float, 16> ObjectTransform(const tSceneObject& object, bool drawRealObjects, Features features);

}  // namespace quarnel
