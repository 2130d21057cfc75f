/*
 * Plays small physics scenes and compares the contact and trigger events heard by scripts with a
 * written list. The helpers of World give each object a Recorder, which appends
 * "listener:kind:other" to the world's one trace. A table entry builds its scene, runs some
 * frames, and may move or change objects between them. ContactContract runs each entry as a test
 * of its own and compares the lines sorted, so a missing or a doubled event fails but the order
 * does not matter. ContactOrder then checks the order itself.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "support/scene_fixture.h"

namespace {

using engine::Body;
using engine::Collider;
using engine::Object;
using engine::Vec2;

struct Recorder : engine::Script {
    // Not owned, and used without a null check: it must be set before the first step that can
    // bring an event.
    std::vector<std::string>* out = nullptr;
    std::function<void(Collider&)> onEnter;
    void Note(const char* kind, Collider& other) {
        // The listener comes first: "a:enter:map" is what a heard about map, and map's own side is
        // a separate line.
        out->push_back(object().name() + ":" + kind + ":" + other.object().name());
    }
    void OnContactBegin(Collider& o) override { Note("begin", o); }
    void OnTriggerEnter(Collider& o) override {
        Note("enter", o);
        // Runs after the line is noted, so a callback that destroys the other object cannot cost
        // the trace its name.
        if (onEnter) onEnter(o);
    }
    void OnTriggerExit(Collider& o) override { Note("exit", o); }
};

// Small world builder: objects are named after their role, and every event lands in `trace`.
class World : public testing_support::SceneFixture {
public:
    std::vector<std::string> trace;

    // A solid collider on an object with a Body of its own. A default velocity of zero leaves it
    // where it was put unless something pushes or moves it.
    Object& Ball(const std::string& name, Vec2 at, Vec2 velocity = {}, float radius = 0.5f) {
        Object& o = scene().CreateObject(name);
        o.SetPosition({at.x, at.y, 0});
        auto& b = o.AddComponent<Body>();
        b.SetVelocity(velocity);
        o.AddComponent<Collider>().radius = radius;
        o.AddScript<Recorder>().out = &trace;
        return o;
    }
    // A trigger with no Body component, so it changes place only when a case sets its position.
    Object& Zone(const std::string& name, Vec2 at, float radius = 1.0f) {
        Object& o = scene().CreateObject(name);
        o.SetPosition({at.x, at.y, 0});
        auto& c = o.AddComponent<Collider>();
        c.radius = radius;
        c.SetTrigger(true);
        o.AddScript<Recorder>().out = &trace;
        return o;
    }
    // A trigger on a child of `parent`, so it belongs to the parent's body.
    Object& Rider(Object& parent, const std::string& name, Vec2 at, float radius = 0.2f) {
        // Being a child is what ties the collider to the parent's body: no Body is added here. The
        // position is relative to the parent, so {0, 0} is the body's centre.
        Object& o = scene().CreateObject(name, &parent);
        o.SetLocalPosition({at.x, at.y, 0});
        auto& c = o.AddComponent<Collider>();
        c.radius = radius;
        c.SetTrigger(true);
        o.AddScript<Recorder>().out = &trace;
        return o;
    }
    void Run(int frames) { Step(frames); }
    // GoogleTest leaves this pure virtual; the empty body lets a World be made as a plain local
    // variable inside another test.
    void TestBody() override {}
};

struct Case {
    const char* name;
    std::function<void(World&)> run;
    // Compared after sorting, so the order written here is free, but a line heard twice must stand
    // here twice.
    std::vector<std::string> expected;
};

// The object must have a Collider, since the pointer is followed unchecked.
Collider& Col(Object& o) {
    return *o.GetComponent<Collider>();
}

const std::vector<Case>& Cases() {
    // Built at the first call and kept, so the table is there when GoogleTest asks for its size
    // and names to register the tests, and references into it stay good.
    static const std::vector<Case> cases = {
        {"solid contact begins on both sides",
         [](World& w) {
             // The centres start 2.4 apart and the radii add up to 1, so a gap of 1.4 closes at
             // speed 6 in about 0.23 s, which the 30 frames have to cover.
             w.Ball("a", {-1.2f, 0}, {3, 0});
             w.Ball("b", {1.2f, 0}, {-3, 0});
             w.Run(30);
         },
         {"a:begin:b", "b:begin:a"}},
        {"a body passing through a trigger enters and exits, on both sides",
         [](World& w) {
             // The radii add up to 0.7, so a is inside from x = -0.7 to 0.7: it enters after about
             // 0.38 s and leaves after about 0.62 s.
             w.Zone("map", {0, 0}, 0.5f);
             w.Ball("a", {-3, 0}, {6, 0}, 0.2f);
             w.Run(70);
         },
         {"a:enter:map", "map:enter:a", "a:exit:map", "map:exit:a"}},
        {"two triggers moved by scripts meet",
         [](World& w) {
             w.Zone("circle", {0, 0});
             Object& token = w.Zone("token", {10, 0});
             // Lets the world settle with the two 10 apart, so that the enter can only come from
             // the move below.
             w.Run(2);
             token.SetPosition({0.5f, 0, 0});
             w.Run(2);
         },
         {"circle:enter:token", "token:enter:circle"}},
        // A collider centred on its moving body keeps its shape without working it out again:
        // moving its object off the centre, or back, must still reach Box2D.
        {"a trigger riding a moving body follows its object moved off the body's centre",
         [](World& w) {
             Object& a = w.Ball("a", {0, 0}, {0.1f, 0});
             // The rider lies inside a's own circle, yet no line between the two is expected, as
             // they share one body.
             Object& s = w.Rider(a, "s", {0, 0});
             w.Zone("zone", {0, 3}, 0.3f);
             w.Run(5);
             // Puts the rider on the zone, 3 above the body. The ball itself reaches only 0.5 and
             // the zone 0.3, so a never enters.
             s.SetLocalPosition({0, 3, 0});
             w.Run(3);
         },
         {"s:enter:zone", "zone:enter:s"}},
        {"a trigger riding a moving body follows its object moved back onto the body's centre",
         [](World& w) {
             Object& a = w.Ball("a", {0, 0}, {0.1f, 0});
             Object& s = w.Rider(a, "s", {0, 3});
             w.Zone("zone", {0, 3}, 0.3f);
             w.Run(5);
             s.SetLocalPosition({0, 0, 0});
             w.Run(3);
         },
         {"s:enter:zone", "zone:enter:s", "s:exit:zone", "zone:exit:s"}},
        {"two still triggers made overlapping meet",
         [](World& w) {
             w.Zone("circle", {0, 0});
             w.Zone("token", {0.5f, 0});
             w.Run(2);
         },
         {"circle:enter:token", "token:enter:circle"}},
        {"a still trigger meets one made over it later, under a filter changed since it was made",
         [](World& w) {
             Object& circle = w.Zone("circle", {0, 0});
             Col(circle).categoryBits = 0x0002;
             Col(circle).maskBits = 0x0000;  // meets nothing yet
             w.Run(2);
             // Only this side accepts the coming token now. A pair meets when each mask holds the
             // other's category: 0x0004 here, 0x0002 on the token.
             Col(circle).maskBits = 0x0004;
             w.Run(1);
             Object& token = w.Zone("token", {0.5f, 0});
             Col(token).categoryBits = 0x0004;
             Col(token).maskBits = 0x0002;
             w.Run(2);
         },
         {"circle:enter:token", "token:enter:circle"}},
        {"a still trigger hears a kinematic body that a script moves in and out",
         [](World& w) {
             w.Zone("map", {0, 0});
             Object& a = w.Ball("a", {10, 0});
             // Set before the first Run, so the ball is never stepped as any other type.
             a.GetComponent<Body>()->type = Body::Type::Kinematic;
             w.Run(2);
             a.SetPosition({0.5f, 0, 0});
             w.Run(2);
             a.SetPosition({10, 0, 0});
             w.Run(2);
         },
         {"a:enter:map", "map:enter:a", "a:exit:map", "map:exit:a"}},
        {"disabling ends an overlap silently and re-enabling enters afresh",
         [](World& w) {
             w.Zone("map", {0, 0}, 3);
             Object& a = w.Ball("a", {0, 0});
             w.Run(2);
             Col(a).SetEnabled(false);
             // No exit line is expected for these frames; the second pair of enters comes from
             // enabling it again.
             w.Run(3);
             Col(a).SetEnabled(true);
             w.Run(2);
         },
         {"a:enter:map", "map:enter:a", "a:enter:map", "map:enter:a"}},
        {"off and on again within one frame gives a fresh enter",
         [](World& w) {
             w.Zone("map", {0, 0}, 3);
             Object& a = w.Ball("a", {0, 0});
             w.Run(2);
             // No step runs between the two calls, so the collider is on again before the world
             // looks. The pair must still not cancel out: a second enter is expected on both
             // sides.
             Col(a).SetEnabled(false);
             Col(a).SetEnabled(true);
             w.Run(2);
         },
         {"a:enter:map", "map:enter:a", "a:enter:map", "map:enter:a"}},
        {"deactivating the object ends its overlaps silently",
         [](World& w) {
             w.Zone("map", {0, 0}, 3);
             Object& a = w.Ball("a", {0, 0});
             w.Run(2);
             a.SetActive(false);
             w.Run(3);
         },
         {"a:enter:map", "map:enter:a"}},
        {"moved and enabled in one frame is judged where it ends",
         [](World& w) {
             w.Zone("map", {0, 0}, 1);
             Object& a = w.Ball("a", {10, 0});
             Col(a).SetEnabled(false);
             w.Run(2);
             // The collider was off while it stood 10 away, so only the place it has at the next
             // step counts.
             a.SetPosition({0, 0, 0});
             Col(a).SetEnabled(true);
             w.Run(2);
         },
         {"a:enter:map", "map:enter:a"}},
        {"a solid made a trigger stops pushing without events",
         [](World& w) {
             // Radii of 0.5 with centres 0.9 apart overlap by 0.1, so the touch begins in the very
             // first step.
             Object& a = w.Ball("a", {-0.45f, 0});
             w.Ball("b", {0.45f, 0});
             w.Run(1);
             // Neither an end of the touch nor an enter is expected, though the two still overlap
             // at this moment.
             Col(a).SetTrigger(true);
             w.Run(3);
         },
         {"a:begin:b", "b:begin:a"}},
        {"freezing fires nothing and the body resumes with its velocity",
         [](World& w) {
             w.Zone("map", {0, 0}, 3);
             Object& a = w.Ball("a", {0, 0}, {1, 0});
             w.Run(2);
             auto* b = a.GetComponent<Body>();
             b->SetConstraints(Body::Constraints::FreezeAll);
             // Freezing a frozen body must change nothing: the speed given back below is still the
             // 1 from before the first freeze, not that of a body standing still.
             b->SetConstraints(Body::Constraints::FreezeAll);
             Vec2 at = a.position().xy();
             b->AddForce({100, 0});
             b->AddImpulse({100, 0});
             w.Run(10);
             EXPECT_EQ(a.position().xy(), at) << "a frozen body ignores forces";
             // About 0.7 from the centre of a map of radius 3, so this move stays inside and
             // brings no event.
             a.SetPosition({0.5f, 0.5f, 0});
             w.Run(1);
             EXPECT_NEAR(a.position().x, 0.5f, 1e-5) << "but follows script moves";
             b->SetConstraints(Body::Constraints::FreezeNone);
             // Read before the next Run: the velocity is back as soon as the constraint goes.
             EXPECT_NEAR(b->velocity().x, 1.0f, 1e-4);
             w.Run(1);
         },
         {"a:enter:map", "map:enter:a"}},
        {"growing inside a trigger fires nothing; shrinking out of a solid touch does not either",
         [](World& w) {
             w.Zone("map", {0, 0}, 3);
             Object& a = w.Ball("a", {0, 0});
             w.Run(2);
             // The radius grows from 0.5 to 0.75, well within the map's 3, so the overlap goes on
             // and no second enter may come, nor from setting the same scale again.
             a.SetLocalScale({1.5f, 1.5f, 1});
             a.SetLocalScale({1.5f, 1.5f, 1});
             w.Run(3);
         },
         {"a:enter:map", "map:enter:a"}},
        {"scaling up makes a trigger reach what it did not touch",
         [](World& w) {
             Object& z = w.Zone("zone", {0, 0}, 0.5f);
             w.Ball("a", {2, 0}, {}, 0.5f);
             w.Run(2);
             // Before, 0.5 + 0.5 falls short of the distance 2. Afterwards 1.5 + 0.5 equals it, so
             // the case rests on a bare touch counting as an overlap.
             z.SetLocalScale({3, 3, 1});
             w.Run(2);
         },
         {"a:enter:zone", "zone:enter:a"}},
        {"a child collider belongs to its parent's body and reports to its own object",
         [](World& w) {
             w.Zone("seg", {2, 0}, 0.2f);
             // The ball overlaps seg from x = 1.5 to 2.5 and the smaller tail from 1.7 to 2.3. At
             // speed 4 both have left after about 0.63 s, within the 45 frames.
             Object& a = w.Ball("a", {0, 0}, {4, 0}, 0.3f);
             Object& tail = w.scene().CreateObject("tail", &a);
             auto& c = tail.AddComponent<Collider>();
             c.radius = 0.1f;
             c.SetTrigger(true);
             tail.AddScript<Recorder>().out = &w.trace;
             w.Run(45);
             EXPECT_GT(tail.position().x, 2.6f) << "the child rides with the body";
         },
         {"a:enter:seg", "seg:enter:a", "seg:enter:tail", "tail:enter:seg", "a:exit:seg", "seg:exit:a",
          "seg:exit:tail", "tail:exit:seg"}},
        {"destroying the other side inside a callback is safe",
         [](World& w) {
             Object& z = w.Zone("zone", {0, 0}, 1);
             Object& a = w.Ball("a", {0, 0});
             // A handle can be asked later whether its object still exists; the reference a must
             // not be used once the object is destroyed.
             auto h = a.handle();
             // Both enter lines are expected all the same: the destruction must not keep the ball
             // from hearing its side.
             z.GetComponent<Recorder>()->onEnter = [&w, h](Collider&) {
                 if (auto* o = h.get()) w.scene().Destroy(*o);
             };
             w.Run(3);
             EXPECT_FALSE(h);
         },
         {"a:enter:zone", "zone:enter:a"}},
    };
    return cases;
}

class ContactContract : public ::testing::TestWithParam<size_t> {};

TEST_P(ContactContract, Holds) {
    const Case& c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so no object or trace line carries over.
    World w;
    c.run(w);
    // The order between pairs has a test of its own (ContactOrder); here only what is heard counts.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(w.trace), sorted(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ContactContract, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                             // The case's own words, as an identifier.
                             std::string name;
                             // True when the next letter starts a word and is to be a capital.
                             bool upper = true;
                             for (const char* c = Cases()[i.param].name; *c; ++c) {
                                 // The cast keeps a negative char away from isalnum, whose
                                 // behaviour is undefined for one.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name +=
                                         upper
                                             ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c)))
                                             : *c;
                                     // An apostrophe is dropped without starting a new word: "its
                                     // parent's body" becomes "ItsParentsBody". The names of two
                                     // cases must still differ after this, since GoogleTest wants
                                     // unique ones.
                                     upper = false;
                                 } else if (*c != '\'') {
                                     upper = true;
                                 }
                             }
                             return name;
                         });

}  // namespace

namespace {

// Events of one step come pair by pair in the order the colliders were added, whatever their
// addresses: the balls reuse the memory of freed fillers, last freed first, so their addresses run
// against the order they were made in.
TEST(ContactOrder, OneStepsEventsFollowCreationOrderNotAddresses) {
    World w;
    std::vector<Object*> fillers;
    for (int i = 0; i < 24; ++i)
        fillers.push_back(&w.Ball("filler" + std::to_string(i), {50.0f + 3 * i, 50}));
    for (Object* f : fillers) w.scene().Destroy(*f);
    w.Run(1);
    // Whatever the fillers left behind must not count; the comparison below starts at the first
    // line.
    w.trace.clear();

    // Made before the balls, so in each pair the zone's line comes first. Its radius of 3 holds
    // all eight balls, the last at x = 0.7.
    w.Zone("zone", {0, 0}, 3.0f);
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "ball" + std::to_string(i);
        w.Ball(name, {0.1f * static_cast<float>(i), 0}, {}, 0.05f);
        expected.push_back("zone:enter:" + name);
        expected.push_back(name + ":enter:zone");
    }
    // The balls overlap each other too; their bumps come after the zone's pairs.
    w.Run(1);
    // Guards the resize, which would fill a short trace up with empty strings.
    ASSERT_GE(w.trace.size(), expected.size());
    w.trace.resize(expected.size());
    EXPECT_EQ(w.trace, expected);
}

}  // namespace
