/*
 * Checks that the colour strips, the three number fields and the shared brush colour stay in step.
 * A press, a typed text or a chosen colour goes into the panel, and the tests read the colour back
 * along with the texts and the number of writes.
 */
#include "core/terrain/color_panel.h"

#include <gtest/gtest.h>

#include "support/fake_edit.h"

namespace quarnel {
namespace {

// Counts the texts the panel writes.
class CountingEdit : public testing::FakeEdit {
public:
    // The panel sees this class as an edit field, so its writes are counted before the fake
    // handles them. Texts the test sets are counted too; direct assignments to Text are not.
    void SetText(std::string_view text) override {
        ++Writes;
        FakeEdit::SetText(text);
    }
    int Writes = 0;
};

struct Panel {
    tToolValues Tools;
    CountingEdit Red, Green, Blue;
    int Shown = 0;
    ColorPanel Logic{Tools, Red, Green, Blue, [this] { ++Shown; }};
    Panel() { Red.Text = Green.Text = Blue.Text = "0"; }
};

TEST(ColorPanel, StripsSetTheirChannelFromThePointerPosition) {
    struct Case {
        int Channel, P;
        std::uint32_t Color;
    };
    // Positions are scaled to the colour range, 100 giving 133, and clamped to 0 and 255 beyond
    // the ends.
    for (const Case c : {Case{0, 100, RgbColor(133, 0, 0)}, Case{1, 191, RgbColor(0, 254, 0)},
                         Case{2, 500, RgbColor(0, 0, 255)}, Case{0, -7, RgbColor(0, 0, 0)}}) {
        Panel p;
        p.Logic.StripPressed(c.Channel, c.P);
        EXPECT_EQ(p.Tools.BrushColor, c.Color) << c.Channel << " " << c.P;
        EXPECT_EQ(p.Red.Text, std::to_string(ColorChannel(c.Color, 0)));
        EXPECT_EQ(p.Green.Text, std::to_string(ColorChannel(c.Color, 1)));
        EXPECT_EQ(p.Blue.Text, std::to_string(ColorChannel(c.Color, 2)));
        EXPECT_GE(p.Shown, 1);
    }
}

TEST(ColorPanel, UpdateColorWritesOnlyTheFieldsThatDiffer) {
    Panel p;
    p.Logic.StripPressed(1, 30);
    EXPECT_EQ(p.Green.Text, "40");
    EXPECT_EQ(p.Red.Writes, 0);
    EXPECT_EQ(p.Blue.Writes, 0);
    EXPECT_EQ(p.Green.Writes, 1);
}

TEST(ColorPanel, FieldsTakeIntegersFrom0To255AndIgnoreOtherTexts) {
    Panel p;
    p.Blue.SetText("77");
    EXPECT_EQ(p.Tools.BrushColor, RgbColor(0, 0, 77));
    for (const char* text : {"256", "-1", "abc", "7.5", ""}) {
        p.Blue.SetText(text);
        EXPECT_EQ(p.Tools.BrushColor, RgbColor(0, 0, 77)) << text;
    }
    // Spaces and leading zeros are accepted, and the field is then rewritten as the plain number.
    p.Red.SetText(" 007 ");
    EXPECT_EQ(p.Tools.BrushColor, RgbColor(7, 0, 77));
    EXPECT_EQ(p.Red.Text, "7");
}

TEST(ColorPanel, APickedOrChosenColourFillsAllThreeFields) {
    Panel p;
    p.Logic.SetBrushColor(RgbColor(12, 34, 56));
    EXPECT_EQ(p.Tools.BrushColor, RgbColor(12, 34, 56));
    EXPECT_EQ(p.Red.Text, "12");
    EXPECT_EQ(p.Green.Text, "34");
    EXPECT_EQ(p.Blue.Text, "56");
}

}  // namespace
}  // namespace quarnel
