/*
 * Checks the typed input of the whole-grid dialogs and carries out the commands on the terrain
 * grid. A check stops at the first bad field; its values are meant for the matching change only
 * once accepted, because the changes do not test them again. Crop and borders build a new grid,
 * while the other changes work in place. W by H vertices make W - 1 by H - 1 cells, so cell loops
 * stop one short of the last row and column.
 */
#include "core/terrain/reshape.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/text.h"
#include "core/data/tree_manager.h"
#include "core/terrain/cell_split.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

namespace {

// A non-negative integer field of "Crop..." and "Add borders...".
std::optional<std::int32_t> AmountField(std::string_view text) {
    const auto value = ParseInt32(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// Fields are read in the order top, bottom, left, right, and the first bad one decides the
// message. Numbers read before a failure are already in Values, so test Accepted() before using
// them.
DialogCheck<EdgeAmounts> CheckEdgeFields(const EdgeFields& fields) {
    DialogCheck<EdgeAmounts> check;
    const struct {
        const std::string& Text;
        std::int32_t& Value;
        const char* Message;
    } order[] = {
        {fields.Top, check.Values.Top, "Top value is invalid"},
        {fields.Bottom, check.Values.Bottom, "Bottom value is invalid"},
        {fields.Left, check.Values.Left, "Left value is invalid"},
        {fields.Right, check.Values.Right, "Right value is invalid"},
    };
    for (const auto& field : order) {
        const auto value = AmountField(field.Text);
        if (!value) {
            check.Message = field.Message;
            return check;
        }
        field.Value = *value;
    }
    return check;
}

// The triangle of a cell that the circle crosses near one corner, by quadrant.
constexpr std::uint8_t kCornerTriangle[] = {2, 7, 3, 1};

// One column (or row) of cells mapped into the quadrant of positive coordinates of a grid spanning -1..1:
// the cell spans Near..Far there, Near being the side nearest the centre.
struct CircleSpan {
    double Near = 0;
    double Far = 0;
};

// The spans of cells 0..size-2 along one direction of a grid of `size` vertices.
std::vector<CircleSpan> CircleSpans(int size) {
    std::vector<CircleSpan> spans(static_cast<std::size_t>(std::max(size - 1, 0)));
    // Is 0 for size 1, but the loop then has no cell to divide for.
    const double extent = size - 1;
    for (int i = 0; i + 1 < size; ++i) {
        CircleSpan& span = spans[static_cast<std::size_t>(i)];
        // Cells past the middle use their own edges and the others are mirrored, so both halves
        // get equal numbers: with size 5, cells 0 and 3 span 0.5..1, cells 1 and 2 span 0..0.5.
        if (size < 2 * i + 2) {
            span = {2.0 * i / extent - 1, 2.0 * (i + 1) / extent - 1};
        } else {
            span = {2.0 * (size - 2 - i) / extent - 1, 2.0 * (size - 1 - i) / extent - 1};
        }
    }
    return spans;
}

// The flags of cell (x, y) of the circular outline; nullopt when the construction does not cover it.
std::optional<std::uint8_t> CircularCell(int W, int H, int x, int y, CircleSpan column, CircleSpan row) {
    // With an even vertex count one cell straddles the centre line and its Near is negative (-1/3
    // for size 4), while the tests below count on Near being at least 0. That whole middle column
    // or row is full.
    if (W == 2 * x + 2 || H == 2 * y + 2) return kFullCell;
    // (t, C) is the cell's corner nearest the centre, (A, B) the farthest.
    const double t = column.Near, A = column.Far, C = row.Near, B = row.Far;
    // Also keeps the roots below real: past this line t and C are at most 1, as A and B are by
    // construction.
    if (t * t + C * C > 1) return std::uint8_t{0};
    if (A * A + B * B < 1) return kFullCell;

    const double I = std::sqrt(1 - t * t);
    const double J = std::sqrt(1 - C * C);
    const double K = std::sqrt(1 - A * A);
    const double L = std::sqrt(1 - B * B);
    // Each flag marks the corner nearest to a crossing: m1 (t, C), m2 (A, C), m3 (t, B), m4 (A,
    // B). A crossing outside the cell's side marks nothing.
    bool m1 = false, m2 = false, m3 = false, m4 = false;
    if (C < I && I < B) ((C + B) / 2 > I ? m1 : m3) = true;
    if (C < K && K < B) ((C + B) / 2 > K ? m2 : m4) = true;
    if (t < J && J < A) ((t + A) / 2 > J ? m1 : m2) = true;
    if (t < L && L < A) ((t + A) / 2 > L ? m3 : m4) = true;
    const int n = (m1 ? 1 : 0) + (m2 ? 2 : 0) + (m3 ? 4 : 0) + (m4 ? 8 : 0);
    switch (n) {
        // Crossings near the centre-side corner leave most of the cell outside, so it is dropped;
        // crossings near the far corner, in the next line, leave it full.
        case 1: case 3: case 5: return std::uint8_t{0};
        case 8: case 10: case 12: return kFullCell;
        case 6: case 9: {
            const int q = (W < 2 * x + 1 ? 1 : 0) + (H < 2 * y + 1 ? 2 : 0);
            return kCornerTriangle[q];
        }
        // All four cells of a 3 x 3 grid end here with n = 0: their crossings fall exactly on
        // corners, which the strict comparisons do not mark.
        default: return std::nullopt;
    }
}

}  // namespace

// The height is parsed only once the width has passed. Both limits are inclusive.
DialogCheck<NewTerrainSize> CheckNewTerrain(std::string_view width, std::string_view height) {
    DialogCheck<NewTerrainSize> check;
    const auto w = ParseInt32(width);
    if (!w || *w < 2) {
        check.Message = "The width value is invalid!";
    } else if (*w > tGTIHeader::kMaxSize) {
        check.Message = "The width value is by far too large!";
    } else if (const auto h = ParseInt32(height); !h || *h < 2) {
        check.Message = "The height value is invalid!";
    } else if (*h > tGTIHeader::kMaxSize) {
        check.Message = "The height value is by far too large!";
    } else {
        check.Values = {*w, *h};
    }
    return check;
}

// Each direction is scaled to -1..1 on its own, so a grid that is not square gets an ellipse.
int ApplyCircularShape(TMap& map) {
    // The mapping of a cell depends on its column or its row alone.
    const std::vector<CircleSpan> columns = CircleSpans(map.SizeX);
    const std::vector<CircleSpan> rows = CircleSpans(map.SizeY);
    int uncovered = 0;
    for (int y = 0; y < map.SizeY - 1; ++y) {
        for (int x = 0; x < map.SizeX - 1; ++x) {
            const auto flags = CircularCell(map.SizeX, map.SizeY, x, y, columns[static_cast<std::size_t>(x)],
                                            rows[static_cast<std::size_t>(y)]);
            if (!flags) ++uncovered;
            map.Flags[map.Index(x, y)] = flags.value_or(0);
        }
    }
    return uncovered;
}

// The outline comes last, since it overwrites flags in a grid that must already have its new size.
// Rectangular keeps the flags as Clear left them.
int ClearTerrain(TMap& map, tGTIHeader& header, std::int32_t width, std::int32_t height, tTerrainShape shape) {
    header = tGTIHeader::Default();
    header.SetSizeX(width);
    header.SetSizeY(height);
    map.SetSize(width, height);
    map.Clear();
    switch (shape) {
        case tTerrainShape::Invisible: std::fill(map.Flags.begin(), map.Flags.end(), std::uint8_t{0}); return 0;
        case tTerrainShape::Rectangular: return 0;
        case tTerrainShape::Circular: return ApplyCircularShape(map);
    }
    return 0;
}

StretchFields StretchFieldsOf(const TMap& map) {
    return {FormatSingle(map.Stretch), FormatSingle(map.XOffset), FormatSingle(map.YOffset)};
}

// Uses the typed stretch, not the map's, so a value not yet applied already counts. The offset is
// minus half the vertex count times the stretch: 100 vertices at 40 give -2000.
std::optional<StretchFields> CenterMap(const TMap& map, const StretchFields& fields) {
    const auto s = FieldNumber(fields.Stretch);
    if (!s) return std::nullopt;
    StretchFields centred = fields;
    centred.XOffset = FormatSingle(static_cast<float>(-0.5 * map.SizeX * static_cast<double>(*s)));
    centred.YOffset = FormatSingle(static_cast<float>(-0.5 * map.SizeY * static_cast<double>(*s)));
    return centred;
}

DialogCheck<StretchValues> CheckStretch(const StretchFields& fields) {
    DialogCheck<StretchValues> check;
    const struct {
        const std::string& Text;
        float& Value;
        float Low;
        const char* Name;
    } order[] = {
        {fields.Stretch, check.Values.Stretch, 0, "Stretch"},
        {fields.XOffset, check.Values.XOffset, -40000, "XOffset"},
        {fields.YOffset, check.Values.YOffset, -40000, "YOffset"},
    };
    for (const auto& field : order) {
        const auto value = FieldNumber(field.Text);
        if (!value) {
            check.Message = std::string("Invalid value in field \\\"") + field.Name + "\\\"";
            return check;
        }
        // Both ends are allowed. A NaN would slip through these comparisons, so FieldNumber has to
        // reject it first.
        if (*value < field.Low || *value > 40000) {
            check.Message = std::string("Out of range value in field \\\"") + field.Name + "\\\"";
            return check;
        }
        field.Value = *value;
    }
    return check;
}

void ApplyStretch(TMap& map, const StretchValues& values) {
    map.Stretch = values.Stretch;
    map.XOffset = values.XOffset;
    map.YOffset = values.YOffset;
}

DialogCheck<EdgeAmounts> CheckCrop(const TMap& map, const EdgeFields& fields) {
    DialogCheck<EdgeAmounts> check = CheckEdgeFields(fields);
    if (!check.Accepted()) return check;
    const EdgeAmounts& a = check.Values;
    // Summed in 64 bits because each amount can be any non-negative 32-bit number. Of 10 rows,
    // cutting 4 and 4 passes (9 < 10) and leaves 2; 4 and 5 fails.
    if (!(std::int64_t{a.Top} + a.Bottom + 1 < map.SizeY && std::int64_t{a.Left} + a.Right + 1 < map.SizeX)) {
        check.Message = "At least 2x2 vertices must be left over";
    }
    return check;
}

DialogCheck<EdgeAmounts> CheckAddBorders(const EdgeFields& fields) {
    DialogCheck<EdgeAmounts> check = CheckEdgeFields(fields);
    if (!check.Accepted()) return check;
    const std::int64_t rows = std::int64_t{check.Values.Top} + check.Values.Bottom;
    const std::int64_t columns = std::int64_t{check.Values.Left} + check.Values.Right;
    // The single limits come first, so the product is formed only from numbers up to 16384 and
    // cannot overflow. 8000 rows and 6000 columns pass them but fail on the product, 48000000.
    if (rows > 16384 || columns > 16384 || rows * columns > 40000000) check.Message = "Your values are a bit too large...";
    return check;
}

std::string CurrentSizeLine(const TMap& map) {
    return "Current map size: " + std::to_string(map.SizeX) + " x " + std::to_string(map.SizeY) + " vertices";
}

namespace {

std::string NewSizeLine(std::int64_t sizeX, std::int64_t sizeY) {
    return "New map size: " + std::to_string(sizeX) + " x " + std::to_string(sizeY) + " vertices";
}

// The amounts of the four fields for the size lines, a field without an integer counting as 0.
EdgeAmounts TypedAmounts(const EdgeFields& fields) {
    const auto amount = [](const std::string& text) { return ParseInt32(text).value_or(0); };
    // Must follow the member order of EdgeAmounts; a swap would still compile and mix up the
    // edges.
    return {amount(fields.Top), amount(fields.Left), amount(fields.Right), amount(fields.Bottom)};
}

}  // namespace

tWindowSize CropDialogSize(int pictureWidth, int pictureHeight, int pictureTop) {
    // A 100 x 300 picture at top 10 gives 324 x 315; at 100 x 100 the height sum is 115, so the
    // minimum 250 applies.
    return {pictureWidth + kCropExtraWidth, std::max(pictureTop + pictureHeight + kCropBottomGap, kCropMinHeight)};
}

std::string CropNewSizeLine(const TMap& map, const EdgeFields& fields) {
    const EdgeAmounts a = TypedAmounts(fields);
    // Typed amounts are unchecked here, hence the 64 bits; cutting 20 of 10 columns shows -10.
    return NewSizeLine(std::int64_t{map.SizeX} - a.Left - a.Right, std::int64_t{map.SizeY} - a.Top - a.Bottom);
}

std::string BordersNewSizeLine(const TMap& map, const EdgeFields& fields) {
    const EdgeAmounts a = TypedAmounts(fields);
    return NewSizeLine(std::int64_t{a.Left} + map.SizeX + a.Right, std::int64_t{a.Top} + map.SizeY + a.Bottom);
}

std::vector<tLightColor> CropPreview(const TMap& map, const EdgeFields& fields) {
    std::vector<tLightColor> pixels = map.Light;
    constexpr tLightColor kWhite{255, 255, 255, 0};
    // Bands in cells of the picture: [from, to) columns by [top, bottom) rows.
    const auto band = [&](std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) {
        // Clamping makes any typed integer usable: a negative amount gives an empty band, and one
        // beyond the grid whitens it all.
        x0 = std::clamp<std::int64_t>(x0, 0, map.SizeX);
        x1 = std::clamp<std::int64_t>(x1, 0, map.SizeX);
        y0 = std::clamp<std::int64_t>(y0, 0, map.SizeY);
        y1 = std::clamp<std::int64_t>(y1, 0, map.SizeY);
        for (std::int64_t y = y0; y < y1; ++y) {
            for (std::int64_t x = x0; x < x1; ++x) pixels[map.Index(static_cast<int>(x), static_cast<int>(y))] = kWhite;
        }
    };
    if (const auto top = ParseInt32(fields.Top)) band(0, map.SizeX, 0, *top);
    if (const auto left = ParseInt32(fields.Left)) band(0, *left, 0, map.SizeY);
    if (const auto bottom = ParseInt32(fields.Bottom)) band(0, map.SizeX, std::int64_t{map.SizeY} - *bottom, map.SizeY);
    if (const auto right = ParseInt32(fields.Right)) band(std::int64_t{map.SizeX} - *right, map.SizeX, 0, map.SizeY);
    return pixels;
}

TMap Crop(const TMap& map, const EdgeAmounts& a) {
    TMap cropped;
    cropped.SetSize(map.SizeX - a.Left - a.Right, map.SizeY - a.Top - a.Bottom);
    cropped.Clear();
    cropped.Stretch = map.Stretch;
    // The origin moves to the first kept column, so kept vertices stay in place: offset -2000 with
    // 10 columns cut at stretch 40 becomes -1600.
    cropped.XOffset = static_cast<float>(map.XOffset + static_cast<double>(a.Left) * map.Stretch);
    cropped.YOffset = static_cast<float>(map.YOffset + static_cast<double>(a.Top) * map.Stretch);
    for (int y = 0; y < cropped.SizeY; ++y) {
        const std::size_t from = map.Index(a.Left, y + a.Top);
        const std::size_t to = cropped.Index(0, y);
        const auto n = static_cast<std::size_t>(cropped.SizeX);
        std::copy_n(map.Light.data() + from, n, cropped.Light.data() + to);
        std::copy_n(map.Heights.data() + from, n, cropped.Heights.data() + to);
        std::copy_n(map.Flags.data() + from, n, cropped.Flags.data() + to);
        // No vertices remain to the right of this column, so the copied flags no longer describe a
        // cell.
        cropped.Flags[cropped.Index(cropped.SizeX - 1, y)] = 0;
    }
    std::fill_n(cropped.Flags.data() + cropped.Index(0, cropped.SizeY - 1), cropped.SizeX, std::uint8_t{0});
    return cropped;
}

TMap AddBorders(const TMap& map, const EdgeAmounts& a, bool solid) {
    TMap bordered;
    bordered.SetSize(a.Left + map.SizeX + a.Right, a.Top + map.SizeY + a.Bottom);
    bordered.Clear();
    // This fill also decides the seam, because cells starting in the old last row or column are
    // not copied below. With 10 old columns and a left border of 2, columns 2 to 10 take old flags
    // and column 11 keeps the fill.
    std::fill(bordered.Flags.begin(), bordered.Flags.end(), solid ? kFullCell : std::uint8_t{0});
    bordered.Stretch = map.Stretch;
    // The reverse of the shift in Crop: the origin moves outwards so that old vertices stay in
    // place.
    bordered.XOffset = static_cast<float>(map.XOffset - static_cast<double>(a.Left) * map.Stretch);
    bordered.YOffset = static_cast<float>(map.YOffset - static_cast<double>(a.Top) * map.Stretch);
    for (int y = 0; y < map.SizeY; ++y) {
        const std::size_t from = map.Index(0, y);
        const std::size_t to = bordered.Index(a.Left, y + a.Top);
        const auto n = static_cast<std::size_t>(map.SizeX);
        std::copy_n(map.Light.data() + from, n, bordered.Light.data() + to);
        std::copy_n(map.Heights.data() + from, n, bordered.Heights.data() + to);
        // Only real cells carry their flags over; the old last row and column are no cells.
        if (y < map.SizeY - 1) std::copy_n(map.Flags.data() + from, n - 1, bordered.Flags.data() + to);
    }
    return bordered;
}

float ClampHeight(tClampLevel level) { return level == tClampLevel::SeaGround ? -40.0f : 0.0f; }

// The vertex is a different corner of each surrounding cell, for example P11 of the cell one
// column and one row back. CellExists is asked before the flags are indexed, and vertices on the
// grid's rim come out as open because they lack a neighbour cell.
bool VertexClosed(const TMap& map, int x, int y) {
    const auto uses = [&](int cx, int cy, tCorner corner) {
        return map.CellExists(cx, cy) && CellUsesCorner(map.Flags[map.Index(cx, cy)], corner);
    };
    return uses(x, y, tCorner::P00) && uses(x - 1, y - 1, tCorner::P11) && uses(x - 1, y, tCorner::P10) &&
           uses(x, y - 1, tCorner::P01);
}

void FixOpenEdges(TMap& map, tClampLevel level, tClampEdges edges) {
    const float clamp = ClampHeight(level);
    for (int y = 0; y < map.SizeY; ++y) {
        for (int x = 0; x < map.SizeX; ++x) {
            if (VertexClosed(map, x, y)) continue;
            float& h = map.Heights[map.Index(x, y)];
            // With level 0, AboveLevel turns 25 into 0 and leaves -60 alone, while All sets both
            // to 0.
            h = edges == tClampEdges::All ? clamp : std::min(h, clamp);
        }
    }
}

void SoftenMap(TMap& map) {
    for (int y = 0; y < map.SizeY - 1; ++y) {
        for (int x = 0; x < map.SizeX - 1; ++x) {
            // No result means that the cell keeps its flags.
            if (const auto triangles = SmoothedTriangles(map, x, y, true)) {
                std::uint8_t& flags = map.Flags[map.Index(x, y)];
                flags = WithTriangles(flags, *triangles);
            }
        }
    }
}

// A cell sees the changes made to those before it, so another loop order or parallel rows could
// give a different result.
void SoftenMapIncludingEdges(TMap& map) {
    for (int y = 0; y < map.SizeY - 1; ++y) {
        for (int x = 0; x < map.SizeX - 1; ++x) FillCell(map, x, y);
    }
}

// The halving is an integer division, so 4 and 5 columns both put the centre at 2.5. It lies
// between vertices, so the lowest height is 0.5, not 0; vertex (0, 0) of a 5 x 5 grid gets 6.25 +
// 6.25 = 12.5.
void CreateInverseParabolicShape(TMap& map) {
    const double cx = map.SizeX / 2 + 0.5;
    const double cy = map.SizeY / 2 + 0.5;
    for (int y = 0; y < map.SizeY; ++y) {
        for (int x = 0; x < map.SizeX; ++x) {
            map.Heights[map.Index(x, y)] = static_cast<float>((x - cx) * (x - cx) + (y - cy) * (y - cy));
        }
    }
}

}  // namespace quarnel
