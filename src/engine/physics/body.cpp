/*
 * Routes a body's motion to one of three places: the Box2D body once there is one, pending fields
 * before that, and saved fields while frozen. A frozen body reports zero velocity, yet velocities
 * set on it are kept and applied on release. Forces and impulses add up in fields, which freezing
 * clears.
 */
#include "engine/physics/body.h"

#include <box2d/box2d.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/def_check.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Body::OnAttach() {
    scene().physics().AddBody(this);
}
void Body::OnDetach() {
    if (world_) world_->RemoveBody(this);
}

Vec2 Body::velocity() const {
    if (frozen()) return {};
    if (!b2_) return pendingVelocity_;
    const b2Vec2& v = b2_->GetLinearVelocity();
    return {v.x, v.y};
}

void Body::SetVelocity(Vec2 v) {
    if (frozen()) {
        savedVelocity_ = v;
        return;
    }
    if (b2_)
        b2_->SetLinearVelocity(b2Vec2(v.x, v.y));
    else
        pendingVelocity_ = v;
}

float Body::angularVelocity() const {
    if (frozen()) return 0;
    return b2_ ? b2_->GetAngularVelocity() * kDegPerRad : pendingAngular_;
}

void Body::SetAngularVelocity(float degPerSecond) {
    if (frozen()) {
        savedAngular_ = degPerSecond;
        return;
    }
    // Box2D works in radians per second, so 180 degrees per second goes in as about 3.14.
    if (b2_)
        b2_->SetAngularVelocity(degPerSecond / kDegPerRad);
    else
        pendingAngular_ = degPerSecond;
}

void Body::AddForce(Vec2 f) {
    if (!frozen()) force_ += f;
}

void Body::AddImpulse(Vec2 j) {
    if (!frozen()) impulse_ += j;
}

void Body::SetConstraints(Constraints c) {
    // A repeated freeze must stop here, or the zeros a frozen body reports would overwrite the
    // saved velocities.
    if (c == constraints_) return;
    if (c == Constraints::FreezeAll) {
        // Read before constraints_ changes, since both getters return zero once frozen.
        savedVelocity_ = velocity();
        savedAngular_ = angularVelocity();
        Vec3 p = object().position();
        frozenPos_ = p.xy();
        frozenAngle_ = object().rotation();
        constraints_ = c;
        if (b2_) {
            b2_->SetLinearVelocity(b2Vec2(0, 0));
            b2_->SetAngularVelocity(0);
        }
        force_ = {};
        impulse_ = {};
    } else {
        // Released first, or the setters would still see a frozen body and only write the saved
        // fields again.
        constraints_ = c;
        SetVelocity(savedVelocity_);
        SetAngularVelocity(savedAngular_);
    }
}

std::string PutRight(BodyDef& def) {
    using physics_detail::PutBack;
    const BodyDef fresh;
    std::string faults;
    // A NaN fails each of these comparisons, just as mass 0 fails the first.
    PutBack(faults, "mass", def.mass, fresh.mass, def.mass > 0);
    PutBack(faults, "linearDamping", def.linearDamping, fresh.linearDamping, def.linearDamping >= 0);
    PutBack(faults, "angularDamping", def.angularDamping, fresh.angularDamping, def.angularDamping >= 0);
    return faults;
}

std::unique_ptr<Component> Body::Clone() const {
    auto b = CloneFromDef<BodyDef>(*this);
    b->constraints_ = constraints_;
    return b;
}

}  // namespace engine
