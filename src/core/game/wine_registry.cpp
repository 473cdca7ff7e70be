/*
 * Finds one string value in the text of a Wine registry file by a single forward pass over its
 * lines. FindWineRegistryString looks for the section of the wanted key, then for the value's name
 * within it, and hands what follows the equals sign to StringData. Key names, value names and
 * quoted data go through the same unescaping, and hex data is decoded from UTF-16. The views are
 * consumed from the front as parsing advances, so each step starts where the previous one stopped.
 */
#include "core/game/wine_registry.h"

#include <cstdint>
#include <vector>

#include "core/base/text.h"
#include "core/base/utf8.h"

namespace quarnel {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// UTF-16 code units (from escapes) and literal UTF-8 bytes both end up as UTF-8.
class Utf8Builder {
public:
    void Byte(char c) {
        // Literal text cannot complete a surrogate pair, so a waiting high half is settled first
        // to keep the output in order.
        Flush();
        text_ += c;
    }
    void Unit(std::uint32_t unit) {
        // A high surrogate is held back until the next unit shows whether it has a partner. If
        // another high one follows, the flush turns the earlier one into U+FFFD.
        if (unit >= 0xD800 && unit < 0xDC00) {
            Flush();
            high_ = unit;
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && high_ != 0) {
            // The units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const std::uint32_t code = 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00);
            high_ = 0;
            Append(code);
            return;
        }
        Flush();
        // A low surrogate that arrives with no high one waiting becomes U+FFFD too.
        Append(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    std::string Take() {
        Flush();
        return std::move(text_);
    }

private:
    void Flush() {
        if (high_ != 0) Append(0xFFFD);
        high_ = 0;
    }
    void Append(std::uint32_t code) { AppendUtf8(text_, code); }

    std::string text_;
    // The high surrogate waiting for its partner; 0 means none, which no surrogate can equal.
    std::uint32_t high_ = 0;
};

// Decodes escaped text from the front of `rest` up to the unescaped `end` character, which is consumed.
// Nothing when the text ends first.
std::optional<std::string> Unescape(std::string_view& rest, char end) {
    Utf8Builder out;
    std::size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i++];
        if (c == end) {
            // The view moves only on success, so the caller continues right after the closing
            // character; on failure it is unchanged.
            rest.remove_prefix(i);
            return out.Take();
        }
        if (c != '\\') {
            out.Byte(c);
            continue;
        }
        if (i >= rest.size()) return std::nullopt;
        const char e = rest[i++];
        switch (e) {
            case 'a': out.Unit(7); break;
            case 'b': out.Unit(8); break;
            case 't': out.Unit(9); break;
            case 'n': out.Unit(10); break;
            case 'v': out.Unit(11); break;
            case 'f': out.Unit(12); break;
            case 'r': out.Unit(13); break;
            case 'e': out.Unit(27); break;
            case 'x': {
                std::uint32_t unit = 0;
                int digits = 0;
                // At most four digits belong to the escape: in "\x00412" the unit is 0x41 and the
                // "2" is literal text. Fewer are accepted when another character ends them.
                while (digits < 4 && i < rest.size() && HexDigitValue(rest[i]) >= 0) {
                    unit = unit * 16 + static_cast<std::uint32_t>(HexDigitValue(rest[i++]));
                    ++digits;
                }
                if (digits == 0) return std::nullopt;
                out.Unit(unit);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    std::uint32_t unit = static_cast<std::uint32_t>(e - '0');
                    // The first digit is already in, so up to two more follow: "\101" gives 1,
                    // then 8, then 65, the letter A.
                    for (int digits = 1; digits < 3 && i < rest.size() && rest[i] >= '0' && rest[i] <= '7'; ++digits) {
                        unit = unit * 8 + static_cast<std::uint32_t>(rest[i++] - '0');
                    }
                    out.Unit(unit);
                } else {
                    out.Byte(e);  // \\, \" and the bracket escapes of key names stand for themselves
                }
        }
    }
    return std::nullopt;
}

// A key path as the file holds it, compared with one written with single separators.
bool SameKey(std::string_view fileKey, std::string_view wanted) {
    while (!wanted.empty() && wanted.front() == '\\') wanted.remove_prefix(1);
    while (!fileKey.empty() && fileKey.front() == '\\') fileKey.remove_prefix(1);
    return EqualsIgnoreCase(fileKey, wanted);
}

// UTF-16LE bytes up to the first NUL unit, as UTF-8.
std::optional<std::string> FromUtf16(const std::vector<std::uint8_t>& bytes) {
    // Half a code unit means damaged data, so the whole value is refused rather than shortened.
    if (bytes.size() % 2 != 0) return std::nullopt;
    Utf8Builder out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 41 00 is the unit 0x41. Surrogate pairs are joined by the
        // builder across iterations.
        const std::uint32_t unit = bytes[i] | (static_cast<std::uint32_t>(bytes[i + 1]) << 8);
        if (unit == 0) break;
        out.Unit(unit);
    }
    return out.Take();
}

// Hex bytes "01,02,..." that may go on over lines ended by '\'. `rest` is the text after the value's
// "hex...:" on its line, `lines` the rest of the file.
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view rest, std::string_view& lines) {
    std::vector<std::uint8_t> bytes;
    for (;;) {
        std::size_t i = 0;
        bool more = false;
        while (i < rest.size()) {
            const char c = rest[i];
            if (c == ' ' || c == '\t' || c == ',') {
                ++i;
            } else if (c == '\\') {
                more = true;
                ++i;
                // The backslash must be the last thing on its line apart from what trimming
                // removes; anything else counts as damage.
                if (!TrimControl(rest.substr(i)).empty()) return std::nullopt;
                break;
            } else if (i + 1 < rest.size() && HexDigitValue(c) >= 0 && HexDigitValue(rest[i + 1]) >= 0) {
                // Each byte needs both of its digits next to each other: "41,00" gives two bytes,
                // while "4,1" is refused.
                bytes.push_back(static_cast<std::uint8_t>(HexDigitValue(c) * 16 + HexDigitValue(rest[i + 1])));
                i += 2;
            } else {
                return std::nullopt;
            }
        }
        if (!more) return bytes;
        // Takes the continuation from the caller's remaining lines and so moves that view on. A
        // file that ends after a backslash gives nothing.
        if (!NextLine(lines, rest)) return std::nullopt;
    }
}

// The string a value's data stands for, when it is a string.
std::optional<std::string> StringData(std::string_view data, std::string_view& lines) {
    if (!data.empty() && data.front() == '"') {
        data.remove_prefix(1);
        return Unescape(data, '"');
    }
    if (data.starts_with("str(")) {
        const std::size_t colon = data.find("):\"");
        // The type number is the text between the parentheses, and type 7 is not accepted. For
        // str(2):"x" the colon search matches at 5, the number is "2", and removing 8 characters
        // leaves the text after the quote.
        if (colon == std::string_view::npos || data.substr(4, colon - 4) == "7") return std::nullopt;
        data.remove_prefix(colon + 3);
        return Unescape(data, '"');
    }
    if (data.starts_with("hex(1):") || data.starts_with("hex(2):")) {
        const auto bytes = HexBytes(data.substr(7), lines);
        if (!bytes) return std::nullopt;
        return FromUtf16(*bytes);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindWineRegistryString(std::string_view text, std::string_view keyPath,
                                                  std::string_view valueName) {
    std::string_view lines = text;
    std::string_view line;
    if (!NextLine(lines, line) || !line.starts_with(kHeader)) return std::nullopt;
    bool inKey = false;
    while (NextLine(lines, line)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            line.remove_prefix(1);
            // The file doubles the backslashes in key names; unescaping makes them single, as
            // `keyPath` has them.
            const auto key = Unescape(line, ']');
            // Only the first section that matches is searched; the next header ends the search
            // even if it repeats the same key.
            if (inKey) return std::nullopt;  // the key's section ended without the value
            // A header that cannot be unescaped matches no key, so the lines under it are passed
            // over.
            inKey = key && SameKey(*key, keyPath);
            continue;
        }
        if (!inKey) continue;
        std::optional<std::string> name;
        if (line.front() == '@') {
            // The default value has no quoted name in the file; the empty name lets it match an
            // empty `valueName`.
            name = std::string();
            line.remove_prefix(1);
        } else if (line.front() == '"') {
            line.remove_prefix(1);
            name = Unescape(line, '"');
        }
        // Lines that are not values, such as the continuation of another value's hex data, leave
        // the name unset and are skipped here.
        if (!name || !line.starts_with("=") || !EqualsIgnoreCase(*name, valueName)) continue;
        line.remove_prefix(1);
        // The first value with the right name decides the result, even when its data is not a
        // readable string. The remaining lines go along because hex data may continue on them.
        return StringData(line, lines);
    }
    return std::nullopt;
}

}  // namespace quarnel
