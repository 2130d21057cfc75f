#pragma once
#include "scripts/joystick/joystick.h"

namespace game {

// An invisible stick whose ring is put under the finger at every press and dragged along beyond
// moveThreshold.
class DynamicJoystickP1 : public Joystick {
public:
    DynamicJoystickP1() = default;

    float MoveThreshold() const { return moveThreshold; }
    void SetMoveThreshold(float v);

    using Joystick::Configure;
    // Scene-supplied threshold; start-up makes it non-negative.
    void Configure(float threshold);

protected:
    void Start() override;
    void PointerDown(const engine::PointerEvent& e) override;
    void PointerUp(const engine::PointerEvent& e) override;
    void HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                     engine::Camera* cam) override;

private:
    float moveThreshold = 1.0f;
};

}  // namespace game
