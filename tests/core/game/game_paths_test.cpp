/*
 * Checks the text functions that split a path into folder and file name and that end a folder with
 * a separator, for slashes and backslashes alike.
 */
#include "core/game/game_paths.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(PathText, SplitsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        const char* Path;
        const char* Folder;
        const char* Name;
    };
    // The folder keeps its separator, so folder plus name gives the path again, and the last
    // separator decides even when both kinds are mixed.
    const Case cases[] = {
        {"", "", ""},
        {"map.gck", "", "map.gck"},
        {"/maps/map.gck", "/maps/", "map.gck"},
        {"C:\\Giants\\bin\\giants.exe", "C:\\Giants\\bin\\", "giants.exe"},
        {"C:\\Giants/bin\\x/w_test.bin", "C:\\Giants/bin\\x/", "w_test.bin"},
        {"/maps/", "/maps/", ""},
        {"\\", "\\", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
        EXPECT_EQ(FileNameOf(c.Path), c.Name) << c.Path;
    }
}

TEST(PathText, AddsTheSeparatorOnlyWhereNoneEndsTheFolder) {
    struct Case {
        const char* Folder;
        char Separator;
        const char* Expected;
    };
    // An empty folder stays empty, since a lone separator would mean the root. A separator of the
    // other kind counts as well and is not doubled.
    const Case cases[] = {
        {"", '\\', ""},
        {"C:\\gmm", '\\', "C:\\gmm\\"},
        {"/opt/gmm", '/', "/opt/gmm/"},
        {"C:\\gmm\\", '/', "C:\\gmm\\"},
        {"/opt/gmm/", '\\', "/opt/gmm/"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithSeparator(c.Folder, c.Separator), c.Expected) << c.Folder;
    EXPECT_EQ(WithSeparator("giants"), std::string("giants") + kNativeSeparator);
}

}  // namespace
}  // namespace quarnel
