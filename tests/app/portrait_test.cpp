// A screen taller than wide plays the game a quarter turn round: the same game and the same picture
// as on the landscape screen of the swapped size, with fingers on the glass landing where it shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "support/png_read.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

struct Size {
    int w, h;  // the portrait screen's
    std::string Portrait() const { return std::to_string(w) + "x" + std::to_string(h); }
    std::string Landscape() const { return std::to_string(h) + "x" + std::to_string(w); }
};

// The pixels of game picture `land` that differ from the device's under them in `port`, the picture
// turned clockwise: the game's top along the device's right edge. Rows from the top.
long TurnedMismatches(const testing_support::DecodedPng& port, const testing_support::DecodedPng& land) {
    if (port.w != land.h || port.h != land.w) return -1;
    long bad = 0;
    for (int ly = 0; ly < land.h; ++ly)
        for (int lx = 0; lx < land.w; ++lx) {
            const int px = land.h - 1 - ly, py = lx;
            const uint8_t* a = &land.rgba[(static_cast<size_t>(ly) * land.w + lx) * 4];
            const uint8_t* b = &port.rgba[(static_cast<size_t>(py) * port.w + px) * 4];
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++bad;
        }
    return bad;
}

class PortraitRun : public ::testing::TestWithParam<Size> {
protected:
    // One headless run of the binary at `window`; its state, its screenshots in `tag`_FRAME.png.
    json Run(const std::string& window, const std::string& tag, std::vector<std::string> args,
             const std::vector<int>& shots) {
        args.insert(args.begin(),
                    {"--headless", "--window", window, "--prefs-dir", (dir.path() / tag).string(), "--state",
                     (dir.path() / (tag + ".json")).string()});
        for (int f : shots) args.insert(args.end(), {"--screenshot", std::to_string(f) + ":" + Shot(tag, f)});
        const auto r = testing_support::RunGame(dir.path(), args);
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(testing_support::ReadFile(dir.path() / (tag + ".json")), nullptr, false);
    }
    std::string Shot(const std::string& tag, int frame) const {
        return (dir.path() / (tag + "_" + std::to_string(frame) + ".png")).string();
    }
    // Runs `args` on the portrait screen and on the landscape one; the same game, the picture turned.
    void ExpectTheSameTurned(const std::string& what, const std::vector<std::string>& args,
                             const std::vector<int>& shots) {
        const Size s = GetParam();
        const json port = Run(s.Portrait(), what + "_port", args, shots);
        const json land = Run(s.Landscape(), what + "_land", args, shots);
        EXPECT_EQ(port.dump(), land.dump()) << what;
        for (int f : shots) {
            const auto p = testing_support::ReadPng(Shot(what + "_port", f));
            const auto l = testing_support::ReadPng(Shot(what + "_land", f));
            ASSERT_TRUE(p.ok() && l.ok()) << p.error << l.error;
            EXPECT_EQ(p.w, s.w) << "the screenshot is the device's screen";
            EXPECT_EQ(TurnedMismatches(p, l), 0) << what << " at frame " << f;
        }
    }
    testing_support::TempDir dir;
};

TEST_P(PortraitRun, PlaysAsTheLandscapeScreenOfTheSwappedSizeAndShowsItsPictureTurned) {
    testing_support::WriteFile(dir.path() / "tap.txt", "5 down 1 0.5w 0.5h\n6 up 1 0.5w 0.5h\n");
    // The title, then the selection board.
    ExpectTheSameTurned("frontend", {"--input", (dir.path() / "tap.txt").string(), "--frames", "151"},
                        {4, 150});
    // A trail match: sprites, trails, particles, the canvases.
    ExpectTheSameTurned("match",
                        {"--scene", "ModeTron", "--set", "PlayerScriptMode=2.0", "--set", "numskinp1=1.0",
                         "--set", "numskinp2=2.0", "--set", "numskinp3=3.0", "--set", "numskinp4=4.0",
                         "--bots", "1234", "--frames", "400"},
                        {399});
}

// The tablets, and sides of odd length, whose turn is about a half pixel.
INSTANTIATE_TEST_SUITE_P(Screens, PortraitRun,
                         ::testing::Values(Size{800, 1280}, Size{768, 1024}, Size{601, 999}),
                         [](const auto& i) { return i.param.Portrait(); });

// The real headless platform, with fingers put on its glass: SDL's own touch events, in the device's
// normalised coordinates (y down), each pushed before the frame it names.
struct Touch {
    uint64_t frame;
    Uint32 type;
    float x, y;
};

class FingerOnTheGlass final : public engine::Platform {
public:
    FingerOnTheGlass(std::unique_ptr<engine::Platform> inner, std::vector<Touch> touches)
        : inner_(std::move(inner)), touches_(std::move(touches)) {}

    bool PumpEvents(engine::Engine& engine) override {
        for (; next_ < touches_.size() && touches_[next_].frame <= engine.frameCount(); ++next_) {
            SDL_Event e{};
            e.type = touches_[next_].type;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 5;
            e.tfinger.x = touches_[next_].x;
            e.tfinger.y = touches_[next_].y;
            SDL_PushEvent(&e);
        }
        return inner_->PumpEvents(engine);
    }
    void Attach(engine::Engine& engine) override { inner_->Attach(engine); }
    bool DrawableSize(int& w, int& h) override { return inner_->DrawableSize(w, h); }
    bool ShouldStep() const override { return inner_->ShouldStep(); }
    bool TakeWentToBackground() override { return inner_->TakeWentToBackground(); }
    bool TakeInterrupted() override { return inner_->TakeInterrupted(); }
    engine::FrameRenderer& renderer() override { return inner_->renderer(); }
    engine::AudioDevice* audio() override { return inner_->audio(); }
    bool SaveScreenshot(const std::filesystem::path& file) override { return inner_->SaveScreenshot(file); }
    void Present() override { inner_->Present(); }
    void SetFullscreen(bool on) override { inner_->SetFullscreen(on); }
    bool fullscreen() const override { return inner_->fullscreen(); }
    double Now() const override { return inner_->Now(); }
    void SleepUntil(double t) override { inner_->SleepUntil(t); }

private:
    std::unique_ptr<engine::Platform> inner_;
    std::vector<Touch> touches_;
    size_t next_ = 0;
};

class GlassJourney : public ::testing::Test {
protected:
    // The whole game in this process on an 800x1280 headless screen, a finger playing `touches`.
    json Play(std::vector<std::string> args, std::vector<Touch> touches) {
        args.insert(args.begin(),
                    {"cornerclash", "--headless", "--window", "800x1280", "--prefs-dir",
                     (dir.path() / "prefs").string(), "--state", (dir.path() / "state.json").string()});
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        game::app::Environment env;
        env.createPlatform = [&touches](const engine::PlatformOptions& o, engine::Log& log,
                                        std::string& error) -> std::unique_ptr<engine::Platform> {
            auto inner = engine::Platform::Create(o, log, error);
            if (!inner) return nullptr;
            return std::make_unique<FingerOnTheGlass>(std::move(inner), std::move(touches));
        };
        env.userDataDir = [this] { return dir.path(); };
        env.displayAvailable = [] { return true; };
        env.out = &out;
        env.err = &err;
        game::app::AppOptions options;
        if (auto exit =
                game::app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, err)) {
            ADD_FAILURE() << err.str();
            return {};
        }
        // The run's log lines are kept for a failure's message.
        ::testing::internal::CaptureStderr();
        const int code = game::app::Run(options, env);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << err.str() << log;
        return json::parse(testing_support::ReadFile(dir.path() / "state.json"), nullptr, false);
    }
    testing_support::TempDir dir;
};

// The game's bottom-left corner, J1's, lies at the device's top-left: a finger there is J1's.
TEST_F(GlassJourney, OneTokenDroppedOnJ1sCircleGivesJ1ItAndATouchOnEachStickDrivesThatOne) {
    // The title tapped, then skin 1's token dragged onto J1's circle, top left on the glass.
    const json board = Play({"--frames", "140"}, {
                                                     {5, SDL_FINGERDOWN, 0.5f, 0.5f},
                                                     {6, SDL_FINGERUP, 0.5f, 0.5f},
                                                     {100, SDL_FINGERDOWN, 0.584f, 0.291f},
                                                     {104, SDL_FINGERMOTION, 0.45f, 0.25f},
                                                     {108, SDL_FINGERMOTION, 0.3f, 0.2f},
                                                     {112, SDL_FINGERMOTION, 0.225f, 0.164f},
                                                     {115, SDL_FINGERUP, 0.225f, 0.164f},
                                                 });
    EXPECT_EQ(board["frontend"]["board"], json::array({1.0, 0.0, 0.0, 0.0})) << board.dump();

    // In a push match, once the countdown is over, a finger held on a stick: that avatar thrusts, no
    // other. Each corner of the game lies a quarter turn round on the glass: J1's at its top left.
    const struct {
        float x, y;  // on the glass, from its top left
    } sticks[] = {{0.2375f, 0.147f}, {0.2375f, 0.853f}, {0.765f, 0.853f}, {0.765f, 0.147f}};
    for (size_t held = 0; held < 4; ++held) {
        const float x = sticks[held].x, y = sticks[held].y;
        const json match =
            Play({"--scene", "Rumble", "--set", "PlayerScriptMode=1.0", "--set", "numskinp1=1.0", "--set",
                  "numskinp2=2.0", "--set", "numskinp3=3.0", "--set", "numskinp4=4.0", "--frames", "330"},
                 {{300, SDL_FINGERDOWN, x, y}, {305, SDL_FINGERMOTION, x + 0.01f, y + 0.01f}});
        ASSERT_TRUE(match.contains("match")) << match.dump();
        const json& slots = match["match"]["slots"];
        const float spawn = 1.98f;  // each avatar starts on a diagonal, this far out on both axes
        for (size_t i = 0; i < 4; ++i) {
            const std::string what =
                "J" + std::to_string(i + 1) + ", J" + std::to_string(held + 1) + "'s stick held";
            EXPECT_EQ(slots[i]["joystick"]["held"].get<bool>(), i == held) << what;
            const float px = slots[i]["position"][0].get<float>(), py = slots[i]["position"][1].get<float>();
            const bool moved = std::abs(std::abs(px) - spawn) > 0.1f || std::abs(std::abs(py) - spawn) > 0.1f;
            EXPECT_EQ(moved, i == held) << what << ": at " << px << ", " << py;
        }
    }
}

}  // namespace
