#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A camera's settings. Every field is read on every draw, so each may change at any time.
struct CameraDef {
    float orthographicSize = 5;  // half the height of the view, in world units
    Rect viewport{0, 0, 1, 1};   // in viewport units; drawn as given, even outside 0..1
    float depth = 0;             // lower depths are drawn first
    uint32_t layerMask = ~0u;    // object layers this camera draws
    Color background{0, 0, 0, 1};
    bool clearBackground = true;  // false: draws over what lower cameras drew

    bool operator==(const CameraDef&) const = default;
};

// Orthographic camera looking down at its object's position.
class Camera : public Component, public CameraDef {
public:
    Camera() = default;
    explicit Camera(const CameraDef& def) : CameraDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<CameraDef>(*this); }

    // The viewport in screen pixels (origin bottom-left).
    Rect PixelRect(int screenW, int screenH) const;
    Vec2 WorldToScreen(Vec2 world, int screenW, int screenH) const;
    Vec2 ScreenToWorld(Vec2 screen, int screenW, int screenH) const;
    // World units per screen pixel.
    float UnitsPerPixel(int screenW, int screenH) const;

protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace engine
