#pragma once
// The light, height and triangle map exports: the grid as pictures of SizeX by SizeY pixels, whose image
// row SizeY - 1 - y shows grid row y.

#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/features.h"
#include "core/platform/prompter.h"
#include "core/terrain/picture.h"
#include "core/terrain/tmap.h"

namespace quarnel {

// The three 24-bit and 8-bit forms of the height map, in the order of the save dialog's file types.
enum class tHeightMapType { BlueMostSignificant24, RedMostSignificant24, Grey8 };

// round((h - min) / (max - min) * 16777215) limited to 0..16777215. Without a range (max not above min)
// every height gives 0.
std::uint32_t HeightValue24(float height, tHeightRange range);

// 24 bits: each pixel the red, green and blue of its vertex.
MemoryPicture LightMapPicture(const TMap& grid);
// The 24-bit value of each height: the most significant byte in blue or in red (green in the middle), or
// for 8 bits with the grey palette the index value div 65536.
MemoryPicture HeightMapPicture(const TMap& grid, tHeightMapType type, tHeightRange range);
// 8 bits with the grey palette: each index the whole flags byte, the last column and row included.
MemoryPicture TriangleMapPicture(const TMap& grid);

// The message shown after a height map export, caption kHeightExportCaption.
std::string HeightExportReport(tHeightRange range);

namespace export_text {
inline constexpr const char* kBitmapFilter = "Bitmap (*.BMP)|*.bmp|All files (*.*)|*.*";
inline constexpr const char* kHeightFilter =
    "Bitmap (*.BMP) (24 bits; Blue is most significant (Quarnel behaviour))|*.bmp|Bitmap (*.BMP) (24 bits; Red is "
    "most significant)|*.bmp|Bitmap (*.BMP) (8 bits)|*.bmp|All files (*.*)|*.*";
inline constexpr const char* kLightTitle = "Save light map as...";
inline constexpr const char* kHeightTitle = "Save height map as...";
inline constexpr const char* kTriangleTitle = "Save triangle map as...";
inline constexpr const char* kInvalidType = "You must select a valid image type!";
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kHeightExportCaption = "For your information";
}  // namespace export_text

// The save dialogs of the three exports; the second build configuration gives them no titles.
FileDialogRequest LightMapSaveRequest(Features features);
FileDialogRequest HeightMapSaveRequest(Features features);
FileDialogRequest TriangleMapSaveRequest(Features features);
// The height map type of a file type of the save dialog (1-based); none for "All files".
std::optional<tHeightMapType> HeightMapTypeOfFilter(int filterIndex);

}  // namespace quarnel
