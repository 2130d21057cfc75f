#pragma once
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Scene;

// Canvases of a scene and the pointer event system: each pointer is owned by the control it went
// down on until it comes up, is cancelled, or that control is deactivated.
class UiSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    std::vector<Canvas*> canvases;

    // Lays out every canvas for the screen (frame stage 1, before pointers are dispatched).
    void Layout(int screenW, int screenH);
    // Frame stage 1: routes this frame's raw pointer events.
    void Dispatch(const std::vector<Input::RawPointer>& events);
    // Releases pointers whose controls were deactivated (an up for them).
    void ReleaseInactiveOwners();

    // The topmost pointer target under a screen point, or none.
    Object* HitTest(Vec2 screen) const;
    // The control that owns a pointer, or none.
    Object* Owner(int pointerId) const;
    // Controls in drawing order (back to front), for the renderer and hit tests.
    void CollectDrawOrder(std::vector<Object*>& out) const;

    // Conversions. With no camera the canvas is an overlay: its world units are screen pixels.
    static Vec2 WorldToScreenPoint(const Camera* cam, Vec3 world, int screenW, int screenH);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                   int screenW, int screenH, Vec2& localOut);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                   int screenW, int screenH, Vec3& worldOut);

private:
    struct Owned {
        int pointerId;
        ObjectHandle control;
        Vec2 pressPosition;
        Vec2 lastPosition;
    };
    Scene& scene_;
    std::vector<Owned> owned_;
};

}  // namespace engine
