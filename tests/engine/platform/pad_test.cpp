// Pads through SDL's game controller layer, driven by SDL's own virtual joysticks, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/platform/headless.h"

namespace {

namespace PadButton = engine::PadButton;
using engine::Vec2;

class PadTest : public testing_support::HeadlessFixture {
protected:
    // SDL applies a virtual pad's new values on its next event pump, as it would a real pad's.
    void Pump() { platform->PumpEvents(engine); }
    const engine::Input& in() { return engine.input(); }
    void EndFrame() { engine.input().EndFrame(); }
};

TEST_F(PadTest, AttachPressMoveDetachReattach) {
    const int v = platform->AttachVirtualPad();
    ASSERT_GE(v, 0);
    Pump();
    ASSERT_EQ(in().pads().size(), 1u);
    const int id = in().pads()[0].id;

    ASSERT_TRUE(platform->SetVirtualPadButton(v, PadButton::A, true));
    ASSERT_TRUE(platform->SetVirtualPadStick(v, {0.5f, -1.0f}));
    Pump();
    const engine::Pad* pad = in().pad(id);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->Held(PadButton::A));
    EXPECT_TRUE(pad->Pressed(PadButton::A));
    EXPECT_FALSE(pad->Held(PadButton::B));
    // Up is positive, as on the screen.
    EXPECT_NEAR(pad->stick.x, 0.5f, 1e-3f);
    EXPECT_NEAR(pad->stick.y, -1.0f, 1e-3f);

    EndFrame();
    Pump();
    EXPECT_TRUE(in().pad(id)->Held(PadButton::A));
    EXPECT_FALSE(in().pad(id)->Pressed(PadButton::A)) << "a press counts in one frame only";

    ASSERT_TRUE(platform->SetVirtualPadButton(v, PadButton::A, false));
    Pump();
    EXPECT_FALSE(in().pad(id)->Held(PadButton::A));

    ASSERT_TRUE(platform->DetachVirtualPad(v));
    Pump();
    EXPECT_TRUE(in().pads().empty());
    EXPECT_FALSE(platform->SetVirtualPadButton(v, PadButton::A, true)) << "a detached pad is gone";

    // Plugged in again it is a new pad, centred and with nothing held.
    const int again = platform->AttachVirtualPad();
    Pump();
    ASSERT_EQ(in().pads().size(), 1u);
    EXPECT_NE(in().pads()[0].id, id);
    EXPECT_FALSE(in().pads()[0].Held(PadButton::A));
    EXPECT_EQ(in().pads()[0].stick, Vec2(0, 0));
    platform->DetachVirtualPad(again);
}

TEST_F(PadTest, TwoPadsKeepTheirOwnButtonsAndSticks) {
    const int a = platform->AttachVirtualPad(), b = platform->AttachVirtualPad();
    Pump();
    ASSERT_EQ(in().pads().size(), 2u);
    const int first = in().pads()[0].id, second = in().pads()[1].id;
    platform->SetVirtualPadButton(b, PadButton::Start, true);
    platform->SetVirtualPadButton(a, PadButton::Left, true);
    platform->SetVirtualPadStick(a, {-1, 0});
    Pump();
    EXPECT_TRUE(in().pad(first)->Held(PadButton::Left));
    EXPECT_FALSE(in().pad(first)->Held(PadButton::Start));
    EXPECT_TRUE(in().pad(second)->Held(PadButton::Start));
    EXPECT_NEAR(in().pad(first)->stick.x, -1.0f, 1e-3f);
    EXPECT_EQ(in().pad(second)->stick, Vec2(0, 0));

    // Unplugging the first leaves the second as it was.
    platform->DetachVirtualPad(a);
    Pump();
    ASSERT_EQ(in().pads().size(), 1u);
    EXPECT_EQ(in().pads()[0].id, second);
    EXPECT_TRUE(in().pads()[0].Held(PadButton::Start));
    platform->DetachVirtualPad(b);
    Pump();
}

TEST_F(PadTest, FocusLossLetsGoOfEveryPad) {
    const int v = platform->AttachVirtualPad();
    Pump();
    platform->SetVirtualPadButton(v, PadButton::A, true);
    platform->SetVirtualPadStick(v, {1, 1});
    Pump();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    Pump();
    ASSERT_EQ(in().pads().size(), 1u);
    EXPECT_FALSE(in().pads()[0].Held(PadButton::A));
    EXPECT_EQ(in().pads()[0].stick, Vec2(0, 0));
    platform->DetachVirtualPad(v);
}

TEST(PadInput, CallsForUnknownPadsAndBadReadingsChangeNothing) {
    engine::Input in;
    in.SetPadButton(7, PadButton::A, true);  // never connected
    EXPECT_TRUE(in.pads().empty());
    in.ConnectPad(7, "p");
    in.ConnectPad(7, "again");  // a repeated connect keeps the pad as it is
    ASSERT_EQ(in.pads().size(), 1u);
    EXPECT_EQ(in.pads()[0].name, "p");
    in.SetPadButton(7, PadButton::Count, true);
    in.SetPadButton(7, -1, true);
    for (bool h : in.pads()[0].held) EXPECT_FALSE(h);
    in.SetPadStick(7, {5.0f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(in.pad(7)->stick, Vec2(1, 0));
    in.DisconnectPad(7);
    EXPECT_EQ(in.pad(7), nullptr);
}

}  // namespace

namespace {

TEST_F(PadTest, MappingsFromTheUsersFileAreUsed) {
    // Learn the virtual pad's identity, then start again with a file that maps it under a new name.
    const int v = platform->AttachVirtualPad();
    Pump();
    char guid[64] = {};
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i))
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), guid, sizeof guid);
    ASSERT_NE(guid[0], 0);
    platform->DetachVirtualPad(v);
    Pump();

    const auto file = dir.path() / "pad-mappings.txt";
    // Mapping files name a pad without the checksum of its name, as SDL's own database does, and the
    // system a line is for: SDL skips the lines of other systems.
    guid[4] = guid[5] = guid[6] = guid[7] = '0';
    std::ofstream(file) << "# a comment line\n"
                        << guid << ",Table pad,a:b1,b:b0,leftx:a0,lefty:a1,platform:" << SDL_GetPlatform()
                        << ",\n";
    StartPlatform([&](engine::PlatformOptions& o) { o.padMappings = file; });
    const int w = platform->AttachVirtualPad();
    Pump();
    ASSERT_EQ(engine.input().pads().size(), 1u);
    EXPECT_EQ(engine.input().pads()[0].name, "Table pad");
    // This mapping swaps the two face buttons.
    platform->SetVirtualPadButton(w, PadButton::A, true);
    Pump();
    EXPECT_TRUE(engine.input().pads()[0].Held(PadButton::B));
    platform->DetachVirtualPad(w);
}

}  // namespace

namespace {

// What can lie where the player's mappings file goes: each is refused with one warning naming the
// file, or read, and none holds the pads' start (a FIFO would wait for a writer that never comes).
TEST_F(PadTest, AMappingsFileThatIsNotOneOrTooLargeIsRefusedWithOneWarning) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* warning;  // empty: no warning
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, ""},
        {"four megabytes of mappings",
         [](const std::filesystem::path& f) {
             std::ofstream out(f);
             char line[128];
             for (int i = 0; out.tellp() < 4 << 20; ++i) {
                 std::snprintf(line, sizeof line,
                               "03000000%08x000000000000000,Pad %d,a:b0,b:b1,platform:Linux,\n",
                               static_cast<unsigned>(i), i);
                 out << line;
             }
         },
         "is larger than 1 MiB"},
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)  // no FIFOs in a page's file system or on Windows
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is a FIFO"},
#endif
        {"a directory", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "is a directory"},
        {"one line", [](const std::filesystem::path& f) { std::ofstream(f) << "# nothing but a comment\n"; },
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / ("mappings" + std::to_string(++n) + ".txt");
        c.make(file);
        StartPlatform([&](engine::PlatformOptions& o) { o.padMappings = file; });
        log.ClearCapture();
        // Headless, the pads start (and their mappings are read) with the first virtual pad.
        const int pad = platform->AttachVirtualPad();
        Pump();
        Pump();
        if (pad >= 0) platform->DetachVirtualPad(pad);
        std::vector<std::string> warnings;
        for (const auto& line : log.captured())
            if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
        if (*c.warning == 0) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(file.filename().string()), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        }
    }
}

}  // namespace
