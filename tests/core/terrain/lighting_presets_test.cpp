/*
 * Exercises reading, merging and saving of lighting presets. Text goes through ReadPresetText into
 * a list, and lines a section cannot use end up as messages in a RecordingSink, so many tests
 * check the list and the messages together. The loading tests put shipped and user files into
 * temporary folders and check how their presets merge by name. The saving tests build a preset
 * from settings, write it and read it back, which holds reader and writer to one format.
 */
#include "core/terrain/lighting_presets.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

// Passes the text under the name "Lighting.txt", which the expected messages quote. The list is
// new on each call, but the sink belongs to the caller and collects messages over several calls.
tLightingPresets Read(std::string_view text, RecordingSink& sink) {
    tLightingPresets presets;
    ReadPresetText(text, "Lighting.txt", presets, sink);
    return presets;
}

TEST(LightingPresets, ReadsABlockWithAllItsSections) {
    RecordingSink sink;
    // Mixed in are lines that must be dropped without a message: text before the block, text
    // between the name and the first section, an empty line and comments.
    const auto presets = Read(
        "; shipped presets\r\n"
        "stray text before the first block\r\n"
        "[Lighting]\r\n"
        "  Evening  \r\n"
        "ignored before any section\r\n"
        "<Height>\r\n"
        "-40 10 20 30\r\n"
        "\r\n"
        "; a comment inside\r\n"
        "\t500 40 50 60\t\r\n"
        "<Sun>\r\n"
        "0 3 4 200 100 0\r\n"
        "<Sky>\r\n"
        "1 2 3\r\n"
        "<Top>\r\n"
        "4 5 6\r\n"
        "#\r\n",
        sink);
    ASSERT_EQ(presets.size(), 1u);
    const tLightingPreset& p = presets[0];
    EXPECT_EQ(p.Name, "Evening");
    EXPECT_EQ(p.Levels, (std::vector<tLightingLevel>{{-40, RgbColor(10, 20, 30)}, {500, RgbColor(40, 50, 60)}}));
    EXPECT_TRUE(p.SunAndSky);
    // The direction is scaled to length 1: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    EXPECT_EQ(p.SunDirection, (std::array<float, 3>{0, 0.6f, 0.8f}));
    EXPECT_EQ(p.SunLight, RgbColor(200, 100, 0));
    EXPECT_EQ(p.SkyLight, RgbColor(1, 2, 3));
    EXPECT_EQ(p.TopLight, RgbColor(4, 5, 6));
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
}

TEST(LightingPresets, ReadsSeveralBlocksWithAnyLineEndAndKeepsTheLastOfAName) {
    RecordingSink sink;
    // Lines end in a lone \n or a lone \r, and the last "#" has no line break at all. The second
    // "A" takes the place of the first, so the order stays A, B.
    const auto presets = Read("[Lighting]\nA\n<Height>\n0 1 1 1\n#\r[Lighting]\rB\r#\n[Lighting]\nA\n#", sink);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].Name, "A");
    EXPECT_TRUE(presets[0].Levels.empty());  // replaced by the second "A"
    EXPECT_EQ(presets[1].Name, "B");
    EXPECT_FALSE(presets[1].SunAndSky);
}

TEST(LightingPresets, RecognisesTagsExactly) {
    RecordingSink sink;
    // Tags are case-sensitive. An unknown block tag is stray text, and lines under an unknown
    // section tag belong to no section; neither is reported.
    EXPECT_TRUE(Read("[lighting]\nA\n#\n", sink).empty());
    const auto presets = Read("[Lighting]\nA\n<height>\n0 1 1 1\n#\n", sink);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_TRUE(presets[0].Levels.empty());
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(LightingPresets, ReportsLinesASectionCannotUse) {
    RecordingSink sink;
    // Seven lines fail: a level with three numbers, a colour part above 255, a second level at
    // height 20, a height that is no number, a sun direction of length zero, a second sun line
    // after a good one, and a sky colour with two numbers.
    const auto presets = Read(
        "[Lighting]\nRough\n<Height>\n0 1 2\n10 1 2 300\n20 1 2 3\n20 4 5 6\nx 1 2 3\n<Sun>\n0 0 0 1 2 3\n"
        "1 0 0 1 2 3\n0 0 1 4 5 6\n<Sky>\n1 2\n#\n",
        sink);
    ASSERT_EQ(presets.size(), 1u);
    // For a repeated height the first line wins, unlike repeated preset names, where the last
    // block wins.
    EXPECT_EQ(presets[0].Levels, (std::vector<tLightingLevel>{{20, RgbColor(1, 2, 3)}}));
    EXPECT_EQ(presets[0].SunDirection, (std::array<float, 3>{1, 0, 0}));
    ASSERT_EQ(sink.Messages.size(), 7u);
    EXPECT_EQ(sink.Messages[0], "Error: Lighting.txt: lighting preset \"Rough\": line ignored: \"0 1 2\"");
    EXPECT_EQ(sink.Messages[3], "Error: Lighting.txt: lighting preset \"Rough\": line ignored: \"x 1 2 3\"");
}

TEST(LightingPresets, TakesNoMoreThanSevenLevels) {
    RecordingSink sink;
    std::string text = "[Lighting]\nMany\n<Height>\n";
    // Nine different heights, 0 to 80, so the two messages can only come from the two levels over
    // the limit.
    for (int i = 0; i < 9; ++i) text += std::to_string(i * 10) + " 1 2 3\n";
    const auto presets = Read(text + "#\n", sink);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].Levels.size(), 7u);
    EXPECT_EQ(sink.Messages.size(), 2u);
}

TEST(LightingPresets, LeavesOutABlockWithoutItsClosingLine) {
    RecordingSink sink;
    EXPECT_TRUE(Read("[Lighting]\nHalf\n<Sky>\n1 2 3\n", sink).empty());
    EXPECT_EQ(sink.Joined(),
              "Error: Lighting.txt: lighting preset \"Half\": no closing \"#\" line; the preset is left out");
}

TEST(LightingPresets, UserPresetsReplaceShippedOnesAndMissingFilesAreSkipped) {
    testing::TempFolder folder;
    RecordingSink sink;
    // An empty folder gives an empty list. The sink is shared with the second load, so the check
    // at the end also proves that the missing files went unreported.
    EXPECT_TRUE(LoadLightingPresets(folder.Path(), sink).empty());
    const std::string shipped = "[Lighting]\nA\n#\n[Lighting]\nB\n#\n";
    const std::string user = "[Lighting]\nB\n<Sky>\n9 9 9\n#\n[Lighting]\nC\n#\n";
    WriteWholeFile(folder / "Lighting.txt", std::span(reinterpret_cast<const std::uint8_t*>(shipped.data()), shipped.size()));
    WriteWholeFile(folder / "UserLighting.txt", std::span(reinterpret_cast<const std::uint8_t*>(user.data()), user.size()));
    const auto presets = LoadLightingPresets(folder.Path(), sink);
    // The user's B replaces the shipped B in its old position, and C, which is new, goes to the
    // end.
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0].Name, "A");
    EXPECT_EQ(presets[1].Name, "B");
    EXPECT_EQ(presets[1].SkyLight, RgbColor(9, 9, 9));
    EXPECT_EQ(presets[2].Name, "C");
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(LightingPresets, TheShippedFilesReadWithoutErrors) {
    RecordingSink sink;
    const auto presets = LoadLightingPresets(testing::ProgramFolder(), sink);
    EXPECT_GE(presets.size(), 3u);
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
    for (const auto& preset : presets) EXPECT_FALSE(preset.Levels.empty()) << preset.Name;
}

TEST(SavingPresets, APresetTextReadsBackAsTheSamePreset) {
    tLightingSettings settings;
    // All seven heights are set but only the first three count. 0.1f has no exact decimal form of
    // few digits, so it shows whether the written text is precise enough to give back the same
    // float.
    settings.LevelHeights = {-40, 0.1f, 100.5f, 200, 400, 700, 1000};
    settings.LevelCount = 3;
    tLightingPreset levelsOnly = PresetFromSettings("Levels only", settings);
    ASSERT_EQ(levelsOnly.Levels.size(), 3u);
    EXPECT_EQ(levelsOnly.Levels[1], (tLightingLevel{0.1f, settings.LevelColors[1]}));
    EXPECT_FALSE(levelsOnly.SunAndSky);
    settings.SunAndSky = true;
    // Already of length 1, so the scaling done on reading must not change it.
    settings.SunDirection = {0.6f, 0, 0.8f};
    settings.SkyLight = RgbColor(1, 2, 3);
    settings.TopLight = RgbColor(4, 5, 6);
    const tLightingPreset withSun = PresetFromSettings("With sun", settings);
    for (const tLightingPreset& preset : {levelsOnly, withSun}) {
        RecordingSink sink;
        const tLightingPresets read = Read(PresetText(preset), sink);
        ASSERT_EQ(read.size(), 1u) << preset.Name;
        EXPECT_EQ(read[0], preset) << PresetText(preset);
        EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
    }
}

TEST(SavingPresets, RefusesNamesTheFileCannotHold) {
    // A returned value means the name is refused. Line breaks would split the name over two lines,
    // and a leading ";" would turn it into a comment.
    for (const char* bad : {"", "  \t", "two\rlines", "two\nlines", "; a comment"}) {
        EXPECT_TRUE(PresetNameProblem(bad)) << bad;
    }
    // Tags and "#1" are fine as names, because the line after the block tag is taken as the name
    // whatever it looks like.
    for (const char* good : {"Desert", " Desert dusk ", "[Lighting]", "#1"}) EXPECT_FALSE(PresetNameProblem(good)) << good;
}

TEST(SavingPresets, AppendsToTheUsersFileWhichStartUpReadsAfterTheShippedOnes) {
    testing::TempFolder program;
    testing::TempFolder home;
    const std::string shipped = "[Lighting]\nDusk\n#\n";
    WriteWholeFile(program / "Lighting.txt", std::span(reinterpret_cast<const std::uint8_t*>(shipped.data()), shipped.size()));
    const std::filesystem::path file = home.Path() / "Quarnel" / kUserPresetFile;
    // The user's file lacks its last line break; the new block must still start on a line of its own.
    std::filesystem::create_directories(file.parent_path());
    const std::string old = "[Lighting]\nOld\n#";
    WriteWholeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(old.data()), old.size()));
    tLightingSettings settings;
    RecordingSink sink;
    // The third argument is the folder of the user's file, here apart from the program folder.
    tLightingPresets presets = LoadLightingPresets(program.Path(), sink, file.parent_path());
    ASSERT_EQ(presets.size(), 2u);
    SaveUserPreset(file, PresetFromSettings("Mine", settings), presets);
    settings.LevelHeights[0] = -30;
    // "Dusk" is a shipped name. The shipped file stays as it is; the block goes into the user's
    // file and replaces the entry in the list, still at position 0.
    SaveUserPreset(file, PresetFromSettings("Dusk", settings), presets);
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0].Name, "Dusk");
    EXPECT_EQ(presets[0].Levels[0].Height, -30);
    EXPECT_EQ(presets[1].Name, "Old");
    EXPECT_EQ(presets[2].Name, "Mine");
    // Loading afresh must give the same list in the same order as the one SaveUserPreset kept up
    // to date in memory.
    const auto reloaded = LoadLightingPresets(program.Path(), sink, file.parent_path());
    EXPECT_EQ(reloaded, presets);
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
}

TEST(SavingPresets, AFileThatCannotBeWrittenThrowsAndKeepsTheList) {
    testing::TempFolder home;
    const std::string blocker = "a file where the folder should be";
    // A plain file takes the folder's name, so neither the folder nor the preset file in it can be
    // created.
    WriteWholeFile(home / "Quarnel", std::span(reinterpret_cast<const std::uint8_t*>(blocker.data()), blocker.size()));
    tLightingPresets presets;
    // The list may change only after the file has been written; otherwise it would show a preset
    // that is gone at the next start.
    EXPECT_THROW(SaveUserPreset(home.Path() / "Quarnel" / kUserPresetFile, PresetFromSettings("Mine", {}), presets),
                 FileError);
    EXPECT_TRUE(presets.empty());
}

}  // namespace
}  // namespace quarnel
