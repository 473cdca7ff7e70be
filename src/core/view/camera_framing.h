#pragma once
// "Frame whole map": a camera place from which the whole terrain grid is in view.

#include "core/terrain/tmap.h"
#include "core/view/camera.h"

namespace quarnel {

// The pitch at which the framed map is seen, in degrees below the horizon.
inline constexpr double kFramingPitch = 45;

// Looks down at kFramingPitch, along the camera's heading, at the centre of the grid's box (its
// vertices from the lowest to the highest height), from just far enough that the box is in view of a
// panel of the given width / height. A box too large for the far clipping plane (farPlane, the depth
// beyond which nothing is drawn) is framed as far as that plane allows: the eye comes no further than
// leaves the box's far side at the plane, and at most half the plane's depth away, so the centre stays
// drawn. With the dome drawn (insideDome) the eye also keeps the flying rule: it comes back along the
// line of sight to stay within kDomeEyeLimit of the origin, and KeepInsideDome has the last word when
// the box's centre itself lies outside that sphere. The field of view stays; a grid without vertices
// changes nothing.
void FrameWholeMap(tCamera& camera, const TMap& map, double aspect, double farPlane, bool insideDome);

}  // namespace quarnel
