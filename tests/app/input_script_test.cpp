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
    EXPECT_EQ(KeyFromName("LShift"), engine::Key::LeftShift);
    EXPECT_EQ(KeyFromName("rctrl"), engine::Key::RightCtrl);
    EXPECT_EQ(KeyFromName("kp0"), engine::Key::Keypad0);
    EXPECT_EQ(KeyFromName("KP8"), engine::Key::Keypad0 + 8);
    EXPECT_EQ(KeyFromName("kp"), -1);
}

TEST(InputScriptTest, PadLines) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("3 pad 2 attach\n4 pad 2 press A\n5 pad 2 stick -1 0.25\n6 pad 2 release start\n"
                         "7 pad 2 detach\n8 pad 2 attach\n",
                         "p.txt", events, error))
        << error;
    ASSERT_EQ(events.size(), 6u);
    using A = ScriptEvent::PadAction;
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Pad);
    EXPECT_EQ(events[0].pad, 2);
    EXPECT_EQ(events[1].padAction, A::Press);
    EXPECT_EQ(events[1].button, engine::PadButton::A);
    EXPECT_EQ(events[2].stick, engine::Vec2(-1, 0.25f));
    EXPECT_EQ(events[3].button, engine::PadButton::Start);
    EXPECT_EQ(events[4].padAction, A::Detach);
    EXPECT_EQ(events[5].padAction, A::Attach) << "attached again after a detach";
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
        {"1 down 1 1e9 1", 1, "-100000 to 100000 pixels"},
        {"1 down 1 1e400 1", 1, "expected x"},
        {"1 down 1 0.5h 1", 1, "expected x"},
        {"1 down 1 w 1", 1, "expected x"},
        {"1 down 1 1 0.5w", 1, "expected y"},
        {"1 down 1 1 -nan", 1, "expected y"},
        {"1 down 1 1 1000h", 1, "-100 to 100 screens"},  // the limit is named
        {"1 key esc down", 1, "unknown key"},
        {"1 key a pressed", 1, "down or up"},
        {"1 key a", 1, "takes a key name and down or up"},
        {"1 tap", 1, "takes a key name"},
        {"1 tap zz", 1, "unknown key"},
        {"1 key z on w down", 1, "expected \"at\""},
        {"1 key z at ww down", 1, "unknown key \"ww\""},
        {"1 key z at w", 1, "takes a key name and down or up"},
        {"1 key z at w pressed", 1, "down or up"},
        {"1 tap z at", 1, "takes a key name"},
        {"1 tap z by w", 1, "expected \"at\""},
        {"1 key a\vdown", 1, "control character"},
        {"1 key a down\n2 key a up\n3 move 4 1 1", 3, "not down"},
        // Checked in frame order: line 1 comes after line 2 once sorted.
        {"9 up 4 1 1\n2 down 4 1 1\n3 down 4 1 1", 3, "already down"},
        {"1 down 4 1 1\n2 cancel 4\n3 up 4 1 1", 3, "not down"},
        {"1 pad", 1, "takes a pad number and an action"},
        {"1 pad 0 attach", 1, "pad number from 1 to 8"},
        {"1 pad 9 attach", 1, "pad number from 1 to 8"},
        {"1 pad 1 plug", 1, "unknown pad action"},
        {"1 pad 1 attach now", 1, "takes nothing more"},
        {"1 pad 1 attach\n2 pad 1 press z", 2, "unknown pad button"},
        {"1 pad 1 attach\n2 pad 1 press", 2, "takes a button"},
        {"1 pad 1 attach\n2 pad 1 stick 0.5", 2, "takes x and y"},
        {"1 pad 1 attach\n2 pad 1 stick 1.5 0", 2, "from -1 to 1"},
        {"1 pad 1 attach\n2 pad 1 stick 0 nan", 2, "from -1 to 1"},
        {"1 pad 1 press a", 1, "not attached"},
        {"1 pad 1 attach\n2 pad 1 detach\n3 pad 1 release a", 3, "not attached"},
        {"5 pad 2 attach\n2 pad 2 attach", 1, "already attached"},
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

// Another layout's key: what it types and where it sits reach the engine apart, and a plain key line
// is still a US keyboard's key, both at once.
TEST(ScriptedInputTest, AKeyAtAnotherPlaceTypesOneThingAndSitsAtAnother) {
    ScriptedInput scripted(ParseOk("1 key z at w down\n2 key z at w up\n3 tap q at a\n5 key w down\n"));
    engine::Input input;
    namespace Key = engine::Key;
    struct Seen {
        bool z, atW, w, atZ, q, atA;
    };
    std::vector<Seen> seen;
    for (uint64_t f = 0; f < 6; ++f) {
        scripted.Inject(input, f, 800, 400);
        seen.push_back({input.KeyHeld('z'), input.KeyHeld(Key::At('w')), input.KeyHeld('w'),
                        input.KeyHeld(Key::At('z')), input.KeyPressed('q'), input.KeyPressed(Key::At('a'))});
        input.EndFrame();
    }
    EXPECT_TRUE(seen[1].z && seen[1].atW);
    EXPECT_FALSE(seen[1].w || seen[1].atZ) << "the US keyboard's W is another key";
    EXPECT_FALSE(seen[2].z || seen[2].atW) << "let go of by the same key";
    EXPECT_TRUE(seen[3].q && seen[3].atA);
    EXPECT_FALSE(seen[4].q || seen[4].atA);
    EXPECT_TRUE(seen[5].w && input.KeyHeld(Key::At('w')));
    EXPECT_FALSE(seen[5].z);
}

}  // namespace
}  // namespace game::app
