#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// A UI rectangle. Its object's local position is the pivot's place in the parent; the anchored
// position is the pivot's offset from the anchors' reference point in the parent's rectangle.
// The local position is the truth: moving the object (a dragged token) moves the anchored position,
// and when the parent's rectangle changes the object is moved so that the anchored position stays.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // The local position that the anchored position `p` stands for in the parent as it is now.
    Vec2 LocalPositionFor(Vec2 p) const { return AnchorReference() + p; }
    // Width and height in the rectangle's own units (canvas units).
    Vec2 size() const;
    // The rectangle in local coordinates, measured from the pivot.
    Rect rect() const;
    // Moves the object so that the rectangle keeps its anchored position after the parent changed
    // (or its own anchors or pivot did). The UI system runs it every frame, parents first.
    void Relayout();

    // The parent object's rectangle; none for a canvas root, whose canvas sizes it.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or above it.
    Canvas* canvas() const;

    std::unique_ptr<Component> Clone() const override;

protected:
    void OnAttach() override;

private:
    friend class UiSystem;
    Vec2 AnchorReference() const;
    Vec2 ReferenceIn(const Rect& parent) const;
    Vec2 SizeIn(const Rect& parent) const;
    Rect RectIn(const Rect& parent) const;
    Rect ParentRectOrEmpty() const;
    uint64_t ParentKey() const;
    bool ReferenceValid() const;
    void ApplyReference(Vec2 ref);

    Vec2 lastReference_;
    uint64_t referenceParent_ = 0;  // creation index of the parent the reference was taken in
    bool hasReference_ = false;
};

}  // namespace engine
