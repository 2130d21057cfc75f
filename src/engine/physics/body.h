#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class PhysicsWorld;

// What a body is made with. "At creation" settings are given to the physics engine when the body
// first steps; changing one later cannot take effect and is refused (a debug build stops, a
// release build logs it once and puts the value back). The others may change at any time.
struct BodyDef {
    enum class Type { Dynamic, Kinematic, Static };

    Type type = Type::Dynamic;     // at creation
    float mass = 1.0f;             // kilograms, whatever the colliders' density; at creation
    float linearDamping = 0.0f;    // per second; may change, applied every step
    float angularDamping = 0.05f;  // per second; at creation
    bool fixedRotation = false;    // the physics never turns it; at creation

    bool operator==(const BodyDef&) const = default;
};

// Puts every field no body can be made with (a mass not above 0, a negative damping, a NaN or an
// infinity) back to BodyDef's own default, and names them ("mass 0, linearDamping nan"); empty when
// there was nothing to put right. The world checks each body with it when the body is made.
std::string PutRight(BodyDef& def);

// A rigid body on its object. Colliders on the object and on body-less children belong to it.
class Body : public Component, public BodyDef {
public:
    enum class Constraints { FreezeNone, FreezeAll };

    Body() = default;
    explicit Body(const BodyDef& def) : BodyDef(def) {}

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degPerSecond);
    // Continuous: applied over this frame's physics time. Ignored while frozen.
    void AddForce(Vec2 force);
    // An instantaneous change of momentum. Ignored while frozen.
    void AddImpulse(Vec2 impulse);

    // Freezing keeps the velocity aside and gives it back on release; it fires no contact event.
    void SetConstraints(Constraints c);
    Constraints constraints() const { return constraints_; }
    bool frozen() const { return constraints_ == Constraints::FreezeAll; }

    std::unique_ptr<Component> Clone() const override;
    b2Body* box2dBody() const { return b2_; }

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    b2Body* b2_ = nullptr;
    Constraints constraints_ = Constraints::FreezeNone;
    Vec2 pendingVelocity_;
    float pendingAngular_ = 0;
    Vec2 savedVelocity_;
    float savedAngular_ = 0;
    Vec2 force_, impulse_;
    Vec2 frozenPos_;
    float frozenAngle_ = 0;
    uint32_t syncedVersion_ = 0;
    BodyDef created_;       // what the physics engine was given
    unsigned refused_ = 0;  // settings already reported, one bit each
};

}  // namespace engine
