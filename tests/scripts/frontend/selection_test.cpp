#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "scripts/frontend/buttonplayerselected.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/match/keys.h"
#include "support/scene_fixture.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using game::Buttonplayerselected;

// The character-selection board in screen pixels: four player circles along the top, skin tokens
// along the bottom, the start and return buttons.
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
        for (int i = 0; i < 4; ++i) {
            Object& c = scene().CreateObject("circle");
            c.SetTag(game::tags::kPlayer[i]);
            c.SetPosition(Vec3(circle(i)));
            auto& col = c.AddComponent<engine::Collider>();
            col.radius = 40;
            col.SetTrigger(true);
            // The slot's button sits a little off the circle's centre, so a snap is visible.
            Object& b = scene().CreateObject("slot button");
            b.SetPosition(Vec3(circle(i) + Vec2{0, 8}));
            b.AddComponent<engine::Button>();
            snapButton[static_cast<size_t>(i)] = &b;
        }
        start = &scene().CreateObject("StartButton");
        back = &scene().CreateObject("buttonreturn2");
        back->SetPosition(kReturnStart);
        board = &scene().CreateObject("board").AddScript<game::SelectionPlayer>();
        for (int i = 0; i < 4; ++i)
            board->buttons[static_cast<size_t>(i)] =
                snapButton[static_cast<size_t>(i)]->GetComponent<engine::Button>();
        board->StartButton = &start->AddComponent<engine::Button>();
        board->buttonreturn2 = back;
        for (int k = 1; k <= 10; ++k) {
            Object& t = scene().CreateObject("token");
            t.SetPosition(Vec3(base(k)));
            auto& col = t.AddComponent<engine::Collider>();
            col.radius = 30;
            col.SetTrigger(true);
            auto& s = t.AddScript<Buttonplayerselected>();
            s.select = board;
            s.numero = static_cast<float>(k);
            token[static_cast<size_t>(k)] = &s;
        }
        Frame();
    }

    void Frame(int n = 1, float dt = 1.0f / 60.0f) { Step(n, dt); }

    // A finger presses a token, moves it to `to` (in a few moves, as a finger does) and lifts.
    void Press(int skin) {
        const Vec3 p = pos(skin);
        finger_ = {p.x, p.y};
        Event(skin, engine::PointerPhase::Down);
        Frame();
    }
    void Move(int skin, Vec2 to) {
        const Vec2 from = finger_;
        for (int i = 1; i <= 4; ++i) {
            finger_ = from + (to - from) * (static_cast<float>(i) / 4.0f);
            Event(skin, engine::PointerPhase::Move);
            Frame();
        }
    }
    // The release frame already runs the token's first frame step on its own.
    void Lift(int skin, float dt = 1.0f / 60.0f) {
        Event(skin, engine::PointerPhase::Up);
        Frame(1, dt);
    }
    void DragAndDrop(int skin, Vec2 to) {
        Press(skin);
        Move(skin, to);
        Lift(skin);
    }

    Vec3 pos(int skin) const { return token[static_cast<size_t>(skin)]->object().position(); }
    float slot(int i) const { return board->numskin(i); }
    float stored(int i) const { return prefs.GetFloat(game::keys::kNumSkin[i]); }

private:
    void Event(int skin, engine::PointerPhase phase) {
        engine::PointerEvent e;
        e.phase = phase;
        e.position = finger_;
        auto* t = token[static_cast<size_t>(skin)];
        if (phase == engine::PointerPhase::Down) t->OnPointerDown(e);
        if (phase == engine::PointerPhase::Move) t->OnDrag(e);
        if (phase == engine::PointerPhase::Up) t->OnPointerUp(e);
    }
    Vec2 finger_;
};

TEST_F(Selection, TokenDroppedOnAnEmptyCircleFillsTheSlotAndSnaps) {
    Press(4);
    Move(4, circle(1) + Vec2{15, -12});
    // Held over the circle: the slot is filled at once but not placed, and the token stays under the finger.
    EXPECT_EQ(slot(1), 4.0f);
    EXPECT_TRUE(token[4]->onCercle);
    EXPECT_FALSE(board->pose[1]);
    EXPECT_EQ(pos(4), Vec3(circle(1) + Vec2{15, -12}));
    Lift(4);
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
        Move(6, home + c.offset);
        Lift(6, c.dt);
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
        Move(6, home + c.offset);
        Lift(6, c.dt);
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
    Move(5, circle(1));
    Frame();
    EXPECT_EQ(slot(1), 5.0f);
    EXPECT_EQ(board->how, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(storedSkins(), (std::array<float, 4>{7, 5, 0, 2}));
    Lift(5);
    Frame();
    EXPECT_EQ(board->how, (std::array<int, 4>{1, 1, 0, 1}));

    // A placed token picked up keeps its slot ready until it leaves the circle.
    Press(7);
    Frame();
    EXPECT_EQ(board->how[0], 1);
    Move(7, {640, 300});
    EXPECT_EQ(slot(0), 0.0f);
    EXPECT_FALSE(board->pose[0]);
    Lift(7);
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
    Move(2, {300, 520});
    EXPECT_EQ(slot(0), 2.0f);
    EXPECT_TRUE(token[2]->onCercle);
    Move(2, {300, 690});
    EXPECT_EQ(slot(0), 0.0f);
    EXPECT_FALSE(token[2]->onCercle);
    Lift(2);  // 690 -> 590
    Frame();  // 590 -> 490: over the empty circle, which takes the skin
    EXPECT_EQ(slot(0), 2.0f);
    Frame();
    EXPECT_EQ(pos(2), snapButton[0]->position());
    EXPECT_TRUE(board->pose[0]);
}

}  // namespace
