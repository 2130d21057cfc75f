/*
 * Passes a collider's lifecycle changes to the scene's physics world, which makes and updates the
 * Box2D fixture later, in SyncIn at the start of Step.
 */
#include "engine/physics/collider.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/def_check.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Collider::OnAttach() {
    scene().physics().AddCollider(this);
}
void Collider::OnDetach() {
    // Null once the world has been destroyed, which clears it on every collider still registered.
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnActiveChanged(bool activeInTree) {
    // Forgets its pairs at once, so no exit event follows; overlaps are reported afresh after
    // reactivation.
    if (!activeInTree && world_) world_->Silence(this);
}

void Collider::OnEnabledChanged() {
    if (!enabled() && world_) world_->Silence(this);
}

void Collider::SetTrigger(bool t) {
    // SyncIn picks this up: a fixture on a Body switches in place, one on an implicit body is
    // remade.
    trigger_ = t;
}

Body* Collider::attachedBody() const {
    return object().GetComponentInParent<Body>();
}

std::string PutRight(ColliderDef& def) {
    using physics_detail::PutBack;
    const ColliderDef fresh;
    std::string faults;
    // Radius -1 with a NaN density yields "radius -1, density nan" and leaves 0.5 and 1.
    PutBack(faults, "radius", def.radius, fresh.radius, def.radius >= 0);
    PutBack(faults, "offset.x", def.offset.x, fresh.offset.x, true);
    PutBack(faults, "offset.y", def.offset.y, fresh.offset.y, true);
    PutBack(faults, "density", def.density, fresh.density, def.density >= 0);
    PutBack(faults, "friction", def.friction, fresh.friction, def.friction >= 0);
    PutBack(faults, "restitution", def.restitution, fresh.restitution, def.restitution >= 0);
    return faults;
}

std::unique_ptr<Component> Collider::Clone() const {
    auto c = CloneFromDef<ColliderDef>(*this);
    c->trigger_ = trigger_;
    return c;
}

}  // namespace engine
