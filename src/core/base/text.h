#pragma once
// Text helpers for game text: 8-bit bytes, case rules touching ASCII letters only, and locale-independent
// number parsing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Orders by the upper-cased bytes.
int CompareIgnoreCase(std::string_view a, std::string_view b);

// Removes leading and trailing characters with codes 0 to 32.
std::string_view TrimControl(std::string_view text);

// Whole numbers and floats as typed by a user or read from a text file: blanks around the number are
// ignored, anything else makes the text not a number. Floats use '.' as the decimal separator.
std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<float> ParseSingle(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Two upper-case hexadecimal digits.
std::string HexByte(std::uint8_t value);

// A lone CR or a CR LF becomes LF, for showing system messages on a terminal.
std::string CrToLf(std::string_view text);

// Takes the next line off the front of `rest`; CR LF, LF and a lone CR all end a line. False once nothing
// is left, so text that ends with a line break has no empty last line.
bool NextLine(std::string_view& rest, std::string_view& line);

}  // namespace quarnel
