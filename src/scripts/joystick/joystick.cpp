#include "scripts/joystick/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {
// A deflection built at exactly 22.5 degrees comes out a few millionths of a degree off either
// way in floats; the snapping bounds count as reached within this much.
constexpr float kSnapAngleSlack = 1e-3f;
// No finger is a million ring radii away. One reported farther (a garbled touch) is a full deflection
// all the same: held to this, its length cannot overflow to infinity and read as no deflection at
// all, nor move a following ring by infinity times zero.
constexpr float kFarthest = 1e6f;
}  // namespace

Joystick::Joystick() {
    SetReceivesPointer(true);
}

float Joystick::Horizontal() const {
    return snapX ? SnapFloat(input.x, game::AxisOptions::Horizontal) : input.x;
}

float Joystick::Vertical() const {
    return snapY ? SnapFloat(input.y, game::AxisOptions::Vertical) : input.y;
}

void Joystick::SetHandleRange(float v) {
    handleRange = std::fabs(v);
}

void Joystick::SetDeadZone(float v) {
    deadZone = std::fabs(v);
}

float Joystick::RingRadiusPixels() const {
    return background && canvas ? background->size().x * 0.5f * canvas->scaleFactor() : 0.0f;
}

void Joystick::Configure(engine::RectTransform* backgroundRect, engine::RectTransform* handleRect,
                         float range, float dead, game::AxisOptions axes, bool sx, bool sy) {
    background = backgroundRect;
    handle = handleRect;
    handleRange = range;
    deadZone = dead;
    axisOptions = axes;
    snapX = sx;
    snapY = sy;
}

void Joystick::OnStart() {
    Start();
}

void Joystick::OnUpdate(float dt) {
    if (ok)
        TimerDash += dt;
    else
        TimerDash = 0;
}

void Joystick::OnPointerDown(const engine::PointerEvent& e) {
    PointerDown(e);
}

void Joystick::OnDrag(const engine::PointerEvent& e) {
    Drag(e);
}

void Joystick::OnPointerUp(const engine::PointerEvent& e) {
    PointerUp(e);
}

void Joystick::Start() {
    SetHandleRange(handleRange);
    SetDeadZone(deadZone);
    baseRect = object().GetComponent<engine::RectTransform>();
    canvas = object().GetComponentInParent<engine::Canvas>();
    if (!canvas) log().Error("The Joystick is not placed inside a canvas");
    // Known before the first drag, so that the first press of a moving ring on a camera canvas is
    // placed through the right camera too.
    cam = canvas ? canvas->eventCamera() : nullptr;

    const engine::Vec2 centre{0.5f, 0.5f};
    if (background) background->SetPivot(centre);
    if (handle) {
        handle->SetAnchors(centre);
        handle->SetPivot(centre);
        handle->SetAnchoredPosition({0, 0});
    }
}

void Joystick::PointerDown(const engine::PointerEvent& e) {
    avance = true;
    ok = true;
    Drag(e);
}

void Joystick::Drag(const engine::PointerEvent& e) {
    cam = nullptr;
    // Without a canvas or a ring there is nothing to measure from: the stick reads centred, but the
    // press and release signals still work.
    if (!canvas || !background) {
        input = {0, 0};
        if (handle) handle->SetAnchoredPosition({0, 0});
        return;
    }
    cam = canvas->eventCamera();
    const engine::Engine& eng = scene().engine();
    engine::Vec2 centre = engine::UiSystem::WorldToScreenPoint(cam, background->object().position(),
                                                               eng.screenWidth(), eng.screenHeight());
    engine::Vec2 radius = background->size() * 0.5f;
    engine::Vec2 unit = radius * canvas->scaleFactor();
    engine::Vec2 offset = e.position - centre;
    // A ring squashed to nothing would divide by zero; that axis reads 0 rather than a NaN that
    // would reach the avatars' bodies.
    input = {unit.x != 0 ? offset.x / unit.x : 0.0f, unit.y != 0 ? offset.y / unit.y : 0.0f};
    input = {std::clamp(input.x, -kFarthest, kFarthest), std::clamp(input.y, -kFarthest, kFarthest)};
    FormatInput();
    HandleInput(input.Length(), input.Normalized(), radius, cam);
    if (handle) handle->SetAnchoredPosition(engine::Vec2::Scale(input, radius) * handleRange);
}

void Joystick::FormatInput() {
    if (axisOptions == game::AxisOptions::Horizontal)
        input = {input.x, 0.0f};
    else if (axisOptions == game::AxisOptions::Vertical)
        input = {0.0f, input.y};
}

void Joystick::HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2, engine::Camera*) {
    if (magnitude > deadZone) {
        if (magnitude > 1) input = normalised;
    } else {
        input = {0, 0};
    }
}

void Joystick::PointerUp(const engine::PointerEvent& e) {
    avance = false;
    ok = false;
    // A cancelled touch (a system gesture took it, or the stick was switched off under it) was never
    // let go: the stick lets go without a dash.
    if (e.phase != engine::PointerPhase::Cancel) {
        dash = true;
        dashdir = input;
    }
    input = {0, 0};
    if (handle) handle->SetAnchoredPosition({0, 0});
}

engine::Vec2 Joystick::ScreenPointToAnchoredPosition(engine::Vec2 screenPosition) const {
    if (!canvas || !baseRect || !background) return {0, 0};
    const engine::Engine& eng = scene().engine();
    engine::Vec2 local;
    if (!engine::UiSystem::ScreenPointToLocalPointInRectangle(*baseRect, screenPosition, cam,
                                                              eng.screenWidth(), eng.screenHeight(), local))
        return {0, 0};
    engine::Vec2 size = baseRect->size();
    return local - engine::Vec2::Scale(background->anchorMax(), size) +
           engine::Vec2::Scale(baseRect->pivot(), size);
}

float Joystick::SnapFloat(float value, game::AxisOptions snapAxis) const {
    if (value == 0) return 0;
    if (axisOptions == game::AxisOptions::Both) {
        float angle = engine::Vec2::Angle(input, {0, 1});
        if (snapAxis == game::AxisOptions::Horizontal) {
            if (angle < 22.5f - kSnapAngleSlack || angle > 157.5f + kSnapAngleSlack) return 0;
            return value > 0 ? 1.0f : -1.0f;
        }
        if (snapAxis == game::AxisOptions::Vertical) {
            if (angle > 67.5f + kSnapAngleSlack && angle < 112.5f - kSnapAngleSlack) return 0;
            return value > 0 ? 1.0f : -1.0f;
        }
        return value;
    }
    return value > 0 ? 1.0f : -1.0f;
}

void Joystick::ShowBackground(bool shown) {
    if (background) background->object().SetActive(shown);
}

void Joystick::MoveBackgroundTo(engine::Vec2 anchored) {
    if (background) background->SetAnchoredPosition(anchored);
}

void Joystick::MoveBackgroundBy(engine::Vec2 offset) {
    if (background) background->SetAnchoredPosition(background->anchoredPosition() + offset);
}

void Joystick::FollowFinger(float magnitude, engine::Vec2 normalised, engine::Vec2 radius, float threshold) {
    if (magnitude > threshold)
        MoveBackgroundBy(engine::Vec2::Scale(normalised * (magnitude - threshold), radius));
}

}  // namespace game
