// Headless drawing through the real SDL software renderer, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/ads/local_ad_service.h"
#include "engine/core/scene.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace {

using engine::Object;
using testing_support::Near;
using testing_support::Rgba;
using testing_support::Solid;
using testing_support::Str;

const Rgba kBackground{26, 26, 26};
const Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// One camera over a 320x180 screen: 18 pixels per world unit, world origin at the screen's centre.
class RenderTest : public testing_support::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        cam = &AddCamera("cam", 0);
    }
    engine::Camera& AddCamera(const char* name, float depth) {
        auto& c = scene().CreateObject(name).AddComponent<engine::Camera>();
        c.orthographicSize = 5;
        c.depth = depth;
        c.background = {26 / 255.f, 26 / 255.f, 26 / 255.f, 1};
        return c;
    }
    engine::Sprite Picture(const char* name, Rgba top, Rgba bottom) {
        return engine.sprites().Register(Solid(name, top, bottom));
    }
    engine::SpriteRenderer& AddSprite(engine::Sprite s, float x, float y, float size = 2,
                                      Object* parent = nullptr) {
        Object& o = scene().CreateObject("sprite", parent);
        o.SetPosition({x, y, 0});
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = s;
        r.size = {size, size};
        return r;
    }
    static int Px(float wx) { return static_cast<int>(160 + 18 * wx); }
    static int Py(float wy) { return static_cast<int>(90 + 18 * wy); }

    engine::Camera* cam = nullptr;
};

TEST_F(RenderTest, SpritesAreDrawnWhereTheirObjectsAreTurnedAndScaled) {
    auto red = Picture("red", kRed, kRed);
    auto twoTone = Picture("two-tone", kGreen, kBlue);  // green on top
    AddSprite(red, -6, 2);
    AddSprite(twoTone, -2, 2);
    AddSprite(twoTone, 2, 2).object().SetRotation(90);  // its top turns to the left
    Object& parent = scene().CreateObject("parent");
    parent.SetLocalScale({2, 2, 1});
    AddSprite(red, 6, 2, 1, &parent);                               // 1 unit at scale 2: 36 pixels wide
    AddSprite(twoTone, -6, -2).object().SetLocalScale({1, -1, 1});  // mirrored: green below
    AddSprite(twoTone, 2, -2).object().SetRotation(-90);            // top to the right

    auto shot = Snap();
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    } probes[] = {
        {"red centre", Px(-6), Py(2), kRed},
        {"beside red", Px(-6) + 25, Py(2), kBackground},
        {"upright top", Px(-2), Py(2) + 9, kGreen},
        {"upright bottom", Px(-2), Py(2) - 9, kBlue},
        {"turned top is left", Px(2) - 9, Py(2), kGreen},
        {"turned bottom is right", Px(2) + 9, Py(2), kBlue},
        {"scaled with its parent", Px(6) + 15, Py(2), kRed},
        {"scaled, just outside", Px(6) + 21, Py(2), kBackground},
        {"mirrored top", Px(-6), Py(-2) + 9, kBlue},
        {"mirrored bottom", Px(-6), Py(-2) - 9, kGreen},
        {"turned the other way", Px(2) + 9, Py(-2), kGreen},
        {"turned the other way, bottom", Px(2) - 9, Py(-2), kBlue},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(shot.At(p.x, p.y), p.want)) << p.what << ": " << Str(shot.At(p.x, p.y));
}

// A screen taller than wide shows the frame of the landscape screen of the swapped size, pixel for
// pixel, turned either way: clockwise puts the game's top along the device's right edge.
TEST_F(RenderTest, AnUprightScreenShowsTheLandscapeFrameTurnedEitherWay) {
    auto twoTone = Picture("two-tone", kGreen, kBlue);
    AddSprite(twoTone, -6, 3);
    AddSprite(twoTone, 5, -2, 3).object().SetRotation(30);
    AddSprite(Picture("red", kRed, kRed), 7.5f, 4, 1);
    const auto land = Snap();

    StartPlatform([](engine::PlatformOptions& o) {
        o.width = kH;
        o.height = kW;
    });
    ASSERT_EQ(engine.screenWidth(), kW) << "the game still sees landscape";
    const auto clockwise = Snap();
    dynamic_cast<engine::SdlRenderer&>(platform->renderer()).SetTurn(engine::ScreenTurn::Anticlockwise);
    const auto anticlockwise = Snap();

    ASSERT_EQ(clockwise.w, kH);
    ASSERT_EQ(anticlockwise.w, kH);
    int clockwiseOff = 0, anticlockwiseOff = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba want = land.At(x, y);
            clockwiseOff += !Near(clockwise.At(y, kW - 1 - x), want, 0);
            anticlockwiseOff += !Near(anticlockwise.At(kH - 1 - y, x), want, 0);
        }
    EXPECT_EQ(clockwiseOff, 0);
    EXPECT_EQ(anticlockwiseOff, 0);
    // The red square in the game's top-right corner lands in the device's bottom right, turned clockwise.
    EXPECT_TRUE(Near(clockwise.At(162, 24), kRed)) << Str(clockwise.At(162, 24));
    EXPECT_TRUE(Near(anticlockwise.At(17, 295), kRed)) << Str(anticlockwise.At(17, 295));
}

TEST_F(RenderTest, HigherSortingOrderDrawsOnTopThenLaterCreated) {
    auto yellow = Picture("yellow", kYellow, kYellow);
    auto blue = Picture("blue", kBlue, kBlue);
    AddSprite(yellow, -4, 0).sortingOrder = 1;
    AddSprite(blue, -4, 0).sortingOrder = 0;  // created later, but lower
    AddSprite(yellow, 4, 0);
    AddSprite(blue, 4, 0);  // same order: the later one is on top

    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(Px(-4), Py(0)), kYellow)) << Str(shot.At(Px(-4), Py(0)));
    EXPECT_TRUE(Near(shot.At(Px(4), Py(0)), kBlue)) << Str(shot.At(Px(4), Py(0)));
}

TEST_F(RenderTest, EqualDrawingKeysKeepTheOrderTheyWereAddedIn) {
    // Many pictures of one object share order, object and kind: enough of them that an unstable
    // sort would shuffle them. The last one added is on top.
    auto yellow = Picture("yellow", kYellow, kYellow);
    auto blue = Picture("blue", kBlue, kBlue);
    Object& o = scene().CreateObject("stack");
    for (int i = 0; i < 40; ++i) {
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = i == 39 ? blue : yellow;
        r.size = {2, 2};
    }
    // Cameras of equal depth draw as listed: the second one over the first, which clears.
    engine::Camera& second = AddCamera("second", 0);
    second.clearBackground = false;
    second.layerMask = 1u << 1;
    cam->layerMask = 1u << 0;
    AddSprite(yellow, 4, 0, 1).object().SetLayer(1);

    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(Px(0), Py(0)), kBlue)) << Str(shot.At(Px(0), Py(0)));
    EXPECT_TRUE(Near(shot.At(Px(4), Py(0)), kYellow)) << Str(shot.At(Px(4), Py(0)));
}

// A page's WebGL context can be lost and given back empty: nothing is drawn meanwhile, the game goes
// on, and once it is back the renderer is made again and draws what the scene holds, new pictures too.
TEST_F(RenderTest, ADrawingContextLostAndGivenBackDrawsAgain) {
    auto red = Picture("red", kRed, kRed);
    AddSprite(red, -3, 0);
    ASSERT_TRUE(Near(Snap().At(Px(-3), Py(0)), kRed));
    ASSERT_GT(dynamic_cast<engine::SdlRenderer&>(platform->renderer()).picturesMade(), 0u);

    platform->DrawingLost(true);
    ASSERT_TRUE(platform->PumpEvents(engine));
    EXPECT_EQ(engine.renderer(), nullptr) << "nothing is drawn on a lost context";
    const uint64_t frame = engine.frameCount();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(engine.frameCount(), frame + 1) << "the game goes on";

    platform->DrawingLost(false);
    ASSERT_TRUE(platform->PumpEvents(engine));
    ASSERT_NE(engine.renderer(), nullptr);
    // Not told by its address, which a renderer made in the freed one's place may well have.
    EXPECT_EQ(dynamic_cast<engine::SdlRenderer&>(platform->renderer()).picturesMade(), 0u)
        << "made again, not the one whose textures were lost";
    AddSprite(Picture("blue", kBlue, kBlue), 3, 0);
    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(Px(-3), Py(0)), kRed)) << Str(shot.At(Px(-3), Py(0)));
    EXPECT_TRUE(Near(shot.At(Px(3), Py(0)), kBlue)) << Str(shot.At(Px(3), Py(0)));
}

TEST_F(RenderTest, HiddenSpritesAreNotDrawn) {
    auto red = Picture("red", kRed, kRed);
    cam->layerMask = ~(1u << 5);
    struct Case {
        const char* why;
        void (*hide)(engine::SpriteRenderer&);
    } cases[] = {
        {"layer outside the camera's mask", [](engine::SpriteRenderer& s) { s.object().SetLayer(5); }},
        {"object inactive", [](engine::SpriteRenderer& s) { s.object().SetActive(false); }},
        {"parent inactive",
         [](engine::SpriteRenderer& s) {
             Object& p = s.scene().CreateObject("p");
             s.object().SetParent(&p, true);
             p.SetActive(false);
         }},
        {"renderer disabled", [](engine::SpriteRenderer& s) { s.SetEnabled(false); }},
    };
    float x = -6;
    std::vector<std::pair<const char*, float>> placed;
    for (const auto& c : cases) {
        c.hide(AddSprite(red, x, 0));
        placed.push_back({c.why, x});
        x += 4;
    }
    auto shot = Snap();
    for (const auto& [why, px] : placed)
        EXPECT_TRUE(Near(shot.At(Px(px), Py(0)), kBackground)) << why << ": " << Str(shot.At(Px(px), Py(0)));
}

TEST_F(RenderTest, TrailIsARibbonThatFadesWithAgeAndParticlesAreDiscs) {
    Object& mover = scene().CreateObject("mover");
    auto& trail = mover.AddComponent<engine::TrailRenderer>();
    trail.time = 1;
    trail.startWidth = trail.endWidth = 1;
    trail.startColor = engine::Color::White();
    trail.endColor = {1, 1, 1, 0};
    for (int i = 0; i <= 30; ++i) {
        mover.SetPosition({-6 + 6.f * static_cast<float>(i) / 30.f, -3, 0});
        engine.Frame(1.0f / 60.0f);
    }

    Object& fountain = scene().CreateObject("fountain");
    fountain.SetPosition({6, -3, 0});
    auto& e = fountain.AddComponent<engine::ParticleEmitter>();
    e.rate = 600;
    e.startSpeed = 0;
    e.lifetime = 10;
    e.startSize = e.endSize = 1;
    e.startColor = {0, 1, 1, 1};
    Step(3);

    auto shot = Save();
    Rgba fresh = shot.At(Px(-0.5f), Py(-3)), old = shot.At(Px(-5.5f), Py(-3));
    EXPECT_GT(fresh.r, 200) << "next to the object the trail is nearly opaque: " << Str(fresh);
    EXPECT_TRUE(Near(shot.At(Px(-0.5f), Py(-3) + 6), fresh, 8)) << "inside the ribbon's width";
    EXPECT_TRUE(Near(shot.At(Px(-0.5f), Py(-3) + 14), kBackground)) << "outside the ribbon's width";
    EXPECT_LT(old.r, fresh.r - 40) << "the old end has faded: " << Str(old);
    EXPECT_GT(old.r, kBackground.r + 40) << "but not yet vanished: " << Str(old);
    EXPECT_TRUE(Near(shot.At(Px(6), Py(-3)), {0, 255, 255})) << Str(shot.At(Px(6), Py(-3)));
    EXPECT_TRUE(Near(shot.At(Px(6) + 14, Py(-3)), kBackground)) << "a particle is one unit across";
}

TEST_F(RenderTest, ViewportReachingOffScreenIsClippedNotSqueezed) {
    // The right half of this camera's rectangle lies beyond the screen: its centre is the screen's edge.
    cam->viewport = {0.5f, 0, 1, 1};
    cam->background = {0, 0, 1, 1};
    AddSprite(Picture("red", kRed, kRed), -4, 0);
    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(320 - 72, 90), kRed)) << Str(shot.At(320 - 72, 90));
    EXPECT_TRUE(Near(shot.At(200, 90), kBlue)) << "the camera's own background";
    EXPECT_TRUE(Near(shot.At(100, 90), {0, 0, 0})) << "left of the viewport nothing is drawn";
}

TEST_F(RenderTest, CamerasDrawInDepthOrderEachWithItsLayers) {
    // Created first but deeper: drawn last, over the other, without clearing it.
    engine::Camera& top = AddCamera("top", 1);
    top.clearBackground = false;
    top.layerMask = 1u << 1;
    cam->layerMask = 1u << 0;
    cam->background = {1, 0, 0, 1};
    AddSprite(Picture("yellow", kYellow, kYellow), 0, 0, 1).object().SetLayer(1);
    AddSprite(Picture("blue", kBlue, kBlue), 0, 0, 3);
    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(160, 90), kYellow)) << Str(shot.At(160, 90));
    EXPECT_TRUE(Near(shot.At(160 + 18, 90), kBlue)) << Str(shot.At(160 + 18, 90));
    EXPECT_TRUE(Near(shot.At(20, 20), kRed)) << Str(shot.At(20, 20));
}

TEST_F(RenderTest, PicturesAreMadeAtTheirOnScreenSizeAndNotRemadeEveryFrameWhileScaling) {
    std::vector<std::pair<int, int>> sizes;
    auto s = engine.sprites().Register(Solid("grow", kRed, kRed, 255, false, &sizes));
    auto& r = AddSprite(s, 0, 0, 2);
    Step(1);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(36, 36));

    // Growing by 1% a frame for 40 frames crosses two quarter-octave steps.
    for (int i = 1; i <= 40; ++i) {
        float k = 1.f + 0.01f * static_cast<float>(i);
        r.object().SetLocalScale({k, k, 1});
        Step(1);
    }
    EXPECT_LE(sizes.size(), 5u) << "an animated scale must not regenerate its picture every frame";
    // Once it settles, it is made at exactly its size.
    Step(6);
    EXPECT_EQ(sizes.back(), std::make_pair(50, 50));
    auto shot = Save();
    EXPECT_TRUE(Near(shot.At(160 + 24, 90), kRed)) << Str(shot.At(160 + 24, 90));
    EXPECT_TRUE(Near(shot.At(160 + 26, 90), kBackground)) << Str(shot.At(160 + 26, 90));
}

TEST_F(RenderTest, OpaquePicturesAreCopiedWithoutBlending) {
    // Half-transparent pixels that claim to be opaque show their colour unblended.
    auto claimed = engine.sprites().Register(Solid("claimed", kRed, kRed, 128, true));
    auto honest = engine.sprites().Register(Solid("honest", kRed, kRed, 128, false));
    AddSprite(claimed, -3, 0);
    AddSprite(honest, 3, 0);
    auto shot = Snap();
    EXPECT_TRUE(Near(shot.At(Px(-3), Py(0)), kRed, 4)) << Str(shot.At(Px(-3), Py(0)));
    EXPECT_TRUE(Near(shot.At(Px(3), Py(0)), {141, 13, 13}, 6)) << Str(shot.At(Px(3), Py(0)));
}

TEST_F(RenderTest, SettledPicturesLookAsTheyDidWhenFirstDrawn) {
    // Once a picture settles, software drawing bakes its tint and copies its opaque middle without
    // blending: neither may change a pixel.
    auto paint = [](engine::Bitmap& out) {
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                float dx = (x + 0.5f) / out.w - 0.5f, dy = (y + 0.5f) / out.h - 0.5f;
                float d = std::sqrt(dx * dx + dy * dy) * 2;
                uint8_t* p = out.At(x, y);
                p[0] = static_cast<uint8_t>(255 * x / out.w);
                p[1] = 200;
                p[2] = static_cast<uint8_t>(255 * y / out.h);
                p[3] = d < 0.9f ? 255 : d < 1 ? 128 : 0;
            }
    };
    engine::SpriteInfo round;
    round.name = "round";
    round.generate = paint;
    auto s = engine.sprites().Register(std::move(round));
    AddSprite(s, -3, 0, 8);                             // plain, 144 pixels across
    AddSprite(s, 5, 0, 4).color = {0.5f, 1, 0.25f, 1};  // tinted
    AddSprite(s, 5, 3.5f, 2).color = {1, 1, 1, 0.5f};   // half transparent
    auto first = Snap();
    Step(10);
    auto settled = Save();
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgba a = first.At(x, y), b = settled.At(x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (d > worst) worst = d, wx = x, wy = y;
        }
    EXPECT_LE(worst, 3) << "at (" << wx << ", " << wy << "): " << Str(first.At(wx, wy)) << " then "
                        << Str(settled.At(wx, wy));
    EXPECT_TRUE(Near(settled.At(Px(5), Py(0)), {50, 200, 32}, 20)) << Str(settled.At(Px(5), Py(0)));

    // The plain one, pixel for pixel, is its picture blended over the background.
    engine::Bitmap ref;
    ref.Resize(144, 144);
    paint(ref);
    worst = 0;
    for (int j = 0; j < 144; ++j)
        for (int i = 0; i < 144; ++i) {
            const uint8_t* p = ref.At(i, j);
            auto mix = [&](int c, int bg) { return (c * p[3] + bg * (255 - p[3]) + 127) / 255; };
            Rgba got = settled.At(Px(-3) - 72 + i, Py(0) + 71 - j);
            int d = std::max({std::abs(got.r - mix(p[0], 26)), std::abs(got.g - mix(p[1], 26)),
                              std::abs(got.b - mix(p[2], 26))});
            if (d > worst) worst = d, wx = i, wy = j;
        }
    EXPECT_LE(worst, 2) << "picture pixel (" << wx << ", " << wy << ")";
}

TEST_F(RenderTest, AdvertCardCoversTheGameWithCountdownAndLateSkipButton) {
    AddSprite(Picture("red", kRed, kRed), 0, 0, 20);  // the whole screen, underneath
    engine::LocalAdService ads(engine::LocalAdService::Mode::Supported, 0, 5);
    ads.Initialize("test", true);
    bool finished = false;
    ads.Show({engine::PlacementContent::Kind::ShowableAd, "video"},
             {[&](engine::ShowResult) { finished = true; }});
    ASSERT_TRUE(ads.IsShowing());
    engine.SetAds(&ads);
    engine.SetOverlay(&ads);

    const engine::Rect skip = ads.SkipButtonRect(kW, kH);
    const int sx = static_cast<int>(skip.x) + 3, sy = static_cast<int>(skip.y) + 3;
    auto countBright = [](const testing_support::Shot& s, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < s.w; ++x) n += s.At(x, y).r > 150 ? 1 : 0;
        return n;
    };

    auto early = Snap();
    EXPECT_LT(early.At(10, 10).r, 40) << "the card hides the game: " << Str(early.At(10, 10));
    EXPECT_GT(countBright(early, kH * 72 / 100, kH * 84 / 100), 40) << "a title is written";
    EXPECT_GT(countBright(early, kH * 35 / 100, kH * 62 / 100), 40) << "a countdown is written";
    EXPECT_LT(early.At(sx, sy).r, 40) << "no skip button at first";

    Step(90);
    auto later = Save();
    EXPECT_GT(later.At(sx, sy).r, 200) << "the skip button appears: " << Str(later.At(sx, sy));
    EXPECT_FALSE(finished);
}

}  // namespace

// A background of opaque tiles spares the camera its clear only when the tiles' whole pixels leave
// no gap: whatever the last frame left must never show through.
TEST_F(RenderTest, OpaqueTilesStandInForTheClearOnlyWithoutAGap) {
    auto yellow = Picture("yellow", kYellow, kYellow);
    auto tile = engine.sprites().Register(Solid("tile", kBlue, kBlue, 255, true));
    struct Case {
        const char* name;
        float shift;  // world units, the whole grid
        bool leaveOneOut;
        int wantBackground;  // -1: as the edges fall
    } cases[] = {
        {"edges on whole pixels", 0, false, 0},
        {"one tile missing", 0, true, 1},
        {"edges inside pixels", 0.5f / 18, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& leftover = AddSprite(yellow, 0, 0, 30).object();
        Snap();
        leftover.SetActive(false);
        std::vector<Object*> tiles;
        for (int ix = -4; ix <= 4; ++ix)
            for (int iy = -2; iy <= 2; ++iy) {
                if (c.leaveOneOut && ix == 0 && iy == 0) continue;
                tiles.push_back(&AddSprite(tile, 2.f * ix + c.shift, 2.f * iy + c.shift).object());
            }
        const auto shot = Snap();
        int yellowPixels = 0, background = 0;
        for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x) {
                const auto p = shot.At(x, y);
                yellowPixels += p.r > 200 && p.g > 200;
                background += Near(p, kBackground);
            }
        EXPECT_EQ(yellowPixels, 0) << "the last frame shows through";
        if (c.wantBackground >= 0) {
            EXPECT_EQ(background > 0, c.wantBackground == 1);
        }
        for (Object* t : tiles) t->SetActive(false);
    }
}

TEST_F(RenderTest, WhatALaterOpaqueMiddleHidesIsLeftOutAndNothingElse) {
    // A thick ring: opaque, with a see-through hole and corners.
    engine::SpriteInfo ringInfo;
    ringInfo.name = "ring";
    ringInfo.generate = [](engine::Bitmap& out) {
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                const float dx = (x + 0.5f) / out.w - 0.5f, dy = (y + 0.5f) / out.h - 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                uint8_t* p = out.At(x, y);
                p[1] = 255;
                p[3] = r >= 0.15f && r <= 0.5f ? 255 : 0;
            }
    };
    auto ring = engine.sprites().Register(ringInfo);
    auto tile = engine.sprites().Register(Solid("tile", kBlue, kBlue, 255, true));
    auto yellow = Picture("yellow", kYellow, kYellow);
    auto& sdl = dynamic_cast<engine::SdlRenderer&>(platform->renderer());
    struct Case {
        const char* name;
        int ringOrder;  // the tiles are at 0
        float alpha, turn;
        bool ownCamera;  // the ring in a later camera over the left half only
        bool cut;
    } cases[] = {
        {"drawn after the tiles", 1, 1, 0, false, true}, {"drawn before them", -1, 1, 0, false, false},
        {"see-through", 1, 0.5f, 0, false, false},       {"turned", 1, 1, 30, false, false},
        {"in a later camera", 0, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Camera* left = nullptr;
        if (c.ownCamera) {
            left = &AddCamera("left", 1);
            left->viewport = {0, 0, 0.5f, 1};
            left->clearBackground = false;
            left->layerMask = 1u << 3;
            cam->layerMask = ~(1u << 3);
        }
        // In its own camera, the ring reaches past the camera's right edge.
        auto& r = AddSprite(ring, c.ownCamera ? 2.5f : 0, 0, 7);
        r.sortingOrder = c.ringOrder;
        r.color.a = c.alpha;
        r.object().SetRotation(c.turn);
        if (c.ownCamera) r.object().SetLayer(3);
        // First the ring's texture is made, under a picture of another colour.
        auto& over = AddSprite(yellow, 0, 0, 30);
        over.sortingOrder = 5;
        Snap();
        over.object().SetActive(false);
        std::vector<Object*> tiles;
        for (int ix = -4; ix <= 4; ++ix)
            for (int iy = -2; iy <= 2; ++iy) tiles.push_back(&AddSprite(tile, 2.f * ix, 2.f * iy).object());
        const uint64_t before = sdl.coveredPixels();
        const auto shot = Snap();
        EXPECT_EQ(sdl.coveredPixels() > before, c.cut);
        int yellowPixels = 0;
        for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x) yellowPixels += Near(shot.At(x, y), kYellow);
        EXPECT_EQ(yellowPixels, 0) << "the frame before shows through";
        if (c.cut) {
            const int hole = c.ownCamera ? 80 + 45 : Px(0);
            EXPECT_TRUE(Near(shot.At(hole, Py(0)), kBlue))
                << "the hole shows the tile: " << Str(shot.At(hole, Py(0)));
            EXPECT_TRUE(Near(shot.At(hole - 40, Py(0)), kGreen)) << Str(shot.At(hole - 40, Py(0)));
        }
        for (Object* t : tiles) t->SetActive(false);
        r.object().SetActive(false);
        cam->layerMask = ~0u;
        if (left) left->object().SetActive(false);
    }
}
