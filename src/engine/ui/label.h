#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Text in a rectangle. With `richText`, <b>..</b>, <color=#rrggbb[aa]>..</color> and <size=N>..</size>
// tags are understood.
class Label : public Component {
public:
    enum class Align { Left, Center, Right };

    const std::string& text() const { return text_; }
    void SetText(std::string t) {
        if (t != text_) {
            text_ = std::move(t);
            ++version_;
        }
    }
    Color color = Color::White();
    float fontSize = 36;  // canvas units
    bool bold = false;
    bool richText = false;
    Align align = Align::Center;
    bool raycastTarget = false;
    // Outline drawn around glyphs, in canvas units (0 = none), for text over busy backgrounds.
    float outline = 0;
    Color outlineColor{0, 0, 0, 0.8f};

    unsigned version() const { return version_; }

    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<Label>();
        c->CopyBaseFrom(*this);
        c->text_ = text_;
        c->color = color;
        c->fontSize = fontSize;
        c->bold = bold;
        c->richText = richText;
        c->align = align;
        c->raycastTarget = raycastTarget;
        c->outline = outline;
        c->outlineColor = outlineColor;
        return c;
    }

private:
    std::string text_;
    unsigned version_ = 0;
};

}  // namespace engine
