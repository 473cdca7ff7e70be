#pragma once
// A terrain grid of the given size as Clear leaves it.

#include "core/terrain/tmap.h"

namespace quarnel::testing {

inline TMap ClearedGrid(int width, int height) {
    TMap grid;
    grid.SetSize(width, height);
    grid.Clear();
    return grid;
}

}  // namespace quarnel::testing
