#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using game::Buttonplayerselected;

// The character-selection board on a screen-space overlay canvas, in screen pixels: four player
// circles along the top, skin tokens along the bottom, the start and return buttons. Fingers go
// through the engine's pointer system, as on the device.
class Selection : public testing_support::SceneFixture {
public:
    static constexpr float kCircleY = 500;
    static constexpr float kTokenY = 100;
    static Vec2 circle(int slot) { return {300.0f + 250.0f * static_cast<float>(slot), kCircleY}; }
    static Vec2 base(int skin) { return {100.0f + 100.0f * static_cast<float>(skin), kTokenY}; }
    static constexpr Vec3 kReturnStart{1100, 60, 0};

    game::SelectionPlayer* board = nullptr;
    std::array<Object*, 4> snapButton{};
    Object* start = nullptr;
    Object* back = nullptr;
    std::array<Buttonplayerselected*, 11> token{};  // by skin number

    void SetUp() override {
        canvas_ = &scene().CreateObject("Canvas");
        canvas_->AddComponent<engine::RectTransform>();
        canvas_->AddComponent<engine::Canvas>();
        for (int i = 0; i < 4; ++i) {
            Object& c = Rect("circle", circle(i), {80, 80});
            c.SetTag(game::tags::kPlayer[i]);
            c.AddComponent<engine::Image>();
            Trigger(c, 40);
            // The slot's button sits a little off the circle's centre, so a snap is visible.
            Object& b = Rect("slot button", circle(i) + Vec2{0, 8}, {80, 80});
            b.AddComponent<engine::Button>();
            snapButton[static_cast<size_t>(i)] = &b;
        }
        start = &Rect("StartButton", {640, 60}, {200, 80});
        back = &Rect("buttonreturn2", kReturnStart.xy(), {100, 80});
        board = &scene().CreateObject("board").AddScript<game::SelectionPlayer>();
        for (int i = 0; i < 4; ++i)
            board->buttons[static_cast<size_t>(i)] =
                snapButton[static_cast<size_t>(i)]->GetComponent<engine::Button>();
        board->StartButton = &start->AddComponent<engine::Button>();
        board->buttonreturn2 = back;
        // Tokens come last: drawn over the circles and their buttons, so a placed token can be picked up.
        for (int k = 1; k <= 10; ++k) {
            Object& t = Rect("token", base(k), {60, 60});
            t.AddComponent<engine::Image>();
            Trigger(t, 30);
            auto& s = t.AddScript<Buttonplayerselected>();
            s.select = board;
            s.numero = static_cast<float>(k);
            token[static_cast<size_t>(k)] = &s;
        }
        Frame();
    }

    void Frame(int n = 1, float dt = 1.0f / 60.0f) { Step(n, dt); }

    // A finger presses a token where it lies, moves to `to` in a few moves, as a finger does, and lifts.
    void Press(int skin, int finger = 1) {
        const Vec3 p = pos(skin);
        fingerAt_[static_cast<size_t>(finger)] = p.xy();
        engine.input().QueuePointer(finger, engine::PointerPhase::Down, p.xy());
        Frame();
    }
    void Move(Vec2 to, int finger = 1) {
        const Vec2 from = fingerAt_[static_cast<size_t>(finger)];
        for (int i = 1; i <= 4; ++i) {
            engine.input().QueuePointer(finger, engine::PointerPhase::Move,
                                        from + (to - from) * (static_cast<float>(i) / 4.0f));
            Frame();
        }
        fingerAt_[static_cast<size_t>(finger)] = to;
    }
    // The release frame already runs the token's first frame step on its own.
    void Lift(float dt = 1.0f / 60.0f, int finger = 1) {
        engine.input().QueuePointer(finger, engine::PointerPhase::Up, fingerAt_[static_cast<size_t>(finger)]);
        Frame(1, dt);
    }
    // The system took the touch back (a gesture, the notification shade): no release.
    void Cancel(int finger = 1) {
        engine.input().QueuePointer(finger, engine::PointerPhase::Cancel,
                                    fingerAt_[static_cast<size_t>(finger)]);
        Frame();
    }
    void DragAndDrop(int skin, Vec2 to) {
        Press(skin);
        Move(to);
        Lift();
    }

    Vec3 pos(int skin) const { return token[static_cast<size_t>(skin)]->object().position(); }
    float slot(int i) const { return board->numskin(i); }
    float stored(int i) const { return prefs.GetFloat(game::keys::kNumSkin[i]); }

private:
    // A rectangle anchored at the canvas's bottom-left corner: its anchored position is its pixel.
    Object& Rect(const char* name, Vec2 at, Vec2 size) {
        Object& o = scene().CreateObject(name, canvas_);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchors(Vec2{0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return o;
    }
    static void Trigger(Object& o, float radius) {
        auto& col = o.AddComponent<engine::Collider>();
        col.radius = radius;
        col.SetTrigger(true);
    }
    Object* canvas_ = nullptr;
    std::array<Vec2, 4> fingerAt_{};
};

TEST_F(Selection, TokenDroppedOnAnEmptyCircleFillsTheSlotAndSnaps) {
    Press(4);
    Move(circle(1) + Vec2{15, -12});
    // Held over the circle: the slot is filled at once but not placed, and the token stays under the finger.
    EXPECT_EQ(slot(1), 4.0f);
    EXPECT_TRUE(token[4]->onCercle);
    EXPECT_FALSE(board->pose[1]);
    EXPECT_EQ(pos(4), Vec3(circle(1) + Vec2{15, -12}));
    EXPECT_EQ(scene().ui().Owner(1), &token[4]->object());
    Lift();
    EXPECT_EQ(pos(4), snapButton[1]->position());
    EXPECT_TRUE(board->pose[1]);
    Frame(30);
    EXPECT_EQ(pos(4), snapButton[1]->position());
    EXPECT_EQ(board->how, (std::array<int, 4>{0, 1, 0, 0}));
}

TEST_F(Selection, TokenDroppedElsewhereGlidesHomePerAxisWithRoundedSteps) {
    struct Case {
        const char* name;
        Vec2 offset;  // from the token's base, where it is released
        float dt;
        std::vector<Vec2> offsets;  // after each frame, the release frame first
    };
    const Case cases[] = {
        // 100 px a frame at 60 fps on each axis: along 45 degrees, then straight.
        {"300 by 180 at 60 fps", {300, 180}, 1.0f / 60.0f, {{200, 80}, {100, -20}, {0, 0}}},
        {"300 px lands on the third frame", {-300, 0}, 1.0f / 60.0f, {{-200, 0}, {-100, 0}, {0, 0}}},
        {"inside 50 px lands at once", {30, -49}, 1.0f / 60.0f, {{0, 0}}},
        // 187.5 px rounds up to 188, 562.5 down to 562: halves go to the even neighbour.
        {"1/32 s: 188 px steps", {560, 0}, 1.0f / 32.0f, {{372, 0}, {184, 0}, {-4, 0}, {0, 0}}},
        {"3/32 s: 562 px steps", {-600, 0}, 3.0f / 32.0f, {{-38, 0}, {0, 0}}},
        // Passing the base by less than 50 px is an ordinary step; the next one lands.
        {"short overshoot", {160, 0}, 1.0f / 32.0f, {{-28, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 home = base(6);
        Press(6);
        Move(home + c.offset);
        Lift(c.dt);
        EXPECT_FALSE(token[6]->onCercle);
        EXPECT_EQ(pos(6), Vec3(home + c.offsets[0])) << "release frame";
        for (size_t f = 1; f < c.offsets.size(); ++f) {
            Frame(1, c.dt);
            EXPECT_EQ(pos(6), Vec3(home + c.offsets[f])) << "frame " << f + 1;
        }
        Frame(3, c.dt);
        EXPECT_EQ(pos(6), Vec3(home));
    }
}

// Without the landing rule a step carrying the token 50 px or more past its base swings it about
// the base for ever: at 60 fps from exactly 50 px off, at 32 fps from anywhere 50 to 138 px off.
TEST_F(Selection, ReturnStepThatWouldPassTheBaseByFiftyOrMoreLandsOnIt) {
    struct Case {
        Vec2 offset;
        float dt;
    };
    for (const Case c :
         {Case{{50, 0}, 1.0f / 60.0f}, Case{{0, -50}, 1.0f / 60.0f}, Case{{-50, 50}, 1.0f / 60.0f},
          Case{{100, 0}, 1.0f / 32.0f}, Case{{0, 137}, 1.0f / 32.0f}}) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y) + " dt " +
                     std::to_string(c.dt));
        const Vec2 home = base(6);
        Press(6);
        Move(home + c.offset);
        Lift(c.dt);
        EXPECT_EQ(pos(6), Vec3(home));
        Frame(5, c.dt);
        EXPECT_EQ(pos(6), Vec3(home));
    }
}

TEST_F(Selection, TakenCircleSendsTheTokenHome) {
    DragAndDrop(1, circle(2));
    DragAndDrop(3, circle(2) + Vec2{10, 10});
    EXPECT_EQ(slot(2), 1.0f);
    EXPECT_FALSE(token[3]->onCercle);
    Frame(10);
    EXPECT_EQ(pos(3), Vec3(base(3)));
    EXPECT_EQ(pos(1), snapButton[2]->position());
    EXPECT_TRUE(board->pose[2]);
}

TEST_F(Selection, TwoReadySlotsShowStartAndStoreTheFourSkins) {
    auto returnButtonAside = [&](bool aside) {
        const Vec3 p = back->position();
        EXPECT_EQ(p.x, kReturnStart.x + (aside ? 150.0f : 0.0f));
        EXPECT_EQ(p.y, kReturnStart.y);
        EXPECT_EQ(p.z, kReturnStart.z);
    };
    auto storedSkins = [&] { return std::array<float, 4>{stored(0), stored(1), stored(2), stored(3)}; };

    EXPECT_FALSE(start->activeSelf());
    returnButtonAside(true);
    DragAndDrop(7, circle(0));
    Frame();
    EXPECT_FALSE(start->activeSelf());
    returnButtonAside(true);
    EXPECT_TRUE(prefs.values().empty());

    DragAndDrop(2, circle(3));
    Frame();
    EXPECT_TRUE(start->activeSelf());
    returnButtonAside(false);
    EXPECT_EQ(storedSkins(), (std::array<float, 4>{7, 0, 0, 2}));

    // A token still held over a circle has filled the slot without making it ready, but its skin
    // is among the four stored.
    Press(5);
    Move(circle(1));
    Frame();
    EXPECT_EQ(slot(1), 5.0f);
    EXPECT_EQ(board->how, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(storedSkins(), (std::array<float, 4>{7, 5, 0, 2}));
    Lift();
    Frame();
    EXPECT_EQ(board->how, (std::array<int, 4>{1, 1, 0, 1}));

    // A placed token picked up keeps its slot ready until it leaves the circle.
    Press(7);
    Frame();
    EXPECT_EQ(board->how[0], 1);
    Move({640, 300});
    EXPECT_EQ(slot(0), 0.0f);
    EXPECT_FALSE(board->pose[0]);
    Lift();
    Frame(10);
    EXPECT_EQ(pos(7), Vec3(base(7)));
    EXPECT_TRUE(start->activeSelf());
    EXPECT_EQ(storedSkins(), (std::array<float, 4>{0, 5, 0, 2}));

    // Down to one ready slot: the start button hides and the stored choice stays as it was.
    DragAndDrop(5, {640, 300});
    Frame(10);
    EXPECT_FALSE(start->activeSelf());
    returnButtonAside(true);
    EXPECT_EQ(storedSkins(), (std::array<float, 4>{0, 5, 0, 2}));
    EXPECT_EQ(slot(1), 0.0f);
}

TEST_F(Selection, DraggingAcrossACircleFillsAndEmptiesItAndAReturningTokenCanLandOnOne) {
    // Token 2 lies right under circle 1: the drag crosses the circle on its way up.
    Press(2);
    Move({300, 520});
    EXPECT_EQ(slot(0), 2.0f);
    EXPECT_TRUE(token[2]->onCercle);
    Move({300, 690});
    EXPECT_EQ(slot(0), 0.0f);
    EXPECT_FALSE(token[2]->onCercle);
    Lift();   // 690 -> 590
    Frame();  // 590 -> 490: over the empty circle, which takes the skin
    EXPECT_EQ(slot(0), 2.0f);
    Frame();
    EXPECT_EQ(pos(2), snapButton[0]->position());
    EXPECT_TRUE(board->pose[0]);
}

// A cancelled touch drops nothing: the token is back on its base at once and every circle it was
// over stays free, also one that a glide home would have crossed (token 2 lies under circle 1).
TEST_F(Selection, ACancelledTouchPutsTheTokenBackHomeUnplaced) {
    struct Case {
        const char* name;
        int skin;
        bool placedFirst;  // on circle 1 before the press
        Vec2 at;           // where the touch is cancelled
    };
    const Case cases[] = {
        {"held over an empty circle", 4, false, circle(1) + Vec2{10, -5}},
        {"picked up from its circle, still over it", 4, true, circle(1) + Vec2{12, 0}},
        {"beyond a circle its glide home would cross", 2, false, {300, 690}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.placedFirst) {
            DragAndDrop(c.skin, circle(1));
            Frame();
            ASSERT_TRUE(board->pose[1]);
        }
        Press(c.skin);
        Move(c.at);
        Cancel();
        EXPECT_EQ(pos(c.skin), Vec3(base(c.skin)));
        Frame(30);
        EXPECT_EQ(pos(c.skin), Vec3(base(c.skin)));
        EXPECT_FALSE(token[static_cast<size_t>(c.skin)]->onCercle);
        EXPECT_EQ((std::array<float, 4>{slot(0), slot(1), slot(2), slot(3)}), (std::array<float, 4>{}));
        EXPECT_EQ(board->how, (std::array<int, 4>{}));
        EXPECT_EQ(scene().ui().Owner(1), nullptr);
    }
}

TEST_F(Selection, TwoFingersPlaceTwoTokensAtOnce) {
    using engine::PointerPhase;
    const Vec2 from3 = base(3), from8 = base(8);
    engine.input().QueuePointer(1, PointerPhase::Down, from3);
    engine.input().QueuePointer(2, PointerPhase::Down, from8);
    Frame();
    for (int i = 1; i <= 5; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        engine.input().QueuePointer(1, PointerPhase::Move, from3 + (circle(0) - from3) * t);
        engine.input().QueuePointer(2, PointerPhase::Move, from8 + (circle(2) - from8) * t);
        Frame();
    }
    engine.input().QueuePointer(2, PointerPhase::Up, circle(2));
    engine.input().QueuePointer(1, PointerPhase::Up, circle(0));
    Frame(2);
    EXPECT_EQ(pos(3), snapButton[0]->position());
    EXPECT_EQ(pos(8), snapButton[2]->position());
    EXPECT_TRUE(start->activeSelf());
    EXPECT_EQ((std::array<float, 4>{stored(0), stored(1), stored(2), stored(3)}),
              (std::array<float, 4>{3, 0, 8, 0}));
}

}  // namespace
