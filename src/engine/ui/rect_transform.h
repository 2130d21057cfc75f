#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// A UI rectangle. Its object's local position is the pivot's place in the parent; the anchored
// position is the pivot's offset from the anchors' reference point in the parent's rectangle.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Width and height in the rectangle's own units (canvas units).
    Vec2 size() const;
    // The rectangle in local coordinates, measured from the pivot.
    Rect rect() const;
    // Moves the object so that the rectangle keeps its anchored position after the parent changed.
    void Relayout();

    RectTransform* parentRect() const;
    Canvas* canvas() const;

    std::unique_ptr<Component> Clone() const override;

private:
    Vec2 AnchorReference() const;
    Vec2 lastReference_;
    bool hasReference_ = false;
};

}  // namespace engine
