/*
 * Steps a flag-mode match (mode 3) frame by frame and checks who holds the flag, how death and
 * respawn are timed, and how carrying changes an avatar's size and push. The tests write avatar
 * fields, positions, pause and banner signals directly, step the scene, then read the avatars and
 * the referee's arrays. Slots count from 1 but the arrays from 0, so slot 3 is drapeaujoueur[2].
 * Frame counts are exact: a step added before an expectation shifts its number.
 */
#include "scripts/avatars/match_fixture.h"

namespace {

using engine::Vec2;
using testing_support::kDt;
using testing_support::kSpawn;
using testing_support::MatchFixture;
using testing_support::MatchOptions;
using testing_support::P;

// Must equal the position MatchFixture::Build gives the flag, since tests place avatars here to
// touch it.
constexpr Vec2 kFlagAt{1, 2.15f};

struct Flag : MatchFixture {
    // Flag mode pushes avatars constantly, so the default damping of 50 holds a push of 21 to
    // roughly 21 / 50 = 0.42 units per second and they stay near where Place puts them.
    explicit Flag(float damping = 50) {
        MatchOptions o;
        o.mode = 3;
        o.flag = true;
        o.damping = damping;
        Build(o);
        Step(1);
    }
    bool Carries(int slot) { return A(slot).drapeau; }
    // Frames, from now, for which `still` holds.
    template <class F>
    int FramesWhile(F still, int limit = 400) {
        int n = 0;
        // The condition is tested before stepping, so one that is already false gives 0. The limit
        // turns a condition that never ends into a wrong count instead of a hang.
        while (still() && n < limit) {
            Step(1);
            ++n;
        }
        return n;
    }
};

TEST(FlagMode, PickUpTakesTheFlagOutOfTheArenaAndOnlyOneAvatarGetsIt) {
    Flag w;
    // Both reach it in the same step without touching each other.
    w.Place(1, {kFlagAt.x - 0.45f, kFlagAt.y});
    // At scale 0.55 an avatar's radius is 0.275. The flag, of radius 0.3, is 0.45 away and within
    // the reach of 0.575, while the avatars are 0.9 apart and need 0.55 to touch, so no bump can
    // move the flag.
    w.Place(2, {kFlagAt.x + 0.45f, kFlagAt.y});
    w.Step(1);
    EXPECT_NE(w.Carries(1), w.Carries(2));
    EXPECT_FALSE(w.flag->activeSelf());
    w.Step(1);
    const int carrier = w.Carries(1) ? 1 : 2;
    EXPECT_TRUE(w.ref->drapeaujoueur[static_cast<size_t>(carrier - 1)]);
    // 2 - carrier is the other avatar's index: 1 for carrier 1, 0 for carrier 2.
    EXPECT_FALSE(w.ref->drapeaujoueur[static_cast<size_t>(2 - carrier)]);
}

TEST(FlagMode, BumpStealsTheFlagAndProtectsTheThiefForATenthOfASecond) {
    Flag w;
    w.A(2).drapeau = true;
    w.Bump(2, 1);
    EXPECT_TRUE(w.Carries(1));
    EXPECT_FALSE(w.Carries(2));
    EXPECT_NEAR(w.A(1).TimerHit, 0.1f - kDt, 1e-5) << "set to 0.1, then counted down 1 per second";

    w.Bump(1, 2);
    EXPECT_TRUE(w.Carries(1)) << "no taking it straight back";
    // Bump takes two steps, so with these four 7 frames have been counted since the theft: 0.1 -
    // 7/60 is just below 0.
    w.Step(4);
    ASSERT_LE(w.A(1).TimerHit, 0);
    w.Bump(1, 2);
    EXPECT_TRUE(w.Carries(2)) << "once the protection is over";
    EXPECT_FALSE(w.Carries(1));
}

TEST(FlagMode, BumpsMoveNoFlagInTheOtherModes) {
    for (float mode : {1.0f, 2.0f}) {
        SCOPED_TRACE(mode);
        MatchOptions o;
        o.mode = mode;
        o.damping = 50;
        MatchFixture w;
        w.Build(o);
        w.Step(1);
        w.A(2).drapeau = true;
        w.Bump(2, 1);
        EXPECT_TRUE(w.A(2).drapeau);
        EXPECT_FALSE(w.A(1).drapeau);
    }
}

TEST(FlagMode, CarrierDyingOutsideDropsTheFlagBackInPlay) {
    Flag w;
    w.Place(3, kFlagAt);
    w.Step(2);
    ASSERT_TRUE(w.Carries(3));
    // Well outside the "Map" area, whose radius is 8.
    w.Place(3, {20, 0});
    w.FramesWhile([&] { return !w.Dead(3); });
    EXPECT_FALSE(w.Carries(3));
    EXPECT_TRUE(w.flag->activeSelf());
    EXPECT_FLOAT_EQ(w.flag->position().x, 1);
    EXPECT_FLOAT_EQ(w.flag->position().y, 2.15f);
    w.Step(1);
    EXPECT_FALSE(w.ref->drapeaujoueur[2]);

    w.A(4).drapeau = true;
    w.A(4).traildeath = true;
    w.Step(2);
    EXPECT_TRUE(w.Dead(4));
    EXPECT_TRUE(w.Carries(4)) << "a trail death keeps the flag";
    EXPECT_TRUE(w.ref->drapeaujoueur[3]);
}

// Dead in frame D: hidden until respawnTime passes 1 (shown in frame D + 61), held at the
// spawn until it passes 2 (released in frame D + 121).
TEST(FlagMode, DeadAvatarStaysHiddenASecondIsHeldAtItsSpawnASecondThenPlays) {
    Flag w;
    w.Place(2, {0, 0});
    w.A(2).traildeath = true;
    w.Step(1);
    ASSERT_TRUE(w.Dead(2));
    EXPECT_EQ(w.FramesWhile([&] { return !w.Shown(2); }), 61);
    EXPECT_TRUE(w.Solid(2));
    int held = 0;
    while (w.Dead(2) && held < 200) {
        EXPECT_FLOAT_EQ(w.Pos(2).x, kSpawn[1].x);
        EXPECT_FLOAT_EQ(w.Pos(2).y, kSpawn[1].y);
        // Nothing turned the avatar at build time, so 45 comes from the respawn; it faces the
        // centre from (3, -3).
        EXPECT_FLOAT_EQ(w.Rot(2), 45);
        EXPECT_NEAR(w.Vel(2).Length(), 0, 1e-6);
        w.Step(1);
        ++held;
    }
    EXPECT_EQ(held, 60);
    EXPECT_FLOAT_EQ(P::respawnTime(w.A(2)), 0);
    EXPECT_FALSE(P::death(w.A(2)));
    w.Step(10);
    EXPECT_GT(w.Vel(2).Length(), 0) << "pushed again";
}

TEST(FlagMode, PauseDuringTheHiddenSecondKeepsTheAvatarHidden) {
    Flag w;
    w.A(1).traildeath = true;
    w.Step(30);
    w.PauseAll(true);
    w.Step(200);
    EXPECT_FALSE(w.Shown(1));
    w.PauseAll(false);
    // 61 - 29 = 32, so the 200 paused frames added nothing.
    EXPECT_EQ(w.FramesWhile([&] { return !w.Shown(1); }), 32) << "29 frames were counted before the pause";
}

// The round reset used to leave the respawn timer where it was, so the next death hid the
// avatar for less than a second.
TEST(FlagMode, RoundResetDuringARespawnGivesTheNextDeathItsWholeRespawn) {
    for (bool byBanner : {false, true}) {
        SCOPED_TRACE(byBanner ? "banner" : "restart entry");
        Flag w;
        w.A(1).traildeath = true;
        w.Step(1 + 80);  // hidden, then 20 frames into the held second
        ASSERT_TRUE(w.Dead(1));
        if (byBanner)
            w.banner->all = true;
        else
            w.ref->restart[0] = true;
        w.Step(1);
        w.banner->all = false;
        ASSERT_FALSE(w.Dead(1));
        EXPECT_FLOAT_EQ(P::respawnTime(w.A(1)), 0);
        w.Step(20);
        w.A(1).traildeath = true;
        w.Step(1);
        // Time left over from the interrupted respawn would make this count shorter than 61.
        EXPECT_EQ(w.FramesWhile([&] { return !w.Shown(1); }), 61);
        EXPECT_EQ(w.FramesWhile([&] { return w.Dead(1); }), 60);
    }
}

TEST(FlagMode, CarrierIsDrawnLargerAtOnceAndSlowedOneFrameLater) {
    Flag w(0);
    auto speedStep = [&] {
        const float before = w.Vel(1).y;  // slot 1 faces up
        w.Step(1);
        // With mass 1 and no damping, the velocity gained per second equals the force applied.
        return (w.Vel(1).y - before) / kDt;
    };
    EXPECT_NEAR(speedStep(), 21, 1e-2);
    w.A(1).drapeau = true;
    EXPECT_NEAR(speedStep(), 21, 1e-2) << "still last frame's force";
    EXPECT_FLOAT_EQ(w.obj[0]->localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(w.obj[0]->localScale().y, 0.8f);
    EXPECT_NEAR(speedStep(), 16, 1e-2);
    w.A(1).drapeau = false;
    EXPECT_NEAR(speedStep(), 16, 1e-2);
    EXPECT_FLOAT_EQ(w.obj[0]->localScale().x, 0.55f);
    EXPECT_NEAR(speedStep(), 21, 1e-2);
    EXPECT_FLOAT_EQ(w.obj[0]->localScale().z, 1) << "z is kept";
}

TEST(FlagMode, HitProtectionCountsDownOnePerSecondEvenPaused) {
    Flag w;
    w.A(1).TimerHit = 1;
    w.PauseAll(true);
    w.Step(30);
    // 30 frames are half a second, so 1 falls to 0.5.
    EXPECT_NEAR(w.A(1).TimerHit, 0.5f, 1e-4);
}

}  // namespace
