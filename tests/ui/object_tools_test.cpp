// The object tools' windows: the ambient-sound preview and the model debugger.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <filesystem>

#include "core/base/file_io.h"
#include "core/models/object_manager.h"
#include "editor_fixture.h"
#include "support/scripted_prompter.h"
#include "support/no_model_files.h"
#include "support/test_files.h"
#include "ui/objects/model_debugger_window.h"
#include "ui/objects/sound_preview_window.h"

namespace quarnel {
namespace {

using namespace std::literals;

TEST(SoundPreview, ReportsAMissingFileAndFillsTheTreeAtTheNextShowing) {
    testing::TempFolder game;
    testing::ScriptedPrompter prompter;
    testing::FakeSound sound;
    TSoundPreview preview([&] { return game.Path(); }, sound, prompter);
    prompter.AnswerMessage(DialogButton::Ok);
    // The game folder is still empty, so the showing ends in an error box and an empty tree. The
    // second ShowPreview on the same object succeeds, which shows that a failed load is tried
    // again.
    preview.ShowPreview();
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
    EXPECT_EQ(preview.Tree()->topLevelItemCount(), 0);

    std::filesystem::create_directories(game / "bin");
    // The sv suffix keeps the embedded zero bytes; as a plain C string the text would end after
    // A_wind.
    const std::string_view text = "A_wind\0wind_loop\0bird_1\0"sv;
    WriteWholeFile(game / "bin" / "xx_ambient.bin", tByteList(text.begin(), text.end()));
    preview.ShowPreview();
    ASSERT_EQ(preview.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* wind = preview.Tree()->topLevelItem(0);
    // The first two names make up the top line, and the third becomes its child.
    EXPECT_EQ(wind->text(0), "???   A_wind : wind_loop");
    ASSERT_EQ(wind->childCount(), 1);

    // Nothing plays until "Play selected sound" is checked; then the selection plays, looping.
    preview.Tree()->setCurrentItem(wind);
    EXPECT_TRUE(sound.Playing.empty());
    preview.PlayBox()->setChecked(true);
    ASSERT_EQ(sound.Playing.size(), 1u);
    EXPECT_EQ(std::filesystem::path(sound.Playing[0]).filename(), "wind_loop.wav");
    preview.Tree()->setCurrentItem(wind->child(0));
    // Still one sound: a new selection replaces the playing sound instead of adding to it.
    ASSERT_EQ(sound.Playing.size(), 1u);
    EXPECT_EQ(std::filesystem::path(sound.Playing[0]).filename(), "bird_1.wav");
    // Unchecking stops the sound at once, without a change of selection.
    preview.PlayBox()->setChecked(false);
    EXPECT_TRUE(sound.Playing.empty());
}

TEST(ModelDebuggerWindow, ShowsTheErrorBoxesInTheProductsWords) {
    testing::NoModelFiles files;
    PlanKeeper textures;
    RecordingSink sink;
    tModelLibrary library(files, textures, sink);
    testing::ScriptedPrompter prompter;
    TModelDebugger debugger(library, prompter);
    EXPECT_EQ(debugger.List()->columnCount(), 12);
    EXPECT_EQ(debugger.List()->headerItem()->text(3), "Bump texture");
    // One answer for each LoadClick below, used in order: "x" is not a number, while 679 is a
    // number with no object behind it.
    prompter.AnswerMessage(DialogButton::Ok);
    prompter.AnswerMessage(DialogButton::Ok);
    debugger.IdField()->setText("x");
    debugger.LoadClick();
    debugger.IdField()->setText("679");
    debugger.LoadClick();
    ASSERT_EQ(prompter.Messages.size(), 2u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
    EXPECT_EQ(prompter.Messages[1].Text, "Object does not exist.");
}

}  // namespace
}  // namespace quarnel
