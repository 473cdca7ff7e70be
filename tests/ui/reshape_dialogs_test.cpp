/*
 * Checks the dialogs that reshape a terrain grid by filling in their fields, calling their button
 * handlers and reading back the result, without running them modally. Each grid dialog gets a
 * cleared map, whose size the expected numbers derive from, and a scripted prompter that records
 * error messages. An answer has to be queued before the click that brings up a message. A refused
 * OK leaves the dialog usable, so the tests correct the field and press OK again on the same
 * object.
 */
#include "ui/terrain/reshape_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include "qt_printers.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/data/tree_manager.h"
#include "support/cleared_grid.h"
#include "support/scripted_prompter.h"

namespace quarnel {
namespace {

using testing::ClearedGrid;

TEST(StretchDialog, ShowsTheGridCentresItAndChecksTheFields) {
    const TMap map = ClearedGrid(10, 4);
    testing::ScriptedPrompter prompter;
    TStretchDialog dialog(map, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Stretch / Offset"));
    EXPECT_EQ(dialog.Field(0)->text().toStdString(), FormatSingle(40));
    dialog.Field(0)->setText(QStringLiteral("10"));
    // Centring uses the stretch typed in the field, not the map's own 40: half of 10 x 10 gives an
    // X offset of -50, and half of 4 x 10 gives -20 for Y.
    dialog.CenterClick();
    EXPECT_EQ(dialog.Field(1)->text().toStdString(), FormatSingle(-50));
    EXPECT_EQ(dialog.Field(2)->text().toStdString(), FormatSingle(-20));
    dialog.Field(0)->setText(QStringLiteral("ten"));
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.OkClick();
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
    EXPECT_TRUE(prompter.Messages[0].Text.starts_with("Invalid value in field "));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // A new stretch does not centre again: the X offset stays at the -50 computed for stretch 10,
    // although centring at 20 would give -100.
    dialog.Field(0)->setText(QStringLiteral("20"));
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().Stretch, 20);
    EXPECT_EQ(dialog.Values().XOffset, -50);
}

TEST(FixEdgesDialog, StartsWithTheSeaGroundAndTheEdgesAboveIt) {
    TFixEdgesDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fixing edges..."));
    EXPECT_EQ(dialog.Level(), tClampLevel::SeaGround);
    EXPECT_EQ(dialog.Edges(), tClampEdges::AboveLevel);
    // Level and edges are separate choices: checking a button in one group must leave the other
    // group's choice standing.
    dialog.LevelButton(tClampLevel::Sea)->setChecked(true);
    dialog.EdgesButton(tClampEdges::All)->setChecked(true);
    EXPECT_EQ(dialog.Level(), tClampLevel::Sea);
    EXPECT_EQ(dialog.Edges(), tClampEdges::All);
}

TEST(EdgesDialog, CropShowsTheNewSizeAndRefusesABadField) {
    const TMap map = ClearedGrid(10, 8);
    testing::ScriptedPrompter prompter;
    TEdgesDialog dialog(TEdgesDialog::Kind::Crop, map, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Crop"));
    dialog.Field(0)->setText(QStringLiteral("2"));
    dialog.Field(2)->setText(QStringLiteral("3"));
    // The label follows the fields as they are typed, before OK: 10 wide less 3 on the right is 7,
    // and 8 high less 2 at the top is 6.
    EXPECT_EQ(dialog.NewSizeLabel()->text(), QStringLiteral("New map size: 7 x 6 vertices"));
    dialog.Field(3)->setText(QStringLiteral("-1"));
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.OkClick();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: Bottom value is invalid"});
    dialog.Field(3)->setText(QStringLiteral("0"));
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Amounts().Top, 2);
    EXPECT_EQ(dialog.Amounts().Right, 3);
}

TEST(EdgesDialog, CropIs224PixelsWiderThanItsPictureAndAsTallAsThePicturesBottomEdgePlus5) {
    const struct {
        int Width, Height;
        QSize Dialog;
    } cases[] = {{10, 8, {234, 250}}, {300, 400, {524, 413}}};
    for (const auto& c : cases) {
        const TMap map = ClearedGrid(c.Width, c.Height);
        testing::ScriptedPrompter prompter;
        TEdgesDialog dialog(TEdgesDialog::Kind::Crop, map, prompter);
        dialog.show();
        // Pending layout and resize events have to be handled before the sizes are measured.
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), c.Dialog) << c.Width << " x " << c.Height;
        const QRect picture(dialog.Picture()->mapTo(&dialog, QPoint(0, 0)), dialog.Picture()->size());
        EXPECT_EQ(picture, QRect(8, 8, c.Width, c.Height));
        EXPECT_EQ(dialog.Picture()->pixmap().size(), QSize(c.Width, c.Height));
    }
}

TEST(EdgesDialog, CropOfAGridLargerThanTheScreenFitsTheScreen) {
    const TMap map = ClearedGrid(3000, 2000);
    testing::ScriptedPrompter prompter;
    TEdgesDialog dialog(TEdgesDialog::Kind::Crop, map, prompter);
    dialog.show();
    // The limit is read from the screen the dialog is on, so the test holds for displays of
    // differing sizes.
    const QRect available = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.width(), available.width());
    EXPECT_LE(dialog.height(), available.height());
}

TEST(EdgesDialog, AddBordersIsSolidAtFirst) {
    const TMap map = ClearedGrid(4, 4);
    testing::ScriptedPrompter prompter;
    TEdgesDialog dialog(TEdgesDialog::Kind::AddBorders, map, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_TRUE(dialog.SolidBorder());
    // Borders add to the size where cropping subtracts: 4 + 5 makes 9 wide, and the height stays
    // 4.
    dialog.Field(1)->setText(QStringLiteral("5"));
    EXPECT_EQ(dialog.NewSizeLabel()->text(), QStringLiteral("New map size: 9 x 4 vertices"));
}

}  // namespace
}  // namespace quarnel
