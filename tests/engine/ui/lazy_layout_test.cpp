// The UI is laid out again only when something it depends on changed. Two copies of one UI take the
// same long run of changes, one laid out as the engine does, the other in full on every frame, and
// after each change every rectangle and object stands exactly where it does in the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/temp_dir.h"

namespace {

using engine::Canvas;
using engine::Object;
using engine::ObjectHandle;
using engine::RectTransform;
using engine::RectTransformDef;
using engine::Vec2;
using engine::Vec3;

enum class Change {
    Move,           // a script sets an anchored position
    Drag,           // a script moves the object itself
    Resize,         // sizeDelta
    Anchors,        // anchors and pivot
    Toggle,         // SetActive
    Destroy,        // the object and its subtree
    Instantiate,    // a copy of the card template, placed under some object
    Reparent,       // under another object, in or out of a canvas
    AddRect,        // a rectangle added to an object that had none
    Screen,         // the window's size
    Camera,         // the camera a canvas is drawn through moves or zooms
    Text,           // a label's text
    DisableCanvas,  // a canvas component switched off or on
    kCount,
};

const char* NameOf(Change c) {
    static const char* const kNames[] = {"move",    "drag",        "resize",        "anchors",  "toggle",
                                         "destroy", "instantiate", "reparent",      "add rect", "screen",
                                         "camera",  "text",        "disable canvas"};
    return kNames[static_cast<int>(c)];
}

// One change and its dice, drawn once and applied to both copies.
struct Step {
    Change what;
    uint32_t a, b;
    Vec2 v, w;
    bool flag;
};

Step Draw(std::mt19937& rng) {
    auto coord = [&] { return static_cast<float>(std::uniform_int_distribution<int>(-300, 300)(rng)); };
    auto unit = [&] { return static_cast<float>(std::uniform_int_distribution<int>(0, 4)(rng)) / 4; };
    Step s;
    // Changes that leave the layout alone come often, so that one that needs it is often followed by
    // others before the next layout that would have repaired a missed one.
    static constexpr std::array<double, static_cast<size_t>(Change::kCount)> kWeights = {3, 2, 1, 1, 2, 1, 1,
                                                                                         1, 1, 1, 1, 1, 1};
    s.what = static_cast<Change>(std::discrete_distribution<int>(kWeights.begin(), kWeights.end())(rng));
    s.a = static_cast<uint32_t>(rng());
    s.b = static_cast<uint32_t>(rng());
    s.flag = rng() % 2 == 0;
    if (s.what == Change::Anchors) {
        Vec2 p{unit(), unit()}, q{unit(), unit()};
        s.v = {std::min(p.x, q.x), std::min(p.y, q.y)};
        s.w = {std::max(p.x, q.x), std::max(p.y, q.y)};
    } else {
        s.v = {coord(), coord()};
        s.w = {unit(), unit()};
    }
    return s;
}

// A front end in miniature: an overlay and a camera canvas, stretched panels, fixed-size rectangles
// at corners, a plain object holding rectangles, a canvas inside a canvas, and a card template.
class Ui {
public:
    Ui(const std::filesystem::path& prefsFile, bool fullEveryFrame)
        : prefs_(log_), engine_(log_, prefs_), full_(fullEveryFrame) {
        log_.SetQuiet(true);
        prefs_.Open(prefsFile);
        engine_.SetScreenSize(1280, 720);
        engine_.LoadEmptyScene("Ui");
        Build();
        Frame();
    }

    engine::Scene& scene() { return *engine_.scene(); }

    void Frame() {
        if (full_) scene().ui().MarkLayoutDirty();
        engine_.Frame(1.0f / 60);
    }

    void Apply(const Step& s) {
        Object* o = Pick(s.a);
        Object* other = Pick(s.b);
        RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        switch (s.what) {
            case Change::Move:
                if (rt && !IsRoot(*o)) rt->SetAnchoredPosition(s.v);
                break;
            case Change::Drag:
                if (o && !IsRoot(*o)) o->SetLocalPosition({s.v.x, s.v.y, 0});
                break;
            case Change::Resize:
                if (rt && !IsRoot(*o)) rt->SetSizeDelta(s.v);
                break;
            case Change::Anchors:
                if (rt && !IsRoot(*o)) {
                    rt->SetAnchors(s.v, s.w);
                    rt->SetPivot({s.w.y, s.v.x});
                }
                break;
            case Change::Toggle:
                if (o) o->SetActive(!o->activeSelf());
                break;
            case Change::Destroy:
                if (o && !IsRoot(*o)) scene().Destroy(*o);
                break;
            case Change::Instantiate:
                if (other) {
                    Object& copy = scene().Instantiate(*card_, {}, 0);
                    copy.SetParent(other);
                    if (s.flag) copy.GetComponent<RectTransform>()->SetAnchoredPosition(s.v);
                    Track(copy);
                }
                break;
            case Change::Reparent:
                if (o && other && !IsRoot(*o) && !IsWithin(*other, *o)) o->SetParent(other, s.flag);
                break;
            case Change::AddRect:
                if (Object* bare = FirstWithoutRect(s.a)) {
                    auto& added = bare->AddComponent<RectTransform>();
                    if (s.flag) added.SetSizeDelta(s.v);
                }
                break;
            case Change::Screen: {
                static constexpr int kSizes[][2] = {{1280, 720}, {1024, 768}, {1440, 720}, {800, 600}};
                const auto& wh = kSizes[s.a % 4];
                engine_.SetScreenSize(wh[0], wh[1]);
                break;
            }
            case Change::Camera:
                if (s.flag)
                    camera_->object().SetPosition({s.v.x / 100, s.v.y / 100, -10});
                else
                    camera_->orthographicSize = 2 + s.w.x * 6;
                break;
            case Change::Text:
                if (auto* l = o ? o->GetComponent<engine::Label>() : nullptr) l->SetText(std::to_string(s.b));
                break;
            case Change::DisableCanvas:
                if (auto* c = o ? o->GetComponent<Canvas>() : nullptr) c->SetEnabled(!c->enabled());
                break;
            case Change::kCount:
                break;
        }
    }

    // Every object made, by the order it was made in: the same list in both copies.
    std::vector<ObjectHandle> objects;

private:
    Object& Track(Object& o) {
        objects.push_back(o.handle());
        for (Object* ch : o.children()) Track(*ch);
        return o;
    }
    Object* Pick(uint32_t dice) { return objects[dice % objects.size()].get(); }
    Object* FirstWithoutRect(uint32_t dice) {
        for (size_t k = 0; k < objects.size(); ++k) {
            Object* o = objects[(dice + k) % objects.size()].get();
            if (o && !o->destroyed() && !o->GetComponent<RectTransform>()) return o;
        }
        return nullptr;
    }
    static bool IsRoot(const Object& o) {
        const auto* c = o.GetComponent<Canvas>();
        return c && c->isRootCanvas();
    }
    static bool IsWithin(const Object& o, const Object& ancestor) {
        for (const Object* p = &o; p; p = p->parent())
            if (p == &ancestor) return true;
        return false;
    }

    Object& MakeCanvas(const char* name) {
        Object& o = scene().CreateObject(name);
        o.AddComponent<RectTransform>();
        o.AddComponent<engine::Canvas>();
        return Track(o);
    }
    Object& MakeRect(Object& parent, const char* name, RectTransformDef def, Vec2 at) {
        Object& o = scene().CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>(def);
        rt.SetAnchoredPosition(at);
        return Track(o);
    }

    void Build() {
        Object& camObject = scene().CreateObject("Camera");
        camObject.SetPosition({1, -1, -10});
        camera_ =
            &camObject.AddComponent<engine::Camera>();  // not in the list: never destroyed or moved under

        const Vec2 mid{0.5f, 0.5f};
        Object& overlay = MakeCanvas("Overlay");
        Object& panel = MakeRect(overlay, "Panel", {{0, 0}, {1, 1}, {-40, -40}, mid}, {0, 0});
        MakeRect(panel, "TopRight", {{1, 1}, {1, 1}, {120, 60}, {1, 1}}, {-10, -10});
        Object& bar = MakeRect(panel, "Bar", {{0, 0}, {1, 0}, {0, 80}, {0.5f, 0}}, {0, 20});
        MakeRect(bar, "Left", {{0, 0.5f}, {0, 0.5f}, {60, 60}, mid}, {40, 0});
        MakeRect(bar, "Fill", {{0.25f, 0}, {0.75f, 1}, {0, 0}, mid}, {0, 0})
            .AddComponent<engine::Label>()
            .SetText("Score");
        Object& plain = scene().CreateObject("Plain", &panel);
        Track(plain);
        MakeRect(plain, "UnderPlain", {{0, 0}, {1, 1}, {10, 10}, mid}, {5, 5});
        Object& inner = MakeRect(panel, "InnerCanvas", {{0.5f, 0}, {1, 1}, {0, 0}, mid}, {0, 0});
        inner.AddComponent<engine::Canvas>();
        MakeRect(inner, "InInner", {{1, 0}, {1, 0}, {50, 50}, {1, 0}}, {-5, 5});
        Object& hidden = MakeRect(overlay, "Hidden", {{0, 1}, {1, 1}, {0, 100}, {0.5f, 1}}, {0, 0});
        hidden.SetActive(false);
        MakeRect(hidden, "InHidden", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 50}, mid}, {0, 0});

        Object& world = MakeCanvas("World");
        auto& wc = *world.GetComponent<engine::Canvas>();
        wc.renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
        wc.camera = camera_;
        Object& board = MakeRect(world, "Board", {{0.1f, 0.1f}, {0.9f, 0.9f}, {0, 0}, mid}, {0, 0});
        MakeRect(board, "Token", {{0, 0}, {0, 0}, {64, 64}, mid}, {100, 100});

        card_ = &scene().CreateTemplate("Card");
        // Sized by its parent, so that whatever a card holds moves when the screen changes.
        card_->AddComponent<RectTransform>(RectTransformDef{{0.6f, 0}, {1, 0.4f}, {-20, -20}, {1, 0}});
        Object& face = scene().CreateTemplate("Face");
        face.AddComponent<RectTransform>(RectTransformDef{{0, 0}, {1, 1}, {-8, -8}, mid});
        face.AddComponent<engine::Label>().SetText("Card");
        face.SetParent(card_);
        scene().CreateTemplate("Badge").SetParent(card_);  // no rectangle until one is added
    }

    engine::Log log_;
    engine::PrefsStore prefs_;
    engine::Engine engine_;
    bool full_;
    engine::Camera* camera_ = nullptr;
    Object* card_ = nullptr;
};

// Exact: the same arithmetic in the same order gives the same bits.
::testing::AssertionResult SamePlace(const Object& lazy, const Object& full) {
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << "\"" << lazy.name() << "\": " << what << " differs";
    };
    if (!(lazy.localPosition() == full.localPosition())) return fail("local position");
    if (!(lazy.localScale() == full.localScale())) return fail("scale");
    if (lazy.localRotation() != full.localRotation()) return fail("rotation");
    if (!(lazy.position() == full.position())) return fail("world position");
    const auto* a = lazy.GetComponent<RectTransform>();
    const auto* b = full.GetComponent<RectTransform>();
    if (!a != !b) return fail("having a rectangle");
    if (a) {
        if (!(a->def() == b->def())) return fail("rectangle settings");
        if (!(a->rect() == b->rect())) return fail("rectangle");
        if (!(a->anchoredPosition() == b->anchoredPosition())) return fail("anchored position");
    }
    const auto* c = lazy.GetComponent<Canvas>();
    const auto* d = full.GetComponent<Canvas>();
    if (c && d && c->scaleFactor() != d->scaleFactor()) return fail("canvas scale");
    return ::testing::AssertionSuccess();
}

TEST(UiLazyLayout, StandsWhereAFullLayoutPutsItThroughManyChanges) {
    testing_support::TempDir dir;
    Ui lazy(dir.path() / "lazy.json", false);
    Ui full(dir.path() / "full.json", true);
    std::mt19937 rng(20261225);
    std::vector<int> seen(static_cast<size_t>(Change::kCount));
    for (int i = 0; i < 1500; ++i) {
        const Step s = Draw(rng);
        ++seen[static_cast<size_t>(s.what)];
        lazy.Apply(s);
        full.Apply(s);
        // A destroyed object leaves at the end of the frame; the next one lays out without it.
        for (int frame = 0; frame < (s.what == Change::Destroy ? 2 : 1); ++frame) {
            lazy.Frame();
            full.Frame();
        }
        ASSERT_EQ(lazy.objects.size(), full.objects.size());
        for (size_t k = 0; k < lazy.objects.size(); ++k) {
            Object* a = lazy.objects[k].get();
            Object* b = full.objects[k].get();
            ASSERT_EQ(!a, !b) << "object " << k << " after change " << i << " (" << NameOf(s.what) << ")";
            if (a) {
                ASSERT_TRUE(SamePlace(*a, *b)) << "after change " << i << " (" << NameOf(s.what) << ")";
            }
        }
    }
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_GT(seen[k], 20) << NameOf(static_cast<Change>(k)) << " was hardly tried";
}

}  // namespace
