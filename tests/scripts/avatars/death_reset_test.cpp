#include <array>

#include "scripts/avatars/match_fixture.h"

namespace {

using engine::Vec2;
using testing_support::kSpawn;
using testing_support::MatchFixture;
using testing_support::MatchOptions;
using testing_support::P;

constexpr Vec2 kOutside{20, 0};

struct Match : MatchFixture {
    explicit Match(const MatchOptions& o = {}) {
        Build(o);
        Step(1);
    }
    // Frames until the slot's death registers, at most `limit`.
    int FramesUntilDead(int slot, int limit = 200) {
        int n = 0;
        while (!Dead(slot) && n < limit) {
            Step(1);
            ++n;
        }
        return n;
    }
};

MatchOptions Damped(float mode) {
    MatchOptions o;
    o.mode = mode;
    o.damping = 50;  // trail and flag modes push every frame: keep the bodies near where we put them
    return o;
}

// deathTimerCd = 0.5: 30 frames of counting, the 31st registers.
TEST(OutOfArenaDeath, GraceTimeCountsOnlyUnpausedTimeOutside) {
    Match w;
    w.Place(2, kOutside);
    w.Step(1);
    EXPECT_EQ(w.log.Count("mapexit"), 1);
    EXPECT_TRUE(P::death(w.A(2)));
    w.Step(10);
    const float counted = P::deathTimer(w.A(2));
    w.PauseAll(true);
    w.Step(20);
    EXPECT_FLOAT_EQ(P::deathTimer(w.A(2)), counted);
    EXPECT_FALSE(w.Dead(2));
    w.PauseAll(false);
    EXPECT_EQ(w.FramesUntilDead(2), 21);
    EXPECT_FALSE(w.Shown(2));
    EXPECT_FALSE(w.Solid(2));
    EXPECT_FALSE(w.Trail(2).enabled());
}

TEST(OutOfArenaDeath, ReenteringBeforeTheGraceTimeCostsNothingAndTheNextExitCountsFromZero) {
    Match w;
    w.Place(2, kOutside);
    w.Step(25);
    w.Place(2, kSpawn[1]);
    w.Step(1);
    EXPECT_EQ(w.log.Count("Mapenter"), 5) << "four at the start, one now";
    EXPECT_FALSE(P::death(w.A(2)));
    EXPECT_FLOAT_EQ(P::deathTimer(w.A(2)), 0);
    EXPECT_FALSE(w.Dead(2));
    w.Place(2, kOutside);
    w.Step(1);
    EXPECT_EQ(w.FramesUntilDead(2), 31);
}

TEST(OutOfArenaDeath, OnlyFlagModeLetsTheLastAvatarStandingDieOutside) {
    for (float mode : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(mode);
        MatchOptions o = Damped(mode);
        o.avatarActive = {true, false, false, false};
        Match w(o);
        w.ref->isDeath = {false, true, true, true};
        w.Place(1, kOutside);
        w.Step(60);
        EXPECT_EQ(w.Dead(1), mode == 3.0f);
        EXPECT_EQ(w.Shown(1), mode != 3.0f);
        if (mode == 3.0f) continue;
        w.ref->isDeath[1] = false;  // someone else is back: the death counts at once
        w.Step(1);
        EXPECT_TRUE(w.Dead(1));
    }
}

TEST(OutOfArenaDeath, OnlySlotOnesHiddenBodyStopsMoving) {
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        Match w;
        w.Place(slot, kOutside);
        w.Step(1);
        w.body[static_cast<size_t>(slot - 1)]->SetVelocity({1, 0});
        EXPECT_EQ(w.FramesUntilDead(slot), 31);
        EXPECT_NEAR(w.Vel(slot).x, slot == 1 ? 0.0f : 1.0f, 1e-5);
    }
}

TEST(TrailDeath, SlotOneWaitsForItsHitProtectionTheOthersDieAtOnce) {
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        Match w(Damped(2));
        w.A(slot).TimerHit = 0.2f;
        w.A(slot).traildeath = true;
        w.Step(30);
        EXPECT_EQ(w.Dead(slot), slot != 1);
        EXPECT_EQ(w.A(slot).traildeath, slot == 1);
        EXPECT_FLOAT_EQ(w.A(slot).TimerHit, 0.2f) << "nothing counts it down in trail mode";
        w.A(slot).TimerHit = 0;
        w.Step(1);
        EXPECT_TRUE(w.Dead(slot));
        EXPECT_FALSE(w.A(slot).traildeath);
        EXPECT_FALSE(w.Shown(slot));
        EXPECT_FALSE(w.Solid(slot));
    }
}

// Each slot's spawn pose, and what the reset leaves: everything back, entries cleared.
TEST(RoundReset, BannerBeforeGoHoldsEveryAvatarAtItsSpawnPose) {
    const std::array<float, 4> spawnAngle{-45, 45, 135, -135};
    Match w;
    for (auto* a : w.av) a->traildeath = true;
    w.Step(1);
    ASSERT_TRUE(w.Dead(1) && w.Dead(4));
    for (int s = 1; s <= 4; ++s) {
        const auto i = static_cast<size_t>(s - 1);
        w.Place(s, {1.5f * static_cast<float>(s), 0});
        w.body[i]->SetVelocity({2, 1});
        w.obj[i]->SetRotation(10);
        w.ref->restart[i] = true;
    }
    w.banner->all = true;
    w.Trail(1).SetEnabled(true);
    w.Step(1);
    for (int s = 1; s <= 4; ++s) {
        SCOPED_TRACE(s);
        const auto i = static_cast<size_t>(s - 1);
        EXPECT_FLOAT_EQ(w.Pos(s).x, kSpawn[i].x);
        EXPECT_FLOAT_EQ(w.Pos(s).y, kSpawn[i].y);
        EXPECT_FLOAT_EQ(w.Rot(s), spawnAngle[i]);
        EXPECT_FLOAT_EQ(w.A(s).vitesseRotationj1, spawnAngle[i]);
        EXPECT_FLOAT_EQ(P::angle(w.A(s)), spawnAngle[i]);
        EXPECT_FLOAT_EQ(P::rotationVitesse(w.A(s)), 1);
        EXPECT_NEAR(w.Vel(s).x, 0, 1e-6);
        EXPECT_TRUE(w.Shown(s));
        EXPECT_TRUE(w.Solid(s));
        EXPECT_FALSE(w.Trail(s).enabled());
        EXPECT_FALSE(w.fx[i]->object().activeSelf());
        EXPECT_FALSE(w.Dead(s));
        EXPECT_FALSE(w.ref->restart[i]);
    }
}

TEST(RoundReset, GoPhaseReleasesTheAvatarsAndSpinsThemClockwiseEvenPaused) {
    Match w;
    w.A(1).TimerotationCD = 0;
    w.banner->all = true;
    w.Step(1);
    w.banner->turn = true;
    w.PauseAll(true);
    w.ref->restart[0] = true;
    w.Place(1, {1, 0});
    const float start = w.A(1).vitesseRotationj1;
    w.Step(10);
    EXPECT_FLOAT_EQ(w.Pos(1).x, 1) << "no reset during GO!, not even on a restart entry";
    EXPECT_TRUE(w.ref->restart[0]);
    EXPECT_LT(w.A(1).vitesseRotationj1, start);
    EXPECT_TRUE(P::rotationtruej1(w.A(1)));

    w.banner->all = w.banner->turn = false;
    w.PauseAll(false);
    w.Step(1);
    EXPECT_FLOAT_EQ(w.Pos(1).x, kSpawn[0].x) << "after the banner the restart entry still sends it back";
    EXPECT_FALSE(w.ref->restart[0]);
    const float after = w.A(1).vitesseRotationj1;
    w.Step(5);
    EXPECT_LT(w.A(1).vitesseRotationj1, after) << "and the spin goes on clockwise until the first thrust";
}

// After a death outside the area the reset puts the avatar back while `death` is still set: each
// frame re-registers and undoes the death until the physics reports it inside again.
TEST(RoundReset, AvatarDeadOutsideEndsEveryBannerFrameShownAndComesBackIn) {
    Match w;
    w.Place(2, kOutside);
    w.Step(1);
    ASSERT_EQ(w.FramesUntilDead(2), 31);
    const int enters = w.log.Count("Mapenter");
    w.banner->all = true;
    w.Step(1);
    EXPECT_FALSE(w.Dead(2));
    EXPECT_TRUE(w.Shown(2));
    EXPECT_EQ(w.log.Count("Mapenter"), enters + 1);
    EXPECT_FALSE(P::death(w.A(2)));
    w.banner->all = false;
    w.Step(60);
    EXPECT_FALSE(w.Dead(2));
}

TEST(LastSurvivor, DashHeldOffForFiveSecondsWhileThrustAndSpinGoOn) {
    Match w;
    w.A(1).TimerotationCD = 0;
    w.ref->isDeath = {false, true, true, true};
    w.Step(1);
    for (int i = 0; i < 20; ++i) {
        w.Release(1, {1, 0});
        w.Step(1);
        EXPECT_FALSE(w.joy[0]->dash);
        EXPECT_FLOAT_EQ(P::DashTimer(w.A(1)), 5);
    }
    EXPECT_NEAR(w.Vel(1).x, 0, 1e-6) << "no dash";
    EXPECT_NE(w.A(1).vitesseRotationj1, 0) << "spinning";
    w.joy[0]->avance = true;
    w.Step(1);
    EXPECT_GT(w.Vel(1).Length(), 0) << "thrusting";
    w.joy[0]->avance = false;

    w.ref->isDeath = {false, false, true, true};
    w.Step(100);
    EXPECT_GT(P::DashTimer(w.A(1)), 3) << "the rest of the hold is waited out";
    w.Release(1, {1, 0});
    w.Step(1);
    EXPECT_FALSE(w.joy[0]->dash);
}

}  // namespace
