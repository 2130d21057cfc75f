#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class Engine;
class Image;
class Label;
class RectTransform;
class Scene;
}  // namespace engine

namespace game::ui {

// Small helpers to lay out UI in code. Positions and sizes are in canvas units (1280x720 layouts).
struct Anchor {
    engine::Vec2 min{0.5f, 0.5f};
    engine::Vec2 max{0.5f, 0.5f};
    static Anchor Centre() { return {}; }
    static Anchor At(float x, float y) { return {{x, y}, {x, y}}; }
    static Anchor Stretch() { return {{0, 0}, {1, 1}}; }
};

engine::Object& Canvas(engine::Scene& scene, const std::string& name, int sortingOrder,
                       engine::Camera* camera = nullptr);
engine::Object& Rect(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                     engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
engine::Image& Image(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                     engine::Vec2 size, engine::Sprite sprite, engine::Color color = engine::Color::White());
// What a full-screen shade adds to a stretched rectangle: canvases are laid out in the safe area,
// and a shade still reaches the screen's edges past it.
inline constexpr engine::Vec2 kShadeBleed{400, 400};

engine::Label& Label(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                     engine::Vec2 size, std::string text, float fontSize,
                     engine::Color color = engine::Color::White(), bool bold = true);
engine::Button& Button(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                       engine::Vec2 size, engine::Sprite sprite, std::function<void()> onClick);
// The word for what a round button does, just under it, so that an icon reads as a control.
engine::Label& Caption(engine::Button& button, std::string text, float fontSize = 22);

// Sprite by name from the engine's library; an unknown name gives no picture.
engine::Sprite Art(engine::Scene& scene, std::string_view name);

}  // namespace game::ui
