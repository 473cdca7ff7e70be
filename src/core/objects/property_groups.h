#pragma once
// The special-property groups an object may carry beside its position, angles, AIMode, TeamID and
// scale, and where the property panel places the controls of the shown ones.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/data/tree_manager.h"

namespace quarnel {

inline constexpr int kSpecialGroupCount = 13;

enum class tGroupKind {
    Fields,  // a fixed set of leaves, one field each (none for the flag of group 7)
    Numbers, // any number of int32 leaves of one name, typed as a list into one field
    Words,   // any number of string leaves of one name, typed as a list into one field
};

struct tSpecialGroup {
    std::string_view MenuItem;
    std::string_view Label;
    tGroupKind Kind;
    tLeafKind LeafKind;
    // The group's leaves in table order; list groups have their one leaf name here.
    std::array<std::string_view, 5> Leaves;
    int LeafCount;
    float AddedValue;  // the value of a Fields leaf when the group is added

    // Edit fields on the panel.
    int FieldCount() const { return Kind == tGroupKind::Fields ? (LeafKind == tLeafKind::Void ? 0 : LeafCount) : 1; }
    // The leaf whose presence marks the group as present on an object.
    std::string_view FirstLeaf() const { return Leaves[0]; }
};

// Groups 0 ... 12: "Lighting", "Object data", "Vimpherd", "Mecc shop", "Reaper shop", "Trigger type",
// "Spline key time", "Spline path 3D", "Spline scale", "Spline start ID", "Flicks", "AI data", "Directions".
const std::array<tSpecialGroup, kSpecialGroupCount>& SpecialGroups();

// The order in which selecting an object shows the groups it has.
inline constexpr std::array<int, kSpecialGroupCount> kGroupShowOrder{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The "More.." menu: separators follow these groups.
inline constexpr std::array<int, 3> kGroupsBeforeSeparator{5, 9, 12};

// Edit fields of a group are this large; controls are this far apart, groups 8 more.
inline constexpr int kGroupFieldWidth = 65;
inline constexpr int kGroupFieldHeight = 21;
inline constexpr int kGroupControlGap = 2;
inline constexpr int kGroupGap = 8;
inline constexpr int kGroupRowsLeft = 540;
inline constexpr int kGroupTopRow = 2;
inline constexpr int kGroupBottomRow = 26;

struct tControlPlace {
    int X = 0;
    int Y = 0;
    friend bool operator==(const tControlPlace&, const tControlPlace&) = default;
};

// Places the controls of the shown groups (per group number: the widths of its controls, label first;
// empty for a group that is not shown) on the two rows, left to right; the result holds the places in
// the same shape.
std::array<std::vector<tControlPlace>, kSpecialGroupCount> LayOutGroups(
    const std::array<std::vector<int>, kSpecialGroupCount>& controlWidths);

// The words of a list field: blanks separate, runs of blanks count as one.
std::vector<std::string_view> ListWords(std::string_view text);

// The Lite configuration's panel: "Lighting" (LightColor 0 ... 2) and "Special" (OData 0 ... 2) in two
// rows from x = 536, the label and a field every 60 pixels, fields 55 wide.
inline constexpr int kLiteGroupsLeft = 536;
inline constexpr int kLiteColumn = 60;
inline constexpr int kLiteFieldWidth = 55;
// Place of control `index` (0 the label, 1 ... 3 the fields) of lite group `row` (0 Lighting, 1 Special).
tControlPlace LiteControlPlace(int row, int index);

}  // namespace quarnel
