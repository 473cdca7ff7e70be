/*
 * Makes JSON values out of game text and single-precision numbers and prints a finished value
 * indented by two spaces.
 */
#include "cli/json_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace quarnel::cli {

Json Text(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            // Bytes from 0x80 up need two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return Json(std::move(utf8));
}

Json Single(float value) {
    // JSON has no notation for these values, so they become strings.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest double that prints as these 9 digits is what the JSON writer prints.
    char digits[32];
    // 0.1f is printed as 0.100000001, not with the longer digits of its exact double.
    std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(value));
    return std::strtod(digits, nullptr);
}

void Print(std::ostream& out, const Json& value) { out << value.dump(2) << '\n'; }

}  // namespace quarnel::cli
