#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Fixture;
class b2Body;

namespace engine {

class Body;
class PhysicsWorld;

// What a circle collider is made with; the body's rules for "at creation" settings apply (see
// BodyDef). Whether it is a trigger is set through Collider::SetTrigger and may change at any time.
struct ColliderDef {
    float radius = 0.5f;       // world units at scale 1; follows the object's scale; may change
    Vec2 offset;               // world units at scale 1, from the object's position; may change
    float density = 1.0f;      // kilograms per square unit, shares the body's mass; at creation
    float friction = 0.2f;     // 0 slides, 1 grips; at creation
    float restitution = 0.5f;  // 0 stops dead, 1 bounces back fully; at creation
    // Colliders meet only when each one's category is in the other's mask; may change.
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;

    bool operator==(const ColliderDef&) const = default;
};

// As PutRight(BodyDef&): a radius, density, friction or restitution below 0, or any NaN or infinity
// (the offset's too), goes back to ColliderDef's default.
std::string PutRight(ColliderDef& def);

// A circle collider, solid or a trigger. Its radius follows the world scale of its object.
class Collider : public Component, public ColliderDef {
public:
    Collider() = default;
    explicit Collider(const ColliderDef& def) : ColliderDef(def) {}

    bool isTrigger() const { return trigger_; }
    // Switching fires no event; a trigger stops pushing at once.
    void SetTrigger(bool t);

    // The body it belongs to: its own object's, an ancestor's, or none (the bridge then gives it one).
    Body* attachedBody() const;

    std::unique_ptr<Component> Clone() const override;

protected:
    void OnAttach() override;
    void OnDetach() override;
    void OnActiveChanged(bool activeInTree) override;
    void OnEnabledChanged() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    bool trigger_ = false;
    b2Fixture* fixture_ = nullptr;
    Body* owner_ = nullptr;       // explicit body, when there is one
    b2Body* implicit_ = nullptr;  // the bridge's own body, when there is none
    uint32_t syncedVersion_ = 0;
    ColliderDef settled_;      // every setting as Box2D last took it: when nothing differs, nothing to do
    bool settledNaN_ = false;  // settled_ holds a NaN, which never equals itself
    float syncedRadius_ = -1;
    Vec2 syncedOffset_;
    unsigned refused_ = 0;  // settings already reported, one bit each
    bool syncedTrigger_ = false;
    bool refresh_ = false;       // silenced while Box2D still holds its contacts
    bool moved_ = false;         // a script has moved or reshaped it since it was made
    bool countedStill_ = false;  // its filter is in the world's count of fixtures on still bodies
    uint16_t countedCategory_ = 0, countedMask_ = 0;
    uint64_t order_ = 0;  // when it joined the world: events are ordered by it
};

}  // namespace engine
