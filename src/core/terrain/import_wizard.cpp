/*
 * Walks through the wizard's pages and turns the chosen pictures into terrain. Next loads and
 * checks the ticked pictures, reads the two levels when there is a height map, and writes to the
 * grid only on the last page. Pictures, target size and parsed levels stay in members between
 * these steps, so BuildMap depends on the checks having run. The Apply functions loop over the
 * grid's size without comparing it to the picture's; CheckImagesPage has to establish that the two
 * match.
 */
#include "core/terrain/import_wizard.h"

#include <algorithm>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

namespace wizard_text {
const std::array<const char*, kImportRoleCount> kRowHelp = {
    "A light map contains the luminance information for each terrain edge.\rIf it contains an alpha channel I will "
    "ask you what to do.\rLight maps can have any format.\r",
    "Terrain maps contain the height of each terrain edge.\rThere are several ways for storing a terrain in a file; "
    "the next page will ask you for this.\rIf it contains an alpha channel a window will open asking you what to "
    "do.\rHeight maps must have either 8 or 24 bits per pixel.",
    "Mask maps are an alternative way to express which triangles should be drawn\rand which should not. When you use "
    "a mask map it is converted to a triangle map.\rMask maps can have any color depth but must not contain other "
    "colors than pure black and pure white.\r",
    "Triangle maps contain information for each pair of triangles about which should be drawn.\rThe alpha channel of "
    "light map or height map can contain a triangle map.\rA triangle map can also be built from the mask map (may "
    "need further manual corrections).\rIf there is no triangle map all triangles are drawn making the map look "
    "rectangular.\rTriangle maps must have 8 bits per pixel; they can only use the following color indices:\r      0 "
    "(no triangle)\r      3 (triangle which covers the (x,y+1) point)\r      5 (both triangles)\r      7 (triangle "
    "which covers the (x+1,y) point)",
};
}  // namespace wizard_text

// The target size and parsed levels are left alone, since the checks set them again before
// BuildMap reads them.
void ImportWizard::Reset() {
    rows_ = {};
    for (auto& picture : pictures_) picture.reset();
    CloseExistingMap = false;
    RemoveZeroTriangles = false;
    page_ = tWizardPage::Images;
    done_ = false;
}

void ImportWizard::OpenFile(tImportRole role, Prompter& prompter) {
    FileDialogRequest request;
    request.Filter = wizard_text::kOpenFilter;
    tImportRow& row = Row(role);
    request.FileName = row.FileName;
    if (const auto chosen = prompter.ChooseOpenFile(request)) {
        row.FileName = *chosen;
        row.Checked = true;
    } else if (row.FileName.empty()) {
        row.Checked = false;
    }
}

void ImportWizard::ClickBox(tImportRole role, bool checked, Prompter& prompter) {
    tImportRow& row = Row(role);
    // Set before the dialog opens, so that OpenFile can clear it again on a cancel; the other
    // order would leave a ticked row without a file.
    row.Checked = checked;
    if (checked && row.FileName.empty()) OpenFile(role, prompter);
}

bool ImportWizard::AsksColourOrder() const {
    const Picture* height = Loaded(tImportRole::Height);
    return height != nullptr && (height->BitDepth() == 24 || height->BitDepth() == 32);
}

// BuildMap asks this too, so a tick made before a triangle map was chosen has no effect.
bool ImportWizard::AsksRemoveZero() const { return Loaded(tImportRole::Triangles) == nullptr; }

std::optional<std::string> ImportWizard::CheckImagesPage(const TMap& grid) {
    using namespace wizard_text;
    // Pictures of an earlier pass must go first: BuildMap looks only at what is loaded, so a row
    // unticked since then would still be applied.
    for (auto& picture : pictures_) picture.reset();
    const bool any = std::any_of(rows_.begin(), rows_.end(), [](const tImportRow& row) { return row.Checked; });
    if (!any) return kNothingToDo;
    if (Row(tImportRole::Mask).Checked && Row(tImportRole::Triangles).Checked) return kMaskAndTriangles;

    for (std::size_t i = 0; i < kImportRoleCount; ++i) {
        if (!rows_[i].Checked) continue;
        std::unique_ptr<Picture> picture;
        try {
            picture = codec_.Load(rows_[i].FileName);
        } catch (const FileError& e) {
            return std::string(e.what());
        } catch (const PictureError& e) {
            return std::string(e.what());
        }
        const int depth = picture->BitDepth();
        const auto role = static_cast<tImportRole>(i);
        if (role == tImportRole::Height && depth != 8 && depth != 24 && depth != 32) return kHeightDepth;
        if (role == tImportRole::Mask && !MaskIsBlackAndWhite(*picture)) return kMaskColors;
        if (role == tImportRole::Triangles && depth != 8) return kTriangleDepth;
        pictures_[i] = std::move(picture);
    }

    width_ = grid.SizeX;
    height_ = grid.SizeY;
    // For a new map the first loaded picture in role order sets the size, and the loop below holds
    // the others to it. A light map of 512 x 512 with a height map of 256 x 256 gives 512 and then
    // fails with kDimensions.
    if (CloseExistingMap) {
        for (const auto& picture : pictures_) {
            if (!picture) continue;
            width_ = picture->Width();
            height_ = picture->Height();
            break;
        }
        // Tested here because BuildMap passes these numbers to SetSize without another check.
        if (!GridSideInRange(width_) || !GridSideInRange(height_)) return kMapSize;
    }
    for (const auto& picture : pictures_) {
        if (picture && (picture->Width() != width_ || picture->Height() != height_)) return kDimensions;
    }
    return std::nullopt;
}

std::optional<std::string> ImportWizard::CheckHeightValuesPage() {
    if (Loaded(tImportRole::Height) == nullptr) return std::nullopt;
    const auto black = FieldNumber(BlackLevelText);
    if (!black) return wizard_text::kBlackNotNumber;
    const auto white = FieldNumber(WhiteLevelText);
    if (!white) return wizard_text::kWhiteNotNumber;
    // Stored only once both texts have parsed, so a failing check leaves the earlier pair intact.
    // White may lie below black; the heights then fall as the pixel values rise.
    black_ = *black;
    white_ = *white;
    return std::nullopt;
}

std::optional<std::string> ImportWizard::Next(TMap& grid) {
    switch (page_) {
        case tWizardPage::Images:
            if (auto failure = CheckImagesPage(grid)) return failure;
            page_ = Loaded(tImportRole::Height) != nullptr ? tWizardPage::HeightValues : tWizardPage::Finish;
            return std::nullopt;
        case tWizardPage::HeightValues:
            if (auto failure = CheckHeightValuesPage()) return failure;
            page_ = tWizardPage::Finish;
            return std::nullopt;
        case tWizardPage::Finish:
            // There is no check left to fail here. The page stays at Finish and only Done tells
            // the caller that the run is over.
            BuildMap(grid);
            done_ = true;
            return std::nullopt;
    }
    return std::nullopt;
}

const char* ImportWizard::NextProgressCaption() const {
    switch (page_) {
        case tWizardPage::Images:
            return wizard_text::kReadingPictures;
        case tWizardPage::HeightValues:
            return nullptr;
        case tWizardPage::Finish:
            return wizard_text::kBuildingTerrain;
    }
    return nullptr;
}

// Takes the same turn as Next: without a height map the levels page is skipped in both directions.
// On the first page it changes nothing.
void ImportWizard::Previous() {
    if (page_ == tWizardPage::Finish && Loaded(tImportRole::Height) != nullptr) {
        page_ = tWizardPage::HeightValues;
    } else {
        page_ = tWizardPage::Images;
    }
}

// The size must be set first, because each step takes its loop bounds from the grid. Removing
// triangles must follow ApplyHeightMap, whose heights it compares with the black level.
void ImportWizard::BuildMap(TMap& grid) const {
    if (CloseExistingMap) {
        grid.SetSize(width_, height_);
        grid.Clear();
    }
    if (const Picture* light = Loaded(tImportRole::Light)) ApplyLightMap(grid, *light);
    const Picture* height = Loaded(tImportRole::Height);
    if (height != nullptr) ApplyHeightMap(grid, *height, black_, white_, RedMostSignificant);
    if (const Picture* mask = Loaded(tImportRole::Mask)) ApplyMaskMap(grid, *mask);
    if (const Picture* triangles = Loaded(tImportRole::Triangles)) ApplyTriangleMap(grid, *triangles);
    // The box is shown only with a height map and without a triangle map.
    if (RemoveZeroTriangles && height != nullptr && AsksRemoveZero()) RemoveZeroLevelTriangles(grid, black_);
}

void ApplyLightMap(TMap& grid, const Picture& light) {
    for (int r = 0; r < grid.SizeY; ++r) {
        tLightColor* row = &grid.Light[grid.Index(0, FlippedRow(grid.SizeY, r))];
        for (int x = 0; x < grid.SizeX; ++x) {
            const tColorValue color = light.Color(x, r);
            row[x] = tLightColor{RedOf(color), GreenOf(color), BlueOf(color), 0};
        }
    }
}

void ApplyHeightMap(TMap& grid, const Picture& height, float black, float white, bool redMostSignificant) {
    const bool indexed = height.BitDepth() == 8;
    const double low = black;
    const double span = static_cast<double>(white) - low;
    // The value of a full pixel, which maps to white. With levels -40 and 1000 an 8-bit index of
    // 51 gives -40 + 1040 * 51 / 255 = 168.
    const double largest = indexed ? 255.0 : static_cast<double>(kLargest24);
    for (int r = 0; r < grid.SizeY; ++r) {
        float* row = &grid.Heights[grid.Index(0, FlippedRow(grid.SizeY, r))];
        for (int x = 0; x < grid.SizeX; ++x) {
            std::uint32_t v;
            if (indexed) {
                v = height.Index(x, r);
            } else {
                const tColorValue color = height.Color(x, r);
                const std::uint32_t first = redMostSignificant ? RedOf(color) : BlueOf(color);
                const std::uint32_t last = redMostSignificant ? BlueOf(color) : RedOf(color);
                v = first << 16 | static_cast<std::uint32_t>(GreenOf(color)) << 8 | last;
            }
            // Computed in double, as a 24-bit value times the span can need more digits than a
            // float has. For finite levels v = 0 gives exactly black, and RemoveZeroLevelTriangles
            // relies on that equality.
            row[x] = static_cast<float>(low + span * v / largest);
        }
    }
}

// Stops at the first other colour. Once this holds, the lowest bit alone tells white (1) from
// black (0), which is all that ApplyMaskMap reads.
bool MaskIsBlackAndWhite(const Picture& mask) {
    for (int r = 0; r < mask.Height(); ++r) {
        for (int c = 0; c < mask.Width(); ++c) {
            const tColorValue color = mask.Color(c, r);
            if (color != 0 && color != 0xFFFFFF) return false;
        }
    }
    return true;
}

void ApplyMaskMap(TMap& grid, const Picture& mask) {
    // Indexed by the four pixel bits with weights 8, 4, 2 and 1. All four white give 15 and the
    // byte 5; without the pixel of weight 4 it is 11 and 3, without that of weight 2 it is 13 and
    // 7. The other sums give 0, so the pixels of weight 8 and 1 are both needed for any triangle.
    static constexpr std::uint8_t kCellOfCorners[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 7, 0, 5};
    const auto bit = [&](int column, int row) { return static_cast<unsigned>(mask.Color(column, row) & 1); };
    for (int y = 0; y + 1 < grid.SizeY; ++y) {
        for (int x = 0; x + 1 < grid.SizeX; ++x) {
            const unsigned corners = 8 * bit(x, y) + 4 * bit(x + 1, y) + 2 * bit(x, y + 1) + bit(x + 1, y + 1);
            grid.Flags[grid.Index(x, FlippedRow(grid.SizeY, y))] = kCellOfCorners[corners];
        }
    }
}

// Needs a picture with palette indices, hence the 8-bit check on the images page.
void ApplyTriangleMap(TMap& grid, const Picture& triangles) {
    for (int r = 0; r < grid.SizeY; ++r) {
        std::uint8_t* row = &grid.Flags[grid.Index(0, FlippedRow(grid.SizeY, r))];
        for (int x = 0; x < grid.SizeX; ++x) row[x] = triangles.Index(x, r);
    }
}

void RemoveZeroLevelTriangles(TMap& grid, float black) {
    // Indexed by f1 + 2 * f2. If only the corner (x + 1, y) is off the black level, f1 alone is
    // set and the byte is 3; if (x, y) is off, both are set and it is 5.
    static constexpr std::uint8_t kCellOfHalves[4] = {0, 3, 7, 5};
    // An exact comparison without tolerance: a height just beside the black level keeps its
    // triangles.
    const auto off = [&](int x, int y) { return grid.Heights[grid.Index(x, y)] != black; };
    for (int y = 0; y + 1 < grid.SizeY; ++y) {
        for (int x = 0; x + 1 < grid.SizeX; ++x) {
            const bool f1 = off(x, y) || off(x + 1, y) || off(x + 1, y + 1);
            const bool f2 = off(x, y) || off(x, y + 1) || off(x + 1, y + 1);
            grid.Flags[grid.Index(x, y)] = kCellOfHalves[(f1 ? 1 : 0) + (f2 ? 2 : 0)];
        }
    }
}

}  // namespace quarnel
