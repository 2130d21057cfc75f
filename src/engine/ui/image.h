#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

// An image's settings, read on every draw and press: each may change at any time.
struct ImageDef {
    Sprite sprite;
    Color color = Color::White();
    bool raycastTarget = true;  // blocks presses to what lies beneath
    bool preserveAspect = false;

    bool operator==(const ImageDef&) const = default;
};

// A picture filling its rectangle. With no sprite it is a plain tinted rectangle.
class Image : public Component, public ImageDef {
public:
    Image() = default;
    explicit Image(const ImageDef& def) : ImageDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<ImageDef>(*this); }
};

}  // namespace engine
