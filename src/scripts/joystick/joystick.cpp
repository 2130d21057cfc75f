// Placeholder bodies: the joystick's behaviour lands with its own change.
#include "scripts/joystick/joystick.h"

namespace game {
Joystick::Joystick() { SetReceivesPointer(true); }
float Joystick::Horizontal() const { return input.x; }
float Joystick::Vertical() const { return input.y; }
void Joystick::SetHandleRange(float v) { handleRange = v < 0 ? -v : v; }
void Joystick::SetDeadZone(float v) { deadZone = v < 0 ? -v : v; }
void Joystick::Configure(engine::RectTransform* b, engine::RectTransform* h, float range, float dead,
                         AxisOptions axes, bool sx, bool sy) {
    background = b;
    handle = h;
    handleRange = range;
    deadZone = dead;
    axisOptions = axes;
    snapX = sx;
    snapY = sy;
}
void Joystick::OnStart() { Start(); }
void Joystick::OnUpdate(float) {}
void Joystick::OnPointerDown(const engine::PointerEvent& e) { PointerDown(e); }
void Joystick::OnDrag(const engine::PointerEvent& e) { Drag(e); }
void Joystick::OnPointerUp(const engine::PointerEvent& e) { PointerUp(e); }
void Joystick::Start() {}
void Joystick::PointerDown(const engine::PointerEvent&) {}
void Joystick::PointerUp(const engine::PointerEvent&) {}
void Joystick::HandleInput(float, engine::Vec2, engine::Vec2, engine::Camera*) {}
engine::Vec2 Joystick::ScreenPointToAnchoredPosition(engine::Vec2) const { return {}; }
void Joystick::Drag(const engine::PointerEvent&) {}
void Joystick::FormatInput() {}
float Joystick::SnapFloat(float value, AxisOptions) const { return value; }
}  // namespace game
