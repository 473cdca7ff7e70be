/*
 * Builds blank in-memory pictures and reads their pixels: each factory fills either the colour
 * store or the index store, and the lookups tell the two kinds apart by which store is empty.
 */
#include "core/terrain/picture.h"

#include <utility>

namespace quarnel {

MemoryPicture MemoryPicture::TrueColor(int width, int height, int bitDepth) {
    MemoryPicture picture(width, height, bitDepth);
    picture.colors_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return picture;
}

MemoryPicture MemoryPicture::Indexed(int width, int height, std::vector<tColorValue> palette, int bitDepth) {
    MemoryPicture picture(width, height, bitDepth);
    picture.indices_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    picture.palette_ = std::move(palette);
    return picture;
}

tColorValue MemoryPicture::Color(int column, int row) const {
    if (!colors_.empty()) return colors_[Offset(column, row)];
    const std::uint8_t index = indices_[Offset(column, row)];
    // A palette may be shorter than the indices reach: with 16 entries, index 20 reads as black.
    return index < palette_.size() ? palette_[index] : 0;
}

std::uint8_t MemoryPicture::Index(int column, int row) const {
    // A true-colour picture has no index store, so it must not be read here.
    return indices_.empty() ? 0 : indices_[Offset(column, row)];
}

std::vector<tColorValue> GreyPalette() {
    std::vector<tColorValue> palette(256);
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        palette[static_cast<std::size_t>(i)] = RgbColor(level, level, level);
    }
    return palette;
}

}  // namespace quarnel
