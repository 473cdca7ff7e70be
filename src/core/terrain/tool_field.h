#pragma once
// Number fields of the terrain tool panels and windows.

#include <cmath>
#include <optional>
#include <string_view>

#include "core/base/text.h"
#include "core/data/edit_control.h"

namespace quarnel {

// The background of a field whose text is not an acceptable number.
inline constexpr EditColor kEditInvalidField{255, 192, 192};

// The number in a field. Infinities and NaN count as not a number: no slider or level can hold them.
inline std::optional<float> FieldNumber(std::string_view text) {
    const std::optional<float> value = ParseSingle(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace quarnel
