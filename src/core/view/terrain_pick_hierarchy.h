#pragma once
// The fast terrain pick: a min/max height hierarchy over blocks of cells lets the ray visit only the
// blocks it can meet, nearest first. It gives exactly the answer of the full scan (Raytrace) for every ray.

#include <vector>

#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"
#include "core/view/camera.h"
#include "core/view/terrain_pick.h"

namespace quarnel {

// Lowest and highest height over square blocks of cells, level 0 holding blocks of kBlock × kBlock cells
// and each level above joining 2 × 2 blocks of the one below, up to a single block. Only heights matter:
// triangle flags are read by the cell tests, so painting triangles needs no update. Level 0 is not stored
// but worked out from the grid's heights when asked (a walk asks for a few blocks per ray): the levels
// above take a quarter of its size together.
class tPickHierarchy {
public:
    static constexpr int kBlock = 4;

    tPickHierarchy() = default;
    explicit tPickHierarchy(const TMap& map) { Build(map); }

    // Takes the grid's heights whole.
    void Build(const TMap& map);
    // The heights of the vertices in `vertices` (entries X0..X1-1, Y0..Y1-1) have changed; the grid's size
    // has not. Rebuilds whole when the size differs from the one built.
    void Update(const TMap& map, const tGridRegion& vertices);
    // Whether the hierarchy was built for a grid of this size.
    bool Fits(const TMap& map) const { return map.SizeX == sizeX_ && map.SizeY == sizeY_; }

    struct tBounds {
        float Low, High;
    };
    int Levels() const { return static_cast<int>(levels_.size()); }
    int LevelWidth(int level) const { return levels_[level].Width; }
    int LevelHeight(int level) const { return levels_[level].Height; }
    // The bounds of node (x, y) of `level` over `map`, the grid the hierarchy fits.
    tBounds At(const TMap& map, int level, int x, int y) const {
        return level == 0 ? BlockBounds(map, x, y) : levels_[level].Bounds[Slot(level, x, y)];
    }

private:
    struct tLevel {
        int Width = 0, Height = 0;
        std::vector<tBounds> Bounds;  // empty at level 0
    };
    std::size_t Slot(int level, int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(levels_[level].Width) +
               static_cast<std::size_t>(x);
    }
    static tBounds BlockBounds(const TMap& map, int bx, int by);
    void JoinLevel(const TMap& map, int level, int x0, int y0, int x1, int y1);

    int sizeX_ = 0, sizeY_ = 0;
    std::vector<tLevel> levels_;
};

// Raytrace's answer, found through the hierarchy, which must fit the grid's current heights.
tPickResult Raytrace(const TMap& map, const tPickHierarchy& hierarchy, const tVec3& direction, const tVec3& origin,
                     bool includeHidden);

tPickResult PickTerrain(const TMap& map, const tPickHierarchy& hierarchy, const tCamera& camera, int x, int y,
                        int panelWidth, int panelHeight, bool includeHidden);

}  // namespace quarnel
