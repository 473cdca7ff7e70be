/*
 * Checks how the light panel turns edits of level heights, colours and sun settings into a
 * recoloured map. Edits reach Logic through the fake fields or its own methods; it writes
 * Map.Light and calls the redraw callback, which the tests count. Two conditions decide whether an
 * edit relights: the levels in use must be valid, and for most settings automatic application must
 * be on. Later tests cover relighting a large grid through LongWork, and loading and saving
 * presets.
 */
#include "core/terrain/heightbased_light_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/data/tree_manager.h"
#include "support/fake_edit.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

// Logic holds pointers to the fields and callbacks that capture this, so a Window has to stay
// where it was built. The map is a flat 3 by 3 grid at height 50, and its light starts at {1, 1,
// 1, 0}, a marker that shows whether a cell has been recoloured.
struct Window {
    TMap Map;
    std::array<testing::FakeEdit, kLightingLevels> Fields;
    int Redraws = 0;
    HeightBasedLightPanel Logic;

    Window()
        : Logic({&Fields[0], &Fields[1], &Fields[2], &Fields[3], &Fields[4], &Fields[5], &Fields[6]},
                [this]() -> TMap& { return Map; }, [this] { ++Redraws; }) {
        const char* texts[] = {"-40", "0", "100", "200", "400", "700", "1000"};
        for (int i = 0; i < kLightingLevels; ++i) Fields[i].Text = texts[i];
        Map.SetSize(3, 3);
        Map.Clear();
        std::fill(Map.Heights.begin(), Map.Heights.end(), 50.0f);
        for (auto& light : Map.Light) light = {1, 1, 1, 0};
    }
    // Height 50 is midway between level 1 at 0 and level 2 at 100, so the centre cell gets the
    // mean of their colours. With level 2 at (255, 192, 32), that mean is (255, 224, 16).
    bool Lit() const { return Map.Light[4] == tLightColor{255, 224, 16, 0}; }
};

TEST(HeightBasedLightPanel, AnInvalidLevelTurnsLightRedAndBlocksRelighting) {
    Window w;
    // -10 is below level 1's height of 0, which breaks the rising order of the levels.
    w.Fields[2].SetText("-10");
    EXPECT_EQ(w.Fields[2].Color, (EditColor{255, 192, 192}));
    EXPECT_FALSE(w.Logic.LevelValid(2));
    EXPECT_FALSE(w.Lit());
    w.Logic.AutoApplyToggled(true);
    w.Logic.UpdateLightmap();
    EXPECT_FALSE(w.Lit());
    EXPECT_EQ(w.Redraws, 0);
}

TEST(HeightBasedLightPanel, AValidLevelChangeRelightsEvenWithoutAutomaticApplication) {
    Window w;
    w.Fields[2].SetText("-10");
    // The count of one redraw below also shows that the invalid text before this one relit
    // nothing.
    w.Fields[2].SetText("100");
    EXPECT_EQ(w.Fields[2].Color, kEditValid);
    EXPECT_TRUE(w.Lit());
    EXPECT_EQ(w.Redraws, 1);
}

TEST(HeightBasedLightPanel, OnlyLevelsInUseBlockRelighting) {
    Window w;
    // The argument is a zero-based choice, so 2 means three levels. Level 5 is then out of use,
    // and its 50, below level 4's 400, cannot block the colouring.
    w.Logic.LevelCountChosen(2);  // three levels
    w.Fields[5].SetText("50");
    EXPECT_FALSE(w.Logic.LevelValid(5));
    w.Logic.ColorizeHeightbased(0, 0, 3, 3);
    EXPECT_EQ(w.Map.Light[4], (tLightColor{255, 224, 16, 0}));
}

TEST(HeightBasedLightPanel, ChangesRelightOnlyWhileAutomaticApplicationIsOn) {
    Window w;
    // The new colour is stored although nothing is relit yet; it shows up in the centre cell once
    // automatic application is switched on.
    w.Logic.LevelColorChosen(1, RgbColor(0, 0, 0));
    w.Logic.SunAndSkyToggled(false);
    EXPECT_EQ(w.Redraws, 0);
    w.Logic.AutoApplyToggled(true);  // relights at once
    EXPECT_EQ(w.Redraws, 1);
    EXPECT_EQ(w.Map.Light[4], (tLightColor{128, 96, 16, 0}));  // halfway between black and (255, 192, 32)
    // The sun and sky model is off here, yet picking a direction still relights.
    w.Logic.SunDirectionPicked(40, 40);
    EXPECT_EQ(w.Redraws, 2);
    w.Logic.AutoApplyToggled(false);
    w.Logic.SkyLightChosen(0);
    EXPECT_EQ(w.Redraws, 2);
}

TEST(HeightBasedLightPanel, AHeightStrokeRelightsItsRegionWhenAutomatic) {
    Window w;
    w.Logic.HeightStroke({0, 0, 1, 1});
    EXPECT_EQ(w.Map.Light[0], (tLightColor{1, 1, 1, 0}));
    w.Logic.AutoApplyToggled(true);
    // Switching automatic application on has just relit the whole grid, so the marker colour is
    // put back to show which cells the stroke touches: cell 0 changes and its neighbour does not.
    for (auto& light : w.Map.Light) light = {1, 1, 1, 0};
    w.Logic.HeightStroke({0, 0, 1, 1});
    EXPECT_EQ(w.Map.Light[0], (tLightColor{255, 224, 16, 0}));
    EXPECT_EQ(w.Map.Light[1], (tLightColor{1, 1, 1, 0}));
}

TEST(HeightBasedLightPanel, AWholeGridIsRelitBesideTheGridByTheLongWorkAndPutInWhenItReturns) {
    Window w;
    w.Map.SetSize(300, 200);
    w.Map.Clear();
    for (std::size_t i = 0; i < w.Map.Heights.size(); ++i) {
        // Heights run from -50 to 926 and the fourth light component differs from cell to cell, so
        // a misplaced cell or a lost fourth component would fail the comparison with the expected
        // light.
        w.Map.Heights[i] = static_cast<float>(i % 977) - 50;
        w.Map.Light[i] = {1, 2, 3, static_cast<std::uint8_t>(i)};
    }
    // This has to come before the expected map is made, because that map is lit with the panel's
    // current settings.
    w.Logic.SunAndSkyToggled(true);  // no relighting: automatic application is off
    TMap expected = w.Map;
    UpdateLightmap(expected, w.Logic.Settings());
    const std::vector<tLightColor> before = w.Map.Light;

    int longWorks = 0;
    bool gridKept = false;
    // Runs the work on another thread and waits for it. The grid is compared after the work has
    // ended but before this function returns, so the result must still be held elsewhere at that
    // point and be copied in afterwards.
    w.Logic.LongWork = [&](const std::function<void()>& work) {
        ++longWorks;
        std::thread worker(work);
        worker.join();
        gridKept = w.Map.Light == before;
    };
    w.Logic.UpdateLightmap();
    EXPECT_EQ(longWorks, 1);
    EXPECT_TRUE(gridKept) << "the grid stays as it was until the work is done";
    EXPECT_EQ(w.Map.Light, expected.Light) << "the colours are those of the relighting in place";
    EXPECT_EQ(w.Redraws, 1);

    // A stroke's region is relit in place, and nothing runs while a level is invalid.
    w.Logic.AutoApplyToggled(true);
    w.Logic.HeightStroke({0, 0, 5, 5});
    w.Fields[2].SetText("-10");
    w.Logic.UpdateLightmap();
    EXPECT_EQ(longWorks, 2) << "switching automatic application on relit the whole grid once";
}

TEST(HeightBasedLightPanel, APresetFillsTheFieldsKeepsThemRisingAndRelights) {
    Window w;
    tLightingPreset preset;
    // Only two levels are given. The other fields hold 100 to 1000, none above 1500, so each is
    // raised to 100 more than the one before it: 1600, 1700 and so on up to 2000.
    preset.Levels = {{-100, RgbColor(0, 0, 0)}, {1500, RgbColor(200, 100, 50)}};
    preset.SunAndSky = true;
    preset.SunDirection = {0, 0, 1};
    w.Logic.PresetChosen(preset);
    const float heights[] = {-100, 1500, 1600, 1700, 1800, 1900, 2000};
    for (int i = 0; i < kLightingLevels; ++i) {
        EXPECT_EQ(w.Fields[i].Text, FormatSingle(heights[i])) << i;
        EXPECT_TRUE(w.Logic.LevelValid(i)) << i;
    }
    EXPECT_EQ(w.Logic.Settings().LevelCount, 2);
    EXPECT_EQ(w.Logic.Settings().LevelColors[1], RgbColor(200, 100, 50));
    EXPECT_EQ(w.Logic.Settings().LevelColors[2], RgbColor(255, 192, 32));  // rows after it keep their colours
    EXPECT_TRUE(w.Logic.Settings().SunAndSky);
    // Seven fields were rewritten, but the preset relights once, and does so with automatic
    // application off.
    EXPECT_EQ(w.Redraws, 1);
    tLightingSettings expected;
    expected.LevelHeights = {-100, 1500, 1600, 1700, 1800, 1900, 2000};
    expected.LevelColors[0] = RgbColor(0, 0, 0);
    expected.LevelColors[1] = RgbColor(200, 100, 50);
    expected.LevelCount = 2;
    expected.SunAndSky = true;
    expected.SunDirection = {0, 0, 1};
    TMap lit = w.Map;
    UpdateLightmap(lit, expected);
    EXPECT_EQ(w.Map.Light, lit.Light);
    // Guards the comparison above, which works on a copy of the same map and could also match if
    // neither side had been relit.
    EXPECT_NE(w.Map.Light[4], (tLightColor{1, 1, 1, 0}));
}

TEST(HeightBasedLightPanel, APresetWithoutLevelsKeepsTheFieldsAndSetsTheLightingModel) {
    Window w;
    // Choice 3 means four levels, a count the preset must leave alone because it brings no levels
    // of its own.
    w.Logic.LevelCountChosen(3);
    tLightingPreset preset;
    preset.SkyLight = RgbColor(1, 2, 3);
    w.Logic.PresetChosen(preset);
    EXPECT_EQ(w.Fields[0].Text, "-40");
    EXPECT_EQ(w.Logic.Settings().LevelCount, 4);
    EXPECT_FALSE(w.Logic.Settings().SunAndSky);
    EXPECT_EQ(w.Logic.Settings().SkyLight, RgbColor(1, 2, 3));
    // The sky light does not tint the result while sun and sky is off, so the plain level colours
    // are expected.
    EXPECT_TRUE(w.Lit());
}

TEST(HeightBasedLightPanel, SavesThePresetUnderItsTrimmedNameUnlessANameOrALevelIsWrong) {
    Window w;
    testing::TempFolder home;
    const std::filesystem::path file = home / "UserLighting.txt";
    tLightingPresets presets;
    // A name of blanks is empty once trimmed and is refused with a message; an empty optional
    // means the preset was saved.
    EXPECT_EQ(w.Logic.SavePreset("  ", file, presets), std::optional<std::string>("Please enter a name for the preset."));
    w.Fields[2].SetText("-10");
    EXPECT_EQ(w.Logic.SavePreset("Mine", file, presets),
              std::optional<std::string>("The level heights are not valid; correct the marked fields first."));
    EXPECT_TRUE(presets.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    w.Fields[2].SetText("100");
    // Success has two effects, checked below: the preset is added to the list under the trimmed
    // name, and the file is written.
    EXPECT_EQ(w.Logic.SavePreset(" Mine ", file, presets), std::nullopt);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0], PresetFromSettings("Mine", w.Logic.Settings()));
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quarnel
