#pragma once
// The texture of the terrain mesh overlay: a white border and diagonal, opaque near the lines and
// fading to transparent inside each half-cell.

#include <cstdint>

namespace quarnel {

inline constexpr int kMeshTextureSize = 256;

// A generator for one level of width x height texels of `channels` bytes (the alpha is channel 3).
void GenerateMeshTexture(int width, int height, int channels, std::uint8_t* out);

}  // namespace quarnel
