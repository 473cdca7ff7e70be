/*
 * Checks DecodeTga on small pictures built in memory by TgaFile. The decoder picks a format from
 * the depth, turns the rows upside down, puts colours in red, green, blue order and reports a
 * status; tests look at the image only when that status is Ok. The later tests set which header
 * bytes count and which sizes are refused.
 */
#include <gtest/gtest.h>

#include "core/models/tga_texture.h"
#include "gbs_builder.h"

namespace quarnel {
namespace {

using testing::TgaFile;

TEST(TgaTexture, ReversesRowsAndSwapsBlueAndRed) {
    // File row 0 (b, g, r): (1,2,3) (4,5,6); row 1: (7,8,9) (10,11,12).
    const tTgaResult rgb = DecodeTga(TgaFile(2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(rgb.Status, tTgaStatus::Ok);
    EXPECT_FALSE(rgb.HasAlpha);
    EXPECT_EQ(rgb.Image.Format, tTextureFormat::RGB);
    EXPECT_EQ(rgb.Image.Width, 2);
    EXPECT_EQ(rgb.Image.Height, 2);
    // The second file row comes out first, and its texel (7,8,9) turns into 9, 8, 7.
    EXPECT_EQ(rgb.Image.Pixels, (std::vector<std::uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));

    const tTgaResult rgba = DecodeTga(TgaFile(1, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(rgba.Status, tTgaStatus::Ok);
    EXPECT_TRUE(rgba.HasAlpha);
    EXPECT_EQ(rgba.Image.Format, tTextureFormat::RGBA);
    // Alpha stays in fourth place while blue and red change sides.
    EXPECT_EQ(rgba.Image.Pixels, (std::vector<std::uint8_t>{7, 6, 5, 8, 3, 2, 1, 4}));

    const tTgaResult grey = DecodeTga(TgaFile(3, 1, 8, {9, 8, 7}));
    ASSERT_EQ(grey.Status, tTgaStatus::Ok);
    EXPECT_EQ(grey.Image.Format, tTextureFormat::Luminance);
    EXPECT_EQ(grey.Image.Pixels, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(TgaTexture, UsesOnlyTheLowSixBitsOfTheDepthAndIgnoresTheRestOfTheHeader) {
    // The two top bits of the depth byte are masked off, leaving 24; the surplus byte 99 is
    // ignored.
    tByteList file = TgaFile(1, 1, 0xC0 | 24, {1, 2, 3, 99});
    file[0] = 40;  // an image-ID length that is not skipped
    file[2] = 10;  // a compressed image type that is not examined
    const tTgaResult result = DecodeTga(file);
    ASSERT_EQ(result.Status, tTgaStatus::Ok);
    EXPECT_EQ(result.Image.Pixels, (std::vector<std::uint8_t>{3, 2, 1}));
}

TEST(TgaTexture, SortsEveryDepthIntoAFormatOrNoHandler) {
    struct Case {
        int Depth;
        tTgaStatus Status;
        tTextureFormat Format;
        bool HasAlpha;
    };
    // 16 bytes are enough for 2 x 2 texels of four channels, the largest format here.
    const std::vector<std::uint8_t> pixels(4 * 4, 0x55);
    // The format and the alpha flag are decided separately: 16 bits has alpha but no handler,
    // while 36 bits decodes as RGBA without the flag.
    for (const Case c : {Case{16, tTgaStatus::NoHandler, {}, true}, Case{7, tTgaStatus::NoHandler, {}, false},
                         Case{20, tTgaStatus::NoHandler, {}, false}, Case{40, tTgaStatus::NoHandler, {}, false},
                         Case{12, tTgaStatus::Ok, tTextureFormat::Luminance, false},
                         Case{28, tTgaStatus::Ok, tTextureFormat::RGB, false},
                         Case{36, tTgaStatus::Ok, tTextureFormat::RGBA, false}}) {
        SCOPED_TRACE(c.Depth);
        const tTgaResult result = DecodeTga(TgaFile(2, 2, static_cast<std::uint8_t>(c.Depth), pixels));
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.HasAlpha, c.HasAlpha);
        if (c.Status != tTgaStatus::Ok) continue;
        EXPECT_EQ(result.Image.Format, c.Format);
        // Depths that are not exactly 8, 24 or 32 give all-zero texels.
        EXPECT_EQ(result.Image.Pixels, std::vector<std::uint8_t>(4 * ChannelCount(c.Format), 0));
    }
}

TEST(TgaTexture, RefusesShortAndEmptyPictures) {
    // 2 x 2 texels of 3 bytes need 12, so this picture is one byte short.
    EXPECT_EQ(DecodeTga(TgaFile(2, 2, 24, std::vector<std::uint8_t>(11))).Status, tTgaStatus::Damaged);
    EXPECT_EQ(DecodeTga(TgaFile(0, 5, 24, {1, 2, 3})).Status, tTgaStatus::Damaged);
    tByteList header = TgaFile(1, 1, 8, {1});
    // A TGA header has 18 bytes, so 17 cut it off before its end.
    header.resize(17);
    EXPECT_EQ(DecodeTga(header).Status, tTgaStatus::Damaged);
    // A header asking for 65535 x 65535 all-zero texels is held to the data too.
    EXPECT_EQ(DecodeTga(TgaFile(65535, 65535, 36, {1})).Status, tTgaStatus::Damaged);
}

}  // namespace
}  // namespace quarnel
