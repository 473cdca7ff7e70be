#pragma once
// What a texture upload consists of: wrap and filter choices and every mipmap level, built without GL
// so the view only has to hand the levels over.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/models/tga_texture.h"

namespace quarnel {

// Flag bits of a texture request.
inline constexpr unsigned kTextureClampS = 1;
inline constexpr unsigned kTextureClampT = 2;
inline constexpr unsigned kTextureDivideBySeven = 4;  // the box filter divides by 7 instead of 4
inline constexpr unsigned kTextureSingleLevel = 8;
inline constexpr unsigned kTextureGenerated = 16;

struct tTextureLevel {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Texels;
};

struct tTexturePlan {
    tTextureFormat Format = tTextureFormat::RGBA;
    bool ClampS = false;
    bool ClampT = false;
    bool Mipmapped = false;  // minification linear-mipmap-linear, else linear; magnification is linear
    std::vector<tTextureLevel> Levels;  // level 0 first
};

// Writes width x height x channels bytes for one level.
using tTextureGenerator = std::function<void(int width, int height, int channels, std::uint8_t* out)>;

// The next mipmap level by the 2 x 2 box filter; sizes halve, a 0 becoming 1, and the corners wrap.
tTextureLevel BoxFilterLevel(const tTextureLevel& previous, int channels, bool divideBySeven);

// A texture from pixels (flag 16 clear): the pixels as the only level with flag 8, otherwise every
// level down to 1 x 1 by the box filter.
tTexturePlan PlanTexture(int width, int height, tTextureFormat format, unsigned flags,
                         std::vector<std::uint8_t> pixels);
// A texture from a generator (flag 16 set): one level with flag 8, otherwise each level generated at
// its own size.
tTexturePlan PlanGeneratedTexture(int width, int height, tTextureFormat format, unsigned flags,
                                  const tTextureGenerator& generator);

}  // namespace quarnel
