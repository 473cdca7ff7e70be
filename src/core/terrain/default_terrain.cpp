/*
 * Computes a rippled surface in place of loading one: heights come from a sine over the distance
 * to the grid's centre, colours from three sine waves. One noise value per vertex is shared by its
 * three channels.
 */
#include "core/terrain/default_terrain.h"

#include <cmath>

namespace quarnel {

namespace {

// A linear congruential sequence that is never seeded: the same numbers in every run.
class NoiseSequence {
public:
    // An integer in 0..range-1 from the high bits, which are the well-mixed ones.
    std::uint32_t Next(std::uint32_t range) {
        state_ = state_ * 134775813u + 1u;
        return static_cast<std::uint32_t>((std::uint64_t{state_} * range) >> 32);
    }

private:
    std::uint32_t state_ = 0;
};

std::uint8_t Channel(double wave, std::uint32_t noise) {
    // A wave of -1..1 gives 0..224 and the noise adds at most 31, so the sum ends at 255 and fits
    // the byte.
    return static_cast<std::uint8_t>(std::nearbyint(wave * 112 + 112 + noise));
}

}  // namespace

void SetDefaultTerrain(TMap& map, tGTIHeader& header) {
    tGTIHeader fresh = tGTIHeader::Default();
    fresh.SetMinHeight(header.MinHeight());
    fresh.SetMaxHeight(header.MaxHeight());
    fresh.SetSizeX(header.SizeX());
    fresh.SetSizeY(header.SizeY());
    header = fresh;

    constexpr int kSize = 64;
    map.SetSize(kSize, kSize);
    map.XOffset = -640;
    map.YOffset = -640;
    map.Stretch = 40;
    NoiseSequence noise;
    for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
            const std::size_t v = map.Index(i, j);
            const std::uint32_t e = noise.Next(32);
            map.Light[v] = {Channel(std::sin((i * i - j * j) / 1000.0), e),
                            Channel(std::sin((63 - j) * (126 - 2 * i) / 1000.0), e),
                            Channel(std::sin((31 - j) * (63 - i) * i * 2 / 10000.0), e), 0};
            // The centre 31.5 lies between vertices, so m is never 0 in the division below: at i =
            // j = 31, u is 0.00125 and m about 0.0000016, a height of nearly 400.
            const double u = std::pow((i - 31.5) / 20, 2) + std::pow((j - 31.5) / 20, 2);
            const double m = static_cast<float>(u * u);
            map.Heights[v] = static_cast<float>(std::sin(m) / m * 400);
            map.Flags[v] = kFullCell;
        }
    }
}

}  // namespace quarnel
