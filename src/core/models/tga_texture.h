#pragma once
// Textures (.tga) as the editor reads them: an 18-byte header and uncompressed pixels after it.

#include <cstdint>
#include <span>
#include <vector>

namespace quarnel {

enum class tTextureFormat { Luminance, RGB, RGBA };

int ChannelCount(tTextureFormat format);

struct tTextureImage {
    int Width = 0;
    int Height = 0;
    tTextureFormat Format = tTextureFormat::RGBA;
    std::vector<std::uint8_t> Pixels;  // rows bottom-up as the texture wants them, red first
};

enum class tTgaStatus {
    Ok,
    NoHandler,  // a pixel depth the editor has no conversion for
    Damaged,    // shorter than its header, an empty picture, or fewer pixels than its size needs
};

struct tTgaResult {
    tTgaStatus Status = tTgaStatus::Damaged;
    bool HasAlpha = false;  // depths 16 and 32
    tTextureImage Image;
};

inline constexpr std::size_t kTgaHeaderSize = 18;

// Decodes a whole file; only width, height and the low six bits of the pixel depth are taken from
// the header. Depths 8, 24 and 32 give luminance, RGB and RGBA; the other depths of those three
// ranges give a texture of the matching format with all texels zero.
tTgaResult DecodeTga(std::span<const std::uint8_t> bytes);

}  // namespace quarnel
