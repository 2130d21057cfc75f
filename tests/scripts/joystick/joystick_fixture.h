#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "scenes/ui_builder.h"
#include "scripts/joystick/joystick.h"
#include "support/scene_fixture.h"

namespace joystick_testing {

using engine::Vec2;

// A 1280x720 overlay canvas (scale 1: one canvas unit is one pixel) holding sticks whose touch area
// is 400x400 and whose ring has a radius of 100.
class JoystickFixture : public testing_support::SceneFixture {
public:
    static constexpr float kRadius = 100;
    static constexpr Vec2 kAreaSize{400, 400};

    struct Stick {
        engine::Object* area = nullptr;
        engine::RectTransform* ring = nullptr;
        engine::RectTransform* knob = nullptr;
    };

    // A fresh scene for the next row of a table.
    void NewScene() {
        engine.LoadEmptyScene("Stick");
        canvas_ = nullptr;
        canvasCamera = nullptr;
    }

    // Set before the first stick is made to draw the canvas through this camera.
    engine::Camera* canvasCamera = nullptr;

    engine::Object& CanvasObject() {
        if (!canvas_) canvas_ = &game::ui::Canvas(scene(), "canvas", 0, canvasCamera);
        return *canvas_;
    }

    // The touch area's centre is at `centre` in canvas units from the lower-left corner; the ring
    // sits `ringOffset` from the area's centre. The knob is a child of the ring.
    Stick MakeRects(Vec2 centre, Vec2 ringOffset = {}, engine::Object* parent = nullptr,
                    const std::string& name = "stick", Vec2 areaSize = kAreaSize) {
        namespace ui = game::ui;
        Stick s;
        s.area = &ui::Image(parent ? *parent : CanvasObject(), name, ui::Anchor::At(0, 0), centre, areaSize,
                            {}, engine::Color::Clear())
                      .object();
        engine::Image& ring = ui::Image(*s.area, name + ".ring", ui::Anchor::Centre(), ringOffset,
                                        {2 * kRadius, 2 * kRadius}, {});
        engine::Image& knob =
            ui::Image(ring.object(), name + ".knob", ui::Anchor::Centre(), {}, {80, 80}, {});
        // Only the touch area takes presses.
        ring.raycastTarget = false;
        knob.raycastTarget = false;
        s.ring = ring.object().GetComponent<engine::RectTransform>();
        s.knob = knob.object().GetComponent<engine::RectTransform>();
        return s;
    }

    template <class J>
    J& MakeStick(Stick& s, Vec2 centre, Vec2 ringOffset = {}, engine::Object* parent = nullptr,
                 const std::string& name = "stick", Vec2 areaSize = kAreaSize) {
        s = MakeRects(centre, ringOffset, parent, name, areaSize);
        J& j = s.area->AddScript<J>();
        j.Configure(s.ring, s.knob);
        return j;
    }

    static engine::PointerEvent Event(Vec2 pos, engine::PointerPhase phase, int id = 0) {
        engine::PointerEvent e;
        e.pointerId = id;
        e.phase = phase;
        e.position = pos;
        e.pressPosition = pos;
        return e;
    }
    static void Down(game::Joystick& j, Vec2 pos) { j.OnPointerDown(Event(pos, engine::PointerPhase::Down)); }
    static void Move(game::Joystick& j, Vec2 pos) { j.OnDrag(Event(pos, engine::PointerPhase::Move)); }
    static void Up(game::Joystick& j, Vec2 pos) { j.OnPointerUp(Event(pos, engine::PointerPhase::Up)); }

    // The ring's centre on the screen.
    static Vec2 RingCentre(const Stick& s) { return s.ring->object().position().xy(); }
    static Vec2 KnobOffset(const Stick& s) { return s.knob->anchoredPosition(); }

private:
    engine::Object* canvas_ = nullptr;
};

inline void ExpectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace joystick_testing
