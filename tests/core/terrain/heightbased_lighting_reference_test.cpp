// The relighting of a whole grid against a line-by-line transcription of the lighting rules, on random
// terrains and settings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/heightbased_lighting_rows.h"

namespace quarnel {
namespace {

// Cell (x, y) spans the vertices (x, y) to (x + 1, y + 1), so the last column and the last row of
// vertices start no cell and get false, as do negative indices. Callers can therefore ask about x
// - 1 or y - 1 at a border without a check of their own. Only the low three flag bits count: 0xFB
// is read as 3.
bool ReferenceTriangle(const TMap& map, int x, int y, std::initializer_list<int> values) {
    if (x < 0 || y < 0 || x >= map.SizeX - 1 || y >= map.SizeY - 1) return false;
    const int low = map.Flags[y * map.SizeX + x] & 7;
    for (int v : values)
        if (v == low) return true;
    return false;
}
// With the cell corners named P00, P10, P01 and P11, the first triangle supplies the edges P00-P10
// and P10-P11, the second P00-P01 and P01-P11. Values 5 and 6 stand in both lists, so such a cell
// has both triangles; 0 stands in neither.
bool T1(const TMap& m, int x, int y) { return ReferenceTriangle(m, x, y, {1, 3, 5, 6}); }
bool T2(const TMap& m, int x, int y) { return ReferenceTriangle(m, x, y, {2, 4, 5, 6, 7}); }

// The range ends y1 and x1 are exclusive, and y1 comes before x1, the same argument order as
// ColorizeHeightbased. Swapping the two still compiles.
void ReferenceColorize(TMap& map, const tLightingSettings& s, int x0, int y0, int y1, int x1) {
    const auto h = [&](int x, int y) { return double(map.Heights[y * map.SizeX + x]); };
    for (int y = std::max(y0, 0); y < std::min(y1, map.SizeY); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, map.SizeX); ++x) {
            double base[3];
            if (s.LevelCount == 1) {
                for (int c = 0; c < 3; ++c) base[c] = ColorChannel(s.LevelColors[0], c);
            } else {
                // The clamp bounds the search below: hv can't exceed the last level in use, so k +
                // 1 stays within LevelCount. A height that is not a number would pass through the
                // clamp and never satisfy the loop, so the heights given here must be numbers.
                const double hv = std::clamp(h(x, y), double(s.LevelHeights[0]), double(s.LevelHeights[s.LevelCount - 1]));
                // Finds the first interval whose upper level reaches hv. A height exactly on level
                // k + 1 stops in interval k, where the weight l1 - hv is 0 and the upper level's
                // colour comes out unmixed.
                int k = 0;
                while (!(hv <= s.LevelHeights[k + 1])) ++k;
                const double l0 = s.LevelHeights[k], l1 = s.LevelHeights[k + 1];
                for (int c = 0; c < 3; ++c) {
                    base[c] = ((hv - l0) * ColorChannel(s.LevelColors[k + 1], c) +
                               (l1 - hv) * ColorChannel(s.LevelColors[k], c)) / (l1 - l0);
                }
            }
            std::uint8_t out[3];
            if (!s.SunAndSky) {
                // nearbyint follows the current rounding mode, by default halves to even: 223.5
                // becomes 224 and 222.5 becomes 222.
                for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::nearbyint(base[c]));
            } else {
                // A neighbour counts only if a triangle edge leads to it. Since absent cells
                // answer false, a true result also proves that the column x + 1 or x - 1 exists
                // before its height is read.
                const bool right = T1(map, x, y) || T2(map, x, y - 1);
                const bool left = T1(map, x - 1, y) || T2(map, x - 1, y - 1);
                double dx = 0;
                // Central difference with edges on both sides, a one-sided step with one, and 0
                // with none. For heights 0, 10, 40 the middle vertex gets 20, or 30 with only the
                // right edge.
                if (right && left) dx = (h(x + 1, y) - h(x - 1, y)) / 2;
                else if (right) dx = h(x + 1, y) - h(x, y);
                else if (left) dx = h(x, y) - h(x - 1, y);
                const bool up = T2(map, x, y) || T1(map, x - 1, y);
                const bool down = T2(map, x, y - 1) || T1(map, x - 1, y - 1);
                double dy = 0;
                if (up && down) dy = (h(x, y + 1) - h(x, y - 1)) / 2;
                else if (up) dy = h(x, y + 1) - h(x, y);
                else if (down) dy = h(x, y) - h(x, y - 1);
                // The slopes are per grid step, so the spacing enters as the z part: dx = 30 and
                // dy = 0 at Stretch 40 give length 50 and the normal (0.6, 0, 0.8). The slopes
                // keep their sign, so a sun direction with positive x brightens ground that rises
                // with x.
                const double length = std::sqrt(dx * dx + dy * dy + double(map.Stretch) * map.Stretch);
                const double n[3] = {dx / length, dy / length, map.Stretch / length};
                double lam = n[0] * s.SunDirection[0] + n[1] * s.SunDirection[1] + n[2] * s.SunDirection[2];
                // A surface turned away from the sun loses the sun term but must not subtract from
                // the top and sky light.
                if (lam < 0) lam = 0;
                for (int c = 0; c < 3; ++c) {
                    const double light = ColorChannel(s.TopLight, c) * n[2] + ColorChannel(s.SkyLight, c) +
                                         ColorChannel(s.SunLight, c) * lam;
                    // A light of 128 leaves the base as it is. The limit has to come before the
                    // cast, because converting a double beyond the byte range is undefined: 255 *
                    // 153 / 128 = 304.8 rounds to 305 and is stored as 255.
                    out[c] = static_cast<std::uint8_t>(std::min(255.0, std::nearbyint(base[c] * light / 128)));
                }
            }
            // Three channels are assigned one by one, which leaves the fourth byte of the vertex
            // alone.
            tLightColor& light = map.Light[y * map.SizeX + x];
            light.Red = out[0];
            light.Green = out[1];
            light.Blue = out[2];
        }
    }
}

// The members follow the argument order x0, y0, y1, x1. The structured bindings in the tests take
// them by position, so reordering them would silently swap range ends.
struct tRandomCase {
    TMap Map;
    tLightingSettings Settings;
    int X0, Y0, Y1, X1;
};

// A random terrain, settings and region (partly outside the grid).
tRandomCase RandomCase(std::mt19937& random) {
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    TMap map;
    // Two vertices per side is the least that gives a cell.
    map.SetSize(integer(2, 24), integer(2, 24));
    map.Clear();
    map.Stretch = float(uniform(1, 80));
    // Halves and whole numbers make exact ties for the rounding; the rest is arbitrary.
    for (float& h : map.Heights) {
        // One height in three is a multiple of 0.5 between -100 and 1200.
        h = integer(0, 2) == 0 ? float(integer(-200, 2400) / 2.0) : float(uniform(-100, 1200));
    }
    // All eight bits vary, although the triangle lookup reads three, so a dependence on the upper
    // five would show as a colour difference.
    for (auto& f : map.Flags) f = static_cast<std::uint8_t>(integer(0, 255));
    tLightingSettings settings;
    settings.LevelCount = integer(1, 7);
    float level = float(integer(-100, 100));
    for (int k = 0; k < kLightingLevels; ++k) {
        settings.LevelHeights[k] = level;
        // Each step is at least 1, so the levels rise strictly and the division by l1 - l0 never
        // meets zero. All levels are filled, including those beyond LevelCount.
        level += float(integer(1, 400));
        settings.LevelColors[k] = static_cast<std::uint32_t>(integer(0, 0xFFFFFF));
    }
    settings.SunAndSky = integer(0, 3) != 0;
    // The z part starts at 0.01, so the vector can't be zero and has a direction to scale.
    const auto sun = UnitSunDirection(uniform(-1, 1), uniform(-1, 1), uniform(0.01, 1));
    EXPECT_TRUE(sun);
    if (sun) settings.SunDirection = *sun;
    settings.SunLight = static_cast<std::uint32_t>(integer(0, 0xFFFFFF));
    settings.SkyLight = static_cast<std::uint32_t>(integer(0, 0xFFFFFF));
    settings.TopLight = static_cast<std::uint32_t>(integer(0, 0xFFFFFF));
    // Each end is drawn from its start upwards, so a region can be empty or reach three vertices
    // past the grid, but is never reversed.
    const int x0 = integer(-3, map.SizeX), x1 = integer(x0, map.SizeX + 3);
    const int y0 = integer(-3, map.SizeY), y1 = integer(y0, map.SizeY + 3);
    return {std::move(map), settings, x0, y0, y1, x1};
}

TEST(HeightBasedLighting, MatchesTheStraightforwardRulesOnRandomTerrains) {
    // The fixed seed makes a reported round repeatable. The library's distributions are not
    // specified bit for bit, so another standard library may draw other cases.
    std::mt19937 random(20261222);
    for (int round = 0; round < 400; ++round) {
        const auto [map, settings, x0, y0, y1, x1] = RandomCase(random);
        TMap fast = map;
        TMap reference = map;
        ColorizeHeightbased(fast, settings, x0, y0, y1, x1);
        ReferenceColorize(reference, settings, x0, y0, y1, x1);
        // The whole light array is compared, so a write outside the region fails as well as a
        // wrong colour inside it.
        ASSERT_EQ(fast.Light, reference.Light) << "round " << round;
    }
}

using tRowKernel = void (*)(const TMap&, const tLightingSettings&, int, int, int, int, std::span<tLightColor>);

// The row kernels this processor runs, each with its name.
std::vector<std::pair<const char*, tRowKernel>> RowKernels() {
    std::vector<std::pair<const char*, tRowKernel>> kernels{{"portable", LightSunAndSkyRowsPortable}};
    // The wide kernel is listed only where the processor can run it; elsewhere the test covers the
    // portable one alone.
    if (WideSunAndSkyAvailable()) kernels.emplace_back("wide", LightSunAndSkyRowsWide);
    return kernels;
}

// The region clipped to the grid, lit by one kernel in one go.
void LightWith(tRowKernel kernel, TMap& map, const tLightingSettings& settings, int x0, int y0, int y1, int x1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, map.SizeX);
    y1 = std::min(y1, map.SizeY);
    // The kernels take both x ends before both y ends, unlike the callers here, and get ranges
    // already inside the grid. An empty region never reaches them.
    if (x0 < x1 && y0 < y1) kernel(map, settings, x0, x1, y0, y1, map.Light);
}

TEST(HeightBasedLighting, EveryRowKernelMatchesTheStraightforwardRulesWithSunAndSky) {
    for (const auto& [name, kernel] : RowKernels()) {
        std::mt19937 random(20261225);
        for (int round = 0; round < 400; ++round) {
            auto [map, settings, x0, y0, y1, x1] = RandomCase(random);
            // RandomCase turns the sun off in about a quarter of its cases, but the row kernels
            // compute sun and sky light only.
            settings.SunAndSky = true;
            TMap fast = map;
            TMap reference = map;
            LightWith(kernel, fast, settings, x0, y0, y1, x1);
            ReferenceColorize(reference, settings, x0, y0, y1, x1);
            ASSERT_EQ(fast.Light, reference.Light) << name << " round " << round;
        }
    }
}

// Damaged terrains (heights and stretches that are not numbers, infinite, zero or negative, single rows
// and columns) are outside what the straightforward rules say; there the wide kernel gives the portable
// one's colours.
TEST(HeightBasedLighting, TheWideRowKernelGivesThePortableColoursOnDamagedTerrains) {
    if (!WideSunAndSkyAvailable()) GTEST_SKIP() << "this processor has no 512-bit vectors";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    // The first five entries are the ones that may also replace a level height below, so their
    // position matters. The last two are subnormal floats.
    const std::array<float, 9> oddHeights{nan, inf, -inf, largest, -largest, 0.0f, -0.0f, 1e-40f, -1e-40f};
    const std::array<float, 8> stretches{40, 0, -0.0f, -25, nan, inf, -inf, 1e-30f};
    std::mt19937 random(99);
    const auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    {
        for (int round = 0; round < 300; ++round) {
            auto [map, settings, x0, y0, y1, x1] = RandomCase(random);
            settings.SunAndSky = true;
            // The region was drawn for the earlier size and may now lie partly or wholly outside;
            // LightWith clips it again. Every third round keeps the random grid.
            if (round % 3 == 0) map.SetSize(integer(1, 19), integer(1, 3)), map.Clear();
            if (round % 3 == 1) map.SetSize(integer(1, 3), integer(1, 19)), map.Clear();
            for (float& h : map.Heights) {
                if (integer(0, 3) == 0) h = oddHeights[integer(0, oddHeights.size() - 1)];
            }
            for (auto& f : map.Flags) f = static_cast<std::uint8_t>(integer(0, 255));
            for (auto& l : map.Light) l.Reserved = static_cast<std::uint8_t>(integer(0, 255));
            map.Stretch = stretches[integer(0, stretches.size() - 1)];
            // One round in five damages a level, which can also break the rising order that the
            // interpolation search otherwise relies on.
            if (integer(0, 4) == 0) settings.LevelHeights[integer(0, kLightingLevels - 1)] = oddHeights[integer(0, 4)];
            TMap fast = map;
            TMap portable = map;
            LightWith(LightSunAndSkyRowsWide, fast, settings, x0, y0, y1, x1);
            LightWith(LightSunAndSkyRowsPortable, portable, settings, x0, y0, y1, x1);
            ASSERT_EQ(fast.Light, portable.Light) << "round " << round;
        }
    }
}

TEST(HeightBasedLighting, GivesTheSameColoursWhenLargeGridsAreLitInBandsAtOnce) {
    std::mt19937 random(7);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    // Wide enough that the rows are split into several bands, with and without sun, whole and clipped.
    for (const bool sunAndSky : {false, true}) {
        TMap map;
        // Neither side is a multiple of 8 or 16 (1031 = 64 * 16 + 7), so rows processed in such
        // groups leave a remainder.
        map.SetSize(1031, 517);
        map.Clear();
        for (float& h : map.Heights) h = float(uniform(-100, 1200));
        for (auto& f : map.Flags) f = static_cast<std::uint8_t>(random());
        tLightingSettings settings;
        settings.SunAndSky = sunAndSky;
        // Order x0, y0, y1, x1. The second region clips to columns 0 to 1030 and rows 133 to 510,
        // so it starts and ends inside the grid.
        for (const auto& [x0, y0, y1, x1] : {std::array{0, 0, 517, 1031}, std::array{-5, 133, 511, 1200}}) {
            TMap fast = map;
            TMap reference = map;
            ColorizeHeightbased(fast, settings, x0, y0, y1, x1);
            ReferenceColorize(reference, settings, x0, y0, y1, x1);
            ASSERT_EQ(fast.Light, reference.Light) << sunAndSky << " " << y0;
        }
    }
}

}  // namespace
}  // namespace quarnel
