#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/script.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/ui_system.h"
#include "support/scene_fixture.h"
#include "ui_builders.h"

namespace {

using engine::Object;
using engine::PointerEvent;
using engine::PointerPhase;
using engine::Vec2;

std::vector<std::string> g_trace;

std::string Num(float v) {
    return std::to_string(std::lround(v));
}

// Writes what reaches it, named by its object.
struct Probe : engine::Script {
    Probe() { SetReceivesPointer(true); }
    std::string who() const { return object().name(); }
    void OnStart() override { g_trace.push_back(who() + ":start"); }
    void OnPointerDown(const PointerEvent& e) override {
        g_trace.push_back(who() + ":down" + std::to_string(e.pointerId));
    }
    void OnDrag(const PointerEvent& e) override {
        g_trace.push_back(who() + ":drag" + std::to_string(e.pointerId) + "(" + Num(e.delta.x) + "," +
                          Num(e.delta.y) + ")");
    }
    void OnPointerUp(const PointerEvent& e) override {
        g_trace.push_back(who() + ":up" + std::to_string(e.pointerId));
    }
};

// Where things stand on the 1280x720 overlay (canvas units are pixels here).
constexpr Vec2 kA{200, 200}, kB{400, 200}, kC{600, 200}, kD{800, 200};
constexpr Vec2 kBtn{200, 500}, kLocked{400, 500}, kUnder{600, 500};
constexpr Vec2 kBack{900, 500}, kFront{940, 500};
constexpr Vec2 kRot{1100, 200}, kBig{1100, 550};
constexpr Vec2 kNothing{640, 680}, kSpawn{640, 330};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Op {
    enum Kind { Pointer, Frame, Deactivate, Lock, Invoke, Spawn, CancelAll } kind;
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 at{};
    const char* target = "";
};
Op Down(int id, Vec2 p) {
    return {Op::Pointer, id, PointerPhase::Down, p};
}
Op Move(int id, Vec2 p) {
    return {Op::Pointer, id, PointerPhase::Move, p};
}
Op Up(int id, Vec2 p) {
    return {Op::Pointer, id, PointerPhase::Up, p};
}
Op Cancel(int id, Vec2 p) {
    return {Op::Pointer, id, PointerPhase::Cancel, p};
}
Op Frame() {
    return {Op::Frame};
}
Op Deactivate(const char* who) {
    return {Op::Deactivate, 0, PointerPhase::Down, {}, who};
}
Op Lock(const char* who) {
    return {Op::Lock, 0, PointerPhase::Down, {}, who};
}
Op Invoke(const char* who) {
    return {Op::Invoke, 0, PointerPhase::Down, {}, who};
}
Op CancelAll() {
    return {Op::CancelAll, 0, PointerPhase::Down, {}};
}
// A fresh probe at `p`, created just before this frame's events are dispatched.
Op Spawn(Vec2 p) {
    return {Op::Spawn, 0, PointerPhase::Down, p, "New"};
}

struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<std::string> trace;
};

// The case's name in test listings, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PointerRouting : public testing_support::SceneFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        Object& canvas = ui_test::MakeCanvas(scene());
        canvas_ = &canvas;
        for (auto [name, p] : {std::pair{"A", kA}, {"B", kB}, {"C", kC}, {"D", kD}}) {
            Object& o = ui_test::AddRect(canvas, name, p, {100, 100}).object();
            o.AddComponent<engine::Image>();
            o.AddScript<Probe>();
        }
        // A's icon: a picture on the control, which passes presses to it.
        ui_test::AddRect(*scene().Find("A"), "AIcon", {0, 0}, {40, 40}, {0.5f, 0.5f})
            .object()
            .AddComponent<engine::Image>();

        AddButton("Btn", kBtn).object().AddScript<Probe>();
        AddButton("Locked", kLocked).interactable = false;
        AddButton("Under", kUnder).object().AddScript<Probe>();
        ui_test::AddRect(canvas, "Panel", kUnder, {200, 200}).object().AddComponent<engine::Image>();

        ui_test::AddRect(canvas, "Back", kBack, {100, 100}).object().AddScript<Probe>();
        ui_test::AddRect(canvas, "Front", kFront, {100, 100}).object().AddScript<Probe>();

        // 30 degrees on the holder and 15 on the bar: drawn at 45 degrees.
        Object& rotHolder = ui_test::AddRect(canvas, "RotHolder", kRot, {10, 10}).object();
        rotHolder.SetLocalRotation(30);
        Object& rot = ui_test::AddRect(rotHolder, "Rot", {0, 0}, {200, 20}, {0.5f, 0.5f}).object();
        rot.SetLocalRotation(15);
        rot.AddScript<Probe>();
        // 1.5 on the holder and 2 on the square: 40 units drawn 120 pixels wide.
        Object& scaleHolder = ui_test::AddRect(canvas, "ScaleHolder", kBig, {10, 10}).object();
        scaleHolder.SetLocalScale({1.5f, 1.5f, 1});
        Object& big = ui_test::AddRect(scaleHolder, "Big", {0, 0}, {40, 40}, {0.5f, 0.5f}).object();
        big.SetLocalScale({2, 2, 1});
        big.AddScript<Probe>();

        Step();  // everything started
        g_trace.clear();
    }

    engine::Button& AddButton(const char* name, Vec2 p) {
        Object& o = ui_test::AddRect(*canvas_, name, p, {100, 100}).object();
        o.AddComponent<engine::Image>();
        auto& b = o.AddComponent<engine::Button>();
        std::string n = name;
        b.AddListener([n] { g_trace.push_back(n + ":click"); });
        return b;
    }

    void Run(const std::vector<Op>& ops) {
        for (const Op& op : ops) {
            switch (op.kind) {
                case Op::Pointer:
                    engine.input().QueuePointer(op.id, op.phase, op.at);
                    break;
                case Op::Frame:
                    Step();
                    break;
                case Op::Deactivate:
                    scene().Find(op.target)->SetActive(false);
                    break;
                case Op::Lock:
                    scene().Find(op.target)->GetComponent<engine::Button>()->interactable = false;
                    break;
                case Op::Invoke:
                    scene().Find(op.target)->GetComponent<engine::Button>()->Invoke();
                    break;
                case Op::CancelAll:
                    scene().ui().CancelAll();
                    break;
                case Op::Spawn: {
                    Object& o = ui_test::AddRect(*canvas_, op.target, op.at, {60, 60}).object();
                    o.AddScript<Probe>();
                    break;
                }
            }
        }
        Step();
    }

    Object* canvas_ = nullptr;
};

TEST_P(PointerRouting, DeliversToTheRightControl) {
    Run(GetParam().ops);
    EXPECT_EQ(g_trace, GetParam().trace);
}

const Vec2 kOnRot = kRot + Vec2{56.57f, 56.57f};  // 80 along the drawn 45-degree bar
const Vec2 kOffRot = kRot + Vec2{80, 0};          // where the bar would lie unturned
const Vec2 kAOffIcon = kA + Vec2{40, -40};

INSTANTIATE_TEST_SUITE_P(
    Table, PointerRouting,
    ::testing::Values(
        Case{"TopmostControlWins",
             {Down(1, {920, 500}), Up(1, {920, 500}), Down(2, {860, 500}), Up(2, {860, 500})},
             {"Front:down1", "Front:up1", "Back:down2", "Back:up2"}},
        Case{"APictureOnAControlPassesThePressToIt",
             {Down(1, kA), Up(1, kA), Down(2, kAOffIcon), Up(2, kAOffIcon)},
             {"A:down1", "A:up1", "A:down2", "A:up2"}},
        Case{"FingerKeepsItsControlWhenItWandersOff",
             {Down(1, kA), Frame(), Move(1, kB), Frame(), Move(1, kNothing), Up(1, kB)},
             {"A:down1", "A:drag1(200,0)", "A:drag1(240,480)", "A:up1"}},
        Case{"FourFingersOnFourControlsAtOnce",
             {Down(1, kA), Down(2, kB), Down(3, kC), Down(4, kD), Frame(), Move(4, kD + Vec2{0, 9}),
              Move(1, kA + Vec2{5, 0}), Up(3, kC), Up(2, kB), Up(1, kA), Up(4, kD)},
             {"A:down1", "B:down2", "C:down3", "D:down4", "D:drag4(0,9)", "A:drag1(5,0)", "C:up3", "B:up2",
              "A:up1", "D:up4"}},
        Case{"SecondFingerOnAnOwnedControlGoesNowhere",
             {Down(1, kA), Down(2, kA + Vec2{10, 0}), Move(2, kB), Up(2, kB), Move(1, kA + Vec2{0, 3}),
              Up(1, kA)},
             {"A:down1", "A:drag1(0,3)", "A:up1"}},
        Case{"CancelIsAnUpButNoClick",
             {Down(1, kBtn), Frame(), Cancel(1, kBtn), Frame(), Move(1, kBtn), Up(1, kBtn)},
             {"Btn:down1", "Btn:up1"}},
        Case{"DeactivationIsAnUpAndFreesThePointer",
             {Down(1, kA), Frame(), Deactivate("A"), Frame(), Move(1, kA), Up(1, kA), Down(1, kB), Up(1, kB)},
             {"A:down1", "A:up1", "B:down1", "B:up1"}},
        Case{"PressOnNothingGoesNowhereAndStaysNobodys",
             {Down(1, kNothing), Move(1, kA), Frame(), Up(1, kA)},
             {}},
        Case{"PressOnABlockingPanelAboveAButtonGoesNowhere",
             {Down(1, kUnder), Up(1, kUnder), Down(2, kUnder + Vec2{80, 0}), Up(2, kUnder + Vec2{80, 0})},
             {}},
        Case{"ClickOnDownAndUpOnTheButton",
             {Down(1, kBtn), Frame(), Move(1, kA), Move(1, kBtn + Vec2{10, 10}), Up(1, kBtn + Vec2{10, 10})},
             {"Btn:down1", "Btn:drag1(0,-300)", "Btn:drag1(10,310)", "Btn:up1", "Btn:click"}},
        Case{"NoClickWhenTheUpIsOffTheButton",
             {Down(1, kBtn), Move(1, kA), Up(1, kA)},
             {"Btn:down1", "Btn:drag1(0,-300)", "Btn:up1"}},
        Case{"NoClickWhenTheDownWasElsewhere",
             {Down(1, kA), Move(1, kBtn), Up(1, kBtn)},
             {"A:down1", "A:drag1(0,300)", "A:up1"}},
        Case{"NonInteractableTakesNoClickFromAPointerButInvokeRuns",
             {Down(1, kLocked), Up(1, kLocked), Frame(), Invoke("Locked")},
             {"Locked:click"}},
        Case{"ButtonLockedWhileHeldDoesNotClick",
             {Down(1, kBtn), Frame(), Lock("Btn"), Up(1, kBtn)},
             {"Btn:down1", "Btn:up1"}},
        Case{"RotatedControlIsHitWhereItIsDrawn",
             {Down(1, kOnRot), Up(1, kOnRot), Down(2, kOffRot), Up(2, kOffRot)},
             {"Rot:down1", "Rot:up1"}},
        Case{"ScaledControlIsHitWhereItIsDrawn",
             {Down(1, kBig + Vec2{55, -55}), Up(1, kBig), Down(2, kBig + Vec2{65, 0}), Up(2, kBig)},
             {"Big:down1", "Big:up1"}},
        Case{"UpwardDragGivesPositiveYDeltas",
             {Down(1, kA), Move(1, kA + Vec2{0, 30}), Frame(), Move(1, kA + Vec2{0, 90}), Up(1, kA)},
             {"A:down1", "A:drag1(0,30)", "A:drag1(0,60)", "A:up1"}},
        Case{"CallbacksNeverArriveBeforeOnStart",
             {Spawn(kSpawn), Down(1, kSpawn), Up(1, kSpawn)},
             {"New:start", "New:down1", "New:up1"}},
        Case{"ADownForAHeldPointerEndsTheOldPressFirst",
             {Down(1, kA), Down(1, kB), Up(1, kB)},
             {"A:down1", "A:up1", "B:down1", "B:up1"}},
        Case{"CancelAllEndsEveryPressWithoutClicks",
             {Down(1, kA), Down(2, kBtn), Frame(), CancelAll(), Up(1, kA), Up(2, kBtn)},
             {"A:down1", "Btn:down2", "A:up1", "Btn:up2"}},
        Case{"NonFiniteEventsAreIgnoredButAGarbledUpStillReleases",
             {Down(1, {kNaN, 200}), Down(2, kA), Move(2, {kNaN, kNaN}), Move(2, kA + Vec2{0, 5}),
              Up(2, {std::numeric_limits<float>::infinity(), 0})},
             {"A:down2", "A:drag2(0,5)", "A:up2"}}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

using UiEvents = testing_support::SceneFixture;

// The event's fields, which the joystick and the dragged tokens are built on.
TEST_F(UiEvents, PointerEventCarriesPressPositionDeltaAndPhase) {
    std::vector<PointerEvent> got;
    Object& canvas = ui_test::MakeCanvas(scene());
    auto& trig =
        ui_test::AddRect(canvas, "T", {300, 300}, {100, 100}).object().AddComponent<engine::PointerTrigger>();
    auto keep = [&](const PointerEvent& e) { got.push_back(e); };
    trig.onDown.push_back(keep);
    trig.onDrag.push_back(keep);
    trig.onUp.push_back(keep);

    engine.input().QueuePointer(7, PointerPhase::Down, {310, 290});
    engine.input().QueuePointer(7, PointerPhase::Move, {330, 300});
    engine.input().QueuePointer(7, PointerPhase::Move, {330, 300});  // no motion is still a drag
    engine.input().QueuePointer(7, PointerPhase::Cancel, {900, 100});
    Step();

    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].phase, PointerPhase::Down);
    EXPECT_EQ(got[0].delta, Vec2(0, 0));
    EXPECT_EQ(got[1].delta, Vec2(20, 10));
    EXPECT_EQ(got[2].delta, Vec2(0, 0));
    EXPECT_EQ(got[3].phase, PointerPhase::Cancel) << "a cancel reaches the up handler as what it is";
    EXPECT_EQ(got[3].delta, Vec2(570, -200));
    for (const auto& e : got) {
        EXPECT_EQ(e.pointerId, 7);
        EXPECT_EQ(e.pressPosition, Vec2(310, 290));
    }
    EXPECT_EQ(got[3].position, Vec2(900, 100));
}

// The pressed look follows the finger; a control switched off mid-press is not left pressed.
TEST_F(UiEvents, ButtonShowsPressedWhileHeld) {
    Object& canvas = ui_test::MakeCanvas(scene());
    Object& o = ui_test::AddRect(canvas, "B", {300, 300}, {100, 100}).object();
    auto& b = o.AddComponent<engine::Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });

    engine.input().QueuePointer(1, PointerPhase::Down, {300, 300});
    Step();
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(scene().ui().Owner(1), &o);
    b.interactable = false;
    EXPECT_FALSE(b.pressed()) << "a locked button never looks pressed";
    b.interactable = true;
    o.SetActive(false);
    Step();
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(scene().ui().Owner(1), nullptr);
    o.SetActive(true);
    engine.input().QueuePointer(1, PointerPhase::Up, {300, 300});
    Step();
    EXPECT_EQ(clicks, 0) << "the press ended when the button went away";
}

// Callbacks that rewire the scene in the middle of dispatch: a control destroyed by its own press
// and a listener that makes a new control under the same finger's next press.
TEST_F(UiEvents, CallbacksMayDestroyAndCreateControls) {
    Object& canvas = ui_test::MakeCanvas(scene());
    Object& doomed = ui_test::AddRect(canvas, "Doomed", {300, 300}, {100, 100}).object();
    auto& trig = doomed.AddComponent<engine::PointerTrigger>();
    int ups = 0;
    trig.onDown.push_back([&](const PointerEvent&) {
        scene().Destroy(doomed);
        Object& made = ui_test::AddRect(canvas, "Made", {600, 300}, {100, 100}).object();
        made.AddComponent<engine::PointerTrigger>().onUp.push_back([&](const PointerEvent&) { ++ups; });
    });
    engine.input().QueuePointer(1, PointerPhase::Down, {300, 300});
    engine.input().QueuePointer(1, PointerPhase::Move, {310, 300});
    engine.input().QueuePointer(1, PointerPhase::Up, {310, 300});
    engine.input().QueuePointer(2, PointerPhase::Down, {600, 300});
    engine.input().QueuePointer(2, PointerPhase::Up, {600, 300});
    Step(2);
    EXPECT_EQ(scene().Find("Doomed"), nullptr);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(scene().ui().Owner(1), nullptr);
}

}  // namespace
