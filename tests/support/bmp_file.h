#pragma once
// BMP files built byte by byte, for tests of picture reading.

#include <cstdint>
#include <vector>

#include "core/base/byte_list.h"
#include "core/terrain/picture.h"

namespace quarnel::testing {

// A bottom-up, uncompressed BMP file. infoSize 12 writes the OS/2 core header, 40 the Windows info header.
// Pixel rows are given top row first as the stored bytes of each row without padding.
tByteList BmpFile(std::uint32_t infoSize, int width, int height, int bitCount, const std::vector<tColorValue>& palette,
                  const std::vector<std::vector<std::uint8_t>>& topDownRows);

}  // namespace quarnel::testing
