#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

// Looking only at the points filed in and around each probe's cell must block exactly what testing
// every probe against every point in reach does: a step missed is a bot steering into a trail.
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
        {{3, 3}, {{-3, -3}}},
        // In the water, beyond the grid's square: filed in its border cells, probed from there.
        {{4.4f, 4.4f}, {{5.0f, 4.6f}, {4.6f, 6.1f}, {6.5f, 6.5f}}},
        {{-4.0f, 0.2f}, {{-5.2f, 0.3f}, {-6.0f, 1.2f}, {-4.6f, -0.4f}}},
    };
    // Points on or near cell borders: cells start at -4.5 and are a little wider than the
    // clearance's radius and a hair.
    const float cell = std::sqrt(0.12f) + 0.02f;
    for (float x0 : {-4.5f + 9 * cell, -4.5f + 12 * cell, -4.5f + 14 * cell})
        cases.push_back(
            {{x0 + 0.3f, x0 - 0.1f},
             {{x0, x0}, {x0 - 0.001f, x0 + 0.3f}, {x0 + 0.001f, x0 - 0.3f}, {x0 + cell, x0 + 2 * cell}}});
    // Just inside and just outside either clearance of a probe, all round it, from bots near cell
    // borders: a point up to a clearance away may lie in the next cell but never beyond it.
    for (float x0 : {-4.5f + 10 * cell - 0.001f, -4.5f + 11 * cell + 0.001f, -4.5f + 13 * cell}) {
        const Vec2 pos{x0, x0 - 0.3f};
        for (int k : {0, 5, 17}) {
            Case c{pos, {}};
            for (int i : {0, 3, kSteps - 1})
                for (float clear : {std::sqrt(0.12f), std::sqrt(0.5f)})
                    for (float by : {0.999f, 1.001f})
                        for (int a = 0; a < 16; ++a)
                            c.points.push_back(pos + fan.dir[k] * fan.step[i] +
                                               engine::UpFromAngle(22.5f * static_cast<float>(a)) *
                                                   (clear * by));
            cases.push_back(c);
        }
    }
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
        // One grid for every case: each case's points replace the last case's.
        game::app::ProbeGrid grid(clear2, within2);
        for (const Case& c : cases) {
            // Every case's points are newcomers: the last case's keys name other points here.
            const size_t base = static_cast<size_t>(&c - cases.data()) * 1000;
            const auto key = [base](size_t j) { return reinterpret_cast<const void*>(base + j + 1); };
            grid.Follow(c.points.size(), key, [&](size_t j) {
                return game::app::ProbeGrid::Seen{key(j), c.points[j], true};
            });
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

// The grid kept between frames as segments come and go: after every frame it must block exactly
// what the frame's live points block, whatever the list did (births at the end, some of them not
// counting, deaths anywhere, a point replaced in place, the order changed, points far beyond the
// grid's square, or all gone at once).
TEST(BotFan, KeptGridFollowsSegmentsAsTheyComeAndGo) {
    using engine::Vec2;
    using game::app::ProbeGrid;
    struct Point {
        int id;
        Vec2 at;
        bool live;
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-3.8f, 3.8f);
    const float clear2 = 0.12f, within2 = 7.5f;
    ProbeGrid grid(clear2, within2);
    std::vector<Point> list;
    int nextId = 1;
    const auto check = [&](int frame) {
        size_t live = 0;
        for (const Point& p : list) live += p.live ? 1 : 0;
        ASSERT_EQ(grid.size(), live) << "frame " << frame;
        for (int n = 0; n < 40; ++n) {
            const Vec2 from{u(rng), u(rng)};
            const Vec2 probe = from + Vec2{u(rng), u(rng)} * 0.7f;
            bool want = false;
            for (const Point& p : list)
                want = want ||
                       (p.live && (p.at - probe).SqrLength() < clear2 && (p.at - from).SqrLength() < within2);
            ASSERT_EQ(grid.AnyNear(probe, from), want)
                << "frame " << frame << " probe " << probe.x << "," << probe.y;
        }
        // Right on each live point: it is always found.
        for (const Point& p : list) {
            if (p.live) {
                ASSERT_TRUE(grid.AnyNear(p.at, p.at)) << "frame " << frame << " id " << p.id;
            }
        }
    };
    const auto follow = [&] {
        const auto key = [&list](size_t j) {
            return reinterpret_cast<const void*>(static_cast<uintptr_t>(list[j].id));
        };
        grid.Follow(list.size(), key, [&](size_t j) {
            return ProbeGrid::Seen{key(j), list[j].at, list[j].live};
        });
    };
    for (int frame = 0; frame < 3000; ++frame) {
        const unsigned what = rng() % 100;
        if (frame % 1000 == 999) {
            list.clear();  // a new match
        } else if (what < 50) {
            // Born where the last one of its trail was, or anywhere; now and then in the water.
            Vec2 at{u(rng), u(rng)};
            if (!list.empty() && what < 20) at = list.back().at + Vec2{0.05f, -0.04f};
            if (what == 49) at = at * 3.0f;
            list.push_back({nextId++, at, what % 9 != 0});
        } else if (what < 80 && !list.empty()) {
            list.erase(list.begin());  // the oldest goes, as segments expire
        } else if (what < 88 && !list.empty()) {
            list.erase(list.begin() + static_cast<long>(rng() % list.size()));  // its owner died
        } else if (what < 96 && !list.empty()) {
            list[rng() % list.size()] = {nextId++, {u(rng), u(rng)}, true};
        } else if (list.size() > 1) {
            std::swap(list[rng() % list.size()], list[rng() % list.size()]);
        }
        follow();
        check(frame);
        if (testing::Test::HasFatalFailure()) return;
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
