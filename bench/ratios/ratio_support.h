#pragma once
// What the ratio programs share: a steady clock, the best of repeated timings, the hill terrain of the
// benchmarks and the report line that scripts/bench.sh --ratios reads.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "core/terrain/tmap.h"

namespace quarnel::ratios {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The fastest of `rounds` runs of `work`, in seconds: the one least disturbed by the rest of the machine.
template <typename Work>
double BestTime(int rounds, Work&& work) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double start = Now();
        work();
        best = std::min(best, Now() - start);
    }
    return best;
}

// Rolling hills, mostly full cells with some of the other tiling and some holes.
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

// "NAME ratio=R goal=<=G" (or >=): at most or at least G passes.
inline void Report(const std::string& name, double ratio, const char* comparison, double goal) {
    std::printf("%s ratio=%.4g goal=%s%g\n", name.c_str(), ratio, comparison, goal);
    std::fflush(stdout);
}

}  // namespace quarnel::ratios
