#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::OnAttach() {
    scene().ui().canvases.push_back(this);
    scene().ui().MarkLayoutDirty();
    // Laid out at once, so that a scene builder placing rectangles sees the real screen.
    Layout(scene().engine().screenWidth(), scene().engine().screenHeight());
}

void Canvas::OnDetach() {
    auto& v = scene().ui().canvases;
    // A removal moves nothing that stays: no layout needed.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::unique_ptr<Component> Canvas::Clone() const {
    auto c = std::make_unique<Canvas>(static_cast<const CanvasDef&>(*this));
    c->CopyBaseFrom(*this);
    return c;
}

bool Canvas::isRootCanvas() const {
    for (const Object* p = object().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Object* p = object().parent(); p; p = p->parent())
        if (const auto* c = p->GetComponent<Canvas>()) root = c;
    return *root;
}

Camera* Canvas::eventCamera() const {
    const Canvas& r = rootCanvas();
    return r.renderMode == RenderMode::ScreenSpaceCamera ? r.camera : nullptr;
}

void Canvas::Layout(int screenW, int screenH) {
    float w = static_cast<float>(std::max(screenW, 1)), h = static_cast<float>(std::max(screenH, 1));
    // An overlay keeps its controls clear of notches and the home indicator: laid out in the
    // screen's safe area, at that area's height.
    const Rect safe = eventCamera() ? Rect{0, 0, w, h} : scene().engine().SafeRect(w, h);
    scaleFactor_ = safe.h / kReferenceHeight;
    if (!isRootCanvas()) return;

    float sf = scaleFactor_;
    Vec2 centre{safe.x + safe.w * 0.5f, safe.y + safe.h * 0.5f}, size{safe.w / sf, safe.h / sf};
    float scale = sf;
    if (const Camera* cam = eventCamera()) {
        // One canvas unit times the scale factor is one pixel through this camera.
        Rect px = cam->PixelRect(screenW, screenH);
        centre = cam->object().position().xy();
        scale = cam->UnitsPerPixel(screenW, screenH) * sf;
        size = {px.w / sf, px.h / sf};
    }
    Object& o = object();
    o.SetPosition({centre.x, centre.y, o.position().z});
    o.SetRotation(0);
    o.SetLocalScale({scale, scale, 1});
    if (auto* rt = o.GetComponent<RectTransform>()) {
        const Vec2 centred{0.5f, 0.5f};
        rt->SetDef({centred, centred, size, centred});
    }
}

}  // namespace engine
