#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {
Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}
float ToRad(float deg) {
    return deg / kDegPerRad;
}
}  // namespace

// Box2D calls these inside Step (and inside fixture or body removal): they only record.
class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}
    void BeginContact(b2Contact* c) override {
        auto* a = ColliderOf(c->GetFixtureA());
        auto* b = ColliderOf(c->GetFixtureB());
        if (a && b) w_.OnBegin(a, b);
    }
    void EndContact(b2Contact* c) override {
        auto* a = ColliderOf(c->GetFixtureA());
        auto* b = ColliderOf(c->GetFixtureB());
        if (a && b) w_.OnEnd(a, b);
    }

private:
    PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))),
      listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    touching_.reserve(256);
    reported_.reserve(256);
    begun_.reserve(64);
    events_.reserve(64);
    scratchEvents_.reserve(64);
    toWake_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    // Fixtures and bodies die with the world; components must not touch them afterwards.
    for (auto* c : colliders_) {
        c->fixture_ = nullptr;
        c->implicit_ = nullptr;
        c->world_ = nullptr;
    }
    for (auto* b : bodies_) {
        b->b2_ = nullptr;
        b->world_ = nullptr;
    }
    // listener_ is declared after world_ and so dies first; the world must not keep a pointer to
    // it.
    world_->SetContactListener(nullptr);
}

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount();
}
b2World& PhysicsWorld::box2d() {
    return *world_;
}

void PhysicsWorld::AddBody(Body* b) {
    b->world_ = this;
    bodies_.push_back(b);
}

void PhysicsWorld::RemoveBody(Body* b) {
    // Colliders that belonged to it lose their fixtures with it.
    for (auto* c : colliders_)
        if (c->owner_ == b) DestroyFixture(c);
    // Comes after the fixtures are gone, since DestroyBody frees any that are left and the
    // colliders would keep dangling pointers. Colliders still in use get new fixtures at the next
    // SyncIn.
    if (b->b2_) world_->DestroyBody(b->b2_);
    b->b2_ = nullptr;
    b->world_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
}

void PhysicsWorld::AddCollider(Collider* c) {
    c->world_ = this;
    c->order_ = nextOrder_++;
    colliders_.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    Silence(c);
    DestroyFixture(c);
    c->world_ = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

// Diff sends a trigger exit only for pairs in reported_, so erasing them there ends the overlaps
// without an event. A collider disabled and enabled again within a frame enters afresh if it still
// overlaps.
void PhysicsWorld::Silence(Collider* c) {
    EraseAll(reported_, c);
    EraseAll(touching_, c);
    EraseAll(begun_, c);
    // Box2D still holds its contacts; remaking the fixture makes it report them afresh.
    c->refresh_ = true;
}

bool PhysicsWorld::Pair::operator<(const Pair& o) const {
    return a->order_ < o.a->order_ || (a == o.a && b->order_ < o.b->order_);
}

PhysicsWorld::Pair PhysicsWorld::MakePair(Collider* a, Collider* b) {
    return a->order_ < b->order_ ? Pair{a, b} : Pair{b, a};
}

// Keeps the list sorted and free of duplicates, which the binary searches and the merge in Diff
// depend on.
void PhysicsWorld::Insert(std::vector<Pair>& v, Pair p) {
    auto it = std::lower_bound(v.begin(), v.end(), p);
    if (it == v.end() || !(*it == p)) v.insert(it, p);
}

bool PhysicsWorld::Erase(std::vector<Pair>& v, Pair p) {
    auto it = std::lower_bound(v.begin(), v.end(), p);
    if (it == v.end() || !(*it == p)) return false;
    v.erase(it);
    return true;
}

void PhysicsWorld::EraseAll(std::vector<Pair>& v, Collider* c) {
    v.erase(std::remove_if(v.begin(), v.end(), [c](const Pair& p) { return p.a == c || p.b == c; }), v.end());
}

// A collider has one circle fixture, hence at most one contact per pair, so a set of pairs is
// enough and no count is needed.
void PhysicsWorld::OnBegin(Collider* a, Collider* b) {
    Pair p = MakePair(a, b);
    Insert(touching_, p);
    if (stepping_) Insert(begun_, p);
}

void PhysicsWorld::OnEnd(Collider* a, Collider* b) {
    // begun_ keeps the pair, so Diff can still see a bump that ended within the step.
    Erase(touching_, MakePair(a, b));
}

bool PhysicsWorld::Effective(const Collider* c) const {
    // An object destroyed this frame still hears its events until it is removed at the frame's end.
    return c->enabled() && c->object().activeInTree();
}

namespace {
// A definition no body or collider can be made with. Stops a debug build; a release build logs it
// once per world and kind, and makes the component with the documented defaults in place.
template <class Def>
void CheckAtCreation(Component& c, Def& def, const char* kind, bool& reported) {
    std::string faults = PutRight(def);
    if (faults.empty()) return;
    if (!reported) {
        reported = true;
        c.scene().engine().log().Error(std::string(kind) + " of \"" + c.object().name() + "\" made with " +
                                       faults + "; made with the defaults in their place");
    }
    assert(!"a body or collider was made with a value it cannot have");
}
}  // namespace

void PhysicsWorld::EnsureBody(Body* b) {
    if (b->b2_) return;
    CheckAtCreation(*b, static_cast<BodyDef&>(*b), "Body", reportedBadBody_);
    const Object& o = b->object();
    b2BodyDef def;
    def.type = b->type == Body::Type::Static      ? b2_staticBody
               : b->type == Body::Type::Kinematic ? b2_kinematicBody
                                                  : b2_dynamicBody;
    Vec3 p = o.position();
    def.position.Set(p.x, p.y);
    def.angle = ToRad(o.rotation());
    def.linearVelocity.Set(b->pendingVelocity_.x, b->pendingVelocity_.y);
    def.angularVelocity = ToRad(b->pendingAngular_);
    def.linearDamping = b->linearDamping;
    def.angularDamping = b->angularDamping;
    def.fixedRotation = b->fixedRotation;
    def.allowSleep = false;  // a sleeping body stops updating its contacts
    def.enabled = o.activeInTree() && b->enabled();
    b->b2_ = world_->CreateBody(&def);
    b->created_ = *b;
    b->syncedVersion_ = o.transformVersion();
    b->frozenPos_ = p.xy();
    b->frozenAngle_ = o.rotation();
}

namespace {
// Where a collider's centre sits in its body's frame, and its radius, from the objects' transforms.
void ShapeFor(const Collider& c, const Object* bodyObj, b2Vec2& centre, float& radius) {
    const Object& o = c.object();
    Vec2 s = o.lossyScale();
    // A circle cannot stretch, so the larger axis wins: radius 0.5 at scale (2, -3) gives 1.5.
    radius = c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    Vec2 world = o.TransformPoint(c.offset);
    if (!bodyObj) {
        Vec3 p = o.position();
        world = world - p.xy();
        float r = -o.rotation() / kDegPerRad;
        centre.Set(world.x * std::cos(r) - world.y * std::sin(r),
                   world.x * std::sin(r) + world.y * std::cos(r));
        return;
    }
    Vec3 bp = bodyObj->position();
    Vec2 d = world - bp.xy();
    // Turning the offset back by the body's angle gives body coordinates. With the body at (1, 0)
    // turned 90 degrees and the centre at (1, 2), d is (0, 2) and the result is (2, 0).
    float r = -bodyObj->rotation() / kDegPerRad;
    centre.Set(d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r));
}

float RadiusFor(const Collider& c) {
    Vec2 s = c.object().lossyScale();
    return c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

// Whether ShapeFor's centre is exactly zero however the body moves: no offset on the collider nor
// on any object between it and the body's, and every transform above finite (so no NaN creeps in).
// An avatar's colliders are such; their transform changes every frame, their shape never.
bool CentreStaysZero(const Collider& c, const Object* bodyObj) {
    if (c.offset.x != 0 || c.offset.y != 0) return false;
    bool below = bodyObj != nullptr;
    for (const Object* o = &c.object(); o; o = o->parent()) {
        if (o == bodyObj) below = false;
        Vec3 p = o->localPosition();
        Vec3 s = o->localScale();
        if (below && (p.x != 0 || p.y != 0)) return false;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(o->localRotation()) ||
            !std::isfinite(s.x) || !std::isfinite(s.y))
            return false;
    }
    return !below;
}

// A trigger with no body of its own that no script has moved: it sits on a static body.
bool StillTrigger(const b2Fixture* f) {
    const Collider* c = ColliderOf(const_cast<b2Fixture*>(f));
    return c && f->IsSensor() && f->GetBody()->GetType() == b2_staticBody && c->isTrigger() &&
           c->attachedBody() == nullptr;
}

bool FiltersMeet(const b2Fixture* a, const b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    return (fa.categoryBits & fb.maskBits) != 0 && (fb.categoryBits & fa.maskBits) != 0;
}

// `mass`: what the body was made with, checked then; a later change is refused and put back.
void FitMass(Body& b, float mass) {
    if (b.type != Body::Type::Dynamic) return;
    b2Body* body = b.box2dBody();
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    float k = md.mass > 0 ? mass / md.mass : 1.0f;
    md.mass = mass;
    md.I *= k;
    body->SetMassData(&md);
}
}  // namespace

void PhysicsWorld::Settle(Collider& c) {
    c.settled_ = c;
    c.settledNaN_ = std::isnan(c.radius) || std::isnan(c.offset.x) || std::isnan(c.offset.y) ||
                    std::isnan(c.density) || std::isnan(c.friction) || std::isnan(c.restitution);
}

bool PhysicsWorld::Settled(const Collider& c) {
    // Every collider is looked at every frame: bytes compared in a few wide steps, not eight fields
    // one by one. Equal bytes are equal settings but for a NaN, which equals nothing, itself
    // included: a copy holding one is never settled, as with the fields compared one by one.
    static_assert(sizeof(ColliderDef) == 6 * sizeof(float) + 2 * sizeof(uint16_t), "a byte of padding");
    return !c.settledNaN_ &&
           std::memcmp(static_cast<const ColliderDef*>(&c), &c.settled_, sizeof(ColliderDef)) == 0;
}

void PhysicsWorld::CreateFixture(Collider* c) {
    CheckAtCreation(*c, static_cast<ColliderDef&>(*c), "Collider", reportedBadCollider_);
    Body* owner = c->attachedBody();
    if (owner && !owner->world_) owner = nullptr;
    c->owner_ = owner;
    b2Body* target = nullptr;
    if (owner) {
        EnsureBody(owner);
        target = owner->b2_;
    } else {
        // A collider with no body gets a static one of ours: a trail of still sensors costs Box2D
        // next to nothing. Box2D only pairs shapes where one body is dynamic, so a trigger that a
        // script moves turns dynamic then (never pushed: it only holds sensors) and meets other
        // triggers too, still ones included.
        const Object& o = c->object();
        b2BodyDef def;
        def.type = c->isTrigger() && c->moved_ ? b2_dynamicBody : b2_staticBody;
        Vec3 p = o.position();
        def.position.Set(p.x, p.y);
        def.angle = ToRad(o.rotation());
        def.fixedRotation = true;
        def.allowSleep = true;
        def.gravityScale = 0;
        c->implicit_ = world_->CreateBody(&def);
        target = c->implicit_;
    }
    b2CircleShape shape;
    float radius;
    ShapeFor(*c, owner ? &owner->object() : nullptr, shape.m_p, radius);
    shape.m_radius = std::max(radius, 1e-4f);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = c->density;
    fd.friction = c->friction;
    fd.restitution = c->restitution;
    fd.isSensor = c->isTrigger();
    fd.filter.categoryBits = c->categoryBits;
    fd.filter.maskBits = c->maskBits;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    c->fixture_ = target->CreateFixture(&fd);
    if (target->GetType() != b2_dynamicBody) CountStill(c, true);
    MeetStill(c->fixture_);
    c->syncedVersion_ = c->object().transformVersion();
    c->syncedRadius_ = c->radius;
    c->syncedOffset_ = c->offset;
    c->syncedTrigger_ = c->isTrigger();
    Settle(*c);
    c->refresh_ = false;
    if (owner) FitMass(*owner, owner->created_.mass);
}

void PhysicsWorld::MakeMoving(Collider* c) {
    // Outside the step, so Box2D's end and the next step's begin cancel out in Diff.
    c->moved_ = true;
    if (c->implicit_ && c->implicit_->GetType() == b2_staticBody) {
        c->implicit_->SetType(b2_dynamicBody);
        c->implicit_->SetGravityScale(0);
        c->implicit_->SetAwake(true);
    }
}

void PhysicsWorld::CountStill(Collider* c, bool add) {
    // Bodies only ever turn dynamic, never back: counting at creation errs on the side of looking.
    if (add) {
        c->countedStill_ = true;
        c->countedCategory_ = c->categoryBits;
        c->countedMask_ = c->maskBits;
    } else if (!c->countedStill_) {
        return;
    } else {
        c->countedStill_ = false;
    }
    const int d = add ? 1 : -1;
    for (int bit = 0; bit < 16; ++bit) {
        if (c->countedCategory_ >> bit & 1u) stillCategories_[bit] += d;
        if (c->countedMask_ >> bit & 1u) stillMasks_[bit] += d;
    }
}

bool PhysicsWorld::MayMeetStill(const b2Fixture* f) const {
    unsigned categories = 0, masks = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (stillCategories_[bit] > 0) categories |= 1u << bit;
        if (stillMasks_[bit] > 0) masks |= 1u << bit;
    }
    const b2Filter& filter = f->GetFilterData();
    return (categories & filter.maskBits) != 0 && (masks & filter.categoryBits) != 0;
}

void PhysicsWorld::MeetStill(b2Fixture* f) {
    // Box2D pairs nothing unless one side is dynamic. A fixture on a body that is not, made or
    // moved where it overlaps a still trigger, would go unheard: one of the two turns dynamic.
    if (f->GetBody()->GetType() == b2_dynamicBody || !MayMeetStill(f)) return;
    struct Query : b2QueryCallback {
        b2Fixture* self;
        std::vector<Collider*>* found;
        bool ReportFixture(b2Fixture* g) override {
            if (g == self || g->GetBody() == self->GetBody() || g->GetBody()->GetType() == b2_dynamicBody ||
                !FiltersMeet(self, g))
                return true;
            if (!StillTrigger(g) && !StillTrigger(self)) return true;
            if (b2TestOverlap(self->GetShape(), 0, g->GetShape(), 0, self->GetBody()->GetTransform(),
                              g->GetBody()->GetTransform()))
                found->push_back(StillTrigger(self) ? ColliderOf(self) : ColliderOf(g));
            return true;
        }
    } q;
    q.self = f;
    q.found = &toWake_;
    toWake_.clear();
    world_->QueryAABB(&q, f->GetAABB(0));
    for (Collider* c : toWake_) MakeMoving(c);
    toWake_.clear();
}

void PhysicsWorld::DestroyFixture(Collider* c) {
    if (c->fixture_) {
        b2Body* body = c->fixture_->GetBody();
        body->DestroyFixture(c->fixture_);  // Box2D ends its contacts here
        c->fixture_ = nullptr;
        CountStill(c, false);
        if (c->owner_ && c->owner_->b2_ == body) FitMass(*c->owner_, c->owner_->created_.mass);
    }
    if (c->implicit_) {
        world_->DestroyBody(c->implicit_);
        c->implicit_ = nullptr;
    }
    c->owner_ = nullptr;
    EraseAll(touching_, c);
}

namespace {
// A setting that the physics engine took at creation was changed: it cannot take effect. Stops a
// debug build at the change; otherwise logs it once per component and setting and puts it back.
template <class T>
void Refuse(const Component& c, const char* setting, unsigned bit, unsigned& refused, T& field, T kept) {
    bool reported = refused & bit;
    RefuseLateChange(c, setting, reported);
    if (reported) refused |= bit;
    field = kept;
}
}  // namespace

void PhysicsWorld::KeepCreationSettings(Body& b) {
    const BodyDef& was = b.created_;
    if (b.type != was.type) Refuse(b, "Body::type", 1u, b.refused_, b.type, was.type);
    if (b.mass != was.mass) Refuse(b, "Body::mass", 2u, b.refused_, b.mass, was.mass);
    if (b.angularDamping != was.angularDamping)
        Refuse(b, "Body::angularDamping", 4u, b.refused_, b.angularDamping, was.angularDamping);
    if (b.fixedRotation != was.fixedRotation)
        Refuse(b, "Body::fixedRotation", 8u, b.refused_, b.fixedRotation, was.fixedRotation);
}

void PhysicsWorld::KeepCreationSettings(Collider& c) {
    const b2Fixture& f = *c.fixture_;
    if (c.density != f.GetDensity())
        Refuse(c, "Collider::density", 1u, c.refused_, c.density, f.GetDensity());
    if (c.friction != f.GetFriction())
        Refuse(c, "Collider::friction", 2u, c.refused_, c.friction, f.GetFriction());
    if (c.restitution != f.GetRestitution())
        Refuse(c, "Collider::restitution", 4u, c.refused_, c.restitution, f.GetRestitution());
}

void PhysicsWorld::SyncIn() {
    for (Body* b : bodies_) {
        EnsureBody(b);
        const Object& o = b->object();
        bool active = o.activeInTree() && b->enabled() && !o.destroyed();
        if (b->b2_->IsEnabled() != active) b->b2_->SetEnabled(active);
        if (!active) continue;
        KeepCreationSettings(*b);
        if (b->b2_->GetLinearDamping() != b->linearDamping) b->b2_->SetLinearDamping(b->linearDamping);
        if (o.transformVersion() != b->syncedVersion_) {
            // A script moved it: the body follows, frozen or not.
            Vec3 p = o.position();
            b->b2_->SetTransform(b2Vec2(p.x, p.y), ToRad(o.rotation()));
            b->frozenPos_ = p.xy();
            b->frozenAngle_ = o.rotation();
            b->syncedVersion_ = o.transformVersion();
            if (b->b2_->GetType() != b2_dynamicBody)
                for (b2Fixture* f = b->b2_->GetFixtureList(); f; f = f->GetNext()) MeetStill(f);
        } else if (b->b2_->GetType() == b2_kinematicBody &&
                   (b->b2_->GetLinearVelocity().LengthSquared() > 0 || b->b2_->GetAngularVelocity() != 0)) {
            for (b2Fixture* f = b->b2_->GetFixtureList(); f; f = f->GetNext()) MeetStill(f);
        }
    }
    for (Collider* c : colliders_) {
        // Most colliders are as Box2D has them; settings are plain fields that a script may write
        // at any time, so each is still looked at, but in one cheap comparison.
        if (c->fixture_ && !c->refresh_ && c->object().transformVersion() == c->syncedVersion_ &&
            c->syncedTrigger_ == c->isTrigger() && Settled(*c) && Effective(c))
            continue;
        bool eff = Effective(c);
        if (c->fixture_ && (!eff || c->refresh_ || (c->syncedTrigger_ != c->isTrigger() && c->implicit_)))
            DestroyFixture(c);
        c->refresh_ = false;
        if (!eff) continue;
        if (!c->fixture_) {
            CreateFixture(c);
            continue;
        }
        KeepCreationSettings(*c);
        if (c->syncedTrigger_ != c->isTrigger()) {
            // Box2D keeps the contact and fires nothing: a solid collider made a trigger stops pushing.
            c->fixture_->SetSensor(c->isTrigger());
            c->syncedTrigger_ = c->isTrigger();
        }
        const b2Filter& f = c->fixture_->GetFilterData();
        if (f.categoryBits != c->categoryBits || f.maskBits != c->maskBits) {
            b2Filter nf = f;
            nf.categoryBits = c->categoryBits;
            nf.maskBits = c->maskBits;
            c->fixture_->SetFilterData(nf);
            if (c->countedStill_) {
                CountStill(c, false);
                CountStill(c, true);
            }
        }
        // The shape is brought up to date below whenever radius or offset differ.
        Settle(*c);
        if (c->object().transformVersion() == c->syncedVersion_ && c->syncedRadius_ == c->radius &&
            c->syncedOffset_ == c->offset)
            continue;
        c->syncedVersion_ = c->object().transformVersion();
        c->syncedRadius_ = c->radius;
        c->syncedOffset_ = c->offset;
        auto* shape = static_cast<b2CircleShape*>(c->fixture_->GetShape());
        const Object* bodyObj = c->owner_ ? &c->owner_->object() : nullptr;
        b2Vec2 centre = shape->m_p;
        float radius;
        if (centre.x == 0 && centre.y == 0 && CentreStaysZero(*c, bodyObj))
            radius = RadiusFor(*c);  // ShapeFor would give the same, through a sine and a cosine
        else
            ShapeFor(*c, bodyObj, centre, radius);
        radius = std::max(radius, 1e-4f);
        b2Body* body = c->fixture_->GetBody();
        bool shapeChanged = shape->m_radius != radius || shape->m_p.x != centre.x || shape->m_p.y != centre.y;
        if (shapeChanged) {
            shape->m_radius = radius;
            shape->m_p = centre;
        }
        if (c->implicit_) {
            if (c->isTrigger()) MakeMoving(c);
            Vec3 p = c->object().position();
            body->SetTransform(b2Vec2(p.x, p.y), ToRad(c->object().rotation()));
            body->SetAwake(true);
            MeetStill(c->fixture_);
        } else if (shapeChanged) {
            // Refreshes the broad-phase box around the new shape.
            body->SetTransform(body->GetPosition(), body->GetAngle());
            if (c->owner_) FitMass(*c->owner_, c->owner_->created_.mass);
            MeetStill(c->fixture_);
        }
    }
}

void PhysicsWorld::SyncOut() {
    for (Body* b : bodies_) {
        if (!b->b2_ || !b->b2_->IsEnabled() || b->type == Body::Type::Static || b->frozen()) continue;
        Object& o = b->object();
        const b2Vec2& p = b->b2_->GetPosition();
        Vec3 cur = o.position();
        o.SetPosition({p.x, p.y, cur.z});
        if (!b->fixedRotation) o.SetRotation(b->b2_->GetAngle() * kDegPerRad);
        // Marks this move as Box2D's own; otherwise the next SyncIn would take it for a script's.
        b->syncedVersion_ = o.transformVersion();
    }
}

void PhysicsWorld::Step(float dt) {
    SyncIn();
    if (dt > 0) {
        int n = std::max(1, static_cast<int>(std::ceil(dt / kSubstep - 1e-3f)));
        float h = dt / static_cast<float>(n);
        for (Body* b : bodies_) {
            if (!b->b2_ || !b->b2_->IsEnabled() || b->frozen()) continue;
            if (b->impulse_.x != 0 || b->impulse_.y != 0)
                b->b2_->ApplyLinearImpulseToCenter(b2Vec2(b->impulse_.x, b->impulse_.y), true);
        }
        stepping_ = true;
        for (int i = 0; i < n; ++i) {
            for (Body* b : bodies_) {
                if (!b->b2_ || !b->b2_->IsEnabled()) continue;
                if (b->frozen()) {
                    b->b2_->SetLinearVelocity(b2Vec2(0, 0));
                    b->b2_->SetAngularVelocity(0);
                } else if (b->force_.x != 0 || b->force_.y != 0) {
                    b->b2_->ApplyForceToCenter(b2Vec2(b->force_.x, b->force_.y), true);
                }
            }
            // Only a moved trigger's own body is ever dynamic: the flag spares a look into Box2D.
            for (Collider* c : colliders_)
                if (c->moved_ && c->implicit_ && c->implicit_->GetType() == b2_dynamicBody) {
                    c->implicit_->SetLinearVelocity(b2Vec2(0, 0));
                }
            world_->Step(h, 8, 3);
            for (Body* b : bodies_)
                if (b->b2_ && b->b2_->IsEnabled() && b->frozen())
                    b->b2_->SetTransform(b2Vec2(b->frozenPos_.x, b->frozenPos_.y), ToRad(b->frozenAngle_));
        }
        stepping_ = false;
    }
    for (Body* b : bodies_) {
        b->force_ = {};
        b->impulse_ = {};
    }
    SyncOut();
    Diff();
    Deliver();
}

void PhysicsWorld::Diff() {
    events_.clear();
    // The kind follows the trigger flags as they are now, not as they were when the pair first
    // touched. A trigger overlap that begins and ends within one step gives no event.
    auto kindOf = [](const Pair& p) {
        return p.a->isTrigger() || p.b->isTrigger() ? Event::Kind::TriggerEnter : Event::Kind::ContactBegin;
    };
    // Solid contacts that began and ended within the step still count as a bump.
    for (const Pair& p : begun_)
        if (kindOf(p) == Event::Kind::ContactBegin &&
            !std::binary_search(reported_.begin(), reported_.end(), p) &&
            !std::binary_search(touching_.begin(), touching_.end(), p))
            events_.push_back({Event::Kind::ContactBegin, p.a, p.b});
    begun_.clear();
    // Walks the two sorted lists together. With touching_ {P1, P2} and reported_ {P2, P3}, P1
    // gives an enter or a contact begin, P2 gives nothing, and P3 gives an exit if it involves a
    // trigger. Solid contacts end silently.
    size_t i = 0, j = 0;
    while (i < touching_.size() || j < reported_.size()) {
        if (j == reported_.size() || (i < touching_.size() && touching_[i] < reported_[j])) {
            events_.push_back({kindOf(touching_[i]), touching_[i].a, touching_[i].b});
            ++i;
        } else if (i == touching_.size() || reported_[j] < touching_[i]) {
            if (kindOf(reported_[j]) == Event::Kind::TriggerEnter)
                events_.push_back({Event::Kind::TriggerExit, reported_[j].a, reported_[j].b});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // Updated before Deliver, so a Silence from a callback edits the new record.
    reported_ = touching_;
}

namespace {
template <class F>
void ToScripts(Scene& scene, Object& obj, F&& call) {
    // Index loop: a callback may add components.
    for (size_t k = 0; k < obj.components().size(); ++k)
        if (auto* s = dynamic_cast<Script*>(obj.components()[k].get()); s && s->enabled()) {
            // OnStart has to run first; the started test skips a script that is still not started.
            scene.EnsureStarted(*s);
            if (s->started()) call(*s);
        }
}
}  // namespace

void PhysicsWorld::Deliver() {
    // Events may be queued by callbacks (a collider disabled): deliver a stable copy.
    scratchEvents_.assign(events_.begin(), events_.end());
    for (const Event& e : scratchEvents_) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a : e.b;
            Collider* other = side == 0 ? e.b : e.a;
            // A callback may have disabled either side: it then hears nothing more of this pair.
            if (!Effective(self) || !Effective(other)) break;
            // Only scripts on the collider's own object are called, not those on a parent that
            // holds the body.
            ToScripts(scene_, self->object(), [&](Script& s) {
                switch (e.kind) {
                    case Event::Kind::ContactBegin:
                        s.OnContactBegin(*other);
                        break;
                    case Event::Kind::TriggerEnter:
                        s.OnTriggerEnter(*other);
                        break;
                    case Event::Kind::TriggerExit:
                        s.OnTriggerExit(*other);
                        break;
                }
            });
        }
    }
}

}  // namespace engine
