#include "app/input_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace game::app {
namespace {

using engine::PointerPhase;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<ScriptEvent> ParseOk(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "s.txt", events, error)) << error;
    return events;
}

TEST(InputScriptTest, EachKindOfLine) {
    const auto e = ParseOk(
        "# a comment line\n"
        "\n"
        "3 down 7 640 360   # trailing comment\n"
        "4\tmove\t7\t0.25w\t0.5h\n"
        "5 up 7 -10.5 1e2\r\n"
        "6 down 2 1w 1h\n"
        "6 cancel 2\n"
        "8 key Escape down\n"
        "9 key escape up\n"
        "10 tap F11\n");
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[0].frame, 3u);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[0].phase, PointerPhase::Down);
    EXPECT_EQ(e[0].pointerId, 7);
    EXPECT_EQ(e[0].x.Resolve(1000, 500), 640.f);
    EXPECT_EQ(e[1].phase, PointerPhase::Move);
    EXPECT_EQ(e[1].x.Resolve(1000, 500), 250.f);
    EXPECT_EQ(e[1].y.Resolve(1000, 500), 250.f);
    EXPECT_EQ(e[2].phase, PointerPhase::Up);
    EXPECT_EQ(e[2].x.Resolve(1000, 500), -10.5f);
    EXPECT_EQ(e[2].y.Resolve(1000, 500), 100.f);
    EXPECT_EQ(e[4].phase, PointerPhase::Cancel);
    EXPECT_EQ(e[5].kind, ScriptEvent::Kind::Key);
    EXPECT_EQ(e[5].key, engine::Key::Escape);
    EXPECT_TRUE(e[5].down);
    EXPECT_FALSE(e[6].down);
    // A tap is a press on its frame and a release on the next.
    EXPECT_EQ(e[7].frame, 10u);
    EXPECT_TRUE(e[7].down);
    EXPECT_EQ(e[8].frame, 11u);
    EXPECT_FALSE(e[8].down);
    EXPECT_EQ(e[8].key, engine::Key::F11);
}

TEST(InputScriptTest, SortsByFrameKeepingFileOrderWithinAFrame) {
    const auto e = ParseOk(
        "20 key a down\n"
        "5 key b down\n"
        "20 key c down\n"
        "5 key d down\n"
        "1000000000 key e down\n");
    std::string keys;
    for (const auto& ev : e) keys += static_cast<char>(ev.key);
    EXPECT_EQ(keys, "bdace");
}

TEST(InputScriptTest, KeyNames) {
    EXPECT_EQ(KeyFromName("back"), engine::Key::Escape);
    EXPECT_EQ(KeyFromName("H"), engine::Key::H);
    EXPECT_EQ(KeyFromName("j"), engine::Key::J);
    EXPECT_EQ(KeyFromName("7"), '7');
    EXPECT_EQ(KeyFromName("Return"), engine::Key::Return);
    EXPECT_EQ(KeyFromName("LAlt"), engine::Key::LeftAlt);
    EXPECT_EQ(KeyFromName("esc"), -1);
    EXPECT_EQ(KeyFromName(""), -1);
    EXPECT_EQ(KeyFromName("ab"), -1);
}

struct BadCase {
    const char* text;
    int line;
    const char* mentions;
};

TEST(InputScriptTest, BadLinesNameTheFileAndLine) {
    const BadCase cases[] = {
        {"x down 1 1 1", 1, "frame number"},
        {"-1 down 1 1 1", 1, "frame number"},
        {"+1 down 1 1 1", 1, "frame number"},
        {"1.5 down 1 1 1", 1, "frame number"},
        {"1000000001 down 1 1 1", 1, "frame number"},
        {"99999999999999999999 down 1 1 1", 1, "frame number"},
        {"\n\n7", 3, "expected an event"},
        {"1 jump 1 1 1", 1, "unknown event"},
        {"1 DOWN 1 1 1", 1, "unknown event"},
        {"1 down 1 1", 1, "takes a pointer id and a position"},
        {"1 down 1 1 1 1", 1, "takes a pointer id and a position"},
        {"1 cancel", 1, "takes a pointer id"},
        {"1 down -1 1 1", 1, "pointer id"},
        {"1 down 10000 1 1", 1, "pointer id"},
        {"1 down a 1 1", 1, "pointer id"},
        {"1 down 1 nan 1", 1, "expected x"},
        {"1 down 1 inf 1", 1, "expected x"},
        {"1 down 1 1e9 1", 1, "expected x"},
        {"1 down 1 1e400 1", 1, "expected x"},
        {"1 down 1 0.5h 1", 1, "expected x"},
        {"1 down 1 w 1", 1, "expected x"},
        {"1 down 1 1 0.5w", 1, "expected y"},
        {"1 down 1 1 -nan", 1, "expected y"},
        {"1 down 1 1 1000h", 1, "expected y"},
        {"1 key esc down", 1, "unknown key"},
        {"1 key a pressed", 1, "down or up"},
        {"1 key a", 1, "takes a key name and down or up"},
        {"1 tap", 1, "takes a key name"},
        {"1 tap zz", 1, "unknown key"},
        {"1 key a\vdown", 1, "control character"},
        {"1 key a down\n2 key a up\n3 move 4 1 1", 3, "not down"},
        // Checked in frame order: line 1 comes after line 2 once sorted.
        {"9 up 4 1 1\n2 down 4 1 1\n3 down 4 1 1", 3, "already down"},
        {"1 down 4 1 1\n2 cancel 4\n3 up 4 1 1", 3, "not down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_FALSE(ParseInputScript(c.text, "moves.txt", events, error));
        EXPECT_THAT(error, StartsWith("moves.txt:" + std::to_string(c.line) + ": "));
        EXPECT_THAT(error, HasSubstr(c.mentions));
        EXPECT_TRUE(events.empty());
    }
}

TEST(InputScriptTest, FilesThatAreNotScriptsAreRefused) {
    testing_support::TempDir dir;
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(LoadInputScript(dir.path() / "missing.txt", events, error));
    EXPECT_THAT(error, HasSubstr("missing.txt"));
    // A directory or a device would never end or never parse.
    EXPECT_FALSE(LoadInputScript(dir.path(), events, error));
    EXPECT_FALSE(LoadInputScript("/dev/zero", events, error));

    const auto file = dir.path() / "ok.txt";
    std::ofstream(file) << "0 tap h\n2 bogus\n";
    ASSERT_FALSE(LoadInputScript(file, events, error));
    EXPECT_THAT(error, StartsWith(file.string() + ":2: "));
}

// Records what the engine's input holds when each frame is injected.
struct Injected {
    std::vector<engine::Input::RawPointer> pointers;
    bool escapePressed, escapeHeld;
};

std::vector<Injected> InjectFrames(const std::string& script, int frames, int w, int h) {
    ScriptedInput scripted(ParseOk(script));
    engine::Input input;
    std::vector<Injected> out;
    for (int f = 0; f < frames; ++f) {
        scripted.Inject(input, static_cast<uint64_t>(f), w, h);
        out.push_back({input.pendingPointers(), input.KeyPressed(engine::Key::Escape),
                       input.KeyHeld(engine::Key::Escape)});
        input.EndFrame();
    }
    return out;
}

TEST(ScriptedInputTest, EventsArriveOnTheFrameTheyName) {
    const auto frames = InjectFrames(
        "1 down 3 0.5w 0.25h\n"
        "2 move 3 10 20\n"
        "4 cancel 3\n"
        "2 tap escape\n",
        6, 800, 400);
    EXPECT_TRUE(frames[0].pointers.empty());
    ASSERT_EQ(frames[1].pointers.size(), 1u);
    EXPECT_EQ(frames[1].pointers[0].phase, PointerPhase::Down);
    // Fractions follow the screen the script runs on.
    EXPECT_EQ(frames[1].pointers[0].position, (engine::Vec2{400, 100}));
    ASSERT_EQ(frames[2].pointers.size(), 1u);
    EXPECT_EQ(frames[2].pointers[0].phase, PointerPhase::Move);
    EXPECT_TRUE(frames[3].pointers.empty());
    ASSERT_EQ(frames[4].pointers.size(), 1u);
    EXPECT_EQ(frames[4].pointers[0].phase, PointerPhase::Cancel);
    // A cancel is reported where the finger last was.
    EXPECT_EQ(frames[4].pointers[0].position, (engine::Vec2{10, 20}));

    EXPECT_FALSE(frames[1].escapeHeld);
    EXPECT_TRUE(frames[2].escapePressed);
    EXPECT_TRUE(frames[2].escapeHeld);
    EXPECT_FALSE(frames[3].escapePressed);
    EXPECT_FALSE(frames[3].escapeHeld);
}

}  // namespace
}  // namespace game::app
