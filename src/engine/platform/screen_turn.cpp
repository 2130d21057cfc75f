#include "engine/platform/screen_turn.h"

namespace engine {

ScreenTurn TurnFor(int w, int h, int pageAngle) {
    if (h <= w) return ScreenTurn::None;
    // A device whose natural side is upright reports 0 or 180 in portrait, one lying down 90 or 270;
    // each way the turn brings the game's top to the edge that is up in the device's landscape-primary.
    const int angle = ((pageAngle % 360) + 360) % 360;
    return angle == 90 || angle == 180 ? ScreenTurn::Anticlockwise : ScreenTurn::Clockwise;
}

}  // namespace engine
