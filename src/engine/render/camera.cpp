#include "engine/render/camera.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void Camera::OnAttach() {
    scene().render().cameras.push_back(this);
}
void Camera::OnDetach() {
    RenderWorld::Remove(scene().render().cameras, this);
}

Rect Camera::PixelRect(int screenW, int screenH) const {
    auto w = static_cast<float>(screenW), h = static_cast<float>(screenH);
    return {viewport.x * w, viewport.y * h, viewport.w * w, viewport.h * h};
}

float Camera::UnitsPerPixel(int screenW, int screenH) const {
    Rect r = PixelRect(screenW, screenH);
    return r.h > 0 ? 2.0f * orthographicSize / r.h : 0.0f;
}

Vec2 Camera::WorldToScreen(Vec2 world, int screenW, int screenH) const {
    Rect r = PixelRect(screenW, screenH);
    float upp = UnitsPerPixel(screenW, screenH);
    if (upp <= 0) return {r.x, r.y};
    Vec2 c = object().position().xy();
    return {r.x + r.w * 0.5f + (world.x - c.x) / upp, r.y + r.h * 0.5f + (world.y - c.y) / upp};
}

Vec2 Camera::ScreenToWorld(Vec2 screen, int screenW, int screenH) const {
    Rect r = PixelRect(screenW, screenH);
    float upp = UnitsPerPixel(screenW, screenH);
    Vec2 c = object().position().xy();
    return {c.x + (screen.x - r.x - r.w * 0.5f) * upp, c.y + (screen.y - r.y - r.h * 0.5f) * upp};
}

}  // namespace engine
