#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "app/bot_fan.h"
#include "app/bots.h"
#include "assets/assets.h"
#include "engine/ads/ad_service.h"
#include "engine/core/modal_overlay.h"
#include "engine/ui/ui_system.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/player1re.h"
#include "scripts/hud/move_text.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

class BotsTest : public testing_support::SceneFixture {
public:
    void Load(float mode) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        game::RegisterMatchScenes(engine.catalog());
        ASSERT_TRUE(engine.LoadSceneNow(mode == 1 ? "Rumble" : mode == 2 ? "ModeTron" : "Bomb"));
    }
    void Play(game::app::Bots& bots, int frames) {
        for (int i = 0; i < frames; ++i) {
            bots.BeforeFrame(engine);
            Step(1);
        }
    }
    void TestBody() override {}
};

// Looking only at the cells around each probe must block exactly what testing every probe against
// every point in reach does: a step missed is a bot steering into a trail.
TEST(BotFan, BlocksExactlyTheProbesNearThePoints) {
    using engine::Vec2;
    using game::app::kHeadings;
    using game::app::kSteps;
    const auto& fan = game::app::TheFan();
    struct Case {
        Vec2 pos;
        std::vector<Vec2> points;
    };
    std::vector<Case> cases = {
        {{0, 0}, {{0, 0}}},                           // on the bot: the first step all round
        {{1, 1}, {{1, 1.3f}}},                        // on the first probe straight ahead
        {{0, 0}, {{-0.01f, 2.4f}, {0, 2.75f}}},       // at the far end, and just out of reach
        {{0, 0}, {{0.2f, 2.72f}, {-0.2f, 2.75f}}},    // near the last probe, inside and outside the reach
        {{-2, 1}, {{-2.2f, -0.9f}, {-2.2f, -0.9f}}},  // between two headings, twice
        {{0, 0}, {}},
        {{3, 3}, {{-3, -3}}},  // the probes far outside the grid's one cell
    };
    // Points on or near cell borders (the grid starts at the lowest point; cells are about 0.73
    // wide for the segments' clearance).
    cases.push_back(
        {{0, 0}, {{-1.46f, -1.46f}, {0.0f, 0.3f}, {-0.73f, 0.3f}, {0.0f, 1.46f}, {-0.001f, 0.72f}}});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.5f, 3.5f);
    for (int n = 0; n < 2000; ++n) {
        Case c{{u(rng), u(rng)}, {}};
        for (int j = static_cast<int>(rng() % 6); j > 0; --j) c.points.push_back({u(rng), u(rng)});
        cases.push_back(c);
    }
    // Arenas as full as trails make them, several points to a cell.
    for (int n = 0; n < 40; ++n) {
        Case c{{u(rng), u(rng)}, {}};
        for (int j = 60 + static_cast<int>(rng() % 140); j > 0; --j) c.points.push_back({u(rng), u(rng)});
        cases.push_back(c);
    }
    const float within2 = 7.5f;
    for (float clear2 : {0.12f, 0.5f}) {
        game::app::ProbeGrid grid(clear2, within2);
        for (const Case& c : cases) {
            grid.Build(c.points);
            ASSERT_EQ(grid.size(), c.points.size());
            for (int k = 0; k < kHeadings; ++k) {
                Vec2 probes[kSteps];
                game::app::ProbesAlong(fan, c.pos, k, probes);
                for (int i = 0; i < kSteps; ++i) {
                    bool want = false;
                    for (Vec2 p : c.points)
                        want = want || ((p - (c.pos + fan.dir[k] * fan.step[i])).SqrLength() < clear2 &&
                                        (p - c.pos).SqrLength() < within2);
                    ASSERT_EQ(grid.AnyNear(probes[i], c.pos), want)
                        << "heading " << k << " step " << i << " bot " << c.pos.x << "," << c.pos.y
                        << " clear2 " << clear2;
                }
            }
        }
    }
}

TEST_F(BotsTest, SteerThroughTheirJoysticksInTrailMode) {
    Load(2);
    game::app::Bots bots({1, 2, 3, 4}, 7);
    Play(bots, 260);
    auto* a = scene().FindActive<game::Player1re>();
    EXPECT_TRUE(a->JoystickP1->ok) << "the bot holds its stick";
    EXPECT_GT(a->JoystickP1->input.Length(), 0.5f);
}

// An advert that covers the screen for as long as the test says.
class CoveringAdvert : public engine::AdService, public engine::ModalOverlay {
public:
    bool showing = false;
    bool IsSupported() const override { return true; }
    void Initialize(std::string_view, bool) override {}
    bool IsReady(std::string_view) const override { return false; }
    std::shared_ptr<engine::PlacementContent> GetPlacementContent(std::string_view) override {
        return nullptr;
    }
    void Show(const engine::PlacementContent&, engine::ShowOptions) override {}
    void Update(float) override {}
    bool IsShowing() const override { return showing; }
    bool HandlePointerDown(float, float, int, int) override { return showing; }
    void Describe(int, int, engine::OverlayPicture&) const override {}
};

// A match played to its real end (slot 1 is handed the flag until it has won), then left to the
// bots: with replay they tap play-again once the menu has been up a while and no advert hides it.
TEST_F(BotsTest, ReplayTapsPlayAgainOnceTheMatchEndMenuHasBeenUp) {
    struct Case {
        const char* name;
        bool replay;
        int advertFrames;   // the advert covers the menu this long after the match ends
        int restartsAfter;  // frames after the match ends; -1: the menu stays
    };
    const Case cases[] = {
        {"without replay the menu waits for a person", false, 0, -1},
        {"with replay play-again is tapped after the delay", true, 0, game::app::Bots::kReplayDelay + 2},
        {"an advert holds the tap back until it is gone", true, 300, 300 + game::app::Bots::kReplayDelay + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoveringAdvert advert;
        engine.SetAds(&advert);
        engine.SetOverlay(&advert);
        Load(3);
        game::app::Bots bots({1, 2, 3, 4}, 3, c.replay);
        auto* ref = scene().FindActive<game::WinnerPlayer>();
        auto* carrier = scene().FindActive<game::Player1re>();
        engine::Object* menu = scene().Find("MatchEnd");
        ASSERT_TRUE(ref && carrier && menu);
        for (int i = 0; i < 3000 && !ref->winner; ++i) {
            carrier->drapeau = true;
            bots.BeforeFrame(engine);
            Step(1);
        }
        ASSERT_TRUE(ref->winner);
        ASSERT_TRUE(menu->activeInTree());

        int restartedAt = -1;
        const int limit = c.restartsAfter < 0 ? 900 : c.restartsAfter + 30;
        for (int f = 0; f < limit && restartedAt < 0; ++f) {
            advert.showing = f < c.advertFrames;
            bots.BeforeFrame(engine);
            Step(1);
            if (!ref->winner) restartedAt = f;
        }
        advert.showing = false;
        if (c.restartsAfter < 0) {
            EXPECT_EQ(restartedAt, -1);
            EXPECT_TRUE(menu->activeInTree());
        } else {
            // Not before the delay, and at most a couple of frames after it: down, then up.
            EXPECT_GE(restartedAt, c.restartsAfter - 3);
            EXPECT_LE(restartedAt, c.restartsAfter);
            EXPECT_FALSE(menu->activeInTree());
            EXPECT_EQ(ref->roundNumber(), 1);
            EXPECT_EQ(ref->score(0), 0.0f);
            // The tap finger is lifted and the button let go.
            Step(2);
            EXPECT_EQ(scene().ui().Owner(game::app::Bots::kTapPointer), nullptr);
        }
        engine.SetAds(nullptr);
        engine.SetOverlay(nullptr);
    }
}

}  // namespace
