// Terrain pick: the full scan against the hierarchy walk for rays through every 16th pixel of a 1024 × 768
// view from the start camera over a 4096² hill terrain with holes (the rays above the horizon graze the
// hills or miss). Every eighth answer is checked against the full scan's (the tests check them all on
// smaller grids).
#include <algorithm>
#include <bit>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/view/terrain_pick_hierarchy.h"
#include "ratio_support.h"

using namespace quarnel;
using namespace quarnel::ratios;

int main() {
    const TMap map = HillMap(4096);
    const tPickHierarchy hierarchy(map);
    const tCamera camera;
    struct tPixel {
        int X, Y;
    };
    std::vector<tPixel> pixels;
    for (int y = 0; y < 768; y += 16) {
        for (int x = 0; x < 1024; x += 16) pixels.push_back({x, y});
    }
    std::vector<double> fast(pixels.size());
    std::vector<tPickResult> answers(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto [x, y] = pixels[i];
        constexpr int kRepeats = 20;
        fast[i] = BestTime(3, [&] {
                      for (int r = 0; r < kRepeats; ++r) answers[i] = PickTerrain(map, hierarchy, camera, x, y, 1024, 768, false);
                  }) /
                  kRepeats;
    }
    // The full scan costs the same for every ray (every cell is tested); it answers every eighth ray, on
    // all cores.
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < pixels.size(); i += 8) checked.push_back(i);
    std::vector<tPickResult> full(pixels.size());
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency() - 2);
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (std::size_t k = t; k < checked.size(); k += threads) {
                    const std::size_t i = checked[k];
                    full[i] = PickTerrain(map, camera, pixels[i].X, pixels[i].Y, 1024, 768, false);
                }
            });
        }
    }
    // Alone on the machine, for the time of one full scan.
    const double scan = BestTime(3, [&] { full[0] = PickTerrain(map, camera, pixels[0].X, pixels[0].Y, 1024, 768, false); });
    int different = 0;
    for (std::size_t i : checked) {
        const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
        if (bits(full[i].T) != bits(answers[i].T) ||
            (full[i].Hit() && (bits(full[i].GX) != bits(answers[i].GX) || bits(full[i].GY) != bits(answers[i].GY)))) {
            ++different;
        }
    }
    std::vector<double> ratios;
    for (double t : fast) ratios.push_back(scan / t);
    std::sort(ratios.begin(), ratios.end());
    std::fprintf(stderr, "pick: %zu rays (%zu checked), full scan %.1f ms, hierarchy median %.2f us, worst %.2f us, %d different\n",
                 pixels.size(), checked.size(), scan * 1e3, scan / ratios[ratios.size() / 2] * 1e6, scan / ratios.front() * 1e6,
                 different);
    if (different != 0) {
        Report("pick_same_answers", different, "<=", 0);
    }
    Report("pick_median", ratios[ratios.size() / 2], ">=", 10000);
    Report("pick_worst", ratios.front(), ">=", 1000);
}
