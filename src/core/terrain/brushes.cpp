/*
 * Turns a hit on the terrain into changes of heights, light colours or triangle bits. Height and
 * colour strokes share one routine that finds the cell, works out a weight per vertex and hands
 * both to a callback that does the mixing. Triangle strokes instead pick cells around the hit and
 * look up or compute their new low flag bits. Both paths collect the block of entries they wrote,
 * while the pick functions read the same cell without changing it.
 */
#include "core/terrain/brushes.h"

#include <algorithm>
#include <cmath>

#include "core/terrain/cell_split.h"

namespace quarnel {

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }

// A reach wider than the grid changes nothing more; the cap keeps the integer arithmetic in range.
int Reach(const TMap& map, double r) {
    const double cap = static_cast<double>(map.SizeX) + map.SizeY + 1;
    return RoundToInt(std::min(r, cap));
}

// The cell under a hit; false for a hit that lies in no cell.
struct Hit {
    int Gx, Gy;
    double Fx, Fy;
};
std::optional<Hit> CellOf(const TMap& map, float x, float y) {
    // The negated test also turns away NaN, which fails every comparison. The upper bounds are
    // strict so that gx + 1 and gy + 1 are still vertices: with SizeX 5, x = 3.9 lies in cell 3
    // and x = 4 in none.
    if (!(x >= 0 && y >= 0 && x < map.SizeX - 1 && y < map.SizeY - 1)) return std::nullopt;
    const int gx = static_cast<int>(x);
    const int gy = static_cast<int>(y);
    return Hit{gx, gy, double(x) - gx, double(y) - gy};
}

// Calls paint(index, weight) for every vertex the brush reaches with strength `alpha`.
template <typename Paint>
tBrushStroke Stroke(const TMap& map, float brushSize, float brushAlpha, float x, float y, Paint paint) {
    tBrushStroke stroke;
    const auto hit = CellOf(map, x, y);
    // A miss returns an empty Touched block and cell (0, 0), so Touched is what tells whether
    // anything was painted.
    if (!hit) return stroke;
    stroke.CellX = hit->Gx;
    stroke.CellY = hit->Gy;
    const double a = brushAlpha;
    const double s = brushSize;
    const auto at = [&](int vx, int vy, double w) {
        paint(map.Index(vx, vy), w);
        stroke.Touched.Include(vx, vy);
    };
    if (s == 0) {
        at(RoundToInt(x), RoundToInt(y), a);
    } else if (s == 1) {
        // The four weights add up to a. With a = 1, fx = 0.25 and fy = 0.5 they are 0.375, 0.125,
        // 0.375 and 0.125. A corner of weight 0 still counts as touched.
        const double fx = hit->Fx, fy = hit->Fy;
        at(hit->Gx, hit->Gy, a * (1 - fx) * (1 - fy));
        at(hit->Gx + 1, hit->Gy, a * fx * (1 - fy));
        at(hit->Gx, hit->Gy + 1, a * (1 - fx) * fy);
        at(hit->Gx + 1, hit->Gy + 1, a * fx * fy);
    } else if (s > 1) {
        const int r = Reach(map, 3 * s);
        // Distances run from the exact hit, though the square window is centred on the cell. Size
        // 2 gives a reach of 6 and a spread of 1, so a vertex at distance 1 gets about 0.37 a and
        // one at distance 2 about 0.018 a.
        const double spread = (s / 2) * (s / 2);
        const int row0 = std::max(hit->Gy - r, 0), row1 = std::min(hit->Gy + r, map.SizeY - 1);
        const int col0 = std::max(hit->Gx - r, 0), col1 = std::min(hit->Gx + r, map.SizeX - 1);
        for (int vy = row0; vy <= row1; ++vy) {
            const double ey = vy - double(y);
            for (int vx = col0; vx <= col1; ++vx) {
                const double ex = vx - double(x);
                paint(map.Index(vx, vy), a * std::exp(-(ex * ex + ey * ey) / spread));
            }
        }
        // The loop bounds include their last row and column, while a region ends one past them.
        if (row0 <= row1 && col0 <= col1) stroke.Touched = {col0, row0, col1 + 1, row1 + 1};
    }
    return stroke;
}

std::uint8_t Mix(std::uint8_t value, std::uint8_t target, double w) { return RoundToChannel((1 - w) * value + w * target); }

// The cell joins the written block even when its new bits equal the old ones.
void SetTriangleBits(TMap& map, int x, int y, std::uint8_t bits, tGridRegion& written) {
    std::uint8_t& flags = map.Flags[map.Index(x, y)];
    flags = WithTriangles(flags, bits);
    written.Include(x, y);
}

std::uint8_t TriangleBits(const TMap& map, int x, int y) { return map.Flags[map.Index(x, y)] & kTriangleBits; }

// The new low bits of a cell under the tiling, smoothing or fill tool; nothing when it stays.
std::optional<std::uint8_t> CellTool(const TMap& map, tTriangleTool tool, int x, int y, bool adding) {
    const std::uint8_t bits = TriangleBits(map, x, y);
    const bool split = bits == 5 || bits == 6;
    switch (tool) {
        case tTriangleTool::Tiling:
            if (split) return adding ? 6 : 5;
            return std::nullopt;
        case tTriangleTool::Smoothing: return SmoothedTriangles(map, x, y, adding);
        case tTriangleTool::Fill: return FilledTriangles(map, x, y, adding);
        case tTriangleTool::Triangle: break;
    }
    return std::nullopt;
}

// The row is the corner, the column the old low bits. An empty cell (0) becomes 1, 3, 7 or 2 by
// corner; adding at P11 to a cell holding 1 gives 5, a full split. Cells already split as 5 or 6
// keep their tiling.
constexpr std::uint8_t kAddTable[4][8] = {
    {1, 1, 5, 5, 5, 5, 6, 5},  // P00
    {3, 5, 5, 3, 5, 5, 6, 5},  // P10
    {7, 5, 5, 5, 7, 5, 6, 7},  // P01
    {2, 5, 2, 5, 5, 5, 6, 5},  // P11
};
// Taking a corner from a split cell leaves the triangle at the opposite one: 5 or 6 becomes 2 at
// P00, 7 at P10, 3 at P01 and 1 at P11.
constexpr std::uint8_t kRemoveTable[4][8] = {
    {0, 0, 2, 0, 0, 2, 2, 0},  // P00
    {0, 0, 0, 0, 4, 7, 7, 7},  // P10
    {0, 0, 0, 3, 0, 3, 3, 0},  // P01
    {0, 1, 0, 0, 0, 1, 1, 0},  // P11
};

void PaintCorner(TMap& map, int x, int y, tCellCorner corner, bool adding, tGridRegion& written) {
    // A vertex on the edge of the grid has fewer than four cells around it, so callers may pass
    // cells that do not exist.
    if (!map.CellExists(x, y)) return;
    SetTriangleBits(map, x, y, CornerTriangles(corner, TriangleBits(map, x, y), adding), written);
}

}  // namespace

void tGridRegion::Include(int x, int y) {
    // An empty block has to be replaced, not grown: including (5, 7) must give {5, 7, 6, 8}, where
    // growing the default block would start at (0, 0).
    if (Empty()) {
        *this = {x, y, x + 1, y + 1};
        return;
    }
    X0 = std::min(X0, x);
    Y0 = std::min(Y0, y);
    X1 = std::max(X1, x + 1);
    Y1 = std::max(Y1, y + 1);
}

void tGridRegion::Include(const tGridRegion& other) {
    if (other.Empty()) return;
    // Including the first and the last entry is enough to cover the whole rectangle; the last is
    // one below the exclusive ends.
    Include(other.X0, other.Y0);
    Include(other.X1 - 1, other.Y1 - 1);
}

tBrushStroke EditTerrain(TMap& map, const tToolValues& tools, float x, float y) {
    const double target = tools.CurrentHeight;
    return Stroke(map, tools.BrushSize, tools.BrushAlpha, x, y, [&](std::size_t i, double w) {
        float& h = map.Heights[i];
        // A weight of 0.25 moves a height of 10 towards 50 to 20. With weights from 0 to 1,
        // repeated strokes approach the target without passing it.
        h = static_cast<float>((1 - w) * h + w * target);
    });
}

std::optional<float> PickHeight(const TMap& map, float brushSize, float x, float y) {
    const auto hit = CellOf(map, x, y);
    if (!hit) return std::nullopt;
    const auto h = [&](int cx, int cy) { return double(map.Heights[map.Index(cx, cy)]); };
    // This is the vertex a stroke of size 0 would change. Every other size takes the bilinear mix,
    // however wide the brush.
    if (brushSize == 0) return map.Heights[map.Index(RoundToInt(x), RoundToInt(y))];
    const double fx = hit->Fx, fy = hit->Fy;
    const int gx = hit->Gx, gy = hit->Gy;
    return static_cast<float>((1 - fx) * (1 - fy) * h(gx, gy) + fx * (1 - fy) * h(gx + 1, gy) +
                              (1 - fx) * fy * h(gx, gy + 1) + fx * fy * h(gx + 1, gy + 1));
}

tBrushStroke PaintTerrain(TMap& map, const tToolValues& tools, float x, float y) {
    const std::uint8_t red = ColorChannel(tools.BrushColor, 0);
    const std::uint8_t green = ColorChannel(tools.BrushColor, 1);
    const std::uint8_t blue = ColorChannel(tools.BrushColor, 2);
    return Stroke(map, tools.BrushSize, tools.BrushAlpha, x, y, [&](std::size_t i, double w) {
        tLightColor& c = map.Light[i];
        // Each stroke rounds to a whole channel value, so a small weight can leave a channel as it
        // was: 100 towards 110 at weight 0.04 gives 100.4, stored as 100.
        c.Red = Mix(c.Red, red, w);
        c.Green = Mix(c.Green, green, w);
        c.Blue = Mix(c.Blue, blue, w);
    });
}

std::optional<std::uint32_t> PickColor(const TMap& map, float brushSize, float x, float y) {
    const auto hit = CellOf(map, x, y);
    if (!hit) return std::nullopt;
    const auto color = [&](int cx, int cy) {
        const tLightColor& c = map.Light[map.Index(cx, cy)];
        return RgbColor(c.Red, c.Green, c.Blue);
    };
    if (brushSize == 0) return color(RoundToInt(x), RoundToInt(y));
    const double fx = hit->Fx, fy = hit->Fy;
    const int gx = hit->Gx, gy = hit->Gy;
    std::uint32_t mixed = 0;
    // The channels are mixed one at a time, because fractions of the packed value would spill from
    // one channel into the next.
    for (int channel = 0; channel < 3; ++channel) {
        const auto c = [&](int cx, int cy) { return double(ColorChannel(color(cx, cy), channel)); };
        const double v = (1 - fx) * (1 - fy) * c(gx, gy) + fx * (1 - fy) * c(gx + 1, gy) +
                         (1 - fx) * fy * c(gx, gy + 1) + fx * fy * c(gx + 1, gy + 1);
        mixed = WithColorChannel(mixed, channel, RoundToChannel(v));
    }
    return mixed;
}

tGridRegion RelightRegion(const TMap& map, const tBrushStroke& stroke, float brushSize) {
    tGridRegion region;
    const int r = Reach(map, 3 * double(brushSize));
    // A negative size gives no block here. Size 2 at cell column 10 has r = 6 and covers columns 4
    // to 16.
    if (r >= 0) region = {stroke.CellX - r, stroke.CellY - r, stroke.CellX + r + 1, stroke.CellY + r + 1};
    if (!stroke.Touched.Empty()) {
        // At small sizes the touched vertices can lie outside the first block: size 0 in cell (10,
        // 10) may change vertex (11, 11), and the margin then extends the region to columns and
        // rows 10 to 12.
        region.Include(tGridRegion{stroke.Touched.X0 - 1, stroke.Touched.Y0 - 1, stroke.Touched.X1 + 1,
                                   stroke.Touched.Y1 + 1});
    }
    // Clipping comes last, since both blocks can run past the edges of the grid.
    region.X0 = std::max(region.X0, 0);
    region.Y0 = std::max(region.Y0, 0);
    region.X1 = std::min(region.X1, map.SizeX);
    region.Y1 = std::min(region.Y1, map.SizeY);
    return region;
}

const char* TriangleToolHint(tTriangleTool tool) {
    switch (tool) {
        case tTriangleTool::Triangle: return "Left button: paint triangles; right button: remove triangles";
        case tTriangleTool::Tiling: return "Left button: normal tiling; right button: alternate tiling";
        case tTriangleTool::Smoothing:
        case tTriangleTool::Fill: return "Left button: Auto-select tiling (smooth); right button: make coarse";
    }
    return "";
}

std::uint8_t CornerTriangles(tCellCorner corner, std::uint8_t oldBits, bool adding) {
    const auto& table = adding ? kAddTable : kRemoveTable;
    // The mask keeps the column within the table's eight entries, even if a whole flags byte is
    // passed.
    return table[static_cast<int>(corner)][oldBits & kTriangleBits];
}

tGridRegion PaintVertexTriangles(TMap& map, int x, int y, bool adding) {
    tGridRegion written;
    PaintCorner(map, x, y, tCellCorner::P00, adding, written);
    PaintCorner(map, x - 1, y - 1, tCellCorner::P11, adding, written);
    PaintCorner(map, x - 1, y, tCellCorner::P10, adding, written);
    PaintCorner(map, x, y - 1, tCellCorner::P01, adding, written);
    return written;
}

tGridRegion PaintTriangles(TMap& map, tTriangleTool tool, float brushSize, float x, float y, bool adding) {
    tGridRegion written;
    const auto hit = CellOf(map, x, y);
    if (!hit) return written;
    const double s = brushSize;
    if (tool == tTriangleTool::Triangle) {
        if (s == 0) {
            // The quarter of the cell under the hit picks the corner; a fraction of exactly 0.5
            // counts as the lower side.
            const bool right = hit->Fx > 0.5, up = hit->Fy > 0.5;
            const tCellCorner corner = right && up ? tCellCorner::P11
                                       : right     ? tCellCorner::P10
                                       : up        ? tCellCorner::P01
                                                   : tCellCorner::P00;
            PaintCorner(map, hit->Gx, hit->Gy, corner, adding, written);
        } else if (s == 1) {
            written = PaintVertexTriangles(map, RoundToInt(x), RoundToInt(y), adding);
        } else if (s > 1) {
            const int r = Reach(map, s);
            const int vx = RoundToInt(x), vy = RoundToInt(y);
            // Vertices off the grid have no cells to paint.
            for (int dy = std::max(-r, -vy); dy <= std::min(r, map.SizeY - 1 - vy); ++dy) {
                for (int dx = std::max(-r, -vx); dx <= std::min(r, map.SizeX - 1 - vx); ++dx) {
                    // The comparison is strict, so size 2 reaches the 3 by 3 vertices around the
                    // centre but not those 2 away. Neighbouring vertices share cells, and each
                    // step builds on the bits just written: an empty cell inside the disc goes
                    // from 0 to 1 at P00, then to 5 at P10, and stays 5.
                    if (dx * dx + dy * dy < s * s) written.Include(PaintVertexTriangles(map, vx + dx, vy + dy, adding));
                }
            }
        }
        return written;
    }
    // Negative and NaN sizes both stop here.
    if (!(s >= 0)) return written;
    const int r = Reach(map, s);
    // The last cell row is SizeY - 2, one less than the last vertex row; columns likewise.
    for (int dy = std::max(-r, -hit->Gy); dy <= std::min(r, map.SizeY - 2 - hit->Gy); ++dy) {
        for (int dx = std::max(-r, -hit->Gx); dx <= std::min(r, map.SizeX - 2 - hit->Gx); ++dx) {
            const int cx = hit->Gx + dx, cy = hit->Gy + dy;
            // Size 0 needs its own case, as 0 < 0 would reject even the cell under the hit.
            if (!(s == 0 || dx * dx + dy * dy < s * s)) continue;
            if (const auto bits = CellTool(map, tool, cx, cy, adding)) SetTriangleBits(map, cx, cy, *bits, written);
        }
    }
    return written;
}

}  // namespace quarnel
