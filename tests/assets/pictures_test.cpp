// Every registered picture: the names scenes rely on, rendering at any size, opacity flags,
// resolution independence, tiling water and looping previews.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/names.h"
#include "picture_helpers.h"

namespace game::assets {
namespace {

using testing::Library;

std::vector<std::string_view> EveryName() {
    using namespace names;
    std::vector<std::string_view> all(kSkins.begin(), kSkins.end());
    for (auto n : {kArenaFloor,   kWater,          kObstacle,  kFlag,        kCircle,     kWhite,
                   kJoystickRing, kJoystickKnob,   kDashReady, kDashCooling, kBtnPause,   kBtnResume,
                   kBtnRestart,   kBtnMenu,        kBtnMusic,  kBtnSound,    kBarOff,     kBtnPlay,
                   kBtnOptions,   kBtnQuit,        kBtnClose,  kBtnBack,     kBtnStart,   kBtnSeat,
                   kBtnOk,        kBtnAd,          kPanel,     kBanner,      kWinnerMark, kPlayerCircle,
                   kTitleArt,     kFrameHighlight, kModeCard,  kBtnHelp,     kRuleSpin,   kRuleDash,
                   kRuleWater,    kRuleSteer,      kRuleTrail, kRuleCarry,   kRuleSteal})
        all.push_back(n);
    for (const auto* frames : {&kModePush, &kModeTrail, &kModeFlag})
        all.insert(all.end(), frames->begin(), frames->end());
    return all;
}

int WidthFor(const engine::SpriteInfo& info, int h) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * info.aspect.x / info.aspect.y)));
}

TEST(Pictures, EveryNameIsRegisteredOnce) {
    const Library& lib = Library::Get();
    const auto all = EveryName();
    std::set<std::string> seen;
    for (size_t i = 1; i <= lib.sprites.size(); ++i) {
        const std::string& name = lib.sprites.Get(engine::Sprite{static_cast<uint16_t>(i)})->name;
        EXPECT_TRUE(seen.insert(name).second) << "registered twice: " << name;
    }
    for (auto n : all) EXPECT_TRUE(lib.sprites.Find(n).valid()) << n;
    EXPECT_EQ(lib.sprites.size(), all.size()) << "a picture with no constant in names.h";
}

TEST(Pictures, RenderAtAnySizeWithTheirOpacityFlag) {
    const Library& lib = Library::Get();
    for (size_t i = 1; i <= lib.sprites.size(); ++i) {
        const engine::Sprite s{static_cast<uint16_t>(i)};
        const engine::SpriteInfo& info = *lib.sprites.Get(s);
        for (int h : {16, 80, 301}) {
            engine::Bitmap b;
            ASSERT_TRUE(lib.sprites.Render(s, WidthFor(info, h), h, b)) << info.name;
            const double covered = testing::CoveredShare(b, 1);
            EXPECT_GT(covered, 0.02) << info.name << " at height " << h;
            // Opaque pictures are drawn without blending: a single clear pixel would show as a hole.
            if (info.opaque) {
                EXPECT_EQ(testing::CoveredShare(b, 255), 1.0) << info.name << " at height " << h;
            }
        }
    }
}

TEST(Pictures, RoundOnesAreClearInTheCorners) {
    const Library& lib = Library::Get();
    std::vector<std::string_view> round(names::kSkins.begin(), names::kSkins.end());
    for (auto n :
         {names::kArenaFloor, names::kCircle, names::kObstacle, names::kJoystickRing, names::kJoystickKnob,
          names::kDashReady, names::kBtnPause, names::kBtnOk, names::kBtnAd, names::kPlayerCircle})
        round.push_back(n);
    for (auto n : round) {
        engine::Bitmap b = lib.Render(n, 100, 100);
        for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 99}, {99, 99}, {12, 12}, {87, 87}})
            EXPECT_EQ(b.At(x, y)[3], 0) << n << " at " << x << "," << y;
    }
}

// Mean absolute difference of premultiplied channels, after shrinking `big` by `factor`.
double ShrunkDifference(const engine::Bitmap& small, const engine::Bitmap& big, int factor) {
    double sum = 0;
    for (int y = 0; y < small.h; ++y)
        for (int x = 0; x < small.w; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const uint8_t* p = big.At(x * factor + i, y * factor + j);
                    for (int c = 0; c < 3; ++c) acc[c] += p[c] * p[3] / 255.0;
                    acc[3] += p[3];
                }
            const uint8_t* q = small.At(x, y);
            for (int c = 0; c < 4; ++c) {
                double want = c < 3 ? q[c] * q[3] / 255.0 : q[3];
                sum += std::fabs(acc[c] / (factor * factor) - want);
            }
        }
    return sum / (small.w * small.h * 4.0);
}

TEST(Pictures, LookTheSameAtEverySize) {
    // Made twice as large and shrunk back, a picture must match the one made at the smaller size:
    // nothing may be sized in pixels rather than in proportion to the picture.
    const Library& lib = Library::Get();
    for (size_t i = 1; i <= lib.sprites.size(); ++i) {
        const engine::Sprite s{static_cast<uint16_t>(i)};
        const engine::SpriteInfo& info = *lib.sprites.Get(s);
        const int h = 96, w = WidthFor(info, h);
        engine::Bitmap small, big;
        lib.sprites.Render(s, w, h, small);
        lib.sprites.Render(s, 2 * w, 2 * h, big);
        // Soft edges and the pixel kept clear round each picture account for up to about 9; a shape
        // drawn at a fixed pixel size, or a layer left unscaled, costs far more.
        EXPECT_LT(ShrunkDifference(small, big, 2), 12.0) << info.name;
    }
}

TEST(Pictures, WaterTilesSeamlessly) {
    const Library& lib = Library::Get();
    for (const auto& size : {std::pair{320, 180}, {1280, 720}, {333, 250}}) {
        // Plain names: clang before 16 cannot capture structured bindings in the lambdas below.
        const int w = size.first, h = size.second;
        engine::Bitmap b = lib.Render(names::kWater, w, h);
        auto colStep = [&](int x0, int x1) {
            double s = 0;
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < 3; ++c) s += std::abs(b.At(x0, y)[c] - b.At(x1, y)[c]);
            return s / h;
        };
        auto rowStep = [&](int y0, int y1) {
            double s = 0;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) s += std::abs(b.At(x, y0)[c] - b.At(x, y1)[c]);
            return s / w;
        };
        double worstCol = 0, worstRow = 0;
        for (int x = 0; x + 1 < w; ++x) worstCol = std::max(worstCol, colStep(x, x + 1));
        for (int y = 0; y + 1 < h; ++y) worstRow = std::max(worstRow, rowStep(y, y + 1));
        EXPECT_LE(colStep(w - 1, 0), worstCol) << w << "x" << h;
        EXPECT_LE(rowStep(h - 1, 0), worstRow) << w << "x" << h;
    }
}

double FrameDifference(const engine::Bitmap& a, const engine::Bitmap& b) {
    double s = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) s += std::abs(a.rgba[i] - b.rgba[i]);
    return s / static_cast<double>(a.rgba.size());
}

TEST(Pictures, ModePreviewsAreConsecutiveLoopingFrames) {
    const Library& lib = Library::Get();
    for (const auto* frames : {&names::kModePush, &names::kModeTrail, &names::kModeFlag}) {
        const engine::Sprite first = lib.sprites.Find((*frames)[0]);
        std::vector<engine::Bitmap> pics;
        for (int i = 0; i < names::kModeFrames; ++i) {
            EXPECT_EQ(lib.sprites.Find((*frames)[static_cast<size_t>(i)]).id, first.id + i) << (*frames)[0];
            pics.push_back(lib.Render((*frames)[static_cast<size_t>(i)], 160, 120));
        }
        // Something moves every frame, and the last frame leads back into the first without a jump.
        double most = 0;
        for (int i = 0; i + 1 < names::kModeFrames; ++i) {
            double d = FrameDifference(pics[static_cast<size_t>(i)], pics[static_cast<size_t>(i + 1)]);
            EXPECT_GT(d, 0.5) << (*frames)[static_cast<size_t>(i)];
            most = std::max(most, d);
        }
        EXPECT_LE(FrameDifference(pics.back(), pics.front()), 1.25 * most) << (*frames)[0];
    }
}

}  // namespace
}  // namespace game::assets
