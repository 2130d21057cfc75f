#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// What a rectangle is made with, in its parent's terms: anchors and pivot as fractions of the
// parent's rectangle and of its own, sizeDelta in canvas units added to the anchors' span.
struct RectTransformDef {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    bool operator==(const RectTransformDef&) const = default;
};

// A UI rectangle. Its object's local position is the pivot's place in the parent; the anchored
// position is the pivot's offset from the anchors' reference point in the parent's rectangle.
// The local position is the truth: moving the object (a dragged token) moves the anchored position,
// and when the parent's rectangle changes the object is moved so that the anchored position stays.
//
// The settings are written through setters, unlike other components' public fields: the UI is laid
// out again only after something it depends on changed, and a write it did not see would leave it
// stale.
class RectTransform : public Component {
public:
    RectTransform() = default;
    explicit RectTransform(const RectTransformDef& def) : def_(def) {}

    const RectTransformDef& def() const { return def_; }
    void SetDef(const RectTransformDef& def);
    Vec2 anchorMin() const { return def_.anchorMin; }
    Vec2 anchorMax() const { return def_.anchorMax; }
    Vec2 sizeDelta() const { return def_.sizeDelta; }
    Vec2 pivot() const { return def_.pivot; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    // Both anchors at one point: a rectangle of fixed size there.
    void SetAnchors(Vec2 v) { SetAnchors(v, v); }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetSizeDelta(Vec2 v);
    void SetPivot(Vec2 v);

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // The local position that the anchored position `p` stands for in the parent as it is now.
    Vec2 LocalPositionFor(Vec2 p) const { return AnchorReference() + p; }
    // Width and height in the rectangle's own units (canvas units).
    Vec2 size() const;
    // The rectangle in local coordinates, measured from the pivot.
    Rect rect() const;
    // The smallest upright rectangle around it in world units (on an overlay canvas, screen pixels).
    Rect WorldBounds() const;
    // Moves the object so that the rectangle keeps its anchored position after the parent changed
    // (or its own anchors or pivot did). The UI system does it for every rectangle under a canvas
    // whenever something it depends on changed, parents first.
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
    void Changed();

    RectTransformDef def_;
    // Layout state, never copied: where the anchors' reference stood when last placed.
    Vec2 lastReference_;
    uint64_t referenceParent_ = 0;  // creation index of the parent the reference was taken in
    bool hasReference_ = false;
};

}  // namespace engine
