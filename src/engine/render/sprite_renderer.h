#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

// A picture drawn at its object's position, turned and scaled with it.
class SpriteRenderer : public Component {
public:
    Sprite sprite;
    Color color = Color::White();  // tint
    Vec2 size{1, 1};               // world units at scale 1
    int sortingOrder = 0;          // higher draws on top

    std::unique_ptr<Component> Clone() const override;

protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace engine
