/*
 * Checks the search for one string value in the text of a Wine registry file. Each test builds a
 * small file, mostly through Registry, and asks FindWineRegistryString for a key and a value name.
 * The result is either the decoded UTF-8 text or nothing; damaged or foreign data gives nothing
 * instead of a partial string.
 */
#include "core/game/wine_registry.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

constexpr const char* kGiants = "\\Software\\PlanetMoon\\Giants";

// Puts the first line that marks a Wine registry file before the body, together with a comment and
// an option line that the parser has to pass over.
std::string Registry(std::string_view body) {
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-1-2-3-1000\n\n#arch=win32\n\n" +
           std::string(body);
}

TEST(WineRegistry, FindsAStringValueIgnoringTheCaseOfKeyAndValueNames) {
    // Key names carry doubled backslashes in the file but single ones in the lookup. The other key
    // comes first with the same value name, so a search that ignored sections would return
    // "wrong".
    const std::string text = Registry(
        "[Software\\\\Other] 1703500000\n\"DestDir\"=\"wrong\"\n\n"
        "[software\\\\planetmoon\\\\GIANTS] 1703500000\n#time=1da3b1c2d3e4f50\n"
        "\"Other\"=dword:00000001\n\"DESTDIR\"=\"C:\\\\Program Files\\\\Giants\\\\\"\n");
    EXPECT_EQ(FindWineRegistryString(text, kGiants, "DestDir"), "C:\\Program Files\\Giants\\");
    EXPECT_EQ(FindWineRegistryString(text, "Software\\PlanetMoon\\Giants", "destdir"), "C:\\Program Files\\Giants\\");
    EXPECT_EQ(FindWineRegistryString(text, "\\Software\\Other", "DestDir"), "wrong");
}

TEST(WineRegistry, DecodesEscapesAndTheOtherStringForms) {
    using namespace std::string_view_literals;
    struct Case {
        const char* Data;
        // A view with its own length is needed because one expected text contains a zero byte:
        // \101 is 'A' and \0 is kept as a character.
        std::string_view Expected;
    };
    const Case cases[] = {
        {"\"a\\\\b\\\"c\\\"\"", "a\\b\"c\""sv},
        {"\"tab\\there\\n\"", "tab\there\n"sv},
        {"\"caf\\xe9\"", "caf\xC3\xA9"sv},            // a UTF-16 unit becomes UTF-8
        {"\"\\x00e9e\"", "\xC3\xA9" "e"sv},            // at most four hex digits
        {"\"\\xd83d\\xde00\"", "\xF0\x9F\x98\x80"sv},  // a surrogate pair is one character
        {"\"\\101\\0\"", "A\0"sv},                     // octal
        {"str(2):\"%SystemRoot%\\\\x\"", "%SystemRoot%\\x"sv},
        {"hex(1):43,00,3a,00,5c,00,00,00", "C:\\"sv},
        {"hex(2):43,00,\\\n  3a,00,00,00", "C:"sv},    // hex goes on over lines ended by a backslash
        {"\"\"", ""sv},
    };
    for (const Case& c : cases) {
        const std::string text = Registry(std::string("[Software\\\\PlanetMoon\\\\Giants] 1\n\"DestDir\"=") + c.Data + "\n");
        EXPECT_EQ(FindWineRegistryString(text, kGiants, "DestDir"), std::string(c.Expected)) << c.Data;
    }
}

TEST(WineRegistry, GivesNothingForMissingKeysOtherTypesAndDamagedValues) {
    // In order: three types that are not accepted as strings, a missing closing quote, \x without
    // digits, an incomplete UTF-16 unit, a continuation with nothing after it, digits that are not
    // hex, a second equals sign, and no data at all.
    const char* values[] = {
        "dword:00000001",  "hex:01,02",           "str(7):\"a\"", "\"unterminated",
        "\"bad \\x\"",     "hex(1):4",            "hex(1):43,00,\\", "hex(1):zz,00",
        "=\"twice\"",      "",
    };
    for (const char* value : values) {
        const std::string text = Registry(std::string("[Software\\\\PlanetMoon\\\\Giants] 1\n\"DestDir\"=") + value + "\n");
        EXPECT_EQ(FindWineRegistryString(text, kGiants, "DestDir"), std::nullopt) << value;
    }
    const std::string other = Registry("[Software\\\\PlanetMoon\\\\Giants2] 1\n\"DestDir\"=\"x\"\n");
    EXPECT_EQ(FindWineRegistryString(other, kGiants, "DestDir"), std::nullopt) << "a longer key is another key";
    EXPECT_EQ(FindWineRegistryString("REGEDIT4\n[Software\\\\PlanetMoon\\\\Giants]\n\"DestDir\"=\"x\"\n", kGiants,
                                     "DestDir"),
              std::nullopt)
        << "not a Wine registry file";
    EXPECT_EQ(FindWineRegistryString("", kGiants, "DestDir"), std::nullopt);
}

TEST(WineRegistry, ReadsTheDefaultValueAsTheEmptyName) {
    const std::string text = Registry("[Software\\\\PlanetMoon\\\\Giants] 1\n@=\"default\"\n");
    EXPECT_EQ(FindWineRegistryString(text, kGiants, ""), "default");
}

}  // namespace
}  // namespace quarnel
