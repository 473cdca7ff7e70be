/*
 * Turns a terrain grid into pictures of its light, heights and triangle flags, one pixel for each
 * grid point, and prepares the texts and save dialogs that go with them. HeightValue24 does the
 * height scaling for all height map types; the types differ only in how they store its result.
 * Nothing here shows a dialog or writes a file: the functions return requests and pictures for the
 * caller to use.
 */
#include "core/terrain/bitmap_export.h"

#include <cmath>

#include "core/data/tree_manager.h"

namespace quarnel {

namespace {

FileDialogRequest SaveRequest(const char* title, const char* filter, Features features) {
    FileDialogRequest request;
    // The second build configuration leaves the title empty.
    if (!IsLite(features)) request.Title = title;
    request.Filter = filter;
    return request;
}

}  // namespace

std::uint32_t HeightValue24(float height, tHeightRange range) {
    // Also true for a flat range, where the division below would be by zero, and for limits that
    // are not numbers.
    if (!(range.Max > range.Min)) return 0;
    const double ratio =
        (static_cast<double>(height) - range.Min) / (static_cast<double>(range.Max) - static_cast<double>(range.Min));
    // Scales linearly from Min to Max: in a range of -10 to 30, height 0 lies 10 / 40 of the way
    // up and gives a quarter of kLargest24.
    const double value = std::nearbyint(ratio * kLargest24);
    // Also catches the NaN of a height that is not a number.
    if (!(value > 0)) return 0;
    // Heights outside the range are clamped before the cast, because converting a double that does
    // not fit the integer type is undefined.
    if (value >= kLargest24) return kLargest24;
    return static_cast<std::uint32_t>(value);
}

MemoryPicture LightMapPicture(const TMap& grid) {
    MemoryPicture picture = MemoryPicture::TrueColor(grid.SizeX, grid.SizeY);
    for (int y = 0; y < grid.SizeY; ++y) {
        for (int x = 0; x < grid.SizeX; ++x) {
            const tLightColor& light = grid.Light[grid.Index(x, y)];
            picture.SetColor(x, FlippedRow(grid.SizeY, y), RgbColor(light.Red, light.Green, light.Blue));
        }
    }
    return picture;
}

MemoryPicture HeightMapPicture(const TMap& grid, tHeightMapType type, tHeightRange range) {
    if (type == tHeightMapType::Grey8) {
        MemoryPicture picture = MemoryPicture::Indexed(grid.SizeX, grid.SizeY, GreyPalette());
        for (int y = 0; y < grid.SizeY; ++y) {
            for (int x = 0; x < grid.SizeX; ++x) {
                const std::uint32_t v = HeightValue24(grid.Heights[grid.Index(x, y)], range);
                // Only the top byte of the 24-bit value is kept, which leaves 256 height steps:
                // 0x804020 gives palette index 0x80, or 128.
                picture.SetIndex(x, FlippedRow(grid.SizeY, y), static_cast<std::uint8_t>(v >> 16));
            }
        }
        return picture;
    }
    MemoryPicture picture = MemoryPicture::TrueColor(grid.SizeX, grid.SizeY);
    for (int y = 0; y < grid.SizeY; ++y) {
        for (int x = 0; x < grid.SizeX; ++x) {
            const std::uint32_t v = HeightValue24(grid.Heights[grid.Index(x, y)], range);
            // The two 24-bit types hold the same three bytes in opposite order. For 0x804020 the
            // bytes are 0x80, 0x40 and 0x20; with blue most significant, blue gets 0x80 and red
            // 0x20. Green is the middle byte in both.
            const auto high = static_cast<std::uint8_t>(v >> 16);
            const auto middle = static_cast<std::uint8_t>(v >> 8);
            const auto low = static_cast<std::uint8_t>(v);
            const tColorValue color = type == tHeightMapType::BlueMostSignificant24 ? RgbColor(low, middle, high)
                                                                                    : RgbColor(high, middle, low);
            picture.SetColor(x, FlippedRow(grid.SizeY, y), color);
        }
    }
    return picture;
}

MemoryPicture TriangleMapPicture(const TMap& grid) {
    MemoryPicture picture = MemoryPicture::Indexed(grid.SizeX, grid.SizeY, GreyPalette());
    for (int y = 0; y < grid.SizeY; ++y) {
        for (int x = 0; x < grid.SizeX; ++x) {
            // The flag byte is the palette index itself, unscaled, so the picture holds the exact
            // flags; the grey palette only affects how they look.
            picture.SetIndex(x, FlippedRow(grid.SizeY, y), grid.Flags[grid.Index(x, y)]);
        }
    }
    return picture;
}

std::string HeightExportReport(tHeightRange range) {
    // The lines are separated by a single CR, the line break that message boxes and message sinks
    // expect.
    return "The minimum and maximum height values used for exporting are:\r" + FormatSingle(range.Min) + "\r" +
           FormatSingle(range.Max);
}

FileDialogRequest LightMapSaveRequest(Features features) {
    return SaveRequest(export_text::kLightTitle, export_text::kBitmapFilter, features);
}

FileDialogRequest HeightMapSaveRequest(Features features) {
    return SaveRequest(export_text::kHeightTitle, export_text::kHeightFilter, features);
}

FileDialogRequest TriangleMapSaveRequest(Features features) {
    return SaveRequest(export_text::kTriangleTitle, export_text::kBitmapFilter, features);
}

std::optional<tHeightMapType> HeightMapTypeOfFilter(int filterIndex) {
    // The index counts the entries of the height filter from 1, so these cases must stay in step
    // with the order in kHeightFilter. Any other index, 0 included, gives nothing, and the caller
    // has to deal with that.
    switch (filterIndex) {
        case 1: return tHeightMapType::BlueMostSignificant24;
        case 2: return tHeightMapType::RedMostSignificant24;
        case 3: return tHeightMapType::Grey8;
        default: return std::nullopt;
    }
}

}  // namespace quarnel
