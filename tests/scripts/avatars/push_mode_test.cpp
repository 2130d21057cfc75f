/*
 * Checks push-mode control: dashes with their dead zone, duration and cooldown, the ready
 * indicator, the idle spin, thrust, hit protection and pause. A test sets a request on the
 * joystick object, steps the scene and reads velocity, heading and the avatar's private timers
 * through P. The bodies have mass 1 and no damping, so velocity keeps the sum of the impulses and
 * forces given, and a dash can be measured from it. Durations are mostly chosen between two frame
 * boundaries, so rounding in the summed frame times cannot change a count.
 */
#include <functional>
#include <string>
#include <vector>

#include "scripts/avatars/match_fixture.h"

namespace {

using engine::Vec2;
using testing_support::kDt;
using testing_support::kNo;
using testing_support::kOk;
using testing_support::MatchFixture;
using testing_support::MatchOptions;
using testing_support::P;

// A fresh push-mode match per table row; the banner has ended.
struct Push : MatchFixture {
    Push() {
        Build();
        // The spin would otherwise change headings, and with them the direction of a thrust.
        for (auto* a : av) a->TimerotationCD = 100;  // no spin unless a test wants one
        Step(1);
    }
    // Runs a dash to its end and returns the number of frames that gave an impulse.
    int RunDash(int slot, Vec2 dir) {
        Release(slot, dir);
        int frames = 0;
        // The avatar clears the request itself when the dash is over, which is what ends this
        // loop. The cap stops a request that is never cleared from hanging the test.
        while (joy[static_cast<size_t>(slot - 1)]->dash && frames < 1000) {
            Step(1);
            ++frames;
        }
        return frames - 1;  // the last frame ends the dash without an impulse
    }
};

TEST(PushMode, DeadZoneDropsTapsAndDashesFromTheBoundaryOn) {
    struct Case {
        Vec2 dir;
        bool dashes;
    };
    // The dead zone is a square, not a circle: a release is dropped when both components are below
    // 0.4 in size. So (0.39, 0.39), of length about 0.55, is dropped while (0.4, 0) dashes, and
    // one large component is enough, as in (0.1, -0.9).
    const Case cases[] = {
        {{0, 0}, false},           {{0.39f, 0.39f}, false}, {{-0.39f, 0.39f}, false},
        {{0.39f, -0.399f}, false}, {{0.4f, 0}, true},       {{-0.4f, 0}, true},
        {{0, 0.4f}, true},         {{0, -0.4f}, true},      {{0.1f, -0.9f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dir.x) + "," + std::to_string(c.dir.y));
        Push w;
        // A short indicator time, so the sprite is already kOk after the five frames run before
        // the release and a reset would be seen.
        for (auto* a : w.av) a->DashTimerCd = 0.05f;
        w.Step(4);
        ASSERT_EQ(w.indicator[0]->sprite, kOk);
        // A drift that tells the two outcomes apart: a tap keeps the 0.5, while a dash of (0.4, 0)
        // must give 0.8 and not 1.3.
        w.body[0]->SetVelocity({0.5f, 0});
        w.Release(1, c.dir);
        w.Step(1);
        if (c.dashes) {
            EXPECT_NEAR(w.Vel(1).x, 2 * c.dir.x, 1e-4) << "velocity zeroed, then one impulse of 2 x dir";
            EXPECT_NEAR(w.Vel(1).y, 2 * c.dir.y, 1e-4);
            EXPECT_TRUE(w.joy[0]->dash) << "the request stays set for the whole dash";
            EXPECT_FLOAT_EQ(w.Rot(1), engine::AngleFromDirection(c.dir));
        } else {
            EXPECT_FALSE(w.joy[0]->dash);
            EXPECT_NEAR(w.Vel(1).x, 0.5f, 1e-5) << "a tap leaves the velocity alone";
            EXPECT_FLOAT_EQ(P::DashTimer(w.A(1)), 0) << "no cooldown";
            // One more frame, because a restarted indicator count would only show in the sprite
            // once the dash is no longer being handled.
            w.Step(1);
            EXPECT_EQ(w.indicator[0]->sprite, kOk) << "the indicator is not reset";
        }
    }
}

TEST(PushMode, DashGivesOneImpulsePerFrameUntilItsDurationPassesThenCoolsDown) {
    struct Case {
        float TimerDashCd;
        int impulses;
    };
    // Impulses go on until the counted time passes TimerDashCd. 0.04 s is 2.4 frames, so the third
    // frame is the last to push; 0.09 s is 5.4 frames and gives six. A duration of 0 still gives
    // one.
    for (const Case c : {Case{0, 1}, Case{0.04f, 3}, Case{0.09f, 6}}) {
        SCOPED_TRACE(c.TimerDashCd);
        Push w;
        w.A(2).TimerDashCd = c.TimerDashCd;
        // Sideways to the dash, so any of it left afterwards shows that the velocity was not
        // zeroed first.
        w.body[1]->SetVelocity({0, 3});
        EXPECT_EQ(w.RunDash(2, {1, 0}), c.impulses);
        EXPECT_NEAR(w.Vel(2).x, 2.0f * static_cast<float>(c.impulses), 1e-3);
        EXPECT_NEAR(w.Vel(2).y, 0, 1e-5) << "the first frame zeroed the velocity";
        // The frame that ends the dash loads the full cooldown, and no frame has counted it down
        // yet.
        EXPECT_FLOAT_EQ(P::DashTimer(w.A(2)), w.A(2).DashTimerCd);
        EXPECT_FLOAT_EQ(P::TimerDash(w.A(2)), 0);
        EXPECT_FALSE(P::dashrbzero(w.A(2)));
        EXPECT_TRUE(P::rotationtruej1(w.A(2))) << "the spin resumes after a dash";
    }
}

TEST(PushMode, ReleasesDuringCooldownOrBannerAreDroppedNotKept) {
    Push w;
    w.RunDash(1, {1, 0});
    const Vec2 v = w.Vel(1);
    w.Release(1, {0, 1});
    w.Step(1);
    EXPECT_FALSE(w.joy[0]->dash) << "dropped during the cooldown";
    EXPECT_NEAR(w.Vel(1).x, v.x, 1e-5);
    // With the step above this makes 62 frames, enough to outlast the cooldown of 1 s. A stored
    // request would have dashed upward by now.
    w.Step(61);
    EXPECT_LE(P::DashTimer(w.A(1)), 0);
    EXPECT_NEAR(w.Vel(1).y, 0, 1e-5) << "and not kept for later";

    w.banner->all = true;
    w.Release(1, {0, 1});
    w.Step(1);
    EXPECT_FALSE(w.joy[0]->dash) << "dropped while the banner runs";
    w.banner->all = false;
    // Frames without the banner, in which a request that had been kept would start its dash.
    w.Step(3);
    EXPECT_NEAR(w.Vel(1).y, 0, 1e-5);

    w.Release(1, {0, 1});
    w.Step(1);
    EXPECT_NEAR(w.Vel(1).y, 2, 1e-4) << "a fresh release after both dashes";
}

// A dash whose request is taken away before it ends must not leave a half-done dash behind:
// the next dash zeroes the velocity again and gets all of its impulses.
TEST(PushMode, DashCutShortEndsCleanlyAndTheNextDashIsWhole) {
    struct Case {
        const char* name;
        // cut interrupts the running dash; resume brings the match back to a state where a new
        // dash is accepted.
        std::function<void(Push&)> cut;
        std::function<void(Push&)> resume;
        bool holdSetsCooldown;  // the hold itself sets DashTimer to 5
        bool resetsSpin;        // the banner's round reset sets the spin factor itself
    };
    const Case cases[] = {
        {"the banner starts", [](Push& w) { w.banner->all = true; }, [](Push& w) { w.banner->all = false; },
         false, true},
        {"the last-survivor hold",
         [](Push& w) {
             // Leaves slot 1 as the only one alive, which starts the hold.
             w.ref->isDeath = {false, true, true, true};
         },
         [](Push& w) {
             w.ref->isDeath = {false, false, false, false};
             // 5 s are 300 frames; the extra one makes sure DashTimer has run out, or the next
             // release would be dropped.
             w.Step(301);  // the 5 s hold
         },
         true, false},
        {"a new release inside the dead zone",
         [](Push& w) {
             // Only the direction changes and the request stays set, so this row passes only if
             // the dead zone is tested during a dash as well as at its start.
             w.joy[0]->dashdir = {0.1f, 0.1f};
         },
         [](Push&) {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push w;
        w.A(1).TimerDashCd = 0.09f;  // six impulses
        const float factor = P::rotationVitesse(w.A(1));
        w.Release(1, {1, 0});
        w.Step(2);
        // Confirms that the dash is under way, two of its six impulses given, before it is cut.
        ASSERT_TRUE(P::dashrbzero(w.A(1)));
        c.cut(w);
        w.Step(1);
        EXPECT_FALSE(w.joy[0]->dash);
        EXPECT_FLOAT_EQ(P::TimerDash(w.A(1)), 0);
        EXPECT_FALSE(P::dashrbzero(w.A(1)));
        // A dash that runs to its end loads DashTimerCd here; one that is cut must not.
        EXPECT_FLOAT_EQ(P::DashTimer(w.A(1)), c.holdSetsCooldown ? 5.0f : 0.0f)
            << "no cooldown of the dash's own";
        if (!c.resetsSpin) {
            EXPECT_FLOAT_EQ(P::rotationVitesse(w.A(1)), factor) << "the spin factor is left alone";
            // Unlike a completed dash, a cut one does not switch the spin back on.
            EXPECT_FALSE(P::rotationtruej1(w.A(1)));
        }
        c.resume(w);
        // Replaces what the first dash left with a sideways drift. If the two counted frames had
        // been kept, only four impulses would follow; if the zeroing flag had been kept, the drift
        // would survive.
        w.body[0]->SetVelocity({0, 1});
        EXPECT_EQ(w.RunDash(1, {1, 0}), 6);
        EXPECT_NEAR(w.Vel(1).x, 12, 1e-3);
        EXPECT_NEAR(w.Vel(1).y, 0, 1e-5);
    }
}

TEST(PushMode, IndicatorShowsReadyTheFrameAfterTheCooldownTimeHasBeenCounted) {
    Push w;  // one frame already stepped
    // 0.09 s is 5.4 frames, so the count reaches it in frame 6: the one from the constructor plus
    // the five below.
    for (auto* a : w.av) a->DashTimerCd = 0.09f;
    w.Step(5);
    EXPECT_EQ(w.indicator[0]->sprite, kNo) << "frame 6 reaches the time and still shows not ready";
    w.Step(1);
    EXPECT_EQ(w.indicator[0]->sprite, kOk);
    // The indicator keeps a count of its own, separate from the DashTimer that blocks dashes, so a
    // not-ready picture at the start does not mean a dash would be refused.
    EXPECT_FLOAT_EQ(P::DashTimer(w.A(1)), 0) << "the first dash was available all along";

    w.A(1).TimerDashCd = 0.05f;
    w.Release(1, {1, 0});
    w.Step(1);
    EXPECT_EQ(w.indicator[0]->sprite, kOk) << "not touched during the dash";
    while (w.joy[0]->dash) w.Step(1);
    w.Step(1);
    EXPECT_EQ(w.indicator[0]->sprite, kNo) << "counting again once the dash ended";
}

TEST(PushMode, SpinRampsToFactorTwoAndAlternatesAfterEachThrust) {
    Push w;
    w.A(1).TimerotationCD = 0;
    float prev = w.A(1).vitesseRotationj1;
    bool turned = false;
    for (int i = 0; i < 120; ++i) {
        w.Step(1);
        EXPECT_LE(P::rotationVitesse(w.A(1)), 2.0f);
        // Without this the clockwise check in the loop would also pass for an avatar that never
        // turns.
        if (w.A(1).vitesseRotationj1 != prev) turned = true;
        EXPECT_LE(w.A(1).vitesseRotationj1, prev) << "the first idle spin turns clockwise";
        prev = w.A(1).vitesseRotationj1;
    }
    ASSERT_TRUE(turned);
    EXPECT_FLOAT_EQ(P::rotationVitesse(w.A(1)), 2.0f);
    w.Step(1);
    // At the full factor of 2 this is 288 / 60 = 4.8 degrees in one frame.
    EXPECT_NEAR(prev - w.A(1).vitesseRotationj1, 288.0f * kDt, 1e-3) << "288 degrees per second";
    EXPECT_FLOAT_EQ(w.Rot(1), w.A(1).vitesseRotationj1) << "the body's object turns with it";

    w.joy[0]->avance = true;
    w.Step(1);
    // A thrust drops the factor from 2 to 0.4, so the next idle spin has to ramp up again.
    EXPECT_FLOAT_EQ(P::rotationVitesse(w.A(1)), 0.4f);
    w.joy[0]->avance = false;
    prev = w.A(1).vitesseRotationj1;
    w.Step(3);
    EXPECT_GT(w.A(1).vitesseRotationj1, prev) << "back to idle the spin turns the other way";
}

TEST(PushMode, ThrustKeyHDrivesSlotsOneThreeAndFourAndJDrivesSlotTwo) {
    struct Case {
        int key;
        std::array<bool, 4> thrusts;
    };
    for (const Case& c : {Case{engine::Key::H, {true, false, true, true}},
                          Case{engine::Key::J, {false, true, false, false}}}) {
        SCOPED_TRACE(c.key);
        Push w;
        w.Key(c.key, true);
        w.Step(1);
        for (int s = 1; s <= 4; ++s) {
            const bool on = c.thrusts[static_cast<size_t>(s - 1)];
            // Force 10 on mass 1 for one frame adds 10 / 60, about 0.167.
            EXPECT_NEAR(w.Vel(s).y, on ? 10 * kDt : 0, 1e-4) << "slot " << s;  // facing up, force 10
            EXPECT_EQ(w.Trail(s).enabled(), on) << "slot " << s;
        }
    }
}

TEST(PushMode, HitProtectionWithholdsTheForceButNotTheRestOfTheThrust) {
    Push w;
    // At 3 per second TimerHit loses 0.05 a frame: 0.04 is left after nine frames and -0.01 after
    // ten. Starting from 0.5 would land on 0 and leave the result to rounding.
    w.A(1).TimerHit = 0.49f;
    w.joy[0]->avance = true;
    w.Step(1);
    EXPECT_TRUE(w.Trail(1).enabled());
    EXPECT_FLOAT_EQ(P::rotationVitesse(w.A(1)), 0.4f);
    EXPECT_NEAR(w.Vel(1).y, 0, 1e-6);
    EXPECT_NEAR(w.A(1).TimerHit, 0.49f - 3 * kDt, 1e-5) << "3 per second";
    // Starts at 1 because the step above already ran one protected frame.
    int frames = 1;
    while (w.Vel(1).y == 0 && frames < 100) {
        w.Step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 10) << "pushed from the frame TimerHit reaches 0 or less";
    EXPECT_LE(w.A(1).TimerHit, 0);
}

TEST(PushMode, PauseStopsCooldownIndicatorDashAndSpinButNotHitTimerOrThrust) {
    for (bool turn : {false, true}) {
        SCOPED_TRACE(turn ? "banner GO! phase" : "banner ended");
        Push w;
        w.A(1).TimerotationCD = 0;
        w.RunDash(1, {1, 0});  // starts a cooldown and the spin
        // Leaves about 50 of the cooldown's 60 frames, so a cooldown that kept running under pause
        // would show.
        w.Step(10);
        w.banner->turn = turn;
        w.PauseAll(true);
        const float cooldown = P::DashTimer(w.A(1));
        const float heading = w.A(1).vitesseRotationj1;
        const engine::Sprite picture = w.indicator[0]->sprite;
        w.A(1).TimerHit = 1;
        w.Step(30);
        EXPECT_FLOAT_EQ(P::DashTimer(w.A(1)), cooldown);
        EXPECT_EQ(w.indicator[0]->sprite, picture);
        EXPECT_LE(w.A(1).TimerHit, 0) << "counts down while paused";
        // From 1 the timer reaches 0 in about 20 of the 30 frames. It then stops, at most one
        // frame's 0.05 below 0, instead of running on to -0.5.
        EXPECT_GT(w.A(1).TimerHit, -3 * kDt);
        if (turn)
            EXPECT_NE(w.A(1).vitesseRotationj1, heading) << "the GO! phase spins even while paused";
        else
            EXPECT_FLOAT_EQ(w.A(1).vitesseRotationj1, heading);

        w.banner->turn = false;
        w.PauseAll(false);
        // More than the 50 or so frames of cooldown still left; the release below would otherwise
        // be dropped.
        w.Step(70);  // the cooldown ends
        ASSERT_LE(P::DashTimer(w.A(1)), 0);
        w.PauseAll(true);
        w.Release(1, {0, 1});
        w.Step(5);
        EXPECT_TRUE(w.joy[0]->dash) << "a request waits out the pause";
        // The request is kept but untouched: the dash has not even zeroed the velocity.
        EXPECT_FALSE(P::dashrbzero(w.A(1)));
        w.joy[0]->avance = true;
        w.Step(1);
        EXPECT_TRUE(w.Trail(1).enabled()) << "the thrust branch runs while paused";
        w.joy[0]->avance = false;
        w.PauseAll(false);
        w.Step(1);
        EXPECT_TRUE(P::dashrbzero(w.A(1))) << "and the dash starts with the match";
    }
}

}  // namespace
