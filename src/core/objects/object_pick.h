#pragma once
// The object pick: which object node the view ray of the pointer meets first, in front of the terrain
// unless objects are seen through it.

#include "core/data/tree_manager.h"
#include "core/models/gbs_model.h"
#include "core/platform/features.h"
#include "core/terrain/tmap.h"
#include "core/view/camera.h"
#include "core/view/terrain_pick.h"
#include "core/view/terrain_pick_hierarchy.h"

#include <optional>

namespace quarnel {

// The real models the view draws objects with, as the pick needs them.
class ObjectModels {
public:
    virtual ~ObjectModels() = default;
    // The real model of an object type, none when it has none.
    virtual const tModel* Model(int type) = 0;
    // The type's model radius (looked up after Model).
    virtual float Radius(int type) = 0;
};

// Objects of types outside this range are drawn but never picked.
inline constexpr int kPickableTypeLimit = 2047;
// The sphere of an object without a real model, and of every object in the Lite configuration.
inline constexpr float kObjectPickRadius = 50;
inline constexpr double kNoPickDistance = 1e20;

struct tObjectPickScene {
    tNode* WorldRoot = nullptr;
    tNode* MissionRoot = nullptr;  // the current mission's tree, none without one
    const TMap* Terrain = nullptr;
    // The terrain's pick hierarchy, current for its heights; none: every cell is tested.
    const tPickHierarchy* TerrainHierarchy = nullptr;
    ObjectModels* Models = nullptr;  // needed while real objects are drawn
    Features Build = Features::Full;
    bool ThroughTerrain = false;      // "View objects through terrain"
    bool EditMissionObjects = false;  // the check mark of "Edit mission objects"
    bool WorldObjectsVisible = true;
    bool MissionObjectsVisible = true;
    bool DrawRealObjects = false;
};

struct tObjectPick {
    bool Found = false;
    tNode* Node = nullptr;
    // The terrain pick made to hide objects behind the terrain; none while objects show through it.
    std::optional<tPickResult> Terrain;
};

// The tree whose objects the pick searches, none when its objects are hidden (Full) or absent.
tNode* PickTree(const tObjectPickScene& scene);

// The terrain pick of the ray, through the hierarchy when the scene has one.
tPickResult PickSceneTerrain(const tObjectPickScene& scene, const tVec3& eye, const tVec3& direction);

// The pick along `direction` (not necessarily unit length) from `eye`.
tObjectPick PickObject(const tObjectPickScene& scene, const tVec3& eye, const tVec3& direction);

}  // namespace quarnel
