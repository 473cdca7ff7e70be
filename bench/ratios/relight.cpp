// "Automatic lighting..." with sun and sky on the 4096² hill terrain, against a memcpy of the grid's
// colour bytes into a buffer already in memory; checked against the rows relit one at a time (each row
// alone is too small to be split, so that is the serial code).
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/terrain/heightbased_lighting.h"
#include "ratio_support.h"

using namespace quarnel;
using namespace quarnel::ratios;

int main() {
    TMap map = HillMap(4096);
    tLightingSettings settings;
    settings.SunAndSky = true;
    const double relight = BestTime(5, [&] { UpdateLightmap(map, settings); });

    const std::size_t bytes = map.Light.size() * sizeof(tLightColor);
    std::vector<tLightColor> copy(map.Light.size());
    const double memcpyTime = BestTime(5, [&] { std::memcpy(copy.data(), map.Light.data(), bytes); });

    TMap serial = map;
    const double serialTime = BestTime(1, [&] {
        for (int y = 0; y < serial.SizeY; ++y) ColorizeHeightbased(serial, settings, 0, y, y + 1, serial.SizeX);
    });
    std::fprintf(stderr, "relight: %.1f ms (row by row %.1f ms), memcpy of %zu bytes %.2f ms, %s\n", relight * 1e3,
                 serialTime * 1e3, bytes, memcpyTime * 1e3, serial.Light == map.Light ? "same colours" : "DIFFERENT");
    if (serial.Light != map.Light) Report("relight_same_colours", 1, "<=", 0);
    Report("relight_sun_and_sky", relight / memcpyTime, "<=", 10);
}
