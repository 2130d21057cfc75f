#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "support/scene_fixture.h"

namespace {

using engine::Object;
using engine::Vec3;

std::vector<std::string> g_trace;

struct Tracer : engine::Script {
    std::string id;
    int updates = 0;
    void OnStart() override { g_trace.push_back(id + ":start"); }
    void OnUpdate(float) override {
        ++updates;
        g_trace.push_back(id + ":update");
    }
    void OnTriggerEnter(engine::Collider&) override { g_trace.push_back(id + ":enter"); }
};

// Instantiates a copy of a template carrying a trigger during its first update.
struct Spawner : engine::Script {
    Object* tmpl = nullptr;
    Object* made = nullptr;
    void OnUpdate(float) override {
        if (made) return;
        made = &scene().Instantiate(*tmpl, {0, 0, 0}, 0);
        auto& t = made->AddScript<Tracer>();
        t.id = "copy";
        g_trace.push_back("spawned");
    }
};

class LifecycleTest : public testing_support::SceneFixture {
protected:
    void SetUp() override { g_trace.clear(); }
};

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAndOnlyWhileActive) {
    Object& a = scene().CreateObject("a");
    auto& t = a.AddScript<Tracer>();
    t.id = "a";
    a.SetActive(false);
    Step(2);
    EXPECT_TRUE(g_trace.empty()) << "an inactive object neither starts nor updates";
    a.SetActive(true);
    Step(2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a:start", "a:update", "a:update"}));
}

// The started scripts at the front of the list are passed over: removing some of them must not
// make a later one that is still waiting to start look started.
TEST_F(LifecycleTest, ScriptWaitingToStartStartsWhenEnabledAfterTheScriptsBeforeItAreGone) {
    Object& a = scene().CreateObject("a");
    a.AddScript<Tracer>().id = "a";
    Object& b = scene().CreateObject("b");
    b.AddScript<Tracer>().id = "b";
    Step(1);
    Object& c = scene().CreateObject("c");
    auto& waiting = c.AddScript<Tracer>();
    waiting.id = "c";
    waiting.SetEnabled(false);
    scene().CreateObject("d").AddScript<Tracer>().id = "d";
    Step(1);
    scene().Destroy(a);
    scene().Destroy(b);
    Step(1);
    g_trace.clear();
    waiting.SetEnabled(true);
    Step(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c:start", "c:update", "d:update"}));
}

TEST_F(LifecycleTest, InstantiatedDuringUpdateStartsBeforeSameFramePhysicsAndUpdatesNextFrame) {
    // A trigger at the origin that the copy lands in.
    Object& zone = scene().CreateObject("zone");
    zone.AddComponent<engine::Collider>().SetTrigger(true);
    Object& tmpl = scene().CreateTemplate("tmpl");
    auto& b = tmpl.AddComponent<engine::Body>();
    b.type = engine::Body::Type::Dynamic;
    tmpl.AddComponent<engine::Collider>();
    tmpl.SetLocalPosition({50, 50, 0});
    Object& sp = scene().CreateObject("spawner");
    sp.AddScript<Spawner>().tmpl = &tmpl;

    Step(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"spawned", "copy:start", "copy:enter"}));
    Step(1);
    EXPECT_EQ(g_trace.back(), "copy:update");
    EXPECT_EQ(tmpl.components().size(), 2u) << "the template itself is left alone";
}

TEST_F(LifecycleTest, DestroyIsDeferredHarmlessTwiceAndHandlesReadNone) {
    Object& a = scene().CreateObject("a");
    Object& child = scene().CreateObject("child", &a);
    auto h = a.handle();
    auto hc = child.handle();
    scene().Destroy(a);
    scene().Destroy(a);
    EXPECT_EQ(h.get(), nullptr) << "a destroyed object is gone for lookups at once";
    EXPECT_EQ(scene().objectCount(), 2u) << "but it is removed only at the end of the frame";
    Step(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_EQ(scene().objectCount(), 0u);
    // A new object in the freed slot does not revive old handles.
    scene().CreateObject("b");
    EXPECT_FALSE(h);
}

// Takes another object with it when removed, as a detach handler may.
struct Companion : engine::Component {
    Object* other = nullptr;
    void OnDetach() override {
        if (other) scene().Destroy(*other);
    }
};

TEST_F(LifecycleTest, RemovalsQueuedByRemovalsGoTheSameFrameEveryFrame) {
    // Twice over: the removal lists are reused from one frame to the next.
    for (int frame = 0; frame < 2; ++frame) {
        Object& a = scene().CreateObject("a");
        Object& b = scene().CreateObject("b");
        Object& c = scene().CreateObject("c");
        a.AddComponent<Companion>().other = &b;
        b.AddComponent<Companion>().other = &c;
        auto hb = b.handle();
        auto hc = c.handle();
        const size_t before = scene().objectCount();
        scene().Destroy(a);
        Step(1);
        EXPECT_FALSE(hb) << "frame " << frame;
        EXPECT_FALSE(hc) << "frame " << frame;
        EXPECT_EQ(scene().objectCount(), before - 3) << "frame " << frame;
    }
}

TEST_F(LifecycleTest, FindActiveSkipsInactiveAndPicksEarliest) {
    Object& a = scene().CreateObject("a");
    Object& b = scene().CreateObject("b");
    auto& ta = a.AddScript<Tracer>();
    auto& tb = b.AddScript<Tracer>();
    EXPECT_EQ(scene().FindActive<Tracer>(), &ta);
    a.SetActive(false);
    EXPECT_EQ(scene().FindActive<Tracer>(), &tb);
    Object& parent = scene().CreateObject("p");
    b.SetParent(&parent);
    parent.SetActive(false);
    EXPECT_FALSE(b.activeInTree());
    EXPECT_EQ(scene().FindActive<Tracer>(), nullptr);
}

struct LoudTracer : Tracer {};  // a subclass is found as its base class too

TEST_F(LifecycleTest, ScriptListsFollowCreationAndRemovalInOrder) {
    auto ids = [this] {
        std::vector<std::string> out;
        for (Tracer* t : scene().FindAll<Tracer>()) out.push_back(t->id);
        return out;
    };
    auto add = [this](const std::string& id, bool loud) -> Object& {
        Object& o = scene().CreateObject(id);
        Tracer& t = loud ? o.AddScript<LoudTracer>() : o.AddScript<Tracer>();
        t.id = id;
        return o;
    };
    Object& a = add("a", false);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a"})) << "a list first asked for holds what exists";
    Object& b = add("b", true);
    add("c", false);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(scene().FindAll<LoudTracer>().size(), 1u);
    scene().Destroy(a);
    EXPECT_EQ(scene().FindActive<Tracer>(), b.GetComponent<LoudTracer>()) << "a destroyed one is skipped";
    scene().FlushDestroyed();
    EXPECT_EQ(ids(), (std::vector<std::string>{"b", "c"}));
    scene().Destroy(b);
    scene().FlushDestroyed();
    EXPECT_TRUE(scene().FindAll<LoudTracer>().empty());
    EXPECT_EQ(scene().FindActive<LoudTracer>(), nullptr);
    add("d", true);
    EXPECT_EQ(ids(), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(scene().FindAll<LoudTracer>().front()->id, "d");
}

TEST_F(LifecycleTest, ComponentLookupsFollowAdditions) {
    // Answers are remembered: a miss must not outlive the component that would have met it, and
    // asking for more classes than are remembered must still answer right.
    Object& o = scene().CreateObject("o");
    auto& base = o.AddScript<Tracer>();
    EXPECT_EQ(o.GetComponent<LoudTracer>(), nullptr);
    EXPECT_EQ(o.GetComponent<engine::Collider>(), nullptr);
    auto& loud = o.AddScript<LoudTracer>();
    auto& col = o.AddComponent<engine::Collider>();
    EXPECT_EQ(o.GetComponent<LoudTracer>(), &loud) << "a remembered miss is forgotten on an addition";
    EXPECT_EQ(o.GetComponent<engine::Collider>(), &col);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o.GetComponent<Tracer>(), &base) << "the first that is one, round " << round;
        EXPECT_EQ(o.GetComponent<const Tracer>(), &base);
        EXPECT_EQ(o.GetComponent<engine::Script>(), &base);
        EXPECT_EQ(o.GetComponent<engine::Component>(), &base);
        EXPECT_EQ(o.GetComponent<engine::ColliderDef>(), static_cast<engine::ColliderDef*>(&col));
        EXPECT_EQ(o.GetComponent<LoudTracer>(), &loud);
        EXPECT_EQ(o.GetComponent<engine::Body>(), nullptr);
    }
    Object& other = scene().CreateObject("other");
    EXPECT_EQ(other.GetComponent<Tracer>(), nullptr) << "answers belong to their own object";
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    Object& p = scene().CreateObject("p");
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(90);
    p.SetLocalScale({2, 2, 1});
    Object& c = scene().CreateObject("c", &p);
    c.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(c.position().x, 10, 1e-4);
    EXPECT_NEAR(c.position().y, 2, 1e-4);
    EXPECT_FLOAT_EQ(c.rotation(), 90);
    c.SetPosition({0, 0, 0});
    EXPECT_NEAR(c.position().x, 0, 1e-4);
    EXPECT_NEAR(c.position().y, 0, 1e-4);
    // Angle a faces (-sin a, cos a).
    Object& r = scene().CreateObject("r");
    r.SetRotation(90);
    EXPECT_NEAR(r.up().x, -1, 1e-5);
    EXPECT_NEAR(r.up().y, 0, 1e-5);
}

struct Loader : engine::Script {
    std::string target;
    void OnUpdate(float) override { scene().LoadScene(target); }
};

TEST_F(LifecycleTest, SceneLoadHappensAtFrameEndOnceAndUnknownNameIsLoggedOnce) {
    int built = 0;
    engine.RegisterScene("Next", [&](engine::Scene& s) {
        ++built;
        s.CreateObject("marker");
    });
    scene().CreateObject("x").AddScript<Loader>().target = "Nowhere";
    Step(5);
    EXPECT_EQ(log.Count("Scene \"Nowhere\" does not exist"), 1);
    EXPECT_EQ(scene().name(), "Test") << "an unknown name keeps the current scene";

    scene().CreateObject("y").AddScript<Loader>().target = "Next";
    Step(1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(scene().name(), "Next");
    ASSERT_NE(scene().Find("marker"), nullptr);
    Step(3);
    EXPECT_EQ(built, 1) << "the request died with the scene that made it";
}

}  // namespace
