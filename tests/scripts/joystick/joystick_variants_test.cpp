#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "joystick_fixture.h"
#include "scripts/joystick/dynamic_joystick_p1.h"
#include "scripts/joystick/fixed_joystick.h"
#include "scripts/joystick/floating_joystick.h"
#include "scripts/joystick/variable_joystick.h"

namespace {

using engine::Vec2;
using game::JoystickType;
using joystick_testing::ExpectNear;

class JoystickVariantsTest : public joystick_testing::JoystickFixture {
protected:
    static constexpr Vec2 kCentre{300, 200};
    // Where the scene placed the ring, from the touch area's centre.
    static constexpr Vec2 kSceneRing{50, -30};
    // A press away from the ring's scene position, inside the touch area.
    static constexpr Vec2 kPress{220, 260};

    game::VariableJoystick& Variable(JoystickType type, float threshold = 1) {
        auto& j = MakeStick<game::VariableJoystick>(stick, kCentre, kSceneRing);
        j.Configure(type, threshold);
        Step();
        return j;
    }
    bool RingShown() const { return stick.ring->object().activeSelf(); }

    Stick stick;
};

TEST_F(JoystickVariantsTest, FixedRingStaysWhereTheScenePutItAndMeasuresFromThere) {
    game::VariableJoystick& j = Variable(JoystickType::Fixed);
    const Vec2 ring = kCentre + kSceneRing;
    EXPECT_TRUE(RingShown());
    ExpectNear(RingCentre(stick), ring);

    // A tap away from the centre reads at once, without any movement.
    Down(j, ring + Vec2{-0.5f, 0} * kRadius);
    ExpectNear(j.input, {-0.5f, 0});
    Up(j, ring + Vec2{-0.5f, 0} * kRadius);
    ExpectNear(j.dashdir, {-0.5f, 0});
    EXPECT_TRUE(RingShown());
    ExpectNear(RingCentre(stick), ring);
}

// The floating variable stick and the floating kind press alike: ring under the finger and shown,
// press signals raised, deflection measured from there.
TEST_F(JoystickVariantsTest, FloatingRingAppearsUnderTheFingerAndHidesOnRelease) {
    using Maker = std::function<game::Joystick&()>;
    struct Case {
        const char* kind;
        Maker make;
    };
    const Case kinds[] = {
        {"variable floating", [this]() -> game::Joystick& { return Variable(JoystickType::Floating); }},
        {"floating kind",
         [this]() -> game::Joystick& {
             auto& j = MakeStick<game::FloatingJoystick>(stick, kCentre, kSceneRing);
             Step();
             return j;
         }},
    };
    for (const Case& k : kinds) {
        SCOPED_TRACE(k.kind);
        NewScene();
        game::Joystick& j = k.make();
        EXPECT_FALSE(RingShown());

        Down(j, kPress);
        EXPECT_TRUE(RingShown());
        EXPECT_TRUE(j.avance && j.ok);
        ExpectNear(RingCentre(stick), kPress);
        ExpectNear(j.input, {0, 0});

        Move(j, kPress + Vec2{0, -0.6f} * kRadius);
        ExpectNear(j.input, {0, -0.6f});
        ExpectNear(RingCentre(stick), kPress);  // a floating ring does not follow

        Up(j, kPress + Vec2{0, -0.6f} * kRadius);
        EXPECT_FALSE(RingShown());
        EXPECT_FALSE(j.avance || j.ok);
        ExpectNear(j.dashdir, {0, -0.6f});

        // A tap without movement centres the ring on itself: a dash with no direction.
        const Vec2 tap = kCentre + Vec2{120, -90};
        Down(j, tap);
        ExpectNear(RingCentre(stick), tap);
        Up(j, tap);
        EXPECT_TRUE(j.dash);
        ExpectNear(j.dashdir, {0, 0});
    }
}

TEST_F(JoystickVariantsTest, DynamicRingFollowsTheFingerBeyondTheThreshold) {
    struct Case {
        float threshold;
        Vec2 drag;      // radii from the press
        Vec2 ringMove;  // radii
        Vec2 input;     // of that drag step, measured before the ring moved
    };
    const Case cases[] = {
        {1, {3, 0}, {2, 0}, {1, 0}},          {1, {1.2f, -1.6f}, {0.6f, -0.8f}, {0.6f, -0.8f}},
        {1, {0, 0.8f}, {0, 0}, {0, 0.8f}},    {0, {0.3f, -0.4f}, {0.3f, -0.4f}, {0.3f, -0.4f}},
        {0.5f, {0, -2}, {0, -1.5f}, {0, -1}},
    };
    struct Kind {
        const char* name;
        bool showsRing;
    };
    for (Kind kind : {Kind{"variable dynamic", true}, Kind{"dynamic p1", false}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " threshold " << c.threshold << " drag "
                                            << c.drag.x << "," << c.drag.y);
            NewScene();
            game::Joystick* j = nullptr;
            if (kind.showsRing) {
                j = &Variable(JoystickType::Dynamic, c.threshold);
            } else {
                auto& p1 = MakeStick<game::DynamicJoystickP1>(stick, kCentre, kSceneRing);
                p1.Configure(c.threshold);
                Step();
                j = &p1;
            }
            EXPECT_FALSE(RingShown());
            Down(*j, kPress);
            EXPECT_EQ(RingShown(), kind.showsRing);
            EXPECT_TRUE(j->avance && j->ok);
            ExpectNear(RingCentre(stick), kPress);

            const Vec2 finger = kPress + c.drag * kRadius;
            Move(*j, finger);
            ExpectNear(j->input, c.input);
            ExpectNear(RingCentre(stick), kPress + c.ringMove * kRadius, 0.01f);
            // The next step measures from the moved ring, and the finger now lies within the threshold.
            Move(*j, finger);
            ExpectNear(j->input, c.drag - c.ringMove, 1e-3f);
            ExpectNear(RingCentre(stick), kPress + c.ringMove * kRadius, 0.01f);

            Up(*j, finger);
            EXPECT_FALSE(RingShown());
            EXPECT_TRUE(j->dash);
            ExpectNear(j->dashdir, c.drag - c.ringMove, 1e-3f);
        }
    }
}

TEST_F(JoystickVariantsTest, SetModeSwitchesAtOnce) {
    game::VariableJoystick& j = Variable(JoystickType::Floating);
    Down(j, kPress);
    Move(j, kPress + Vec2{40, 0});
    Up(j, kPress + Vec2{40, 0});
    ASSERT_FALSE(RingShown());

    j.SetMode(JoystickType::Fixed);
    EXPECT_EQ(j.GetJoystickType(), JoystickType::Fixed);
    EXPECT_TRUE(RingShown());
    ExpectNear(RingCentre(stick), kCentre + kSceneRing);  // back where the scene placed it
    Down(j, kPress);
    ExpectNear(RingCentre(stick), kCentre + kSceneRing);
    Up(j, kPress);

    j.SetMode(JoystickType::Dynamic);
    EXPECT_FALSE(RingShown());
    Down(j, kPress);
    Move(j, kPress + Vec2{3, 0} * kRadius);
    ExpectNear(RingCentre(stick), kPress + Vec2{2, 0} * kRadius, 0.01f);
}

TEST_F(JoystickVariantsTest, MoveThresholdWritersStoreMagnitudes) {
    game::VariableJoystick& v = Variable(JoystickType::Dynamic, -1);
    EXPECT_FLOAT_EQ(v.MoveThreshold(), -1) << "the variable stick uses the scene's value as given";
    v.SetMoveThreshold(-2);
    EXPECT_FLOAT_EQ(v.MoveThreshold(), 2);

    Stick other;
    auto& p1 = MakeStick<game::DynamicJoystickP1>(other, {900, 200}, {}, nullptr, "p1");
    p1.Configure(-1.5f);
    Step();
    EXPECT_FLOAT_EQ(p1.MoveThreshold(), 1.5f) << "made non-negative at start-up";
}

// Four players at the four corners, four fingers at once through the real pointer system.
TEST_F(JoystickVariantsTest, FourFingersDriveFourSticksIndependently) {
    constexpr Vec2 kArea{300, 300};
    const std::array<Vec2, 4> centres = {Vec2{170, 170}, Vec2{1110, 170}, Vec2{170, 550}, Vec2{1110, 550}};
    const std::array<JoystickType, 4> types = {JoystickType::Fixed, JoystickType::Floating,
                                               JoystickType::Dynamic, JoystickType::Fixed};
    const std::array<Vec2, 4> press = {Vec2{0, 0}, Vec2{30, -20}, Vec2{-40, 10}, Vec2{60, 0}};
    const std::array<Vec2, 4> drag = {Vec2{0.5f, 0}, Vec2{0, 0.7f}, Vec2{-3, 0}, Vec2{0.3f, -0.4f}};
    std::array<Stick, 4> sticks;
    std::array<game::VariableJoystick*, 4> joy{};
    for (size_t i = 0; i < 4; ++i) {
        joy[i] = &MakeStick<game::VariableJoystick>(sticks[i], centres[i], {}, nullptr,
                                                    "stick" + std::to_string(i + 1), kArea);
        joy[i]->Configure(types[i]);
    }
    Step();

    engine::Input& in = engine.input();
    for (int i = 0; i < 4; ++i) in.QueuePointer(10 + i, engine::PointerPhase::Down, centres[i] + press[i]);
    Step();
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(joy[i]->avance && joy[i]->ok);
        // A fixed ring measures the press from its centre; a floating or dynamic one is put under it.
        ExpectNear(joy[i]->input, types[i] == JoystickType::Fixed ? press[i] / kRadius : Vec2{});
    }

    for (int i = 0; i < 4; ++i)
        in.QueuePointer(10 + i, engine::PointerPhase::Move, centres[i] + press[i] + drag[i] * kRadius);
    Step();
    const std::array<Vec2, 4> want = {Vec2{0.5f, 0}, Vec2{0, 0.7f}, Vec2{-1, 0}, Vec2{0.3f, -0.4f}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        Vec2 from = types[i] == JoystickType::Fixed ? press[i] / kRadius : Vec2{};
        ExpectNear(joy[i]->input, types[i] == JoystickType::Fixed ? from + want[i] : want[i]);
    }

    // One player lets go: only his stick releases.
    in.QueuePointer(11, engine::PointerPhase::Up, centres[1] + press[1] + drag[1] * kRadius);
    Step();
    EXPECT_TRUE(joy[1]->dash);
    ExpectNear(joy[1]->dashdir, {0, 0.7f});
    EXPECT_FALSE(joy[1]->ok);
    for (size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i + 1);
        EXPECT_FALSE(joy[i]->dash);
        EXPECT_TRUE(joy[i]->ok);
    }
}

// A touch the system cancelled (a gesture, the notification shade, palm rejection) is no release:
// whatever the kind, the stick lets go without a dash, and the next press plays as ever.
TEST_F(JoystickVariantsTest, ACancelledTouchLetsGoWithoutADash) {
    using engine::PointerPhase;
    for (JoystickType type : {JoystickType::Fixed, JoystickType::Floating, JoystickType::Dynamic}) {
        SCOPED_TRACE(static_cast<int>(type));
        NewScene();
        game::VariableJoystick& j = Variable(type);
        engine::Input& in = engine.input();
        const Vec2 at = kCentre + kSceneRing;
        in.QueuePointer(5, PointerPhase::Down, at);
        Step();
        in.QueuePointer(5, PointerPhase::Move, at + Vec2{0.8f, 0} * kRadius);
        Step();
        ASSERT_TRUE(j.ok);
        in.QueuePointer(5, PointerPhase::Cancel, at + Vec2{0.8f, 0} * kRadius);
        Step();
        EXPECT_FALSE(j.avance || j.ok);
        EXPECT_FALSE(j.dash);
        ExpectNear(j.input, {0, 0});
        ExpectNear(KnobOffset(stick), {0, 0});
        EXPECT_EQ(RingShown(), type == JoystickType::Fixed);
        EXPECT_EQ(scene().ui().Owner(5), nullptr);

        in.QueuePointer(6, PointerPhase::Down, at);
        Step();
        in.QueuePointer(6, PointerPhase::Up, at);
        Step();
        EXPECT_TRUE(j.dash);
    }
}

}  // namespace

// Deflections are in ring radii whatever the screen's size, and rings land under the finger on an
// overlay canvas and on one drawn through a camera, from the very first press.
TEST_F(JoystickVariantsTest, MeasuresInRingRadiiOnAnyScreenAndThroughACamera) {
    struct Case {
        int w, h;
        bool throughCamera;
    };
    const Case cases[] = {{1280, 720, false}, {1920, 1080, false}, {1024, 768, false},
                          {1280, 720, true},  {1920, 1080, true},  {800, 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.throughCamera ? " camera" : " overlay"));
        engine.SetScreenSize(c.w, c.h);
        NewScene();
        if (c.throughCamera) {
            engine::Object& camObj = scene().CreateObject("camera");
            camObj.SetPosition({40, -25, 0});
            canvasCamera = &camObj.AddComponent<engine::Camera>();
        }
        const float sf = static_cast<float>(c.h) / 720.0f;  // pixels per canvas unit
        auto toScreen = [&](const Stick& s) {
            return engine::UiSystem::WorldToScreenPoint(canvasCamera, s.ring->object().position(), c.w, c.h);
        };

        Stick fixedRects, floatingRects;
        auto& fixed = MakeStick<game::FixedJoystick>(fixedRects, kCentre, kSceneRing, nullptr, "fixed");
        auto& floating =
            MakeStick<game::VariableJoystick>(floatingRects, {900, 400}, {}, nullptr, "floating");
        floating.Configure(JoystickType::Floating);
        Step();

        const Vec2 ring = toScreen(fixedRects);
        ExpectNear(ring, (kCentre + kSceneRing) * sf, 0.05f);
        Down(fixed, ring + Vec2{0.6f, -0.8f} * (kRadius * sf));
        ExpectNear(fixed.input, {0.6f, -0.8f});
        Up(fixed, ring);

        const Vec2 touch = Vec2{930, 380} * sf;
        Down(floating, touch);
        ExpectNear(toScreen(floatingRects), touch, 0.05f);
        ExpectNear(floating.input, {0, 0});
        Move(floating, touch + Vec2{-0.5f, 0.25f} * (kRadius * sf));
        ExpectNear(floating.input, {-0.5f, 0.25f});
        Up(floating, touch);
    }
}
