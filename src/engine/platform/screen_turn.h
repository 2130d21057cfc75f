#pragma once
#include "engine/core/math.h"

namespace engine {

// A screen taller than wide is drawn a quarter turn round, so that the game always sees a landscape
// screen and its long side holds the game's width. Pointers are turned the same way, so the game plays
// exactly as on a landscape screen and never knows.
enum class ScreenTurn {
    None,
    Clockwise,      // the game's top edge along the device's right edge
    Anticlockwise,  // along its left edge
};

// The turn for a device screen of w x h pixels. `pageAngle`: the angle the system gives the page's
// orientation against the device's natural one (screen.orientation.angle), 0 where it says nothing.
// The game's top lands where landscape-primary puts it, so a browser flipping a page on a tablet
// lying flat between its two portraits leaves the picture where it was on the glass.
ScreenTurn TurnFor(int w, int h, int pageAngle);

// The device's screen and the game's, turned. Positions are pixels from the bottom-left, y up.
struct TurnedScreen {
    int w = 0, h = 0;  // the device's
    ScreenTurn turn = ScreenTurn::None;

    int gameW() const { return turn == ScreenTurn::None ? w : h; }
    int gameH() const { return turn == ScreenTurn::None ? h : w; }
    // A position on the device's screen as the game sees it.
    Vec2 ToGame(Vec2 device) const {
        switch (turn) {
            case ScreenTurn::Clockwise:
                return {static_cast<float>(h) - device.y, device.x};
            case ScreenTurn::Anticlockwise:
                return {device.y, static_cast<float>(w) - device.x};
            case ScreenTurn::None:
                break;
        }
        return device;
    }
    // Degrees clockwise that the game's picture is turned by on the way to the device.
    double PictureAngle() const {
        return turn == ScreenTurn::Clockwise ? 90.0 : turn == ScreenTurn::Anticlockwise ? -90.0 : 0.0;
    }
};

}  // namespace engine
