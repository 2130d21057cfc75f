// Pads, key sets and computers taking corners on the selection screen and playing their sticks,
// all through pointer events, on the real scenes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/players.h"
#include "assets/assets.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "scenes/scenes.h"
#include "scripts/avatars/avatar.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

namespace PadButton = engine::PadButton;
namespace Key = engine::Key;
using engine::Vec2;
using game::app::Players;

class PlayersTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterScenes(engine.catalog());
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            players.BeforeFrame(engine);
            engine.Frame(1.0f / 60.0f);
        }
    }
    engine::Input& in() { return engine.input(); }
    // A button pressed in one frame and let go in the next, then time for a token to land.
    void Press(int pad, int button) {
        in().SetPadButton(pad, button, true);
        Frame();
        in().SetPadButton(pad, button, false);
        Frame(4);
    }
    void TapKey(int key) {
        in().SetKey(key, true);
        Frame();
        in().SetKey(key, false);
        Frame(4);
    }

    // The front end on its selection screen, the camera arrived.
    game::SelectionPlayer& ToSelection() {
        if (!menu()) {
            EXPECT_TRUE(engine.LoadSceneNow("Menu"));
        }
        Frame();
        menu()->changescene(2);
        Frame(150);
        EXPECT_TRUE(menu()->Scene2->activeInTree());
        return *scene().FindActive<game::SelectionPlayer>();
    }
    game::Menu* menu() { return scene().FindActive<game::Menu>(); }
    // The match of `mode` with the skins the board stored.
    void ToMatch(const char* name, float mode) {
        prefs.Set(game::keys::kPlayerScriptMode, mode);
        ASSERT_TRUE(engine.LoadSceneNow(name));
        Frame();
    }
    game::Joystick& Stick(int slot) { return *game::Avatar::FindActiveSlot(scene(), slot)->JoystickP1; }
    std::string Plays(int slot) { return players.Describe(engine)[slot]["plays"]; }
    std::string Text(const char* name) {
        engine::Object* o = scene().Find(name);
        return o ? o->GetComponent<engine::Label>()->text() : "(none)";
    }

    Players players;
};

TEST_F(PlayersTest, PadsAndKeySetsTakeCirclesChangeTokensAndLeave) {
    game::SelectionPlayer& board = ToSelection();
    in().ConnectPad(1, "first");
    in().ConnectPad(2, "second");
    Frame();
    EXPECT_NE(Text("JoinHint").find("Manette"), std::string::npos) << "a waiting pad is offered a seat";

    Press(1, PadButton::A);
    EXPECT_EQ(board.numskinp1, 1.0f) << "the first free circle, with the first free token";
    EXPECT_TRUE(board.pose[0]) << "placed, so the circle counts as ready";
    // A stick pushed towards the top right picks the circle there.
    in().SetPadStick(2, {0.7f, 0.7f});
    Press(2, PadButton::A);
    EXPECT_EQ(board.numskinp3, 2.0f);
    EXPECT_EQ(board.numskinp2, 0.0f);
    EXPECT_EQ(Text("JoinHint").find("Manette"), std::string::npos) << "no pad is waiting now";

    TapKey(Key::LeftShift);
    EXPECT_EQ(board.numskinp2, 3.0f) << "a key set's action key claims the first free circle";
    EXPECT_TRUE(board.pose[1]);
    EXPECT_EQ(Text("JoinHint").find("Maj gauche"), std::string::npos) << "only waiting key sets are listed";
    EXPECT_NE(Text("JoinHint").find("Ctrl droit"), std::string::npos);
    EXPECT_EQ(Text("SeatText2"), "Clavier");

    // The d-pad steps through the free tokens only, wrapping round.
    Press(1, PadButton::Right);
    Frame(2);
    EXPECT_EQ(board.numskinp1, 4.0f) << "2 and 3 are taken";
    EXPECT_TRUE(board.pose[0]);
    Press(1, PadButton::Left);
    Frame(2);
    EXPECT_EQ(board.numskinp1, 1.0f);
    Press(1, PadButton::Left);
    Frame(2);
    EXPECT_EQ(board.numskinp1, 10.0f);

    EXPECT_EQ(Plays(0), "pad");
    EXPECT_EQ(Plays(1), "keys");
    EXPECT_EQ(Plays(2), "pad");
    EXPECT_EQ(Plays(3), "touch");
    // B gives the circle up; the token glides home and the circle is free for anyone.
    Press(2, PadButton::B);
    EXPECT_EQ(board.numskinp3, 0.0f);
    EXPECT_FALSE(board.pose[2]);
    EXPECT_EQ(Plays(2), "touch");
    TapKey(Key::Keypad0);
    EXPECT_EQ(board.numskinp3, 1.0f) << "the third key set sits where the pad left, with a token freed";
}

TEST_F(PlayersTest, ComputerCirclesTakeTokensThemselvesAndOnePersonCanStart) {
    prefs.Set(game::seats::kSeatKey[1], 3);
    prefs.Set(game::seats::kSeatKey[3], 1);
    // A finger held anywhere keeps them waiting: a person may be about to drop a token there.
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    in().QueuePointer(1, engine::PointerPhase::Down, {5, 700});
    game::SelectionPlayer& board = ToSelection();
    Frame(Players::kComputerPatience + 10);
    EXPECT_EQ(board.numskinp2, 0.0f);
    in().QueuePointer(1, engine::PointerPhase::Up, {5, 700});
    Frame(Players::kComputerPatience + 10);
    EXPECT_NE(board.numskinp2, 0.0f);
    EXPECT_NE(board.numskinp4, 0.0f);
    EXPECT_NE(board.numskinp2, board.numskinp4);
    EXPECT_TRUE(board.pose[1] && board.pose[3]);
    EXPECT_EQ(Text("SeatText2"), "Ordi fort");
    EXPECT_EQ(Text("SeatText4"), "Ordi facile");
    EXPECT_EQ(Text("SeatText1"), "Joueur");
    // Two computers are ready: the start button shows without any person at all.
    EXPECT_TRUE(board.StartButton->object().activeSelf());

    // The control beside a circle turns it through the levels and back to a person, remembered.
    engine::Button* control = scene().Find("Seat1")->GetComponent<engine::Button>();
    control->Invoke();
    EXPECT_EQ(prefs.Get(game::seats::kSeatKey[0]), 1);
    control->Invoke();
    control->Invoke();
    EXPECT_EQ(Text("SeatText1"), "Ordi fort");
    control->Invoke();
    EXPECT_EQ(prefs.Get(game::seats::kSeatKey[0]), 0);
    auto json = players.Describe(engine);
    EXPECT_EQ(json[1]["plays"], "computer");
    EXPECT_EQ(json[1]["level"], "hard");
    EXPECT_EQ(json[3]["level"], "easy");
}

TEST_F(PlayersTest, APadAndAKeySetPlayTheirSticksAsFingers) {
    game::SelectionPlayer& board = ToSelection();
    in().ConnectPad(5, "pad");
    Press(5, PadButton::A);
    TapKey(Key::RightCtrl);
    ASSERT_TRUE(board.pose[0] && board.pose[1]);
    Frame();  // the board stores the skins on a ready frame
    ToMatch("Rumble", game::modes::kPush);
    Frame(10);

    // Holding A is the finger down; the stick is its deflection, dead zone and all.
    in().SetPadStick(5, {0.1f, 0.05f});
    in().SetPadButton(5, PadButton::A, true);
    Frame();
    EXPECT_TRUE(Stick(0).ok);
    EXPECT_EQ(Stick(0).input, Vec2(0, 0)) << "inside the dead zone";
    in().SetPadStick(5, {0.6f, -0.8f});
    Frame();
    EXPECT_NEAR(Stick(0).input.x, 0.6f, 1e-3f);
    EXPECT_NEAR(Stick(0).input.y, -0.8f, 1e-3f);
    // Releasing A lifts the finger where the stick is: a dash that way.
    in().SetPadButton(5, PadButton::A, false);
    in().SetPadStick(5, {0, 0});  // a pad's stick springs back as the thumb lets go
    Frame();
    EXPECT_FALSE(Stick(0).ok);
    EXPECT_NEAR(Stick(0).dashdir.x, 0.6f, 1e-3f) << "aimed where the stick was held, not where it sprang";
    EXPECT_NEAR(Stick(0).dashdir.y, -0.8f, 1e-3f);

    // The arrows give eight ways, Right Ctrl is the finger.
    in().SetKey(Key::Up, true);
    in().SetKey(Key::Left, true);
    in().SetKey(Key::RightCtrl, true);
    Frame();
    EXPECT_TRUE(Stick(1).ok);
    EXPECT_NEAR(Stick(1).input.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(Stick(1).input.y, 0.7071f, 1e-3f);
    in().SetKey(Key::RightCtrl, false);
    Frame();
    EXPECT_FALSE(Stick(1).ok);
    EXPECT_NEAR(Stick(1).dashdir.x, -0.7071f, 1e-3f);
    EXPECT_EQ(Plays(0), "pad");
    EXPECT_EQ(Plays(1), "keys");
}

TEST_F(PlayersTest, ALostPadPausesTheMatchUntilItComesBackOrSomeoneResumes) {
    ToSelection();
    in().ConnectPad(5, "pad");
    Press(5, PadButton::A);
    in().QueuePointer(1, engine::PointerPhase::Down, {0, 0});  // nothing there: no seat for it
    in().ConnectPad(6, "other");
    Press(6, PadButton::A);
    Frame();
    ToMatch("ModeTron", game::modes::kTrail);
    Frame(10);
    auto* pause = scene().FindActive<game::PauseMenu>();
    ASSERT_NE(pause, nullptr);

    in().DisconnectPad(6);
    Frame(2);
    EXPECT_TRUE(pause->paused());
    EXPECT_NE(Text("PadNotice").find("J2"), std::string::npos) << "the message names the corner";
    EXPECT_EQ(players.Describe(engine)[1]["connected"], false);
    // A pad plugged in takes the lost one's seat and the match goes on.
    in().ConnectPad(7, "back again");
    Frame(2);
    EXPECT_FALSE(pause->paused());
    EXPECT_EQ(Text("PadNotice"), "");
    EXPECT_EQ(players.Describe(engine)[1]["connected"], true);

    // Lost again and resumed from the menu: the corner plays on without its pad, and is not paused
    // for again.
    in().DisconnectPad(7);
    Frame(2);
    ASSERT_TRUE(pause->paused());
    pause->PausMenu(3);
    Frame(3);
    EXPECT_FALSE(pause->paused());
    Frame(30);
    EXPECT_FALSE(pause->paused());
    // Start on a pad pauses like Escape, and resumes.
    Press(5, PadButton::Start);
    EXPECT_TRUE(pause->paused());
    Press(5, PadButton::Start);
    EXPECT_FALSE(pause->paused());
}

TEST_F(PlayersTest, AFingerAPadAKeySetAndAComputerPlayOneMatch) {
    prefs.Set(game::seats::kSeatKey[2], 2);
    game::SelectionPlayer& board = ToSelection();
    in().ConnectPad(5, "pad");
    Press(5, PadButton::A);
    TapKey(Key::LeftShift);
    Frame(Players::kComputerPatience + 5);
    // A person drags the last free token onto circle 4 by hand.
    const Vec2 token = scene().Find("Token10")->position().xy();
    const Vec2 circle = board.buttons[3]->object().position().xy();
    in().QueuePointer(1, engine::PointerPhase::Down, token);
    in().QueuePointer(1, engine::PointerPhase::Move, circle);
    Frame();
    in().QueuePointer(1, engine::PointerPhase::Up, circle);
    Frame(3);
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(board.pose[static_cast<size_t>(k)]) << "circle " << k + 1;
    EXPECT_EQ(Plays(0), "pad");
    EXPECT_EQ(Plays(1), "keys");
    EXPECT_EQ(Plays(2), "computer");
    EXPECT_EQ(Plays(3), "touch");

    ToMatch("ModeTron", game::modes::kTrail);
    auto* ref = scene().FindActive<game::WinnerPlayer>();
    Frame(200);  // past the banner
    std::array<Vec2, 4> start{};
    for (int k = 0; k < 4; ++k) start[k] = game::Avatar::FindActiveSlot(scene(), k)->object().position().xy();
    // Each holds its stick its own way: the pad right, the keys up, the finger left; the computer
    // steers by itself.
    in().SetPadStick(5, {1, 0});
    in().SetPadButton(5, PadButton::A, true);
    in().SetKey('w', true);
    in().SetKey(Key::LeftShift, true);
    engine::Object& stick4 = Stick(3).object();
    Vec2 at = engine::UiSystem::WorldToScreenPoint(nullptr, stick4.position(), 1280, 720);
    in().QueuePointer(1, engine::PointerPhase::Down, at);
    Frame();
    in().QueuePointer(1, engine::PointerPhase::Move, at + Vec2{-80, 0});
    bool computerPressed = false;
    for (int i = 0; i < 40; ++i) {
        Frame();
        computerPressed = computerPressed || Stick(2).ok;
        for (int k = 0; k < 4; ++k) {
            if (!ref->isDeath[static_cast<size_t>(k)]) {
                EXPECT_TRUE(Stick(k).ok || k == 2) << "slot " << k + 1;
            }
        }
    }
    EXPECT_TRUE(computerPressed);
    EXPECT_GT(Stick(0).input.x, 0.9f);
    EXPECT_GT(Stick(1).input.y, 0.9f);
    EXPECT_LT(Stick(3).input.x, -0.5f);
    // Every avatar went somewhere: the match plays them all.
    for (int k = 0; k < 4; ++k) {
        Vec2 now = game::Avatar::FindActiveSlot(scene(), k)->object().position().xy();
        EXPECT_GT((now - start[k]).Length(), 0.5f) << "slot " << k + 1;
    }
}

TEST_F(PlayersTest, APadAloneGetsFromTheTitleIntoAMatch) {
    prefs.Set(game::seats::kSeatKey[1], 2);
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    in().ConnectPad(5, "pad");
    Frame(200);              // the title shows once the camera stands still
    Press(5, PadButton::A);  // the focus starts on the title's tap-anywhere
    Frame(150);
    ASSERT_EQ(menu()->scenenumero, 2);
    Press(5, PadButton::A);  // a seat
    Frame(Players::kComputerPatience + 5);
    Press(5, PadButton::A);  // by habit: it must not press the button the focus happens to be on
    ASSERT_EQ(menu()->scenenumero, 2);
    Press(5, PadButton::Start);  // "Jouer", now that the computer is ready too
    Frame(2);
    ASSERT_EQ(menu()->scenenumero, 3);
    Press(5, PadButton::A);  // the card in focus: the middle one
    EXPECT_EQ(menu()->chosenMode(), 2);
    Press(5, PadButton::Down);
    Press(5, PadButton::A);  // "Play"
    Frame(2);
    EXPECT_EQ(scene().name(), "ModeTron");
    EXPECT_EQ(Plays(0), "pad");
    EXPECT_EQ(Plays(1), "computer");
    // B on a pad is Back: in the match it does nothing until a menu is up.
    Press(5, PadButton::Start);
    EXPECT_TRUE(scene().FindActive<game::PauseMenu>()->paused());
    Press(5, PadButton::B);
    EXPECT_FALSE(scene().FindActive<game::PauseMenu>()->paused());
}

// A seat's token taken off by a finger: its action key first asks for a token back, and only then
// presses "Jouer", as a pad's A does.
TEST_F(PlayersTest, ASeatedKeySetGetsItsTokenBackBeforeItPressesPlay) {
    prefs.Set(game::seats::kSeatKey[2], 1);
    prefs.Set(game::seats::kSeatKey[3], 1);
    game::SelectionPlayer& board = ToSelection();
    Frame(Players::kComputerPatience * 2 + 60);
    TapKey(Key::LeftShift);
    Frame(60);
    const float mine = board.numskinp1;
    ASSERT_NE(mine, 0.0f);
    ASSERT_TRUE(board.StartButton->object().activeInTree());

    engine::Object& circle = board.buttons[0]->object();
    const Vec2 from = engine::UiSystem::WorldToScreenPoint(
        circle.GetComponent<engine::RectTransform>()->canvas()->eventCamera(), circle.position(),
        engine.screenWidth(), engine.screenHeight());
    const Vec2 away{static_cast<float>(engine.screenWidth()) * 0.5f,
                    static_cast<float>(engine.screenHeight()) * 0.5f};
    in().QueuePointer(1, engine::PointerPhase::Down, from);
    Frame();
    for (int i = 1; i <= 6; ++i) {
        in().QueuePointer(1, engine::PointerPhase::Move,
                          from + (away - from) * (static_cast<float>(i) / 6.0f));
        Frame();
    }
    in().QueuePointer(1, engine::PointerPhase::Up, away);
    Frame(90);
    ASSERT_EQ(board.numskinp1, 0.0f) << "the finger took the token off";
    ASSERT_TRUE(board.StartButton->object().activeInTree()) << "the two computers are still ready";
    EXPECT_EQ(Plays(0), "keys");

    TapKey(Key::LeftShift);
    Frame(60);
    EXPECT_EQ(menu()->scenenumero, 2) << "the key asked for a token, it did not start";
    EXPECT_NE(board.numskinp1, 0.0f);
    EXPECT_TRUE(board.pose[0]);
    TapKey(Key::LeftShift);
    Frame(2);
    EXPECT_EQ(menu()->scenenumero, 3);
}

TEST_F(PlayersTest, AKeySetAloneGetsFromTheTitleIntoAMatch) {
    prefs.Set(game::seats::kSeatKey[2], 1);
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    Frame(200);
    EXPECT_EQ(scene().Find("PadFocus"), nullptr) << "no focus frame until someone uses one";
    TapKey(Key::LeftShift);  // the title's tap-anywhere
    Frame(150);
    ASSERT_EQ(menu()->scenenumero, 2);
    TapKey(Key::LeftShift);  // a seat
    Frame(Players::kComputerPatience + 5);
    TapKey(Key::LeftShift);  // "Jouer"
    Frame(2);
    ASSERT_EQ(menu()->scenenumero, 3);
    TapKey('d');  // from the middle card to the right one
    TapKey(Key::LeftShift);
    EXPECT_EQ(menu()->chosenMode(), 3);
    TapKey('s');
    TapKey('a');  // about the bottom row to "Play"
    TapKey('d');
    TapKey(Key::LeftShift);
    Frame(2);
    EXPECT_EQ(scene().name(), "Bomb");
    EXPECT_EQ(Plays(0), "keys");
    EXPECT_EQ(Plays(2), "computer");
}

// A French keyboard's labels, where its letters differ from a US one's.
class Azerty final : public engine::KeyLabels {
public:
    std::string Label(int position) const override {
        if (position < Key::Count) position = Key::At(position);
        const std::pair<int, const char*> swapped[] = {
            {Key::At('w'), "Z"}, {Key::At('z'), "W"}, {Key::At('a'), "Q"}, {Key::At('q'), "A"}};
        for (const auto& [at, label] : swapped)
            if (at == position) return label;
        return engine::UsKeyLabels().Label(position);
    }
};

// On a French keyboard the first key set is Z Q S D: read where W A S D sit, and named as printed.
TEST_F(PlayersTest, OnAFrenchKeyboardTheFirstKeySetIsZqsdAndSaysSo) {
    Azerty azerty;
    engine.SetKeyLabels(&azerty);
    ToSelection();
    Frame();
    // The hint names each free set by its action key, as the keyboard labels it.
    EXPECT_NE(Text("JoinHint").find("Maj gauche · Ctrl droit · pavé 0"), std::string::npos)
        << Text("JoinHint");
    TapKey(Key::LeftShift);
    ASSERT_EQ(Plays(0), "keys");
    EXPECT_EQ(players.Describe(engine)[0]["keys"], "Z Q S D + Maj gauche");
    EXPECT_EQ(Text("JoinHint").find("Maj gauche"), std::string::npos) << "a seated set is not offered";
    TapKey(Key::RightCtrl);
    EXPECT_EQ(players.Describe(engine)[1]["keys"], "flèches + Ctrl droit") << "no letters: the game's words";
    Frame();
    ToMatch("Rumble", game::modes::kPush);
    Frame(10);

    // The keys as a French keyboard sends them: what each types, and where it sits.
    auto hold = [&](int typed, int at, bool down) { in().SetKey(typed, at, down); };
    hold(Key::LeftShift, Key::LeftShift, true);
    hold('z', 'w', true);  // Z, where W sits on a US keyboard: up
    Frame(3);
    EXPECT_TRUE(Stick(0).ok);
    EXPECT_GT(Stick(0).input.y, 0.9f);
    hold('z', 'w', false);
    hold('q', 'a', true);  // Q: left
    Frame(3);
    EXPECT_LT(Stick(0).input.x, -0.9f);
    hold('q', 'a', false);
    // The French keyboard's W and A sit elsewhere and steer nothing.
    hold('w', 'z', true);
    hold('a', 'q', true);
    Frame(3);
    EXPECT_NEAR(Stick(0).input.x, 0.0f, 1e-3f);
    EXPECT_NEAR(Stick(0).input.y, 0.0f, 1e-3f);
    engine.SetKeyLabels(nullptr);
}

}  // namespace

namespace {

// Stepping a seated device's focus round and round: what it can reach on the selection screen.
class PlayersReachTest : public PlayersTest {
protected:
    std::set<std::string> Reached(int device) {
        std::set<std::string> on;
        for (int i = 0; i < 12; ++i) {
            if (device >= 0)
                Press(device, PadButton::Down);
            else
                TapKey(game::seats::kKeySets[static_cast<size_t>(-1 - device)].down);
            for (const auto& f : players.DescribeFocus(engine))
                if ((device >= 0 && f["device"] == "pad" && f["pad"] == device) ||
                    (device < 0 && f["device"] == "keys" && f["keys"] == -device))
                    on.insert(f["on"].get<std::string>());
        }
        return on;
    }
};

TEST_F(PlayersReachTest, ADeviceReachesItsOwnSeatControlAndNobodysButNeverAnotherPlayers) {
    prefs.Set(game::seats::kSeatKey[3], 1);  // J4: a computer, nobody's
    game::SelectionPlayer& board = ToSelection();
    in().ConnectPad(1, "first");
    Press(1, PadButton::A);  // J1
    TapKey(Key::RightCtrl);  // J2, the arrow keys
    Frame(Players::kComputerPatience + 5);
    ASSERT_TRUE(board.pose[0] && board.pose[1] && board.pose[3]);

    EXPECT_EQ(Reached(1), (std::set<std::string>{"Seat1", "Seat3", "Seat4", "Return", "Start"}))
        << "J2's control is the key set's";
    EXPECT_EQ(Reached(-2), (std::set<std::string>{"Seat2", "Seat3", "Seat4", "Return", "Start"}));
    EXPECT_EQ(prefs.Get(game::seats::kSeatKey[0]), 0);
    EXPECT_EQ(Plays(0), "pad");
    EXPECT_EQ(Plays(1), "keys") << "stepping never pressed anything";
    // Each device's frame is its own, in its circle's colour.
    auto focus = players.DescribeFocus(engine);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_NE(focus[0]["colour"], focus[1]["colour"]);
}

}  // namespace
