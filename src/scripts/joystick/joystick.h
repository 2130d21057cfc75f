#pragma once
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/script.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

enum class AxisOptions : int { Both = 0, Horizontal = 1, Vertical = 2 };

// An on-screen stick: turns the presses of one pointer on its rectangle into the signals the
// avatars read. Only readers clear `dash`. A cancelled press releases the stick without a dash.
class Joystick : public engine::Script {
public:
    Joystick();

    float TimerDash = 0;
    bool avance = false;
    bool ok = false;
    engine::Vec2 dashdir;
    bool dash = false;
    engine::Vec2 input;

    float Horizontal() const;
    float Vertical() const;
    engine::Vec2 Direction() const { return {Horizontal(), Vertical()}; }
    float HandleRange() const { return handleRange; }
    void SetHandleRange(float v);
    float DeadZone() const { return deadZone; }
    void SetDeadZone(float v);
    game::AxisOptions GetAxisOptions() const { return axisOptions; }
    void SetAxisOptions(game::AxisOptions a) { axisOptions = a; }
    bool SnapX() const { return snapX; }
    void SetSnapX(bool v) { snapX = v; }
    bool SnapY() const { return snapY; }
    void SetSnapY(bool v) { snapY = v; }

    // The ring's radius in screen pixels (0 without a ring or canvas), for code that plays the stick
    // as a finger would.
    float RingRadiusPixels() const;

    // Scene-supplied values, stored as given: start-up makes the range and dead zone non-negative.
    void Configure(engine::RectTransform* backgroundRect, engine::RectTransform* handleRect,
                   float range = 1.0f, float dead = 0.0f, game::AxisOptions axes = game::AxisOptions::Both,
                   bool sx = false, bool sy = false);

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) final;
    void OnPointerUp(const engine::PointerEvent& e) override;

protected:
    virtual void Start();
    virtual void PointerDown(const engine::PointerEvent& e);
    virtual void PointerUp(const engine::PointerEvent& e);
    virtual void HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                             engine::Camera* cam);
    engine::Vec2 ScreenPointToAnchoredPosition(engine::Vec2 screenPosition) const;
    void Drag(const engine::PointerEvent& e);

    // Shared by the kinds whose ring is shown, hidden or moved.
    void ShowBackground(bool shown);
    void MoveBackgroundTo(engine::Vec2 anchored);
    void MoveBackgroundBy(engine::Vec2 offset);
    // Moves the ring so that the finger stays `threshold` radii from its centre.
    void FollowFinger(float magnitude, engine::Vec2 normalised, engine::Vec2 radius, float threshold);

    engine::RectTransform* background = nullptr;

private:
    void FormatInput();
    float SnapFloat(float value, game::AxisOptions snapAxis) const;

    float handleRange = 1.0f;
    float deadZone = 0.0f;
    game::AxisOptions axisOptions = game::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    engine::RectTransform* handle = nullptr;
    engine::RectTransform* baseRect = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Camera* cam = nullptr;
    // Kept for the last pointer event; nothing reads it.
    [[maybe_unused]] engine::PointerEvent eventData;
};

}  // namespace game
