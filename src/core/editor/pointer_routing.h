#pragma once
// Where a pointer event on the view panel goes: the camera, the terrain brush of the mode or object
// editing. Ctrl always navigates.

#include "core/editor/edit_mode.h"

namespace quarnel {

enum class tPointerTarget { None, Camera, TerrainBrush, ObjectPress, ObjectDrag };

// Object editing sees a move as a drag only when it is more than this many pixels away from the last
// press, in x or in y.
inline constexpr int kObjectDragSlack = 4;

// A pointer move, `dx` and `dy` pixels away from the last press.
tPointerTarget RouteMove(tEditMode mode, bool ctrl, int dx, int dy);
// A button press: a move at the press point, except in the object mode without Ctrl or Shift.
tPointerTarget RoutePress(tEditMode mode, bool ctrl, bool shift);

}  // namespace quarnel
