// UI parts are copied from their settings: a copy of a template has every one of them, and what a
// part holds only while it runs stays behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/rect_transform.h"
#include "support/scene_fixture.h"
#include "ui_builders.h"

namespace {

using engine::Object;
using engine::PointerEvent;
using engine::PointerPhase;

using UiClone = testing_support::SceneFixture;

// One part of the template, set up with every setting away from its default, and how to tell that a
// copy has them all. Each sits on an object of its own: a canvas would re-size a rectangle beside it.
struct Part {
    const char* name;
    std::function<void(Object& holder)> add;
    std::function<void(const Object& copy)> expectSame;
};

TEST_F(UiClone, ACopyOfATemplateHasEverySettingOfEveryUiPart) {
    auto& cam = scene().CreateObject("Cam").AddComponent<engine::Camera>();

    const engine::RectTransformDef rect{{0.1f, 0.2f}, {0.7f, 0.9f}, {30, 40}, {0, 1}};
    const engine::CanvasDef canvas{engine::CanvasDef::RenderMode::ScreenSpaceCamera, &cam, 7};
    const engine::ButtonDef button{false};
    engine::LabelDef label;
    label.text = "Go";
    label.color = {1, 0, 0, 1};
    label.fontSize = 12;
    label.bold = true;
    label.richText = true;
    label.align = engine::LabelDef::Align::Right;
    label.raycastTarget = true;
    label.outline = 2;
    label.outlineColor = {0, 1, 0, 1};
    const engine::ImageDef image{engine::Sprite{5}, {1, 1, 0, 1}, false, true};
    // Which handler ran, one digit each.
    int calls = 0;
    engine::PointerTriggerDef trigger;
    trigger.onDown = {[&](const PointerEvent&) { calls += 1; }};
    trigger.onDrag = {[&](const PointerEvent&) { calls += 10; }, [&](const PointerEvent&) { calls += 10; }};
    trigger.onUp = {[&](const PointerEvent&) { calls += 100; }};
    int clicks = 0;

    const Part parts[] = {
        {"RectTransform", [&](Object& o) { o.AddComponent<engine::RectTransform>(rect); },
         [&](const Object& c) { EXPECT_EQ(c.GetComponent<engine::RectTransform>()->def(), rect); }},
        {"Canvas", [&](Object& o) { o.AddComponent<engine::Canvas>(canvas); },
         [&](const Object& c) {
             EXPECT_EQ(static_cast<const engine::CanvasDef&>(*c.GetComponent<engine::Canvas>()), canvas);
         }},
        {"Button", [&](Object& o) { o.AddComponent<engine::Button>(button).AddListener([&] { ++clicks; }); },
         [&](const Object& c) {
             auto& b = *c.GetComponent<engine::Button>();
             EXPECT_EQ(static_cast<const engine::ButtonDef&>(b), button);
             ASSERT_EQ(b.listenerCount(), 1u);
             b.Invoke();
             EXPECT_EQ(clicks, 1) << "the template's wiring";
         }},
        {"Label", [&](Object& o) { o.AddComponent<engine::Label>(label); },
         [&](const Object& c) {
             auto& l = *c.GetComponent<engine::Label>();
             EXPECT_EQ(static_cast<const engine::LabelDef&>(l), label);
             EXPECT_EQ(l.text(), "Go");
         }},
        {"Image", [&](Object& o) { o.AddComponent<engine::Image>(image); },
         [&](const Object& c) {
             EXPECT_EQ(static_cast<const engine::ImageDef&>(*c.GetComponent<engine::Image>()), image);
         }},
        {"PointerTrigger", [&](Object& o) { o.AddComponent<engine::PointerTrigger>(trigger); },
         [&](const Object& c) {
             auto& t = *c.GetComponent<engine::PointerTrigger>();
             ASSERT_EQ(t.onDown.size(), 1u);
             ASSERT_EQ(t.onDrag.size(), 2u);
             ASSERT_EQ(t.onUp.size(), 1u);
             PointerEvent e{1, PointerPhase::Down, {}, {}, {}};
             for (auto* list : {&t.onDown, &t.onDrag, &t.onUp})
                 for (auto& f : *list) f(e);
             EXPECT_EQ(calls, 121);
         }},
    };

    Object& tmpl = scene().CreateTemplate("Panel");
    for (const Part& p : parts) {
        Object& holder = scene().CreateTemplate(p.name);
        holder.SetParent(&tmpl);
        p.add(holder);
        holder.components().back()->SetEnabled(false);
    }
    Object& copy = scene().Instantiate(tmpl, {}, 0);
    ASSERT_EQ(copy.children().size(), std::size(parts));
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].name);
        const Object& part = *copy.children()[i];
        ASSERT_EQ(part.components().size(), 1u);
        EXPECT_FALSE(part.components().front()->enabled()) << "switched off in the template";
        parts[i].expectSame(part);
    }
}

// A button held down when it is copied: the copy is not held, and the press still ends on the
// original with its click.
TEST_F(UiClone, ACopyOfAHeldButtonIsNotHeld) {
    Object& root = ui_test::MakeCanvas(scene());
    auto& rt = ui_test::AddRect(root, "Button", {200, 200}, {100, 100});
    int clicks = 0;
    auto& held = rt.object().AddComponent<engine::Button>();
    held.AddListener([&] { ++clicks; });
    engine.input().QueuePointer(1, PointerPhase::Down, {200, 200});
    Step();
    ASSERT_TRUE(held.pressed());

    Object& copy = scene().Instantiate(rt.object(), {600, 200, 0}, 0);
    copy.SetParent(&root);
    auto& b = *copy.GetComponent<engine::Button>();
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(b.listenerCount(), 1u);
    engine.input().QueuePointer(1, PointerPhase::Up, {200, 200});
    Step();
    EXPECT_FALSE(held.pressed());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
