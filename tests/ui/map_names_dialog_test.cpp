/*
 * Drives the map names dialog and the new terrain dialog through their widgets, with a scripted
 * prompter answering the message boxes. For map names, a document is filled first, the model is
 * built over it and the dialog over the model; typed values show up at once in the derived fields
 * and reach the document through OkClick. Answers are queued before the click that raises the box.
 * Rejected input keeps a dialog open, and the same dialog can then be corrected and accepted.
 */
#include "ui/package/map_names_dialog.h"

#include <gtest/gtest.h>
#include "qt_printers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "support/scripted_prompter.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

TEST(MapNamesDialog, ShowsTheDocumentAndPreviewsTheFileNameAndTypeLive) {
    tMapDocument document;
    document.ObjectsFileName = "w_M_Reaper_canyon.bin";
    document.MapType = 11;
    // The doubled backslash makes this a backslash and an n, not a line break. The message field
    // shows it as a real break, and OK turns breaks back into the two characters.
    document.UserMessage = "two\\nlines";
    ScriptedPrompter prompter;
    MapNamesModel model(document, Features::Full);
    TMapNamesDialog dialog(model, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Map names"));
    EXPECT_EQ(dialog.MapNameField()->text(), QStringLiteral("canyon"));
    EXPECT_TRUE(dialog.ChoiceButton(MapTypeChoice::ReaperVsReaper)->isChecked());
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("w_M_Reaper_canyon.bin"));
    EXPECT_EQ(dialog.MessageField()->toPlainText(), QStringLiteral("two\nlines"));
    EXPECT_FALSE(dialog.CustomField()->isEnabled());
    EXPECT_EQ(dialog.CustomField()->text(), QStringLiteral("11"));

    // Changing the type rewrites only the middle of the file name: w_M_Reaper_canyon.bin becomes
    // w_M_3Way_canyon.bin, and the map name stays.
    dialog.ChoiceButton(MapTypeChoice::Multiplayer3Way)->click();
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("w_M_3Way_canyon.bin"));
    dialog.MapNameField()->setText(QStringLiteral("dunes"));
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("w_M_3Way_dunes.bin"));

    dialog.ChoiceButton(MapTypeChoice::Custom)->click();
    EXPECT_TRUE(dialog.CustomField()->isEnabled());
    dialog.CustomField()->clear();
    dialog.CustomField()->insert(QStringLiteral("127"));
    // The typed number takes effect without OK. Under Custom the file name has no type part, so
    // w_M_3Way_dunes.bin becomes w_dunes.bin.
    EXPECT_EQ(dialog.DescriptionField()->toPlainText(),
              QStringLiteral("Multiplayer\n? Mecc bases\n? Reaper bases\n0 Kabutos\nNo hosting allowed"));
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("w_dunes.bin"));

    dialog.MessageField()->setPlainText(QStringLiteral("a\nb"));
    dialog.ShareableBox()->setChecked(true);
    // Three entries with uneven spacing: x=3 has no number on its left and is dropped, so the
    // document ends up with the left sides 1536 and 7.
    dialog.ObjectRulesField()->setText(QStringLiteral("1536=135  x=3 7=8"));
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(document.ObjectsFileName, "w_dunes.bin");
    EXPECT_EQ(document.MapType, 127);
    EXPECT_EQ(document.UserMessage, "a\\nb");
    EXPECT_TRUE(document.Shareable);
    EXPECT_EQ(document.ObjectRuleFrom, (std::vector<std::int32_t>{1536, 7}));
}

TEST(MapNamesDialog, StaysOpenOnAnInvalidNameAndShowsHelp) {
    tMapDocument document;
    document.ObjectsFileName = "w_test.bin";
    document.MapType = 0;
    ScriptedPrompter prompter;
    MapNamesModel model(document, Features::Full);
    TMapNamesDialog dialog(model, prompter);
    dialog.MapNameField()->setText(QStringLiteral("a:b"));
    // The answer must be waiting before OkClick, because the error box is raised and answered
    // inside that call.
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.OkClick();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: Invalid character in map name"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The name is checked before the document is written, so a refused name leaves the old file
    // name in place.
    EXPECT_EQ(document.ObjectsFileName, "w_test.bin");
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.HelpButton()->click();
    // The error box is already in the list, so the help box is the last entry; its caption is
    // empty.
    EXPECT_EQ(prompter.Messages.back().Caption, "");
    EXPECT_TRUE(prompter.Messages.back().Text.starts_with("In-game map name:This is the name"));
}

TEST(MapNamesDialog, TheLiteDialogHasNoFileNameOrRuleFields) {
    tMapDocument document;
    document.ObjectsFileName = "w_hills.bin";
    ScriptedPrompter prompter;
    MapNamesModel model(document, Features::Lite);
    TMapNamesDialog dialog(model, prompter);
    // These accessors return null in the lite dialog, so code shared by both feature sets has to
    // check them before use.
    EXPECT_EQ(dialog.FileNameField(), nullptr);
    EXPECT_EQ(dialog.IncludeRulesField(), nullptr);
    EXPECT_EQ(dialog.ObjectRulesField(), nullptr);
    EXPECT_EQ(dialog.MapNameField()->text(), QStringLiteral("hills"));
    // No map type is set in this document; the dialog then selects Custom and shows -1.
    EXPECT_TRUE(dialog.ChoiceButton(MapTypeChoice::Custom)->isChecked());
    EXPECT_EQ(dialog.CustomField()->text(), QStringLiteral("-1"));
}

}  // namespace
}  // namespace quarnel

#include "ui/terrain/new_terrain_dialog.h"

namespace quarnel {
namespace {

TEST(NewTerrainDialog, ChecksTheSizesAndKeepsTheShape) {
    testing::ScriptedPrompter prompter;
    TNewMapDialog dialog(prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New terrain"));
    EXPECT_EQ(dialog.Shape(), tTerrainShape::Rectangular);
    // Only the width is out of range here, and the message names it.
    dialog.WidthField()->setText(QStringLiteral("5000"));
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.OkClick();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Invalid data: The width value is by far too large!"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The same dialog takes the corrected 65 by 33 without another message, so no answer is queued
    // for this OkClick.
    dialog.WidthField()->setText(QStringLiteral("65"));
    dialog.HeightField()->setText(QStringLiteral("33"));
    dialog.ShapeButton(tTerrainShape::Circular)->setChecked(true);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Size().Width, 65);
    EXPECT_EQ(dialog.Size().Height, 33);
    EXPECT_EQ(dialog.Shape(), tTerrainShape::Circular);
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.HelpButton()->click();
    EXPECT_EQ(prompter.Messages.back().Caption, "Help");
}

}  // namespace
}  // namespace quarnel
