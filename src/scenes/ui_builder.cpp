#include "scenes/ui_builder.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace game::ui {

engine::Sprite Art(engine::Scene& scene, std::string_view name) {
    return scene.engine().sprites().Find(name);
}

engine::Object& Canvas(engine::Scene& scene, const std::string& name, int sortingOrder,
                       engine::Camera* camera) {
    engine::Object& o = scene.CreateObject(name);
    auto& c = o.AddComponent<engine::Canvas>();
    c.sortingOrder = sortingOrder;
    if (camera) {
        c.renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
        c.camera = camera;
    }
    o.AddComponent<engine::RectTransform>();
    c.Layout(scene.engine().screenWidth(), scene.engine().screenHeight());
    return o;
}

engine::Object& Rect(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                     engine::Vec2 size, engine::Vec2 pivot) {
    engine::Object& o = parent.scene().CreateObject(name, &parent);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetDef({anchor.min, anchor.max, size, pivot});
    r.SetAnchoredPosition(position);
    return o;
}

engine::Image& Image(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                     engine::Vec2 size, engine::Sprite sprite, engine::Color color) {
    engine::Object& o = Rect(parent, name, anchor, position, size);
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.color = color;
    return img;
}

engine::Label& Label(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                     engine::Vec2 size, std::string text, float fontSize, engine::Color color, bool bold) {
    engine::Object& o = Rect(parent, name, anchor, position, size);
    auto& l = o.AddComponent<engine::Label>();
    l.SetText(std::move(text));
    l.fontSize = fontSize;
    l.color = color;
    l.bold = bold;
    l.richText = true;
    return l;
}

engine::Button& Button(engine::Object& parent, const std::string& name, Anchor anchor, engine::Vec2 position,
                       engine::Vec2 size, engine::Sprite sprite, std::function<void()> onClick) {
    engine::Image& img = Image(parent, name, anchor, position, size, sprite);
    auto& b = img.object().AddComponent<engine::Button>();
    if (onClick) b.AddListener(std::move(onClick));
    return b;
}

engine::Label& Caption(engine::Button& button, std::string text, float fontSize) {
    engine::Object& b = button.object();
    const float width = b.GetComponent<engine::RectTransform>()->sizeDelta().x;
    // Clear of the frame a pad's focus draws round the button, 12 units out.
    engine::Label& l = Label(b, "Caption", Anchor::At(0.5f, 0), {0, -12 - fontSize * 0.7f},
                             {std::max(width, fontSize * 6), fontSize * 1.4f}, std::move(text), fontSize);
    l.outline = 2;
    return l;
}

}  // namespace game::ui
