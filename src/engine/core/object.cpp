#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

Object* ObjectHandle::get() const {
    return scene_ ? scene_->Resolve(index_, generation_) : nullptr;
}

Object::Object(Scene& scene, std::string name, bool isTemplate)
    : scene_(&scene), name_(std::move(name)), isTemplate_(isTemplate) {}

Object::~Object() {
    // Components being torn down must not be handed out from the cache.
    ForgetLookups();
}

ObjectHandle Object::handle() const {
    ObjectHandle h;
    h.scene_ = scene_;
    h.index_ = slot_;
    h.generation_ = generation_;
    return h;
}

void Object::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    // Most objects carry a handful of components: one allocation instead of doubling from one.
    if (components_.empty()) components_.reserve(kTypicalComponents);
    components_.push_back(std::move(c));
    ForgetLookups();
    if (!isTemplate_) {
        raw->attached_ = true;
        raw->OnAttach();
    }
}

void Object::ForgetLookups() const {
    for (Lookup& l : lookups_) l = {};
    nextLookup_ = 0;
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInTree_ : true);
}

void Object::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInTree_) return;
    activeInTree_ = now;
    if (!isTemplate_)
        for (auto& c : components_) c->OnActiveChanged(now);
    for (Object* ch : children_) ch->RefreshActive(now);
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    Vec3 wp = position();
    float wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (!isTemplate_) {
        auto& r = scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else if (!isTemplate_)
        scene_->roots_.push_back(this);
    MarkTransformDirty();
    scene_->ui().MarkLayoutDirty();  // rectangles are placed in their parent's
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
    }
    RefreshActive(parent_ ? parent_->activeInTree_ : true);
}

void Object::MarkTransformDirty() {
    worldDirty_ = true;
    ++transformVersion_;
    for (Object* ch : children_) ch->MarkTransformDirty();
}

void Object::SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkTransformDirty();
}

void Object::SetLocalRotation(float deg) {
    if (deg == localRotation_) return;
    localRotation_ = deg;
    MarkTransformDirty();
}

void Object::SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkTransformDirty();
}

const Affine2& Object::localToWorld() const {
    if (worldDirty_) {
        Affine2 local = Affine2::TRS(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Object::ComposedPosition() const {
    const Affine2& m = localToWorld();
    float z = localPosition_.z;
    for (const Object* p = parent_; p; p = p->parent_) z += p->localPosition_.z;
    return {m.tx, m.ty, z};
}

void Object::SetPosition(Vec3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Affine2 inv;
    Vec2 local = parent_->localToWorld().Inverse(inv) ? inv.Apply(p.xy()) : p.xy();
    Vec3 pz = parent_->position();
    SetLocalPosition({local.x, local.y, p.z - pz.z});
}

float Object::rotation() const {
    float r = localRotation_;
    for (const Object* p = parent_; p; p = p->parent_) r += p->localRotation_;
    return r;
}

void Object::SetRotation(float deg) {
    SetLocalRotation(parent_ ? deg - parent_->rotation() : deg);
}

Vec2 Object::lossyScale() const {
    Vec2 s{localScale_.x, localScale_.y};
    for (const Object* p = parent_; p; p = p->parent_)
        s = Vec2::Scale(s, {p->localScale_.x, p->localScale_.y});
    return s;
}

Vec2 Object::InverseTransformPoint(Vec2 world) const {
    Affine2 inv;
    return localToWorld().Inverse(inv) ? inv.Apply(world) : Vec2{};
}

}  // namespace engine
