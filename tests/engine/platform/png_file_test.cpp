// PNG files: what the game writes reads back to the same pixels, in RGB and RGBA, at any size.
#include "engine/platform/png_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DecodePng;

// Smooth runs, edges and noise, so that rows pick different filters.
std::vector<uint8_t> Picture(int w, int h, int channels, size_t pitch) {
    std::vector<uint8_t> px(pitch * static_cast<size_t>(h), 0xee);  // the padding past each row
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            uint8_t* p = &px[static_cast<size_t>(y) * pitch + static_cast<size_t>(x * channels)];
            const int band = (y / 4) % 4;
            p[0] = static_cast<uint8_t>(band == 0   ? x * 7
                                        : band == 1 ? y * 5
                                        : band == 2 ? (x + y) * 3
                                                    : noise >> 24);
            p[1] = static_cast<uint8_t>(x < w / 2 ? 40 : 220);
            p[2] = static_cast<uint8_t>((x * y) ^ (noise >> 16));
            if (channels == 4) p[3] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
        }
    return px;
}

TEST(EncodePng, DecodesToThePixelsItWasGiven) {
    struct Case {
        int w, h, channels;
        size_t padding;  // bytes past each row
    };
    unsigned filters = 0;
    for (const Case c : {Case{1, 1, 4, 0}, Case{1, 1, 3, 0}, Case{3, 2, 3, 1}, Case{67, 33, 4, 0},
                         Case{67, 33, 3, 5}, Case{300, 40, 4, 12}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.channels << " +" << c.padding);
        const size_t pitch = static_cast<size_t>(c.w * c.channels) + c.padding;
        const std::vector<uint8_t> px = Picture(c.w, c.h, c.channels, pitch);
        std::string png, error;
        ASSERT_TRUE(engine::EncodePng(px.data(), c.w, c.h, c.channels, pitch, png, error)) << error;
        const testing_support::DecodedPng d = DecodePng(png);
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.w, c.w);
        ASSERT_EQ(d.h, c.h);
#ifdef __EMSCRIPTEN__
        // The browser's image library stores every picture with its alpha; the pixels are the same.
        EXPECT_EQ(d.channels, 4);
#else
        EXPECT_EQ(d.channels, c.channels);
#endif
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < 4; ++k) {
                    const size_t at =
                        static_cast<size_t>(y) * pitch + static_cast<size_t>(x * c.channels + k);
                    const int want = k < c.channels ? px[at] : 255;
                    ASSERT_EQ(d.rgba[(static_cast<size_t>(y * c.w + x)) * 4 + static_cast<size_t>(k)], want)
                        << "at " << x << "," << y << " channel " << k;
                }
        filters |= d.filters;
    }
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(filters, 0x1fu) << "every filter type came through the round trip";
#endif
}

TEST(EncodePng, RefusesWhatIsNoPicture) {
    const std::vector<uint8_t> px(64, 0);
    struct Case {
        int w, h, channels;
    };
    for (const Case c : {Case{0, 4, 4}, Case{4, 0, 4}, Case{2, 2, 2}, Case{2, 2, 1}}) {
        std::string png, error;
        EXPECT_FALSE(engine::EncodePng(px.data(), c.w, c.h, c.channels, 16, png, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SavePng, WritesTheBitmapWithItsAlpha) {
    testing_support::TempDir dir;
    engine::Bitmap b;
    b.w = 5;
    b.h = 3;
    b.rgba = Picture(5, 3, 4, 20);
    std::string error;
    ASSERT_TRUE(engine::SavePng(b, dir.path() / "icon.png", error)) << error;
    const testing_support::DecodedPng d = testing_support::ReadPng(dir.path() / "icon.png");
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.channels, 4);
    EXPECT_EQ(d.rgba, b.rgba);

    EXPECT_FALSE(engine::SavePng(b, dir.path() / "no-such-folder" / "icon.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::SavePng(engine::Bitmap{}, dir.path() / "empty.png", error));
}

}  // namespace
