/*
 * Checks the height-based relighting on small grids with colours worked out by hand, then the
 * functions that supply its settings. A vertex gets a base colour interpolated between height
 * levels; with sun and sky on, that base is multiplied by a light computed from the vertex normal,
 * which in turn depends on the triangles in the surrounding cells. The later tests cover the level
 * height texts, the two pickers that turn a pointer position into a sun direction, the markers
 * that show that direction, and the scaling to unit length. Most expectations rest on the default
 * settings, whose levels are -40, 0, 100, 200, 400, 700 and 1000, so changing a default changes
 * many of the numbers here.
 */
#include "core/terrain/heightbased_lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

// The flags stay as Clear leaves them, with both triangles in each cell, so neighbours count on
// all sides that exist.
TMap FlatMap(int sizeX, int sizeY, float height) {
    TMap map;
    map.SetSize(sizeX, sizeY);
    map.Clear();
    std::fill(map.Heights.begin(), map.Heights.end(), height);
    return map;
}

tLightColor LightAt(const TMap& map, int x, int y) { return map.Light[map.Index(x, y)]; }

tLightColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t reserved = 0) {
    return {r, g, b, reserved};
}

// The light a single vertex of a 2 by 2 grid at `height` gets.
tLightColor LightOfHeight(float height, const tLightingSettings& settings) {
    // The smallest grid with a cell. All heights are equal, so with sun and sky on the normal
    // points straight up and the result depends on height and settings alone.
    TMap map = FlatMap(2, 2, height);
    UpdateLightmap(map, settings);
    return LightAt(map, 0, 0);
}

TEST(HeightBasedLighting, InterpolatesBetweenLevelsRoundingHalvesToEven) {
    const tLightingSettings settings;
    // Halfway between level 0 (255, 255, 0) and level 100 (255, 192, 32): green is (255 + 192) / 2
    // = 223.5, which goes to the even 224, and blue is 16.
    EXPECT_EQ(LightOfHeight(50, settings), Rgb(255, 224, 16));
    EXPECT_EQ(LightOfHeight(-40, settings), Rgb(128, 255, 0));
    EXPECT_EQ(LightOfHeight(0, settings), Rgb(255, 255, 0));
    EXPECT_EQ(LightOfHeight(1000, settings), Rgb(255, 255, 255));
}

TEST(HeightBasedLighting, ClampsHeightsOutsideTheLevelsInUse) {
    tLightingSettings settings;
    EXPECT_EQ(LightOfHeight(-500, settings), Rgb(128, 255, 0));
    EXPECT_EQ(LightOfHeight(5000, settings), Rgb(255, 255, 255));
    // With three levels in use the top one is 100, so 500 takes its colour although levels at 400
    // and 700 are still stored.
    settings.LevelCount = 3;
    EXPECT_EQ(LightOfHeight(500, settings), Rgb(255, 192, 32));
}

TEST(HeightBasedLighting, GivesEveryVertexTheColourOfASingleLevel) {
    tLightingSettings settings;
    // One level leaves no interval to interpolate in, so height plays no part.
    settings.LevelCount = 1;
    EXPECT_EQ(LightOfHeight(-500, settings), Rgb(128, 255, 0));
    EXPECT_EQ(LightOfHeight(700, settings), Rgb(128, 255, 0));
}

TEST(HeightBasedLighting, TreatsAHeightThatIsNotANumberAsTheLowestLevel) {
    EXPECT_EQ(LightOfHeight(std::nanf(""), tLightingSettings{}), Rgb(128, 255, 0));
}

TEST(HeightBasedLighting, KeepsTheFourthLightByteAndRecoloursOnlyTheRange) {
    TMap map = FlatMap(4, 3, 50);
    for (auto& light : map.Light) light = Rgb(1, 2, 3, 9);
    ColorizeHeightbased(map, tLightingSettings{}, 1, 1, 2, 3);  // columns 1..2, row 1
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = y == 1 && (x == 1 || x == 2);
            EXPECT_EQ(LightAt(map, x, y), inside ? Rgb(255, 224, 16, 9) : Rgb(1, 2, 3, 9)) << x << "," << y;
        }
    }
}

TEST(HeightBasedLighting, WritesTheSameColoursIntoAnArrayBesideTheGrid) {
    TMap map;
    map.SetSize(70, 90);
    map.Clear();
    for (std::size_t i = 0; i < map.Heights.size(); ++i) {
        // Heights run from -60 to 1039, past the lowest level of -40 and the highest of 1000, so
        // both clamped ends occur.
        map.Heights[i] = static_cast<float>((i * 37) % 1100) - 60;
        map.Flags[i] = static_cast<std::uint8_t>(i % 8);
        // The fourth byte differs from vertex to vertex, so losing it or moving it to a neighbour
        // changes the comparison.
        map.Light[i] = {9, 8, 7, static_cast<std::uint8_t>(i)};
    }
    for (const bool sunAndSky : {false, true}) {
        tLightingSettings settings;
        settings.SunAndSky = sunAndSky;
        TMap inPlace = map;
        ColorizeHeightbased(inPlace, settings, 5, 3, 80, 66);
        // Starts as a copy of the old light because the call writes just the region, columns 5 to
        // 69 and rows 3 to 65; the rest must already match.
        std::vector<tLightColor> beside = map.Light;
        // as_const selects the overload that reads the grid and writes to the separate array.
        ColorizeHeightbased(std::as_const(map), settings, 5, 3, 80, 66, beside);
        EXPECT_EQ(beside, inPlace.Light) << sunAndSky;
        EXPECT_EQ(map.Light[map.Index(10, 10)], (tLightColor{9, 8, 7, static_cast<std::uint8_t>(map.Index(10, 10))}))
            << "the grid keeps its colours";
    }
    // One element short of the grid: the size is checked against the whole grid and a mismatch
    // throws.
    std::vector<tLightColor> tooFew(map.Light.size() - 1);
    EXPECT_THROW(ColorizeHeightbased(std::as_const(map), tLightingSettings{}, 0, 0, 90, 70, tooFew),
                 std::invalid_argument);
}

TEST(HeightBasedLighting, ClipsTheRangeToTheGrid) {
    TMap map = FlatMap(3, 3, 0);
    ColorizeHeightbased(map, tLightingSettings{}, -5, -5, 100, 100);
    for (const auto& light : map.Light) EXPECT_EQ(light, Rgb(255, 255, 0));
}

TEST(SunAndSkyLight, LightsAFlatVertexWithTheStartValues) {
    const tLightingSettings settings;
    const TMap map = FlatMap(3, 3, 0);
    const auto normal = VertexNormal(map, 1, 1);
    EXPECT_EQ(normal, (std::array<double, 3>{0, 0, 1}));
    const auto light = SunAndSkyLight(settings, normal);
    // Red and green are compared with a tolerance because the sun direction is stored as floats
    // and carries their rounding.
    EXPECT_NEAR(light[0], 153, 1e-5);
    EXPECT_NEAR(light[1], 165.4, 1e-5);
    EXPECT_EQ(light[2], 255);
}

TEST(SunAndSkyLight, ShadesAFlatMapByBaseTimesLightOver128) {
    tLightingSettings settings;
    settings.SunAndSky = true;
    // At -40 the base is (128, 255, 0): red 128 * 153 / 128 = 153, green saturates, blue stays 0.
    EXPECT_EQ(LightOfHeight(-40, settings), Rgb(153, 255, 0));
    // Red is 64 * 153 / 128 = 76.5, almost a tie. The expected 77 depends on the computed light
    // lying slightly above 153; exactly 153 would round to the even 76.
    settings.LevelColors[0] = RgbColor(64, 32, 100);
    // 32 * 165.4 / 128 = 41.35, 100 * 255 / 128 = 199.2
    EXPECT_EQ(LightOfHeight(-40, settings), Rgb(77, 41, 199));
}

TEST(SunAndSkyLight, IgnoresASunBelowTheSurface) {
    tLightingSettings settings;
    settings.SunDirection = {0, 0, -1};
    settings.TopLight = RgbColor(10, 20, 30);
    const auto light = SunAndSkyLight(settings, {0, 0, 1});
    // The sun term is -1 before the limit and 0 after it, leaving top plus sky light: 20 + 31 = 51
    // for green. Blue reaches 285, since the limit to 255 applies to the finished colour and not
    // to the light.
    EXPECT_EQ(light, (std::array<double, 3>{10, 51, 285}));
}

// A 3 by 3 grid with a ramp rising by 10 per column and 20 per row, so central and one-sided slopes differ
// only where the triangles say so.
TMap Ramp() {
    TMap map;
    map.SetSize(3, 3);
    map.Clear();
    // Columns add 0, 10, 40 and rows 0, 20, 80. The steps on the two sides of the middle vertex
    // differ (10 and 30 in x), so left, right and central slopes give three different numbers.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) map.Heights[map.Index(x, y)] = float(10 * x * x + 20 * y * y);
    return map;
}

// Undoes the normalising: the normal is (dx, dy, Stretch) / length, so dividing by its z part and
// multiplying by Stretch gives dx and dy back. Stretch must not be 0.
std::array<double, 2> Slopes(const TMap& map, int x, int y) {
    const auto n = VertexNormal(map, x, y);
    return {n[0] / n[2] * map.Stretch, n[1] / n[2] * map.Stretch};
}

TEST(VertexNormal, UsesCentralDifferencesWhereTrianglesLieOnBothSides) {
    const TMap map = Ramp();
    const auto s = Slopes(map, 1, 1);
    EXPECT_NEAR(s[0], (60.0 - 20) / 2, 1e-9);
    EXPECT_NEAR(s[1], (90.0 - 10) / 2, 1e-9);
}

TEST(VertexNormal, UsesOneSidedStepsAtTheBorderAndNoneWithoutTriangles) {
    TMap map = Ramp();
    auto s = Slopes(map, 0, 0);  // only right and up
    EXPECT_NEAR(s[0], 10, 1e-9);
    EXPECT_NEAR(s[1], 20, 1e-9);
    s = Slopes(map, 2, 2);  // only left and down: 40 - 10 and 80 - 20
    EXPECT_NEAR(s[0], 30, 1e-9);
    EXPECT_NEAR(s[1], 60, 1e-9);
    // With no triangle in any cell neither neighbour counts, and the normal is vertical although
    // the heights differ.
    std::fill(map.Flags.begin(), map.Flags.end(), 0);
    EXPECT_EQ(VertexNormal(map, 1, 1), (std::array<double, 3>{0, 0, 1}));
}

TEST(VertexNormal, FollowsTheTrianglesOfEachSplit) {
    // Only cell (0, 0), with its first triangle (value 1).
    TMap map = Ramp();
    std::fill(map.Flags.begin(), map.Flags.end(), 0);
    map.Flags[map.Index(0, 0)] = 1;
    auto s = Slopes(map, 1, 0);
    EXPECT_NEAR(s[0], 10, 1e-9);  // left only (Triangle1 of the cell to the left): h(1,0) - h(0,0)
    EXPECT_NEAR(s[1], 20, 1e-9);  // up only (Triangle1 of the cell to the left): h(1,1) - h(1,0)
    s = Slopes(map, 0, 1);
    // Nothing to the right either: that edge belongs to Triangle2 of cell (0, 0) or Triangle1 of
    // cell (0, 1), and both are absent.
    EXPECT_NEAR(s[0], 0, 1e-9);
    EXPECT_NEAR(s[1], 0, 1e-9);   // down would need Triangle2 of cell (0, 0)
    map.Flags[map.Index(0, 0)] = 2;  // second triangle: P10, P01, P11
    s = Slopes(map, 0, 1);
    EXPECT_NEAR(s[0], 10, 1e-9);  // right: Triangle2 of cell (0, 0)
    EXPECT_NEAR(s[1], 20, 1e-9);  // down: Triangle2 of cell (0, 0)
}

TEST(VertexNormal, TreatsAGridWithoutStretchAsFlat) {
    TMap map = FlatMap(3, 3, 0);
    // On flat ground without stretch the vector before scaling is (0, 0, 0), which has no length
    // to divide by; the result is the vertical normal, not NaN.
    map.Stretch = 0;
    EXPECT_EQ(VertexNormal(map, 1, 1), (std::array<double, 3>{0, 0, 1}));
}

TEST(Triangles, AnswerFalseOutsideTheCells) {
    const TMap map = FlatMap(3, 3, 0);
    // Three vertices per side make two cells, so (1, 1) is the last one and column 2 starts none.
    EXPECT_TRUE(Triangle1(map, 1, 1));
    EXPECT_TRUE(Triangle2(map, 1, 1));
    EXPECT_FALSE(Triangle1(map, 2, 0));
    EXPECT_FALSE(Triangle2(map, 0, -1));
}

TEST(Triangles, FollowTheLowBitsOfTheFlags) {
    TMap map = FlatMap(2, 2, 0);
    const bool first[8] = {false, true, false, true, false, true, true, false};
    const bool second[8] = {false, false, true, false, true, true, true, true};
    for (int v = 0; v < 8; ++v) {
        // The upper five bits are set for each value and must not change the answer.
        map.Flags[0] = static_cast<std::uint8_t>(0xF8 | v);
        EXPECT_EQ(Triangle1(map, 0, 0), first[v]) << v;
        EXPECT_EQ(Triangle2(map, 0, 0), second[v]) << v;
    }
}

TEST(CheckLevelHeights, AcceptsTheStartTexts) {
    tLightingSettings settings;
    const auto valid = CheckLevelHeights({"-40", "0", "100", "200", "400", "700", "1000"}, settings);
    for (bool v : valid) EXPECT_TRUE(v);
}

TEST(CheckLevelHeights, RefusesALevelNotAboveThePreviousAndKeepsItsOldValue) {
    tLightingSettings settings;
    // The second 0 equals the level before it and is refused, since levels must rise strictly.
    const auto valid = CheckLevelHeights({"-40", "0", "0", "200", "400", "700", "1000"}, settings);
    EXPECT_TRUE(valid[0]);
    EXPECT_TRUE(valid[1]);
    EXPECT_FALSE(valid[2]);
    EXPECT_EQ(settings.LevelHeights[2], 100);
    EXPECT_TRUE(valid[3]);  // compared with the stored 100 of the invalid field
}

TEST(CheckLevelHeights, ComparesWithLaterLevelsOnlyWhileTheyAreInUse) {
    tLightingSettings all;
    // With all levels in use, 150 is refused because the stored next level is 100.
    EXPECT_FALSE(CheckLevelHeights({"-40", "150", "100", "200", "400", "700", "1000"}, all)[1]);
    tLightingSettings settings;
    settings.LevelCount = 2;
    // 150 lies above the stored third level (100), which is not in use; the third field then sees 150.
    const auto valid = CheckLevelHeights({"-40", "150", "100", "200", "400", "700", "1000"}, settings);
    EXPECT_TRUE(valid[1]);
    EXPECT_EQ(settings.LevelHeights[1], 150);
    EXPECT_FALSE(valid[2]);
    // The refused third field keeps its stored 100, and 200 lies above that.
    EXPECT_TRUE(valid[3]);
}

TEST(CheckLevelHeights, RefusesTextsThatAreNotFiniteNumbers) {
    tLightingSettings settings;
    const auto valid = CheckLevelHeights({"abc", "0", "100", "200", "400", "inf", "1000"}, settings);
    EXPECT_FALSE(valid[0]);
    EXPECT_FALSE(valid[5]);
    EXPECT_EQ(settings.LevelHeights[0], -40);
}

TEST(SunPickers, PickTheDirectionFromTheDisc) {
    tLightingSettings settings;
    PickSunDirection(settings, 79, 40);
    // Pointer positions 0 to 79 map to -1 to 1. This one lies just outside the unit circle, so it
    // is scaled to a length of 1 / 1.0001, which keeps the root for z above zero (z is about
    // 0.014).
    const double sx = 79 / 39.5 - 1, sy = 40 / 39.5 - 1;
    const double scale = 1.0001 * std::sqrt(sx * sx + sy * sy);
    EXPECT_EQ(settings.SunDirection[0], float(sx / scale));
    EXPECT_EQ(settings.SunDirection[1], float(sy / scale));
    EXPECT_EQ(settings.SunDirection[2], float(std::sqrt(1 - (sx / scale) * (sx / scale) - (sy / scale) * (sy / scale))));
    PickSunDirection(settings, 20, 60);  // inside the disc: no scaling
    EXPECT_EQ(settings.SunDirection[0], float(20 / 39.5 - 1));
    EXPECT_EQ(settings.SunDirection[1], float(60 / 39.5 - 1));
}

TEST(SunPickers, LimitThePointerToThePicture) {
    tLightingSettings a, b;
    // The first comparison also prepares the second: PickSunHeight keeps the heading, so both
    // settings must start it with the same direction.
    PickSunDirection(a, -30, 500);
    PickSunDirection(b, 0, 79);
    EXPECT_EQ(a.SunDirection, b.SunDirection);
    PickSunHeight(a, 200, -4);
    PickSunHeight(b, 79, 0);
    EXPECT_EQ(a.SunDirection, b.SunDirection);
}

TEST(SunPickers, ChangeTheHeightKeepingTheHeading) {
    tLightingSettings settings;
    settings.SunDirection = {0.6f, 0.8f, 0};
    PickSunHeight(settings, 40, 10);
    // a is the horizontal part, spread over the heading (0.6, 0.8), and c the vertical one;
    // dividing by d gives unit length. A pointer nearer the top edge makes c larger and the sun
    // higher.
    const double a = 1.0002 - 40 / 79.0, c = 1.0001 - 10 / 79.0, d = std::sqrt(a * a + c * c);
    EXPECT_FLOAT_EQ(settings.SunDirection[0], float(0.6 * a / d));
    EXPECT_FLOAT_EQ(settings.SunDirection[1], float(0.8 * a / d));
    EXPECT_EQ(settings.SunDirection[2], float(c / d));
}

TEST(SunPickers, GiveASunStraightAboveAHeadingAlongX) {
    tLightingSettings settings;
    // A vertical sun has no horizontal part to take a heading from. At (79, 79) both parts are
    // tiny, 0.0002 and 0.0001, but above zero, so the scaling still works.
    settings.SunDirection = {0, 0, 1};
    PickSunHeight(settings, 79, 79);
    EXPECT_GT(settings.SunDirection[0], 0);
    EXPECT_EQ(settings.SunDirection[1], 0);
    EXPECT_FALSE(std::isnan(settings.SunDirection[2]));
}

TEST(PlaceSun, PutsTheMarkersWhereTheDirectionPoints) {
    // The factors are (0.8 + 1) / 2 = 0.9 and (0 + 1) / 2 = 0.5 for the direction, and 1 - 0.8 =
    // 0.2 and 1 - 0.6 = 0.4 for the height, where 0.8 is the horizontal length. Each picture's
    // origin is added and 5 subtracted.
    const tSunMarkers markers = PlaceSun({0.8f, 0, 0.6f}, {10, 20}, {100, 20});
    // round(0.9 * 79) = 71, round(0.5 * 79) = round(39.5) = 40, round(0.2 * 79) = 16, round(0.4 * 79) = 32
    EXPECT_EQ(markers.Direction, (tMarkerPosition{71 + 10 - 5, 40 + 20 - 5}));
    EXPECT_EQ(markers.Height, (tMarkerPosition{16 + 100 - 5, 32 + 20 - 5}));
}

TEST(UnitSunDirection, KeepsUnitVectorsAndScalesOthers) {
    // Compared exactly: a vector that already has unit length must come back without rounding
    // changes.
    EXPECT_EQ(UnitSunDirection(0.8f, 0, 0.6f), (std::array<float, 3>{0.8f, 0, 0.6f}));
    EXPECT_EQ(UnitSunDirection(0, 3, 4), (std::array<float, 3>{0, 0.6f, 0.8f}));
    // A zero or infinite vector can't be scaled to length 1, so the result is empty.
    EXPECT_FALSE(UnitSunDirection(0, 0, 0));
    EXPECT_FALSE(UnitSunDirection(INFINITY, 0, 0));
}

}  // namespace
}  // namespace quarnel
