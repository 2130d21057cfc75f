#include "scripts/joystick/variable_joystick.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace game {

void VariableJoystick::SetMoveThreshold(float v) {
    moveThreshold = std::fabs(v);
}

void VariableJoystick::Configure(game::JoystickType type, float threshold) {
    joystickType = type;
    moveThreshold = threshold;
}

void VariableJoystick::SetMode(game::JoystickType type) {
    joystickType = type;
    if (type == game::JoystickType::Fixed) {
        MoveBackgroundTo(fixedPosition);
        ShowBackground(true);
    } else {
        ShowBackground(false);
    }
}

void VariableJoystick::Start() {
    Joystick::Start();
    if (background) fixedPosition = background->anchoredPosition();
    SetMode(joystickType);
}

void VariableJoystick::PointerDown(const engine::PointerEvent& e) {
    if (joystickType != game::JoystickType::Fixed) {
        MoveBackgroundTo(ScreenPointToAnchoredPosition(e.position));
        ShowBackground(true);
    }
    Joystick::PointerDown(e);
}

void VariableJoystick::PointerUp(const engine::PointerEvent& e) {
    if (joystickType != game::JoystickType::Fixed) ShowBackground(false);
    Joystick::PointerUp(e);
}

void VariableJoystick::HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                                   engine::Camera* cam) {
    if (joystickType == game::JoystickType::Dynamic)
        FollowFinger(magnitude, normalised, radius, moveThreshold);
    Joystick::HandleInput(magnitude, normalised, radius, cam);
}

}  // namespace game
