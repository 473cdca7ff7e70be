/*
 * Drives the import wizard through its widgets, with scripted answers in place of file and message
 * dialogs, and checks its pages, its errors and the grid it builds. Small BMP files go into a
 * temporary folder, are chosen by clicking a row's box and are read when Next leaves the first
 * page. The grid given to Begin changes only at the last Next. Answers have to be queued before
 * the click that asks for them. The last tests cover reading on another thread and the way in
 * through the main window's menu.
 */
#include "ui/terrain/import_wizard_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <chrono>
#include <thread>

#include "core/base/file_io.h"
#include "editor_fixture.h"
#include "progress_watch.h"
#include "images/qimage_codec.h"
#include "qt_printers.h"
#include "support/bmp_file.h"
#include "support/cleared_grid.h"

namespace quarnel {
namespace {

// An 8-bit grey BMP of 4 by 3 pixels, all index 0 except index 255 at column 1 of the top row.
std::string WriteHeightMap(const testing::TempFolder& folder) {
    const std::vector<std::vector<std::uint8_t>> rows = {{0, 255, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const std::string path = (folder / "height.bmp").string();
    WriteWholeFile(path, testing::BmpFile(40, 4, 3, 8, GreyPalette(), rows));
    return path;
}

using testing::ClearedGrid;

// The dialog is declared last: it is built from the codec and the prompter and must be destroyed
// before them.
struct ImportWizardWindow : ::testing::Test {
    testing::TempFolder folder;
    testing::ScriptedPrompter prompter;
    QtPictureCodec codec;
    TImportWizard dialog{codec, prompter};
};

TEST_F(ImportWizardWindow, ShowsTheImagesPageAndRefusesToGoOnWithNothingChecked) {
    TMap grid = ClearedGrid(4, 3);
    dialog.Begin(grid);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
    // isHidden() asks whether the widget itself was hidden. isVisible() would be false for each
    // widget here, as this test never shows the dialog.
    EXPECT_TRUE(dialog.PreviousButton()->isHidden());
    EXPECT_EQ(dialog.NextButton()->text(), QStringLiteral("Next >"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.RowBox(tImportRole::Triangles)->text(), QStringLiteral("Load a triangle map:"));
    EXPECT_EQ(dialog.CloseExistingMapBox()->text(), QStringLiteral("Close existing map"));

    prompter.AnswerMessage(DialogButton::Ok);
    dialog.HelpButton(tImportRole::Mask)->click();
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Help");
    EXPECT_TRUE(prompter.Messages[0].Text.starts_with("Mask maps are an alternative way")) << prompter.Messages[0].Text;

    prompter.AnswerMessage(DialogButton::Ok);
    dialog.NextClick();
    EXPECT_EQ(prompter.Shown().back(), "Error: There is nothing to do!");
    EXPECT_EQ(dialog.Wizard().Page(), tWizardPage::Images);
}

TEST_F(ImportWizardWindow, ACancelledFileChoiceLeavesTheBoxUncheckedAndAChosenOneChecksIt) {
    TMap grid = ClearedGrid(4, 3);
    dialog.Begin(grid);
    prompter.AnswerOpen(std::nullopt);
    // click() ticks the box itself, so finding it unticked means that the wizard took the tick
    // back after the cancelled choice.
    dialog.RowBox(tImportRole::Light)->click();
    EXPECT_FALSE(dialog.RowBox(tImportRole::Light)->isChecked());
    ASSERT_EQ(prompter.OpenDialogs.size(), 1u);
    EXPECT_EQ(prompter.OpenDialogs[0].Filter, "Image files (*.BMP; *.TGA)|*.bmp; *.tga|All files (*.*)|*.*");
    // The test creates no such file: choosing one only stores its name, and reading waits for
    // Next.
    prompter.AnswerOpen("a.bmp");
    dialog.OpenButton(tImportRole::Light)->click();
    EXPECT_TRUE(dialog.RowBox(tImportRole::Light)->isChecked());
    EXPECT_EQ(dialog.Wizard().Row(tImportRole::Light).FileName, "a.bmp");
}

TEST_F(ImportWizardWindow, BuildsANewMapFromAnEightBitHeightMapThroughItsPages) {
    const std::string path = WriteHeightMap(folder);
    // The grid is 10 by 10 and the picture 4 by 3. That passes only because the existing map is
    // closed below; otherwise the sizes have to agree.
    TMap grid = ClearedGrid(10, 10);
    dialog.Begin(grid);
    prompter.AnswerOpen(path);
    dialog.RowBox(tImportRole::Height)->click();
    dialog.CloseExistingMapBox()->setChecked(true);
    dialog.NextClick();
    EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
    EXPECT_FALSE(dialog.PreviousButton()->isHidden());
    EXPECT_TRUE(dialog.ColourOrderGroup()->isHidden());
    EXPECT_FALSE(dialog.RemoveZeroBox()->isHidden());
    EXPECT_EQ(dialog.BlackField()->text(), QStringLiteral("-40"));
    EXPECT_EQ(dialog.WhiteField()->text(), QStringLiteral("1000"));

    dialog.WhiteField()->setText(QStringLiteral("high"));
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.NextClick();
    EXPECT_EQ(prompter.Shown().back(), "Error: Please enter a real number for maximum height");
    EXPECT_EQ(dialog.Pages()->currentIndex(), 1);

    dialog.BlackField()->setText(QStringLiteral("0"));
    dialog.WhiteField()->setText(QStringLiteral("500"));
    dialog.RemoveZeroBox()->setChecked(true);
    dialog.NextClick();
    EXPECT_EQ(dialog.Pages()->currentIndex(), 2);
    EXPECT_EQ(dialog.NextButton()->text(), QStringLiteral("Finish"));
    // Going back and forward again must keep the values typed, as the heights below are still
    // those for limits of 0 and 500.
    dialog.PreviousClick();
    EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
    dialog.NextClick();
    EXPECT_EQ(grid.SizeX, 10) << "the grid changes only when the map is built";
    dialog.NextClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    ASSERT_EQ(grid.SizeX, 4);
    ASSERT_EQ(grid.SizeY, 3);
    // The top image row is the last grid row.
    EXPECT_EQ(grid.Heights[grid.Index(1, 2)], 500.0f);
    EXPECT_EQ(grid.Heights[grid.Index(1, 0)], 0.0f);
    // Only the triangles touching the raised vertex stay.
    EXPECT_EQ(grid.Flags[grid.Index(0, 0)], 0);
    // Cell (0, 1) spans x 0 to 1 and y 1 to 2, and cell (1, 1) spans x 1 to 2, so both have vertex
    // (1, 2) as a corner. Cells (0, 0) and (2, 1) do not, and lose their triangles.
    EXPECT_EQ(grid.Flags[grid.Index(0, 1)], 5);
    EXPECT_EQ(grid.Flags[grid.Index(1, 1)], 7);
    EXPECT_EQ(grid.Flags[grid.Index(2, 1)], 0);
}

TEST_F(ImportWizardWindow, RefusesATruncatedPictureWithTheReadingError) {
    const tByteList whole = testing::BmpFile(40, 64, 64, 24, {}, std::vector<std::vector<std::uint8_t>>(64, std::vector<std::uint8_t>(192, 7)));
    const std::string path = (folder / "t.bmp").string();
    // A full file holds 64 * 64 * 3 = 12288 bytes of pixels. Cutting it at 3000 leaves the header
    // whole, so the size can be read and only the pixel data falls short.
    WriteWholeFile(path, tByteList(whole.begin(), whole.begin() + 3000));
    TMap grid = ClearedGrid(64, 64);
    const TMap before = grid;
    dialog.Begin(grid);
    prompter.AnswerOpen(path);
    dialog.RowBox(tImportRole::Height)->click();
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.NextClick();
    EXPECT_EQ(prompter.Shown(),
              std::vector<std::string>{"Error: Cannot read file \"" + path + "\": its pixel data is shorter than its header says"});
    EXPECT_EQ(dialog.Wizard().Page(), tWizardPage::Images);
    EXPECT_EQ(grid.Heights, before.Heights);
}

TEST_F(ImportWizardWindow, AskForTheColourOrderOfATrueColourHeightMapAndRefuseAnotherSize) {
    // Each row holds two pixels of three bytes, so the only non-zero byte is the red of the top
    // left pixel.
    const std::vector<std::vector<std::uint8_t>> rows = {{0, 0, 255, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    const std::string path = (folder / "rgb.bmp").string();
    WriteWholeFile(path, testing::BmpFile(40, 2, 2, 24, {}, rows));
    TMap other = ClearedGrid(3, 3);
    dialog.Begin(other);
    prompter.AnswerOpen(path);
    dialog.RowBox(tImportRole::Height)->click();
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.NextClick();
    EXPECT_EQ(prompter.Shown().back(), "Error: Image dimensions are different from existing map");

    TMap grid = ClearedGrid(2, 2);
    dialog.Begin(grid);
    EXPECT_FALSE(dialog.RowBox(tImportRole::Height)->isChecked()) << "a new run starts without files";
    prompter.AnswerOpen(path);
    dialog.RowBox(tImportRole::Height)->click();
    dialog.NextClick();
    EXPECT_FALSE(dialog.ColourOrderGroup()->isHidden());
    EXPECT_TRUE(dialog.RedButton()->isChecked());
    dialog.BlueButton()->setChecked(true);
    dialog.NextClick();
    dialog.NextClick();
    // Stored bytes blue, green, red: red 255 is the least significant byte when blue is most significant.
    EXPECT_FLOAT_EQ(grid.Heights[grid.Index(0, 1)], -40.0f + 1040.0f * 255.0f / 16777215.0f);
    EXPECT_EQ(grid.Heights[grid.Index(1, 1)], -40.0f);
}

TEST_F(ImportWizardWindow, TheHeightValuesPageShowsEveryTextWholeAndNothingOverlaps) {
    const std::vector<std::vector<std::uint8_t>> rows = {{0, 0, 255, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    const std::string path = (folder / "rgb.bmp").string();
    WriteWholeFile(path, testing::BmpFile(40, 2, 2, 24, {}, rows));
    TMap grid = ClearedGrid(2, 2);
    dialog.Begin(grid);
    // Sizes and positions are real only once the dialog is shown and its pending layout events
    // have run.
    dialog.show();
    prompter.AnswerOpen(path);
    dialog.RowBox(tImportRole::Height)->click();
    dialog.NextClick();
    ASSERT_FALSE(dialog.ColourOrderGroup()->isHidden());
    QApplication::processEvents();
    std::vector<QWidget*> shown;
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        // Group boxes and other containers are left out, since they cover the widgets inside them
        // by design.
        if (child->isVisible() && (qobject_cast<QLabel*>(child) || qobject_cast<QLineEdit*>(child) ||
                                   qobject_cast<QAbstractButton*>(child))) {
            shown.push_back(child);
        }
    }
    ASSERT_FALSE(shown.empty());
    // The widgets may have different parents, so their own positions cannot be compared until they
    // are mapped to the dialog.
    const auto onDialog = [this](const QWidget* w) { return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()); };
    for (QWidget* widget : shown) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        EXPECT_TRUE(dialog.rect().contains(onDialog(widget)));
        for (QWidget* other : shown) {
            // A widget covers its own children, so related pairs are skipped.
            if (other != widget && !widget->isAncestorOf(other) && !other->isAncestorOf(widget)) {
                // Neighbours may touch: a widget at x 0 with width 10 ends at 9 and does not
                // intersect one that starts at 10.
                EXPECT_FALSE(onDialog(widget).intersects(onDialog(other)));
            }
        }
    }
}

// The pictures of a large map take a while to read: this codec waits before it reads each one.
struct SlowPictureCodec : PictureCodec {
    QtPictureCodec real;
    std::thread::id readOn;
    std::unique_ptr<Picture> Load(const std::filesystem::path& path) override {
        // The wait goes before the real load so that the progress dialog has time to appear.
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        readOn = std::this_thread::get_id();
        return real.Load(path);
    }
    void SaveBmp(const std::filesystem::path& path, const Picture& picture) override { real.SaveBmp(path, picture); }
};

TEST(ImportWizardProgress, PicturesThatTakeLongAreReadOffTheWindowsThreadBehindAProgressDialog) {
    testing::TempFolder folder;
    const std::string path = WriteHeightMap(folder);
    testing::ScriptedPrompter prompter;
    SlowPictureCodec codec;
    TImportWizard dialog{codec, prompter};
    TMap grid = ClearedGrid(10, 10);
    dialog.Begin(grid);
    prompter.AnswerOpen(path);
    dialog.RowBox(tImportRole::Height)->click();
    dialog.CloseExistingMapBox()->setChecked(true);

    // The watch has to exist before NextClick, which returns only when the pictures are read and
    // the progress dialog is gone.
    const testing::ProgressWatch progress(700);
    dialog.NextClick();
    EXPECT_EQ(progress.Text, QStringLiteral("Reading pictures..."));
    EXPECT_TRUE(progress.Modal) << "nothing else takes input meanwhile";
    EXPECT_NE(codec.readOn, std::this_thread::get_id());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
    dialog.NextClick();
    dialog.NextClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The same map as the wizard builds on the window's thread.
    QtPictureCodec direct;
    ImportWizard wizard(direct);
    TMap expected = ClearedGrid(10, 10);
    wizard.Reset();
    prompter.AnswerOpen(path);
    wizard.ClickBox(tImportRole::Height, true, prompter);
    wizard.CloseExistingMap = true;
    // The three steps are reading the picture, accepting the default height values and building
    // the map. Next returns nullopt when it has no error to report.
    for (int page = 0; page < 3; ++page) ASSERT_EQ(wizard.Next(expected), std::nullopt) << page;
    EXPECT_EQ(grid.Heights, expected.Heights);
    EXPECT_EQ(grid.Flags, expected.Flags);
    EXPECT_EQ(grid.Light, expected.Light);
}

using ImportWizardMenu = testing::EditorWindowTest;

TEST_F(ImportWizardMenu, OkReplacesTheTerrainAndNamesItsFileAndCancelKeepsIt) {
    testing::TempFolder folder;
    const std::string path = WriteHeightMap(folder);
    Start();
    EXPECT_TRUE(Entry(CommandId::ImportWizard)->isEnabled());
    const int width = window->State().Session.Terrain.SizeX;
    // The menu entry runs the dialog modally and returns only when it closes, so the clicks are
    // queued first and run inside the dialog's own event loop.
    QTimer::singleShot(0, [this] {
        ASSERT_EQ(QApplication::activeModalWidget(), window->ImportWizardWindow());
        window->ImportWizardWindow()->CancelButton()->click();
    });
    Entry(CommandId::ImportWizard)->trigger();
    EXPECT_EQ(window->State().Session.Terrain.SizeX, width);
    EXPECT_EQ(window->State().Session.Document.TerrainFileName, "");

    prompter.AnswerOpen(path);
    QTimer::singleShot(0, [this] {
        TImportWizard* wizard = window->ImportWizardWindow();
        ASSERT_EQ(QApplication::activeModalWidget(), wizard);
        wizard->RowBox(tImportRole::Height)->click();
        wizard->CloseExistingMapBox()->setChecked(true);
        // The clicks lead to the height values, to the last page and through Finish, which builds
        // the map.
        for (int page = 0; page < 3; ++page) wizard->NextButton()->click();
    });
    Entry(CommandId::ImportWizard)->trigger();
    const TMap& terrain = window->State().Session.Terrain;
    ASSERT_EQ(terrain.SizeX, 4);
    EXPECT_EQ(terrain.Heights[terrain.Index(1, 2)], 1000.0f);
    EXPECT_EQ(terrain.Heights[terrain.Index(0, 0)], -40.0f);
    EXPECT_EQ(window->State().Session.Document.TerrainFileName, "default.gti");
}

}  // namespace
}  // namespace quarnel
