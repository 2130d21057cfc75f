#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

// A picture filling its rectangle. With no sprite it is a plain tinted rectangle.
class Image : public Component {
public:
    Sprite sprite;
    Color color = Color::White();
    bool raycastTarget = true;  // blocks presses to what lies beneath
    bool preserveAspect = false;

    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<Image>();
        c->CopyBaseFrom(*this);
        c->sprite = sprite;
        c->color = color;
        c->raycastTarget = raycastTarget;
        c->preserveAspect = preserveAspect;
        return c;
    }
};

}  // namespace engine
