/*
 * Checks that the model library gets its models and textures through the game's file index, from
 * archives as well as loose files. The fixture writes a small game folder and indexes it before
 * each test; GameModelFiles then serves tModelLibrary from that index, while PlanKeeper records
 * the textures to be made and the sink collects messages.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/file_io.h"
#include "core/models/game_model_files.h"
#include "gbs_builder.h"
#include "support/gzp_builder.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

class GameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "Bin" / "Override");
        fs::create_directories(folder_ / "Tex");
        // The model is packed in an archive, its texture lies loose in the override folder.
        WriteWholeFile(folder_ / "Bin" / "models.gzp",
                       testing::BuildGzp({testing::PackedMember("marker.gbs", testing::TriangleModel("Bark").Bytes())}));
        // The model asks for "Bark", so finding this file depends on ignoring case. Its size of 2
        // by 1 identifies it later.
        WriteWholeFile(folder_ / "Bin" / "Override" / "BARK.tga", testing::TgaFile(2, 1, 24, {1, 2, 3, 4, 5, 6}));
        WriteWholeFile(folder_ / "Tex" / "Sky.tga", testing::TgaFile(1, 1, 8, {9}));
        game_.GameFolder = folder_.Path().string() + "/";
        testing::ScriptedPrompter prompter;
        // Indexing comes after the files are written, since it has to find the archive.
        game_.IndexArchives(prompter);
    }

    testing::TempFolder folder_;
    GameFiles game_;
    RecordingSink sink_;
    PlanKeeper maker_;
};

TEST_F(GameFolder, GivesTheModelLibraryArchivedModelsAndLooseTextures) {
    GameModelFiles files(game_, sink_);
    tModelLibrary models(files, maker_, sink_);
    const tModel* model = models.GetModel(679);
    ASSERT_NE(model, nullptr) << sink_.Joined();
    EXPECT_EQ(model->MaterialTextures, (std::vector<std::int32_t>{0}));
    ASSERT_EQ(maker_.Plans.size(), 1u);
    EXPECT_EQ(maker_.Plans[0].Levels[0].Width, 2);
    EXPECT_EQ(maker_.Plans[0].Levels[0].Height, 1);
    // The bark texture took slot 0, so this one gets slot 1; the GL names checked next are 1 and
    // 2.
    EXPECT_EQ(models.GetTexture(":tex/sky.tga"), 1);
    EXPECT_EQ(models.Textures().GLNames, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(sink_.Messages.empty()) << sink_.Joined();
}

TEST_F(GameFolder, AnUnreadableArchiveMakesTheModelMissingWithConsoleErrors) {
    // The archive disappears after it was indexed, so the model is still listed but can't be read.
    fs::remove(folder_ / "Bin" / "models.gzp");
    GameModelFiles files(game_, sink_);
    tModelLibrary models(files, maker_, sink_);
    EXPECT_EQ(models.GetModel(679), nullptr);
    ASSERT_EQ(sink_.Messages.size(), 2u);
    EXPECT_EQ(sink_.Messages[0].rfind("Error: ", 0), 0u);
    EXPECT_EQ(sink_.Messages[1], "Error: Object 679 has model marker but model was not found.");
    // A second request gives the same null result without new messages, so a failed model is
    // reported once.
    EXPECT_EQ(models.GetModel(679), nullptr);
    EXPECT_EQ(sink_.Messages.size(), 2u);
}

}  // namespace
}  // namespace quarnel
