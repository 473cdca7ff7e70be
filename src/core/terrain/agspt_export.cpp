/*
 * Exports a terrain as two bitmaps and a config text that refers to them by name. ExportAgspt
 * first pads the grid to sides that are powers of two, and this one copy feeds both pictures, so
 * their pixels line up. The height range is measured once on the copy and goes to the height map
 * and to the config, whose rescale limits must match the pixels. The other functions write nothing
 * themselves.
 */
#include "core/terrain/agspt_export.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "core/base/file_io.h"
#include "core/base/text.h"

namespace quarnel {

namespace {

// Fixed-point with six decimals, padded on the left with spaces to eight characters.
std::string Fixed6(double value) {
    // Large enough for any double: the biggest has 309 digits before the point, plus sign, point
    // and six decimals. The result of to_chars therefore needs no error check.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
    return text;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::int32_t PowerOfTwoAbove(std::int32_t size) {
    // A size that is already a power of two stays: 100 gives 128, and 128 gives 128. Zero and
    // negative sizes count as 1, since a negative one would turn into a huge unsigned number.
    return static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(std::max(size, 1))));
}

}  // namespace

std::string AgsptBasePath(std::string_view chosen) {
    if (EndsWithIgnoreCase(chosen, ".cfg")) chosen.remove_suffix(4);
    return std::string(chosen);
}

std::string AgsptBaseName(std::string_view basePath) {
    if (const auto slash = basePath.rfind('\\'); slash != std::string_view::npos) basePath.remove_prefix(slash + 1);
    // Runs on what the backslash step left, so mixed separators work: "C:\maps/isle" becomes
    // "maps/isle" and then "isle".
    if (const auto slash = basePath.rfind('/'); slash != std::string_view::npos) basePath.remove_prefix(slash + 1);
    return std::string(basePath);
}

TMap AgsptPaddedGrid(const TMap& grid) {
    const std::int32_t width = PowerOfTwoAbove(grid.SizeX);
    const std::int32_t height = PowerOfTwoAbove(grid.SizeY);
    // A width of 100 is padded to 128, with 14 columns on each side. When the difference is odd,
    // the spare column or row goes after the grid: 99 gets 14 before and 15 after.
    const int s = (width - grid.SizeX) / 2;
    const int r = (height - grid.SizeY) / 2;
    TMap padded;
    padded.SetSize(width, height);
    padded.Clear();
    padded.Stretch = grid.Stretch;
    // Column 0 of the grid is now column s, so the origin moves back by s steps. With s = 14 and a
    // stretch of 40 that is 560 units.
    padded.XOffset = grid.XOffset - static_cast<float>(s) * grid.Stretch;
    padded.YOffset = grid.YOffset - static_cast<float>(r) * grid.Stretch;
    for (int y = 0; y < grid.SizeY; ++y) {
        for (int x = 0; x < grid.SizeX; ++x) {
            const std::size_t from = grid.Index(x, y);
            const std::size_t to = padded.Index(x + s, y + r);
            padded.Light[to] = grid.Light[from];
            padded.Heights[to] = grid.Heights[from];
            // Light and height are copied for each point, but flags only where the grid has a
            // cell; elsewhere the cleared value stays.
            if (grid.CellExists(x, y)) padded.Flags[to] = grid.Flags[from];
        }
    }
    return padded;
}

MemoryPicture AgsptGroundTexture(const TMap& padded) {
    MemoryPicture picture = MemoryPicture::TrueColor(padded.SizeX, padded.SizeY);
    for (int y = 0; y < padded.SizeY; ++y) {
        for (int x = 0; x < padded.SizeX; ++x) {
            const tLightColor& light = padded.Light[padded.Index(x, y)];
            // A BMP stores blue, green, red: the red light goes where the file keeps blue.
            picture.SetColor(x, FlippedRow(padded.SizeY, y), RgbColor(light.Blue, light.Green, light.Red));
        }
    }
    return picture;
}

MemoryPicture AgsptHeightMap(const TMap& padded, tHeightRange range) {
    // The extra column on the right and the extra row at the top are never written and keep the
    // picture's initial colour. With 128 rows, y = 0 goes to image row 128 and y = 127 to row 1.
    MemoryPicture picture = MemoryPicture::TrueColor(padded.SizeX + 1, padded.SizeY + 1);
    for (int y = 0; y < padded.SizeY; ++y) {
        for (int x = 0; x < padded.SizeX; ++x) {
            // Stored blue, green, red are v div 65536, (v div 256) mod 256, v mod 256: the colour value is v.
            picture.SetColor(x, padded.SizeY - y, HeightValue24(padded.Heights[padded.Index(x, y)], range));
        }
    }
    return picture;
}

std::string AgsptConfig(std::string_view name, float stretch, tHeightRange range) {
    // Ten grid units count as one metre. nearbyint rounds halves to even in the default rounding
    // mode, so a stretch of 25 gives 2, and one of 4 gives 0.
    double metersPerPixel = std::nearbyint(static_cast<double>(stretch) / 10);
    if (metersPerPixel == 0) metersPerPixel = 0;  // no "-0"
    char meters[400];
    const auto end = std::to_chars(meters, meters + sizeof meters, metersPerPixel, std::chars_format::fixed, 0).ptr;
    const std::string n(name);
    // The height limits are divided by ten like the stretch, so heights and distances share a
    // unit: a maximum of 1500 is written as 150.000000. The names must match the "_l.bmp" and
    // "_h.bmp" endings that ExportAgspt uses.
    const std::string lines[] = {
        "# created by Quarnel 5.4",
        "set ti_name " + Quoted(n),
        "set ti_groundtexture " + Quoted(n + "_l.bmp"),
        "set ti_imageheightmap " + Quoted(n + "_h.bmp"),
        "set ti_heightmapred " + Quoted("ShiftLeft16Bits"),
        "set ti_heightmapgreen " + Quoted("ShiftLeft8Bits"),
        "set ti_heightmapblue " + Quoted("ShiftLeft0Bits"),
        "set ti_heightmapmetersperpixel " + std::string(meters, end),
        "set ti_heightmapvaluerange 16777215",
        "set ti_heightmaprescalemax " + Fixed6(static_cast<double>(range.Max) / 10),
        "set ti_heightmaprescalemin " + Fixed6(static_cast<double>(range.Min) / 10),
        "set ti_mindetail 4",
        "set ti_maxdetail 128",
        "set ti_sectorlength 128",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void ExportAgspt(const TMap& grid, const std::string& basePath, PictureCodec& codec, Features features) {
    if (IsLite(features)) return;
    const TMap padded = AgsptPaddedGrid(grid);
    codec.SaveBmp(basePath + "_l.bmp", AgsptGroundTexture(padded));
    const tHeightRange range = HeightRange(padded);
    codec.SaveBmp(basePath + "_h.bmp", AgsptHeightMap(padded, range));
    // The config gets the name without its folder, while the files are written under the full base
    // path.
    const std::string config = AgsptConfig(AgsptBaseName(basePath), padded.Stretch, range);
    WriteWholeFile(basePath + ".cfg",
                   std::span(reinterpret_cast<const std::uint8_t*>(config.data()), config.size()));
}

}  // namespace quarnel
