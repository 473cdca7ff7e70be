/*
 * Holds one table row per editing mode, from which both the tool bar buttons and the checkable
 * menu entries are made, so the two cannot drift apart in order or wording.
 */
#pragma once
// The five editing modes as the mode bar and the "Editor" menu show them.

#include <Qt>
#include <array>

#include "core/editor/edit_mode.h"
#include "ui/shell/command_id.h"

namespace quarnel {

struct ModeInfo {
    tEditMode Mode;
    CommandId Command;  // the "Editor" menu entry
    const char* Button;
    const char* Hint;
    const char* Entry;
    Qt::Key Key;
};

// The row order is the order on screen, with keys F1 to F5. Raise the array size together with a
// new row; a size larger than the number of rows would leave null texts at the end.
inline constexpr std::array<ModeInfo, 5> kModes{{
    {tEditMode::emCamera, CommandId::CameraMode, "Camera",
     "Fly around: left button to turn, right button to slide, both buttons to move forward.", "Camera mode",
     Qt::Key_F1},
    {tEditMode::emHeight, CommandId::HeightMode, "Height",
     "Paint the elevation of the terrain. Please note that you can always hold down CTRL to fly around.",
     "Height editing mode", Qt::Key_F2},
    {tEditMode::emLight, CommandId::LightMode, "Light", "Paint the color of the terrain", "Light editing mode",
     Qt::Key_F3},
    {tEditMode::emTriangle, CommandId::TriangleMode, "Triangles",
     "Shows/hides triangles; left button: show; right button: make invisible", "Triangle editing mode", Qt::Key_F4},
    {tEditMode::emObject, CommandId::ObjectMode, "Objects",
     "Triangle manipulating tools; check the items at the bottom for details", "Object editing mode", Qt::Key_F5},
}};

}  // namespace quarnel
