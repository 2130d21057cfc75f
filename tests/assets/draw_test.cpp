// The drawing core: orientation, straight alpha, and the tile skipping that makes it fast.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "assets/draw.h"

namespace game::assets {
namespace {

using engine::Bitmap;

Bitmap Blank(int w, int h) {
    Bitmap b;
    b.Resize(w, h);
    return b;
}

TEST(Canvas, UnitsPointUpAndRightFromTheCentre) {
    Bitmap b = Blank(64, 48);
    Canvas c(b);
    c.Disc({0.5f, 0.5f}, 0.2f, Color{1, 0, 0, 1});
    // One unit is 24 px; (0.5, 0.5) is 12 px right of and 12 px above the centre (32, 24).
    EXPECT_EQ(b.At(44, 12)[3], 255);
    EXPECT_EQ(b.At(44, 36)[3], 0);
    EXPECT_EQ(b.At(20, 12)[3], 0);
    EXPECT_FLOAT_EQ(c.HalfW(), 64.f / 48.f);
    EXPECT_FLOAT_EQ(c.HalfH(), 1.f);
}

TEST(Canvas, BlendsInStraightAlpha) {
    Bitmap b = Blank(4, 4);
    Canvas c(b);
    c.Flood(Color{1, 0, 0, 0.5f});
    const uint8_t* p = b.At(1, 1);
    EXPECT_EQ(p[0], 255);  // not premultiplied
    EXPECT_EQ(p[3], 128);
    // Half-transparent blue over that: alpha 0.75, colour weighted 2:1 towards blue.
    c.Flood(Color{0, 0, 1, 0.5f});
    EXPECT_NEAR(p[3], 191, 1);
    EXPECT_NEAR(p[0], 85, 1);
    EXPECT_NEAR(p[2], 170, 1);
}

// Every pixel evaluated on its own, with no tiles: what Fill must reproduce exactly.
void ReferenceFill(Bitmap& b, const std::function<float(Vec2)>& dist, float feather) {
    const float s = 0.5f * static_cast<float>(std::min(b.w, b.h));
    const float edge = 1.f + feather * s;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            Vec2 p{(static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(b.w)) / s,
                   (0.5f * static_cast<float>(b.h) - static_cast<float>(y) - 0.5f) / s};
            float cov = Clamp01(0.5f - dist(p) * s / edge);
            if (cov > 0.f) BlendPixel(b.At(x, y), Color{1, 1, 1, 1}, cov);
        }
}

struct ShapeCase {
    const char* name;
    std::function<float(Vec2)> dist;
    float feather;
};

TEST(Canvas, TileSkippingMatchesPerPixelFill) {
    static const std::array<Vec2, 5> poly = {Vec2{-0.8f, -0.6f}, Vec2{0.7f, -0.7f}, Vec2{0.2f, 0.1f},
                                             Vec2{0.6f, 0.8f}, Vec2{-0.5f, 0.5f}};
    const std::array<ShapeCase, 5> cases = {{
        {"disc", [](Vec2 p) { return sdf::Circle(p, {0.1f, -0.2f}, 0.63f); }, 0.f},
        {"thin ring", [](Vec2 p) { return sdf::Ring(p, {}, 0.7f, 0.01f); }, 0.f},
        {"concave polygon", [](Vec2 p) { return sdf::Polygon(p, poly); }, 0.f},
        {"feathered box", [](Vec2 p) { return sdf::Box(p, {}, {0.6f, 0.3f}, 0.1f); }, 0.15f},
        {"wedges in a disc", [](Vec2 p) { return sdf::Intersect(sdf::Wedges(p, 5, 0.3f), sdf::Circle(p, {}, 0.9f)); },
         0.f},
    }};
    for (const ShapeCase& sc : cases) {
        for (int size : {13, 64, 101}) {
            Bitmap got = Blank(size, size + 7), want = Blank(size, size + 7);
            Canvas c(got);
            c.Fill(sc.dist, {-2, -2, 2, 2}, Color{1, 1, 1, 1}, sc.feather);
            ReferenceFill(want, sc.dist, sc.feather);
            int worst = 0;
            for (size_t i = 3; i < got.rgba.size(); i += 4) worst = std::max(worst, std::abs(got.rgba[i] - want.rgba[i]));
            EXPECT_LE(worst, 1) << sc.name << " at " << size;
        }
    }
}

TEST(Canvas, AntiAliasedDiscCoversItsArea) {
    for (int size : {17, 200}) {
        Bitmap b = Blank(size, size);
        Canvas c(b);
        c.Disc({}, 0.8f, Color{1, 1, 1, 1});
        double covered = 0;
        for (size_t i = 3; i < b.rgba.size(); i += 4) covered += b.rgba[i] / 255.0;
        const double r = 0.8 * size / 2.0;
        EXPECT_NEAR(covered / (3.14159265 * r * r), 1.0, 0.02) << size;
    }
}

TEST(Sdf, PolygonIgnoresWinding) {
    const std::array<Vec2, 3> ccw = {Vec2{0, 1}, Vec2{-1, -1}, Vec2{1, -1}};
    const std::array<Vec2, 3> cw = {Vec2{0, 1}, Vec2{1, -1}, Vec2{-1, -1}};
    for (Vec2 p : {Vec2{0, 0}, Vec2{0, 2}, Vec2{0.9f, 0.9f}, Vec2{0, -1.5f}}) {
        EXPECT_FLOAT_EQ(sdf::Polygon(p, ccw), sdf::Polygon(p, cw));
    }
    EXPECT_LT(sdf::Polygon({0, 0}, ccw), 0.f);
    EXPECT_NEAR(sdf::Polygon({0, -1.5f}, ccw), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace game::assets
