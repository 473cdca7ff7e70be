#pragma once
// What the ratio programs share: a steady clock, the best of repeated timings and the report line that
// scripts/bench.sh --ratios reads.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "support/hill_map.h"

namespace quarnel::ratios {

using bench::HillMap;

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

// "NAME ratio=R goal=<=G" (or >=): at most or at least G passes.
inline void Report(const std::string& name, double ratio, const char* comparison, double goal) {
    std::printf("%s ratio=%.7g goal=%s%g\n", name.c_str(), ratio, comparison, goal);
    std::fflush(stdout);
}

}  // namespace quarnel::ratios
