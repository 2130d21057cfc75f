// SDL events, pushed into SDL's queue, as the engine's keys and pointers.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl_input.h"

namespace {

using engine::Input;
using engine::PointerPhase;
using engine::Vec2;
namespace Key = engine::Key;

TEST(KeyMap, GameKeysAndBackAsEscape) {
    struct Case {
        SDL_Keycode sdl;
        int ours;
    } cases[] = {
        {SDLK_h, Key::H},
        {SDLK_j, Key::J},
        {SDLK_a, 'a'},
        {SDLK_7, '7'},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_RETURN, Key::Return},
        {SDLK_SPACE, Key::Space},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_F11, Key::F11},
        {SDLK_LALT, Key::LeftAlt},
        {SDLK_RALT, Key::RightAlt},
        {SDLK_F1, -1},
        {SDLK_LCTRL, Key::LeftCtrl},
        {SDLK_RCTRL, Key::RightCtrl},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_KP_0, Key::Keypad0},
        {SDLK_KP_5, Key::Keypad0 + 5},
        {SDLK_KP_9, Key::Keypad0 + 9},
        {SDLK_KP_PLUS, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::MapKey(c.sdl), c.ours) << SDL_GetKeyName(c.sdl);
}

// Where a key sits, named by the US keyboard's key there, and back.
TEST(KeyMap, ScancodesAreTheUsKeyboardsKeysThere) {
    struct Case {
        SDL_Scancode sdl;
        int ours;
    } cases[] = {
        {SDL_SCANCODE_W, 'w'},
        {SDL_SCANCODE_A, 'a'},
        {SDL_SCANCODE_Z, 'z'},
        {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_SEMICOLON, ';'},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_RETURN, Key::Return},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_RCTRL, Key::RightCtrl},
        {SDL_SCANCODE_KP_0, Key::Keypad0},
        {SDL_SCANCODE_KP_8, Key::Keypad0 + 8},
        {SDL_SCANCODE_F1, -1},
        {SDL_SCANCODE_UNKNOWN, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::MapScancode(c.sdl), c.ours) << SDL_GetScancodeName(c.sdl);
        if (c.ours >= 0) {
            EXPECT_EQ(engine::ScancodeOf(c.ours), c.sdl) << SDL_GetScancodeName(c.sdl);
            EXPECT_EQ(engine::ScancodeOf(Key::At(c.ours)), c.sdl);
        }
    }
    // The keypad's Enter and the phone's Back share codes with Return and Escape: those win.
    EXPECT_EQ(engine::ScancodeOf(Key::Return), SDL_SCANCODE_RETURN);
    EXPECT_EQ(engine::ScancodeOf(Key::Escape), SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(engine::ScancodeOf(Key::F11 + 1), SDL_SCANCODE_UNKNOWN);
}

class InputTest : public testing_support::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE, SDL_Scancode at = SDL_SCANCODE_UNKNOWN) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = at;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
    void App(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        Push(e);
    }
    // Pumps, then takes what reached the engine.
    std::vector<Input::RawPointer> Pump() {
        EXPECT_TRUE(platform->PumpEvents(engine));
        auto p = engine.input().pendingPointers();
        engine.input().ClearPointers();
        return p;
    }
};

// The tolerance of about half a pixel allows for rounding when positions are scaled and flipped to
// y up.
MATCHER_P3(IsPointer, id, phase, pos, "") {
    return arg.pointerId == id && arg.phase == phase && std::abs(arg.position.x - pos.x) < 0.51f &&
           std::abs(arg.position.y - pos.y) < 0.51f;
}

TEST_F(InputTest, KeysAreHeldAndPressedBackIsEscapeAndF11TogglesFullscreen) {
    Key(SDLK_h, true);
    Key(SDLK_AC_BACK, true);
    Pump();
    EXPECT_TRUE(engine.input().KeyHeld(Key::H));
    EXPECT_TRUE(engine.input().KeyPressed(Key::Escape));
    Key(SDLK_h, false);
    Pump();
    EXPECT_FALSE(engine.input().KeyHeld(Key::H));

    ASSERT_FALSE(platform->fullscreen());
    Key(SDLK_F11, true);
    // Press and release go through one pump, so toggling on both would end where it began.
    Key(SDLK_F11, false);
    Pump();
    EXPECT_TRUE(platform->fullscreen());
    // Alt is known from the event's modifier bits; no Alt key press is pushed.
    Key(SDLK_RETURN, true, KMOD_LALT);
    Pump();
    EXPECT_FALSE(platform->fullscreen()) << "Alt+Enter toggles back";
}

// Keys as another layout sends them: the key sets go by the place, the fixed keys by what is typed.
TEST_F(InputTest, KeysReachTheEngineByWhatTheyTypeAndWhereTheySit) {
    const struct {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode at;
        int typed, sits;  // our codes, -1 for none
    } cases[] = {
        {"French Z", SDLK_z, SDL_SCANCODE_W, 'z', 'w'},
        {"French Q", SDLK_q, SDL_SCANCODE_A, 'q', 'a'},
        {"French A", SDLK_a, SDL_SCANCODE_Q, 'a', 'q'},
        {"French 2 types an accent", 0xE9, SDL_SCANCODE_2, -1, '2'},
        {"Dvorak H", SDLK_h, SDL_SCANCODE_J, Key::H, 'j'},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape, Key::Escape},
        {"Left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::LeftShift, Key::LeftShift},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.sym, true, KMOD_NONE, c.at);
        Pump();
        const engine::Input& in = engine.input();
        EXPECT_TRUE(c.typed < 0 || in.KeyPressed(c.typed));
        EXPECT_TRUE(in.KeyHeld(Key::At(c.sits)));
        int held = 0;
        for (int k = 0; k < 2 * Key::Count; ++k) held += in.KeyHeld(k) ? 1 : 0;
        EXPECT_EQ(held, c.typed >= 0 ? 2 : 1) << "nothing else is held";
        engine.input().EndFrame();
        Key(c.sym, false, KMOD_NONE, c.at);
        Pump();
        EXPECT_FALSE(in.KeyHeld(Key::At(c.sits)));
        EXPECT_FALSE(c.typed >= 0 && in.KeyHeld(c.typed));
    }
}

// Headless SDL knows no layout: the keys are named as on a US keyboard, the others by the game.
TEST_F(InputTest, WithoutALayoutKeysAreNamedAsOnAUsKeyboard) {
    ASSERT_NE(platform->keyLabels(), nullptr);
    EXPECT_EQ(&engine.keyLabels(), platform->keyLabels());
    const engine::KeyLabels& labels = engine.keyLabels();
    EXPECT_EQ(labels.Label(Key::At('w')), "W");
    EXPECT_EQ(labels.Label(Key::At('a')), "A");
    EXPECT_EQ(labels.Label(Key::At('2')), "2");
    for (int k : {Key::LeftShift, Key::RightCtrl, Key::Up, Key::Keypad0 + 8, int{Key::Space}})
        EXPECT_EQ(labels.Label(Key::At(k)), "") << k;
}

TEST_F(InputTest, FingersAreSeparatePointersInYUpPixels) {
    // Normalised touch coordinates have y down; the screen (320x180) has y up.
    Finger(SDL_FINGERDOWN, 0, 0.25f, 0.25f);
    // Pointer ids are the finger id plus one, here 7 to 8, which leaves 0 for the mouse.
    Finger(SDL_FINGERDOWN, 7, 0.75f, 0.5f);
    Finger(SDL_FINGERMOTION, 0, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 0, 0.5f, 1.0f);
    Finger(SDL_FINGERUP, 7, 1.0f, 0.0f);
    auto p = Pump();
    using ::testing::ElementsAre;
    // Positions are x * 320 and (1 - y) * 180: a touch at (0.25, 0.25) lands on (80, 135), and y =
    // 1 is the bottom edge, 0.
    EXPECT_THAT(p, ElementsAre(IsPointer(1, PointerPhase::Down, Vec2(80, 135)),
                               IsPointer(8, PointerPhase::Down, Vec2(240, 90)),
                               IsPointer(1, PointerPhase::Move, Vec2(160, 90)),
                               IsPointer(1, PointerPhase::Up, Vec2(160, 0)),
                               IsPointer(8, PointerPhase::Up, Vec2(320, 180))));
}

// Fingers keep below the ids code presses with (kFirstCodePointer on), and two fingers down together
// never share an id, whatever numbers the system gives them: some count touches up for as long as
// they run, others give addresses.
TEST_F(InputTest, FingersNeverTakeCodesPointerIdsOrEachOthers) {
    struct Case {
        const char* name;
        std::vector<SDL_FingerID> fingers;  // down together, in this order
        std::vector<int> ids;               // their pointers
    };
    const SDL_FingerID kWrap = SDL_FingerID{1} << 30;
    const Case cases[] = {
        {"small ids keep theirs", {0, 7}, {1, 8}},
        {"a seat's finger's id", {engine::kFirstCodePointer + 99}, {1}},
        {"past the code's ids, beside a finger on 1", {0, 9300}, {1, 2}},
        {"the same id once wrapped", {3, 3 + kWrap}, {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_FingerID f : c.fingers) Finger(SDL_FINGERDOWN, f, 0.5f, 0.5f);
        for (SDL_FingerID f : c.fingers) Finger(SDL_FINGERMOTION, f, 0.25f, 0.5f);
        std::vector<int> down, moved;
        for (const auto& p : Pump()) (p.phase == PointerPhase::Down ? down : moved).push_back(p.pointerId);
        EXPECT_EQ(down, c.ids);
        EXPECT_EQ(moved, c.ids) << "a finger keeps its id while it is down";
        for (SDL_FingerID f : c.fingers) Finger(SDL_FINGERUP, f, 0.25f, 0.5f);
        Pump();
    }
}

// A page's SDL reports a cancelled touch as an up; told first, the platform makes it a cancel, in
// order with the touch's own events, even for a touch whose down is still in the queue.
TEST_F(InputTest, TouchesTheSystemTookBackEndAsCancelsNotReleases) {
    Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 2, 0.75f, 0.25f);
    Pump();
    Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.75f);
    platform->CancelTouches({1, 5, 9});  // 9 is no touch of ours
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.75f);
    Finger(SDL_FINGERUP, 2, 0.75f, 0.25f);
    using ::testing::ElementsAre;
    EXPECT_THAT(Pump(), ElementsAre(IsPointer(2, PointerPhase::Move, Vec2(160, 90)),
                                    IsPointer(6, PointerPhase::Down, Vec2(160, 45)),
                                    IsPointer(2, PointerPhase::Cancel, Vec2(160, 90)),
                                    IsPointer(6, PointerPhase::Cancel, Vec2(160, 45)),
                                    IsPointer(3, PointerPhase::Up, Vec2(240, 135))));

    // The same id on a later touch is an ordinary one again.
    Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f);
    Finger(SDL_FINGERUP, 1, 0.25f, 0.25f);
    EXPECT_THAT(Pump(), ElementsAre(IsPointer(2, PointerPhase::Down, Vec2(80, 135)),
                                    IsPointer(2, PointerPhase::Up, Vec2(80, 135))));
}

// Three or more of the game's touches taken at once is a system gesture (an iPad's four- and
// five-finger ones), which also interrupts; fewer, or touches that were not the game's, are not.
TEST_F(InputTest, ThreeTouchesTakenAtOnceAreASystemGesture) {
    struct Case {
        const char* name;
        std::vector<std::vector<int64_t>> batches;
        bool gesture;
    };
    const Case cases[] = {
        {"three at once", {{1, 2, 3}}, true},        {"four at once", {{4, 3, 2, 1}}, true},
        {"two, then one", {{1, 2}, {3}}, false},     {"two of ours among strangers", {{1, 2, 8, 9}}, false},
        {"one, then three", {{4}, {1, 2, 3}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_FingerID f = 1; f <= 4; ++f) Finger(SDL_FINGERDOWN, f, 0.1f * static_cast<float>(f), 0.5f);
        Pump();
        for (const auto& batch : c.batches) platform->CancelTouches(batch);
        Pump();
        EXPECT_EQ(platform->TakeSystemGesture(), c.gesture);
        EXPECT_EQ(platform->TakeInterrupted(), c.gesture);
        EXPECT_FALSE(platform->TakeSystemGesture()) << "reported once";
        for (SDL_FingerID f = 1; f <= 4; ++f) Finger(SDL_FINGERUP, f, 0.5f, 0.5f);
        Pump();
    }
}

TEST_F(InputTest, MouseIsPointerZeroAndTouchMadeMouseEventsAreIgnored) {
    Mouse(SDL_MOUSEMOTION, 5, 5);  // no button held: no pointer
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 30, 40);
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);  // a finger's copy
    Mouse(SDL_MOUSEBUTTONUP, 30, 40);
    auto p = Pump();
    using ::testing::ElementsAre;
    // Mouse positions are already pixels and just need flipping: y = 20 becomes 180 - 20 = 160.
    // The touch-made press at (50, 50) leaves no entry.
    EXPECT_THAT(p, ElementsAre(IsPointer(0, PointerPhase::Down, Vec2(10, 160)),
                               IsPointer(0, PointerPhase::Move, Vec2(30, 140)),
                               IsPointer(0, PointerPhase::Up, Vec2(30, 140))));
}

TEST_F(InputTest, LosingFocusStopsSteppingReleasesKeysAndCancelsPointers) {
    Key(SDLK_h, true);
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Pump();
    ASSERT_TRUE(platform->ShouldStep());

    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    auto p = Pump();
    EXPECT_FALSE(platform->ShouldStep());
    EXPECT_FALSE(engine.input().KeyHeld(Key::H));
    using ::testing::UnorderedElementsAre;
    // Cancels carry the last known position, and their order between pointers does not matter.
    // Finger 3 appears as pointer 4.
    EXPECT_THAT(p, UnorderedElementsAre(IsPointer(4, PointerPhase::Cancel, Vec2(160, 90)),
                                        IsPointer(0, PointerPhase::Cancel, Vec2(10, 160))));

    // The finger's late lift belongs to a touch already cancelled.
    Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The late lift and the regained focus are handled in one pump, and neither may bring back a
    // pointer.
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(platform->ShouldStep());
}

// Each way of turning away stops the steps, lets nothing stay held and is reported once; coming back
// steps again. Hiding (a browser tab switched away) is also the moment to save.
TEST_F(InputTest, TurningAwayIsReportedOnceAndComingBackStepsAgain) {
    const struct {
        const char* name;
        Uint32 app;  // an app event, or 0 for a window event
        Uint8 away, back;
        bool saves;
    } cases[] = {
        {"focus", 0, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"minimised", 0, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, false},
        {"hidden", 0, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, true},
        {"background", SDL_APP_WILLENTERBACKGROUND, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Key(SDLK_h, true);
        Pump();
        ASSERT_FALSE(platform->TakeInterrupted());
        if (c.app)
            App(c.app);
        else
            Window(c.away);
        Pump();
        EXPECT_FALSE(platform->ShouldStep());
        EXPECT_FALSE(engine.input().KeyHeld(Key::H));
        EXPECT_TRUE(platform->TakeInterrupted());
        EXPECT_FALSE(platform->TakeInterrupted());
        EXPECT_EQ(platform->TakeWentToBackground(), c.saves);
        if (c.app)
            App(SDL_APP_DIDENTERFOREGROUND);
        else
            Window(c.back);
        Pump();
        EXPECT_TRUE(platform->ShouldStep());
        EXPECT_FALSE(platform->TakeInterrupted());
        Key(SDLK_h, false);
        Pump();
    }
}

TEST_F(InputTest, BackgroundIsReportedOnceAndQuitEndsTheLoop) {
    App(SDL_APP_WILLENTERBACKGROUND);
    Pump();
    EXPECT_FALSE(platform->ShouldStep());
    EXPECT_TRUE(platform->TakeWentToBackground());
    // Taking the flag also clears it, so one trip to the background is reported once.
    EXPECT_FALSE(platform->TakeWentToBackground());
    App(SDL_APP_DIDENTERFOREGROUND);
    Pump();
    EXPECT_TRUE(platform->ShouldStep());

    App(SDL_QUIT);
    EXPECT_FALSE(platform->PumpEvents(engine));
}

TEST_F(InputTest, ScreenSizeReachesTheEngine) {
    // A deliberately wrong size, which the pump has to replace with the platform's own.
    engine.SetScreenSize(10, 10);
    Pump();
    EXPECT_EQ(engine.screenWidth(), kW);
    EXPECT_EQ(engine.screenHeight(), kH);
}

// A screen taller than wide (180x320) is the game's 320x180 one turned clockwise: the game's top along
// the device's right edge. Fingers and the mouse land where the game's picture shows under them.
TEST_F(InputTest, APortraitScreenIsTheGamesLandscapeOneAndPointersAreTurnedWithIt) {
    StartPlatform([](engine::PlatformOptions& o) {
        o.width = kH;
        o.height = kW;
    });
    Pump();
    EXPECT_EQ(engine.screenWidth(), kW);
    EXPECT_EQ(engine.screenHeight(), kH);
    int w = 0, h = 0;
    ASSERT_TRUE(platform->DrawableSize(w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);

    // Normalised touch coordinates and mouse positions are the device's, from its top-left.
    Finger(SDL_FINGERDOWN, 0, 0.0f, 0.0f);    // the device's top left: the game's bottom left
    Finger(SDL_FINGERDOWN, 7, 1.0f, 0.0f);    // top right: the game's top left
    Finger(SDL_FINGERMOTION, 7, 1.0f, 1.0f);  // bottom right: the game's top right
    Finger(SDL_FINGERUP, 0, 0.25f, 0.75f);    // 45 px from the left, 80 from the bottom
    Mouse(SDL_MOUSEBUTTONDOWN, 0, kW);        // bottom left: the game's bottom right
    Mouse(SDL_MOUSEBUTTONUP, 45, kW - 80);
    auto p = Pump();
    using ::testing::ElementsAre;
    EXPECT_THAT(
        p, ElementsAre(
               IsPointer(1, PointerPhase::Down, Vec2(0, 0)), IsPointer(8, PointerPhase::Down, Vec2(0, kH)),
               IsPointer(8, PointerPhase::Move, Vec2(kW, kH)), IsPointer(1, PointerPhase::Up, Vec2(240, 45)),
               IsPointer(0, PointerPhase::Down, Vec2(kW, 0)), IsPointer(0, PointerPhase::Up, Vec2(240, 45))));
}

TEST(PlatformCreate, NoDisplayFailsWithOneLineAndDataDirWorksWithoutInit) {
    engine::Log log;
    log.SetQuiet(true);
    std::string error;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-display", SDL_HINT_OVERRIDE);
    engine::PlatformOptions o;
    o.logToSdl = false;
    auto p = engine::Platform::Create(o, log, error);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // Never a real user's directory.
    testing_support::TempDir home;
    testing_support::ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
    auto dir = engine::Platform::UserDataDir();
#ifdef __EMSCRIPTEN__
    // A page keeps its settings where it mounts the browser's storage, whatever the environment says.
    EXPECT_EQ(dir, "/libsdl/CornerClash/CornerClash/");
#elif defined(_WIN32)
    // SDL's folder under %APPDATA%, which SDL makes as it names it.
    EXPECT_EQ(dir.parent_path().filename(), "CornerClash");
    EXPECT_EQ(dir.parent_path().parent_path().filename(), "CornerClash");
    EXPECT_TRUE(dir.is_absolute());
#else
    EXPECT_EQ(dir, home.path() / "CornerClash" / "CornerClash");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "CornerClash")) << "made at the first save only";
#endif
}

TEST(PlatformCreate, SdlLinesAndOursShareOneFormat) {
    engine::Log log;
    log.SetLevel(engine::LogLevel::Debug);
    engine::PlatformOptions o;
    o.headless = true;
    std::string error;
    ::testing::internal::CaptureStderr();
    auto p = engine::Platform::Create(o, log, error);
    log.Warning("ours");
    log.Debug("Mapenter");
    SDL_Log("sdl's own");
    const std::string out = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(p) << error;
    EXPECT_THAT(out, ::testing::HasSubstr("[warning] ours\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("[debug] Mapenter\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("[info] sdl's own\n"));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("WARN:")));
}

}  // namespace
