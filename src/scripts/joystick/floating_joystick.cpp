#include "scripts/joystick/floating_joystick.h"

namespace game {

void FloatingJoystick::Start() {
    Joystick::Start();
    ShowBackground(false);
}

// A press that did nothing would leave the stick dead until the finger moved and would never
// raise the press signals, so this kind presses like the floating variable stick.
void FloatingJoystick::PointerDown(const engine::PointerEvent& e) {
    MoveBackgroundTo(ScreenPointToAnchoredPosition(e.position));
    ShowBackground(true);
    Joystick::PointerDown(e);
}

void FloatingJoystick::PointerUp(const engine::PointerEvent& e) {
    ShowBackground(false);
    Joystick::PointerUp(e);
}

}  // namespace game
