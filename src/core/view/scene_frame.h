#pragma once
// One frame of the 3D view as plain data, built from scratch from the live grid and object trees; the
// GL widget draws it in this order: dome and sea ground, terrain, mesh overlay, (culling on) spline
// paths, world then mission objects, (culling off) the sea.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/models/map_obj_reader.h"
#include "core/models/object_manager.h"
#include "core/view/scene_geometry.h"
#include "core/view/scene_objects.h"
#include "core/view/view_frustum.h"

namespace quarnel {

struct tFrameInputs {
    const TMap* Map = nullptr;
    const tCamera* Camera = nullptr;
    int PanelWidth = 1;
    int PanelHeight = 1;
    const tRendererSettings* Settings = nullptr;
    // View flags of the editor state.
    bool DrawRealObjects = false;
    bool WorldObjectsVisible = true;
    bool MissionObjectsVisible = true;
    // Either tree may be absent.
    const tNode* WorldRoot = nullptr;
    const tNode* MissionRoot = nullptr;
    const tNode* SelectedNode = nullptr;  // none when no object is selected
    Features FeatureSet = Features::Full;
    const tSimpleModels* SimpleModels = nullptr;
    tModelLibrary* Models = nullptr;  // needed while real objects are drawn
    std::span<const std::int32_t> ObjectRuleFrom;
    std::span<const std::int32_t> ObjectRuleTo;
    MessageSink* Sink = nullptr;
    // Off when the drawer keeps the terrain's arrays between frames itself.
    bool TerrainArrays = true;
};

enum class tObjectDrawKind {
    RealModel,    // the model, and a selection box when selected
    SimpleModel,  // the simple model's triangles with their colours
    Nothing,      // an invalid type, or a type whose simple model the list does not hold
};

struct tObjectDraw {
    tSceneObject Object;
    std::array<float, 16> Transform{};  // column-major modelview
    tObjectDrawKind Kind = tObjectDrawKind::Nothing;
    const tModel* Model = nullptr;
    bool SelectionBox = false;
    std::vector<tColouredVertex> Box;  // the selection box triangles, when shown
    const tMapObj* Simple = nullptr;
    // A selected simple model's triangles with each colour channel c drawn as (c div 2) + 128.
    std::vector<tMapObjTriangle> Brightened;
};

struct tFrame {
    tProjection Projection;
    std::vector<tColouredVertex> Dome;  // empty unless the dome is drawn
    tTerrainArrays Terrain;
    bool MeshOverlay = false;
    tMeshPlanes Mesh;
    bool SplinesDrawn = false;
    tSplineLines Splines;
    bool ObjectsThroughTerrain = false;  // depth test off for the paths and objects
    std::vector<tObjectDraw> Objects;    // world objects first, then mission objects
    std::vector<tColouredVertex> Sea;    // empty unless the dome is drawn
};

// Writes "Invalid object: " + type for each object whose simple model is asked for with a type
// outside -256 ... 4095.
tFrame BuildFrame(const tFrameInputs& inputs);

// (c div 2) + 128 per channel.
std::vector<tMapObjTriangle> Brightened(const tMapObj& model);

// The world box that holds a simple model's triangles as the draw places them; none for the other kinds
// (and for a transform that is not affine), which are always drawn.
std::optional<tWorldBox> SimpleModelReach(const tObjectDraw& draw);

}  // namespace quarnel
