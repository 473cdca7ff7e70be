/*
 * Decides from the mode, the modifier keys and the distance moved which part of the editor gets a
 * pointer event, keeping no state of its own.
 */
#include "core/editor/pointer_routing.h"

#include <cstdlib>

namespace quarnel {

tPointerTarget RouteMove(tEditMode mode, bool ctrl, int dx, int dy) {
    switch (ctrl ? tEditMode::emCamera : mode) {
        case tEditMode::emCamera:
            return tPointerTarget::Camera;
        case tEditMode::emHeight:
        case tEditMode::emLight:
        case tEditMode::emTriangle:
            return tPointerTarget::TerrainBrush;
        case tEditMode::emObject:
            // The limit itself is no drag: 4 pixels give None, 5 give ObjectDrag. A press routed
            // here passes 0, 0, so Shift in the object mode yields None.
            return std::abs(dx) > kObjectDragSlack || std::abs(dy) > kObjectDragSlack
                       ? tPointerTarget::ObjectDrag
                       : tPointerTarget::None;
    }
    return tPointerTarget::None;
}

tPointerTarget RoutePress(tEditMode mode, bool ctrl, bool shift) {
    if (mode != tEditMode::emObject || ctrl || shift) return RouteMove(mode, ctrl, 0, 0);
    return tPointerTarget::ObjectPress;
}

}  // namespace quarnel
