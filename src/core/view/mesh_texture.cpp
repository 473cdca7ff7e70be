/*
 * Draws one texture level in memory: clears it, computes a fading alpha when there is a fourth
 * channel, then lays the diagonal and last the border over that, each step overwriting the one
 * before.
 */
#include "core/view/mesh_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quarnel {

void GenerateMeshTexture(int width, int height, int channels, std::uint8_t* out) {
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::memset(out, 0, stride * height);
    auto texel = [&](int column, int row) { return out + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * channels; };
    // Ignores texels outside the level, so the diagonal's neighbours need no check of their own.
    auto fill = [&](int column, int row, std::uint8_t value) {
        if (column < 0 || column >= width || row < 0 || row >= height) return;
        std::memset(texel(column, row), value, channels);
    };
    if (channels > 3) {
        for (int j = 0; j < height; ++j) {
            for (int k = 0; k < width; ++k) {
                const double u = (k + 0.5) / width;
                const double v = (j + 0.5) / height;
                const double e = std::max(u, v);
                const double f = std::min(u, v);
                // The product is zero on the diagonal, which stays opaque. At u = 2/3, v = 1/3 it
                // is about 370, capped to 255, so the alpha is 0.
                const double g = std::min(255.0, std::nearbyint((1 - e) * f * (e - f) * 10000));
                texel(k, j)[3] = static_cast<std::uint8_t>(255 - static_cast<int>(g));
            }
        }
    }
    for (int k = 1; k <= height - 2; ++k) {
        fill(k, k, 255);
        fill(k - 1, k, 192);
        fill(k + 1, k, 192);
    }
    for (int k = 0; k < width; ++k) {
        fill(k, 0, 255);
        fill(k, height - 1, 255);
    }
    for (int j = 0; j < height; ++j) {
        fill(0, j, 255);
        fill(width - 1, j, 255);
    }
}

}  // namespace quarnel
