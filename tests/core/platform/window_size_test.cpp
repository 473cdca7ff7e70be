#include "core/platform/window_size.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(FitWindow, ShrinksOnlyTheDirectionsThatDoNotFitTheAvailableArea) {
    const struct {
        tWindowSize Wanted, Available, Fitted;
    } cases[] = {
        {{1024, 768}, {1920, 1040}, {1024, 768}},
        {{1024, 768}, {960, 510}, {960, 510}},   // a 1920 x 1080 screen at twice the scale, less its panel
        {{1024, 768}, {800, 1000}, {800, 768}},
        {{1024, 768}, {0, 0}, {1024, 768}},      // no screen known
    };
    for (const auto& c : cases) EXPECT_EQ(FitWindow(c.Wanted, c.Available), c.Fitted);
}

}  // namespace
}  // namespace quarnel
