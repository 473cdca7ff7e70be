// Where the view panel's pointer events go, for every mode.
#include "core/editor/pointer_routing.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using enum tEditMode;
using enum tPointerTarget;

TEST(PointerRouting, MovesGoToTheModeAndCtrlAlwaysNavigates) {
    struct Case {
        tEditMode Mode;
        bool Ctrl;
        int Dx, Dy;
        tPointerTarget Target;
    };
    const Case cases[] = {
        {emCamera, false, 0, 0, Camera},        {emHeight, false, 0, 0, TerrainBrush},
        {emLight, false, 9, 9, TerrainBrush},   {emTriangle, false, 0, 0, TerrainBrush},
        {emHeight, true, 0, 0, Camera},         {emObject, true, 0, 0, Camera},
        {emObject, false, 4, -4, None},         {emObject, false, 5, 0, ObjectDrag},
        {emObject, false, 0, -5, ObjectDrag},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteMove(c.Mode, c.Ctrl, c.Dx, c.Dy), c.Target)
            << int(c.Mode) << " ctrl " << c.Ctrl << " " << c.Dx << "," << c.Dy;
    }
}

TEST(PointerRouting, PressesGoToObjectEditingOnlyInTheObjectModeWithoutCtrlOrShift) {
    EXPECT_EQ(RoutePress(emObject, false, false), ObjectPress);
    // With Shift the press is a move at the press point: no drag yet.
    EXPECT_EQ(RoutePress(emObject, false, true), None);
    EXPECT_EQ(RoutePress(emObject, true, false), Camera);
    EXPECT_EQ(RoutePress(emHeight, false, true), TerrainBrush);
    EXPECT_EQ(RoutePress(emCamera, false, false), Camera);
}

}  // namespace
}  // namespace quarnel
