#pragma once
#include "scripts/joystick/joystick.h"

namespace game {

// The ring appears under the finger at a press and is hidden again at the release.
class FloatingJoystick : public Joystick {
protected:
    void Start() override;
    void PointerDown(const engine::PointerEvent& e) override;
    void PointerUp(const engine::PointerEvent& e) override;
};

}  // namespace game
