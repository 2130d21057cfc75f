#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/ribbon_raster.h"

namespace {

SDL_Vertex V(float x, float y, Uint8 alpha = 255) {
    return {{x, y}, {255, 0, 0, alpha}, {0, 0}};
}

// A 10x6 rectangle at (3, 2) in a 16x10 buffer whose top-left is the screen point (100, 50).
TEST(FillTriangle, TwoHalvesOfARectangleFillItExactlyWithoutSeams) {
    constexpr int W = 16, H = 10;
    std::vector<uint32_t> px(W * H, 0);
    const float x0 = 103, y0 = 52, x1 = 113, y1 = 58;
    // Diagonal split, both windings.
    engine::FillTriangle(px.data(), W, 100, 50, W, H, V(x0, y0), V(x1, y0), V(x1, y1));
    engine::FillTriangle(px.data(), W, 100, 50, W, H, V(x0, y0), V(x0, y1), V(x1, y1));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool inside = x >= 3 && x < 13 && y >= 2 && y < 8;
            EXPECT_EQ(px[y * W + x], inside ? 0xffff0000u : 0u) << x << "," << y;
        }
}

TEST(FillTriangle, KeepsTheMoreOpaqueColourAndClipsToTheBuffer) {
    constexpr int W = 8, H = 8;
    std::vector<uint32_t> px(W * H, 0);
    // Far larger than the buffer: everything inside is covered, nothing written outside.
    engine::FillTriangle(px.data(), W, 0, 0, W, H, V(-100, -100, 200), V(300, -100, 200), V(-100, 300, 200));
    engine::FillTriangle(px.data(), W, 0, 0, W, H, V(-100, -100, 100), V(300, -100, 100), V(-100, 300, 100));
    for (uint32_t p : px) EXPECT_EQ(p >> 24, 200u);
    // Alpha fades across the triangle as the vertices say.
    std::vector<uint32_t> fade(W * H, 0);
    engine::FillTriangle(fade.data(), W, 0, 0, W, H, V(0, -8, 0), V(0, 24, 0), V(8, 8, 255));
    EXPECT_LT(fade[4 * W + 1] >> 24, fade[4 * W + 5] >> 24);
    EXPECT_EQ(fade[4 * W + 6], 0u) << "right of the slanted edge";
}

}  // namespace
