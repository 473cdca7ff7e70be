#include "core/terrain/heightbased_lighting.h"

#include <algorithm>
#include <cmath>

#include "core/terrain/tool_field.h"

namespace quarnel {

namespace {

constexpr std::uint8_t kFirstTriangle = 0b0110'1010;   // bit v set for the low bits 1, 3, 5, 6
constexpr std::uint8_t kSecondTriangle = 0b1111'0100;  // 2, 4, 5, 6, 7

bool HasTriangle(const TMap& map, int x, int y, std::uint8_t set) {
    return map.CellExists(x, y) && (set >> (map.Flags[map.Index(x, y)] & kTriangleBits) & 1) != 0;
}

// Channel values stay bytes even for a light that a damaged terrain drives out of range.
std::uint8_t ToChannel(double value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(std::nearbyint(value));
}

struct BaseColor {
    std::array<double, 3> Channel;
};

BaseColor HeightColor(const tLightingSettings& s, float stored) {
    const int count = std::clamp(s.LevelCount, 1, kLightingLevels);
    const auto channels = [](std::uint32_t c) {
        return std::array<double, 3>{double(ColorChannel(c, 0)), double(ColorChannel(c, 1)),
                                     double(ColorChannel(c, 2))};
    };
    if (count == 1) return {channels(s.LevelColors[0])};
    const double low = s.LevelHeights[0];
    const double high = s.LevelHeights[count - 1];
    double h = stored;
    if (!(h >= low)) h = low;
    if (h > high) h = high;
    int k = 0;
    while (k < count - 2 && !(h <= s.LevelHeights[k + 1])) ++k;
    const double l0 = s.LevelHeights[k];
    const double l1 = s.LevelHeights[k + 1];
    const auto c0 = channels(s.LevelColors[k]);
    const auto c1 = channels(s.LevelColors[k + 1]);
    BaseColor base{};
    for (int c = 0; c < 3; ++c) base.Channel[c] = ((h - l0) * c1[c] + (l1 - h) * c0[c]) / (l1 - l0);
    return base;
}

double Height(const TMap& map, int x, int y) { return map.Heights[map.Index(x, y)]; }

}  // namespace

bool Triangle1(const TMap& map, int x, int y) { return HasTriangle(map, x, y, kFirstTriangle); }
bool Triangle2(const TMap& map, int x, int y) { return HasTriangle(map, x, y, kSecondTriangle); }

std::array<double, 3> VertexNormal(const TMap& map, int x, int y) {
    const bool right = Triangle1(map, x, y) || Triangle2(map, x, y - 1);
    const bool left = Triangle1(map, x - 1, y) || Triangle2(map, x - 1, y - 1);
    const bool up = Triangle2(map, x, y) || Triangle1(map, x - 1, y);
    const bool down = Triangle2(map, x, y - 1) || Triangle1(map, x - 1, y - 1);
    const double h = Height(map, x, y);
    double dx = 0;
    if (right && left) dx = (Height(map, x + 1, y) - Height(map, x - 1, y)) / 2;
    else if (right) dx = Height(map, x + 1, y) - h;
    else if (left) dx = h - Height(map, x - 1, y);
    double dy = 0;
    if (up && down) dy = (Height(map, x, y + 1) - Height(map, x, y - 1)) / 2;
    else if (up) dy = Height(map, x, y + 1) - h;
    else if (down) dy = h - Height(map, x, y - 1);
    const double dz = map.Stretch;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A damaged terrain (no stretch, heights that are not numbers) is shaded as flat.
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
    return {dx / length, dy / length, dz / length};
}

std::array<double, 3> SunAndSkyLight(const tLightingSettings& s, const std::array<double, 3>& n) {
    double lam = n[0] * s.SunDirection[0] + n[1] * s.SunDirection[1] + n[2] * s.SunDirection[2];
    if (lam < 0) lam = 0;
    std::array<double, 3> light{};
    for (int c = 0; c < 3; ++c) {
        light[c] = ColorChannel(s.TopLight, c) * n[2] + ColorChannel(s.SkyLight, c) + ColorChannel(s.SunLight, c) * lam;
    }
    return light;
}

void ColorizeHeightbased(TMap& map, const tLightingSettings& settings, int x0, int y0, int y1, int x1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, map.SizeX);
    y1 = std::min(y1, map.SizeY);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = map.Index(x, y);
            const BaseColor base = HeightColor(settings, map.Heights[i]);
            std::array<std::uint8_t, 3> out{};
            if (settings.SunAndSky) {
                const auto light = SunAndSkyLight(settings, VertexNormal(map, x, y));
                for (int c = 0; c < 3; ++c) out[c] = ToChannel(base.Channel[c] * light[c] / 128);
            } else {
                for (int c = 0; c < 3; ++c) out[c] = ToChannel(base.Channel[c]);
            }
            tLightColor& light = map.Light[i];
            light.Red = out[0];
            light.Green = out[1];
            light.Blue = out[2];
        }
    }
}

void UpdateLightmap(TMap& map, const tLightingSettings& settings) {
    ColorizeHeightbased(map, settings, 0, 0, map.SizeY, map.SizeX);
}

std::array<bool, kLightingLevels> CheckLevelHeights(const std::array<std::string_view, kLightingLevels>& texts,
                                                    tLightingSettings& settings) {
    std::array<bool, kLightingLevels> valid{};
    for (int i = 0; i < kLightingLevels; ++i) {
        const std::optional<float> v = FieldNumber(texts[i]);
        bool ok = v.has_value();
        for (int j = i + 1; ok && j < settings.LevelCount; ++j) ok = settings.LevelHeights[j] > *v;
        for (int j = 0; ok && j < i; ++j) ok = settings.LevelHeights[j] < *v;
        if (ok) settings.LevelHeights[i] = *v;
        valid[i] = ok;
    }
    return valid;
}

std::optional<std::array<float, 3>> UnitSunDirection(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    // Keep a vector that is already a unit one exactly as given.
    if (std::fabs(length - 1) < 1e-6) return std::array<float, 3>{float(x), float(y), float(z)};
    return std::array<float, 3>{float(x / length), float(y / length), float(z / length)};
}

void PickSunDirection(tLightingSettings& settings, int x, int y) {
    const double c = std::clamp(x, 0, 79);
    const double d = std::clamp(y, 0, 79);
    double sx = c / 39.5 - 1;
    double sy = d / 39.5 - 1;
    const double r2 = sx * sx + sy * sy;
    if (r2 > 1) {
        const double scale = 1.0001 * std::sqrt(r2);
        sx /= scale;
        sy /= scale;
    }
    const double sz = std::sqrt(1 - sx * sx - sy * sy);
    settings.SunDirection = {float(sx), float(sy), float(sz)};
}

void PickSunHeight(tLightingSettings& settings, int x, int y) {
    const double a = 1.0002 - std::clamp(x, 0, 79) / 79.0;
    const double c = 1.0001 - std::clamp(y, 0, 79) / 79.0;
    const double d = std::sqrt(a * a + c * c);
    double sx = settings.SunDirection[0];
    double sy = settings.SunDirection[1];
    double horizontal = std::sqrt(sx * sx + sy * sy);
    if (!(horizontal > 0) || !std::isfinite(horizontal)) {
        sx = 1;
        sy = 0;
        horizontal = 1;
    }
    const double scale = a / d / horizontal;
    settings.SunDirection = {float(sx * scale), float(sy * scale), float(c / d)};
}

tSunMarkers PlaceSun(const std::array<float, 3>& sun, tMarkerPosition directionPicture,
                     tMarkerPosition heightPicture) {
    const double sx = sun[0];
    const double sy = sun[1];
    const double sz = sun[2];
    const auto at = [](double v) { return static_cast<int>(std::nearbyint(v * 79)) - 5; };
    tSunMarkers markers;
    markers.Direction = {at(sx / 2 + 0.5) + directionPicture.Left, at(sy / 2 + 0.5) + directionPicture.Top};
    markers.Height = {at(1 - std::sqrt(sx * sx + sy * sy)) + heightPicture.Left, at(1 - sz) + heightPicture.Top};
    return markers;
}

}  // namespace quarnel
