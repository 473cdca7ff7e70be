// Picture files as the terrain import reads them: decoding through QImage with the header's bit depth,
// then every building step of the import wizard over a grid of the picture's size, and the exports of
// that grid written and read back. Needs no QGuiApplication.

#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/terrain/bitmap_export.h"
#include "core/terrain/import_wizard.h"
#include "images/qimage_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    // Qt's own cap on decoded images, lowered so that a header claiming a huge picture stays cheap.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)limited;
    const auto picture = DecodePicture(std::span(data, size));
    if (!picture) return 0;
    const int width = picture->Width();
    const int height = picture->Height();
    if (width < 1 || height < 1 || static_cast<long>(width) * height > 1 << 20) return 0;

    TMap grid;
    grid.SetSize(width, height);
    grid.Clear();
    ApplyLightMap(grid, *picture);
    ApplyHeightMap(grid, *picture, -40, 1000, picture->BitDepth() % 2 == 0);
    if (MaskIsBlackAndWhite(*picture)) ApplyMaskMap(grid, *picture);
    RemoveZeroLevelTriangles(grid, -40);
    ApplyTriangleMap(grid, *picture);

    const auto light = DecodePicture(EncodeBmp(LightMapPicture(grid)));
    const auto triangles = DecodePicture(EncodeBmp(TriangleMapPicture(grid)));
    if (!light || !triangles || light->BitDepth() != 24 || triangles->BitDepth() != 8) __builtin_trap();
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (triangles->Index(c, r) != grid.Flags[grid.Index(c, height - 1 - r)]) __builtin_trap();
        }
    }
    return 0;
}
