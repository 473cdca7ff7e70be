/*
 * Turns the bytes of a .tga file into texels in the order a texture upload takes. The depth picks
 * the format, the size is checked against the data, and the rows are then copied in reverse with
 * blue and red exchanged. A result starts out as Damaged, so the early returns for short data need
 * not set a status.
 */
#include "core/models/tga_texture.h"

#include <algorithm>

#include "core/base/byte_list.h"

namespace quarnel {

int ChannelCount(tTextureFormat format) {
    switch (format) {
        case tTextureFormat::Luminance: return 1;
        case tTextureFormat::RGB: return 3;
        case tTextureFormat::RGBA: return 4;
    }
    return 4;
}

tTgaResult DecodeTga(std::span<const std::uint8_t> bytes) {
    tTgaResult result;
    if (bytes.size() < kTgaHeaderSize) return result;
    ByteReader header(bytes);
    header.Seek(12);
    const int width = header.U16();
    const int height = header.U16();
    const int depth = header.U8() & 63;
    // Set before the format is chosen, so a file of depth 16 reports alpha although it ends as
    // NoHandler.
    result.HasAlpha = depth == 16 || depth == 32;

    tTextureFormat format;
    if (depth >= 8 && depth <= 15) format = tTextureFormat::Luminance;
    else if (depth >= 24 && depth <= 31) format = tTextureFormat::RGB;
    else if (depth >= 32 && depth <= 39) format = tTextureFormat::RGBA;
    else {
        result.Status = tTgaStatus::NoHandler;
        return result;
    }
    const int channels = ChannelCount(format);
    const std::span<const std::uint8_t> pixels = bytes.subspan(kTgaHeaderSize);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    const std::size_t size = rowBytes * height;
    // Even the all-zero depths are held to the data, so a header alone cannot ask for gigabytes.
    if (size == 0 || pixels.size() < size) return result;

    result.Status = tTgaStatus::Ok;
    result.Image.Width = width;
    result.Image.Height = height;
    result.Image.Format = format;
    result.Image.Pixels.assign(size, 0);
    // Depth 25, for example, passes as RGB and keeps the zeros assigned above.
    if (depth != 8 && depth != 24 && depth != 32) return result;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(row) * rowBytes;
        // The first row of the file becomes the last of the image: with height 3, row 0 is written
        // to row 2.
        std::uint8_t* out = result.Image.Pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes;
        if (channels == 1) {
            std::copy(in, in + rowBytes, out);
            continue;
        }
        for (int x = 0; x < width; ++x, in += channels, out += channels) {
            // The file holds blue first, so bytes 0 and 2 change places; green and alpha stay
            // where they are.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (channels == 4) out[3] = in[3];
        }
    }
    return result;
}

}  // namespace quarnel
