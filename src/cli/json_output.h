#pragma once
// JSON output of quarnel-cli: UTF-8, where each byte of game text maps to the code point of the same value.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quarnel::cli {

using Json = nlohmann::ordered_json;

// Game text (Latin-1 bytes) as a JSON string.
Json Text(std::string_view latin1);
// A single as a JSON number with 9 significant digits; non-finite values as "NaN", "Infinity", "-Infinity".
Json Single(float value);
// Prints the value and a newline to the command's output.
void Print(std::ostream& out, const Json& value);

}  // namespace quarnel::cli
