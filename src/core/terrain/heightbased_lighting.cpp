/*
 * Computes vertex colours by blending level colours by height and, with SunAndSky on, multiplying
 * them by the light on the surface normal. ColorizeHeightbased clips the region, splits its rows
 * into bands and either blends directly or hands each band to a row kernel, which takes slopes
 * from neighbouring heights wherever a triangle joins them. Colours never feed back into the
 * calculation, so bands need no order among themselves. CheckLevelHeights guards the rising order
 * that the blend relies on, and the sun functions convert between picker pixels and a direction of
 * about unit length.
 */
#include "core/terrain/heightbased_lighting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/base/parallel_bands.h"
#include "core/terrain/heightbased_lighting_rows.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

namespace {

using Channels = std::array<double, 3>;

Channels ChannelsOf(std::uint32_t color) {
    return {double(ColorChannel(color, 0)), double(ColorChannel(color, 1)), double(ColorChannel(color, 2))};
}

// The levels in use, prepared once per relighting.
class LevelTable {
public:
    // A count outside 1 to 7 is clamped, so the indices 0 and count_ - 1 in BaseColor exist.
    explicit LevelTable(const tLightingSettings& s) : count_(std::clamp(s.LevelCount, 1, kLightingLevels)) {
        for (int k = 0; k < count_; ++k) {
            heights_[k] = s.LevelHeights[k];
            colors_[k] = ChannelsOf(s.LevelColors[k]);
        }
    }

    // The colour of a height between the levels, as real channel values.
    Channels BaseColor(double h) const {
        if (count_ == 1) return colors_[0];
        const double low = heights_[0];
        const double high = heights_[count_ - 1];
        // Written as a negation so that a NaN height also ends up at the lowest level.
        if (!(h >= low)) h = low;
        if (h > high) h = high;
        // The first k with h <= heights_[k + 1], for rising levels: the number of inner levels below h,
        // counted without branches because neighbouring vertices often lie between different levels.
        int k = 0;
        // With the default levels, h = 150 lies above the inner levels 0 and 100, so k = 2.
        // Halfway between 100 and 200, the colours (255, 192, 32) and (255, 128, 64) blend to
        // (255, 160, 48).
        for (int j = 1; j < count_ - 1; ++j) k += h > heights_[j] ? 1 : 0;
        const double l0 = heights_[k], l1 = heights_[k + 1];
        const Channels& c0 = colors_[k];
        const Channels& c1 = colors_[k + 1];
        return {((h - l0) * c1[0] + (l1 - h) * c0[0]) / (l1 - l0), ((h - l0) * c1[1] + (l1 - h) * c0[1]) / (l1 - l0),
                ((h - l0) * c1[2] + (l1 - h) * c0[2]) / (l1 - l0)};
    }

private:
    int count_;
    std::array<double, kLightingLevels> heights_{};
    std::array<Channels, kLightingLevels> colors_{};
};

std::uint8_t CellTriangles(const TMap& map, int x, int y) {
    return map.CellExists(x, y) ? kCellTriangles[map.Flags[map.Index(x, y)] & kTriangleBits] : 0;
}

// The slopes (dx, dy) at vertex (x, y) from the triangles of the cells (x, y), (x - 1, y), (x, y - 1) and
// (x - 1, y - 1).
[[gnu::always_inline]] inline std::array<double, 2> SlopesAt(const TMap& map, int x, int y, std::uint8_t cell, std::uint8_t leftCell,
                               std::uint8_t belowCell, std::uint8_t belowLeftCell) {
    // The first triangle of a cell has the edges at its low y and high x, the second those at its
    // low x and high y. A step to a neighbour counts when either triangle sharing that edge
    // exists. Cells outside the grid have no bits, so no height beyond the border is read.
    const bool right = (cell & 1) || (belowCell & 2);
    const bool left = (leftCell & 1) || (belowLeftCell & 2);
    const bool up = (cell & 2) || (leftCell & 1);
    const bool down = (belowCell & 2) || (belowLeftCell & 1);
    const float* heights = map.Heights.data() + map.Index(x, y);
    const std::ptrdiff_t stride = map.SizeX;
    const double h = heights[0];
    // One expression per axis: a missing step uses the vertex's own height.
    const double hr = right ? heights[1] : h;
    const double hl = left ? heights[-1] : h;
    const double hu = up ? heights[stride] : h;
    const double hd = down ? heights[-stride] : h;
    // With heights 10, 12 and 20 from left to right, the slope is (20 - 10) / 2 = 5. If only the
    // right step exists it is 20 - 12 = 8, a one-sided difference over one cell, hence not halved.
    return {right && left ? (hr - hl) / 2 : (right || left ? hr - hl : 0.0),
            up && down ? (hu - hd) / 2 : (up || down ? hu - hd : 0.0)};
}

// (dx, dy, dz) scaled to unit length. A damaged terrain (no stretch, heights that are not numbers) is
// shaded as flat.
 std::array<double, 3> UnitNormal(double dx, double dy, double dz) {
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // NaN fails the first comparison and infinity the second, so both give (0, 0, 1). A usable (3,
    // 0, 4) has length 5 and gives (0.6, 0, 0.8).
    const bool usable = length > 0 && length < std::numeric_limits<double>::infinity();
    return {usable ? dx / length : 0.0, usable ? dy / length : 0.0, usable ? dz / length : 1.0};
}

// The lights of the model, prepared once per relighting.
class SkyModel {
public:
    explicit SkyModel(const tLightingSettings& s)
        : top_(ChannelsOf(s.TopLight)), sky_(ChannelsOf(s.SkyLight)), sun_(ChannelsOf(s.SunLight)),
          direction_{s.SunDirection[0], s.SunDirection[1], s.SunDirection[2]} {}

    Channels Light(const std::array<double, 3>& n) const {
        // A sun below the surface adds nothing; written as a selection so it needs no branch.
        const double dot = n[0] * direction_[0] + n[1] * direction_[1] + n[2] * direction_[2];
        const double lam = dot > 0 ? dot : 0.0;
        return {top_[0] * n[2] + sky_[0] + sun_[0] * lam, top_[1] * n[2] + sky_[1] + sun_[1] * lam,
                top_[2] * n[2] + sky_[2] + sun_[2] * lam};
    }

private:
    Channels top_, sky_, sun_;
    std::array<double, 3> direction_;
};

}  // namespace

bool Triangle1(const TMap& map, int x, int y) { return (CellTriangles(map, x, y) & 1) != 0; }
bool Triangle2(const TMap& map, int x, int y) { return (CellTriangles(map, x, y) & 2) != 0; }

// Does for one vertex what the portable row kernel does with prepared cell rows. Stretch is the
// vertical part, so a larger positive value turns the normal closer to vertical.
std::array<double, 3> VertexNormal(const TMap& map, int x, int y) {
    const auto [dx, dy] = SlopesAt(map, x, y, CellTriangles(map, x, y), CellTriangles(map, x - 1, y),
                                   CellTriangles(map, x, y - 1), CellTriangles(map, x - 1, y - 1));
    return UnitNormal(dx, dy, map.Stretch);
}

std::array<double, 3> SunAndSkyLight(const tLightingSettings& s, const std::array<double, 3>& n) {
    return SkyModel(s).Light(n);
}

void ColorizeHeightbased(TMap& map, const tLightingSettings& settings, int x0, int y0, int y1, int x1) {
    // The map's own colours can be the target because no new colour is computed from an old one.
    ColorizeHeightbased(map, settings, x0, y0, y1, x1, map.Light);
}

void ColorizeHeightbased(const TMap& map, const tLightingSettings& settings, int x0, int y0, int y1, int x1,
                         std::span<tLightColor> light) {
    if (light.size() != map.Light.size()) throw std::invalid_argument("light colours for another grid");
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, map.SizeX);
    y1 = std::min(y1, map.SizeY);
    // Leaving here on an empty region also keeps the division by x1 - x0 below from dividing by
    // zero.
    if (x0 >= x1 || y0 >= y1) return;
    const LevelTable levels(settings);
    // Each vertex's colour depends only on the stored heights and flags, so bands of rows are
    // independent; a brush's small region stays on the calling thread.
    constexpr int kMinBandVertices = 1 << 16;
    // A region 1024 columns wide gives 65536 / 1024 = 64 rows as the minimum; one wider than 65536
    // would give 0, so the minimum is held at 1.
    const int minRows = std::max(1, kMinBandVertices / (x1 - x0));
    if (!settings.SunAndSky) {
        ForEachBand(y0, y1, minRows, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::size_t i = map.Index(x, y);
                    const Channels base = levels.BaseColor(map.Heights[i]);
                    tLightColor& color = light[i];
                    color.Red = RoundToChannel(base[0]);
                    color.Green = RoundToChannel(base[1]);
                    color.Blue = RoundToChannel(base[2]);
                }
            }
        });
        return;
    }
    const auto rows = WideSunAndSkyAvailable() ? LightSunAndSkyRowsWide : LightSunAndSkyRowsPortable;
    ForEachBand(y0, y1, minRows,
                [&](int first, int last) { rows(map, settings, x0, x1, first, last, light); });
}

void LightSunAndSkyRowsPortable(const TMap& map, const tLightingSettings& settings, int x0, int x1, int first,
                                int last, std::span<tLightColor> light) {
    const LevelTable levels(settings);
    const SkyModel sky(settings);
    const double dz = map.Stretch;
    std::vector<std::uint8_t> below, row;
    // The first row of a band needs the cells of the row before it, even when another band lights
    // that row. For row 0, FillCellRow gives zeros.
    FillCellRow(map, first - 1, below);
    for (int y = first; y < last; ++y) {
        FillCellRow(map, y, row);
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = map.Index(x, y);
            const Channels base = levels.BaseColor(map.Heights[i]);
            // Entries are shifted by one, so row[x + 1] is cell x and row[x] is cell x - 1; at x =
            // 0 that is the zero entry, not a read before the buffer.
            const auto [dx, dy] = SlopesAt(map, x, y, row[x + 1], row[x], below[x + 1], below[x]);
            const Channels lit = sky.Light(UnitNormal(dx, dy, dz));
            tLightColor& color = light[i];
            // A light of 128 leaves the base colour as it is. On flat ground the default sun gives
            // red 255 * 0.6 = 153, so a base red of 100 becomes about 119.5 before rounding.
            color.Red = RoundToChannel(base[0] * lit[0] / 128);
            color.Green = RoundToChannel(base[1] * lit[1] / 128);
            color.Blue = RoundToChannel(base[2] * lit[2] / 128);
        }
        // This row's cells are the lower neighbours of the next row, so each row is decoded once
        // per band and both buffers are reused.
        std::swap(below, row);
    }
}

void UpdateLightmap(TMap& map, const tLightingSettings& settings) {
    ColorizeHeightbased(map, settings, 0, 0, map.SizeY, map.SizeX);
}

// The order matters, because a field is compared with later levels as they were stored before this
// call. With the defaults, "150" in field 1 fails against the stored 100 of level 2, even if field
// 2 now says 300; level 1 then keeps its 0. Equal heights fail too, so accepted neighbours never
// give the blend a zero span.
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
    // The negated comparison also rejects a NaN length.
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
        // Points outside the disc are pulled to just inside its rim, so the root below never gets
        // a negative argument. The corner (79, 79) becomes about (0.707, 0.707) with a height of
        // about 0.014.
        const double scale = 1.0001 * std::sqrt(r2);
        sx /= scale;
        sy /= scale;
    }
    const double sz = std::sqrt(1 - sx * sx - sy * sy);
    settings.SunDirection = {float(sx), float(sy), float(sz)};
}

void PickSunHeight(tLightingSettings& settings, int x, int y) {
    // The small offsets keep a and c above zero even at the far edges, so d is never zero and a
    // little of the heading always remains. Pixel (79, 0) puts the sun almost overhead, and a
    // later pick can still recover its heading.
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
    // Dividing by horizontal leaves the pure heading, and a / d gives it the new horizontal
    // length; with c / d as height the result has unit length.
    const double scale = a / d / horizontal;
    settings.SunDirection = {float(sx * scale), float(sy * scale), float(c / d)};
}

tSunMarkers PlaceSun(const std::array<float, 3>& sun, tMarkerPosition directionPicture,
                     tMarkerPosition heightPicture) {
    const double sx = sun[0];
    const double sy = sun[1];
    const double sz = sun[2];
    // Maps 0 to 1 onto pixels 0 to 79 and steps back 5 to centre the 11-pixel marker. For the sun
    // (0.8, 0, 0.6) the direction marker gets Left 0.9 * 79 = 71.1, so 71 - 5 = 66, and the height
    // marker gets 11 and 27, before the picture corners are added.
    const auto at = [](double v) { return static_cast<int>(std::nearbyint(v * 79)) - 5; };
    tSunMarkers markers;
    markers.Direction = {at(sx / 2 + 0.5) + directionPicture.Left, at(sy / 2 + 0.5) + directionPicture.Top};
    markers.Height = {at(1 - std::sqrt(sx * sx + sy * sy)) + heightPicture.Left, at(1 - sz) + heightPicture.Top};
    return markers;
}

}  // namespace quarnel
