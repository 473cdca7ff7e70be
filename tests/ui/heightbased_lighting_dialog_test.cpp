/*
 * Operates the height-based light window as a user would and compares the editor's grid with one
 * lit by UpdateLightmap from the settings expected at that point. The fixture gives the grid a
 * marker colour first, so a test can also tell that no relighting took place. Typing a valid
 * level, entering a level field or choosing a preset relights at once, while the sun controls,
 * colours and radio buttons wait for automatic application. The colour and preset name questions
 * are replaced through the window's ChooseColor and AskPresetName hooks.
 */
#include "ui/terrain/heightbased_lighting_dialog.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor_fixture.h"
#include "progress_watch.h"
#include "qt_printers.h"
#include "core/terrain/color_value.h"
#include "ui/platform/press_frame.h"

namespace quarnel {
namespace {

struct LightingWindow : testing::EditorWindowTest {
    THeightBasedLight* lighting = nullptr;

    // The editor after start-up with a 4 by 4 grid of rising heights, all unlit, and the window shown
    // from its menu entry.
    void SetUp() override {
        // Start creates the window through which Terrain() reaches the map, so it has to come
        // first.
        Start();
        TMap& terrain = Terrain();
        terrain.SetSize(4, 4);
        terrain.Clear();
        // The heights run from -100 to 1100 in steps of 80, so some vertices lie below the lowest
        // start level, -40, and one above the highest, 1000.
        for (int i = 0; i < 16; ++i) terrain.Heights[i] = -100.0f + 80.0f * i;
        Unlight();
        Entry(CommandId::AutomaticLighting)->trigger();
        lighting = window->LightingWindow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(lighting, nullptr);
    }
    TMap& Terrain() { return window->State().Session.Terrain; }
    // This colour marks a vertex as not yet relit. Lighting leaves the fourth byte alone, so the 9
    // turns up again in the colours expected after relighting.
    void Unlight() { std::fill(Terrain().Light.begin(), Terrain().Light.end(), tLightColor{1, 2, 3, 9}); }
    bool Unlit() const {
        const auto& light = window->State().Session.Terrain.Light;
        return std::all_of(light.begin(), light.end(), [](const tLightColor& c) { return c == tLightColor{1, 2, 3, 9}; });
    }
    // The grid as the core lights it with `settings`.
    std::vector<tLightColor> LitWith(const tLightingSettings& settings) {
        // Lighting a copy leaves the editor's grid as it is, and the copy brings along the fourth
        // bytes that lighting keeps.
        TMap copy = Terrain();
        UpdateLightmap(copy, settings);
        return copy.Light;
    }
    static QColor Background(QLineEdit* field) { return field->palette().color(QPalette::Base); }
    // Where a marker's centre is within its picture.
    static QPoint MarkerCentre(QWidget* marker, QWidget* picture) { return marker->pos() - picture->pos() + QPoint(5, 5); }
};

TEST_F(LightingWindow, OpensModelessWithTheStartValues) {
    EXPECT_TRUE(lighting->isVisible());
    EXPECT_FALSE(lighting->isModal());
    EXPECT_EQ(lighting->windowTitle(), QStringLiteral("Height-based light"));
    const char* texts[] = {"-40", "0", "100", "200", "400", "700", "1000"};
    for (int i = 0; i < kLightingLevels; ++i) {
        EXPECT_EQ(lighting->LevelField(i)->text(), QString::fromLatin1(texts[i]));
        EXPECT_TRUE(lighting->LevelField(i)->isEnabled());
    }
    // The button's index is that of the last level in use, so 6 means all seven.
    EXPECT_TRUE(lighting->LevelButton(6)->isChecked());
    EXPECT_EQ(lighting->SunAndSkyBox()->text(), QStringLiteral("Enable sun && sky light"));
    EXPECT_FALSE(lighting->SunAndSkyBox()->isChecked());
    EXPECT_FALSE(lighting->AutoApplyBox()->isChecked());
    EXPECT_FALSE(lighting->SunDirectionPicture()->isEnabled());
    EXPECT_FALSE(lighting->HeightMarker()->isEnabled());
    EXPECT_FALSE(lighting->LightPanel(1)->isEnabled());
    EXPECT_EQ(lighting->SunDirectionPicture()->size(), QSize(80, 80));
    EXPECT_EQ(lighting->DirectionMarker()->size(), QSize(11, 11));
    // The start sun (0.8, 0, 0.6).
    EXPECT_EQ(MarkerCentre(lighting->DirectionMarker(), lighting->SunDirectionPicture()), QPoint(71, 40));
    EXPECT_EQ(MarkerCentre(lighting->HeightMarker(), lighting->SunHeightPicture()), QPoint(16, 32));
    EXPECT_TRUE(Unlit());
}

TEST_F(LightingWindow, ALevelThatDoesNotRiseTurnsLightRedAndBlocksRelightingUntilCorrected) {
    // -10 is not above the 0 of level 1, so row 2 is marked and row 1 stays white.
    lighting->LevelField(2)->setText(QStringLiteral("-10"));
    EXPECT_EQ(Background(lighting->LevelField(2)), QColor(255, 192, 192));
    EXPECT_EQ(Background(lighting->LevelField(1)), QColor(255, 255, 255));
    EXPECT_TRUE(Unlit());
    // With levels in order, switching this on would relight the grid at once; the wrong level
    // holds that back.
    lighting->AutoApplyBox()->setChecked(true);
    EXPECT_TRUE(Unlit());
    lighting->AutoApplyBox()->setChecked(false);
    // Automatic application is off again, so the relighting checked below comes from the corrected
    // text alone.
    lighting->LevelField(2)->setText(QStringLiteral("150"));
    EXPECT_EQ(Background(lighting->LevelField(2)), QColor(255, 255, 255));
    tLightingSettings expected;
    // Vertex 3, at height 140, shows the change: it lay between the levels 100 and 200 and now
    // lies between 0 and 150.
    expected.LevelHeights[2] = 150;
    EXPECT_EQ(Terrain().Light, LitWith(expected));
    // Height -20 lies halfway between -40 and 0; the fourth byte stays.
    EXPECT_EQ(Terrain().Light[1], (tLightColor{192, 255, 0, 9}));
}

TEST_F(LightingWindow, EnteringAValidLevelFieldRelightsTheWholeGridButReturningToTheWindowDoesNot) {
    // The event is sent by hand because its reason decides the outcome: focus that returns with
    // the window must not relight, focus by Tab must.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(lighting->LevelField(4), &back);
    EXPECT_TRUE(Unlit());
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(lighting->LevelField(4), &focus);
    EXPECT_EQ(Terrain().Light, LitWith(tLightingSettings{}));
}

TEST_F(LightingWindow, RelightingThatTakesLongRunsOffTheWindowsThreadBehindAProgressDialog) {
    EditorState& state = window->State();
    // The replacement below calls this copy; calling state.LongTask from there would call itself
    // without end.
    const auto saving = state.LongTask;
    std::vector<std::string> captions;
    std::thread::id litOn;
    // The editor's own long-task rule, with the work slowed down as on a grid far larger than this one.
    state.LongTask = [&](const std::string& caption, const std::function<void()>& work) {
        captions.push_back(caption);
        saving(caption, [&] {
            // The delay sits inside the work handed on, so it holds up the thread that does the
            // lighting, and litOn records which thread that is.
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
            litOn = std::this_thread::get_id();
            work();
        });
    };
    const testing::ProgressWatch progress(700);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(lighting->LevelField(4), &focus);
    // The replacement refers to locals of this test, while the window lives until TearDown, so the
    // original is put back before they go.
    state.LongTask = saving;
    EXPECT_EQ(captions, std::vector<std::string>{"Lighting terrain..."});
    EXPECT_EQ(progress.Text, QStringLiteral("Lighting terrain..."));
    EXPECT_TRUE(progress.Modal) << "the map cannot be changed meanwhile";
    EXPECT_NE(litOn, std::this_thread::get_id());
    EXPECT_EQ(Terrain().Light, LitWith(tLightingSettings{}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LightingWindow, AChosenPresetFillsTheWindowAndRelightsAsTheCoreDoes) {
    const tLightingPresets& presets = window->State().Files.LightingPresets;
    lighting->LoadPresetClick();
    const QList<QAction*> entries = lighting->PresetMenu()->actions();
    // The menu lists the presets in their own order, which lets the position of "Desert" among the
    // presets pick its entry below.
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(presets.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i]->text().toStdString(), presets[i].Name);
    const auto desert = std::find_if(presets.begin(), presets.end(), [](const auto& p) { return p.Name == "Desert"; });
    ASSERT_NE(desert, presets.end());
    // The copying below reads five levels, so a preset of another length has to stop the test
    // here.
    ASSERT_EQ(desert->Levels.size(), 5u);
    entries[desert - presets.begin()]->trigger();
    lighting->PresetMenu()->hide();

    tLightingSettings expected;
    expected.LevelCount = 5;
    for (int i = 0; i < 5; ++i) {
        expected.LevelHeights[i] = desert->Levels[i].Height;
        expected.LevelColors[i] = desert->Levels[i].Color;
    }
    // The preset fills rows 0 to 4. Of the two rows after it, row 5 goes from its start value 700
    // to 900 and row 6 keeps 1000.
    expected.LevelHeights[5] = 900;  // the rows after the preset's stay above its last level
    expected.LevelHeights[6] = 1000;
    expected.SunAndSky = true;
    expected.SunDirection = desert->SunDirection;
    expected.SunLight = desert->SunLight;
    expected.SkyLight = desert->SkyLight;
    expected.TopLight = desert->TopLight;
    EXPECT_EQ(Terrain().Light, LitWith(expected));
    // Automatic application has been off throughout, so choosing the preset was enough to relight
    // the grid.
    EXPECT_FALSE(Unlit());

    EXPECT_EQ(lighting->LevelField(3)->text().toStdString(), FormatSingle(400));
    EXPECT_TRUE(lighting->LevelButton(4)->isChecked());
    EXPECT_TRUE(lighting->LevelField(4)->isEnabled());
    EXPECT_FALSE(lighting->LevelField(5)->isEnabled());
    EXPECT_TRUE(lighting->SunAndSkyBox()->isChecked());
    EXPECT_TRUE(lighting->SunDirectionPicture()->isEnabled());
    EXPECT_TRUE(lighting->LightPanel(0)->isEnabled());
    const auto& sun = desert->SunDirection;
    // A component from -1 to 1 is mapped to pixels 0 to 79 of the 80-pixel picture. For 0.8 that
    // is 0.9 * 79 = 71.1, so 71; for 0 it is 39.5, which nearbyint rounds to the even 40.
    const QPoint direction(int(std::nearbyint((sun[0] / 2 + 0.5) * 79)), int(std::nearbyint((sun[1] / 2 + 0.5) * 79)));
    EXPECT_EQ(MarkerCentre(lighting->DirectionMarker(), lighting->SunDirectionPicture()), direction);
}

TEST_F(LightingWindow, SunControlsAndColoursRelightOnlyWhileAutomaticApplicationIsOn) {
    std::vector<std::uint32_t> offered;
    // Takes the place of the colour dialog: it notes the colour offered as the current one and
    // always picks the same new one.
    lighting->ChooseColor = [&offered](std::uint32_t current) -> std::optional<std::uint32_t> {
        offered.push_back(current);
        return RgbColor(10, 20, 30);
    };
    QTest::mouseClick(lighting->LevelColorPanel(0), Qt::LeftButton);
    ASSERT_EQ(offered, std::vector<std::uint32_t>{RgbColor(128, 255, 0)});
    EXPECT_EQ(lighting->Logic().Settings().LevelColors[0], RgbColor(10, 20, 30));
    // The new colour is already in the settings, but the grid waits for automatic application.
    EXPECT_TRUE(Unlit());

    lighting->SunAndSkyBox()->setChecked(true);
    EXPECT_TRUE(lighting->SunHeightPicture()->isEnabled());
    EXPECT_TRUE(Unlit());
    // Switching the box on relights at once, with the colour and the sun setting changed before
    // it.
    lighting->AutoApplyBox()->setChecked(true);
    tLightingSettings expected;
    expected.LevelColors[0] = RgbColor(10, 20, 30);
    expected.SunAndSky = true;
    EXPECT_EQ(Terrain().Light, LitWith(expected));

    // The sun straight above the middle of the direction picture.
    QTest::mouseClick(lighting->SunDirectionPicture(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    // The middle of the picture is at 39.5, so a click on pixel 40 need not give exactly (0, 0,
    // 1). The direction is taken from the window and only its upward part is checked.
    expected.SunDirection = lighting->Logic().Settings().SunDirection;
    EXPECT_GT(expected.SunDirection[2], 0.99f);
    EXPECT_EQ(MarkerCentre(lighting->DirectionMarker(), lighting->SunDirectionPicture()), QPoint(40, 40));
    EXPECT_EQ(Terrain().Light, LitWith(expected));

    // Panel 1 belongs to the sky light and panel 0 to the sun light.
    QTest::mouseClick(lighting->LightPanel(1), Qt::LeftButton);
    EXPECT_EQ(lighting->Logic().Settings().SkyLight, RgbColor(10, 20, 30));
    expected.SkyLight = RgbColor(10, 20, 30);
    EXPECT_EQ(Terrain().Light, LitWith(expected));

    // No colour stands for a cancelled choice, which must leave the sun light at its start value.
    lighting->ChooseColor = [](std::uint32_t) -> std::optional<std::uint32_t> { return std::nullopt; };
    QTest::mouseClick(lighting->LightPanel(0), Qt::LeftButton);
    EXPECT_EQ(lighting->Logic().Settings().SunLight, RgbColor(255, 224, 0));
}

TEST_F(LightingWindow, ARadioButtonLimitsTheLevelsInUse) {
    // The button at index 2 puts levels 0 to 2 in use; the rows after them are disabled, and the
    // click itself does not relight.
    lighting->LevelButton(2)->click();
    EXPECT_EQ(lighting->Logic().Settings().LevelCount, 3);
    EXPECT_TRUE(lighting->LevelField(2)->isEnabled());
    EXPECT_FALSE(lighting->LevelField(3)->isEnabled());
    EXPECT_FALSE(lighting->LevelColorPanel(6)->isEnabled());
    EXPECT_TRUE(Unlit());
    // The typed level relights the grid with the three levels. Vertex 1, at height -20, now lies
    // 30/50 = 0.6 of the way from level 0 to level 1 instead of halfway.
    lighting->LevelField(0)->setText(QStringLiteral("-50"));
    tLightingSettings expected;
    expected.LevelCount = 3;
    expected.LevelHeights[0] = -50;
    EXPECT_EQ(Terrain().Light, LitWith(expected));
    // Every vertex above 100 gets the third colour.
    EXPECT_EQ(Terrain().Light[15], (tLightColor{255, 192, 32, 9}));
}

using LightingWindowLite = testing::EditorWindowTest;

// This test uses the plain fixture because the SetUp of LightingWindow starts the full
// configuration.
TEST_F(LightingWindowLite, TheSecondBuildOpensTheWindowToo) {
    Start(Features::Lite);
    QAction* entry = Entry(CommandId::AutomaticLighting);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(window->LightingWindow()->isVisible());
}

TEST_F(LightingWindow, SavePresetAppendsToTheUsersFileAndTheMenuListsItAtOnce) {
    EXPECT_TRUE(lighting->SavePresetButton()->isEnabled());
    // Sun and sky light starts switched off, so turning it on gives the saved preset a value that
    // differs from the default.
    lighting->SunAndSkyBox()->click();
    lighting->AskPresetName = [] { return std::optional<std::string>("Evening"); };
    lighting->SavePresetButton()->click();
    // The fixture also puts a file of this name in the program folder. Saving has to create the
    // one in the user folder, which does not exist until then.
    const std::filesystem::path file = userFolder / "UserLighting.txt";
    ASSERT_TRUE(std::filesystem::exists(file));
    lighting->LoadPresetClick();
    const QList<QAction*> entries = lighting->PresetMenu()->actions();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.back()->text(), QStringLiteral("Evening"));
    lighting->PresetMenu()->hide();
    // The list in memory gains the preset too, so the menu can show it without reading the files
    // again.
    EXPECT_EQ(window->State().Files.LightingPresets.back(),
              PresetFromSettings("Evening", lighting->Logic().Settings()));
    EXPECT_TRUE(window->State().Files.LightingPresets.back().SunAndSky);
    // The next start reads it after the shipped presets.
    RecordingSink sink;
    // Loading from both folders must give the saved preset as the last one, equal to the one in
    // memory.
    const tLightingPresets next = LoadLightingPresets(programFolder.Path(), sink, userFolder.Path());
    EXPECT_EQ(next.back(), window->State().Files.LightingPresets.back());
}

TEST_F(LightingWindow, SavePresetReportsANameItCannotSaveAndACancelDoesNothing) {
    // No name stands for a cancelled question. No answer is queued yet, so a message box at this
    // point would fail the test.
    lighting->AskPresetName = [] { return std::optional<std::string>(); };
    lighting->SavePresetButton()->click();
    lighting->AskPresetName = [] { return std::optional<std::string>("; not a name"); };
    // The refused name brings up exactly one box; TearDown fails the test if this answer is left
    // over.
    prompter.AnswerMessage(DialogButton::Ok);
    lighting->SavePresetButton()->click();
    EXPECT_EQ(prompter.Shown(),
              std::vector<std::string>{"Error: A preset name is one line of text that does not begin with \";\"."});
    // Neither the cancel nor the refused name may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(userFolder / "UserLighting.txt"));
}

}  // namespace
}  // namespace quarnel
