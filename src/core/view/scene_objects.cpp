/*
 * Flattens the objects listed in a tree and works out where each is drawn. ForEachObject feeds two
 * separate readers: CollectSplinePaths files path markers by group and key for SplineLines to
 * join, and CollectSceneObjects copies type, place, angles and scale for ObjectTransform to turn
 * into a matrix. Both add to the caller's container, so several trees can be gathered one after
 * another. Leaves that give no number fall back to defaults.
 */
#include "core/view/scene_objects.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "core/data/leaf_number.h"

namespace quarnel {

namespace {

float SingleOr(const tNode& node, std::string_view name, float fallback) {
    const auto value = LeafNumber(node, name);
    return value ? static_cast<float>(*value) : fallback;
}

std::int32_t IntOr(const tNode& node, std::string_view name, std::int32_t fallback) {
    const auto value = LeafNumber(node, name);
    return value ? static_cast<std::int32_t>(*value) : fallback;
}

// Keeps the low byte, so 257 reads as 1, and CollectSplinePaths can use the result as an offset
// within 256 groups. No value stays distinct from mode 0, which matters to EditorTypeOf.
std::optional<std::uint8_t> AIModeOf(const tNode& node) {
    const auto value = LeafNumber(node, "AIMode");
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(*value));
}

// Visits the direct entries of the list, group by group, and not what is nested in them. A missing
// tree or list means no visits.
template <typename Visit>
void ForEachObject(const tNode* root, Visit visit) {
    if (root == nullptr) return;
    const tNode* objects = FindNode(*root, "<Objects>");
    if (objects == nullptr) return;
    for (const auto& group : objects->Children) {
        for (const auto& object : group) visit(*object);
    }
}

}  // namespace

void CollectSplinePaths(const tNode* root, tSplinePaths& paths, MessageSink& sink) {
    ForEachObject(root, [&](const tNode& object) {
        const std::int32_t type = IntOr(object, "Type", 0);
        if (type != kFirstPathMarkerType && type != kSecondPathMarkerType) return;
        const int base = type == kFirstPathMarkerType ? 0 : 256;
        const auto aiMode = AIModeOf(object);
        // The first marker type uses groups 0 ... 255 and the second 256 ... 511: a second-type
        // marker with mode 3 goes to 259. A missing mode shares the group of mode 0.
        const int group = base + (aiMode ? *aiMode : 0);
        const std::int32_t key = IntOr(object, "TeamID", 0);
        // The lists grow to the key, so an unbounded key could take all memory.
        if (key < 0 || key > kMaxSplineKey) {
            sink.WriteMessage("Error: Path marker key (TeamID) " + std::to_string(key) +
                              " is outside 0 ... 65535; the point is not drawn.");
            return;
        }
        auto& list = paths.Groups[static_cast<std::size_t>(group)];
        // NaN marks a key no marker has taken, which SplineLines needs to tell a gap from a point
        // at the origin.
        const float none = std::numeric_limits<float>::quiet_NaN();
        if (list.size() < static_cast<std::size_t>(key) + 1) list.resize(static_cast<std::size_t>(key) + 1, {none, none, none});
        // The key is the place in the path, so tree order matters only for duplicates, where the
        // last marker read wins.
        list[static_cast<std::size_t>(key)] = {SingleOr(object, "X", 0), SingleOr(object, "Y", 0), SingleOr(object, "Z", 0)};
    });
}

tSplineLines SplineLines(const tSplinePaths& paths) {
    tSplineLines lines;
    for (int group = 0; group < kSplineGroups; ++group) {
        auto& out = group < 256 ? lines.First : lines.Second;
        const auto& list = paths.Groups[static_cast<std::size_t>(group)];
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (std::isnan(list[i][0]) || std::isnan(list[i + 1][0])) continue;
            out.push_back(list[i]);
            out.push_back(list[i + 1]);
        }
    }
    return lines;
}

// Gives markers with certain modes negative types of their own, so that PlanObject looks them up
// apart from the plain marker.
int EditorTypeOf(int type, std::optional<std::uint8_t> aiMode) {
    if (type != kMarkerType || !aiMode) return type;
    switch (*aiMode) {
        case 1: return -1;   // Meccspawn
        case 2: return -2;   // Meccspawn second base
        case 3: return -3;   // Reaperspawn
        case 4: return -4;   // Reaperspawn second base
        case 27: return -5;  // Kabutospawn
        case 22: return -6;  // Vimpherd 1
        case 23: return -7;  // Vimpherd 2
        default: return type;
    }
}

void CollectSceneObjects(const tNode* root, bool withTilt, const tNode* selected, std::vector<tSceneObject>& out) {
    ForEachObject(root, [&](const tNode& node) {
        tSceneObject object;
        object.Node = &node;
        object.Type = EditorTypeOf(IntOr(node, "Type", 0), AIModeOf(node));
        object.Selected = selected == &node;
        object.X = SingleOr(node, "X", 0);
        object.Y = SingleOr(node, "Y", 0);
        object.Z = SingleOr(node, "Z", 0);
        // "Angle X" wins over "Angle" when both are there. Despite that name, ObjectTransform
        // turns the heading about the z axis.
        object.Heading = SingleOr(node, "Angle X", SingleOr(node, "Angle", 0));
        if (withTilt) {
            object.TiltY = SingleOr(node, "Angle Y", 0);
            object.TiltZ = SingleOr(node, "Angle Z", 0);
        }
        object.Scale = SingleOr(node, "Scale", 1);
        out.push_back(object);
    });
}

namespace {

using Matrix = std::array<double, 16>;  // column-major

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The product a * b applies b to a point first, so a factor multiplied on later acts closer to the
// model.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            m[column * 4 + row] = sum;
        }
    }
    return m;
}

// A rotation by `degrees` about a unit axis, as glRotate makes it.
Matrix Rotation(double degrees, int axis) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    Matrix m = Identity();
    // Taking the other two axes in cyclic order gives all three rotations the same sense. For axis
    // 2 they are 0 and 1, and 90 degrees carries x onto y.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m[i * 4 + i] = c;
    m[j * 4 + j] = c;
    m[i * 4 + j] = s;
    m[j * 4 + i] = -s;
    return m;
}

}  // namespace

std::array<float, 16> ObjectTransform(const tSceneObject& object, bool drawRealObjects, Features features) {
    // A point is scaled first, then tilted about x, tilted about y, turned by the heading and
    // moved last. Changing the order of these products would make the object swing around the
    // world origin or tilt along the wrong axes.
    Matrix m = Identity();
    m[12] = object.X;
    m[13] = object.Y;
    m[14] = object.Z;
    m = Multiply(m, Rotation(object.Heading, 2));
    if (!IsLite(features)) {
        m = Multiply(m, Rotation(-object.TiltZ, 1));
        m = Multiply(m, Rotation(-object.TiltY, 0));
    }
    if (drawRealObjects) {
        Matrix scale = Identity();
        scale[0] = scale[5] = scale[10] = object.Scale;
        m = Multiply(m, scale);
    }
    std::array<float, 16> out{};
    // Narrowed only here, so the products before it do not gather single-precision rounding.
    for (int k = 0; k < 16; ++k) out[k] = static_cast<float>(m[k]);
    return out;
}

}  // namespace quarnel
