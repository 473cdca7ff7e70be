#pragma once
// Whole-grid terrain commands: a fresh grid of a chosen outline, stretch and offset, crop, borders,
// fixing open edges and softening. Each dialog's "OK" check is a function of the field texts that
// returns the first failing message (the dialog shows it and stays open) or the accepted values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/window_size.h"
#include "core/terrain/tmap.h"

namespace quarnel {

// The outcome of a dialog's "OK" check: the first failing message, or the values to apply.
template <class T>
struct DialogCheck {
    std::optional<std::string> Message;
    T Values{};
    bool Accepted() const { return !Message.has_value(); }
};

// --- "Clear terrain" ("New terrain" dialog; messages with the caption "Invalid data") ---

enum class tTerrainShape { Invisible, Rectangular, Circular };

inline constexpr const char* kNewTerrainCaption = "Invalid data";
inline constexpr const char* kNewTerrainHelp =
    "Make sure your terrain does not get too large!\rThe product of width and height should not exceed 100000 "
    "for average graphic cards";
// Shown (caption "Error") once for every cell that the circular construction does not cover.
inline constexpr const char* kShapeProblemMessage =
    "There was a problem constructing this shape.\rPlease contact the author and don't forget to specify\rthe "
    "choices you made";

struct NewTerrainSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
DialogCheck<NewTerrainSize> CheckNewTerrain(std::string_view width, std::string_view height);

// Gives the header the defaults of a new terrain with the given size and the grid that size, cleared,
// in the given outline. Returns the number of cells the circular construction could not cover (left as
// holes); the caller shows kShapeProblemMessage once for each.
int ClearTerrain(TMap& map, tGTIHeader& header, std::int32_t width, std::int32_t height, tTerrainShape shape);
// The whole flags byte of every cell for the circular outline; the last row and column are left alone.
// Returns the number of cells the construction could not cover.
int ApplyCircularShape(TMap& map);

// --- "Stretch / Move..." ("Stretch / Offset"; messages with the caption "Error") ---

struct StretchValues {
    float Stretch = 40;
    float XOffset = 0;
    float YOffset = 0;
};
struct StretchFields {
    std::string Stretch, XOffset, YOffset;
};
// The fields' texts when the dialog is shown.
StretchFields StretchFieldsOf(const TMap& map);
// "Center map": the offset fields centre the grid when the stretch field holds a number; else nothing.
std::optional<StretchFields> CenterMap(const TMap& map, const StretchFields& fields);
// NaN and infinities count as "not a number".
DialogCheck<StretchValues> CheckStretch(const StretchFields& fields);
// Heights, colours and flags stay.
void ApplyStretch(TMap& map, const StretchValues& values);

// --- "Crop..." and "Add borders..." (messages with the caption "Error") ---

struct EdgeAmounts {
    std::int32_t Top = 0, Left = 0, Right = 0, Bottom = 0;
};
struct EdgeFields {
    std::string Top = "0", Left = "0", Right = "0", Bottom = "0";
};
// "Crop..." sizes itself to its picture of the grid, whose top edge lies `pictureTop` pixels below the
// dialog's: 224 pixels wider than the picture, as tall as the picture's bottom edge plus 5, at least 250.
inline constexpr int kCropExtraWidth = 224;
inline constexpr int kCropBottomGap = 5;
inline constexpr int kCropMinHeight = 250;
tWindowSize CropDialogSize(int pictureWidth, int pictureHeight, int pictureTop);
DialogCheck<EdgeAmounts> CheckCrop(const TMap& map, const EdgeFields& fields);
DialogCheck<EdgeAmounts> CheckAddBorders(const EdgeFields& fields);
// The two size lines of both dialogs; in the new size a field that holds no integer counts as 0.
std::string CurrentSizeLine(const TMap& map);
std::string CropNewSizeLine(const TMap& map, const EdgeFields& fields);
std::string BordersNewSizeLine(const TMap& map, const EdgeFields& fields);
// The crop dialog's picture: pixel (x, y) the light of vertex (x, y), row 0 at the top, with white bands
// over the rows and columns that each field holding an integer would cut off.
std::vector<tLightColor> CropPreview(const TMap& map, const EdgeFields& fields);

// A new grid without the given rows and columns; the flags of its last row and column are 0. The amounts
// are ones that CheckCrop accepted for this grid.
TMap Crop(const TMap& map, const EdgeAmounts& amounts);
// A new grid with border rows and columns of grey light at height -40, solid (flags 5) or invisible (0).
// The amounts are ones that CheckAddBorders accepted.
TMap AddBorders(const TMap& map, const EdgeAmounts& amounts, bool solid);

// --- "Fix open edges..." ---

enum class tClampLevel { SeaGround, Sea };   // -40 or 0
enum class tClampEdges { All, AboveLevel };
float ClampHeight(tClampLevel level);
// Whether each of the vertex's four cells exists and has a triangle that contains it.
bool VertexClosed(const TMap& map, int x, int y);
// Every vertex that is not closed gets the level ("All open edges") or the lower of its height and the
// level ("All edges above 'clamp to' level").
void FixOpenEdges(TMap& map, tClampLevel level, tClampEdges edges);

// --- Softening ---

// "Soften map (no edges)": full cells get the smooth split, the high bits stay.
void SoftenMap(TMap& map);
// "Soften map (including edges)": the fill tool over every cell, row by row, on the grid as changed so far.
void SoftenMapIncludingEdges(TMap& map);

// --- "Create inverse parabolic shape" ---

// Heights (x - W div 2 - 0.5)^2 + (y - H div 2 - 0.5)^2; light and flags stay.
void CreateInverseParabolicShape(TMap& map);

}  // namespace quarnel
