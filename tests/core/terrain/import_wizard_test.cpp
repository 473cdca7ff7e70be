/*
 * Drives the terrain import wizard page by page, with pictures held in memory and scripted file
 * dialogs. The first page checks the chosen pictures, the second asks for black and white levels
 * and appears only with a height map, and the last builds the grid. Each press of Next either
 * moves on or returns a message and stays, so the tests compare the message, the page and the grid
 * after a press. Pictures count rows from the top and grids from the bottom, which is why many
 * expectations look upside down. The mask and zero-level steps are also called directly on grids
 * of one cell, where each corner combination can be listed.
 */
#include "core/terrain/import_wizard.h"

#include <gtest/gtest.h>

#include "memory_picture_codec.h"
#include "support/scripted_prompter.h"

namespace quarnel {
namespace {

using testing::ClearedGrid;
using testing::MemoryPictureCodec;
namespace text = wizard_text;

// Makes true-colour pictures only; pictures with a palette come from MemoryPicture::Indexed.
MemoryPicture Filled(int width, int height, tColorValue color, int depth = 24) {
    MemoryPicture picture = MemoryPicture::TrueColor(width, height, depth);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) picture.SetColor(c, r, color);
    }
    return picture;
}

// The wizard is built from the codec and finds pictures added to it later, so codec must stay
// declared first: members are constructed in order and destroyed in reverse.
struct WizardFixture {
    MemoryPictureCodec codec;
    ImportWizard wizard{codec};

    // Stores the picture under the role's name and checks its row.
    void Use(tImportRole role, MemoryPicture picture) {
        // One name per role, so a second Use for the same role replaces the earlier picture.
        const std::string name = "role" + std::to_string(static_cast<int>(role)) + ".bmp";
        codec.Files.insert_or_assign(name, std::move(picture));
        wizard.Row(role) = tImportRow{true, name};
    }

    // Presses "Next >" until the map is built; the first refusal ends the run.
    std::optional<std::string> Finish(TMap& grid) {
        // Ends because a press that returns no message moves to a later page, and the last one
        // sets Done.
        while (!wizard.Done()) {
            if (auto failure = wizard.Next(grid)) return failure;
        }
        return std::nullopt;
    }
};

TEST(ImportWizard, ChecksTheImagesPageInOrder) {
    // An empty message means that the page accepts the pictures and the wizard leaves it.
    struct Case {
        const char* what;
        std::function<void(WizardFixture&)> setup;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"nothing checked", [](WizardFixture&) {}, text::kNothingToDo},
        {"a file name without its box", [](WizardFixture& f) {
             f.Use(tImportRole::Light, Filled(4, 3, 0));
             // The file name stays in the row; the box alone decides whether the picture takes
             // part.
             f.wizard.Row(tImportRole::Light).Checked = false;
         }, text::kNothingToDo},
        {"mask and triangles", [](WizardFixture& f) {
             // Neither file exists in the codec, so the expected message also shows that the
             // conflict is reported before any file is opened.
             f.wizard.Row(tImportRole::Mask) = {true, "m.bmp"};
             f.wizard.Row(tImportRole::Triangles) = {true, "t.bmp"};
         }, text::kMaskAndTriangles},
        {"an unreadable file", [](WizardFixture& f) { f.wizard.Row(tImportRole::Light) = {true, "gone.bmp"}; },
         "Cannot open file \"gone.bmp\""},
        {"a 16-bit height map", [](WizardFixture& f) { f.Use(tImportRole::Height, Filled(4, 3, 0, 16)); },
         text::kHeightDepth},
        {"a 4-bit height map", [](WizardFixture& f) {
             // A palette alone is not enough for a height map: 8-bit indices are accepted and
             // 4-bit ones are not.
             f.Use(tImportRole::Height, MemoryPicture::Indexed(4, 3, {0}, 4));
         }, text::kHeightDepth},
        {"a mask with a grey pixel", [](WizardFixture& f) {
             MemoryPicture mask = Filled(4, 3, 0xFFFFFF);
             // One channel is one step off white, in the last pixel of the last row, so the check
             // has to be exact and cover the whole picture.
             mask.SetColor(3, 2, 0xFEFFFF);
             f.Use(tImportRole::Mask, std::move(mask));
         }, text::kMaskColors},
        {"a 24-bit triangle map", [](WizardFixture& f) { f.Use(tImportRole::Triangles, Filled(4, 3, 5)); },
         text::kTriangleDepth},
        {"a light map of another size", [](WizardFixture& f) { f.Use(tImportRole::Light, Filled(3, 4, 0)); },
         text::kDimensions},
        {"a height map of the grid's size but a light map of another", [](WizardFixture& f) {
             // The height map fits the 4 by 3 grid, but one misfit is enough to refuse the set.
             f.Use(tImportRole::Light, Filled(4, 4, 0));
             f.Use(tImportRole::Height, Filled(4, 3, 0));
         }, text::kDimensions},
        {"the height depth before the mask colours", [](WizardFixture& f) {
             // Both pictures are wrong; the message shows which check comes first.
             f.Use(tImportRole::Height, Filled(4, 3, 0, 16));
             f.Use(tImportRole::Mask, Filled(4, 3, 0x808080));
         }, text::kHeightDepth},
        {"closing the map: the first picture sets the size", [](WizardFixture& f) {
             // With the old map closed its 4 by 3 size no longer counts. The height map sets 7 by
             // 9, and the mask is one row short of that.
             f.wizard.CloseExistingMap = true;
             f.Use(tImportRole::Height, Filled(7, 9, 0));
             f.Use(tImportRole::Mask, Filled(7, 8, 0));
         }, text::kDimensions},
        {"closing the map with a picture one pixel wide", [](WizardFixture& f) {
             // A terrain needs two vertices per side to have a cell.
             f.wizard.CloseExistingMap = true;
             f.Use(tImportRole::Light, Filled(1, 9, 0));
         }, text::kMapSize},
        {"closing the map with a picture wider than a terrain can be", [](WizardFixture& f) {
             f.wizard.CloseExistingMap = true;
             f.Use(tImportRole::Triangles, MemoryPicture::Indexed(4097, 2, {}));
         }, text::kMapSize},
        {"all four kinds right", [](WizardFixture& f) {
             // Light, height and mask together, each with an accepted depth. A triangle map can't
             // join them, because it excludes the mask.
             f.Use(tImportRole::Light, Filled(4, 3, 0x123456));
             f.Use(tImportRole::Height, MemoryPicture::Indexed(4, 3, {}));
             f.Use(tImportRole::Mask, Filled(4, 3, 0xFFFFFF, 32));
         }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WizardFixture f;
        c.setup(f);
        TMap grid = ClearedGrid(4, 3);
        const TMap before = grid;
        EXPECT_EQ(f.wizard.Next(grid), c.message);
        // The wizard stays on the page exactly when there is a message.
        EXPECT_EQ(f.wizard.Page() == tWizardPage::Images, c.message.has_value());
        // Accepted or refused, the first page leaves heights and flags alone; the grid is built on
        // the last page.
        EXPECT_EQ(grid.Heights, before.Heights);
        EXPECT_EQ(grid.Flags, before.Flags);
    }
}

TEST(ImportWizard, ChecksTheLevelsAsRealNumbers) {
    struct Case {
        const char* black;
        const char* white;
        std::optional<std::string> message;
    };
    // Spaces around a number and exponents are accepted; a decimal comma, an empty text, nan and
    // inf are not. With both texts wrong, the black level is reported.
    const Case cases[] = {
        {"-40", "1000", std::nullopt},
        {" 2.5 ", "1e3", std::nullopt},
        {"", "1000", text::kBlackNotNumber},
        {"1,5", "1000", text::kBlackNotNumber},
        {"nan", "1000", text::kBlackNotNumber},
        {"0", "ten", text::kWhiteNotNumber},
        {"0", "inf", text::kWhiteNotNumber},
        {"x", "y", text::kBlackNotNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.black) + " / " + c.white);
        WizardFixture f;
        // Without a height map the wizard would skip the page under test.
        f.Use(tImportRole::Height, MemoryPicture::Indexed(2, 2, {}));
        TMap grid = ClearedGrid(2, 2);
        ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
        ASSERT_EQ(f.wizard.Page(), tWizardPage::HeightValues);
        f.wizard.BlackLevelText = c.black;
        f.wizard.WhiteLevelText = c.white;
        EXPECT_EQ(f.wizard.Next(grid), c.message);
        EXPECT_EQ(f.wizard.Page(), c.message ? tWizardPage::HeightValues : tWizardPage::Finish);
    }
}

TEST(ImportWizard, ShowsTheHeightValuesPageOnlyForAHeightMap) {
    WizardFixture f;
    TMap grid = ClearedGrid(2, 2);
    f.Use(tImportRole::Light, Filled(2, 2, 0));
    // A light map alone has no heights to scale, so Next goes straight to the last page, and
    // Previous skips the same page on the way back.
    ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
    EXPECT_EQ(f.wizard.Page(), tWizardPage::Finish);
    f.wizard.Previous();
    EXPECT_EQ(f.wizard.Page(), tWizardPage::Images);

    // The light map from above is still checked; adding a height map is what brings the page in.
    f.Use(tImportRole::Height, Filled(2, 2, 0, 32));
    ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
    EXPECT_EQ(f.wizard.Page(), tWizardPage::HeightValues);
    // A 32-bit height map packs its value into colour bytes, so their order must be asked.
    // Zero-level removal is offered while no triangle map sets the flags.
    EXPECT_TRUE(f.wizard.AsksColourOrder());
    EXPECT_TRUE(f.wizard.AsksRemoveZero());
    ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
    EXPECT_EQ(f.wizard.Page(), tWizardPage::Finish);
    f.wizard.Previous();
    EXPECT_EQ(f.wizard.Page(), tWizardPage::HeightValues);
    f.wizard.Previous();
    EXPECT_EQ(f.wizard.Page(), tWizardPage::Images);

    // Replaces the 32-bit picture of the same role. An 8-bit index has no byte order, and the
    // triangle map decides the flags, so both questions disappear.
    f.Use(tImportRole::Height, MemoryPicture::Indexed(2, 2, {}));
    f.Use(tImportRole::Triangles, MemoryPicture::Indexed(2, 2, {}));
    ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
    EXPECT_FALSE(f.wizard.AsksColourOrder());
    EXPECT_FALSE(f.wizard.AsksRemoveZero());
    // Being on the last page is not yet the end; one more press builds the map.
    EXPECT_FALSE(f.wizard.Done());
    ASSERT_EQ(f.Finish(grid), std::nullopt);
    EXPECT_TRUE(f.wizard.Done());
}

TEST(ImportWizard, SaysWhatItDoesOnThePagesThatTakeLong) {
    WizardFixture f;
    TMap grid = ClearedGrid(2, 2);
    // The caption describes the coming press, so it has to be asked for before Next. A null result
    // means the step shows no progress.
    EXPECT_STREQ(f.wizard.NextProgressCaption(), "Reading pictures...");
    f.Use(tImportRole::Height, Filled(2, 2, 0, 32));
    ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
    ASSERT_EQ(f.wizard.Page(), tWizardPage::HeightValues);
    EXPECT_EQ(f.wizard.NextProgressCaption(), nullptr) << "two numbers are read at once";
    ASSERT_EQ(f.wizard.Next(grid), std::nullopt);
    ASSERT_EQ(f.wizard.Page(), tWizardPage::Finish);
    EXPECT_STREQ(f.wizard.NextProgressCaption(), "Building terrain...");
}

TEST(ImportWizard, ALightMapChangesOnlyTheLightColoursAndFlipsTheRows) {
    WizardFixture f;
    MemoryPicture light = MemoryPicture::TrueColor(3, 2);
    for (int r = 0; r < 2; ++r) {
        // Red holds ten times the column and green the row, so each expected colour tells which
        // pixel it came from.
        for (int c = 0; c < 3; ++c) light.SetColor(c, r, RgbColor(static_cast<std::uint8_t>(10 * c), static_cast<std::uint8_t>(r), 200));
    }
    f.Use(tImportRole::Light, std::move(light));
    TMap grid = ClearedGrid(3, 2);
    grid.Heights[4] = 7;
    grid.Flags[1] = 0xF3;
    // A light map replaces the whole light value: the 9 set here is expected to be 0 afterwards.
    grid.Light[0].Reserved = 9;
    const TMap before = grid;
    ASSERT_EQ(f.Finish(grid), std::nullopt);
    // Image row 0 is the grid's last row.
    EXPECT_EQ(grid.Light[grid.Index(2, 1)], (tLightColor{20, 0, 200, 0}));
    EXPECT_EQ(grid.Light[grid.Index(1, 0)], (tLightColor{10, 1, 200, 0}));
    EXPECT_EQ(grid.Light[grid.Index(0, 0)], (tLightColor{0, 1, 200, 0}));
    EXPECT_EQ(grid.Heights, before.Heights);
    EXPECT_EQ(grid.Flags, before.Flags);
    EXPECT_EQ(grid.SizeX, 3);
    EXPECT_EQ(grid.XOffset, before.XOffset);
}

TEST(ImportWizard, MapsHeightValuesOntoTheLevels) {
    // An 8-bit map uses the stored index, whatever colour its palette gives it.
    WizardFixture f;
    // The palette makes index 0 white, so reading colours where indices are meant would turn the
    // heights around.
    MemoryPicture height = MemoryPicture::Indexed(3, 2, {0xFFFFFF, 0x123456});
    // Image row 1 is grid row 0, so these three pixels land in Heights[0] to Heights[2].
    height.SetIndex(0, 1, 0);
    height.SetIndex(1, 1, 255);
    // 51 / 255 is 0.2, so the height is -12.5 + 1012.6 * 0.2 = 190.02. Indices 0 and 255 must give
    // the two levels exactly and are compared without tolerance.
    height.SetIndex(2, 1, 51);
    f.Use(tImportRole::Height, std::move(height));
    TMap grid = ClearedGrid(3, 2);
    f.wizard.BlackLevelText = "-12.5";
    f.wizard.WhiteLevelText = "1000.1";
    ASSERT_EQ(f.Finish(grid), std::nullopt);
    EXPECT_EQ(grid.Heights[0], -12.5f);
    EXPECT_EQ(grid.Heights[1], 1000.1f);
    EXPECT_FLOAT_EQ(grid.Heights[2], -12.5f + (1000.1f + 12.5f) * 0.2f);

    // 24 and 32 bits: red or blue the most significant byte; the fourth byte of 32 bits is ignored.
    for (const int depth : {24, 32}) {
        for (const bool red : {true, false}) {
            SCOPED_TRACE(std::to_string(depth) + (red ? " red" : " blue"));
            WizardFixture g;
            g.Use(tImportRole::Height, Filled(2, 2, RgbColor(0x01, 0x02, 0x03), depth));
            g.wizard.RedMostSignificant = red;
            g.wizard.BlackLevelText = "0";
            // 16777215 is the largest 24-bit value, so with black at 0 each value maps onto
            // itself. Floats hold all integers up to there exactly, which allows the exact
            // comparison.
            g.wizard.WhiteLevelText = "16777215";
            TMap heights = ClearedGrid(2, 2);
            ASSERT_EQ(g.Finish(heights), std::nullopt);
            // The bytes 1, 2, 3 give 0x010203 = 66051 with red first and 0x030201 = 197121 with
            // blue first.
            EXPECT_EQ(heights.Heights[3], red ? 0x010203 : 0x030201);
        }
    }
}

// Image rows r and r + 1 are grid rows SizeY - 1 - r and the one below it. The flags go to the
// upper of the two, while a cell is otherwise addressed by its lower row; hence row 0 receives
// nothing.
TEST(ImportWizard, AMaskOnAClosedMapSetsRowsOneUpAndKeepsRowZero) {
    WizardFixture f;
    f.wizard.CloseExistingMap = true;
    // Image 3 by 3; white pixels have red bit 1.
    //   row 0: W W B
    //   row 1: W W W
    //   row 2: B W W
    MemoryPicture mask = Filled(3, 3, 0xFFFFFF);
    mask.SetColor(2, 0, 0);
    mask.SetColor(0, 2, 0);
    f.Use(tImportRole::Mask, std::move(mask));
    TMap grid = ClearedGrid(5, 5);
    // Height 3 marks the old map. It must be gone afterwards, along with the old 5 by 5 size.
    grid.Heights.assign(25, 3);
    ASSERT_EQ(f.Finish(grid), std::nullopt);
    ASSERT_EQ(grid.SizeX, 3);
    ASSERT_EQ(grid.SizeY, 3);
    EXPECT_EQ(grid.Heights, std::vector<float>(9, -40.0f));
    // Image rows 0-1 give grid row 2, image rows 1-2 grid row 1; index 8b + 4a + 2c + d.
    EXPECT_EQ(grid.Flags[grid.Index(0, 2)], 5);  // 1111
    EXPECT_EQ(grid.Flags[grid.Index(1, 2)], 3);  // 1011
    EXPECT_EQ(grid.Flags[grid.Index(0, 1)], 7);  // 1101
    EXPECT_EQ(grid.Flags[grid.Index(1, 1)], 5);  // 1111
    // Row 0 and the last column are not written by the mask and keep the 5 of the new map.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(grid.Flags[grid.Index(x, 0)], 5);
    EXPECT_EQ(grid.Flags[grid.Index(2, 1)], 5);
    EXPECT_EQ(grid.Flags[grid.Index(2, 2)], 5);
}

TEST(ImportWizard, MaskCornerTableGivesTheFourCellKinds) {
    // Every combination of the four corners of one cell in a 2 by 2 picture.
    const std::uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 7, 0, 5};
    for (unsigned corners = 0; corners < 16; ++corners) {
        MemoryPicture mask = Filled(2, 2, 0);
        if (corners & 8) mask.SetColor(0, 0, 0xFFFFFF);
        if (corners & 4) mask.SetColor(1, 0, 0xFFFFFF);
        if (corners & 2) mask.SetColor(0, 1, 0xFFFFFF);
        if (corners & 1) mask.SetColor(1, 1, 0xFFFFFF);
        TMap grid = ClearedGrid(2, 2);
        // Old upper bits must vanish, since the mask replaces the whole byte. Row 1 is checked
        // because a picture two rows high writes its one cell there.
        grid.Flags[grid.Index(0, 1)] = 0xF8;
        ApplyMaskMap(grid, mask);
        EXPECT_EQ(grid.Flags[grid.Index(0, 1)], expected[corners]) << corners;
    }
}

TEST(ImportWizard, ATriangleMapSetsWholeFlagsBytesEverywhere) {
    WizardFixture f;
    MemoryPicture triangles = MemoryPicture::Indexed(2, 2, {});
    // 0xFB has bits above the low three; they are stored unchanged.
    triangles.SetIndex(0, 0, 0xFB);
    triangles.SetIndex(1, 0, 3);
    triangles.SetIndex(0, 1, 0);
    triangles.SetIndex(1, 1, 7);
    f.Use(tImportRole::Triangles, std::move(triangles));
    TMap grid = ClearedGrid(2, 2);
    ASSERT_EQ(f.Finish(grid), std::nullopt);
    // Image row 1 (0, 7) comes first as grid row 0. Vertices of the last row and column get their
    // bytes too, although they start no cell.
    EXPECT_EQ(grid.Flags, (std::vector<std::uint8_t>{0, 7, 0xFB, 3}));
}

// A triangle is removed when all three of its corners lie on the black level. P00 and P11 belong
// to both triangles, P10 and P01 to one each, so one raised corner decides what remains: 3 the
// first triangle, 7 the second, 5 both, 0 none.
TEST(ImportWizard, RemovesTrianglesThatLieOnTheBlackLevel) {
    // Heights of one cell: which corners differ from the black level decides its flags.
    struct Case {
        float p00, p10, p01, p11;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},   // flat on the level
        {0, 9, 0, 0, 3},   // only the triangle over P10
        {0, 0, 9, 0, 7},   // only the triangle over P01
        {9, 0, 0, 0, 5},   // P00 is on both
        {0, 0, 0, 9, 5},   // so is P11
    };
    for (const Case& c : cases) {
        TMap grid = ClearedGrid(2, 2);
        grid.Heights = {c.p00, c.p10, c.p01, c.p11};
        // Starts from a value the function never produces in these cases, so an untouched byte can
        // be told from a rewritten one.
        grid.Flags.assign(4, 0xF6);
        RemoveZeroLevelTriangles(grid, 0);
        EXPECT_EQ(grid.Flags[0], c.flags) << c.p00 << c.p10 << c.p01 << c.p11;
        EXPECT_EQ(grid.Flags[3], 0xF6);  // no cell of its own
    }

    // In the wizard it runs after the mask, with the black level of the height page, and only when no
    // triangle map is loaded.
    for (const bool withTriangles : {false, true}) {
        WizardFixture f;
        MemoryPicture height = MemoryPicture::Indexed(2, 2, {});
        // Image row 0 is the upper grid row. The raised corner is P11, which both triangles share.
        height.SetIndex(1, 0, 255);  // grid vertex (1, 1)
        f.Use(tImportRole::Height, std::move(height));
        if (withTriangles) {
            f.Use(tImportRole::Triangles, MemoryPicture::Indexed(2, 2, {}));
        } else {
            // An entirely black mask, which alone would give cells the value 0.
            f.Use(tImportRole::Mask, Filled(2, 2, 0));
        }
        f.wizard.BlackLevelText = "-3.1";
        f.wizard.RemoveZeroTriangles = true;
        TMap grid = ClearedGrid(2, 2);
        ASSERT_EQ(f.Finish(grid), std::nullopt);
        EXPECT_EQ(grid.Heights[0], -3.1f);
        // With a triangle map its index 0 stands, even though RemoveZeroTriangles is set;
        // otherwise the raised P11 keeps both triangles and gives 5.
        EXPECT_EQ(grid.Flags[0], withTriangles ? 0 : 5);
    }
}

TEST(ImportWizard, FileChoiceChecksTheRowAndCancelKeepsAnEarlierChoice) {
    WizardFixture f;
    testing::ScriptedPrompter prompter;
    // An empty answer stands for a cancelled dialog. Answers are queued before the call that uses
    // them.
    prompter.AnswerOpen(std::nullopt);
    // Checking a row without a file opens the dialog, and cancelling leaves the box clear, so a
    // checked row has a file name here.
    f.wizard.ClickBox(tImportRole::Height, true, prompter);
    EXPECT_FALSE(f.wizard.Row(tImportRole::Height).Checked);
    ASSERT_EQ(prompter.OpenDialogs.size(), 1u);
    EXPECT_EQ(prompter.OpenDialogs[0].Filter, "Image files (*.BMP; *.TGA)|*.bmp; *.tga|All files (*.*)|*.*");

    prompter.AnswerOpen("h.bmp");
    // Choosing a file also checks the box, without a separate click.
    f.wizard.OpenFile(tImportRole::Height, prompter);
    EXPECT_EQ(f.wizard.Row(tImportRole::Height).FileName, "h.bmp");
    EXPECT_TRUE(f.wizard.Row(tImportRole::Height).Checked);

    // Clearing the box keeps the file name and asks nothing.
    f.wizard.ClickBox(tImportRole::Height, false, prompter);
    EXPECT_FALSE(f.wizard.Row(tImportRole::Height).Checked);
    prompter.AnswerOpen(std::nullopt);
    // Cancelling changes neither the name nor the box, which was cleared before the dialog.
    f.wizard.OpenFile(tImportRole::Height, prompter);
    EXPECT_EQ(f.wizard.Row(tImportRole::Height).FileName, "h.bmp");
    EXPECT_FALSE(f.wizard.Row(tImportRole::Height).Checked);
    // Checking a row that has a file asks nothing.
    f.wizard.ClickBox(tImportRole::Height, true, prompter);
    EXPECT_TRUE(f.wizard.Row(tImportRole::Height).Checked);
    // One dialog from the first click and two from OpenFile; the later clicks added none.
    EXPECT_EQ(prompter.OpenDialogs.size(), 3u);
    EXPECT_TRUE(prompter.AllAnswersUsed());

    f.wizard.CloseExistingMap = true;
    f.wizard.RemoveZeroTriangles = true;
    f.wizard.BlackLevelText = "1";
    // Clears the rows and both options and returns to the first page, but the level text typed
    // before stays for the next import.
    f.wizard.Reset();
    EXPECT_EQ(f.wizard.Row(tImportRole::Height).FileName, "");
    EXPECT_FALSE(f.wizard.Row(tImportRole::Height).Checked);
    EXPECT_FALSE(f.wizard.CloseExistingMap);
    EXPECT_FALSE(f.wizard.RemoveZeroTriangles);
    EXPECT_EQ(f.wizard.BlackLevelText, "1");
    EXPECT_EQ(f.wizard.Page(), tWizardPage::Images);
}

}  // namespace
}  // namespace quarnel
