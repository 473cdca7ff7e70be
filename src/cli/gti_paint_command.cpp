// quarnel-cli gti paint and gti pick: the terrain brushes at given grid points, as the 3D view applies them.

#include <optional>
#include <string>
#include <string_view>

#include "cli/gti_commands.h"
#include "core/base/text.h"
#include "core/editor/terrain_stroke.h"
#include "core/editor/undo_check.h"
#include "core/terrain/brushes.h"
#include "core/terrain/tool_field.h"

namespace quarnel::cli {

namespace {

// The last words of this text are also the refusal that RunPaint prints after its own message, so
// it must stay readable on its own.
constexpr const char* kPaintUsage =
    "quarnel-cli gti paint IN OUT --at X,Y[,X,Y...] (--height H | --color R,G,B | --triangles TOOL [--remove])\n"
    "                      [--size S] [--alpha A] [--undo-check]\n"
    "  one brush step at each grid point (fractional column X, row Y) with the left button, or with the right\n"
    "  button for --remove; TOOL is triangle, tiling, smoothing or fill; size 0 to 21 (default 2), alpha 0 to\n"
    "  100 (default 100); prints the block of grid entries written as {\"x0\", \"y0\", \"x1\", \"y1\"} or null;\n"
    "  --undo-check paints as one stroke of the editor's history, undoes and redoes it and exits 1 with the\n"
    "  first difference when the undone grid is not IN's or the redone one not the painted one\n";
constexpr const char* kPickUsage =
    "quarnel-cli gti pick FILE --at X,Y [--size S]\n"
    "  what the right button picks at a grid point: {\"height\", \"color\": [r, g, b]}\n";

// A number option limited like its tool field, or its default.
float Limited(const Arguments& args, const std::string& option, float fallback, float maximum) {
    // A missing option gives the fallback as it stands, without the range check. A given one must
    // lie from 0 to maximum, both ends included: with maximum 21, "21" is taken and "22" is a
    // usage error. The limit is printed as a whole number, so a fractional maximum would be shown
    // cut off.
    const auto text = args.Value(option);
    if (!text) return fallback;
    const auto value = FieldNumber(*text);
    if (!value || *value < 0 || *value > maximum) {
        throw UsageError(option + " takes a number from 0 to " + std::to_string(int(maximum)));
    }
    return *value;
}

// A place in grid units: X counts columns and Y counts rows, both with fractions, so 2.5 lies
// halfway between columns 2 and 3.
struct Point {
    float X, Y;
};

// Turns "--at 1,2,3.5,4" into the points (1, 2) and (3.5, 4), in the order given, which is the
// order RunPaint applies the brush. It needs the map for the bounds, so the terrain must be read
// first. One bad point refuses the whole list before anything is painted.
std::vector<Point> Points(const Arguments& args, const TMap& map) {
    const auto text = args.Value("--at");
    if (!text) throw UsageError("--at X,Y is needed");
    const auto words = SplitCommas(*text);
    if (words.size() % 2 != 0) throw UsageError("--at takes pairs X,Y");
    std::vector<Point> points;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const auto x = FieldNumber(words[i]);
        const auto y = FieldNumber(words[i + 1]);
        if (!x || !y) throw UsageError("--at takes pairs X,Y");
        // A cell needs a next column and a next row, so the last of each is out: on a map 65 wide,
        // 63.5 passes and 64 is refused. The test is written as the negation of what must hold,
        // because every comparison with NaN is false and NaN is refused that way too.
        if (!(*x >= 0 && *y >= 0 && *x < map.SizeX - 1 && *y < map.SizeY - 1)) {
            throw Failure("The point " + std::string(words[i]) + "," + std::string(words[i + 1]) +
                          " lies on no cell of the " + std::to_string(map.SizeX) + " by " + std::to_string(map.SizeY) +
                          " terrain");
        }
        points.push_back({*x, *y});
    }
    return points;
}

// The match is exact, including case. An unknown name gives no value, and the caller words the
// usage error.
std::optional<tTriangleTool> ToolNamed(const std::string& name) {
    if (name == "triangle") return tTriangleTool::Triangle;
    if (name == "tiling") return tTriangleTool::Tiling;
    if (name == "smoothing") return tTriangleTool::Smoothing;
    if (name == "fill") return tTriangleTool::Fill;
    return std::nullopt;
}

// Builds the colour channel by channel, 0 for red to 2 for blue. The only way out with a result is
// the return after the third channel; a wrong count of words, a word that is no number or a value
// outside 0 to 255 falls through to the usage error.
std::uint32_t ColorOption(const std::string& text) {
    const auto words = SplitCommas(text);
    std::uint32_t color = 0;
    for (int c = 0; c < 3 && words.size() == 3; ++c) {
        const auto v = ParseInt32(words[c]);
        if (!v || *v < 0 || *v > 255) break;
        color = WithColorChannel(color, c, static_cast<std::uint8_t>(*v));
        if (c == 2) return color;
    }
    throw UsageError("--color takes R,G,B, each 0 to 255");
}

Json RegionJson(const tGridRegion& region) {
    if (region.Empty()) return nullptr;
    return Json{{"x0", region.X0}, {"y0", region.Y0}, {"x1", region.X1}, {"y1", region.Y1}};
}

// The options are checked before the file is read, and OUT is written only after every brush step
// and the optional undo check have gone through, so a refusal up to then leaves OUT as it was.
int RunPaint(CliContext& context, const Words& words) {
    const Arguments args(words, {"--at", "--height", "--color", "--triangles", "--size", "--alpha"},
                         {"--remove", "--undo-check"});
    if (args.Help()) {
        *context.Out << "usage: " << kPaintUsage;
        return 0;
    }
    args.ExpectPositional(2, kPaintUsage);
    // Exactly one brush must be given. The branches below rely on this: once --height and --color
    // are ruled out, --triangles is known to have a value.
    const int brushes = int(args.Value("--height").has_value()) + int(args.Value("--color").has_value()) +
                        int(args.Value("--triangles").has_value());
    if (brushes != 1) throw UsageError(std::string("give one of --height, --color and --triangles\nusage: ") + kPaintUsage);
    if (args.Flag("--remove") && !args.Value("--triangles")) throw UsageError("--remove goes with --triangles");

    tToolValues tools;
    tools.BrushSize = Limited(args, "--size", 2, 21);
    // The option is a percentage and the brush takes a fraction, so 25 becomes 0.25 and the
    // default 100 becomes 1.
    tools.BrushAlpha = Limited(args, "--alpha", 100, 100) / 100;
    // Holds a value only for --triangles, so further down it also tells the triangle brush from
    // the other two.
    std::optional<tTriangleTool> tool;
    if (const auto height = args.Value("--height")) {
        const auto value = FieldNumber(*height);
        if (!value) throw UsageError("--height takes a number");
        tools.CurrentHeight = *value;
    } else if (const auto color = args.Value("--color")) {
        tools.BrushColor = ColorOption(*color);
    } else {
        tool = ToolNamed(*args.Value("--triangles"));
        if (!tool) throw UsageError("--triangles takes triangle, tiling, smoothing or fill");
    }

    GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    // This has to come before the grid is moved into the session, since the bounds are taken from
    // terrain.Map.
    const std::vector<Point> points = Points(args, terrain.Map);
    // The editor's session, so that the stroke is recorded as the 3D view records it.
    MapSession session;
    // From here to the move back before WriteTerrain the session owns the grid and terrain.Map
    // must not be read. terrain.Header is copied, so it keeps the header as read, which the undo
    // check compares against.
    session.Terrain = std::move(terrain.Map);
    session.TerrainHeader = terrain.Header;
    // The copy must be taken before the first brush step. Without --undo-check it stays an empty
    // map, which saves copying the grid.
    const TMap original = args.Flag("--undo-check") ? session.Terrain : TMap{};
    const tEditMode mode = tool ? tEditMode::emTriangle : args.Value("--height") ? tEditMode::emHeight : tEditMode::emLight;
    auto opened = std::make_unique<TerrainStroke>(session.Terrain, mode);
    // The session takes over the pointer in the next line, so the stroke is reached through this
    // reference afterwards. Moving the pointer does not move the stroke itself.
    TerrainStroke& stroke = *opened;
    session.OpenStep(std::move(opened));
    tGridRegion written;
    TMap& map = session.Terrain;
    for (const Point& p : points) {
        // The reach of the brush is saved before the brush runs, because the stroke needs the
        // entries as they were. For overlapping points this happens again at each step, on the
        // already painted grid.
        stroke.Save(map, BrushReach(map, tools.BrushSize, p.X, p.Y));
        tGridRegion step;
        if (tool) {
            // The last argument is true for the left button, which sets triangles, and false with
            // --remove.
            step = PaintTriangles(map, *tool, tools.BrushSize, p.X, p.Y, !args.Flag("--remove"));
        } else if (args.Value("--height")) {
            step = EditTerrain(map, tools, p.X, p.Y).Touched;
        } else {
            step = PaintTerrain(map, tools, p.X, p.Y).Touched;
        }
        // The stroke is told what this step really touched, which is reported by the brush and not
        // taken from the saved reach. The same region is added to the total that is printed at the
        // end.
        stroke.Changed(step);
        written.Include(step);
    }
    // All points belong to one open step, so it is closed only after the last one, and before the
    // check undoes and redoes it.
    session.CloseOpenStep();
    if (args.Flag("--undo-check")) {
        if (const auto difference = CheckUndoRedo(session, original, terrain.Header)) throw Failure(*difference);
    }
    terrain.Map = std::move(session.Terrain);
    terrain.Header = session.TerrainHeader;
    WriteTerrain(context, terrain, args.Positional()[1]);
    Print(*context.Out, RegionJson(written));
    return 0;
}

// Reads the terrain without changing it and shares the size limit and the point check with
// RunPaint.
int RunPick(CliContext& context, const Words& words) {
    const Arguments args(words, {"--at", "--size"}, {});
    if (args.Help()) {
        *context.Out << "usage: " << kPickUsage;
        return 0;
    }
    args.ExpectPositional(1, kPickUsage);
    const float size = Limited(args, "--size", 2, 21);
    const GtiTerrain terrain = ReadTerrain(args.Positional()[0]);
    const auto points = Points(args, terrain.Map);
    // Points accepts a list, but a pick has one answer, so any other count is refused here.
    if (points.size() != 1) throw UsageError("--at takes one point X,Y");
    const float height = *PickHeight(terrain.Map, size, points[0].X, points[0].Y);
    const std::uint32_t color = *PickColor(terrain.Map, size, points[0].X, points[0].Y);
    // The channels come out in the order red, green, blue, the same numbering that ColorOption
    // uses when it reads a colour.
    Print(*context.Out, Json{{"height", Single(height)},
                             {"color", Json::array({ColorChannel(color, 0), ColorChannel(color, 1), ColorChannel(color, 2)})}});
    return 0;
}

}  // namespace

// The usage text and the function travel together in the entry, so that the command table needs
// nothing else from this file.
GtiCommand PaintCommand() { return {"paint", kPaintUsage, RunPaint}; }
GtiCommand PickCommand() { return {"pick", kPickUsage, RunPick}; }

}  // namespace quarnel::cli
