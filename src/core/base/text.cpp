/*
 * Case folding, trimming, number parsing and line splitting for byte strings, where folding
 * changes ASCII letters and leaves other bytes as they are. The comparisons fold byte by byte
 * through AsciiUpper, so they build no temporary strings. The number parsers all end in
 * ParseWhole, which trims, drops a plus sign and insists that the whole text is used. The trimmers
 * and NextLine return views into the caller's text, which must outlive them.
 */
#include "core/base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quarnel {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The size test has to come first: with a longer suffix the unsigned subtraction would wrap
    // round and substr would throw.
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes from 128 up sort after ASCII even where char is
        // signed. Folding to upper case also decides where '_' (95) goes: after 'B' (66), so "a_"
        // sorts behind "ab".
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // All shared bytes are equal here, so the shorter text comes first: "AB" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string_view TrimControl(std::string_view text) {
    // The bytes are compared as unsigned below; as signed chars, those from 128 up would be
    // negative and trimmed too. Text made of control characters alone ends with begin equal to
    // end, an empty view.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
    // Narrower than TrimControl: a zero byte or another control character stays and makes the
    // number fail to parse.
    auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars takes no leading '+', which typed numbers may carry.
std::string_view DropPlus(std::string_view text) {
    // Only a plus before something other than a sign goes: "+5" becomes "5", while "+" and "+-5"
    // keep it and are then refused by from_chars.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    text = DropPlus(TrimBlanks(text));
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12abc" parses 12 but leaves
    // `end` at 'a' and is refused. A value out of range, such as 2147483648 for an int32, comes
    // back as an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text) { return ParseWhole<std::int64_t>(text); }
std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseWhole<std::int32_t>(text); }

std::optional<double> ParseDouble(std::string_view text) { return ParseWhole<double>(text); }

std::optional<float> ParseSingle(std::string_view text) {
    // Parsed as a double first, so that the range can be checked before narrowing: 1e39 is
    // refused, while infinity and NaN pass through. A value too small for a single, such as 1e-60,
    // becomes zero.
    const auto value = ParseDouble(text);
    if (!value) return std::nullopt;
    // A finite number beyond the range of a single is not a single.
    if (std::abs(*value) > static_cast<double>(std::numeric_limits<float>::max()) &&
        std::abs(*value) != std::numeric_limits<double>::infinity()) {
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

std::string HexByte(std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // High half first: 0x3C gives 3 and 12, so "3C".
    return {digits[value >> 4], digits[value & 15]};
}

std::string CrToLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            // Skips the LF of a CR LF pair, which would otherwise give a second line break: CR LF
            // CR becomes two LFs. The result is never longer than the input, so the reserved room
            // is enough.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool NextLine(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        // The last line has no break; emptying `rest` makes the next call return false.
        line = rest;
        rest = {};
        return true;
    }
    line = rest.substr(0, end);
    // For "a", CR, LF, "b" the break is at 1 and `next` moves from 2 to 3, leaving "b". Without
    // the step over the LF, the next call would report an extra empty line.
    std::size_t next = end + 1;
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    rest.remove_prefix(next);
    return true;
}

}  // namespace quarnel
