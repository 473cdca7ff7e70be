// The brushes' pick cache: strokes through it paint exactly what strokes through the full scan paint,
// and it follows the changes the session reports.
#include "core/editor/terrain_pick_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/editor/brush_step.h"
#include "support/cleared_grid.h"

namespace quarnel {
namespace {

// Checks a long-lived pick hierarchy against one built from scratch, over uneven ground so that
// the bounds differ between cells. One test feeds identical strokes to two sessions, one picking
// through the cache and one through the full scan, and compares the terrain after each step. The
// other edits the heights directly and lets the cache catch up by a report, by Invalidate or by
// the new grid size. Each edit has to precede its report, and Current is asked last.
TMap Hills(int size) {
    TMap map = testing::ClearedGrid(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) map.Heights[map.Index(x, y)] = 80 * std::sin(x * 0.3f) * std::cos(y * 0.2f);
    }
    return map;
}

// ASSERT returns from this helper alone, so the calling test goes on after a mismatch.
void ExpectSameAsFreshBuild(const tPickHierarchy& kept, const TMap& map) {
    const tPickHierarchy fresh(map);
    ASSERT_EQ(kept.Levels(), fresh.Levels());
    for (int level = 0; level < fresh.Levels(); ++level) {
        for (int y = 0; y < fresh.LevelHeight(level); ++y) {
            for (int x = 0; x < fresh.LevelWidth(level); ++x) {
                ASSERT_EQ(kept.At(map, level, x, y).Low, fresh.At(map, level, x, y).Low);
                ASSERT_EQ(kept.At(map, level, x, y).High, fresh.At(map, level, x, y).High);
            }
        }
    }
}

TEST(TerrainPickCache, StrokesThroughItPaintWhatStrokesThroughTheFullScanPaint) {
    MapSession cached, plain;
    cached.Terrain = plain.Terrain = Hills(40);
    tTerrainPickCache cache(cached);
    tCamera camera;
    camera.Eye = {-900, -700, 600};
    camera.ViewDirection = {0.6f, 0.48f, -0.64f};
    camera.Up = {0.5f, 0.4f, 0.768f};
    camera.Side = {-0.62f, 0.78f, 0};
    tToolValues tools;
    tools.BrushSize = 3;
    tools.CurrentHeight = 300;
    std::mt19937 random(5);
    int painted = 0;
    for (int step = 0; step < 200; ++step) {
        // Braces evaluate left to right, so the column takes the first random number and the row
        // the second; with the fixed seed each run repeats the same strokes.
        const tBrushPointer pointer{static_cast<int>(random() % 640), static_cast<int>(random() % 480), true,
                                    step % 7 == 0, 640, 480};
        const tEditMode mode = step % 5 == 0 ? tEditMode::emTriangle : tEditMode::emHeight;
        const tBrushStep a = BrushStep(cached.Terrain, mode, tools, camera, pointer, &cache);
        const tBrushStep b = BrushStep(plain.Terrain, mode, tools, camera, pointer);
        ASSERT_EQ(a.Written, b.Written) << step;
        painted += !a.Written.Empty();
        ASSERT_EQ(cached.Terrain.Heights, plain.Terrain.Heights) << step;
        ASSERT_EQ(cached.Terrain.Flags, plain.Terrain.Flags) << step;
    }
    // Guards against a test that passes because the pointer mostly misses: more than half of the
    // 200 steps must write something.
    EXPECT_GT(painted, 100);
    ExpectSameAsFreshBuild(cache.Current(), cached.Terrain);
}

TEST(TerrainPickCache, FollowsTheRegionsAndTheWholeTerrainsTheSessionReports) {
    MapSession session;
    session.Terrain = Hills(30);
    tTerrainPickCache cache(session);
    ExpectSameAsFreshBuild(cache.Current(), session.Terrain);

    session.Terrain.Heights[session.Terrain.Index(12, 17)] = 5000;
    // The upper bounds are exclusive: 12 to 13 and 17 to 18 cover just the vertex changed above.
    session.Changed(tMapChange::Grid({12, 17, 13, 18}));
    ExpectSameAsFreshBuild(cache.Current(), session.Terrain);

    // The same size, other heights: only the report says so.
    session.Terrain = Hills(30);
    session.Terrain.Heights[0] = -5000;
    session.Changed(tMapChange::Terrain());
    ExpectSameAsFreshBuild(cache.Current(), session.Terrain);

    session.Terrain.Heights[1] = 7000;
    cache.Invalidate();
    ExpectSameAsFreshBuild(cache.Current(), session.Terrain);

    // Neither reported nor invalidated: going from 30 x 30 to 9 x 9, Current has to notice the new
    // size itself.
    session.Terrain = Hills(9);
    ExpectSameAsFreshBuild(cache.Current(), session.Terrain);
}

}  // namespace
}  // namespace quarnel
