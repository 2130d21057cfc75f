#include <functional>

#include "scripts/avatars/match_fixture.h"

namespace {

using engine::Vec2;
using testing_support::kDt;
using testing_support::MatchFixture;
using testing_support::MatchOptions;
using testing_support::P;

struct Steer : MatchFixture {
    explicit Steer(float mode = 2, float damping = 0) {
        MatchOptions o;
        o.mode = mode;
        o.damping = damping;
        Build(o);
    }
};

struct SlotFacing {
    int slot;
    float defaultFacing;
    float spawnAngle;
};
constexpr SlotFacing kSlots[] = {{1, 0, -45}, {2, 0, 45}, {3, 180, 135}, {4, 180, -135}};

TEST(Steering, HeadingFollowsTheStickAndFallsBackPerSlot) {
    for (float mode : {2.0f, 3.0f}) {
        for (const SlotFacing& c : kSlots) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " slot " << c.slot);
            Steer w(mode, 50);
            auto& j = *w.joy[static_cast<size_t>(c.slot - 1)];
            w.Step(1);
            EXPECT_FLOAT_EQ(w.Rot(c.slot), c.defaultFacing)
                << "a fresh avatar's 0 becomes the default facing";

            w.banner->all = true;
            w.Step(1);
            w.banner->all = false;
            j.dashdir = {1, 0};  // a stale release from before the round
            w.Step(5);
            EXPECT_FLOAT_EQ(w.Rot(c.slot), c.spawnAngle)
                << "the spawn heading survives until the stick is touched";

            j.ok = true;
            j.input = {0.6f, 0.8f};
            w.Step(1);
            EXPECT_FLOAT_EQ(w.Rot(c.slot), engine::AngleFromDirection({0.6f, 0.8f}));
            j.input = {0, 0};
            w.Step(1);
            EXPECT_FLOAT_EQ(w.Rot(c.slot), 0) << "a held stick at the centre faces up";
            j.ok = false;
            j.dashdir = {0, 0};
            w.Step(1);
            EXPECT_FLOAT_EQ(w.Rot(c.slot), c.defaultFacing) << "released at 0: the default facing";

            j.ok = true;
            j.input = {1, 0};
            w.Step(1);
            j.ok = false;
            j.dashdir = {1, 0};
            w.Step(3);
            EXPECT_FLOAT_EQ(w.Rot(c.slot), -90) << "a released stick keeps the heading of its release";
        }
    }
}

// "In play" = paused, or banner ended and the slot alive.
TEST(Steering, ForceTrailAndEffectAreOnOnlyInPlayAndAPauseCountsAsInPlay) {
    struct Case {
        const char* name;
        std::function<void(Steer&)> set;
        bool inPlay;
    };
    const Case cases[] = {
        {"playing", [](Steer&) {}, true},
        {"paused", [](Steer& w) { w.PauseAll(true); }, true},
        {"banner running", [](Steer& w) { w.banner->all = true; }, false},
        {"banner in its GO! phase", [](Steer& w) { w.banner->all = w.banner->turn = true; }, false},
        {"dead",
         [](Steer& w) {
             w.ref->isDeath = {true, true, true, true};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steer w(2, 50);
        w.Step(30);  // play a while so that every effect holds particles
        for (auto* b : w.body) {
            b->SetVelocity({0, 0});
            b->linearDamping = 0;
        }
        c.set(w);
        w.Step(1);
        for (int s = 1; s <= 4; ++s) {
            SCOPED_TRACE(s);
            const auto i = static_cast<size_t>(s - 1);
            EXPECT_EQ(w.Trail(s).enabled(), c.inPlay);
            EXPECT_EQ(w.fx[i]->object().activeSelf(), c.inPlay);
            const Vec2 facing = engine::UpFromAngle(w.Rot(s));
            EXPECT_NEAR(Vec2::Dot(w.Vel(s), facing), c.inPlay ? 20 * kDt : 0.0f, 1e-4)
                << "force 20 along the facing";
            if (!c.inPlay) {
                EXPECT_EQ(w.fx[i]->particles().empty(), s == 1) << "only slot 1 clears its effect";
            }
        }
    }
}

TEST(Steering, EffectIsPausedOnEveryPausedFrameAndPlayedOnceAfter) {
    Steer w;
    w.Step(5);
    w.PauseAll(true);
    w.Step(3);
    EXPECT_TRUE(w.fx[0]->isPaused());
    EXPECT_TRUE(P::rotationtruej1(w.A(1)));
    w.PauseAll(false);
    w.Step(1);
    EXPECT_TRUE(w.fx[0]->isPlaying());
    EXPECT_FALSE(P::rotationtruej1(w.A(1)));
    w.fx[0]->Stop();
    w.Step(1);
    EXPECT_FALSE(w.fx[0]->isPlaying()) << "played once, not on every frame";
}

TEST(Steering, DeadAvatarStillTurnsWithTheStick) {
    Steer w;
    w.Step(1);
    w.A(2).traildeath = true;
    w.Step(1);
    ASSERT_TRUE(w.Dead(2));
    w.joy[1]->ok = true;
    w.joy[1]->input = {-1, 0};
    w.Step(1);
    EXPECT_FLOAT_EQ(w.Rot(2), 90);
    EXPECT_FALSE(w.Trail(2).enabled());
}

}  // namespace
