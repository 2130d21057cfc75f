#pragma once
#include "scripts/joystick/joystick.h"

namespace game {

// The ring stays where the scene placed it; a press anywhere on the touch area is measured from it.
class FixedJoystick : public Joystick {};

}  // namespace game
