#include "engine/physics/collider.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"

namespace engine {

void CircleCollider::OnAttach() { scene().physics().AddCollider(this); }
void CircleCollider::OnDetach() {
    if (world_) world_->RemoveCollider(this);
}

void CircleCollider::OnActiveChanged(bool activeInTree) {
    if (!activeInTree && world_) world_->Silence(this);
}

void CircleCollider::OnEnabledChanged() {
    if (!enabled() && world_) world_->Silence(this);
}

void CircleCollider::SetTrigger(bool t) { trigger_ = t; }

Body* CircleCollider::attachedBody() const { return object().GetComponentInParent<Body>(); }

std::unique_ptr<Component> CircleCollider::Clone() const {
    auto c = std::make_unique<CircleCollider>();
    c->CopyBaseFrom(*this);
    c->radius = radius;
    c->offset = offset;
    c->density = density;
    c->friction = friction;
    c->restitution = restitution;
    c->categoryBits = categoryBits;
    c->maskBits = maskBits;
    c->trigger_ = trigger_;
    return c;
}

}  // namespace engine
