// A body or collider made with a value it cannot have: put right field by field, and in the world
// a debug build stops while a release build logs once and plays on with the defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "support/scene_fixture.h"

namespace {

using engine::Body;
using engine::BodyDef;
using engine::Collider;
using engine::ColliderDef;
using ::testing::HasSubstr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(DefinitionCheckTest, EachBadBodyFieldGoesBackToItsDefault) {
    const BodyDef fresh;
    const struct {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*spoil)(BodyDef&);
        const char* named;  // empty: nothing to put right
    } cases[] = {
        {"the defaults", [](BodyDef&) {}, ""},
        {"a heavy body", [](BodyDef& d) { d.mass = 1e6f; }, ""},
        {"no damping", [](BodyDef& d) { d.linearDamping = d.angularDamping = 0; }, ""},
        {"mass 0", [](BodyDef& d) { d.mass = 0; }, "mass 0"},
        {"negative mass", [](BodyDef& d) { d.mass = -2; }, "mass -2"},
        {"NaN mass", [](BodyDef& d) { d.mass = kNaN; }, "mass nan"},
        {"infinite mass", [](BodyDef& d) { d.mass = kInf; }, "mass inf"},
        {"negative linear damping", [](BodyDef& d) { d.linearDamping = -0.5f; }, "linearDamping -0.5"},
        {"NaN angular damping", [](BodyDef& d) { d.angularDamping = kNaN; }, "angularDamping nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BodyDef def;
        c.spoil(def);
        // Copied after the change, so a harmless but unusual value, such as a mass of a million,
        // must come through untouched and not fall back to the default.
        BodyDef wanted = def;
        const std::string faults = engine::PutRight(def);
        if (*c.named == 0) {
            EXPECT_EQ(faults, "");
            EXPECT_EQ(def, wanted);
            continue;
        }
        // The report gives the field with the value it had before the repair, for example "mass
        // -2".
        EXPECT_THAT(faults, HasSubstr(c.named));
        EXPECT_EQ(def, fresh) << "only the bad field was spoilt, and it goes back to its default";
    }
}

TEST(DefinitionCheckTest, EachBadColliderFieldGoesBackToItsDefaultAndTheRestStays) {
    const struct {
        const char* name;
        void (*spoil)(ColliderDef&);
        // Empty where the value is allowed. Zero is fine for a radius or friction, whereas a
        // body's mass of 0 is not; a restitution above 1 passes too.
        const char* named;
    } cases[] = {
        {"the defaults", [](ColliderDef&) {}, ""},
        {"a point", [](ColliderDef& d) { d.radius = 0; }, ""},
        {"a bouncy slippery one", [](ColliderDef& d) { d.restitution = 1.5f, d.friction = 0; }, ""},
        {"negative radius", [](ColliderDef& d) { d.radius = -1; }, "radius -1"},
        {"NaN offset", [](ColliderDef& d) { d.offset.y = kNaN; }, "offset.y nan"},
        {"infinite density", [](ColliderDef& d) { d.density = -kInf; }, "density -inf"},
        {"negative friction", [](ColliderDef& d) { d.friction = -0.25f; }, "friction -0.25"},
        {"NaN restitution", [](ColliderDef& d) { d.restitution = kNaN; }, "restitution nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColliderDef def;
        def.categoryBits = 0x0004;  // never checked, never touched
        c.spoil(def);
        ColliderDef wanted = def;
        const std::string faults = engine::PutRight(def);
        if (*c.named == 0) {
            EXPECT_EQ(faults, "");
            EXPECT_EQ(def, wanted);
            continue;
        }
        EXPECT_THAT(faults, HasSubstr(c.named));
        ColliderDef fresh;
        // Matches the bits set above, so equality means that the spoilt field alone went back and
        // the category was kept.
        fresh.categoryBits = 0x0004;
        EXPECT_EQ(def, fresh);
    }
}

TEST(DefinitionCheckTest, SeveralBadFieldsAreAllNamed) {
    BodyDef def;
    def.mass = 0;
    def.angularDamping = -1;
    // The whole text is compared: the faults are joined by a comma and a space, mass before
    // angularDamping.
    EXPECT_EQ(engine::PutRight(def), "mass 0, angularDamping -1");
}

class BadBodyInTheWorld : public testing_support::SceneFixture {
public:
    // Two balls with a mass of 0, so that "once" can be seen.
    void MakeBalls() {
        for (const char* name : {"first", "second"}) {
            auto& o = scene().CreateObject(name);
            // Written into the component after it was added. Nothing complains here; the value is
            // noticed when the world steps, which is why the death check below wraps only Step.
            o.AddComponent<Body>().mass = 0;
            o.AddComponent<Collider>();
        }
    }
    void TestBody() override {}
};

TEST_F(BadBodyInTheWorld, DebugStopsReleaseLogsOnceAndUsesTheDefaultMass) {
    MakeBalls();
    // In a debug build the steps run in a child process that must die with this message. With
    // NDEBUG the macro just runs them here, so the checks below see a world that has been stepped.
    EXPECT_DEBUG_DEATH(Step(2), "made with a value it cannot have");
#ifdef NDEBUG
    int errors = 0;
    for (const auto& line : log.captured())
        if (line.text.find("made with mass 0") != std::string::npos) {
            ++errors;
            // The one line names the first ball; the second, equally wrong, is put right without a
            // line of its own.
            EXPECT_THAT(line.text, HasSubstr("Body of \"first\""));
        }
    EXPECT_EQ(errors, 1);
    for (const char* name : {"first", "second"}) {
        Body* b = scene().Find(name)->GetComponent<Body>();
        EXPECT_EQ(b->mass, BodyDef{}.mass);
        // Box2D's body must carry the default mass as well, not just the component's field.
        EXPECT_FLOAT_EQ(b->box2dBody()->GetMass(), BodyDef{}.mass);
    }
#endif
}

}  // namespace
