/*
 * Turns the editor's live state into one frame of plain data. BuildFrame works out the projection,
 * the fixed geometry and the spline lines, then flattens the object trees and hands each object to
 * PlanObject, which settles on a real model, a simple model or nothing. SimpleModelReach bounds
 * such a planned simple model in world space. The frame holds pointers to models and tree nodes,
 * so these must outlive it.
 */
#include "core/view/scene_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace quarnel {

// Works on a copy, so the shared model keeps its colours. Halving first keeps the sum within a
// byte: 0 gives 128, 100 gives 178 and 255 stays 255.
std::vector<tMapObjTriangle> Brightened(const tMapObj& model) {
    std::vector<tMapObjTriangle> out = model.Triangles;
    for (tMapObjTriangle& triangle : out) {
        for (tMapObjVertex& v : triangle.Corners) {
            v.R = static_cast<std::uint8_t>(v.R / 2 + 128);
            v.G = static_cast<std::uint8_t>(v.G / 2 + 128);
            v.B = static_cast<std::uint8_t>(v.B / 2 + 128);
        }
    }
    return out;
}

std::optional<tWorldBox> SimpleModelReach(const tObjectDraw& draw) {
    const std::array<float, 16>& m = draw.Transform;
    // The corners are placed below without a division by w, which is right only when the bottom
    // row of this column-major matrix is 0, 0, 0, 1.
    if (draw.Kind != tObjectDrawKind::SimpleModel || draw.Simple == nullptr || m[3] != 0 || m[7] != 0 ||
        m[11] != 0 || m[15] != 1) {
        return std::nullopt;
    }
    // The model's own box, then its corners placed.
    const double inf = std::numeric_limits<double>::infinity();
    tWorldBox local{{inf, inf, inf}, {-inf, -inf, -inf}};
    for (const tMapObjTriangle& triangle : draw.Simple->Triangles) {
        for (const tMapObjVertex& v : triangle.Corners) local.Include({{v.X, v.Y, v.Z}, {v.X, v.Y, v.Z}});
    }
    // Without a triangle the box still has its infinite start values, which bound nothing.
    if (draw.Simple->Triangles.empty()) return std::nullopt;
    tWorldBox placed{{inf, inf, inf}, {-inf, -inf, -inf}};
    // Each bit of the number picks high or low on one axis: 5 is high x, low y, high z. An affine
    // transform keeps every vertex between the eight placed corners, so their bounds hold the
    // model even when it is turned, though not tightly.
    for (int corner = 0; corner < 8; ++corner) {
        const double x = corner & 1 ? local.High[0] : local.Low[0];
        const double y = corner & 2 ? local.High[1] : local.Low[1];
        const double z = corner & 4 ? local.High[2] : local.Low[2];
        std::array<double, 3> at{};
        for (int r = 0; r < 3; ++r) at[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
        placed.Include({at, at});
    }
    // GL places the corners in single precision: a few units of the last place more on each side.
    for (int r = 0; r < 3; ++r) {
        // The translation counts on its own because it can nearly cancel the turned part: the sum
        // is then small, but its rounding error is not.
        const double slack = 1e-6 * (std::abs(placed.Low[r]) + std::abs(placed.High[r]) + std::abs(m[12 + r]) + 1);
        placed.Low[r] -= slack;
        placed.High[r] += slack;
    }
    return placed;
}

namespace {

tObjectDraw PlanObject(const tSceneObject& object, const tFrameInputs& in) {
    const bool full = !IsLite(in.FeatureSet);
    tObjectDraw draw;
    draw.Object = object;
    draw.Transform = ObjectTransform(object, in.DrawRealObjects, in.FeatureSet);
    if (in.DrawRealObjects && in.Models != nullptr) {
        draw.Model = in.Models->GetModel(object.Type, in.ObjectRuleFrom, in.ObjectRuleTo);
        if (draw.Model != nullptr) {
            draw.Kind = tObjectDrawKind::RealModel;
            draw.SelectionBox = object.Selected && full;
            // The box of the model drawn, which object rules may have taken from another type.
            if (draw.SelectionBox) draw.Box = BuildSelectionBox(draw.Model->Bounds);
            return draw;
        }
    }
    // Checked only after the real model was not found, so a type outside this range can still be
    // drawn by a real model.
    if (object.Type < kFirstSimpleModelType || object.Type > kLastSimpleModelType) {
        if (in.Sink != nullptr) in.Sink->WriteMessage("Invalid object: " + std::to_string(object.Type));
        return draw;
    }
    draw.Simple = in.SimpleModels != nullptr ? in.SimpleModels->Lookup(object.Type) : nullptr;
    if (draw.Simple == nullptr) return draw;
    draw.Kind = tObjectDrawKind::SimpleModel;
    if (object.Selected && full) draw.Brightened = Brightened(*draw.Simple);
    return draw;
}

}  // namespace

tFrame BuildFrame(const tFrameInputs& in) {
    static const tRendererSettings kDefaults;
    const tRendererSettings& settings = in.Settings != nullptr ? *in.Settings : kDefaults;
    const bool full = !IsLite(in.FeatureSet);
    tFrame frame;
    if (in.Camera != nullptr) {
        frame.Projection = ProjectionFor(*in.Camera, in.PanelWidth, in.PanelHeight, settings.VisitorMode, in.FeatureSet);
    }
    if (settings.DrawDome) {
        frame.Dome = BuildDomeTriangles(settings.DomeColour, settings.SeaGroundColour);
        frame.Sea = BuildSeaTriangles(settings.SeaColour);
    }
    if (in.Map != nullptr) {
        if (in.TerrainArrays) frame.Terrain = BuildTerrainArrays(*in.Map);
        frame.MeshOverlay = settings.ViewTerrainMesh;
        // Set even when the overlay is off or the caller keeps the terrain arrays itself.
        frame.Mesh = MeshPlanes(*in.Map);
    }
    frame.ObjectsThroughTerrain = settings.ViewObjectsThroughTerrain;

    NullSink quiet;
    MessageSink& sink = in.Sink != nullptr ? *in.Sink : quiet;
    frame.SplinesDrawn = full && (in.WorldObjectsVisible || in.MissionObjectsVisible);
    if (frame.SplinesDrawn) {
        // Both trees fill the same lists before lines are made, even when one of them is hidden. A
        // mission marker with the same group and key therefore replaces the world's, and a line
        // can join points of both trees.
        tSplinePaths paths;
        CollectSplinePaths(in.WorldRoot, paths, sink);
        CollectSplinePaths(in.MissionRoot, paths, sink);
        frame.Splines = SplineLines(paths);
    }

    std::vector<tSceneObject> objects;
    if (in.WorldObjectsVisible) CollectSceneObjects(in.WorldRoot, true, in.SelectedNode, objects);
    if (in.MissionObjectsVisible) CollectSceneObjects(in.MissionRoot, false, in.SelectedNode, objects);
    frame.Objects.reserve(objects.size());
    for (const tSceneObject& object : objects) frame.Objects.push_back(PlanObject(object, in));
    return frame;
}

}  // namespace quarnel
