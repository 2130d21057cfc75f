#pragma once
#include <cstdint>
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
//
// A pointer target is an active object with a rectangle and an enabled Image or Label with
// raycastTarget, a Button, a PointerTrigger or a script that receivesPointer(). A control (what a
// press goes to) is a target of the last three kinds; a press lands on the topmost target and goes
// to its nearest control, itself or an ancestor, or nowhere when there is none.
class UiSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    std::vector<Canvas*> canvases;

    // Lays out every canvas for the screen (frame stage 1, before pointers are dispatched, and
    // again before drawing). Canvas roots are placed every time, as their cameras may move; the
    // rectangles below them only when the screen, a rectangle's settings, a parent or the set of
    // rectangles and canvases changed since the last time. Either way the result is a full layout's.
    void Layout(int screenW, int screenH);
    // Something a layout depends on changed: the next Layout is a full one. New rectangles and
    // canvases, a rectangle's settings and reparenting call it. Not needed for moving an object (its
    // anchored position follows), a text (none sizes a rectangle), an active flag (hidden trees are
    // laid out too) or a removal (what stays does not move).
    void MarkLayoutDirty() { ++layoutVersion_; }
    // Frame stage 1: routes this frame's raw pointer events.
    void Dispatch(const std::vector<Input::RawPointer>& events);
    // Releases pointers whose controls were deactivated (an up for them).
    void ReleaseInactiveOwners();
    // Ends every press as cancelled: for when the touches stop reaching the UI (an advert takes the
    // screen, the app loses focus), so that no control stays held.
    void CancelAll();

    // The topmost pointer target under a screen point, or none.
    Object* HitTest(Vec2 screen) const;
    // The control that owns a pointer, or none.
    Object* Owner(int pointerId) const;
    // Every active object with a rectangle on an active canvas, back to front: canvases through a
    // camera first, then overlays, each group by sortingOrder and then creation; within a canvas
    // depth-first, children over their parent and later siblings over earlier ones.
    void CollectDrawOrder(std::vector<Object*>& out) const;

    // Conversions. With no camera the canvas is an overlay: its world units are screen pixels.
    static Vec2 WorldToScreenPoint(const Camera* cam, Vec3 world, int screenW, int screenH);
    // False when no answer exists: non-finite input, a camera with an empty viewport or no size, a
    // rectangle squashed flat by its scale.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                   int screenW, int screenH, Vec2& localOut);
    // The point on the rectangle's plane (its z) under a screen point.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                   int screenW, int screenH, Vec3& worldOut);

    // True when the object is a pointer target / accepts presses, as described above.
    static bool IsPointerTarget(const Object& o);
    static bool AcceptsPress(const Object& o);

private:
    struct Owned {
        int pointerId;
        ObjectHandle control;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool clickArmed;  // went down on an interactable button
    };
    enum class Call { Down, Drag, Up };

    static void RelayoutTree(Object& o, const Rect& parent, bool hasParent);
    void SortedRootCanvases(std::vector<Canvas*>& out) const;
    Object* HitInTree(Object& o, Vec2 world) const;
    void Press(int pointerId, Vec2 position);
    // Ends an ownership: an up for the control, and a click when `mayClick` and the up is on it.
    void Release(size_t index, PointerPhase phase, Vec2 position, bool mayClick);
    void Deliver(ObjectHandle control, Call call, const PointerEvent& e);
    int FindOwned(int pointerId) const;
    int screenW() const;
    int screenH() const;

    Scene& scene_;
    std::vector<Owned> owned_;
    mutable std::vector<Canvas*> sortScratch_;
    uint64_t layoutVersion_ = 1;
    uint64_t laidOutVersion_ = 0;  // the version the rectangles were last laid out at
    int laidOutW_ = 0, laidOutH_ = 0;
};

}  // namespace engine
