#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

// A canvas root object with its rectangle.
inline engine::Object& MakeCanvas(engine::Scene& scene, const std::string& name = "Canvas") {
    engine::Object& o = scene.CreateObject(name);
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::Canvas>();
    return o;
}

// A rectangle under `parent`, its anchors both at `anchor`.
inline engine::RectTransform& AddRect(engine::Object& parent, const std::string& name, engine::Vec2 anchored,
                                      engine::Vec2 size, engine::Vec2 anchor = {0, 0}) {
    engine::Object& o = parent.scene().CreateObject(name, &parent);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchors(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(anchored);
    return rt;
}

}  // namespace ui_test
