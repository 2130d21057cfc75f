// Input that no player, platform or hand-written script should be able to break a match with: one
// table, each row fed through the scripted-input loader or the raw pointer queue that the platform
// fills, into the real match scene and its pointer system.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/input_script.h"
#include "assets/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "scenes/match_scene.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Where the controls are on the 1280x720 screen.
struct Spots {
    std::array<Vec2, 4> stick;
    Vec2 pause, resume, empty;
};

// A pointer event the way the platform queues it, free of the script format's checks.
struct Raw {
    uint64_t frame;
    int id;
    PointerPhase phase;
    Vec2 at;
};

std::string At(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

std::string Line(uint64_t frame, const char* verb, int id, Vec2 p) {
    return std::to_string(frame) + " " + verb + " " + std::to_string(id) + " " + At(p) + "\n";
}

class AbusedInputTest : public testing_support::SceneFixture {
public:
    void LoadMatch() {
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        prefs.SetFloat(game::keys::kPlayerScriptMode, 1.0f);
        ASSERT_TRUE(engine.LoadSceneNow("Rumble"));
        Step(1);  // laid out and started
    }

    Vec2 Centre(const char* name) {
        engine::Object* o = scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        auto* rect = o->GetComponent<engine::RectTransform>();
        engine::Rect r = rect->rect();
        Vec2 mid = o->TransformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        return engine::UiSystem::WorldToScreenPoint(rect->canvas()->eventCamera(), {mid.x, mid.y, 0},
                                                    engine.screenWidth(), engine.screenHeight());
    }

    game::Joystick& Stick(int slot) {
        std::string name = "Joystick" + std::to_string(slot + 1);
        return *scene().Find(name)->GetComponent<game::Joystick>();
    }
    engine::Object& Ring(int slot) {
        for (engine::Object* c : Stick(slot).object().children())
            if (c->name() == "Ring") return *c;
        ADD_FAILURE() << "no ring";
        return Stick(slot).object();
    }
    bool Held(int slot) {
        game::Joystick& s = Stick(slot);
        return s.ok && s.avance;
    }
    bool Paused() { return scene().FindActive<game::PauseMenu>()->paused(); }
    bool PanelShown() { return scene().Find("PausePanel")->activeSelf(); }
    bool Pressed(const char* button) {
        return scene().Find(button)->GetComponent<engine::Button>()->pressed();
    }
    engine::Object* Owner(int id) { return scene().ui().Owner(id); }

    void Buttons(engine::Object& o, std::vector<engine::Button*>& out) {
        if (auto* b = o.GetComponent<engine::Button>()) out.push_back(b);
        for (engine::Object* c : o.children()) Buttons(*c, out);
    }

    // Nothing held anywhere: what every row must come back to once its fingers are up.
    void ExpectNothingHeld(const std::set<int>& ids) {
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE("stick " + std::to_string(slot + 1));
            EXPECT_FALSE(Stick(slot).ok);
            EXPECT_FALSE(Stick(slot).avance);
            EXPECT_EQ(Stick(slot).input, Vec2{});
        }
        std::vector<engine::Button*> buttons;
        for (engine::Object* root : scene().roots()) Buttons(*root, buttons);
        EXPECT_GT(buttons.size(), 5u);
        for (engine::Button* b : buttons) EXPECT_FALSE(b->pressed()) << b->object().name();
        for (int id : ids) EXPECT_EQ(Owner(id), nullptr) << "pointer " << id;
    }

    // A player who comes along afterwards finds every stick working.
    void ExpectSticksStillWork(const Spots& at) {
        auto queue = [&](int slot, PointerPhase phase, Vec2 p) {
            engine.input().QueuePointer(50 + slot, phase, p);
        };
        for (int s = 0; s < 4; ++s) queue(s, PointerPhase::Down, at.stick[static_cast<size_t>(s)]);
        Step(1);
        for (int s = 0; s < 4; ++s)
            queue(s, PointerPhase::Move, at.stick[static_cast<size_t>(s)] + Vec2{60, 0});
        Step(1);
        for (int s = 0; s < 4; ++s) {
            EXPECT_TRUE(Held(s)) << "stick " << s + 1 << " takes a new finger";
            EXPECT_GT(Stick(s).input.x, 0.3f) << "stick " << s + 1 << " follows it";
        }
        for (int s = 0; s < 4; ++s)
            queue(s, PointerPhase::Up, at.stick[static_cast<size_t>(s)] + Vec2{60, 0});
        Step(1);
        ExpectNothingHeld({50, 51, 52, 53});
    }

    void TestBody() override {}
};

TEST_F(AbusedInputTest, NoCrashNoStuckPressAndEveryControlStillAnswers) {
    game::assets::RegisterAll(engine.sprites(), engine.sounds());
    game::RegisterMatchScenes(engine.catalog());
    LoadMatch();
    const Spots at{{Centre("Joystick1"), Centre("Joystick2"), Centre("Joystick3"), Centre("Joystick4")},
                   Centre("PauseButton"),
                   Centre("Resume"),
                   {640, 200}};
    ASSERT_EQ(scene().ui().HitTest(at.empty), nullptr) << "the empty spot must be bare arena";

    using Check = std::pair<uint64_t, std::function<void()>>;  // looked at once this frame has run
    struct Case {
        const char* name;
        std::string script;    // an input file
        int rejectedAt = 0;    // the line the loader must name; 0 when the file must load
        std::vector<Raw> raw;  // queued after the script's events of the same frame
        std::vector<Check> checks;
        uint64_t frames = 0;
    };

    std::string tenFingers;
    for (int i = 0; i < 4; ++i) tenFingers += Line(5, "down", i, at.stick[static_cast<size_t>(i)]);
    tenFingers += Line(5, "down", 4, at.stick[0] + Vec2{30, 30});  // a second finger on a held stick
    for (int i = 5; i < 9; ++i)
        tenFingers += Line(5, "down", i, at.empty + Vec2{20.0f * static_cast<float>(i), 0});
    tenFingers += Line(5, "down", 9, at.pause);
    for (uint64_t f = 6; f <= 15; ++f) {
        const float k = static_cast<float>(f - 5) * 8;
        for (int i = 0; i < 5; ++i)
            tenFingers += Line(f, "move", i, at.stick[static_cast<size_t>(i % 4)] + Vec2{k, k});
        // Bare-arena fingers slide onto the sticks: a press is decided where it lands.
        for (int i = 5; i < 9; ++i) tenFingers += Line(f, "move", i, at.stick[static_cast<size_t>(i - 5)]);
    }
    tenFingers += Line(17, "move", 9, at.empty);  // off the button before letting go: no click
    tenFingers += Line(17, "up", 0, at.stick[0]);
    for (int i = 1; i < 10; ++i)
        tenFingers += Line(20, "up", i, i == 9 ? at.empty : at.stick[static_cast<size_t>(i % 4)]);

    std::string farOut =
        "3 down 0 -100000 -100000\n3 down 1 100w 100h\n" + Line(3, "down", 2, at.stick[1]) +
        "4 move 2 100000 100000\n" + Line(5, "move", 0, at.stick[0]) +
        "7 move 2 -100w -100h\n9 up 0 -100000 -100000\n9 up 1 -100w 100h\n9 up 2 -100w -100h\n";

    std::string cancels = Line(3, "down", 0, at.stick[0]) + Line(4, "move", 0, at.stick[0] + Vec2{60, 0}) +
                          Line(3, "down", 1, at.pause) + "8 cancel 0\n8 cancel 1\n" +
                          // cancelled, then pressed again by the same finger
                          Line(10, "down", 0, at.stick[2]) + "12 cancel 0\n";

    std::string escapeStorm;
    for (int f = 0; f < 600; ++f) escapeStorm += std::to_string(f) + " tap escape\n";
    escapeStorm += Line(100, "down", 0, at.stick[0]) + Line(150, "move", 0, at.stick[0] + Vec2{0, 60}) +
                   Line(200, "up", 0, at.stick[0]);

    std::string thousandTaps;
    for (int i = 0; i < 1000; ++i) thousandTaps += Line(5, "down", 7, at.pause) + Line(5, "up", 7, at.pause);
    for (int i = 0; i < 1000; ++i)
        thousandTaps += Line(10, "down", 8, at.resume) + Line(10, "up", 8, at.resume);
    for (int i = 0; i < 1000; ++i)
        thousandTaps += Line(12, "down", 9, at.stick[1]) + Line(12, "up", 9, at.stick[1]);

    const Case cases[] = {
        {"ten fingers at once",
         tenFingers,
         0,
         {},
         {{16,
           [&] {
               for (int s = 0; s < 4; ++s) {
                   EXPECT_TRUE(Held(s)) << "stick " << s + 1;
                   EXPECT_GT(Stick(s).input.Length(), 0.3f) << "stick " << s + 1;
               }
               EXPECT_TRUE(Pressed("PauseButton"));
               for (int id = 4; id <= 8; ++id)
                   EXPECT_EQ(Owner(id), nullptr) << "pointer " << id << " went nowhere";
           }},
          {18,
           [&] {
               EXPECT_FALSE(Held(0)) << "the second finger never owned stick 1";
               EXPECT_TRUE(Pressed("PauseButton")) << "slid off, still held by its finger";
           }},
          {21, [&] { EXPECT_FALSE(Paused()) << "released off the button: no click"; }}},
         24},
        {"ups, moves and cancels of fingers never pressed, and a lost up",
         "",
         0,
         {{3, 100, PointerPhase::Up, at.stick[0]},
          {3, 101, PointerPhase::Move, at.stick[1]},
          {3, 102, PointerPhase::Cancel, at.stick[2]},
          {3, 103, PointerPhase::Up, at.pause},
          {4, 104, PointerPhase::Down, at.empty},
          {5, 104, PointerPhase::Move, at.stick[3]},
          {7, 104, PointerPhase::Up, at.stick[3]},
          {3, 105, PointerPhase::Down, at.stick[1]},
          {5, 105, PointerPhase::Up, at.stick[1]},
          {6, 105, PointerPhase::Up, at.stick[1]},
          {6, 105, PointerPhase::Move, at.stick[1] + Vec2{50, 0}},
          {3, 106, PointerPhase::Down, at.stick[2]},
          {4, 106, PointerPhase::Down, at.stick[2] + Vec2{40, 0}},  // its up was lost
          {8, 106, PointerPhase::Up, at.stick[2]}},
         {{3,
           [&] {
               EXPECT_FALSE(Held(0));
               EXPECT_FALSE(Pressed("PauseButton"));
           }},
          {6,
           [&] {
               EXPECT_FALSE(Held(3)) << "a finger that landed on bare arena never takes a stick";
               EXPECT_FALSE(Held(1)) << "a repeated up or a late move does not press again";
               EXPECT_TRUE(Held(2)) << "a second down ends the first press and starts another";
           }},
          {9, [&] { EXPECT_FALSE(Paused()); }}},
         12},
        {"cancels",
         cancels,
         0,
         {},
         {{6,
           [&] {
               EXPECT_TRUE(Held(0));
               EXPECT_GT(Stick(0).input.x, 0.3f);
               EXPECT_TRUE(Pressed("PauseButton"));
           }},
          {8,
           [&] {
               EXPECT_FALSE(Held(0)) << "a cancel lets go like an up";
               EXPECT_FALSE(Pressed("PauseButton"));
               EXPECT_FALSE(Paused()) << "a cancelled press never clicks";
           }},
          {11, [&] { EXPECT_TRUE(Held(2)); }},
          {12, [&] { EXPECT_FALSE(Held(2)); }}},
         15},
        {"positions far outside the window",
         farOut,
         0,
         {},
         {{6,
           [&] {
               EXPECT_TRUE(Held(1));
               const Vec2 in = Stick(1).input;
               EXPECT_TRUE(std::isfinite(in.x) && std::isfinite(in.y));
               EXPECT_NEAR(in.Length(), 1.0f, 1e-3f) << "full deflection, no more";
               EXPECT_FALSE(Held(0)) << "pressed outside the window, dragged onto stick 1";
           }},
          {8, [&] { EXPECT_NEAR(Stick(1).input.Length(), 1.0f, 1e-3f); }}},
         12},
        {"numbers no real touch has, straight from the platform",
         "",
         0,
         {{3, 0, PointerPhase::Down, at.stick[0]},
          {4, 0, PointerPhase::Move, {kNaN, 300}},
          {4, 0, PointerPhase::Move, {kInf, -kInf}},
          {4, 1, PointerPhase::Down, {kNaN, kNaN}},
          {4, 2, PointerPhase::Down, {kInf, 5}},
          {4, 3, PointerPhase::Down, {3e38f, -3e38f}},
          {6, 0, PointerPhase::Up, {kNaN, kNaN}},
          {3, INT_MAX, PointerPhase::Down, at.stick[2]},
          {3, INT_MIN, PointerPhase::Down, at.stick[3]},
          {4, INT_MAX, PointerPhase::Move, {3e38f, 3e38f}},  // finite, but no screen is that big
          {6, INT_MAX, PointerPhase::Up, at.stick[2]},
          {6, INT_MIN, PointerPhase::Cancel, {kNaN, 0}},
          {7, 1, PointerPhase::Up, {kNaN, kNaN}},
          {7, 2, PointerPhase::Up, {kInf, 5}},
          {7, 3, PointerPhase::Up, {3e38f, -3e38f}}},
         {{5,
           [&] {
               EXPECT_TRUE(Held(0));
               EXPECT_TRUE(std::isfinite(Stick(0).input.x) && std::isfinite(Stick(0).input.y));
               EXPECT_TRUE(Held(2) && Held(3)) << "any pointer id is a finger";
               EXPECT_NEAR(Stick(2).input.Length(), 1.0f, 1e-3f)
                   << "dragged as far as can be: full deflection";
               EXPECT_GT(Stick(2).input.x, 0.5f);
               const engine::Vec3 ring = Ring(2).position();
               EXPECT_TRUE(std::isfinite(ring.x) && std::isfinite(ring.y))
                   << "the ring follows, to somewhere";
               for (int id : {1, 2, 3}) EXPECT_EQ(Owner(id), nullptr) << "pointer " << id;
           }},
          {6,
           [&] {
               EXPECT_FALSE(Held(0)) << "a garbled up still ends the press";
               EXPECT_FALSE(Held(2) || Held(3));
           }}},
         10},
        {"Escape on every frame",
         escapeStorm,
         0,
         {},
         {{150, [&] { EXPECT_TRUE(Held(0)) << "the flickering pause panel does not take the finger"; }},
          {300,
           [&] {
               EXPECT_TRUE(Paused()) << "each press toggles: even frames open";
               EXPECT_TRUE(PanelShown());
           }},
          {301, [&] { EXPECT_FALSE(Paused()); }}},
         620},
        {"Escape held for many frames opens the pause menu once",
         "0 key escape down\n500 key escape up\n700 tap escape\n",
         0,
         {},
         {{400, [&] { EXPECT_TRUE(Paused()); }}, {701, [&] { EXPECT_FALSE(Paused()); }}},
         710},
        {"a thousand taps on one button in one frame",
         thousandTaps,
         0,
         {},
         {{5,
           [&] {
               EXPECT_TRUE(Paused()) << "a thousand clicks in one frame are one press of pause";
               EXPECT_TRUE(PanelShown());
           }},
          {10, [&] { EXPECT_FALSE(Paused()) << "and as many on resume, one resume"; }},
          {12, [&] { EXPECT_FALSE(Held(1)) << "the last of a thousand taps let go"; }}},
         15},
        // Files the loader refuses, naming the line; nothing of them is played.
        {"NaN", "# a fine start\n1 down 0 0.5w 0.5h\n\n2 move 0 nan 0.5h\n", 4, {}, {}, 0},
        {"NaN in capitals", "1 down 0 5 NaN\n", 1, {}, {}, 0},
        {"infinity", "0 tap escape\n1 down 0 inf 10\n", 2, {}, {}, 0},
        {"negative infinity as a fraction", "1 down 0 0.5w -infh\n", 1, {}, {}, 0},
        {"a number past float range", "1 down 0 1e39 5\n", 1, {}, {}, 0},
        {"just past the pixel limit", "1 down 0 100001 5\n", 1, {}, {}, 0},
        {"just past the fraction limit", "1 down 0 100.5w 5\n", 1, {}, {}, 0},
        {"a frame past the last", "0 tap escape\n1000000001 tap escape\n", 2, {}, {}, 0},
        {"a frame past 64 bits", "99999999999999999999999 down 0 1 1\n", 1, {}, {}, 0},
        {"a frame written as a float", "1e9 down 0 1 1\n", 1, {}, {}, 0},
        {"an up for a finger never pressed", "0 tap escape\n# nothing down yet\n3 up 0 5 5\n", 3, {}, {}, 0},
        {"a move for a finger never pressed", "2 move 3 1 1\n", 1, {}, {}, 0},
        {"a cancel after the up", "1 down 0 1 1\n2 up 0 1 1\n3 cancel 0\n", 3, {}, {}, 0},
        {"a second down without an up", "1 down 0 1 1\n5 down 1 1 1\n4 down 0 2 2\n", 3, {}, {}, 0},
        {"a pointer id past the limit", "1 down 99999999999 1 1\n", 1, {}, {}, 0},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / "abused.txt";
        std::ofstream(file, std::ios::binary) << c.script;
        std::vector<game::app::ScriptEvent> events;
        std::string error;
        const bool loaded = game::app::LoadInputScript(file, events, error);
        if (c.rejectedAt) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error.rfind(file.string() + ":" + std::to_string(c.rejectedAt) + ": ", 0), 0u) << error;
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_TRUE(loaded) << error;

        LoadMatch();
        std::set<int> ids;
        for (const auto& e : events)
            if (e.kind == game::app::ScriptEvent::Kind::Pointer) ids.insert(e.pointerId);
        for (const Raw& r : c.raw) ids.insert(r.id);
        game::app::ScriptedInput script(std::move(events));
        for (uint64_t f = 0; f < c.frames; ++f) {
            script.Inject(engine.input(), f, engine.screenWidth(), engine.screenHeight());
            for (const Raw& r : c.raw)
                if (r.frame == f) engine.input().QueuePointer(r.id, r.phase, r.at);
            Step(1);
            for (const auto& [frame, check] : c.checks)
                if (frame == f) {
                    SCOPED_TRACE("after frame " + std::to_string(f));
                    check();
                }
        }
        ExpectNothingHeld(ids);
        EXPECT_FALSE(Paused());
        EXPECT_FALSE(PanelShown());
        ExpectSticksStillWork(at);
    }
}

}  // namespace
