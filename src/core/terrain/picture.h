#pragma once
// Pictures as the terrain import and exports see them, and the port that reads and writes them as files.
// Pixels are addressed by column and image row, row 0 being the top row.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/terrain/color_value.h"

namespace quarnel {

// A colour that travels as one value (RgbColor).
using tColorValue = std::uint32_t;

// The largest 24-bit value: the top of a height map's scale.
inline constexpr std::uint32_t kLargest24 = 16777215;

// Grid row `row` of `rows` rows is shown on image row rows - 1 - row, and image row `row` shows grid row
// rows - 1 - row: grid row 0 is the bottom image row.
inline constexpr int FlippedRow(int rows, int row) { return rows - 1 - row; }

class Picture {
public:
    virtual ~Picture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Bits per pixel as the file's header states them (1, 4, 8, 16, 24 or 32 for BMP files).
    virtual int BitDepth() const = 0;
    virtual tColorValue Color(int column, int row) const = 0;
    // The palette index of a pixel of a picture with a palette, for an 8-bit picture the stored byte; 0 for
    // pictures without a palette.
    virtual std::uint8_t Index(int column, int row) const = 0;
    // Empty for pictures without one.
    virtual std::vector<tColorValue> Palette() const = 0;
};

// A picture held in memory: what the exports build and the tests use.
class MemoryPicture final : public Picture {
public:
    // Every pixel black. bitDepth is 24 or 32.
    static MemoryPicture TrueColor(int width, int height, int bitDepth = 24);
    // Every index 0. An index beyond the palette has the colour black.
    static MemoryPicture Indexed(int width, int height, std::vector<tColorValue> palette, int bitDepth = 8);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int BitDepth() const override { return bitDepth_; }
    tColorValue Color(int column, int row) const override;
    std::uint8_t Index(int column, int row) const override;
    std::vector<tColorValue> Palette() const override { return palette_; }

    // Only for true-colour pictures.
    void SetColor(int column, int row, tColorValue color) { colors_[Offset(column, row)] = color & 0xFFFFFF; }
    // Only for pictures with a palette.
    void SetIndex(int column, int row, std::uint8_t index) { indices_[Offset(column, row)] = index; }

private:
    MemoryPicture(int width, int height, int bitDepth) : width_(width), height_(height), bitDepth_(bitDepth) {}
    std::size_t Offset(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column);
    }

    int width_;
    int height_;
    int bitDepth_;
    std::vector<tColorValue> colors_;
    std::vector<std::uint8_t> indices_;
    std::vector<tColorValue> palette_;
};

// The grey palette of the 8-bit exports: entry i is red i, green i, blue i.
std::vector<tColorValue> GreyPalette();

// A file that cannot be read as a picture; the text names the file.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and writes picture files. The Qt layer implements it with QImage, tests in memory.
class PictureCodec {
public:
    virtual ~PictureCodec() = default;
    // Throws FileError when the file cannot be read, PictureError when it is no picture this codec reads.
    virtual std::unique_ptr<Picture> Load(const std::filesystem::path& path) = 0;
    // Writes a BMP file: 8 bits per pixel with the palette for a picture of bit depth 8, else 24 bits.
    // Creates or replaces the file; throws FileError when that fails, PictureError when the picture cannot
    // be encoded.
    virtual void SaveBmp(const std::filesystem::path& path, const Picture& picture) = 0;
};

}  // namespace quarnel
