#include "scripts/frontend/skin_player.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;

constexpr Sprite kAuthoredSprite{99};
constexpr Color kAuthoredTrail{0.25f, 0.5f, 0.75f, 1};

Sprite SkinSprite(int k) {
    return Sprite{static_cast<uint16_t>(100 + k)};
}

// A match scene reduced to what the skin applier touches: four avatars and two cameras.
class SkinPlayerTest : public testing_support::SceneFixture {
public:
    std::array<Object*, 4> avatar{};
    engine::Camera* cam = nullptr;
    engine::Camera* cam2 = nullptr;
    game::SkinPlayer* skins = nullptr;

    // Stores the choices as the front end would, then builds the scene.
    void Build(std::array<float, 4> skinNumbers, float mode) {
        for (int i = 0; i < 4; ++i)
            prefs.SetFloat(game::keys::kNumSkin[i], skinNumbers[static_cast<size_t>(i)]);
        prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        for (int i = 0; i < 4; ++i) {
            Object& o = scene().CreateObject("Player" + std::to_string(i + 1));
            o.SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
            o.AddComponent<engine::SpriteRenderer>().sprite = kAuthoredSprite;
            o.AddComponent<engine::Collider>();
            o.AddComponent<engine::TrailRenderer>().startColor = kAuthoredTrail;
            avatar[static_cast<size_t>(i)] = &o;
        }
        cam = &scene().CreateObject("cam").AddComponent<engine::Camera>();
        cam->orthographicSize = 6;
        cam2 = &scene().CreateObject("cam2").AddComponent<engine::Camera>();
        cam2->orthographicSize = 1;
        skins = &scene().CreateObject("SkinPlayer").AddScript<game::SkinPlayer>();
        for (int k = 1; k <= 10; ++k) skins->Skin[static_cast<size_t>(k - 1)] = SkinSprite(k);
        skins->Player = avatar;
        skins->cam = cam;
        skins->cam2 = cam2;
    }
    engine::SpriteRenderer& sprite(int i) {
        return *avatar[static_cast<size_t>(i)]->GetComponent<engine::SpriteRenderer>();
    }
    engine::TrailRenderer& trail(int i) {
        return *avatar[static_cast<size_t>(i)]->GetComponent<engine::TrailRenderer>();
    }
    engine::Collider& collider(int i) {
        return *avatar[static_cast<size_t>(i)]->GetComponent<engine::Collider>();
    }
};

TEST_F(SkinPlayerTest, EverySkinNumberGivesItsSpriteAndTrailColour) {
    const std::array<Color, 10> expected = {{{0, 0, 1, 1},
                                             {1, 235.0f / 255.0f, 4.0f / 255.0f, 1},
                                             {0.5f, 0.5f, 0.5f, 1},
                                             {0.5f, 0.2f, 0.2f, 1},
                                             {1, 1, 1, 1},
                                             {0.9f, 0, 0.9f, 1},
                                             {0, 0, 0, 1},
                                             {1, 0, 0, 1},
                                             {0.5f, 0.5f, 0.5f, 1},
                                             {0, 1, 0, 1}}};
    // Three scenes of four slots cover skins 1 to 10 (the last repeats 9 and 10 on slots 1 and 2).
    for (int first : {1, 5, 7}) {
        engine.LoadEmptyScene("Match");
        const std::array<float, 4> chosen = {float(first), float(first + 1), float(first + 2),
                                             float(first + 3)};
        Build(chosen, 1);
        Step();
        for (int i = 0; i < 4; ++i) {
            const int k = first + i;
            SCOPED_TRACE("skin " + std::to_string(k));
            EXPECT_EQ(sprite(i).sprite, SkinSprite(k));
            const Color c = trail(i).startColor, e = expected[static_cast<size_t>(k - 1)];
            EXPECT_FLOAT_EQ(c.r, e.r);
            EXPECT_FLOAT_EQ(c.g, e.g);
            EXPECT_FLOAT_EQ(c.b, e.b);
            EXPECT_FLOAT_EQ(c.a, e.a);
            EXPECT_TRUE(avatar[static_cast<size_t>(i)]->activeSelf());
        }
    }
}

TEST_F(SkinPlayerTest, AbsentSlotIsHiddenInFlagModeAndRemovedOtherwise) {
    struct Case {
        float mode;
        bool staysActive;
    };
    // Mode 0 is a match scene opened without the front end: treated like push mode.
    for (const Case c : {Case{1, false}, Case{2, false}, Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        engine.LoadEmptyScene("Match");
        Build({2, 0, 5, 0}, c.mode);
        Step();
        for (int i : {1, 3}) {
            EXPECT_EQ(avatar[static_cast<size_t>(i)]->activeSelf(), c.staysActive);
            if (c.staysActive) {
                EXPECT_FALSE(sprite(i).sprite.valid());
                EXPECT_TRUE(collider(i).isTrigger());
                EXPECT_FALSE(trail(i).emitting);
            }
        }
        for (int i : {0, 2}) {
            EXPECT_TRUE(avatar[static_cast<size_t>(i)]->activeSelf());
            EXPECT_FALSE(collider(i).isTrigger());
            EXPECT_TRUE(trail(i).emitting);
        }
        EXPECT_EQ(skins->numeroskinp2, 0.0f);
        EXPECT_EQ(skins->modejeux, c.mode);
    }
}

TEST_F(SkinPlayerTest, NumbersOutsideTheTableLeaveTheAvatarAsAuthored) {
    Build({11, 2.5f, -1, 3}, 2);
    Step(3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(avatar[static_cast<size_t>(i)]->activeSelf());
        EXPECT_EQ(sprite(i).sprite, kAuthoredSprite);
        EXPECT_EQ(trail(i).startColor, kAuthoredTrail);
    }
    EXPECT_EQ(sprite(3).sprite, SkinSprite(3));
}

TEST_F(SkinPlayerTest, TwoSlotsWithTheSameSkinBothWearIt) {
    Build({4, 4, 0, 0}, 1);
    Step();
    for (int i : {0, 1}) {
        EXPECT_EQ(sprite(i).sprite, SkinSprite(4));
        EXPECT_EQ(trail(i).startColor, (Color{0.5f, 0.2f, 0.2f, 1}));
    }
}

TEST_F(SkinPlayerTest, SkinsAndHidingAreReassertedEveryFrame) {
    Build({6, 0, 0, 0}, 3);
    Step();
    sprite(0).sprite = kAuthoredSprite;
    trail(0).startColor = kAuthoredTrail;
    sprite(1).sprite = kAuthoredSprite;
    trail(1).emitting = true;
    Step();
    EXPECT_EQ(sprite(0).sprite, SkinSprite(6));
    EXPECT_EQ(trail(0).startColor, (Color{0.9f, 0, 0.9f, 1}));
    EXPECT_FALSE(sprite(1).sprite.valid());
    EXPECT_FALSE(trail(1).emitting);
}

TEST_F(SkinPlayerTest, SkinsAreReadOnceAtStartUp) {
    Build({1, 2, 0, 0}, 1);
    Step();
    prefs.SetFloat(game::keys::kNumSkin[0], 7);
    prefs.SetFloat(game::keys::kPlayerScriptMode, 3);
    Step();
    EXPECT_EQ(skins->numeroskinp1, 1.0f);
    EXPECT_EQ(skins->modejeux, 1.0f);
    EXPECT_EQ(sprite(0).sprite, SkinSprite(1));
}

TEST_F(SkinPlayerTest, SecondCameraFollowsTheScreenShapeAndResizes) {
    struct Case {
        int w, h;
        float ratio;  // cam2 size / cam size
    };
    Build({1, 2, 0, 0}, 1);
    for (const Case c : {Case{1280, 720, 1.0f}, Case{1024, 768, 4.0f / 3.0f}, Case{1440, 720, 8.0f / 9.0f},
                         Case{1920, 1080, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine.SetScreenSize(c.w, c.h);
        Step();
        EXPECT_FLOAT_EQ(skins->screencoef, float(c.w) / float(c.h));
        EXPECT_FLOAT_EQ(cam2->orthographicSize, 6.0f * c.ratio);
    }
    // The main camera's size is followed too, not just taken once.
    cam->orthographicSize = 3;
    Step();
    EXPECT_FLOAT_EQ(cam2->orthographicSize, 3.0f);
}

}  // namespace
