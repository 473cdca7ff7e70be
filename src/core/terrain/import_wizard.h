#pragma once
// The terrain import wizard without its window: the state of one run, the checks of its pages and the map
// it builds from up to four pictures (light, height, mask or triangle map). Image row r of a picture is
// grid row H - 1 - r, image column c grid column c.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/prompter.h"
#include "core/terrain/picture.h"
#include "core/terrain/tmap.h"

namespace quarnel {

// The picture rows of the first page, in the order in which they are loaded.
enum class tImportRole { Light, Height, Mask, Triangles };
inline constexpr std::size_t kImportRoleCount = 4;

enum class tWizardPage { Images, HeightValues, Finish };

struct tImportRow {
    bool Checked = false;
    std::string FileName;
};

namespace wizard_text {
inline constexpr const char* kCaption = "Dialog";
inline constexpr const char* kGreeting =
    "Hi, I am the map import wizard. I will ask you several questions in order to create the new map successfully.";
inline constexpr const char* kWhichImages = "Tell me which images you want to use:";
inline constexpr const char* kCloseExistingMap = "Close existing map";
inline constexpr const char* kOpenFilter = "Image files (*.BMP; *.TGA)|*.bmp; *.tga|All files (*.*)|*.*";
// Per role: the check box and the text of its help button (caption "Help").
inline constexpr std::array<const char*, kImportRoleCount> kRowLabels = {
    "Load a light map:", "Load a height map:", "Load a mask map:", "Load a triangle map:"};
extern const std::array<const char*, kImportRoleCount> kRowHelp;
inline constexpr const char* kHelpCaption = "Help";
inline constexpr const char* kColourOrderQuestion =
    "The height map contains RGB data. Which is the most significant color?";
inline constexpr const char* kRed = "Red";
inline constexpr const char* kBlue = "Blue";
inline constexpr const char* kLevelsIntro =
    "The next thing to care about are the height values themselves because the REAL height is unknown. "
    "Therefore I need information about how to map the color data onto real heights.";
inline constexpr const char* kLevelsHint =
    "-40 is the sea ground level\r0 is the sea level\r1000 is really high (only a few Giants maps reach this height)";
inline constexpr const char* kBlackLabel = "Match black to terrain level";
inline constexpr const char* kWhiteLabel = "Match white to terrain level";
inline constexpr const char* kRemoveZero = "Remove all triangles which completely lie on height level zero";
inline constexpr const char* kFinish = "Now I have all the information I need. Press the Finish button to build the map.";
inline constexpr const char* kPrevious = "< Previous";
inline constexpr const char* kNext = "Next >";
inline constexpr const char* kFinishButton = "Finish";
inline constexpr const char* kCancel = "Cancel";

// The check messages, all with the caption "Error".
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kNothingToDo = "There is nothing to do!";
inline constexpr const char* kMaskAndTriangles = "Mask map and triangle map must not be selected both at once";
inline constexpr const char* kHeightDepth = "Heightmap must be either 8 bit or 24 bit (alpha channel optional)";
inline constexpr const char* kMaskColors =
    "Mask bitmap contains other colors than pure black and pure white. If you continue now the mask pixels will be "
    "clamped to either black or white depending on their color.";
inline constexpr const char* kTriangleDepth = "Triangle map must be 8 bit";
inline constexpr const char* kDimensions = "Image dimensions are different from existing map";
// A new map must have a size the terrain file can hold.
inline constexpr const char* kMapSize = "Image dimensions must be between 2 and 4096 pixels";
inline constexpr const char* kBlackNotNumber = "Please enter a real number for minimum height";
inline constexpr const char* kWhiteNotNumber = "Please enter a real number for maximum height";
// What the progress of the pages that take long says.
inline constexpr const char* kReadingPictures = "Reading pictures...";
inline constexpr const char* kBuildingTerrain = "Building terrain...";
}  // namespace wizard_text

class ImportWizard {
public:
    explicit ImportWizard(PictureCodec& codec) : codec_(codec) {}

    // Showing the wizard: no file names, all six boxes unchecked, no pictures, the first page. The levels
    // and the colour order keep what was entered before.
    void Reset();

    tImportRow& Row(tImportRole role) { return rows_[static_cast<std::size_t>(role)]; }
    const tImportRow& Row(tImportRole role) const { return rows_[static_cast<std::size_t>(role)]; }
    // The open button of a row: a chosen file is stored and checks the box; cancelling unchecks the box
    // unless a file was chosen before.
    void OpenFile(tImportRole role, Prompter& prompter);
    // A click on a row's box; checking a row that has no file yet opens the file dialog as OpenFile does.
    void ClickBox(tImportRole role, bool checked, Prompter& prompter);

    bool CloseExistingMap = false;
    // The height values page.
    bool RedMostSignificant = true;
    std::string BlackLevelText = "-40";
    std::string WhiteLevelText = "1000";
    bool RemoveZeroTriangles = false;

    tWizardPage Page() const { return page_; }
    bool Done() const { return done_; }
    // The picture that the last check of the images page loaded for a row, or nullptr.
    const Picture* Loaded(tImportRole role) const { return pictures_[static_cast<std::size_t>(role)].get(); }
    // The groups of the height values page that apply: the colour order for a 24- or 32-bit height map,
    // the triangle removal when no triangle map is loaded.
    bool AsksColourOrder() const;
    bool AsksRemoveZero() const;

    // "Next >": checks the current page and moves to the next page that applies; on the last page builds
    // the map into `grid`. Returns the message of the failing check (the wizard stays), else nothing.
    std::optional<std::string> Next(TMap& grid);
    // What the progress of Next on the current page says: reading large pictures and building a large
    // map take long. Nothing on the height values page, whose checks read two numbers.
    const char* NextProgressCaption() const;
    // "< Previous": the previous page that applies.
    void Previous();

    // The checks of the two pages, as Next runs them. The images page loads the checked pictures (a file
    // that cannot be read gives the codec's message) and fixes the target size.
    std::optional<std::string> CheckImagesPage(const TMap& grid);
    std::optional<std::string> CheckHeightValuesPage();
    // Builds the map from the pictures and levels that the checks took.
    void BuildMap(TMap& grid) const;

private:
    PictureCodec& codec_;
    std::array<tImportRow, kImportRoleCount> rows_{};
    std::array<std::unique_ptr<Picture>, kImportRoleCount> pictures_{};
    tWizardPage page_ = tWizardPage::Images;
    bool done_ = false;
    int width_ = 0;
    int height_ = 0;
    float black_ = -40;
    float white_ = 1000;
};

// The building steps, each over a picture of the grid's size.
// Light colours from the pixels; the fourth byte becomes 0.
void ApplyLightMap(TMap& grid, const Picture& light);
// Heights black + (white - black) * v / m: v the palette index and m 255 for an 8-bit picture, else
// v = r * 65536 + g * 256 + b (red most significant) or b * 65536 + g * 256 + r, and m 16777215.
void ApplyHeightMap(TMap& grid, const Picture& height, float black, float white, bool redMostSignificant);
// Whether every pixel is pure black or pure white.
bool MaskIsBlackAndWhite(const Picture& mask);
// Whole flags bytes of the grid rows 1 to H - 1 from the lowest red bit of four neighbouring pixels.
void ApplyMaskMap(TMap& grid, const Picture& mask);
// Whole flags bytes from the palette indices.
void ApplyTriangleMap(TMap& grid, const Picture& triangles);
// Every cell whose two triangles lie at the black level loses them: whole flags bytes 0, 3, 7 or 5.
void RemoveZeroLevelTriangles(TMap& grid, float black);

}  // namespace quarnel
