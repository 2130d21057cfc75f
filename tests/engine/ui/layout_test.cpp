#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "support/scene_fixture.h"
#include "ui_builders.h"

namespace {

using engine::Camera;
using engine::Canvas;
using engine::Object;
using engine::Rect;
using engine::RectTransform;
using engine::UiSystem;
using engine::Vec2;
using engine::Vec3;

using UiLayout = testing_support::SceneFixture;

// Both coordinates within `tol`.
::testing::AssertionResult Near(Vec2 got, Vec2 want, float tol) {
    // A NaN coordinate fails here, because comparing with NaN gives false, so a broken conversion
    // cannot pass as near.
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not within " << tol
                                         << " of (" << want.x << ", " << want.y << ")";
}
// A macro rather than a function, so that a failure is reported at the line of the calling test,
// along with the message Near attaches.
#define EXPECT_VEC2_NEAR(a, b, tol) EXPECT_TRUE(Near((a), (b), (tol)))

struct Screen {
    int w, h;
};
// The second screen is taller, which lifts the scale factor from 1 to 768/720, about 1.067. The
// third is as high as the first but 160 pixels wider, so the factor stays 1 while the right edge
// moves.
constexpr Screen kScreens[] = {{1280, 720}, {1024, 768}, {1440, 720}};

// How a canvas reaches the screen: directly, or through a camera (full screen or a part of it).
struct Kind {
    const char* name;
    bool camera;
    // Fractions of the screen: x, y, width, height. The expected edges are worked out from it for
    // the overlay as well, so that row has to span the whole screen.
    Rect viewport;
};
constexpr Kind kKinds[] = {
    {"overlay", false, {0, 0, 1, 1}},
    {"camera", true, {0, 0, 1, 1}},
    {"camera on the right three quarters", true, {0.25f, 0, 0.75f, 1}},
};

// Local (0, 0) is the rectangle's pivot, so passing it gives the pixel where the pivot lands. The
// width and height must be those the layout was last run for.
Vec2 ScreenOf(const RectTransform& rt, Vec2 local, const Camera* cam, int w, int h) {
    return UiSystem::WorldToScreenPoint(cam, Vec3(rt.object().TransformPoint(local)), w, h);
}

// For every screen shape and canvas kind: canvas units times the scale factor are pixels, anchors
// put rectangles at the canvas's edges, and world -> screen -> rect-local comes back where it began
// through a turned, scaled rectangle.
TEST_F(UiLayout, ConversionsRoundTripOnEveryScreenShapeAndCanvasKind) {
    for (Screen s : kScreens)
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + k.name);
            engine.SetScreenSize(s.w, s.h);
            engine.LoadEmptyScene("Conv");
            Camera* cam = nullptr;
            if (k.camera) {
                Object& co = scene().CreateObject("Cam");
                co.SetPosition({3, -2, -10});
                cam = &co.AddComponent<Camera>();
                cam->orthographicSize = 5;
                cam->viewport = k.viewport;
            }
            Object& root = ui_test::MakeCanvas(scene());
            Canvas& canvas = *root.GetComponent<Canvas>();
            if (cam) {
                canvas.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
                canvas.camera = cam;
            }
            RectTransform& corner = ui_test::AddRect(root, "Corner", {-20, -30}, {200, 100}, {1, 1});
            corner.SetPivot({1, 1});
            RectTransform& low = ui_test::AddRect(root, "Low", {10, 10}, {50, 50}, {0, 0});
            RectTransform& turned =
                ui_test::AddRect(corner.object(), "Turned", {0, 0}, {80, 40}, {0.5f, 0.5f});
            turned.object().SetLocalRotation(30);
            turned.object().SetLocalScale({1.5f, 0.75f, 1});
            Step();

            const float sf = static_cast<float>(s.h) / 720.f;
            const float left = k.viewport.x * static_cast<float>(s.w);
            const float right = (k.viewport.x + k.viewport.w) * static_cast<float>(s.w);
            const Camera* ec = canvas.eventCamera();
            EXPECT_EQ(ec, cam);
            EXPECT_FLOAT_EQ(canvas.scaleFactor(), sf);
            const float tol = 0.02f;
            EXPECT_VEC2_NEAR(ScreenOf(corner, {0, 0}, ec, s.w, s.h), Vec2(right - 20 * sf, s.h - 30 * sf),
                             tol);
            EXPECT_VEC2_NEAR(ScreenOf(low, {0, 0}, ec, s.w, s.h), Vec2(left + 10 * sf, 10 * sf), tol);
            // The width the joystick's radius is measured in: 200 units are 200 x sf pixels.
            Rect r = corner.rect();
            float px =
                ScreenOf(corner, {r.x + r.w, 0}, ec, s.w, s.h).x - ScreenOf(corner, {r.x, 0}, ec, s.w, s.h).x;
            EXPECT_NEAR(px, 200 * sf, tol);

            for (Vec2 p : {Vec2{0, 0}, Vec2{17, -9}, Vec2{-40, 20}}) {
                Vec2 world = turned.object().TransformPoint(p);
                Vec2 screen = UiSystem::WorldToScreenPoint(ec, Vec3(world), s.w, s.h);
                Vec2 local;
                ASSERT_TRUE(
                    UiSystem::ScreenPointToLocalPointInRectangle(turned, screen, ec, s.w, s.h, local));
                EXPECT_VEC2_NEAR(local, p, 1e-3f);
                Vec3 back;
                ASSERT_TRUE(UiSystem::ScreenPointToWorldPointInRectangle(turned, screen, ec, s.w, s.h, back));
                EXPECT_VEC2_NEAR(back.xy(), world, 1e-4f);
            }
        }
}

// The first row is a case that works; each later row spoils a single input, so a failure points at
// one condition. The camera is handed straight to the conversions, while the canvas itself is left
// as MakeCanvas built it.
TEST_F(UiLayout, ConversionsSayNoWhenThereIsNoAnswer) {
    Object& root = ui_test::MakeCanvas(scene());
    RectTransform& rt = ui_test::AddRect(root, "R", {100, 100}, {50, 50});
    Object& co = scene().CreateObject("Cam");
    Camera& cam = co.AddComponent<Camera>();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

    struct Row {
        const char* what;
        Vec2 screen;
        Rect viewport;
        float size;
        float scale;
        // Two separate answers, because the last row splits them: with an x scale of 0 the screen
        // point still has a place in the world, but the different local x values have collapsed
        // onto one line and cannot be told apart.
        bool useCamera, localOk, worldOk;
    };
    const Row rows[] = {
        {"plain overlay", {10, 10}, {0, 0, 1, 1}, 5, 1, false, true, true},
        {"NaN point", {nan, 10}, {0, 0, 1, 1}, 5, 1, false, false, false},
        {"infinite point through a camera", {inf, 10}, {0, 0, 1, 1}, 5, 1, true, false, false},
        {"camera with an empty viewport", {10, 10}, {0, 0, 0, 1}, 5, 1, true, false, false},
        {"camera with no size", {10, 10}, {0, 0, 1, 1}, 0, 1, true, false, false},
        {"rectangle squashed flat", {10, 10}, {0, 0, 1, 1}, 5, 0, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Camera and scale are set again for each row, so nothing carries over and the order of
        // the rows does not matter.
        cam.viewport = row.viewport;
        cam.orthographicSize = row.size;
        rt.object().SetLocalScale({row.scale, 1, 1});
        const Camera* c = row.useCamera ? &cam : nullptr;
        // A marker: if it is still there after a refusal, the output was not written.
        Vec2 local{-7, -7};
        Vec3 world;
        EXPECT_EQ(UiSystem::ScreenPointToLocalPointInRectangle(rt, row.screen, c, 1280, 720, local),
                  row.localOk);
        EXPECT_EQ(UiSystem::ScreenPointToWorldPointInRectangle(rt, row.screen, c, 1280, 720, world),
                  row.worldOk);
        if (!row.localOk) {
            EXPECT_EQ(local, Vec2(-7, -7)) << "a failed conversion leaves the output alone";
        }
    }
}

// Rectangles keep their anchored positions through screen changes, at every depth, whether they
// were placed by anchors or dragged by world position, and whether their screen was showing.
TEST_F(UiLayout, ResizesKeepAnchoredPositions) {
    Object& root = ui_test::MakeCanvas(scene());
    RectTransform& topRight = ui_test::AddRect(root, "TopRight", {-100, -50}, {80, 40}, {1, 1});
    RectTransform& stretch = ui_test::AddRect(root, "Stretch", {0, 0}, {-40, -40}, {0, 0});
    stretch.SetAnchorMax({1, 1});
    RectTransform& inner = ui_test::AddRect(stretch.object(), "Inner", {-10, 10}, {20, 20}, {1, 0});
    RectTransform& token = ui_test::AddRect(root, "Token", {0, 0}, {60, 60}, {0.5f, 0.5f});
    Object& hidden = ui_test::AddRect(root, "Hidden", {0, 0}, {0, 0}, {0, 0}).object();
    hidden.GetComponent<RectTransform>()->SetAnchorMax({1, 1});
    RectTransform& hiddenCorner = ui_test::AddRect(hidden, "HiddenCorner", {-5, -5}, {10, 10}, {1, 1});
    hidden.SetActive(false);
    Object& otherCanvas = ui_test::MakeCanvas(scene(), "Other");
    RectTransform& otherCorner = ui_test::AddRect(otherCanvas, "OtherCorner", {-5, -5}, {10, 10}, {1, 1});
    otherCanvas.SetActive(false);

    // Placed right from the start: the canvas knew the screen when it was attached.
    EXPECT_VEC2_NEAR(topRight.object().position().xy(), Vec2(1180, 670), 1e-3f);
    // A token dragged to a screen point: the overlay's world units are pixels.
    token.object().SetPosition({300, 200, 0});
    EXPECT_VEC2_NEAR(token.anchoredPosition(), Vec2(-340, -160), 1e-3f);

    for (Screen s : {Screen{1024, 768}, Screen{1440, 720}, Screen{1280, 720}, Screen{2000, 600}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        engine.SetScreenSize(s.w, s.h);
        Step();
        const float sf = static_cast<float>(s.h) / 720.f, w = static_cast<float>(s.w),
                    h = static_cast<float>(s.h);
        const float tol = 0.02f;
        EXPECT_VEC2_NEAR(topRight.anchoredPosition(), Vec2(-100, -50), 1e-3f);
        EXPECT_VEC2_NEAR(token.anchoredPosition(), Vec2(-340, -160), 1e-3f);
        EXPECT_VEC2_NEAR(inner.anchoredPosition(), Vec2(-10, 10), 1e-3f);
        EXPECT_VEC2_NEAR(hiddenCorner.anchoredPosition(), Vec2(-5, -5), 1e-3f);

        EXPECT_VEC2_NEAR(topRight.object().position().xy(), Vec2(w - 100 * sf, h - 50 * sf), tol);
        EXPECT_VEC2_NEAR(token.object().position().xy(), Vec2(w / 2 - 340 * sf, h / 2 - 160 * sf), tol);
        EXPECT_VEC2_NEAR(stretch.size(), Vec2(w / sf - 40, h / sf - 40), tol);
        // Inner hangs off Stretch's bottom-right corner, which is 20 units in from the screen's.
        EXPECT_VEC2_NEAR(inner.object().position().xy(), Vec2(w - 30 * sf, 30 * sf), tol);
        hidden.SetActive(true);
        EXPECT_VEC2_NEAR(hiddenCorner.object().position().xy(), Vec2(w - 5 * sf, h - 5 * sf), tol)
            << "a screen shown after a resize stands where its anchors say at once";
        hidden.SetActive(false);
        otherCanvas.SetActive(true);
        EXPECT_VEC2_NEAR(otherCorner.object().position().xy(), Vec2(w - 5 * sf, h - 5 * sf), tol)
            << "so does a canvas shown after a resize";
        otherCanvas.SetActive(false);
    }
}

// An overlay keeps its controls in the screen's safe area (clear of a notch and the home indicator),
// scaled to that area's height; insets that would leave nothing are not taken, and a change is seen
// as a new screen.
TEST_F(UiLayout, OverlaysLayTheirControlsOutInTheSafeArea) {
    engine.SetScreenSize(2400, 1080);
    Object& root = ui_test::MakeCanvas(scene());
    RectTransform& topRight = ui_test::AddRect(root, "TopRight", {-100, -50}, {80, 40}, {1, 1});
    RectTransform& bottomLeft = ui_test::AddRect(root, "BottomLeft", {170, 170}, {340, 340}, {0, 0});
    const Canvas& canvas = *root.GetComponent<Canvas>();
    struct Case {
        const char* name;
        engine::Engine::Insets insets;
        Rect safe;  // pixels, y up
    };
    const Case cases[] = {
        {"a notch each side, the home indicator below", {123, 0, 123, 55}, {123, 55, 2154, 1025}},
        {"the bar on top", {0, 60, 0, 0}, {0, 0, 2400, 1020}},
        {"more than half the screen: not taken", {700, 0, 600, 0}, {0, 0, 2400, 1080}},
        {"none again", {}, {0, 0, 2400, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t version = engine.screenVersion();
        engine.SetSafeArea(c.insets);
        EXPECT_NE(engine.screenVersion(), version) << "tokens and the like follow it as a new screen";
        Step();
        const float sf = c.safe.h / 720.f;
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), sf);
        EXPECT_VEC2_NEAR(topRight.object().position().xy(),
                         Vec2(c.safe.x + c.safe.w - 100 * sf, c.safe.y + c.safe.h - 50 * sf), 0.02f);
        EXPECT_VEC2_NEAR(bottomLeft.object().position().xy(), Vec2(c.safe.x + 170 * sf, c.safe.y + 170 * sf),
                         0.02f);
    }
    engine.SetSafeArea({});
}

// A rectangle moved under a new parent starts from where it now stands, not from its old anchors.
TEST_F(UiLayout, ReparentedRectangleKeepsItsPlace) {
    Object& root = ui_test::MakeCanvas(scene());
    // Left's bottom-left corner is at (0, 260), which puts Item at (100, 360). Right is centred on
    // (1130, 360), so its own bottom-left corner is at (980, 310).
    RectTransform& left = ui_test::AddRect(root, "Left", {100, 360}, {200, 200}, {0, 0});
    RectTransform& right = ui_test::AddRect(root, "Right", {-150, 360}, {300, 100}, {1, 0});
    // In the corner of its parent, whose corner lies elsewhere in each of the two.
    RectTransform& item = ui_test::AddRect(left.object(), "Item", {100, 100}, {20, 20}, {0, 0});
    Step();
    EXPECT_VEC2_NEAR(item.object().position().xy(), Vec2(100, 360), 1e-3f);
    // Passing true keeps the world position, so the anchored one has to be rewritten: 100 - 980 =
    // -880 and 360 - 310 = 50.
    item.object().SetParent(&right.object(), true);
    // Lets the layout run once under the new parent. If the old (100, 100) were still in use, Item
    // would jump to (1080, 410) here.
    Step();
    EXPECT_VEC2_NEAR(item.object().position().xy(), Vec2(100, 360), 1e-3f);
    EXPECT_VEC2_NEAR(item.anchoredPosition(), Vec2(-880, 50), 1e-3f);
}

// A rectangle's bounds in the world hold all four corners, however it is turned or scaled; and two
// rectangles overlap only when they share some area, not a mere edge.
TEST_F(UiLayout, WorldBoundsHoldATurnedScaledRectangle) {
    struct Case {
        float turn;
        Vec2 scale;
        Rect want;  // around a 200x100 rectangle centred at (400, 300)
    };
    const Case cases[] = {
        {0, {1, 1}, {300, 250, 200, 100}},
        {180, {1, 1}, {300, 250, 200, 100}},
        {90, {1, 1}, {350, 200, 100, 200}},
        {0, {0.5f, 2}, {350, 200, 100, 200}},
        {45, {1, 1}, {400 - 106.066f, 300 - 106.066f, 212.132f, 212.132f}},
    };
    Object& root = ui_test::MakeCanvas(scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        RectTransform& r = ui_test::AddRect(root, "R", {400, 300}, {200, 100}, {0, 0});
        r.object().SetLocalRotation(c.turn);
        r.object().SetLocalScale({c.scale.x, c.scale.y, 1});
        Step();
        const Rect got = r.WorldBounds();
        EXPECT_NEAR(got.x, c.want.x, 1e-2f);
        EXPECT_NEAR(got.y, c.want.y, 1e-2f);
        EXPECT_NEAR(got.w, c.want.w, 1e-2f);
        EXPECT_NEAR(got.h, c.want.h, 1e-2f);
        scene().Destroy(r.object());
        Step();
    }
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.Overlaps({9, 9, 10, 10}));
    EXPECT_FALSE(a.Overlaps({10, 0, 10, 10})) << "edge to edge";
    EXPECT_FALSE(a.Overlaps({0, -10, 10, 10}));
    EXPECT_TRUE(a.Overlaps({2, 2, 1, 1})) << "one inside the other";
}

// Canvases through a camera lie under overlays whatever their sorting order; then sortingOrder,
// then creation. Within a canvas children draw over their parent, later siblings over earlier.
TEST_F(UiLayout, DrawOrderAndHitTestsAgree) {
    Object& camObj = scene().CreateObject("Cam");
    Camera& cam = camObj.AddComponent<Camera>();
    auto addCanvas = [&](const char* name, int order, bool throughCamera) -> Object& {
        Object& root = ui_test::MakeCanvas(scene(), name);
        Canvas& c = *root.GetComponent<Canvas>();
        c.sortingOrder = order;
        if (throughCamera) {
            c.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
            c.camera = &cam;
        }
        // A full-screen picture on each, all stacked at the same place.
        RectTransform& full = ui_test::AddRect(root, std::string(name) + ".full", {0, 0}, {0, 0}, {0, 0});
        full.SetAnchorMax({1, 1});
        full.object().AddComponent<engine::Image>();
        return root;
    };
    Object& a = addCanvas("A", 0, false);
    addCanvas("B", 10, true);
    Object& c = addCanvas("C", -5, false);
    Object& d = addCanvas("D", 0, false);
    d.GetComponent<Canvas>()->SetEnabled(false);
    // Depth-first inside A: A.full, P, P.child, Q; an inactive R is left out.
    RectTransform& p = ui_test::AddRect(a, "P", {640, 360}, {100, 100});
    ui_test::AddRect(p.object(), "P.child", {0, 0}, {50, 50}, {0.5f, 0.5f})
        .object()
        .AddComponent<engine::Image>();
    ui_test::AddRect(a, "Q", {640, 360}, {100, 100}).object().AddComponent<engine::Image>().raycastTarget =
        false;
    ui_test::AddRect(a, "R", {640, 360}, {100, 100}).object().SetActive(false);
    Step();

    std::vector<Object*> order;
    scene().ui().CollectDrawOrder(order);
    std::vector<std::string> names;
    for (Object* o : order) names.push_back(o->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"B", "B.full", "C", "C.full", "A", "A.full", "P", "P.child", "Q"}));

    auto hit = [&](Vec2 at) {
        Object* o = scene().ui().HitTest(at);
        return o ? o->name() : std::string("none");
    };
    EXPECT_EQ(hit({640, 360}), "P.child") << "Q is drawn over it but is no target";
    EXPECT_EQ(hit({100, 100}), "A.full");
    a.SetActive(false);
    EXPECT_EQ(hit({100, 100}), "C.full");
    scene().Destroy(c);
    Step();
    EXPECT_EQ(hit({100, 100}), "B.full") << "a destroyed canvas leaves the list";
    EXPECT_EQ(scene().ui().canvases.size(), 3u);
}

// A canvas inside another's tree is laid out as part of it and sees the screen through its root.
TEST_F(UiLayout, NestedCanvasFollowsItsRoot) {
    engine.SetScreenSize(1024, 768);
    Object& camObj = scene().CreateObject("Cam");
    camObj.SetPosition({50, 50, -10});
    Camera& cam = camObj.AddComponent<Camera>();
    Object& root = ui_test::MakeCanvas(scene());
    root.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    root.GetComponent<Canvas>()->camera = &cam;
    RectTransform& panel = ui_test::AddRect(root, "Panel", {100, 100}, {200, 200}, {0, 0});
    // It is given no mode or camera of its own, so the camera and scale factor checked below must
    // come from the root.
    Canvas& inner = panel.object().AddComponent<Canvas>();
    RectTransform& button = ui_test::AddRect(panel.object(), "Button", {0, 0}, {20, 20}, {1, 1});
    button.object().AddComponent<engine::Button>();
    Step();

    const float sf = 768.f / 720.f;
    EXPECT_FALSE(inner.isRootCanvas());
    EXPECT_EQ(inner.eventCamera(), &cam);
    EXPECT_FLOAT_EQ(inner.scaleFactor(), sf);
    // Panel's top-right corner: 200 units from the screen's corner, the button centred on it.
    Vec2 at{200 * sf, 200 * sf};
    EXPECT_VEC2_NEAR(UiSystem::WorldToScreenPoint(&cam, button.object().position(), 1024, 768), at, 0.02f);
    // The button has no picture, so being a control is enough to be hit.
    EXPECT_EQ(scene().ui().HitTest(at), &button.object());
}

// UI pieces survive being copied from a template: rectangle, picture, label and a wired button.
TEST_F(UiLayout, InstantiatedTemplateIsAWorkingControl) {
    Object& root = ui_test::MakeCanvas(scene());
    Object& tmpl = scene().CreateTemplate("Tmpl");
    auto& rt = tmpl.AddComponent<RectTransform>();
    rt.SetSizeDelta({120, 60});
    rt.SetAnchors({1, 1});
    tmpl.AddComponent<engine::Image>();
    tmpl.AddComponent<engine::Label>().SetText("Go");
    int clicks = 0;
    tmpl.AddComponent<engine::Button>().AddListener([&] { ++clicks; });

    Object& copy = scene().Instantiate(tmpl, {0, 0, 0}, 0);
    copy.SetParent(&root);
    copy.GetComponent<RectTransform>()->SetAnchoredPosition({-100, -100});
    ASSERT_NE(copy.GetComponent<engine::Label>(), nullptr);
    EXPECT_EQ(copy.GetComponent<engine::Label>()->text(), "Go");
    engine.input().QueuePointer(1, engine::PointerPhase::Down, {1180, 620});
    engine.input().QueuePointer(1, engine::PointerPhase::Up, {1200, 630});
    Step();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
