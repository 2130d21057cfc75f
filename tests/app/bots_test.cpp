#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/bot_fan.h"
#include "app/bot_plan.h"
#include "app/bots.h"
#include "assets/assets.h"
#include "engine/ads/ad_service.h"
#include "engine/core/modal_overlay.h"
#include "engine/physics/body.h"
#include "engine/ui/ui_system.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/avatar.h"
#include "scripts/avatars/player1re.h"
#include "scripts/hud/move_text.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

class BotsTest : public testing_support::SceneFixture {
public:
    // `slots`: the slots that play, 1 to 4 (all of them when none are given).
    void Load(float mode, std::initializer_list<int> slots = {1, 2, 3, 4}) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], 0.0f);
        for (int s : slots) prefs.SetFloat(game::keys::kNumSkin[s - 1], static_cast<float>(s));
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

// Where a trail-mode avatar will really go: it cannot turn on the spot, so a turn takes room, and a
// trail is judged as it will be when the avatar gets there. An avatar west of the centre, cruising
// east.
TEST(TrailPlanner, WeighsHeadingsByThePathTheAvatarWillTake) {
    using engine::Vec2;
    using game::app::TrailPlanner;
    const TrailPlanner::Motion motion{20.0f / 3.0f, 2.7f};  // trail mode's push on the scene's bodies
    const Vec2 cruise{motion.accel / motion.damping, 0};
    // A wall of one owner's segments across the arena at x, all of one age.
    const auto wall = [](float x, float age, int owner) {
        std::vector<TrailPlanner::Segment> w;
        for (float y = -4.0f; y <= 4.0f; y += 0.15f) w.push_back({{x, y}, age, owner});
        return w;
    };
    struct Case {
        const char* name;
        std::vector<TrailPlanner::Segment> segments;
        bool turnsBack;  // the heading chosen points west
    };
    const Case cases[] = {
        // Straight probes north or south look clear, but the avatar glides on east while it turns:
        // only turning right round gets it away from the wall.
        {"a wall close ahead: the turn takes room, so it turns right round", wall(-0.8f, 0.0f, 1), true},
        {"the same wall of its own fresh trail, harmless for another half second", wall(-0.8f, 0.0f, 0),
         true},
        // Gone before the avatar gets there.
        {"a wall that is about to age out is driven through", wall(-0.5f, 2.3f, 1), false},
        {"open ground: it keeps on towards its goal", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrailPlanner planner;
        planner.See(c.segments);
        const Vec2 heading = planner.Choose(0, {-2, 0}, cruise, {1, 0}, {1, 0}, nullptr, 0, motion);
        if (c.turnsBack)
            EXPECT_LT(heading.x, -0.2f) << heading.x << "," << heading.y;
        else
            EXPECT_GT(heading.x, 0.9f) << heading.x << "," << heading.y;
    }
}

// One-on-one rounds of trail mode from their start, hard against normal, side by side and across
// the table, each level in each seat: the first to die loses. Weighed by the fan's straight probes,
// hard ran into its own trail as often as normal did and came out about even side by side.
TEST_F(BotsTest, HardOutlastsNormalOneOnOneInTrailMode) {
    struct Situation {
        int other;  // the slot playing slot 1
        bool hardFirst;
        uint32_t seed;
    };
    std::vector<Situation> situations;
    for (uint32_t seed = 1; seed <= 2; ++seed)
        for (int other : {2, 3})
            for (bool hardFirst : {true, false}) situations.push_back({other, hardFirst, seed});
    int hardWon = 0;
    std::string lost;
    for (const Situation& s : situations) {
        Load(2, {1, s.other});
        game::app::Bots bots({1, s.other}, s.seed, false, {s.hardFirst ? 3 : 2, s.hardFirst ? 2 : 3});
        auto* ref = scene().FindActive<game::WinnerPlayer>();
        ASSERT_TRUE(ref);
        // A minute and a half of play at most; the round ends with the first death.
        for (int f = 0; f < 5400 && ref->roundNumber() == 1; ++f) {
            bots.BeforeFrame(engine);
            Step(1);
        }
        const bool firstOutlasted = ref->score(0) > ref->score(s.other - 1);
        const bool otherOutlasted = ref->score(s.other - 1) > ref->score(0);
        if (s.hardFirst ? firstOutlasted : otherOutlasted)
            ++hardWon;
        else
            lost += " seed " + std::to_string(s.seed) + (s.other == 2 ? " side by side" : " across") +
                    (s.hardFirst ? ", hard in slot 1;" : ", hard in slot " + std::to_string(s.other) + ";");
    }
    EXPECT_GE(hardWon, static_cast<int>(situations.size()) - 1) << "hard died first:" << lost;
}

// Push mode: an avatar gliding fast towards the water, its stick let go. Normal lets it glide out;
// hard sees where the glide ends and dashes home (a dash stops the body before it flicks it).
TEST_F(BotsTest, HardDashesHomeFromAGlideIntoTheWater) {
    struct Case {
        int level;
        bool saved;
    };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.level == 3 ? "hard" : "normal");
        Load(1, {1, 3});  // slot 3 is a person who does nothing
        game::app::Bots bots({1}, 5, false, {c.level});
        auto* ref = scene().FindActive<game::WinnerPlayer>();
        auto* a = scene().FindActive<game::Player1re>();
        ASSERT_TRUE(ref && a && a->move && a->rb2dj2);
        for (int f = 0; f < 600 && a->move->all; ++f) Step(1);
        ASSERT_FALSE(a->move->all) << "the banner is over";
        Step(1);
        a->object().SetPosition({-3.2f, 0, 0});
        a->object().SetRotation(90);  // facing west, the way it glides
        a->rb2dj2->SetVelocity({-5.5f, 0});
        Play(bots, 240);
        EXPECT_EQ(ref->score(2), c.saved ? 0.0f : 1.0f) << "the person in slot 3 wins the round";
        EXPECT_EQ(ref->roundNumber(), c.saved ? 1 : 2);
    }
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
