#pragma once
// The terrain of the benchmarks: rolling hills, mostly full cells with some of the other tiling and some
// holes.

#include <cmath>
#include <random>

#include "core/terrain/tmap.h"

namespace quarnel::bench {

inline TMap HillMap(int size) {
    TMap map;
    map.SetSize(size, size);
    map.Clear();
    std::mt19937 random(static_cast<unsigned>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            map.Heights[map.Index(x, y)] = 200 * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 100;
            const unsigned r = random() % 16;
            map.Flags[map.Index(x, y)] = r == 0 ? 0 : r < 4 ? 6 : 5;
        }
    }
    return map;
}

}  // namespace quarnel::bench
