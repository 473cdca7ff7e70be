// The pointer gestures of object editing: pick, select, drag, lift and the pop-up.

#include <algorithm>
#include <cmath>

#include "core/objects/object_editor.h"
#include "core/objects/object_leaves.h"
#include "core/view/terrain_pick.h"

namespace quarnel {

float BilinearHeight(const TMap& map, float gx, float gy) {
    // Without one full cell there is nothing to interpolate, and the clamps below would get an
    // upper bound under their lower one.
    if (map.SizeX < 2 || map.SizeY < 2) return 0;
    // A point on the last row or column belongs to the cell before it.
    const int i = std::clamp(static_cast<int>(std::floor(gx)), 0, map.SizeX - 2);
    const int j = std::clamp(static_cast<int>(std::floor(gy)), 0, map.SizeY - 2);
    // With SizeX 5 and gx 4, i is 3 and fx is 1, so the height comes wholly from column 4. At the
    // middle of a cell both fractions are 0.5 and each corner counts a quarter: heights 0, 10, 20
    // and 30 give 15.
    const float fx = gx - static_cast<float>(i), fy = gy - static_cast<float>(j);
    const auto h = [&map](int x, int y) { return map.Heights[map.Index(x, y)]; };
    return (1 - fx) * (1 - fy) * h(i, j) + fx * (1 - fy) * h(i + 1, j) + (1 - fx) * fy * h(i, j + 1) +
           fx * fy * h(i + 1, j + 1);
}

tObjectPickScene ObjectEditor::PickScene() const {
    tObjectPickScene scene;
    scene.WorldRoot = state_.Session.WorldRoot.get();
    const int mission = state_.Session.Missions.CurrentMission;
    // An index outside the mission list leaves MissionRoot at its default.
    if (mission >= 0 && static_cast<std::size_t>(mission) < state_.Session.Missions.Missions.size()) {
        scene.MissionRoot = state_.Session.Missions.Missions[static_cast<std::size_t>(mission)].get();
    }
    scene.Terrain = &state_.Session.Terrain;
    scene.Models = Models;
    if (TerrainPicks != nullptr) scene.TerrainHierarchy = &TerrainPicks->Current();
    scene.Build = state_.Build;
    scene.ThroughTerrain = Options.ThroughTerrain;
    scene.EditMissionObjects = Options.EditMissionObjects;
    scene.WorldObjectsVisible = state_.View.WorldObjectsVisible;
    scene.MissionObjectsVisible = state_.View.MissionObjectsVisible;
    scene.DrawRealObjects = state_.View.DrawRealObjects;
    return scene;
}

tObjectPick ObjectEditor::Pick(const tCamera& camera, const tObjectPointer& pointer) const {
    const tVec3 ray = ViewRay(camera, pointer.X, pointer.Y, pointer.PanelWidth, pointer.PanelHeight);
    return PickObject(PickScene(), camera.Eye, ray);
}

void ObjectEditor::GestureEnded() {
    const auto* open = dynamic_cast<const ObjectContentStep*>(state_.Session.CurrentOpenStep());
    // Only the step of this drag is closed; an open typing step has another key and stays open.
    if (open != nullptr && dragKey_ != 0 && open->Key == dragKey_) state_.Session.CloseOpenStep();
    dragKey_ = 0;
}

tObjectStep ObjectEditor::EditObjects(bool pressed, const tObjectPointer& pointer, const tCamera& camera) {
    tObjectStep step;
    DropDeadReferences();
    if (!pointer.Left && !pointer.Right) return step;
    const tVec3 ray = ViewRay(camera, pointer.X, pointer.Y, pointer.PanelWidth, pointer.PanelHeight);
    const tVec3& eye = camera.Eye;
    tNode* selected = SelectedNode();
    // A drag from press to release is one undo step. A Shift lift starts without a press of its own.
    if (pressed || dragKey_ == 0) dragKey_ = NewKey();
    // While it lives, field writes use the drag's key and caption in the Observe callback. The
    // destructor resets the key on every return, so later typing gets steps of its own.
    struct Gesture {
        ObjectEditor& editor;
        Gesture(ObjectEditor& e, std::uintptr_t key, const char* caption) : editor(e) {
            editor.gestureKey_ = key;
            editor.gestureCaption_ = caption;
        }
        ~Gesture() { editor.gestureKey_ = 0; }
    };

    if (pointer.Shift) {
        if (!pointer.Left || selected == nullptr) return step;
        const auto x = LeafNumber(*selected, "X"), y = LeafNumber(*selected, "Y");
        const double across = double(ray[0]) * ray[0] + double(ray[1]) * ray[1];
        // A ray straight up or down never passes the object's axis at one height.
        if (!x || !y || across == 0) return step;
        // q is how far along the ray its ground track comes closest to the object's vertical axis,
        // and the ray's height there becomes the new Z. With the eye at (0, 0, 100), a ray of (1,
        // 0, -0.5) and the object at X 40, Y 0, q is 40 and z is 80.
        const double q = (ray[0] * (*x - eye[0]) + ray[1] * (*y - eye[1])) / across;
        const double z = eye[2] + q * ray[2];
        const Gesture lift(*this, dragKey_, "Move object");
        // A height beyond the reach is ignored, so the object keeps its last one.
        if (std::fabs(z) <= kObjectReach) WriteField(tPanelField::Z, static_cast<float>(z));
        return step;
    }

    const TMap& map = state_.Session.Terrain;
    const tObjectPickScene scene = PickScene();
    const tPickResult terrain = PickSceneTerrain(scene, eye, ray);
    const bool onTerrain = terrain.T > 0;
    const auto terrainPoint = [&] {
        return tVec3{map.XOffset + terrain.GX * map.Stretch, map.YOffset + terrain.GY * map.Stretch,
                     BilinearHeight(map, terrain.GX, terrain.GY)};
    };

    if (pressed && pointer.Right && !pointer.Left) {
        const tObjectPick pick = PickObject(scene, eye, ray);
        if (pick.Found) {
            SetMapObject(pick.Node);
            // The copy item works on the last object, so the object under the pointer has to
            // become that as well as the selection.
            SetLastObject(pick.Node);
            popupPosition_ = {static_cast<float>(LeafNumberOr(*pick.Node, "X", 0)),
                              static_cast<float>(LeafNumberOr(*pick.Node, "Y", 0)),
                              static_cast<float>(LeafNumberOr(*pick.Node, "Z", 0))};
            popup_.DeleteEnabled = true;
            popup_.CopyCaption = kCopyThisCaption;
            popup_.CopyEnabled = true;
        } else {
            // Neither an object nor the terrain: the popup position stays where it was.
            if (terrain.Hit()) popupPosition_ = terrainPoint();
            popup_.DeleteEnabled = false;
            popup_.CopyCaption = kCopySelectedCaption;
            popup_.CopyEnabled = selected != nullptr;
            // The selection is dropped next, but the object lives on as the last object, which is
            // what the copy item then copies.
            if (selected != nullptr) SetLastObject(selected);
            ClearMapObject();
        }
        step.ShowPopup = true;
        return step;
    }
    if (pressed && pointer.Left) {
        const tObjectPick pick = PickObject(scene, eye, ray);
        if (pick.Found) {
            SetMapObject(pick.Node);
        } else {
            ClearMapObject();
        }
        return step;
    }
    if (pressed || selected == nullptr) return step;
    const Gesture drag(*this, dragKey_, "Move object");

    const float zt = onTerrain ? BilinearHeight(map, terrain.GX, terrain.GY) : kObjectFloor;
    // Ground at or below -40 is treated like a miss, and the object goes to the floor plane
    // instead.
    if (onTerrain && zt > kObjectFloor) {
        const tVec3 point = terrainPoint();
        WriteField(tPanelField::X, point[0]);
        WriteField(tPanelField::Y, point[1]);
        WriteField(tPanelField::Z, zt);
        return step;
    }
    // Only a ray that clearly points down is followed to the floor plane; the margin also keeps
    // the division away from zero. With the eye at height 60 and ray[2] at -0.5, k is -100 / -0.5
    // = 200.
    if (ray[2] < -1e-9) {
        const double k = (kObjectFloor - eye[2]) / ray[2];
        const double x = eye[0] + k * ray[0], y = eye[1] + k * ray[1];
        // Outside the circle nothing is written, so the object stays at its last position.
        if (x * x + y * y < double(kObjectReach) * kObjectReach) {
            WriteField(tPanelField::X, static_cast<float>(x));
            WriteField(tPanelField::Y, static_cast<float>(y));
            WriteField(tPanelField::Z, kObjectFloor);
        }
    }
    return step;
}

}  // namespace quarnel
