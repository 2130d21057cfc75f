#pragma once
#include "scripts/joystick/joystick.h"

namespace game {

enum class JoystickType : int { Fixed = 0, Floating = 1, Dynamic = 2 };

// One stick with three ring behaviours: fixed where the scene put it, floating (shown under the
// finger at a press) or dynamic (floating, and dragged along beyond moveThreshold).
class VariableJoystick : public Joystick {
public:
    VariableJoystick() = default;

    float MoveThreshold() const { return moveThreshold; }
    void SetMoveThreshold(float v);
    game::JoystickType GetJoystickType() const { return joystickType; }
    // Switches the behaviour at once.
    void SetMode(game::JoystickType type);

    using Joystick::Configure;
    // Scene-supplied behaviour and threshold; the threshold is used as given.
    void Configure(game::JoystickType type, float threshold = 1.0f);

protected:
    void Start() override;
    void PointerDown(const engine::PointerEvent& e) override;
    void PointerUp(const engine::PointerEvent& e) override;
    void HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                     engine::Camera* cam) override;

private:
    float moveThreshold = 1.0f;
    game::JoystickType joystickType = game::JoystickType::Fixed;
    engine::Vec2 fixedPosition;
};

}  // namespace game
