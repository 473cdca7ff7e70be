/*
 * Drives the brush tool bar through fake sliders and edit fields and checks the brush values,
 * texts, positions and colours that result. A test builds a ToolBar, enters a text or a slider
 * position as a user would, and reads back the shared tool values and the other control. The size
 * field and its slider work on each other, since the slider's handler sets a whole number, while
 * the alpha field and slider must stay apart.
 */
#include "core/terrain/brush_tool_bar.h"

#include <gtest/gtest.h>

#include "support/fake_edit.h"
#include "support/fake_slider.h"

namespace quarnel {
namespace {

using testing::FakeEdit;
using testing::FakeSlider;

// The logic object is declared last because members are constructed in order and it takes the
// values and controls as arguments. The starting texts are assigned to Text directly, so SetText
// is not involved.
struct ToolBar {
    tToolValues Tools;
    FakeSlider SizeSlider{0, BrushToolBar::kSizeMaximum, 2};
    FakeEdit SizeField;
    FakeSlider AlphaSlider{0, BrushToolBar::kAlphaMaximum, 100};
    FakeEdit AlphaField;
    BrushToolBar Logic{Tools, SizeSlider, SizeField, AlphaSlider, AlphaField};
    ToolBar() {
        SizeField.Text = "2";
        AlphaField.Text = "100";
    }
};

TEST(BrushToolBar, TheSizeFieldClampsTo0Through21) {
    struct Case {
        const char* Typed;
        const char* Shown;
        float Size;
    };
    for (const Case c : {Case{"25", "21", 21}, Case{"-3", "0", 0}, Case{"7", "7", 7}, Case{"21", "21", 21}}) {
        ToolBar t;
        t.SizeField.SetText(c.Typed);
        EXPECT_EQ(t.SizeField.Text, c.Shown) << c.Typed;
        EXPECT_EQ(t.Tools.BrushSize, c.Size) << c.Typed;
        EXPECT_EQ(t.SizeSlider.Position, int(c.Size)) << c.Typed;
        EXPECT_EQ(t.SizeField.Color, kEditValid);
    }
}

TEST(BrushToolBar, ASizeFieldThatIsNotANumberTurnsLightRedAndKeepsTheSize) {
    ToolBar t;
    t.SizeField.SetText("big");
    EXPECT_EQ(t.SizeField.Color, (EditColor{255, 192, 192}));
    EXPECT_EQ(t.Tools.BrushSize, 2);
    t.SizeField.SetText("4");
    EXPECT_EQ(t.SizeField.Color, kEditValid);
    EXPECT_EQ(t.Tools.BrushSize, 4);
}

TEST(BrushToolBar, ARealSizeSurvivesOnlyWhileItRoundsToTheSliderPosition) {
    ToolBar t;
    t.SizeField.SetText("1.5");  // rounds to 2, the slider's position
    EXPECT_EQ(t.Tools.BrushSize, 1.5f);
    EXPECT_EQ(t.SizeField.Text, "1.5");
    t.SizeField.SetText("5.25");  // moves the slider, whose handler sets the whole number
    EXPECT_EQ(t.SizeSlider.Position, 5);
    EXPECT_EQ(t.Tools.BrushSize, 5);
    EXPECT_EQ(t.SizeField.Text, "5");
}

TEST(BrushToolBar, TheSizeSliderSetsSizeAndField) {
    ToolBar t;
    t.SizeSlider.SetPosition(13);
    EXPECT_EQ(t.Tools.BrushSize, 13);
    EXPECT_EQ(t.SizeField.Text, "13");
}

TEST(BrushToolBar, TheAlphaFieldClampsAndMovesTheSlider) {
    struct Case {
        const char* Typed;
        const char* Shown;
        int Position;
        float Alpha;
    };
    // 55.6 shows that the controls may differ in precision: the slider takes the rounded 56 while
    // alpha stays 0.556, not 0.56, and the text is kept.
    for (const Case c : {Case{"150", "100", 100, 1}, Case{"-1", "0", 0, 0}, Case{"55.6", "55.6", 56, 0.556f}}) {
        ToolBar t;
        t.AlphaField.SetText(c.Typed);
        EXPECT_EQ(t.AlphaField.Text, c.Shown) << c.Typed;
        EXPECT_EQ(t.AlphaSlider.Position, c.Position) << c.Typed;
        EXPECT_EQ(t.Tools.BrushAlpha, c.Alpha) << c.Typed;
    }
    ToolBar t;
    t.AlphaField.SetText("x");
    EXPECT_EQ(t.AlphaField.Color, (EditColor{255, 192, 192}));
    EXPECT_EQ(t.Tools.BrushAlpha, 1);
}

TEST(BrushToolBar, TheAlphaControlsDoNotReactToEachOther) {
    ToolBar t;
    t.AlphaField.SetText("x");  // light red
    t.AlphaSlider.SetPosition(40);
    EXPECT_EQ(t.AlphaField.Text, "40");
    EXPECT_EQ(t.Tools.BrushAlpha, 0.4f);
    // The field's handler did not run on the slider's text: it would have turned the field white.
    EXPECT_EQ(t.AlphaField.Color, (EditColor{255, 192, 192}));
}

TEST(BrushToolBar, AlphaHandlersDoNothingWhileAlphaIsUpdating) {
    ToolBar t;
    // The mark for an update in progress is a value of BrushAlpha itself, so the test can set it
    // by hand. Both handlers must then leave the other control and the mark alone.
    t.Tools.BrushAlpha = BrushToolBar::kAlphaUpdating;
    t.AlphaField.SetText("20");
    EXPECT_EQ(t.AlphaSlider.Position, 100);
    t.AlphaSlider.SetPosition(30);
    EXPECT_EQ(t.AlphaField.Text, "20");
    EXPECT_EQ(t.Tools.BrushAlpha, BrushToolBar::kAlphaUpdating);
}

}  // namespace
}  // namespace quarnel
