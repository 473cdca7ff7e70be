#include "core/view/terrain_pick.h"

namespace quarnel {

namespace {

struct Ray {
    double ox, oy, oz;
    double dx, dy, dz;
};

int Sign(double v) { return (v > 0) - (v < 0); }

// Whether the ray's line on the ground misses a triangle: all three corners lie strictly on one side.
bool GroundLineMisses(const Ray& ray, const double (&cx)[3], const double (&cy)[3]) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) sum += Sign((ray.ox - cx[i]) * ray.dy - (ray.oy - cy[i]) * ray.dx);
    return sum == 3 || sum == -3;
}

enum class Inside { A, B, C, D };

bool InsideTriangle(Inside which, double fx, double fy) {
    switch (which) {
        case Inside::A: return fy - fx >= 0;
        case Inside::B: return fy - fx <= 0;
        case Inside::C: return fx + fy < 1;
        case Inside::D: return fx + fy >= 1;
    }
    return false;
}

class Tracer {
public:
    Tracer(const TMap& map, const Ray& ray) : map_(map), ray_(ray) {}

    double H(int i, int j) const { return map_.Heights[map_.Index(i, j)]; }

    // One triangle of cell (x, y): corners, plane slope and reference corner as the table gives them.
    void Test(int x, int y, Inside which, const double (&cx)[3], const double (&cy)[3], double mx, double my,
              int rx, int ry) {
        if (GroundLineMisses(ray_, cx, cy)) return;
        const double rdotm = (rx - ray_.ox) * mx + (ry - ray_.oy) * my - (H(rx, ry) - ray_.oz);
        const double ddotm = ray_.dx * mx + ray_.dy * my - ray_.dz;
        const double t = rdotm / ddotm;
        if (!(t > 0)) return;
        const double fx = ray_.ox + t * ray_.dx - x;
        const double fy = ray_.oy + t * ray_.dy - y;
        if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1) || !InsideTriangle(which, fx, fy)) return;
        if (best_.T == -1 || t < bestT_) {
            bestT_ = t;
            best_ = tPickResult{static_cast<float>(x + fx), static_cast<float>(y + fy), static_cast<float>(t)};
        }
    }

    void Cell(int x, int y, bool includeHidden) {
        const int c = map_.Flags[map_.Index(x, y)] & kTriangleBits;
        const double X = x, Y = y;
        if (c == 4 || c == 5 || c == 7 || includeHidden) {
            Test(x, y, Inside::A, {X, X, X + 1}, {Y, Y + 1, Y + 1}, H(x + 1, y + 1) - H(x, y + 1),
                 H(x, y + 1) - H(x, y), x, y);
        }
        if (c == 5 || c == 3 || includeHidden) {
            Test(x, y, Inside::B, {X, X + 1, X + 1}, {Y, Y, Y + 1}, H(x + 1, y) - H(x, y),
                 H(x + 1, y + 1) - H(x + 1, y), x, y);
        }
        if (c == 1 || c == 6) {
            Test(x, y, Inside::C, {X, X, X + 1}, {Y, Y + 1, Y}, H(x + 1, y) - H(x, y), H(x, y + 1) - H(x, y), x, y);
        }
        if (c == 2 || c == 6) {
            Test(x, y, Inside::D, {X + 1, X, X + 1}, {Y, Y + 1, Y + 1}, H(x + 1, y + 1) - H(x, y + 1),
                 H(x + 1, y + 1) - H(x + 1, y), x + 1, y);
        }
    }

    tPickResult Result() const { return best_; }

private:
    const TMap& map_;
    Ray ray_;
    tPickResult best_;
    double bestT_ = 0;
};

}  // namespace

tPickResult Raytrace(const TMap& map, const tVec3& direction, const tVec3& origin, bool includeHidden) {
    const double s = map.Stretch;
    const Ray ray{(origin[0] - map.XOffset) / s, (origin[1] - map.YOffset) / s, origin[2],
                  direction[0] / s,              direction[1] / s,              direction[2]};
    Tracer tracer(map, ray);
    for (int y = 0; y < map.SizeY - 1; ++y) {
        for (int x = 0; x < map.SizeX - 1; ++x) tracer.Cell(x, y, includeHidden);
    }
    return tracer.Result();
}

tPickResult PickTerrain(const TMap& map, const tCamera& camera, int x, int y, int panelWidth, int panelHeight,
                        bool includeHidden) {
    return Raytrace(map, ViewRay(camera, x, y, panelWidth, panelHeight), camera.Eye, includeHidden);
}

}  // namespace quarnel
