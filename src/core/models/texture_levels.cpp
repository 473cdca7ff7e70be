/*
 * Builds the levels of a texture upload, either by shrinking given pixels step by step or by
 * asking a generator for each size. Both planners take their wrap and mipmap choices from PlanHead
 * and then append levels, largest first. On the pixel path each level is computed from the one
 * before it, so whatever the filter's divisor does to brightness adds up down the chain.
 */
#include "core/models/texture_levels.h"

#include <algorithm>

namespace quarnel {

namespace {

tTexturePlan PlanHead(tTextureFormat format, unsigned flags) {
    tTexturePlan plan;
    plan.Format = format;
    plan.ClampS = (flags & kTextureClampS) != 0;
    plan.ClampT = (flags & kTextureClampT) != 0;
    plan.Mipmapped = (flags & kTextureSingleLevel) == 0;
    return plan;
}

int Halved(int size) { return std::max(1, size / 2); }

}  // namespace

tTextureLevel BoxFilterLevel(const tTextureLevel& previous, int channels, bool divideBySeven) {
    const int W = previous.Width;
    const int H = previous.Height;
    tTextureLevel level;
    level.Width = Halved(W);
    level.Height = Halved(H);
    level.Texels.resize(static_cast<std::size_t>(level.Width) * level.Height * channels);
    const unsigned divisor = divideBySeven ? 7 : 4;
    // The modulo matters only for a side of 1, where 2 * x + 1 is 1 and wraps to 0, so the single
    // column or row is read twice. With an odd side the last column or row is not read: width 5
    // gives 2 texels, made from columns 0 to 3. Both sides must be above zero, which PlanTexture
    // checks before it calls.
    auto p = [&](int i, int j, int k) -> unsigned {
        return previous.Texels[(static_cast<std::size_t>(j % H) * W + static_cast<std::size_t>(i % W)) * channels + k];
    };
    std::uint8_t* out = level.Texels.data();
    for (int y = 0; y < level.Height; ++y) {
        for (int x = 0; x < level.Width; ++x) {
            for (int k = 0; k < channels; ++k) {
                // The added 1 lifts a remainder of three quarters to the next value: 10, 11, 11,
                // 11 sum to 43, and 44 / 4 is 11. Dividing by 7 darkens instead: four texels of
                // 200 give 801 / 7 = 114.
                const unsigned sum = p(2 * x, 2 * y, k) + p(2 * x + 1, 2 * y, k) + p(2 * x, 2 * y + 1, k) +
                                     p(2 * x + 1, 2 * y + 1, k) + 1;
                // With 7 the quotient cannot pass 255 either: 4 x 255 + 1 < 7 x 256.
                *out++ = static_cast<std::uint8_t>(sum / divisor);
            }
        }
    }
    return level;
}

tTexturePlan PlanTexture(int width, int height, tTextureFormat format, unsigned flags,
                         std::vector<std::uint8_t> pixels) {
    tTexturePlan plan = PlanHead(format, flags);
    plan.Levels.push_back(tTextureLevel{width, height, std::move(pixels)});
    // An empty picture keeps its one level, since the filter would take a remainder by zero;
    // Mipmapped stays as the flags set it.
    if (!plan.Mipmapped || width <= 0 || height <= 0) return plan;
    const int channels = ChannelCount(format);
    // Runs until both sides are 1, the shorter one waiting there: 8 x 2 goes to 4 x 1, 2 x 1 and 1
    // x 1.
    while (plan.Levels.back().Width > 1 || plan.Levels.back().Height > 1) {
        plan.Levels.push_back(
            BoxFilterLevel(plan.Levels.back(), channels, (flags & kTextureDivideBySeven) != 0));
    }
    return plan;
}

tTexturePlan PlanGeneratedTexture(int width, int height, tTextureFormat format, unsigned flags,
                                  const tTextureGenerator& generator) {
    tTexturePlan plan = PlanHead(format, flags);
    const int channels = ChannelCount(format);
    auto generate = [&](int w, int h) {
        tTextureLevel level{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * channels)};
        generator(w, h, channels, level.Texels.data());
        plan.Levels.push_back(std::move(level));
    };
    if (!plan.Mipmapped) {
        generate(width, height);
        return plan;
    }
    int w = width;
    int h = height;
    while (true) {
        generate(w, h);
        w /= 2;
        h /= 2;
        // The test has to come before the sides are raised to 1, or the loop would never end. From
        // 4 x 1 the halves are 2 and 0, giving 2 x 1, then 1 and 0, giving 1 x 1, then 0 and 0,
        // which stops.
        if (w == 0 && h == 0) break;
        w = std::max(w, 1);
        h = std::max(h, 1);
    }
    return plan;
}

}  // namespace quarnel
