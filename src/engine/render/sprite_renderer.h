#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

// A sprite renderer's settings, read on every draw: each may change at any time.
struct SpriteRendererDef {
    Sprite sprite;
    Color color = Color::White();  // tint
    Vec2 size{1, 1};               // world units at scale 1
    int sortingOrder = 0;          // higher draws on top

    bool operator==(const SpriteRendererDef&) const = default;
};

// A picture drawn at its object's position, turned and scaled with it.
class SpriteRenderer : public Component, public SpriteRendererDef {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const SpriteRendererDef& def) : SpriteRendererDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<SpriteRendererDef>(*this); }

protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace engine
