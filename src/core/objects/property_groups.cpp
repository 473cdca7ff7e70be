/*
 * Describes the special property groups in one constant table and computes where the panel puts
 * their controls. LayOutGroups takes control widths under the table's group numbers and answers
 * with places under the same numbers. The Lite panel uses a fixed grid instead, and ListWords
 * splits the text of a list field into its items.
 */
#include "core/objects/property_groups.h"

namespace quarnel {

const std::array<tSpecialGroup, kSpecialGroupCount>& SpecialGroups() {
    using K = tGroupKind;
    using L = tLeafKind;
    // A row's position is its group number, so kGroupShowOrder, kGroupsBeforeSeparator and the
    // layout arrays depend on this order.
    static const std::array<tSpecialGroup, kSpecialGroupCount> groups{{
        {"&Lighting", "Lighting", K::Fields, L::Single, {"LightColor 0", "LightColor 1", "LightColor 2"}, 3, 1},
        {"&Object data", "Object data", K::Fields, L::Single, {"OData 0", "OData 1", "OData 2"}, 3, 0},
        {"&Vimpherd params", "Vimpherd", K::Fields, L::Int32,
         {"HerdMarker 0", "HerdMarker 1", "HerdMarker 2", "HerdMarker 3", "HerdMarker 4"}, 5, 0},
        {"&Mecc shop items", "Mecc shop", K::Numbers, L::Int32, {"MinishopMIcon"}, 1, 0},
        {"&Reaper shop items", "Reaper shop", K::Numbers, L::Int32, {"MinishopRIcon"}, 1, 0},
        {"&Trigger type", "Trigger type", K::Fields, L::Byte, {"TriggerType"}, 1, 0},
        {"Spline &key time", "Spline key time", K::Fields, L::Int32, {"SplineKeyTime"}, 1, 0},
        {"Spline path &3D", "Spline path 3D", K::Fields, L::Void, {"SplinePath3D"}, 1, 0},
        {"Spline &scale", "Spline scale", K::Fields, L::Single, {"SplineScale 0", "SplineScale 1"}, 2, 0},
        {"Spline start &ID", "Spline start ID", K::Fields, L::Byte, {"SplineStartID"}, 1, 0},
        {"&Flicks", "Flicks", K::Words, L::String, {"FlickUsed"}, 1, 0},
        {"&AI data", "AI data", K::Fields, L::Single, {"AIData"}, 1, 0},
        {"&Directions", "Directions", K::Fields, L::Single, {"Directions 0", "Directions 1", "Directions 2"}, 3, 0},
    }};
    return groups;
}

// Each group goes whole to the row that is shorter so far. If group 0 is shown first with widths
// 50, 65, 65, 65, its controls land on the bottom row at x 540, 592, 659 and 726; that row goes on
// at 801, so the next shown group starts at 540 on top.
std::array<std::vector<tControlPlace>, kSpecialGroupCount> LayOutGroups(
    const std::array<std::vector<int>, kSpecialGroupCount>& controlWidths) {
    std::array<std::vector<tControlPlace>, kSpecialGroupCount> places;
    int topX = kGroupRowsLeft, bottomX = kGroupRowsLeft;
    for (int group = 0; group < kSpecialGroupCount; ++group) {
        const auto& widths = controlWidths[static_cast<std::size_t>(group)];
        if (widths.empty()) continue;
        // Ties go to the bottom row.
        const bool top = topX < bottomX;
        int& x = top ? topX : bottomX;
        for (const int width : widths) {
            places[static_cast<std::size_t>(group)].push_back({x, top ? kGroupTopRow : kGroupBottomRow});
            x += width + kGroupControlGap;
        }
        x += kGroupGap;
    }
    return places;
}

// The words are views into `text`, so its characters must outlive the result. Only the blank
// separates; a tab stays part of a word.
std::vector<std::string_view> ListWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        // Trailing blanks leave `start` at the end of the text, which must not yield an empty
        // word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Index 2 lands at x = 536 + 2 * 60 = 656.
tControlPlace LiteControlPlace(int row, int index) {
    return {kLiteGroupsLeft + index * kLiteColumn, row == 0 ? kGroupTopRow : kGroupBottomRow};
}

}  // namespace quarnel
