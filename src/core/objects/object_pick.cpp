/*
 * Finds the object a view ray meets first. PickObject takes the tree from PickTree, sets `best` to
 * the terrain distance if terrain hides objects, and then tests the objects one by one, first
 * against a sphere and then, where a real model is in use, against its triangles. A nearer hit
 * lowers `best`, which limits the tests that follow. Distances are multiples of the length of
 * `direction`, so terrain, sphere and triangle hits compare directly.
 */
#include "core/objects/object_pick.h"

#include <cmath>
#include <numbers>

#include "core/objects/object_leaves.h"

namespace quarnel {

namespace {

struct Vec {
    double X, Y, Z;
};
Vec operator-(Vec a, Vec b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
double Dot(Vec a, Vec b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
Vec Cross(Vec a, Vec b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
Vec Of(const tVec3& v) { return {v[0], v[1], v[2]}; }
Vec Of(const std::array<float, 3>& v, int) { return {v[0], v[1], v[2]}; }

// Turned by minus the heading about z, so the ray meets the model in its own frame.
Vec Unturn(Vec v, double heading) {
    // With a heading of 90 degrees c is 0 and s is 1, so (0, 1, 0) becomes (1, 0, 0).
    const double c = std::cos(heading), s = std::sin(heading);
    return {v.X * c + v.Y * s, v.Y * c - v.X * s, v.Z};
}

// The nearest triangle of the model the ray (o, d) meets in front of it, below `best`.
bool HitModel(const tModel& model, Vec o, Vec d, double& best) {
    bool hit = false;
    const auto& corners = model.ExpandedPositions;
    for (const tModelItem& material : model.Materials) {
        // Three indices make a triangle; one or two left over at the end are ignored.
        for (std::size_t k = 0; k + 2 < material.Triangles.size(); k += 3) {
            const std::size_t i0 = material.Triangles[k], i1 = material.Triangles[k + 1], i2 = material.Triangles[k + 2];
            if (i0 >= corners.size() || i1 >= corners.size() || i2 >= corners.size()) continue;
            const Vec p0 = Of(corners[i0], 0), p1 = Of(corners[i1], 0), p2 = Of(corners[i2], 0);
            // Solves w = u*e1 + v*e2 + t*d by Cramer's rule, where u and v place the point within
            // the triangle and t along the ray. The sign of det is not tested, so triangles count
            // from both sides; det is 0 for a ray parallel to the plane or a triangle without
            // area.
            const Vec e1 = p0 - p1, e2 = p0 - p2, w = p0 - o;
            const Vec e2d = Cross(e2, d);
            const double det = Dot(e1, e2d);
            if (det == 0) continue;
            const double u = Dot(w, e2d) / det;
            const double v = Dot(e1, Cross(w, d)) / det;
            const double t = Dot(e1, Cross(e2, w)) / det;
            if (u >= 0 && v >= 0 && u + v <= 1 && t > 0 && t < best) {
                best = t;
                hit = true;
            }
        }
    }
    return hit;
}

}  // namespace

tNode* PickTree(const tObjectPickScene& scene) {
    // Lite searches the world tree whatever the mission and visibility flags say.
    if (IsLite(scene.Build)) return scene.WorldRoot;
    if (scene.EditMissionObjects) return scene.MissionObjectsVisible ? scene.MissionRoot : nullptr;
    return scene.WorldObjectsVisible ? scene.WorldRoot : nullptr;
}

tPickResult PickSceneTerrain(const tObjectPickScene& scene, const tVec3& eye, const tVec3& direction) {
    if (scene.Terrain == nullptr) return {};
    if (scene.TerrainHierarchy != nullptr) return Raytrace(*scene.Terrain, *scene.TerrainHierarchy, direction, eye, false);
    return Raytrace(*scene.Terrain, direction, eye, false);
}

tObjectPick PickObject(const tObjectPickScene& scene, const tVec3& eye, const tVec3& direction) {
    tObjectPick pick;
    double best = kNoPickDistance;
    if (!scene.ThroughTerrain && scene.Terrain != nullptr) {
        pick.Terrain = PickSceneTerrain(scene, eye, direction);
        if (pick.Terrain->T > 0) best = pick.Terrain->T;
    }
    const bool lite = IsLite(scene.Build);
    const bool realModels = !lite && scene.DrawRealObjects && scene.Models != nullptr;
    const Vec d = Of(direction), e = Of(eye);
    const double a = Dot(d, d);
    for (tNode* node : ObjectNodes(PickTree(scene))) {
        const auto x = LeafNumber(*node, "X"), y = LeafNumber(*node, "Y"), z = LeafNumber(*node, "Z");
        const auto type = LeafNumber(*node, "Type");
        if (!x || !y || !z || !type || *type < 0 || *type > kPickableTypeLimit) continue;
        const int objectType = static_cast<int>(*type);
        const double scale = LeafNumberOr(*node, "Scale", 1);
        const tModel* model = realModels ? scene.Models->Model(objectType) : nullptr;
        const double radius = model != nullptr ? scene.Models->Radius(objectType) * scale : kObjectPickRadius;
        const Vec centre{*x, *y, *z};
        const Vec p = centre - e;
        // Puts the ray into the sphere's equation, a*t*t + b*t + c = 0. For d = (1, 0, 0), p =
        // (200, 0, 0) and radius 50, b is -400, c is 37500 and the root is 100, so the ray enters
        // at t1 = 150 and leaves at t2 = 250.
        const double b = -2 * Dot(d, p);
        const double c = Dot(p, p) - radius * radius;
        const double discriminant = b * b - 4 * a * c;
        if (discriminant < 0 || a == 0) continue;
        const double root = std::sqrt(discriminant);
        double t1 = (-b - root) / (2 * a);
        const double t2 = (-b + root) / (2 * a);
        // A negative exit distance means that the whole sphere lies behind the eye.
        if (t2 < 0) continue;
        // Here the eye is inside the sphere. Lite counts the exit point as the distance, otherwise
        // the object counts as just in front of the eye.
        if (t1 < 0) t1 = lite ? t2 : 0.00001;
        if (t1 > best) continue;
        if (model == nullptr) {
            // The test is strict, so of two spheres at equal distance the first in tree order
            // wins.
            if (t1 < best) {
                best = t1;
                pick.Found = true;
                pick.Node = node;
            }
            continue;
        }
        // A zero scale leaves nothing to hit.
        if (scale == 0) continue;
        const double heading = LeafNumber(*node, "Angle").value_or(LeafNumberOr(*node, "Angle X", 0)) *
                               std::numbers::pi / 180;
        // Origin and direction are both divided by the scale, so t keeps its meaning. At scale 2,
        // an eye 200 before the centre with d = (1, 0, 0) becomes -100 with 0.5, and still reaches
        // the centre at t = 200.
        const Vec o = Unturn(Vec{(e.X - centre.X) / scale, (e.Y - centre.Y) / scale, (e.Z - centre.Z) / scale},
                             heading);
        const Vec md = Unturn(Vec{d.X / scale, d.Y / scale, d.Z / scale}, heading);
        if (HitModel(*model, o, md, best)) {
            pick.Found = true;
            pick.Node = node;
        }
    }
    return pick;
}

}  // namespace quarnel
