// The avatar skins: shape, tell-apart in grey, body colour against the trail table, heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <tuple>

#include "assets/names.h"
#include "picture_helpers.h"

namespace game::assets {
namespace {

using testing::Library;
using testing::Luma;

TEST(SkinTrailColor, FollowsTheSkinTable) {
    const std::array<engine::Color, 10> table = {{{0, 0, 1, 1},
                                                  {1, 0.92156863f, 0.015686275f, 1},
                                                  {0.5f, 0.5f, 0.5f, 1},
                                                  {0.5f, 0.2f, 0.2f, 1},
                                                  {1, 1, 1, 1},
                                                  {0.9f, 0, 0.9f, 1},
                                                  {0, 0, 0, 1},
                                                  {1, 0, 0, 1},
                                                  {0.5f, 0.5f, 0.5f, 1},
                                                  {0, 1, 0, 1}}};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(SkinTrailColor(k), table[static_cast<size_t>(k - 1)]) << k;
    for (int k : {0, -1, 11, 1000}) EXPECT_EQ(SkinTrailColor(k), engine::Color::White()) << k;
}

TEST(Skins, AreOpaqueDiscsClearOutsideAtEverySize) {
    const Library& lib = Library::Get();
    for (int k = 1; k <= 10; ++k) {
        for (int size : {16, 33, 64, 256}) {
            engine::Bitmap b = lib.Render(names::Skin(k), size, size);
            // A full disc covers pi/4 of its square; a margin of a pixel or so and the soft rim take a
            // little off, which counts most at small sizes.
            const double edge = 1.0 - 4.0 / size;
            EXPECT_GT(testing::CoveredShare(b, 255), 0.785 * edge * edge) << "skin" << k << " at " << size;
            EXPECT_LT(testing::CoveredShare(b, 1), 0.80) << "skin" << k << " at " << size;
            for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
                EXPECT_EQ(b.At(x, y)[3], 0) << "corner of skin" << k << " at " << size;
        }
    }
}

// Mean luma difference over the pixels where either picture has its disc.
float GreyDistance(const engine::Bitmap& a, const engine::Bitmap& b) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            if (p[3] < 255 && q[3] < 255) continue;
            sum += std::fabs(Luma(p) - Luma(q));
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0.f;
}

TEST(Skins, DifferClearlyInGrey) {
    // Colour-blind players and greyscale screenshots must still tell every pair apart.
    constexpr float kMinDistance = 25.f;  // of 255
    const Library& lib = Library::Get();
    std::array<engine::Bitmap, 10> pics;
    for (int k = 1; k <= 10; ++k) pics[static_cast<size_t>(k - 1)] = lib.Render(names::Skin(k), 64, 64);
    float closest = 1e9f;
    std::pair<int, int> closestPair;
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            float d = GreyDistance(pics[static_cast<size_t>(a)], pics[static_cast<size_t>(b)]);
            EXPECT_GE(d, kMinDistance) << "skin" << a + 1 << " vs skin" << b + 1;
            if (d < closest) closest = d, closestPair = {a + 1, b + 1};
        }
    RecordProperty("closest_pair",
                   std::to_string(closestPair.first) + "-" + std::to_string(closestPair.second));
    RecordProperty("closest_distance", std::to_string(closest));
}

TEST(Skins, BodyIsTheTrailColour) {
    // The most common fully opaque colour is the body; it must be the colour the trail is drawn in.
    const Library& lib = Library::Get();
    for (int k = 1; k <= 10; ++k) {
        engine::Bitmap b = lib.Render(names::Skin(k), 96, 96);
        std::map<std::tuple<int, int, int>, int> bins;
        for (size_t i = 0; i < b.rgba.size(); i += 4)
            if (b.rgba[i + 3] == 255) ++bins[{b.rgba[i] / 16, b.rgba[i + 1] / 16, b.rgba[i + 2] / 16}];
        auto top =
            std::max_element(bins.begin(), bins.end(), [](auto& l, auto& r) { return l.second < r.second; });
        const engine::Color want = SkinTrailColor(k);
        auto [r, g, bl] = top->first;
        const float step = 16.f / 255.f;
        EXPECT_NEAR((static_cast<float>(r) + 0.5f) * step, want.r, step) << "skin" << k;
        EXPECT_NEAR((static_cast<float>(g) + 0.5f) * step, want.g, step) << "skin" << k;
        EXPECT_NEAR((static_cast<float>(bl) + 0.5f) * step, want.b, step) << "skin" << k;
    }
}

TEST(Skins, ShowWhichWayTheyFace) {
    const Library& lib = Library::Get();
    constexpr int kSize = 64;
    for (int k = 1; k <= 10; ++k) {
        engine::Bitmap b = lib.Render(names::Skin(k), kSize, kSize);
        // Not the same upside down: the heading can be read.
        engine::Bitmap flipped = b;
        for (int y = 0; y < kSize; ++y) std::copy_n(b.At(0, kSize - 1 - y), kSize * 4, flipped.At(0, y));
        EXPECT_GT(GreyDistance(b, flipped), 8.f) << "skin" << k;
        // The front mark sits just inside the rim at the top and stands out from the body.
        const engine::Color body = SkinTrailColor(k);
        const float bodyLuma = 255.f * (0.299f * body.r + 0.587f * body.g + 0.114f * body.b);
        EXPECT_GT(std::fabs(Luma(b.At(kSize / 2, kSize * 17 / 100)) - bodyLuma), 80.f) << "skin" << k;
    }
}

}  // namespace
}  // namespace game::assets
