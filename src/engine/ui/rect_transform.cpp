#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

void RectTransform::OnAttach() {
    scene().ui().MarkLayoutDirty();
    // A canvas added before its rectangle sizes it now, not a frame late.
    if (auto* c = object().GetComponent<Canvas>())
        c->Layout(scene().engine().screenWidth(), scene().engine().screenHeight());
}

void RectTransform::SetDef(const RectTransformDef& def) {
    if (def == def_) return;
    def_ = def;
    Changed();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == def_.anchorMin) return;
    def_.anchorMin = v;
    Changed();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == def_.anchorMax) return;
    def_.anchorMax = v;
    Changed();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    RectTransformDef d = def_;
    d.anchorMin = min;
    d.anchorMax = max;
    SetDef(d);
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == def_.sizeDelta) return;
    def_.sizeDelta = v;
    Changed();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == def_.pivot) return;
    def_.pivot = v;
    Changed();
}

void RectTransform::Changed() {
    scene().ui().MarkLayoutDirty();
}

RectTransform* RectTransform::parentRect() const {
    if (auto* c = object().GetComponent<Canvas>(); c && c->isRootCanvas()) return nullptr;
    Object* p = object().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return object().GetComponentInParent<Canvas>();
}

Rect RectTransform::ParentRectOrEmpty() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Vec2 RectTransform::ReferenceIn(const Rect& parent) const {
    Vec2 min{parent.x, parent.y}, size{parent.w, parent.h};
    Vec2 refMin = min + Vec2::Scale(def_.anchorMin, size);
    Vec2 refMax = min + Vec2::Scale(def_.anchorMax, size);
    return Lerp(refMin, refMax, def_.pivot);
}

Vec2 RectTransform::SizeIn(const Rect& parent) const {
    Vec2 size{parent.w, parent.h};
    return Vec2::Scale(def_.anchorMax - def_.anchorMin, size) + def_.sizeDelta;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vec2 s = SizeIn(parent);
    return {-def_.pivot.x * s.x, -def_.pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    return ReferenceIn(ParentRectOrEmpty());
}
Vec2 RectTransform::size() const {
    return SizeIn(ParentRectOrEmpty());
}
Rect RectTransform::rect() const {
    return RectIn(ParentRectOrEmpty());
}

Rect RectTransform::WorldBounds() const {
    const Rect r = rect();
    const Vec2 corners[4] = {object().TransformPoint({r.x, r.y}), object().TransformPoint({r.x + r.w, r.y}),
                             object().TransformPoint({r.x, r.y + r.h}),
                             object().TransformPoint({r.x + r.w, r.y + r.h})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

uint64_t RectTransform::ParentKey() const {
    const Object* p = object().parent();
    return p ? p->creationIndex() : 0;
}

// The reference the object was last placed against still speaks for it: same parent. A reparented
// rectangle starts afresh from where it now stands.
bool RectTransform::ReferenceValid() const {
    return hasReference_ && referenceParent_ == ParentKey();
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 ref = ReferenceValid() ? lastReference_ : AnchorReference();
    return object().localPosition().xy() - ref;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec2 ref = AnchorReference();
    lastReference_ = ref;
    referenceParent_ = ParentKey();
    hasReference_ = true;
    Vec3 local = object().localPosition();
    object().SetLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
}

void RectTransform::ApplyReference(Vec2 ref) {
    if (ReferenceValid() && !(ref == lastReference_)) {
        Vec3 local = object().localPosition();
        Vec2 anchored = local.xy() - lastReference_;
        object().SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, local.z});
    }
    lastReference_ = ref;
    referenceParent_ = ParentKey();
    hasReference_ = true;
}

void RectTransform::Relayout() {
    ApplyReference(AnchorReference());
}

std::unique_ptr<Component> RectTransform::Clone() const {
    auto c = std::make_unique<RectTransform>(def_);
    c->CopyBaseFrom(*this);
    return c;
}

}  // namespace engine
