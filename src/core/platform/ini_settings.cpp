/*
 * Finds the user's settings file and turns its INI text into a flat map from full key to string
 * value. ParseSettingsIni goes through the text line by line, remembers the current group, and
 * passes keys through UnescapeKey and values through UnescapeValue. IniFileSettings runs it once
 * in its constructor; Read and Write then work on the map alone. FullKey must build keys in the
 * same shape as the parser, with groups joined by '/', or lookups find nothing.
 */
#include "core/platform/ini_settings.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/base/text.h"
#include "core/base/utf8.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

// Keys are percent-encoded (%XX, %UXXXX) and use '\' between groups.
std::string UnescapeKey(std::string_view key) {
    // A plain '\' becomes '/', while an encoded one ("%5C") is decoded to a backslash and so stays
    // part of a name. A '%' that starts no complete escape is kept as an ordinary character.
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '\\') {
            out += '/';
        } else if (c == '%' && i + 2 < key.size() && HexDigitValue(key[i + 1]) >= 0 && HexDigitValue(key[i + 2]) >= 0) {
            // "%20" gives 2 * 16 + 0 = 32, a blank. The index moves past the two digits only,
            // since the loop itself steps over the '%'.
            out += static_cast<char>(HexDigitValue(key[i + 1]) * 16 + HexDigitValue(key[i + 2]));
            i += 2;
        } else if (c == '%' && i + 5 < key.size() && key[i + 1] == 'U') {
            // 'U' is no hex digit, so this form never matches the two-digit branch above. "%U0416"
            // gives 4 * 256 + 1 * 16 + 6 = 1046, which is appended as UTF-8.
            std::uint32_t code = 0;
            bool ok = true;
            for (std::size_t d = 2; d < 6; ++d) {
                const int digit = HexDigitValue(key[i + d]);
                ok = ok && digit >= 0;
                code = code * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
            }
            if (!ok) {
                // With a bad digit only the '%' is taken; the characters after it are read again
                // as plain text.
                out += c;
                continue;
            }
            AppendUtf8(out, code);
            i += 5;
        } else {
            out += c;
        }
    }
    return out;
}

// A value: quoted parts, C escapes, blanks outside quotes dropped at both ends; a comma outside quotes
// makes a list, which is no string value.
std::optional<std::string> UnescapeValue(std::string_view text) {
    // Works in two stages: the loop removes quotes and escapes, then the finished text is checked
    // for the '@' forms. Nothing is returned for a list or another type, which differs from an
    // empty string, a valid value.
    std::string out;
    bool quoted = false;
    std::size_t keep = 0;  // length of `out` up to its last character that is not a trailing blank
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            // Blanks before a quote lie inside the value, so everything collected so far is now
            // kept.
            keep = out.size();
            continue;
        }
        if (!quoted && c == ',') return std::nullopt;
        if (!quoted && (c == ' ' || c == '\t')) {
            // Leading blanks are dropped at once. Later ones are added without moving `keep`,
            // because only the next character shows whether they are trailing.
            if (!out.empty()) out += c;
            continue;
        }
        // Blanks inside quotes also come through here and move `keep`, so they survive at the end
        // of a value. A backslash that is the last character has nothing to escape and is kept as
        // it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            keep = out.size();
            continue;
        }
        const char e = text[++i];
        switch (e) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                std::uint32_t code = 0;
                int digits = 0;
                // Takes at most four hex digits and stops early at the first other character:
                // "\x41" gives 4 * 16 + 1 = 65, the letter A.
                while (digits < 4 && i + 1 < text.size() && HexDigitValue(text[i + 1]) >= 0) {
                    code = code * 16 + static_cast<std::uint32_t>(HexDigitValue(text[++i]));
                    ++digits;
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    std::uint32_t code = static_cast<std::uint32_t>(e - '0');
                    // The first octal digit is already in `code`, so at most two more follow:
                    // "\101" gives (1 * 8 + 0) * 8 + 1 = 65.
                    for (int digits = 1; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
                         ++digits) {
                        code = code * 8 + static_cast<std::uint32_t>(text[++i] - '0');
                    }
                    AppendUtf8(out, code);
                } else {
                    // Any other escaped character stands for itself, which covers the escaped
                    // quote and the doubled backslash of Windows paths.
                    out += e;
                }
        }
        keep = out.size();
    }
    // Cuts off the trailing unquoted blanks. This must come before the tests below, since the
    // first of them looks for ")" at the very end.
    out.resize(keep);
    // "@String(...)" wraps a text that looks like a variant; "@@" stands for "@"; other "@" forms are
    // values of other types.
    if (out.starts_with("@String(") && out.ends_with(")")) return out.substr(8, out.size() - 9);
    if (out.starts_with("@@")) return out.substr(1);
    if (out.starts_with("@")) return std::nullopt;
    return out;
}

}  // namespace

fs::path UserConfigFolder(std::string_view xdgConfigHome, std::string_view home) {
    // A relative XDG_CONFIG_HOME is ignored, so the folder does not depend on the directory the
    // program was started in.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return fs::path(xdgConfigHome) / "Quarnel";
    if (!home.empty()) return fs::path(home) / ".config" / "Quarnel";
    return {};
}

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, and a string_view must not be built from null.
    // Unset and empty thus look the same to the callers. The view points into the environment, so
    // use it before the environment changes.
    return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

fs::path UserConfigFolder() { return UserConfigFolder(Env("XDG_CONFIG_HOME"), Env("HOME")); }

fs::path DefaultSettingsFile(std::string_view xdgConfigHome, std::string_view home) {
    const fs::path folder = UserConfigFolder(xdgConfigHome, home);
    // Without this test an unknown folder would give the relative path "registry.ini", a file in
    // the current directory.
    return folder.empty() ? fs::path() : folder / "registry.ini";
}

fs::path DefaultSettingsFile() { return DefaultSettingsFile(Env("XDG_CONFIG_HOME"), Env("HOME")); }

// When a key occurs twice, the later string value replaces the earlier one; a later entry that is
// no string leaves the earlier one in place.
std::map<std::string, std::string> ParseSettingsIni(std::string_view text) {
    std::map<std::string, std::string> values;
    std::string group;
    std::string_view rest = text;
    std::string_view line;
    while (NextLine(rest, line)) {
        line = TrimControl(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t end = line.find(']');
            if (end == std::string_view::npos) continue;
            group = UnescapeKey(line.substr(1, end - 1));
            // QSettings writes keys that belong to no group under [General], so these get no
            // prefix.
            if (group == "General") group.clear();
            continue;
        }
        // Only the first '=' separates, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = UnescapeKey(TrimControl(line.substr(0, equals)));
        if (key.empty()) continue;
        if (auto value = UnescapeValue(TrimControl(line.substr(equals + 1)))) {
            // Under [Software], the key "Brindlecote\Quarnel\GiantsDir" is stored as
            // "Software/Brindlecote/Quarnel/GiantsDir".
            values[group.empty() ? key : group + "/" + key] = std::move(*value);
        }
    }
    return values;
}

namespace {

std::string FullKey(SettingsKey key, std::string_view name) {
    // Drops the leading backslash of the registry path, which the keys of the INI file do not
    // have. The path must not be empty, as substr(1) would then throw.
    std::string path(SettingsKeyPath(key).substr(1));
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path + "/" + std::string(name);
}

}  // namespace

IniFileSettings::IniFileSettings(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    values_ = ParseSettingsIni(text.str());
}

std::optional<std::string> IniFileSettings::Read(SettingsKey key, std::string_view name) const {
    const auto it = values_.find(FullKey(key, name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void IniFileSettings::Write(SettingsKey key, std::string_view name, std::string_view value) {
    values_[FullKey(key, name)] = std::string(value);
}

}  // namespace quarnel
