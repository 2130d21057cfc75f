// A French keyboard, as a real X server has it: the key sets are read by where the keys sit, and
// named as the keyboard labels them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/input.h"
#include "engine/platform/headless.h"
#include "scenes/scenes.h"
#include "scripts/match/seats.h"
#include "support/run_game.h"
#include "support/scene_fixture.h"
#include "support/x_server.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace Key = engine::Key;
namespace seats = game::seats;

class FrenchKeyboardTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
#ifdef __SANITIZE_ADDRESS__
        // What SDL's X11 and D-Bus libraries keep past their unloading is theirs, not a leak of ours.
        __lsan_disable();
        lsanOff = true;
#endif
        display = std::make_unique<testing_support::ScopedEnv>("DISPLAY", x.display());
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        engine::PlatformOptions o;
        o.width = 320;
        o.height = 180;
        o.logToSdl = false;
        o.title = game::kGameTitle;
        std::string error;
        platform = engine::Platform::Create(o, log, error);
        ASSERT_TRUE(platform) << error;
        platform->Attach(engine);
    }
    void TearDown() override {
        engine.SetRenderer(nullptr);
        engine.SetAudio(nullptr);
        engine.SetKeyLabels(nullptr);
        platform.reset();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#ifdef __SANITIZE_ADDRESS__
        if (lsanOff) __lsan_enable();
#endif
    }
    // Runs an X tool against the test's server.
    int Tool(const std::string& name, const std::vector<std::string>& args) {
        const std::filesystem::path program = testing_support::FindProgram(name);
        if (program.empty()) return -1;
        return testing_support::RunProgram(program, dir.path(), args, {{"DISPLAY", x.display()}}, 20).code;
    }
    // Pumps the window's events until `done` holds, for a few seconds at most.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            platform->PumpEvents(engine);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    testing_support::XServer x{"fr"};
    std::unique_ptr<testing_support::ScopedEnv> display;
    std::unique_ptr<engine::Platform> platform;
    bool lsanOff = false;
};

TEST_F(FrenchKeyboardTest, KeysAreNamedAsTheKeyboardLabelsThem) {
    const engine::KeyLabels& labels = engine.keyLabels();
    const struct {
        int at;
        const char* label;
    } cases[] = {{'w', "Z"}, {'a', "Q"}, {'q', "A"}, {'z', "W"}, {';', "M"}, {'m', ","}, {'s', "S"}};
    for (const auto& c : cases) EXPECT_EQ(labels.Label(Key::At(c.at)), c.label) << static_cast<char>(c.at);
    EXPECT_EQ(seats::KeysText(seats::kKeySets[0], labels), "Z Q S D");
    EXPECT_EQ(seats::ActionText(seats::kKeySets[0], labels), "Maj gauche");
    EXPECT_EQ(seats::KeysText(seats::kKeySets[1], labels), "flèches");
    EXPECT_EQ(seats::KeysText(seats::kKeySets[2], labels), "8 4 5 6");
}

// Keys pressed on the server's keyboard reach the game by what they type and where they sit.
TEST_F(FrenchKeyboardTest, TheKeyLabelledZIsTheFirstKeySetsUp) {
    if (testing_support::FindProgram("xdotool").empty())
        GTEST_SKIP() << "no xdotool (tools/setup.sh installs it)";
    ASSERT_EQ(Tool("xdotool", {"search", "--sync", "--name", "^Corner Clash$", "windowfocus", "--sync"}), 0);
    const engine::Input& in = engine.input();
    const int up = seats::kKeySets[0].up, left = seats::kKeySets[0].left;

    ASSERT_EQ(Tool("xdotool", {"keydown", "z"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return in.KeyHeld(up); })) << "Z is not where W sits on a US keyboard";
    EXPECT_TRUE(in.KeyHeld('z'));
    EXPECT_FALSE(in.KeyHeld('w') || in.KeyHeld(Key::At('z')));
    ASSERT_EQ(Tool("xdotool", {"keyup", "z"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return !in.KeyHeld(up) && !in.KeyHeld('z'); }));

    ASSERT_EQ(Tool("xdotool", {"keydown", "q"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return in.KeyHeld(left); }));
    EXPECT_TRUE(in.KeyHeld('q'));
    // The French A sits where a US keyboard has Q: it steers nothing.
    ASSERT_EQ(Tool("xdotool", {"keyup", "q"}), 0);
    ASSERT_EQ(Tool("xdotool", {"keydown", "a"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return in.KeyHeld('a'); }));
    EXPECT_TRUE(in.KeyHeld(Key::At('q')));
    EXPECT_FALSE(in.KeyHeld(left));
    Tool("xdotool", {"keyup", "a"});
}

}  // namespace
