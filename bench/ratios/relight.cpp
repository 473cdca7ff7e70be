// "Automatic lighting..." with sun and sky on the 4096² hill terrain, against a memcpy of the grid's
// colour bytes into a buffer already in memory; checked against the portable row kernel on one thread
// (the straightforward code), and the wide kernel's own time on one thread is shown beside it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/heightbased_lighting_rows.h"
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

    // Fresh colours, so that a vertex a kernel left out shows.
    TMap serial = map;
    std::fill(serial.Light.begin(), serial.Light.end(), tLightColor{});
    const double serialTime = BestTime(1, [&] {
        LightSunAndSkyRowsPortable(serial, settings, 0, serial.SizeX, 0, serial.SizeY, serial.Light);
    });
    TMap wide = serial;
    const double wideTime = WideSunAndSkyAvailable() ? BestTime(1, [&] {
        LightSunAndSkyRowsWide(wide, settings, 0, wide.SizeX, 0, wide.SizeY, wide.Light);
    }) : 0.0;
    std::fprintf(stderr,
                 "relight: %.1f ms (one thread: portable kernel %.1f ms, wide kernel %.1f ms), memcpy of %zu bytes "
                 "%.2f ms, %s\n",
                 relight * 1e3, serialTime * 1e3, wideTime * 1e3, bytes, memcpyTime * 1e3,
                 serial.Light == map.Light ? "same colours" : "DIFFERENT");
    if (serial.Light != map.Light || (WideSunAndSkyAvailable() && wide.Light != map.Light)) {
        Report("relight_same_colours", 1, "<=", 0);
    }
    Report("relight_sun_and_sky", relight / memcpyTime, "<=", 10);
}
