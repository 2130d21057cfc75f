#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "joystick_fixture.h"
#include "scripts/joystick/dynamic_joystick_p1.h"
#include "scripts/joystick/fixed_joystick.h"
#include "scripts/joystick/floating_joystick.h"
#include "scripts/joystick/variable_joystick.h"

namespace {

using engine::Vec2;
using game::AxisOptions;
using joystick_testing::ExpectNear;

class JoystickTest : public joystick_testing::JoystickFixture {
protected:
    static constexpr Vec2 kCentre{300, 200};
    static Vec2 At(Vec2 radii) { return kCentre + radii * kRadius; }

    // A stick whose ring stays centred on its touch area, started.
    game::FixedJoystick& Fixed(float range = 1, float dead = 0, AxisOptions axes = AxisOptions::Both) {
        game::FixedJoystick& j = MakeStick<game::FixedJoystick>(stick, kCentre);
        j.Configure(stick.ring, stick.knob, range, dead, axes);
        Step();
        return j;
    }

    Stick stick;
};

// One press and release per row, measured from a ring of radius 100 that stays in place.
TEST_F(JoystickTest, DeadZoneLengthLimitAndHandleRange) {
    struct Case {
        const char* what;
        float dead, range;
        Vec2 touch;  // in ring radii from the centre
        Vec2 input;
    };
    const Case cases[] = {
        {"inside the dead zone", 0.2f, 1, {0.09f, 0.12f}, {0, 0}},
        {"outside the dead zone", 0.2f, 1, {0.3f, -0.4f}, {0.3f, -0.4f}},
        {"beyond the ring", 0.2f, 1, {1.8f, 2.4f}, {0.6f, 0.8f}},
        {"tap at the rim", 0, 1, {-1, 0}, {-1, 0}},
        {"short handle", 0, 0.5f, {0, 3}, {0, 1}},
        {"long handle", 0, 1.5f, {0.4f, 0}, {0.4f, 0}},
        {"negative scene values", -0.2f, -2, {0.15f, 0}, {0, 0}},
        {"negative scene values", -0.2f, -2, {-3, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewScene();
        game::Joystick& j = Fixed(c.range, c.dead);
        EXPECT_FLOAT_EQ(j.DeadZone(), std::fabs(c.dead));
        EXPECT_FLOAT_EQ(j.HandleRange(), std::fabs(c.range));

        Down(j, At(c.touch));
        EXPECT_TRUE(j.avance && j.ok);
        ExpectNear(j.input, c.input);
        EXPECT_LE(j.input.Length(), 1.0f + 1e-6f);
        // The knob stops at range x radius from the centre.
        ExpectNear(KnobOffset(stick), c.input * kRadius * std::fabs(c.range), 0.01f);

        Up(j, At(c.touch));
        EXPECT_FALSE(j.avance || j.ok);
        EXPECT_TRUE(j.dash) << "every release raises a dash request";
        ExpectNear(j.dashdir, c.input);
        EXPECT_EQ(j.input, Vec2{});
        EXPECT_EQ(KnobOffset(stick), Vec2{});
    }
}

TEST_F(JoystickTest, PropertyWritersStoreMagnitudes) {
    game::FixedJoystick& j = Fixed();
    j.SetHandleRange(-2);
    j.SetDeadZone(-0.3f);
    EXPECT_FLOAT_EQ(j.HandleRange(), 2);
    EXPECT_FLOAT_EQ(j.DeadZone(), 0.3f);
    j.SetAxisOptions(AxisOptions::Vertical);
    j.SetSnapX(true);
    EXPECT_EQ(j.GetAxisOptions(), AxisOptions::Vertical);
    EXPECT_TRUE(j.SnapX());
    EXPECT_FALSE(j.SnapY());
}

TEST_F(JoystickTest, AxisOptionsRestrictInputAndDashdir) {
    struct Case {
        AxisOptions axes;
        float dead;
        Vec2 press, drag;  // radii
        Vec2 input;        // after the drag
    };
    const Case cases[] = {
        {AxisOptions::Horizontal, 0, {0.1f, 0.9f}, {0.5f, 0.8f}, {0.5f, 0}},
        {AxisOptions::Horizontal, 0, {0, 0}, {-2, 1}, {-1, 0}},
        // The dead zone is judged on |x| alone.
        {AxisOptions::Horizontal, 0.2f, {0.5f, 0}, {0.1f, 0.9f}, {0, 0}},
        {AxisOptions::Vertical, 0, {0.9f, 0}, {0.8f, -0.5f}, {0, -0.5f}},
        {AxisOptions::Vertical, 0.2f, {0, 0.5f}, {0.9f, 0.1f}, {0, 0}},
        {AxisOptions::Both, 0.2f, {0, 0}, {0.9f, 0.1f}, {0.9f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "axes " << static_cast<int>(c.axes) << " drag " << c.drag.x << "," << c.drag.y);
        NewScene();
        game::Joystick& j = Fixed(1, c.dead, c.axes);
        Down(j, At(c.press));
        if (c.axes == AxisOptions::Horizontal) {
            EXPECT_EQ(j.input.y, 0);
        }
        if (c.axes == AxisOptions::Vertical) {
            EXPECT_EQ(j.input.x, 0);
        }
        Move(j, At(c.drag));
        ExpectNear(j.input, c.input);
        Up(j, At(c.drag));
        ExpectNear(j.dashdir, c.input);
        if (c.axes == AxisOptions::Horizontal) {
            EXPECT_EQ(j.dashdir.y, 0);
        }
        if (c.axes == AxisOptions::Vertical) {
            EXPECT_EQ(j.dashdir.x, 0);
        }
    }
}

// The snap reads the angle of the whole deflection from straight up.
TEST_F(JoystickTest, SnappingFollowsTheAngleOfTheWholeDeflection) {
    struct Case {
        AxisOptions axes;
        float degrees;  // from straight up, towards +x
        float length;
        float horizontal, vertical;  // snapped on both axes
    };
    const Case cases[] = {
        {AxisOptions::Both, 0, 0.5f, 0, 1},
        {AxisOptions::Both, 20, 0.5f, 0, 1},
        {AxisOptions::Both, 22.5f, 0.5f, 1, 1},
        {AxisOptions::Both, -22.5f, 0.5f, -1, 1},
        {AxisOptions::Both, 67.5f, 1, 1, 1},
        {AxisOptions::Both, 80, 1, 1, 0},
        {AxisOptions::Both, -100, 1, -1, 0},
        {AxisOptions::Both, 112.5f, 1, 1, -1},
        {AxisOptions::Both, 157.5f, 0.3f, 1, -1},
        {AxisOptions::Both, -157.5f, 0.3f, -1, -1},
        {AxisOptions::Both, 160, 0.3f, 0, -1},
        {AxisOptions::Both, 180, 0.3f, 0, -1},
        {AxisOptions::Both, 0, 0, 0, 0},
        // With one axis only any non-zero value snaps to its sign.
        {AxisOptions::Horizontal, 10, 0.05f, 1, 1},
        {AxisOptions::Vertical, -95, 0.2f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axes " << static_cast<int>(c.axes) << " at " << c.degrees);
        NewScene();
        game::Joystick& j = Fixed(1, 0, c.axes);
        float r = c.degrees / engine::kDegPerRad;
        j.input = Vec2{std::sin(r), std::cos(r)} * c.length;
        ExpectNear({j.Horizontal(), j.Vertical()}, j.input, 1e-6f);
        j.SetSnapX(true);
        j.SetSnapY(true);
        EXPECT_EQ(j.Horizontal(), c.horizontal);
        EXPECT_EQ(j.Vertical(), c.vertical);
        EXPECT_EQ(j.Direction(), (Vec2{c.horizontal, c.vertical}));
    }
}

TEST_F(JoystickTest, DashRequestIsRaisedByEveryReleaseAndClearedOnlyByTheReader) {
    game::Joystick& j = Fixed();
    Down(j, At({1, 0}));
    Move(j, At({0, 0.7f}));
    Up(j, At({0, 0.7f}));
    ASSERT_TRUE(j.dash);
    ExpectNear(j.dashdir, {0, 0.7f});

    // A second release before the reader acted overwrites the direction; one request stays pending.
    Down(j, At({-0.5f, 0}));
    EXPECT_TRUE(j.dash) << "a press does not clear the request";
    Up(j, At({-0.5f, 0}));
    EXPECT_TRUE(j.dash);
    ExpectNear(j.dashdir, {-0.5f, 0});

    j.dash = false;  // the reader consumes it
    Step(3);
    EXPECT_FALSE(j.dash);
    ExpectNear(j.dashdir, {-0.5f, 0});  // the last release's direction is kept
}

TEST_F(JoystickTest, TimerDashCountsThePressInFrameSteps) {
    const float dt = 1.0f / 60.0f;
    game::Joystick& j = Fixed();
    Step(5);
    EXPECT_EQ(j.TimerDash, 0);
    Down(j, At({0.5f, 0}));
    Step(6);
    EXPECT_NEAR(j.TimerDash, 6 * dt, 1e-5);
    Move(j, At({0.2f, 0.2f}));
    Step(4);
    EXPECT_NEAR(j.TimerDash, 10 * dt, 1e-5) << "a drag does not restart the count";
    Up(j, At({0.2f, 0.2f}));
    Step();
    EXPECT_EQ(j.TimerDash, 0);
    Down(j, At({0.5f, 0}));
    Step(2);
    EXPECT_NEAR(j.TimerDash, 2 * dt, 1e-5) << "the next press counts from 0";
}

// Without a canvas the stick cannot measure a deflection, yet its press and release signals work
// and nothing fails; the same holds for a stick whose ring and knob the scene left out.
TEST_F(JoystickTest, StickWithoutCanvasOrRingStillSignalsPressAndRelease) {
    using Maker = std::function<game::Joystick&(engine::Object&)>;
    auto variable = [](game::JoystickType type) {
        return Maker([type](engine::Object& o) -> game::Joystick& {
            auto& j = o.AddScript<game::VariableJoystick>();
            j.Configure(type);
            return j;
        });
    };
    struct Case {
        const char* kind;
        Maker make;
    };
    const Case kinds[] = {
        {"fixed", [](engine::Object& o) -> game::Joystick& { return o.AddScript<game::FixedJoystick>(); }},
        {"floating",
         [](engine::Object& o) -> game::Joystick& { return o.AddScript<game::FloatingJoystick>(); }},
        {"dynamic p1",
         [](engine::Object& o) -> game::Joystick& { return o.AddScript<game::DynamicJoystickP1>(); }},
        {"variable fixed", variable(game::JoystickType::Fixed)},
        {"variable floating", variable(game::JoystickType::Floating)},
        {"variable dynamic", variable(game::JoystickType::Dynamic)},
    };
    for (bool inCanvas : {false, true}) {
        for (const Case& k : kinds) {
            SCOPED_TRACE(testing::Message() << k.kind << (inCanvas ? " without ring" : " without canvas"));
            NewScene();
            log.ClearCapture();
            Stick s;
            if (inCanvas) {
                s.area =
                    &game::ui::Rect(CanvasObject(), "bare", game::ui::Anchor::At(0, 0), kCentre, kAreaSize);
            } else {
                engine::Object& loose = scene().CreateObject("loose");
                loose.AddComponent<engine::RectTransform>();
                s = MakeRects(kCentre, {}, &loose);
            }
            game::Joystick& j = k.make(*s.area);
            if (!inCanvas) j.Configure(s.ring, s.knob);
            Step();
            EXPECT_EQ(log.Count("The Joystick is not placed inside a canvas"), inCanvas ? 0 : 1);

            Down(j, At({0.8f, 0}));
            EXPECT_TRUE(j.avance && j.ok);
            Move(j, At({1.5f, 1}));
            EXPECT_EQ(j.input, Vec2{});
            Step(2);
            EXPECT_GT(j.TimerDash, 0);
            Up(j, At({1.5f, 1}));
            EXPECT_FALSE(j.avance || j.ok);
            EXPECT_TRUE(j.dash);
            EXPECT_EQ(j.dashdir, Vec2{});
            if (s.knob) {
                EXPECT_EQ(KnobOffset(s), Vec2{});
            }
            Step();
        }
    }
}

}  // namespace
