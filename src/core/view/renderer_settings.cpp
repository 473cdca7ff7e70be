#include "core/view/renderer_settings.h"

#include <algorithm>

namespace quarnel {

tProjection ProjectionFor(const tCamera& camera, int panelWidth, int panelHeight, bool visitorMode,
                          Features features) {
    tProjection p;
    p.FieldOfView = camera.FieldOfView;
    // A collapsed panel has no height; it must not make the aspect infinite.
    p.Aspect = static_cast<double>(panelWidth) / std::max(panelHeight, 1);
    if (visitorMode && !IsLite(features)) {
        p.Near = 1;
        p.Far = 20480;
    }
    p.Eye = camera.Eye;
    for (int i = 0; i < 3; ++i) p.Centre[i] = camera.Eye[i] + camera.ViewDirection[i];
    return p;
}

}  // namespace quarnel
