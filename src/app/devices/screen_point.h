#pragma once
#include "engine/core/math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game::app {

// Where an object of a canvas is on the screen: its pivot, or the middle of its rectangle (a
// button's pivot need not be its middle). False off any canvas.
bool ScreenPoint(engine::Engine& e, const engine::Object& o, engine::Vec2& out);
bool ScreenMiddle(engine::Engine& e, const engine::Object& o, engine::Vec2& out);

}  // namespace game::app
