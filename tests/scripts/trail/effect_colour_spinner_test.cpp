#include <gtest/gtest.h>

#include <array>

#include "engine/physics/body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/trail_renderer.h"
#include "scripts/avatars/player1re.h"
#include "scripts/avatars/player2re.h"
#include "scripts/avatars/player3.h"
#include "scripts/avatars/player4.h"
#include "scripts/match/match_facts.h"
#include "scripts/trail/bot.h"
#include "scripts/trail/particle_systemcolor.h"
#include "support/scene_fixture.h"

namespace {

using engine::Color;

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// Four avatars with trails and four emitters. The avatar scripts are disabled so that only the
// colouring runs; they are still found as the active instances of their classes.
class ParticleColourTest : public testing_support::SceneFixture {
protected:
    template <class A>
    engine::TrailRenderer& AddAvatar(int slot) {
        engine::Object& o = scene().CreateObject("avatar" + std::to_string(slot));
        o.AddScript<A>().SetEnabled(false);
        return o.AddComponent<engine::TrailRenderer>();
    }

    void SetUp() override {
        trails = {&AddAvatar<game::Player1re>(1), &AddAvatar<game::Player2re>(2),
                  &AddAvatar<game::Player3>(3), &AddAvatar<game::Player4>(4)};
        for (size_t i = 0; i < 4; ++i) {
            emitters[i] =
                &scene().CreateObject("fx" + std::to_string(i)).AddComponent<engine::ParticleEmitter>();
            emitters[i]->startColor = kGrey;
        }
        colour = &scene().CreateObject("colour").AddScript<game::ParticleSystemcolor>();
    }

    void SetSkins(std::array<float, 4> skins) {
        for (size_t i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], skins[i]);
    }

    std::array<engine::TrailRenderer*, 4> trails{};
    std::array<engine::ParticleEmitter*, 4> emitters{};
    game::ParticleSystemcolor* colour = nullptr;
};

TEST_F(ParticleColourTest, PlayingSlotsTakeTheirTrailColourAndAbsentSlotsAreSkipped) {
    SetSkins({3, 0, 7, 0});
    trails[0]->startColor = kRed;
    trails[1]->startColor = kGreen;
    trails[2]->startColor = kBlue;
    trails[3]->startColor = kGreen;
    // Absent slot 2 has no emitter at all, and absent slot 4 lies beyond the end of the array.
    colour->particleplayer = {emitters[0], nullptr, emitters[2]};
    Step();
    EXPECT_EQ(emitters[0]->startColor, kRed);
    EXPECT_EQ(emitters[1]->startColor, kGrey);
    EXPECT_EQ(emitters[2]->startColor, kBlue);
    EXPECT_EQ(emitters[3]->startColor, kGrey);
}

TEST_F(ParticleColourTest, TrailColourChangeReachesTheEmitterInTheNextFrame) {
    SetSkins({1, 2, 0, 4});
    colour->particleplayer = {emitters[0], emitters[1], emitters[2], emitters[3]};
    Step();
    trails[3]->startColor = kBlue;
    trails[1]->startColor = kRed;
    Step();
    EXPECT_EQ(emitters[3]->startColor, kBlue);
    EXPECT_EQ(emitters[1]->startColor, kRed);
    EXPECT_EQ(emitters[2]->startColor, kGrey) << "slot 3 does not play";
}

TEST_F(ParticleColourTest, PlayingSlotWithoutEmitterOrAvatarIsLeftAlone) {
    SetSkins({1, 1, 1, 1});
    scene().Find("avatar2")->SetActive(false);  // not found at start-up
    trails[0]->startColor = kRed;
    colour->particleplayer = {emitters[0], emitters[1]};
    Step(2);
    EXPECT_EQ(emitters[0]->startColor, kRed);
    EXPECT_EQ(emitters[1]->startColor, kGrey);
}

class BotTest : public testing_support::SceneFixture {};

TEST_F(BotTest, SpinsAt288DegreesPerSecondSetDirectlyOnTheBody) {
    struct Case {
        int frames;
        float angle;
    };
    for (Case c : {Case{30, 144}, Case{150, 720}}) {
        SCOPED_TRACE(c.frames);
        engine.LoadEmptyScene("Bot");
        engine::Object& o = scene().CreateObject("spinner");
        auto& body = o.AddComponent<engine::Body>();
        scene().CreateObject("bot").AddScript<game::Bot>().rb2d = &body;
        Step(c.frames);
        engine::Vec2 up = o.up(), want = engine::UpFromAngle(c.angle);
        EXPECT_NEAR(up.x, want.x, 1e-3);
        EXPECT_NEAR(up.y, want.y, 1e-3);
        EXPECT_NEAR(body.angularVelocity(), 0, 1e-3) << "turned by setting the angle, not by the physics";
    }
}

}  // namespace
