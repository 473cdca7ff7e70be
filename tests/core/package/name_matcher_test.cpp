#include "core/package/name_matcher.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

struct MatchCase {
    const char* Name;
    const char* Pattern;
    bool Matches;
};

TEST(NameMatcher, ComparesBeginningAndEndWithoutRegardToCase) {
    const MatchCase cases[] = {
        {"map.gmm", "*.gmm", true},
        {"MAP.GMM", "*.gmm", true},
        {"map.gmmx", "*.gmm", false},
        {"w_canyon.bin", "w_*.bin", true},
        {"W_M_3Way_Canyon.BIN", "w_*.bin", true},
        {"x_canyon.bin", "w_*.bin", false},
        // Folders are part of the name: the beginning differs here, the end matches there.
        {"maps/w_a.bin", "w_*.bin", false},
        {"maps/x.gti", "*.gti", true},
        // Each side compares only as far as the shorter text reaches.
        {"gmm", "*.gmm", true},
        {"w", "w_*.bin", false},
        {"a", "ab*xa", true},
        {"", "*.gti", true},
        // Whatever stands between the first and the last star is ignored.
        {"ab.gti", "a*zzz*.gti", true},
        {"a.bin", "a*", true},
        {"anything", "*", true},
        // Without a star the whole names must be equal.
        {"default.gti", "DEFAULT.GTI", true},
        {"default.gti", "default.gt", false},
        {"é.gti", "É.gti", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameMatches(c.Name, c.Pattern), c.Matches) << c.Name << " against " << c.Pattern;
    }
}

}  // namespace
}  // namespace quarnel
