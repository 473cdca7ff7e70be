/*
 * Runs the picture exports from their menu entries and reads the written files back through the Qt
 * picture codec. A test may first change the session's terrain; it then queues the save answer,
 * and a message answer where a box will follow, triggers the entry, and checks the recorded dialog
 * and the pixels. Terrain row 0 ends up as the bottom row of a picture, which is why pixels are
 * read at SizeY - 1. Cancelled, refused and failed saves are covered, as is the lite build. The
 * last test works a real Qt file dialog instead of the scripted one.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>

#include "core/base/file_io.h"
#include "core/terrain/bitmap_export.h"
#include "editor_fixture.h"
#include "images/qimage_codec.h"
#include "qt_printers.h"
#include "ui/platform/qt_prompter.h"

namespace quarnel {
namespace {

using PictureExports = testing::EditorWindowTest;

// The start-up terrain with one vertex raised to 1000; the others stay at -40.
TMap& RaiseOneVertex(TForm2& window) {
    // A reference into the session, not a copy, so the export sees the changed heights.
    TMap& terrain = window.State().Session.Terrain;
    std::fill(terrain.Heights.begin(), terrain.Heights.end(), -40.0f);
    terrain.Heights[terrain.Index(3, 0)] = 1000;
    return terrain;
}

TEST_F(PictureExports, TheHeightMapExportWritesTheChosenTypeAndReportsTheRange) {
    Start();
    const TMap& terrain = RaiseOneVertex(*window);
    testing::TempFolder folder;
    const std::string path = (folder / "heights.bmp").string();
    // The file type is counted from 1, so 3 is the third entry of the filter; here it gives an
    // 8-bit bitmap.
    prompter.AnswerSave(path, 3);
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::ExportHeightMap)->trigger();
    ASSERT_EQ(prompter.SaveDialogs.size(), 1u);
    EXPECT_EQ(prompter.SaveDialogs[0].Title, "Save height map as...");
    EXPECT_EQ(prompter.SaveDialogs[0].Filter, export_text::kHeightFilter);
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"For your information: The minimum and maximum height values "
                                                         "used for exporting are:\r-40.0000000\r1000.000000"});
    const auto picture = QtPictureCodec().Load(path);
    ASSERT_EQ(picture->BitDepth(), 8);
    ASSERT_EQ(picture->Width(), terrain.SizeX);
    const int bottom = terrain.SizeY - 1;
    // The range is stretched over the palette: the highest value, 1000, becomes 255 and the
    // lowest, -40, becomes 0.
    EXPECT_EQ(picture->Index(3, bottom), 255);
    EXPECT_EQ(picture->Index(4, bottom), 0);
    // The same column in the top row is 0, which shows that the picture is flipped vertically.
    EXPECT_EQ(picture->Index(3, 0), 0);
}

TEST_F(PictureExports, TheHeightMapExportRefusesAllFilesAndACancelWritesNothing) {
    Start();
    testing::TempFolder folder;
    const std::string path = (folder / "heights.bmp").string();
    // The fourth entry is the one for all files, which names no image type. The export refuses it
    // after the dialog closes and before a file is created.
    prompter.AnswerSave(path, 4);
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::ExportHeightMap)->trigger();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: You must select a valid image type!"});
    EXPECT_FALSE(std::filesystem::exists(path));
    // No value stands for a cancelled dialog. No message answer is queued, as a cancel is to end
    // quietly.
    prompter.AnswerSave(std::nullopt);
    Entry(CommandId::ExportLightMap)->trigger();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(PictureExports, TheLightAndTriangleMapsReadBack) {
    Start();
    TMap& terrain = window->State().Session.Terrain;
    // The first three values come back as red, green and blue; the 24-bit picture has no place for
    // the fourth.
    terrain.Light[terrain.Index(0, 0)] = tLightColor{10, 20, 30, 0};
    terrain.Flags[terrain.Index(1, 0)] = 3;
    testing::TempFolder folder;
    prompter.AnswerSave((folder / "light.bmp").string());
    Entry(CommandId::ExportLightMap)->trigger();
    prompter.AnswerSave((folder / "triangles.bmp").string());
    Entry(CommandId::ExportTriangleMap)->trigger();
    ASSERT_EQ(prompter.SaveDialogs.size(), 2u);
    EXPECT_EQ(prompter.SaveDialogs[0].Title, "Save light map as...");
    EXPECT_EQ(prompter.SaveDialogs[1].Title, "Save triangle map as...");
    EXPECT_EQ(prompter.SaveDialogs[1].Filter, "Bitmap (*.BMP)|*.bmp|All files (*.*)|*.*");

    QtPictureCodec codec;
    const int bottom = terrain.SizeY - 1;
    const auto light = codec.Load(folder / "light.bmp");
    EXPECT_EQ(light->BitDepth(), 24);
    EXPECT_EQ(light->Color(0, bottom), RgbColor(10, 20, 30));
    const auto triangles = codec.Load(folder / "triangles.bmp");
    EXPECT_EQ(triangles->BitDepth(), 8);
    // Flags are written unscaled as palette indexes, so 3 reads back as 3, unlike the stretched
    // heights.
    EXPECT_EQ(triangles->Index(1, bottom), 3);
    // This vertex was not set by the test, so it is compared with whatever the start-up terrain
    // holds there.
    EXPECT_EQ(triangles->Index(0, bottom), terrain.Flags[terrain.Index(0, 0)]);
}

TEST_F(PictureExports, AnUnwritableFileEndsInTheErrorBox) {
    Start();
    testing::TempFolder folder;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    prompter.AnswerSave((folder / "missing" / "light.bmp").string());
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::ExportLightMap)->trigger();
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
}

TEST_F(PictureExports, TheAgsptExportWritesItsThreeFilesAndTheLiteBuildNone) {
    Start();
    testing::TempFolder folder;
    // The mixed-case extension is recognised and replaced: map.CfG leads to map.cfg, map_l.bmp and
    // map_h.bmp, all built from the stem "map".
    prompter.AnswerSave((folder / "map.CfG").string());
    Entry(CommandId::ExportAgspt)->trigger();
    ASSERT_EQ(prompter.SaveDialogs.size(), 1u);
    EXPECT_EQ(prompter.SaveDialogs[0].Filter, "AGSPT map format config file (*.CFG)|*.cfg|All files (*.*)|*.*");
    EXPECT_FALSE(prompter.SaveDialogs[0].OverwritePrompt);
    EXPECT_TRUE(std::filesystem::exists(folder / "map_l.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "map_h.bmp"));
    const tByteList config = ReadWholeFile(folder / "map.cfg");
    const std::string text(config.begin(), config.end());
    EXPECT_TRUE(text.starts_with("# created by Quarnel 5.4\r\nset ti_name \"map\"\r\n")) << text;
    // This height picture is one pixel wider than the terrain, whereas the plain height map export
    // has exactly SizeX columns.
    EXPECT_EQ(QtPictureCodec().Load(folder / "map_h.bmp")->Width(), window->State().Session.Terrain.SizeX + 1);
}

TEST_F(PictureExports, TheLiteBuildsExportDialogsHaveNoTitlesAndItsAgsptExportWritesNothing) {
    Start(Features::Lite);
    testing::TempFolder folder;
    prompter.AnswerSave(std::nullopt);
    Entry(CommandId::ExportHeightMap)->trigger();
    ASSERT_EQ(prompter.SaveDialogs.size(), 1u);
    EXPECT_EQ(prompter.SaveDialogs[0].Title, "");
    prompter.AnswerSave((folder / "map.cfg").string());
    Entry(CommandId::ExportAgspt)->trigger();
    // The same entry with a usable path writes three files in the full build, so an empty folder
    // shows that the lite build stops short of writing.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(QtPrompterSave, ReportsTheFileTypePickedInTheDialog) {
    QtPrompter prompter;
    FileDialogRequest request;
    request.Filter = export_text::kHeightFilter;
    // The save dialog blocks its caller, so the timer is set first and fires inside the dialog's
    // own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->nameFilters().size(), 4);
        dialog->selectNameFilter(dialog->nameFilters()[2]);
        dialog->selectFile(QStringLiteral("/tmp/quarnel-picked.bmp"));
        // accept is protected in QFileDialog, so it is invoked by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto choice = prompter.ChooseSaveFileAndType(request);
    ASSERT_TRUE(choice.has_value());
    // Index 2 in Qt's list is reported as 3, matching the counting from 1 used by the scripted
    // answers.
    EXPECT_EQ(choice->FilterIndex, 3);
    EXPECT_TRUE(choice->Path.ends_with("quarnel-picked.bmp")) << choice->Path;
}

}  // namespace
}  // namespace quarnel
