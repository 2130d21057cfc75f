#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// What a label is made with; every setting may change at any time.
struct LabelDef {
    enum class Align { Left, Center, Right };

    std::string text;  // on a Label, read through text() and written through SetText
    Color color = Color::White();
    float fontSize = 36;  // canvas units
    bool bold = false;
    bool richText = false;
    Align align = Align::Center;
    bool raycastTarget = false;
    // Outline drawn around glyphs, in canvas units (0 = none), for text over busy backgrounds.
    float outline = 0;
    Color outlineColor{0, 0, 0, 0.8f};

    bool operator==(const LabelDef&) const = default;
};

// Text in a rectangle. With `richText`, <b>..</b>, <color=#rrggbb[aa]>..</color> and <size=N>..</size>
// tags are understood.
class Label : public Component, public LabelDef {
public:
    Label() = default;
    explicit Label(const LabelDef& def) : LabelDef(def) {}

    // Hides the settings' field: a text written past SetText would not count as a new version.
    const std::string& text() const { return LabelDef::text; }
    void SetText(std::string t) {
        if (t != LabelDef::text) {
            LabelDef::text = std::move(t);
            ++version_;
        }
    }
    // Grows with every change of text, for whoever keeps something made from it.
    unsigned version() const { return version_; }

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<LabelDef>(*this); }

private:
    unsigned version_ = 0;
};

}  // namespace engine
