/*
 * Turns a canvas object's place into screen pixels through the canvas's event camera, for code
 * that aims pointers at it or compares positions.
 */
#include "app/devices/screen_point.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game::app {

bool ScreenPoint(engine::Engine& e, const engine::Object& o, engine::Vec2& out) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    auto* canvas = rect ? rect->canvas() : nullptr;
    // `out` is left untouched on failure, so callers must check the result before using it.
    if (!canvas) return false;
    out = engine::UiSystem::WorldToScreenPoint(canvas->eventCamera(), o.position(), e.screenWidth(),
                                               e.screenHeight());
    return true;
}

bool ScreenMiddle(engine::Engine& e, const engine::Object& o, engine::Vec2& out) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    auto* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const engine::Rect r = rect->rect();
    // The rectangle is relative to the object, so an x of 0 and a width of 100 give 50, which
    // TransformPoint then carries into the world.
    const engine::Vec2 m = o.TransformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    out = engine::UiSystem::WorldToScreenPoint(canvas->eventCamera(), {m.x, m.y, 0}, e.screenWidth(),
                                               e.screenHeight());
    return true;
}

}  // namespace game::app
