// bin\xx_ambient.bin, the ambient sound objects of the sound preview: any bytes give some list, never a
// crash or a hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/objects/ambient_sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = quarnel::ParseAmbientSounds(std::span<const std::uint8_t>(data, size));
    for (const auto& entry : entries) (void)quarnel::SoundName(entry.Text);
    return 0;
}
