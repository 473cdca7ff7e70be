#pragma once
// A camera straight above a point, looking down: the panel's up is +x, its right +y.

#include "core/view/camera.h"

namespace quarnel::testing {

inline tCamera TopDownCamera(float x, float y, float z) {
    tCamera camera;
    camera.Eye = {x, y, z};
    camera.ViewDirection = {0, 0, -1};
    camera.Up = {1, 0, 0};
    camera.Side = {0, 1, 0};
    return camera;
}

}  // namespace quarnel::testing
