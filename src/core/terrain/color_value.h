#pragma once
// A colour that travels as one 32-bit value: red in the lowest byte, then green, then blue.

#include <algorithm>
#include <cstdint>

namespace quarnel {

constexpr std::uint32_t RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
}

constexpr std::uint8_t RedOf(std::uint32_t color) { return static_cast<std::uint8_t>(color); }
constexpr std::uint8_t GreenOf(std::uint32_t color) { return static_cast<std::uint8_t>(color >> 8); }
constexpr std::uint8_t BlueOf(std::uint32_t color) { return static_cast<std::uint8_t>(color >> 16); }

// Channel 0 is red, 1 green, 2 blue.
constexpr std::uint8_t ColorChannel(std::uint32_t color, int channel) {
    return static_cast<std::uint8_t>(color >> (8 * channel));
}

// A channel value rounded to the nearest integer (halves to even) and limited to 0..255; NaN gives 0.
// Adding 2^52 leaves no fraction bits, so the default rounding mode rounds without a library call, and
// the limits are taken without branches: relighting and painting meet every case at random.
inline std::uint8_t RoundToChannel(double value) {
    constexpr double kShift = 4503599627370496.0;  // 2^52
    const double limited = std::min(std::max(0.0, value), 255.0);
    return static_cast<std::uint8_t>(static_cast<int>((limited + kShift) - kShift));
}

constexpr std::uint32_t WithColorChannel(std::uint32_t color, int channel, std::uint8_t value) {
    const int shift = 8 * channel;
    return (color & ~(0xFFu << shift)) | static_cast<std::uint32_t>(value) << shift;
}

}  // namespace quarnel
