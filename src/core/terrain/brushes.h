#pragma once
// The terrain brushes: height, light colour and triangles, applied at a terrain hit given as a fractional
// grid column x and row y (vertex (c, r) sits at (c, r)). A hit outside the grid's cells paints nothing.
// Every stroke returns the block of grid entries it wrote, so that an undo can save and restore it.

#include <cstdint>
#include <optional>

#include "core/terrain/color_value.h"
#include "core/terrain/tmap.h"

namespace quarnel {

// The four buttons of the triangle tool panel.
enum class tTriangleTool { Triangle, Tiling, Smoothing, Fill };

// The values behind the tool panels, one set for the whole run.
struct tToolValues {
    float MinimumHeight = -40;
    float MaximumHeight = 1000;
    float CurrentHeight = -40;
    float BrushSize = 2;   // 0 to 21
    float BrushAlpha = 1;  // 0 to 1; -1 while the alpha controls update each other
    std::uint32_t BrushColor = RgbColor(0, 0, 0);
    tTriangleTool TriangleTool = tTriangleTool::Triangle;  // the button that is down
};

// A block of grid entries: columns X0 to X1 - 1 and rows Y0 to Y1 - 1. For the triangle brush the entries
// are cells' flags bytes.
struct tGridRegion {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
    // Grows the block to hold entry (x, y).
    void Include(int x, int y);
    // Grows the block to hold another one.
    void Include(const tGridRegion& other);
    friend bool operator==(const tGridRegion&, const tGridRegion&) = default;
};

// The outcome of a left-button stroke of the height or colour brush.
struct tBrushStroke {
    tGridRegion Touched;
    int CellX = 0, CellY = 0;  // the cell under the hit, for the status bar ("X=" + CellX + " Y=" + CellY)
};

// Height brush, left button: moves heights towards CurrentHeight by BrushAlpha, weighted by the reach of
// BrushSize (0: the nearest vertex; 1: the cell's corners, bilinear; above 1: a Gaussian of radius
// round(3 * size)). A size strictly between 0 and 1 paints nothing.
tBrushStroke EditTerrain(TMap& map, const tToolValues& tools, float x, float y);
// Height brush, right button: the nearest vertex's height at size 0, else the bilinear mix of the cell;
// nothing for a hit outside the cells.
std::optional<float> PickHeight(const TMap& map, float brushSize, float x, float y);

// Colour brush, left button: the same reach and weights as the height brush, per light channel towards
// BrushColor, each result rounded. The fourth light byte is kept.
tBrushStroke PaintTerrain(TMap& map, const tToolValues& tools, float x, float y);
// Colour brush, right button: the nearest vertex's colour at size 0, else the rounded bilinear mix.
std::optional<std::uint32_t> PickColor(const TMap& map, float brushSize, float x, float y);

// The vertices to relight after a height stroke when automatic lighting is on: the columns and rows within
// round(3 * size) of the cell, and one vertex around every changed height, whose shading follows its
// neighbours; clipped to the grid.
tGridRegion RelightRegion(const TMap& map, const tBrushStroke& stroke, float brushSize);

// The hint of each tool button.
const char* TriangleToolHint(tTriangleTool tool);

// The new low three bits of a cell's flags when a triangle is added (or removed) at one of its corners.
enum class tCellCorner { P00, P10, P01, P11 };
std::uint8_t CornerTriangles(tCellCorner corner, std::uint8_t oldBits, bool adding);

// Applies the corner tables to the up to four cells around vertex (x, y): cell (x, y) at P00, cell
// (x - 1, y - 1) at P11, cell (x - 1, y) at P10, cell (x, y - 1) at P01. Returns the cells changed.
tGridRegion PaintVertexTriangles(TMap& map, int x, int y, bool adding);

// Triangle brush; adding is the left button, false when the right button is held. Returns the cells written.
tGridRegion PaintTriangles(TMap& map, tTriangleTool tool, float brushSize, float x, float y, bool adding);

}  // namespace quarnel
