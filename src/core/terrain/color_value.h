#pragma once
// A colour that travels as one 32-bit value: red in the lowest byte, then green, then blue.

#include <array>
#include <cstdint>

namespace quarnel {

constexpr std::uint32_t RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
}

// Channel 0 is red, 1 green, 2 blue.
constexpr std::uint8_t ColorChannel(std::uint32_t color, int channel) {
    return static_cast<std::uint8_t>(color >> (8 * channel));
}

constexpr std::uint32_t WithColorChannel(std::uint32_t color, int channel, std::uint8_t value) {
    const int shift = 8 * channel;
    return (color & ~(0xFFu << shift)) | static_cast<std::uint32_t>(value) << shift;
}

}  // namespace quarnel
