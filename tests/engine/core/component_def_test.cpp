// Components are copied from their settings, and a physics setting that is only read when the
// body or collider is made cannot be changed later without a word.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/script.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "support/scene_fixture.h"

namespace {

using engine::Object;

class ComponentDefTest : public testing_support::SceneFixture {
public:
    void TestBody() override {}
    int Errors(const std::string& about) const {
        int n = 0;
        for (const auto& l : log.captured())
            n += l.level == engine::LogLevel::Error && l.text.find(about) != std::string::npos;
        return n;
    }
};

// Every setting differs from its default, so a copy that forgets one shows.
TEST_F(ComponentDefTest, ACopyOfATemplateHasEverySettingOfEveryPart) {
    Object& t = scene().CreateTemplate("Template");
    auto& cam = t.AddComponent<engine::Camera>();
    cam.orthographicSize = 7;
    cam.viewport = {0.1f, 0.2f, 0.3f, 0.4f};
    cam.depth = 2;
    cam.layerMask = 5;
    cam.background = {0.5f, 0.5f, 0.5f, 1};
    cam.clearBackground = false;
    auto& emitter = t.AddComponent<engine::ParticleEmitter>();
    emitter.startColor = {1, 0, 0, 1};
    emitter.rate = 3;
    emitter.lifetime = 2;
    emitter.startSpeed = 4;
    emitter.startSize = 0.5f;
    emitter.endSize = 0.25f;
    emitter.sprite = engine::Sprite{3};
    emitter.sortingOrder = 9;
    emitter.playOnAwake = false;
    auto& trail = t.AddComponent<engine::TrailRenderer>();
    trail.time = 2;
    trail.startWidth = 1;
    trail.endWidth = 0.5f;
    trail.startColor = {0, 1, 0, 1};
    trail.endColor = {0, 0, 1, 1};
    trail.emitting = false;
    trail.minVertexDistance = 0.5f;
    trail.sortingOrder = 4;
    auto& anim = t.AddComponent<engine::SpriteAnimator>();
    anim.frames = {engine::Sprite{1}, engine::Sprite{2}};
    anim.framesPerSecond = 3;
    anim.loop = false;
    auto& audio = t.AddComponent<engine::AudioSource>();
    audio.clip = engine::Sound{2};
    audio.music = true;
    audio.volume = 0.5f;
    auto& body = t.AddComponent<engine::Body>();
    body.type = engine::Body::Type::Kinematic;
    body.mass = 3;
    body.linearDamping = 1;
    body.angularDamping = 2;
    body.fixedRotation = true;
    auto& col = t.AddComponent<engine::Collider>();
    col.radius = 2;
    col.offset = {1, 1};
    col.density = 3;
    col.friction = 0.9f;
    col.restitution = 0.1f;
    col.categoryBits = 4;
    col.maskBits = 8;
    col.SetTrigger(true);
    auto& sprite = t.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite{4};
    sprite.color = {0, 0, 1, 1};
    sprite.size = {2, 3};
    sprite.sortingOrder = 6;
    auto& image = t.AddComponent<engine::Image>();
    image.sprite = engine::Sprite{5};
    image.color = {1, 1, 0, 1};
    image.raycastTarget = false;
    image.preserveAspect = true;
    image.SetEnabled(false);

    Object& copy = scene().Instantiate(t, {1, 2, 0}, 30);
    EXPECT_EQ(static_cast<const engine::CameraDef&>(*copy.GetComponent<engine::Camera>()), cam);
    EXPECT_EQ(static_cast<const engine::ParticleEmitterDef&>(*copy.GetComponent<engine::ParticleEmitter>()),
              emitter);
    EXPECT_EQ(static_cast<const engine::TrailRendererDef&>(*copy.GetComponent<engine::TrailRenderer>()),
              trail);
    EXPECT_EQ(static_cast<const engine::SpriteAnimatorDef&>(*copy.GetComponent<engine::SpriteAnimator>()),
              anim);
    EXPECT_EQ(static_cast<const engine::AudioSourceDef&>(*copy.GetComponent<engine::AudioSource>()), audio);
    EXPECT_EQ(static_cast<const engine::BodyDef&>(*copy.GetComponent<engine::Body>()), body);
    EXPECT_EQ(static_cast<const engine::ColliderDef&>(*copy.GetComponent<engine::Collider>()), col);
    EXPECT_TRUE(copy.GetComponent<engine::Collider>()->isTrigger());
    EXPECT_EQ(static_cast<const engine::SpriteRendererDef&>(*copy.GetComponent<engine::SpriteRenderer>()),
              sprite);
    EXPECT_EQ(static_cast<const engine::ImageDef&>(*copy.GetComponent<engine::Image>()), image);
    EXPECT_FALSE(copy.GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(copy.GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_EQ(Errors("Instantiate"), 0);
}

struct Counter : engine::Script {};

TEST_F(ComponentDefTest, ATemplateHoldingAPartThatCannotBeCopiedIsRefusedLoudly) {
    Object& t = scene().CreateTemplate("Segment");
    t.AddComponent<engine::Collider>();
    scene().CreateObject("Part", &t).AddScript<Counter>();
    EXPECT_DEBUG_DEATH(
        {
            scene().Instantiate(t, {}, 0);
            scene().Instantiate(t, {}, 0);
        },
        "without Clone");
#ifdef NDEBUG
    EXPECT_EQ(Errors("\"Segment\" holds a"), 1) << "said once, not at every copy";
    EXPECT_EQ(Errors("Counter, which cannot be copied"), 1) << "names the part";
#endif
}

struct LateChange {
    const char* setting;
    void (*change)(engine::Body&, engine::Collider&);
    bool (*kept)(const engine::Body&, const engine::Collider&);
};

TEST_F(ComponentDefTest, ChangingACreationOnlySettingAfterStartIsRefused) {
    const LateChange cases[] = {
        {"Body::type", [](engine::Body& b, engine::Collider&) { b.type = engine::Body::Type::Static; },
         [](const engine::Body& b, const engine::Collider&) {
             return b.type == engine::Body::Type::Dynamic;
         }},
        {"Body::mass", [](engine::Body& b, engine::Collider&) { b.mass = 9; },
         [](const engine::Body& b, const engine::Collider&) { return b.mass == 1; }},
        {"Body::angularDamping", [](engine::Body& b, engine::Collider&) { b.angularDamping = 3; },
         [](const engine::Body& b, const engine::Collider&) { return b.angularDamping == 0.05f; }},
        {"Body::fixedRotation", [](engine::Body& b, engine::Collider&) { b.fixedRotation = true; },
         [](const engine::Body& b, const engine::Collider&) { return !b.fixedRotation; }},
        {"Collider::density", [](engine::Body&, engine::Collider& c) { c.density = 5; },
         [](const engine::Body&, const engine::Collider& c) { return c.density == 1; }},
        {"Collider::friction", [](engine::Body&, engine::Collider& c) { c.friction = 1; },
         [](const engine::Body&, const engine::Collider& c) { return c.friction == 0.2f; }},
        {"Collider::restitution", [](engine::Body&, engine::Collider& c) { c.restitution = 1; },
         [](const engine::Body&, const engine::Collider& c) { return c.restitution == 0.5f; }},
    };
    for (const LateChange& c : cases) {
        SCOPED_TRACE(c.setting);
        engine.LoadEmptyScene("Test");
        Object& o = scene().CreateObject("Ball");
        auto& body = o.AddComponent<engine::Body>();
        auto& col = o.AddComponent<engine::Collider>();
        Step(1);  // made now
        EXPECT_DEBUG_DEATH(
            {
                c.change(body, col);
                Step(2);
            },
            "only read at creation");
#ifdef NDEBUG
        EXPECT_TRUE(c.kept(body, col)) << "put back";
        EXPECT_EQ(Errors(c.setting), 1);
#else
        (void)c.kept;
#endif
    }
}

TEST_F(ComponentDefTest, AnEmittersPlayOnAwakeCannotChangeOnceItRuns) {
    auto& e = scene().CreateObject("Sparks").AddComponent<engine::ParticleEmitter>();
    Step(1);
    EXPECT_DEBUG_DEATH(
        {
            e.playOnAwake = false;
            Step(1);
        },
        "only read at creation");
#ifdef NDEBUG
    EXPECT_TRUE(e.playOnAwake);
    EXPECT_EQ(Errors("ParticleEmitter::playOnAwake"), 1);
#endif
}

// Before it is made, every setting is free.
TEST_F(ComponentDefTest, SettingsChangedBeforeTheFirstStepTakeEffect) {
    Object& o = scene().CreateObject("Ball");
    auto& body = o.AddComponent<engine::Body>();
    o.AddComponent<engine::Collider>();
    body.angularDamping = 3;
    body.type = engine::Body::Type::Kinematic;
    Step(2);
    EXPECT_EQ(body.angularDamping, 3);
    EXPECT_EQ(body.type, engine::Body::Type::Kinematic);
    EXPECT_EQ(Errors("physics"), 0);
}

}  // namespace
