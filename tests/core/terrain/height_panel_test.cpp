/*
 * Drives the height panel's logic through fake edit fields and a fake slider, then checks that the
 * tool values, the field texts and the slider position agree. Input goes in through SetText,
 * SetPosition or a direct call on Logic, and the results are read back from Tools and the fakes.
 * Every test builds a fresh Panel with a range of -40 to 1000, so slider position p stands for the
 * height -40 + p / 1000 * 1040.
 */
#include "core/terrain/height_panel.h"

#include <gtest/gtest.h>

#include "core/data/tree_manager.h"
#include "support/fake_edit.h"
#include "support/fake_slider.h"

namespace quarnel {
namespace {

using testing::FakeEdit;
using testing::FakeSlider;

// Logic is built from the tool values and the fakes, so they must be declared above it: members
// are initialized in declaration order. The texts are then written straight into Text to match the
// range the tools start with.
struct Panel {
    tToolValues Tools;
    FakeEdit Minimum, Maximum, Current;
    FakeSlider Slider{0, HeightPanel::kSliderMaximum, 0};
    HeightPanel Logic{Tools, Minimum, Maximum, Current, Slider};
    Panel() {
        Minimum.Text = "-40";
        Maximum.Text = "1000";
        Current.Text = "-40";
    }
};

TEST(HeightPanel, MovingTheSliderSetsTheCurrentHeightWithinTheRange) {
    Panel p;
    // Half of the slider's travel is half of the 1040 wide range: -40 + 520 = 480.
    p.Slider.SetPosition(500);
    EXPECT_EQ(p.Tools.CurrentHeight, 480);
    EXPECT_EQ(p.Current.Text, FormatSingle(480));
    EXPECT_EQ(p.Slider.Position, 500);
}

TEST(HeightPanel, TypingACurrentHeightMovesTheSliderWithoutFeedingBack) {
    Panel p;
    p.Current.SetText("123.4");
    EXPECT_EQ(p.Tools.CurrentHeight, 123.4f);
    EXPECT_EQ(p.Slider.Position, 157);  // round(163.4 / 1040 * 1000)
    EXPECT_EQ(p.Current.Text, "123.4");  // the slider's handler did not rewrite it
}

TEST(HeightPanel, ACurrentHeightOutsideTheRangeWidensIt) {
    Panel p;
    p.Current.SetText("2000");
    EXPECT_EQ(p.Tools.MaximumHeight, 2000);
    EXPECT_EQ(p.Maximum.Text, FormatSingle(2000));
    EXPECT_EQ(p.Slider.Position, 1000);
    p.Current.SetText("-100");
    EXPECT_EQ(p.Tools.MinimumHeight, -100);
    EXPECT_EQ(p.Minimum.Text, FormatSingle(-100));
    EXPECT_EQ(p.Slider.Position, 0);
}

TEST(HeightPanel, AMinimumAboveTheMaximumMovesTheMaximumUp) {
    Panel p;
    // 1500 is above the maximum of 1000, so the range collapses to the single height 1500 and the
    // current height of -40 is clamped to it.
    p.Minimum.SetText("1500");
    EXPECT_EQ(p.Tools.MinimumHeight, 1500);
    EXPECT_EQ(p.Tools.MaximumHeight, 1500);
    EXPECT_EQ(p.Maximum.Text, FormatSingle(1500));
    EXPECT_EQ(p.Tools.CurrentHeight, 1500);
    EXPECT_EQ(p.Current.Text, FormatSingle(1500));
    EXPECT_EQ(p.Slider.Position, 0);  // an empty range leaves the slider alone
}

TEST(HeightPanel, AMaximumBelowTheMinimumMovesTheMinimumDown) {
    Panel p;
    p.Current.SetText("500");
    p.Maximum.SetText("-50");
    EXPECT_EQ(p.Tools.MinimumHeight, -50);
    EXPECT_EQ(p.Minimum.Text, FormatSingle(-50));
    EXPECT_EQ(p.Tools.MaximumHeight, -50);
    EXPECT_EQ(p.Tools.CurrentHeight, -50);
}

TEST(HeightPanel, NarrowingTheRangePullsTheCurrentHeightIn) {
    Panel p;
    p.Current.SetText("900");
    p.Maximum.SetText("600");
    EXPECT_EQ(p.Tools.CurrentHeight, 600);
    EXPECT_EQ(p.Current.Text, FormatSingle(600));
    EXPECT_EQ(p.Slider.Position, 1000);
    p.Minimum.SetText("100");
    EXPECT_EQ(p.Tools.CurrentHeight, 600);
    EXPECT_EQ(p.Slider.Position, 1000);
    // The slider follows both narrowed ends: (350 - 100) / (600 - 100) * 1000 = 500.
    p.Current.SetText("350");
    EXPECT_EQ(p.Slider.Position, 500);
}

TEST(HeightPanel, IgnoresTextsThatAreNotNumbers) {
    Panel p;
    // "12x" starts with a number, and "nan" and "inf" are accepted by parsers such as strtof, so a
    // plain conversion would not reject these three.
    for (const char* text : {"", "abc", "12x", "nan", "inf"}) {
        p.Minimum.SetText(text);
        p.Maximum.SetText(text);
        p.Current.SetText(text);
    }
    EXPECT_EQ(p.Tools.MinimumHeight, -40);
    EXPECT_EQ(p.Tools.MaximumHeight, 1000);
    EXPECT_EQ(p.Tools.CurrentHeight, -40);
    EXPECT_EQ(p.Slider.Position, 0);
}

TEST(HeightPanel, ShowsTheHeightRangeOfAReadTerrain) {
    Panel p;
    p.Current.SetText("60");
    // The current height of 60 lies inside the new range and is kept; only its slider position
    // moves, from 96 to 62.
    p.Logic.HeightRangeChanged(-100, 2500);
    EXPECT_EQ(p.Minimum.Text, FormatSingle(-100));
    EXPECT_EQ(p.Maximum.Text, FormatSingle(2500));
    EXPECT_EQ(p.Tools.MinimumHeight, -100);
    EXPECT_EQ(p.Tools.MaximumHeight, 2500);
    EXPECT_EQ(p.Tools.CurrentHeight, 60);
    EXPECT_EQ(p.Slider.Position, 62);  // round(160 / 2600 * 1000) = round(61.54)
}

TEST(HeightPanel, APickedHeightBecomesTheCurrentHeight) {
    Panel p;
    p.Logic.ShowPickedHeight(1200.5f);
    EXPECT_EQ(p.Tools.CurrentHeight, 1200.5f);
    EXPECT_EQ(p.Current.Text, FormatSingle(1200.5f));
    EXPECT_EQ(p.Tools.MaximumHeight, 1200.5f);
    EXPECT_EQ(p.Slider.Position, 1000);
}

}  // namespace
}  // namespace quarnel
