/*
 * Lays out a BMP in memory in file order: file header, info header, palette, then the rows from
 * the bottom up. Sizes and offsets are computed before anything is written, so the headers need no
 * patching. The caller must supply at least height rows, none longer than the stride.
 */
#include "support/bmp_file.h"

namespace quarnel::testing {

tByteList BmpFile(std::uint32_t infoSize, int width, int height, int bitCount, const std::vector<tColorValue>& palette,
                  const std::vector<std::vector<std::uint8_t>>& topDownRows) {
    const std::size_t paletteEntry = infoSize == 12 ? 3 : 4;
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    // A 4-bit picture with three colours and a 40-byte header has its pixels at 14 + 40 + 3 * 4 =
    // 66.
    const std::size_t dataOffset = 14 + infoSize + palette.size() * paletteEntry;
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32(static_cast<std::uint32_t>(dataOffset + stride * static_cast<std::size_t>(height)));
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(dataOffset));
    out.U32(infoSize);
    if (infoSize == 12) {
        out.U16(static_cast<std::uint16_t>(width));
        out.U16(static_cast<std::uint16_t>(height));
        out.U16(1);
        out.U16(static_cast<std::uint16_t>(bitCount));
    } else {
        out.I32(width);
        out.I32(height);
        out.U16(1);
        out.U16(static_cast<std::uint16_t>(bitCount));
        out.U32(0);  // no compression
        out.U32(static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
        out.I32(2835);
        out.I32(2835);
        out.U32(static_cast<std::uint32_t>(palette.size()));
        out.U32(0);
    }
    for (const tColorValue color : palette) {
        out.U8(BlueOf(color));
        out.U8(GreenOf(color));
        out.U8(RedOf(color));
        if (paletteEntry == 4) out.U8(0);
    }
    for (int row = height - 1; row >= 0; --row) {
        // Padding counts from the row's own start, because the pixel data need not begin at a
        // multiple of four.
        const std::size_t start = out.Position();
        out.Bytes(topDownRows[static_cast<std::size_t>(row)]);
        out.PadTo(start + stride);
    }
    return out.Take();
}

}  // namespace quarnel::testing
