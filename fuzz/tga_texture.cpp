// Textures (.tga) from the game's archives, decoded and filtered down to every mipmap level.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/models/texture_levels.h"
#include "core/models/tga_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::tTgaResult tga = quarnel::DecodeTga(std::span(data, size));
    if (tga.Status != quarnel::tTgaStatus::Ok) return 0;
    // The byte after the 18-byte TGA header also picks the divide-by-seven flag, so inputs cover
    // both settings; an input of exactly 18 bytes gets 0.
    const unsigned flags = size > 18 ? data[18] & quarnel::kTextureDivideBySeven : 0;
    const quarnel::tTexturePlan plan = quarnel::PlanTexture(tga.Image.Width, tga.Image.Height, tga.Image.Format,
                                                            flags, std::move(tga.Image.Pixels));
    // Whatever the picture's shape, the last level must be 1 by 1.
    if (plan.Levels.back().Width != 1 || plan.Levels.back().Height != 1) __builtin_trap();
    return 0;
}
