#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class PhysicsWorld;

// A rigid body on its object. Colliders on the object and on body-less children belong to it.
class Body : public Component {
public:
    enum class Type { Dynamic, Kinematic, Static };
    enum class Constraints { FreezeNone, FreezeAll };

    Type type = Type::Dynamic;
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool fixedRotation = false;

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
};

}  // namespace engine
