#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

class b2World;
class b2Fixture;

namespace engine {

class Body;
class Collider;
class Scene;

// The Box2D bridge of a scene. Scripts see only the contract: contact-begin to both sides of a
// solid contact; trigger enter and exit to both sides of an overlap involving a trigger; a disabled
// or deactivated collider ends its overlaps silently; events are delivered after the step, ordered
// by the pair's colliders in the order they were added to the scene (never by address), so the same
// scene built the same way delivers the same events in the same order, however it was reached.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();

    static constexpr float kSubstep = 1.0f / 120.0f;

    // Frame stage 5: syncs script moves into Box2D, steps, writes bodies back, delivers events.
    void Step(float dt);

    // Number of Box2D bodies, and the world itself for benchmarks that step Box2D alone.
    int bodyCount() const;
    b2World& box2d();

    // Registration, called by the components.
    void AddBody(Body* b);
    void RemoveBody(Body* b);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    // A collider went silent (disabled or deactivated): forget its overlaps without exit events.
    void Silence(Collider* c);

    // Called by Box2D's callbacks (inside the step): queue only.
    void OnBegin(Collider* a, Collider* b);
    void OnEnd(Collider* a, Collider* b);

private:
    // `a` is the earlier added of the two.
    struct Pair {
        Collider* a;
        Collider* b;
        bool operator==(const Pair&) const = default;
        bool operator<(const Pair& o) const;
    };
    struct Event {
        enum class Kind { ContactBegin, TriggerEnter, TriggerExit } kind;
        Collider* a;
        Collider* b;
    };
    static Pair MakePair(Collider* a, Collider* b);
    static void Insert(std::vector<Pair>& v, Pair p);
    static bool Erase(std::vector<Pair>& v, Pair p);
    static void EraseAll(std::vector<Pair>& v, Collider* c);

    void SyncIn();
    void SyncOut();
    void Diff();
    void Deliver();
    void EnsureBody(Body* b);
    void CreateFixture(Collider* c);
    void DestroyFixture(Collider* c);
    void MeetStill(b2Fixture* f);
    void MakeMoving(Collider* c);
    bool Effective(const Collider* c) const;
    static void Settle(Collider& c);
    static bool Settled(const Collider& c);
    static void KeepCreationSettings(Body& b);
    static void KeepCreationSettings(Collider& c);
    bool reportedBadBody_ = false;  // a definition put right at creation, logged once per world
    bool reportedBadCollider_ = false;

    class Listener;
    Scene& scene_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Body*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Pair> touching_;  // as Box2D sees it now
    std::vector<Pair> reported_;  // as the scripts were told
    std::vector<Pair> begun_;     // pairs that began during this step
    std::vector<Event> events_;
    std::vector<Event> scratchEvents_;
    std::vector<Collider*> toWake_;  // still triggers MeetStill found
    // How many fixtures made on bodies that were not dynamic carry each category and mask bit: a
    // fixture whose filter meets none of them overlaps no still one, and MeetStill need not look.
    int stillCategories_[16] = {};
    int stillMasks_[16] = {};
    void CountStill(Collider* c, bool add);
    bool MayMeetStill(const b2Fixture* f) const;
    bool stepping_ = false;
    uint64_t nextOrder_ = 1;
};

}  // namespace engine
