/*
 * Finds where a ray meets the terrain by walking a pyramid of lowest and highest heights over
 * blocks of cells. Build sizes the levels and fills them upwards, and Update refills the nodes
 * above changed vertices. Raytrace chooses between the full scan and tWalk, which goes down from
 * the single top node, nearest box first, and hands the cells that pass the box tests to the cell
 * tracer. The tracer's best hit so far prunes what is left. Stored bounds must match the map's
 * heights, so a height change needs Update before the next walk.
 */
#include "core/view/terrain_pick_hierarchy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/view/terrain_pick_cells.h"

namespace quarnel {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Rounds up, for a >= 0 and b > 0, so that a partial block at the edge counts: 9 cells in blocks
// of 4 give (9 + 3) / 4 = 3.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

// A grid of 101 x 101 vertices has 100 x 100 cells, so its levels are 25, 13, 7, 4, 2 and 1 nodes
// wide. A grid with fewer than two vertices along a side has no cells and gets no levels, which
// Raytrace answers with the full scan.
void tPickHierarchy::Build(const TMap& map) {
    sizeX_ = map.SizeX;
    sizeY_ = map.SizeY;
    levels_.clear();
    const int cellsX = map.SizeX - 1, cellsY = map.SizeY - 1;
    if (cellsX <= 0 || cellsY <= 0) return;
    int width = CeilDiv(cellsX, kBlock), height = CeilDiv(cellsY, kBlock);
    for (;;) {
        tLevel level;
        level.Width = width;
        level.Height = height;
        if (!levels_.empty()) level.Bounds.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        levels_.push_back(std::move(level));
        if (width == 1 && height == 1) break;
        width = CeilDiv(width, 2);
        height = CeilDiv(height, 2);
    }
    for (int level = 1; level < Levels(); ++level) {
        JoinLevel(map, level, 0, 0, levels_[level].Width - 1, levels_[level].Height - 1);
    }
}

// Block (bx, by) from the heights of its corner vertices. A NaN height makes the block unbounded, so that
// no ray skips it.
tPickHierarchy::tBounds tPickHierarchy::BlockBounds(const TMap& map, int bx, int by) {
    const int lastX = map.SizeX - 1, lastY = map.SizeY - 1;
    // Neighbouring blocks share their edge vertices: block 1 spans vertices 4 to 8 and block 2
    // starts again at 8. The last block stops at the grid's last vertex.
    const int vy0 = by * kBlock, vy1 = std::min(vy0 + kBlock, lastY);
    const int vx0 = bx * kBlock, vx1 = std::min(vx0 + kBlock, lastX);
    float low = kInf, high = -kInf;
    bool unordered = false;
    for (int y = vy0; y <= vy1; ++y) {
        const float* row = map.Heights.data() + map.Index(0, y);
        for (int x = vx0; x <= vx1; ++x) {
            const float h = row[x];
            // std::min and std::max keep their first argument when the second is NaN, so without
            // this flag a NaN would vanish from the bounds.
            unordered |= std::isnan(h);
            low = std::min(low, h);
            high = std::max(high, h);
        }
    }
    if (unordered) return {-kInf, kInf};
    return {low, high};
}

// Nodes x0..x1, y0..y1 (inclusive) of `level` from their up to four children one level down.
void tPickHierarchy::JoinLevel(const TMap& map, int level, int x0, int y0, int x1, int y1) {
    const tLevel& below = levels_[level - 1];
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            tBounds joined{kInf, -kInf};
            // With an odd count below, the last node has one child in that direction: over 25
            // nodes, node 12 has only child 24.
            for (int cy = 2 * y; cy <= std::min(2 * y + 1, below.Height - 1); ++cy) {
                for (int cx = 2 * x; cx <= std::min(2 * x + 1, below.Width - 1); ++cx) {
                    const tBounds child = At(map, level - 1, cx, cy);
                    joined.Low = std::min(joined.Low, child.Low);
                    joined.High = std::max(joined.High, child.High);
                }
            }
            levels_[level].Bounds[Slot(level, x, y)] = joined;
        }
    }
}

void tPickHierarchy::Update(const TMap& map, const tGridRegion& vertices) {
    if (!Fits(map)) {
        Build(map);
        return;
    }
    if (vertices.Empty() || levels_.empty()) return;
    // A vertex on a block's edge belongs to the blocks on both sides.
    const auto blockOf = [](int vertex, int count) { return std::clamp(vertex / kBlock, 0, count - 1); };
    // Stepping back one vertex reaches the block before a shared edge: if only vertex 8 changed,
    // x0 is 7 / 4 = 1 and x1 is 8 / 4 = 2. The clamp is for the grid's last vertex, which may
    // start no block.
    int x0 = blockOf(std::max(vertices.X0 - 1, 0), levels_[0].Width);
    int y0 = blockOf(std::max(vertices.Y0 - 1, 0), levels_[0].Height);
    int x1 = blockOf(std::max(vertices.X1 - 1, 0), levels_[0].Width);
    int y1 = blockOf(std::max(vertices.Y1 - 1, 0), levels_[0].Height);
    for (int level = 1; level < Levels(); ++level) {
        // Halving a node's index gives its parent's, so the range keeps covering the ancestors of
        // the changed blocks.
        x0 /= 2, y0 /= 2, x1 /= 2, y1 /= 2;
        JoinLevel(map, level, x0, y0, x1, y1);
    }
}

namespace {

// The ray parameters at which the ray lies inside an axis-aligned box, clipped to t >= 0.
struct tSpan {
    double Low = 0;
    double High = std::numeric_limits<double>::infinity();

    // Narrows the span to low <= origin + t * direction <= high; false once nothing is left. With
    // direction 0 the ray runs along the slab and the division could give 0 / 0, so only the
    // origin's place counts.
    bool Clip(double origin, double direction, double low, double high) {
        if (direction == 0) return origin >= low && origin <= high;
        double a = (low - origin) / direction, b = (high - origin) / direction;
        if (a > b) std::swap(a, b);
        Low = std::max(Low, a);
        High = std::min(High, b);
        return Low <= High;
    }
};

// The walk through the hierarchy. Every box is widened by margins far above the rounding of the cell tests
// (which place a hit inside its cell and on its triangle's plane only up to rounding), so that no box that
// could hold a hit of the full scan is skipped.
class tWalk {
public:
    tWalk(const TMap& map, const tPickHierarchy& hierarchy, const pick_detail::tGridRay& ray, bool includeHidden)
        : map_(map), hierarchy_(hierarchy), ray_(ray), includeHidden_(includeHidden), tracer_(map, ray) {
        const tPickHierarchy::tBounds all = hierarchy.At(map, hierarchy.Levels() - 1, 0, 0);
        // The margins grow with the coordinates, as rounding does: a reach of 1000 gives a ground
        // margin of 1e-6. The height margin also takes in the height range, since on a steep
        // triangle a small ground error becomes a larger height error.
        const double reach = std::max({std::abs(ray.ox), std::abs(ray.oy), double(map.SizeX), double(map.SizeY)}) + 1;
        const double heights = std::max({std::abs(ray.oz), std::abs(double(all.Low)), std::abs(double(all.High))}) + 1;
        const double slope = double(all.High) - double(all.Low) + 1;
        groundMargin_ = 1e-9 * reach;
        heightMargin_ = 1e-8 * (reach * slope + heights);
    }

    tPickResult Run() {
        const int top = hierarchy_.Levels() - 1;
        double low = 0;
        if (Span(top, 0, 0, low)) stack_.push_back({top, 0, 0, low});
        while (!stack_.empty()) {
            const tNode node = stack_.back();
            stack_.pop_back();
            // A hit found after this node was pushed may lie before it. The test is strict, so a
            // node entered exactly at the best t is still walked.
            if (tracer_.Found() && node.Low > tracer_.BestT()) continue;
            if (node.Level == 0) {
                Block(node.X, node.Y);
            } else {
                Children(node);
            }
        }
        return tracer_.Result();
    }

private:
    struct tNode {
        int Level, X, Y;
        double Low;
    };

    // Vertex coordinates of the cells a node covers: [X0, X1] × [Y0, Y1].
    void Extent(int level, int x, int y, int& x0, int& y0, int& x1, int& y1) const {
        // A level n node is 4 << n cells wide: node 1 of level 2 covers vertices 16 to 32, cut at
        // the grid's last vertex.
        const int cells = tPickHierarchy::kBlock << level;
        x0 = x * cells, y0 = y * cells;
        x1 = std::min(x0 + cells, map_.SizeX - 1), y1 = std::min(y0 + cells, map_.SizeY - 1);
    }

    bool BoxSpan(double x0, double y0, double x1, double y1, double low, double high, double& enter) const {
        tSpan span;
        const bool meets = span.Clip(ray_.ox, ray_.dx, x0 - groundMargin_, x1 + groundMargin_) &&
                           span.Clip(ray_.oy, ray_.dy, y0 - groundMargin_, y1 + groundMargin_) &&
                           span.Clip(ray_.oz, ray_.dz, low - heightMargin_, high + heightMargin_);
        // Meaningful only when true is returned: a miss stops the clipping early and leaves a
        // partial span.
        enter = span.Low;
        return meets && !(tracer_.Found() && span.Low > tracer_.BestT());
    }

    bool Span(int level, int x, int y, double& enter) const {
        int x0, y0, x1, y1;
        Extent(level, x, y, x0, y0, x1, y1);
        const tPickHierarchy::tBounds b = hierarchy_.At(map_, level, x, y);
        return BoxSpan(x0, y0, x1, y1, b.Low, b.High, enter);
    }

    void Children(const tNode& node) {
        std::array<tNode, 4> children;
        int count = 0;
        const int level = node.Level - 1;
        for (int cy = 2 * node.Y; cy <= std::min(2 * node.Y + 1, hierarchy_.LevelHeight(level) - 1); ++cy) {
            for (int cx = 2 * node.X; cx <= std::min(2 * node.X + 1, hierarchy_.LevelWidth(level) - 1); ++cx) {
                double enter = 0;
                if (Span(level, cx, cy, enter)) children[count++] = {level, cx, cy, enter};
            }
        }
        // Farthest pushed first, so that the nearest is walked first (an insertion sort of at most four).
        for (int i = 1; i < count; ++i) {
            for (int j = i; j > 0 && children[j - 1].Low < children[j].Low; --j) std::swap(children[j - 1], children[j]);
        }
        for (int i = 0; i < count; ++i) stack_.push_back(children[i]);
    }

    void Block(int bx, int by) {
        int x0, y0, x1, y1;
        Extent(0, bx, by, x0, y0, x1, y1);
        // x1 and y1 are vertex coordinates, so they lie one past the last cell. Each cell's box is
        // tested against the best hit so far, so a hit in one cell can rule out later ones in the
        // same block.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float h00 = H(x, y), h10 = H(x + 1, y), h01 = H(x, y + 1), h11 = H(x + 1, y + 1);
                const float low = std::min({h00, h10, h01, h11}), high = std::max({h00, h10, h01, h11});
                double enter = 0;
                if (BoxSpan(x, y, x + 1, y + 1, low, high, enter)) tracer_.Cell(x, y, includeHidden_);
            }
        }
    }

    float H(int x, int y) const { return map_.Heights[map_.Index(x, y)]; }

    const TMap& map_;
    const tPickHierarchy& hierarchy_;
    pick_detail::tGridRay ray_;
    bool includeHidden_;
    pick_detail::tCellTracer tracer_;
    double groundMargin_ = 0, heightMargin_ = 0;
    std::vector<tNode> stack_;
};

bool Finite(const pick_detail::tGridRay& ray) {
    return std::isfinite(ray.ox) && std::isfinite(ray.oy) && std::isfinite(ray.oz) && std::isfinite(ray.dx) &&
           std::isfinite(ray.dy) && std::isfinite(ray.dz);
}

}  // namespace

tPickResult Raytrace(const TMap& map, const tPickHierarchy& hierarchy, const tVec3& direction, const tVec3& origin,
                     bool includeHidden) {
    if (hierarchy.Levels() == 0) return Raytrace(map, direction, origin, includeHidden);
    const pick_detail::tGridRay ray = pick_detail::GridRay(map, direction, origin);
    // The top node covers the whole grid, so a single infinite or NaN height anywhere shows up in
    // its bounds.
    const tPickHierarchy::tBounds all = hierarchy.At(map, hierarchy.Levels() - 1, 0, 0);
    // Rays and grids the margins cannot bound (infinite or NaN values, no direction) take the full scan.
    const bool bounded = Finite(ray) && (ray.dx != 0 || ray.dy != 0 || ray.dz != 0) && std::isfinite(all.Low) &&
                         std::isfinite(all.High);
    if (!bounded) return Raytrace(map, direction, origin, includeHidden);
    return tWalk(map, hierarchy, ray, includeHidden).Run();
}

tPickResult PickTerrain(const TMap& map, const tPickHierarchy& hierarchy, const tCamera& camera, int x, int y,
                        int panelWidth, int panelHeight, bool includeHidden) {
    return Raytrace(map, hierarchy, ViewRay(camera, x, y, panelWidth, panelHeight), camera.Eye, includeHidden);
}

}  // namespace quarnel
