#include "scripts/joystick/dynamic_joystick_p1.h"

#include <cmath>

namespace game {

void DynamicJoystickP1::SetMoveThreshold(float v) {
    moveThreshold = std::fabs(v);
}

void DynamicJoystickP1::Configure(float threshold) {
    moveThreshold = threshold;
}

void DynamicJoystickP1::Start() {
    SetMoveThreshold(moveThreshold);
    Joystick::Start();
    ShowBackground(false);
}

// The ring is placed but never shown: this stick works unseen.
void DynamicJoystickP1::PointerDown(const engine::PointerEvent& e) {
    MoveBackgroundTo(ScreenPointToAnchoredPosition(e.position));
    Joystick::PointerDown(e);
}

void DynamicJoystickP1::PointerUp(const engine::PointerEvent& e) {
    ShowBackground(false);
    Joystick::PointerUp(e);
}

void DynamicJoystickP1::HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                                    engine::Camera* cam) {
    FollowFinger(magnitude, normalised, radius, moveThreshold);
    Joystick::HandleInput(magnitude, normalised, radius, cam);
}

}  // namespace game
