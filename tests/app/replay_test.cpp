// Replays: a recorded run played back ends in the recorded run's state, byte for byte; the file reads
// back to what was written, and a hostile or foreign one is refused with its line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/fake_platform.h"
#include "app/options.h"
#include "app/replay.h"
#include "engine/core/input.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using engine::InputEvent;
using engine::PointerPhase;
using game::app::ParseReplay;
using game::app::Replay;
using game::app::ReplayEvent;
using game::app::WriteReplay;
using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::ReadFile;
using testing_support::RunGame;
using testing_support::WriteFile;

// Wraps one engine input event for a given frame. The kind field is left at its default, which
// stands for engine input; the events that are not input (screen, interrupt, gesture, fullscreen)
// are built by hand in EveryKind because they set that field.
ReplayEvent In(uint64_t frame, InputEvent e) {
    ReplayEvent r;
    r.frame = frame;
    r.input = std::move(e);
    return r;
}

// One of everything, with numbers that a careless writer would round.
Replay EveryKind() {
    // The header values sit on the limits the refusal cases below probe: the seed is 2^32 - 1, so
    // one more no longer fits, and a starting height of 64 is accepted where 63 is not.
    Replay r;
    r.start.version = "9.8.7";
    r.start.build = "0123456789abcdef";
    r.start.seed = 4294967295u;
    // A sixtieth has no finite binary or decimal form, so it only survives the trip if the writer
    // prints enough digits; the file holds it as 0.016666666666666666.
    r.start.dt = 1.0 / 60.0;
    r.start.width = 1000;
    r.start.height = 64;
    r.start.scene = "Playground";
    r.start.testScenes = true;
    r.start.bots = {4, 2};
    r.start.soak = true;
    r.start.ads = game::app::AdChoice::Test;
    // Both value types are here, with their awkward ends: the lowest 32-bit integer, spelled as a
    // subtraction because 2147483648 does not fit an int literal, and a float so small that it is
    // denormal. The last key has a space, a comma, a percent sign and a non-ASCII letter, which
    // the writer must carry through unharmed.
    r.start.prefs = {
        {"Son", 1}, {"numskinp1", 0.1f}, {"neg", -2147483647 - 1}, {"tiny", 1e-45f}, {"a key, 100% é", 3}};
    // Frames count from 0, so 50 frames play 0 to 49. The last event below is put on 49, the
    // latest frame an event may have.
    r.frames = 50;
    using K = InputEvent::Kind;
    // Frames may repeat but not go back, so new events have to be added in frame order. The order
    // also fixes the line numbers the refusal test expects. Pad 7's name begins and ends with a
    // space and has a double one inside, and pad 8 has no name at all: a reader that trims or
    // splits on blanks would lose them.
    r.events = {
        In(0, {.kind = K::Pointer, .id = 2147483647, .phase = PointerPhase::Down, .at = {0.1f, -0.0f}}),
        In(0, {.kind = K::Pointer, .id = 0, .phase = PointerPhase::Cancel, .at = {-999999.9f, 3e-38f}}),
        In(3, {.kind = K::Key, .id = 511, .down = true}),
        In(3, {.kind = K::PadConnect, .id = 7, .name = " Pad  with spaces, é "}),
        In(3, {.kind = K::PadConnect, .id = 8, .name = ""}),
        In(4, {.kind = K::PadButton, .id = 7, .button = 9, .down = true}),
        In(4, {.kind = K::PadStick, .id = 7, .at = {-1.0f, 0.33333334f}}),
        In(5, {.kind = K::PadDisconnect, .id = 7}),
        In(5, {.kind = K::ReleaseKeys}),
        In(5, {.kind = K::ReleasePads}),
    };
    // A resize during the run is held to other limits than the starting screen: a height of 1 is
    // accepted here, though the header wants at least 64.
    ReplayEvent screen;
    screen.frame = 6;
    screen.kind = ReplayEvent::Kind::Screen;
    screen.width = 16384;
    screen.height = 1;
    ReplayEvent away;
    away.frame = 6;
    away.kind = ReplayEvent::Kind::Interrupt;
    ReplayEvent gesture;
    gesture.frame = 6;
    gesture.kind = ReplayEvent::Kind::Gesture;
    ReplayEvent full;
    full.frame = 49;
    full.kind = ReplayEvent::Kind::Fullscreen;
    full.on = true;
    // These four go after the input events because their frames, 6, 6, 6 and 49, follow the last
    // input frame, 5.
    r.events.insert(r.events.end(), {screen, away, gesture, full});
    return r;
}

// Goes once around, writing, parsing and writing again. Comparing the fields shows that the parser
// understood the text; comparing the two texts at the end also covers the header fields that are
// not compared one by one, such as the scene and the seed.
TEST(ReplayFileTest, WhatIsWrittenReadsBackBitForBit) {
    const Replay r = EveryKind();
    const std::string text = WriteReplay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, "r", back, error)) << error << "\n" << text;
    EXPECT_EQ(back.events, r.events);
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.start.bots, r.start.bots);
    EXPECT_EQ(back.start.dt, r.start.dt);
    // Needs its own check because -0.0 == 0.0 is true for floats, so comparing the events by value
    // would not notice a lost sign.
    EXPECT_TRUE(std::signbit(back.events[0].input.at.y)) << "-0 stays -0";
    ASSERT_EQ(back.start.prefs.size(), r.start.prefs.size());
    // Compared one at a time so that a failure names the setting that changed. The size is
    // asserted first, since the loop indexes both lists.
    for (size_t i = 0; i < r.start.prefs.size(); ++i) {
        EXPECT_EQ(back.start.prefs[i].key, r.start.prefs[i].key);
        EXPECT_EQ(back.start.prefs[i].value, r.start.prefs[i].value) << r.start.prefs[i].key;
    }
    EXPECT_EQ(WriteReplay(back), text);
}

// A pad's name is one line in the file whatever the pad calls itself.
TEST(ReplayFileTest, APadNameThatWouldBreakTheLineIsWrittenTame) {
    // Only a version and a frame count are set, so the rest of the header is written from its
    // defaults and has to parse as well.
    Replay r;
    r.start.version = "1";
    r.frames = 2;
    r.events = {
        In(1, {.kind = InputEvent::Kind::PadConnect, .id = 1, .name = "a\nb\r" + std::string(300, 'x')})};
    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(WriteReplay(r), "r", back, error)) << error;
    ASSERT_EQ(back.events.size(), 1u);
    // Each line break becomes one space, so "a\nb\r" turns into the four bytes "a b ". That leaves
    // kMaxPadName - 4 places for the x's, and the rest of the 300 are cut off. Cleaning happens in
    // the writer; a name over the limit that is already in a file is refused by the parser
    // instead.
    EXPECT_EQ(back.events[0].input.name, "a b " + std::string(game::app::kMaxPadName - 4, 'x'));
}

// One way to spoil a good file. Only the first place where `from` occurs is replaced, so it must
// be long enough to hit the intended line; an empty `to` deletes the text.
struct Broken {
    const char* what;
    std::string from, to;  // replaced in a good file
    std::string message;   // the error holds this
};

// Line ends of a Windows editor read as plain ones.
TEST(ReplayFileTest, CarriageReturnsAtLineEndsReadTheSame) {
    const Replay r = EveryKind();
    std::string text = WriteReplay(r), crlf;
    // Each "\n" becomes "\r\n" and other characters are copied as they are. Writing the result
    // back must give the plain text, so no stray carriage return may end up in a pad name or a
    // scene name.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(crlf, "r", back, error)) << error;
    EXPECT_EQ(WriteReplay(back), text);
}

// Each case makes one edit to a file that parses, so the error can only come from that edit. The
// messages are matched from their start, which pins the file name and, where there is one, the
// line number.
TEST(ReplayFileTest, AnythingOutOfOrderOrBoundsIsRefusedWithItsLine) {
    Replay good = EveryKind();
    good.start.prefs.resize(1);
    const std::string text = WriteReplay(good);
    const std::vector<Broken> cases = {
        {"another format", "cornerclash-replay 1", "cornerclash-replay 2", "r:1: not a replay of this game"},
        {"a header line missing", "seed 4294967295\n", "", "r:4: expected the \"seed\" line"},
        {"a seed too large", "seed 4294967295", "seed 4294967296", "r:4: expected a seed"},
        {"no frame time", "dt 0.016666666666666666", "dt 0", "r:5: expected a frame time"},
        {"a screen too small", "screen 1000 64", "screen 1000 63", "r:6:"},
        {"a slot twice", "bots 42", "bots 44", "r:9:"},
        {"a setting twice", "set int Son 1\n", "set int Son 1\nset float Son 1\n",
         "r:13: the setting \"Son\" is given twice"},
        {"a setting's key", "set int Son 1", "set int So/n 1", "r:12:"},
        {"a plain byte written %XX", "set int Son 1", "set int S%6Fn 1", "r:12: expected a setting's key"},
        {"a %XX cut short", "set int Son 1", "set int Son%2 1", "r:12: expected a setting's key"},
        {"an integer too large", "set int Son 1", "set int Son 2147483648",
         "r:12: expected a 32-bit integer"},
        {"no frames line", "frames 50\n", "", "r:13: expected a setting"},
        {"frames out of order", "4 pb", "2 pb", "r:20: frame 2 comes after frame 3"},
        {"an event never played", "49 fs 1", "50 fs 1", "r:28: frame 50 is not played"},
        {"a key out of range", "3 k 511 1", "3 k 1024 1", "r:17: expected a key code"},
        {"a position not a number", "0 d 2147483647 0.1 -0", "0 d 2147483647 nan -0",
         "r:15: expected two numbers"},
        {"a position far off", "0 d 2147483647 0.1 -0", "0 d 2147483647 1000001 -0", "r:15:"},
        {"a stick beyond its ring", "ps 7 -1 ", "ps 7 -1.01 ", "r:21: expected two numbers within 1"},
        {"a pointer id below 0", "0 c 0 ", "0 c -1 ", "r:16: expected a pointer id"},
        {"a button out of range", "pb 7 9 1", "pb 7 10 1", "r:20: expected a pad button"},
        {"a pad name too long", "pc 8 ", "pc 8 " + std::string(129, 'n'),
         "r:19: a pad name is at most 128 bytes"},
        {"a line too long", "5 rk", "5 rk" + std::string(600, ' '), "r:23: a line is at most 512 bytes"},
        {"a control character", "5 rk", "5 r\x01k", "r:23: control character"},
        {"an unknown event", "5 rk", "5 rz", "r:23: unknown event \"rz\""},
        {"an event's arity", "5 rk", "5 rk 1", "r:23: \"rk\" takes nothing more"},
        {"something after the end", "end\n", "end\n5 rk\n", "r:30: nothing may follow"},
        {"cut short", "end\n", "", "r: ends without its \"end\" line"},
        {"cut in the header", text.substr(text.find("scene ")), "", "r: ends before its \"scene\" line"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = text;
        const size_t at = bad.find(c.from);
        // Fails the case if the text to spoil is not there, for instance after the writer's number
        // format changed; otherwise a good file would be parsed and the case would mislead.
        ASSERT_NE(at, std::string::npos) << c.from;
        bad.replace(at, c.from.size(), c.to);
        // The target starts as the good replay, not as an empty one, so a parser that clears it or
        // fills it part way before failing is caught.
        Replay out = good;
        std::string error;
        EXPECT_FALSE(ParseReplay(bad, "r", out, error));
        EXPECT_THAT(error, StartsWith(c.message));
        EXPECT_EQ(out.events, good.events) << "a failed read leaves its target alone";
    }
}

// Version and build must both match. The steps reuse one header and change it as they go, so their
// order matters: the build is cleared before the last two.
TEST(ReplayFileTest, OnlyTheBuildThatRecordedItPlaysIt) {
    game::app::ReplayStart s;
    s.version = "1.2.0";
    s.build = "aaaa";
    EXPECT_EQ(game::app::ReplayRefusal(s, "1.2.0", "aaaa"), "");
    EXPECT_EQ(game::app::ReplayRefusal(s, "1.2.1", "aaaa"),
              "made by cornerclash 1.2.0 (build aaaa), and this is cornerclash 1.2.1 (build aaaa): a replay "
              "plays only on the build that recorded it");
    EXPECT_THAT(game::app::ReplayRefusal(s, "1.2.0", "bbbb"), HasSubstr("(build bbbb)"));
    // Without a recorded build the message leaves out the bracketed part instead of showing an
    // empty one.
    s.build.clear();
    EXPECT_THAT(game::app::ReplayRefusal(s, "1.2.0", "aaaa"), StartsWith("made by cornerclash 1.2.0, and"));
    // The version comes from the file and may be long, so the message shows its first 40
    // characters and then dots.
    s.version = std::string(300, '9');
    EXPECT_THAT(game::app::ReplayRefusal(s, "1.2.0", ""),
                StartsWith("made by cornerclash " + std::string(40, '9') + "..., and"));
}

// ---- the real binary ----

// Four players through the front end: a finger on J1, a scripted pad on J2, the arrow keys and Right
// Ctrl on J3, a computer on J4 (set by the run); then the mode's card and play. In the match the finger
// circles its stick and lifts now and then, the pad turns its stick and holds A in bursts, the arrows
// take turns, with the action key held now and then. The matches end and the pad's A starts the next ones.
std::string MixedScript(int cardX, int frames) {
    // The steps before frame 300 walk through the menus, and the loops after it play. Each loop
    // starts again near frame 300, so the script's lines are not in frame order as a whole, and
    // whatever reads it must accept that. The frame counts leave gaps between the taps, as each
    // one acts on the screen that the one before it opened.
    std::ostringstream s;
    s << "5 down 1 640 360\n6 up 1 640 360\n20 pad 1 attach\n"
         "80 down 2 400 420\n85 move 2 330 340\n90 move 2 250 220\n95 move 2 190 160\n98 up 2 190 160\n"
         "100 pad 1 press a\n102 pad 1 release a\n110 tap rctrl\n"
         "140 down 4 720 100\n141 up 4 720 100\n"
      << "150 down 4 " << cardX << " 380\n151 up 4 " << cardX << " 380\n"
      << "160 down 4 720 90\n161 up 4 720 90\n";
    // Each round lasts 150 frames: down at f, a move every second frame from f + 2 to f + 118, up
    // at f + 120, then 30 frames with no finger. Stopping 130 frames before the end leaves room
    // for the last lift: with 6000 frames the last round starts at 5850 and lifts at 5970.
    for (int f = 300; f < frames - 130; f += 150) {
        s << f << " down 6 170 170\n";
        // Declared outside the inner loop so that the lift happens where the last move left the
        // finger. The path is a circle of radius 90 around (170, 170), and f shifts the starting
        // angle so that the rounds differ.
        float x = 0, y = 0;
        for (int k = 1; k < 60; ++k) {
            const float a = static_cast<float>(k) * 0.15f + static_cast<float>(f) * 0.01f;
            x = 170 + 90 * std::cos(a);
            y = 170 + 90 * std::sin(a);
            s << f + 2 * k << " move 6 " << x << " " << y << "\n";
        }
        s << f + 120 << " up 6 " << x << " " << y << "\n";
    }
    // The stick is set again every 20 frames and stays put in between. Rounding to hundredths
    // keeps the script text short and within the stick's range of 1.
    for (int f = 300; f < frames; f += 20) {
        const float a = static_cast<float>(f) * 0.013f;
        s << f << " pad 1 stick " << std::round(std::cos(a) * 100) / 100 << " "
          << std::round(std::sin(a) * 100) / 100 << "\n";
    }
    // A is held for 90 of every 200 frames. The last press starts more than 100 frames before the
    // end, so its release is still inside the run.
    for (int f = 300; f < frames - 100; f += 200)
        s << f << " pad 1 press a\n" << f + 90 << " pad 1 release a\n";
    const char* arrows[] = {"up", "right", "down", "left"};
    // One arrow at a time: held for 50 frames, then 10 frames with none before the next, so a full
    // turn through the four takes 240 frames.
    for (int i = 0, f = 320; f < frames - 60; ++i, f += 60)
        s << f << " key " << arrows[i % 4] << " down\n" << f + 50 << " key " << arrows[i % 4] << " up\n";
    // The action key too, in the first match only: on a match-end menu it would walk off to the title.
    for (int f = 320; f < 1500; f += 120) s << f << " key rctrl down\n" << f + 50 << " key rctrl up\n";
    return s.str();
}

// Runs the real program in a temporary directory of its own. Inside this class, In means the path
// helper and Replay the method below; they hide the event builder and the replay type of the same
// names.
class ReplayRun : public ::testing::Test {
protected:
    std::filesystem::path In(const std::string& name) { return dir.path() / name; }
    // A fresh launch with settings of its own.
    testing_support::Outcome Game(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                                  int timeout = 120) {
        // A run may save settings, and those would leak into the next launch of the same test.
        // Removing the directory makes each recording start from nothing but its arguments.
        std::filesystem::remove_all(In("prefs"));
        args.insert(args.begin(), {"--prefs-dir", In("prefs").string()});
        return RunGame(dir.path(), args, env, timeout);
    }
    // Passes no settings directory and no script: settings and input have to come from the
    // recording. The state file it writes is what the tests compare with the recorded run's.
    testing_support::Outcome Replay(const std::string& file, const std::string& state) {
        return RunGame(dir.path(),
                       {"--headless", "--replay", In(file).string(), "--state", In(state).string()}, {}, 120);
    }
    testing_support::TempDir dir;
};

// cardX is where the finger taps on the mode screen, and scene is the name the state must then
// show.
struct ModeCase {
    const char* scene;
    int cardX;
};

class ReplayEachMode : public ReplayRun, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ReplayEachMode, AFourPlayerMatchWithEveryKindOfPlayerReplaysToTheSameState) {
    constexpr int kFrames = 6000;
    // The length of the script and of the run come from the same constant, so the script's last
    // releases fall inside the run.
    WriteFile(In("mixed.txt"), MixedScript(GetParam().cardX, kFrames));
    auto r =
        Game({"--headless", "--frames", std::to_string(kFrames), "--input", In("mixed.txt").string(), "--set",
              "cc.seat4=2", "--state", In("played.json").string(), "--record", In("match.replay").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string played = ReadFile(In("played.json"));
    int wins = 0;
    const json end = json::parse(played);
    // Wins are added over all slots because it does not matter who won, only that at least one
    // match ended. Without this, a stalled match could replay to the same state and show little.
    for (const auto& slot : end["match"]["slots"]) wins += slot["wins"].get<int>();
    EXPECT_GE(wins, 1) << "a match was played to its end";

    r = Replay("match.replay", "replayed.json");
    ASSERT_EQ(r.code, 0) << r.err;
    // Compared as raw text, not as parsed JSON, so a difference in the last digit of a number
    // counts too.
    EXPECT_EQ(ReadFile(In("replayed.json")), played);

    // Stopped early, the replay is in the first match: the mode's, with every kind of player.
    r = RunGame(dir.path(), {"--headless", "--replay", In("match.replay").string(), "--frames", "400",
                             "--state", In("early.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const json early = json::parse(ReadFile(In("early.json")));
    EXPECT_EQ(early["scene"], GetParam().scene);
    std::vector<std::string> plays;
    for (const auto& p : early["players"]) plays.push_back(p["plays"]);
    EXPECT_EQ(plays, (std::vector<std::string>{"touch", "pad", "keys", "computer"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplayEachMode,
                         ::testing::Values(ModeCase{"Rumble", 289}, ModeCase{"ModeTron", 523},
                                           ModeCase{"Bomb", 757}),
                         [](const auto& i) { return std::string(i.param.scene); });

// The file is what drives a replay: without one device's events the match goes otherwise.
TEST_F(ReplayRun, EachDevicesEventsChangeTheMatch) {
    constexpr int kFrames = 1500;
    WriteFile(In("mixed.txt"), MixedScript(260, kFrames));
    auto r =
        Game({"--headless", "--frames", std::to_string(kFrames), "--input", In("mixed.txt").string(), "--set",
              "cc.seat4=2", "--state", In("played.json").string(), "--record", In("match.replay").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string played = ReadFile(In("played.json"));
    const std::string file = ReadFile(In("match.replay"));
    // A device is known by the text of its event lines. The spaces around each mark keep it from
    // matching inside a longer number or word.
    struct Device {
        const char* name;
        std::vector<std::string> marks;  // its lines hold one of these
    };
    // The marks for the finger hold its pointer id, 6, which the script uses only from frame 300
    // on. The last key mark is 512 + 285 = 797: the in-process test below sees the right Ctrl key
    // recorded by its plain code as 285.
    for (const Device& d :
         {Device{"the finger", {" d 6 ", " m 6 ", " u 6 "}}, Device{"the pad", {" ps ", " pb "}},
          // The key set reads its keys by where they sit (Key::At: 512 on).
          Device{"the keys", {" k 768 ", " k 769 ", " k 770 ", " k 771 ", " k 797 "}}}) {
        SCOPED_TRACE(d.name);
        std::istringstream in(file);
        std::string line, without;
        size_t dropped = 0;
        while (std::getline(in, line)) {
            // The digit test comes first because header lines start with a word, and std::stoll
            // throws on those. For an event line it reads the leading frame number and stops at
            // the space. Events before frame 300 are kept, so all four players still join and the
            // same match starts; only the play of one device is missing.
            const bool theirs =
                line.size() > 0 && line[0] >= '0' && line[0] <= '9' && std::stoll(line) >= 300 &&
                std::any_of(d.marks.begin(), d.marks.end(),
                            [&](const std::string& m) { return line.find(m) != std::string::npos; });
            if (theirs)
                ++dropped;
            else
                without += line + "\n";
        }
        // Guards against marks that no longer match the file's format: with next to nothing
        // removed, the comparison below would say nothing about the device.
        ASSERT_GT(dropped, 10u);
        WriteFile(In("without.replay"), without);
        // The shortened file is still valid: removing events keeps the others in order, and the
        // header still gives the full number of frames, so both states are taken at the same
        // point.
        r = Replay("without.replay", "without.json");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(ReadFile(In("without.json")), played);
    }
}

// Recorded in a paced window (SDL's dummy driver: focus, pumping and steps as on a desktop), replayed
// headless: the same state.
TEST_F(ReplayRun, AWindowedRunReplaysHeadless) {
    // The run stops at frame 330, so only the start of the match is covered. With a script length
    // of 400 the finger's circles do not occur at all, as their loop would need a start below 270;
    // the stick and the first arrow key do.
    WriteFile(In("mixed.txt"), MixedScript(523, 400));
    auto r = Game({"--frames", "330", "--input", In("mixed.txt").string(), "--set", "cc.seat4=2", "--state",
                   In("played.json").string(), "--record", In("match.replay").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string played = ReadFile(In("played.json"));
    // Makes sure the menus were passed in the window as well, so that the comparison is about a
    // match and not a title screen.
    ASSERT_EQ(json::parse(played)["scene"], "ModeTron");
    r = Replay("match.replay", "replayed.json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(In("replayed.json")), played);
}

TEST_F(ReplayRun, AFileOfAnotherBuildOrABrokenOneIsRefusedBeforeTheGameStarts) {
    auto r = Game({"--headless", "--frames", "20", "--record", In("r.replay").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string file = ReadFile(In("r.replay"));
    const size_t at = file.find("version ");
    ASSERT_NE(at, std::string::npos);
    // Swaps the version line alone and keeps everything from its line break on, so the file still
    // parses and the refusal is about the version.
    WriteFile(In("other.replay"),
              file.substr(0, at) + "version 0.0.0-other" + file.substr(file.find('\n', at)));
    r = Replay("other.replay", "s.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("--replay: "));
    EXPECT_THAT(r.err, HasSubstr("was made by cornerclash 0.0.0-other"));
    EXPECT_THAT(r.err, HasSubstr("a replay plays only on the build that recorded it"));
    // No state file means that the run never got to its end. All three refusals name the same
    // s.json, so one that was written by an earlier step would show in the next check.
    EXPECT_FALSE(std::filesystem::exists(In("s.json")));

    // Takes off the last four bytes, which are "end\n".
    WriteFile(In("cut.replay"), file.substr(0, file.size() - 4));
    r = Replay("cut.replay", "s.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("cut.replay: ends without its \"end\" line"));
    EXPECT_FALSE(std::filesystem::exists(In("s.json")));

    r = Replay("missing.replay", "s.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("not a readable file"));
}

// Pointer positions are the recorded screen's: a window that draws another size (SDL's dummy display,
// fullscreen, is 1024x768) plays no replay, and says how to watch it instead.
TEST_F(ReplayRun, AWindowOfAnotherSizeIsRefused) {
    auto r = Game({"--headless", "--frames", "10", "--record", In("r.replay").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The recording was made headless at the default 1280x720. This replay is without --headless,
    // so a window is opened and its size is compared with the recorded one.
    r = RunGame(dir.path(),
                {"--replay", In("r.replay").string(), "--fullscreen", "--state", In("s.json").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("the recording's screen is 1280x720 pixels, but this window draws 1024x768; "
                                 "replay it with --headless"));
    EXPECT_FALSE(std::filesystem::exists(In("s.json")));
}

// A recording is an output like the state file: a place it cannot be written is found before the run.
TEST_F(ReplayRun, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    auto r = Game({"--headless", "--frames", "5", "--record", In("no/such/dir/r.replay").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("cornerclash: --record: "));
    // The path exists this time, but as a directory. The third case can be written to, but the
    // state would go to the same file, so one output would overwrite the other.
    std::filesystem::create_directory(In("adir"));
    r = Game({"--headless", "--frames", "5", "--record", In("adir").string()});
    EXPECT_EQ(r.code, 2);
    r = Game({"--headless", "--frames", "5", "--record", In("same.json").string(), "--state",
              In("same.json").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("is also named by --state or --screenshot"));
}

// What the recording fixes cannot be given again; --frames stops a replay early.
TEST_F(ReplayRun, TheRecordingsSettingsAreTheReplays) {
    auto r = Game({"--headless", "--frames", "40", "--seed", "7", "--window", "800x600", "--set",
                   "cc.seat2=3", "--record", In("r.replay").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each option is one argument in the form --name=value, so the loop can pass it as it stands.
    // These are refused even where the value might have agreed with the recording.
    for (const char* option : {"--seed=3", "--window=640x480", "--set=Son=0", "--bots=1", "--input=x.txt"}) {
        SCOPED_TRACE(option);
        r = RunGame(dir.path(), {"--headless", "--replay", In("r.replay").string(), option});
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr("cannot go with a replay"));
    }
    // Stops at frame 25 of 40. The seat setting in the state can only come from the recording, as
    // this launch is not given it. XDG_DATA_HOME points at a directory that does not exist, so if
    // the program created its data directory there, the last check would find it.
    r = RunGame(dir.path(),
                {"--headless", "--replay", In("r.replay").string(), "--frames", "25", "--state",
                 In("s.json").string()},
                {{"XDG_DATA_HOME", In("home").string()}});
    ASSERT_EQ(r.code, 0) << r.err;
    const json s = json::parse(ReadFile(In("s.json")));
    EXPECT_EQ(s["frame"], 25);
    EXPECT_EQ(s["prefs"]["cc.seat2"]["value"], 3);
    EXPECT_FALSE(std::filesystem::exists(In("home"))) << "a replay keeps away from the player's settings";
}

// The whole app in this process, paced on a fake platform whose window does what `pump` does at
// each of its event pumps (numbered from 0).
using Pump = std::function<void(int n, engine::Engine&, testing_support::FakePlatform&)>;

// Runs the command line parser and the app as main would, with the platform, directories and
// output streams replaced. Returns the exit code and puts the error text in err, also when the run
// succeeds.
int RunInProcess(std::vector<std::string> args, Pump pump, std::string& err) {
    args.insert(args.begin(), "cornerclash");
    // Holds pointers into the strings of args, so args must not change from here on.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, errors;
    game::app::Environment env;
    auto record = std::make_shared<testing_support::FakePlatformRecord>();
    env.createPlatform = [&](const engine::PlatformOptions& o, engine::Log&, std::string&) {
        record->options = o;
        auto p = std::make_unique<testing_support::FakePlatform>(record);
        // The counter belongs to the lambda, which is why it is mutable; it starts at 0 for each
        // platform that is created.
        p->onPump = [pump, n = 0](engine::Engine& e, testing_support::FakePlatform& fake) mutable {
            pump(n++, e, fake);
            return true;
        };
        return std::unique_ptr<engine::Platform>(std::move(p));
    };
    env.userDataDir = [] { return std::filesystem::path(); };
    env.displayAvailable = [] { return true; };
    env.out = &out;
    env.err = &errors;
    game::app::AppOptions options;
    int code = 0;
    // A value from the parser is an exit code that ends the program at once, so Run is called only
    // when there is none.
    if (auto exit =
            game::app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, errors))
        code = *exit;
    else
        code = game::app::Run(options, env);
    err = errors.str();
    return code;
}

// Everything a desktop window brings besides fingers: a resize, the player turning away, fullscreen
// chosen, a key set, a pad that comes and goes, everything let go on a focus loss. Replayed in a window
// whose own fingers, size, focus and fullscreen do something else all along: the same state.
TEST(ReplayInProcess, AWindowsResizeFocusAndFullscreenReplayAndItsOwnInputIsShutOut) {
    testing_support::TempDir dir;
    const auto file = [&](const char* name) { return (dir.path() / name).string(); };
    namespace Key = engine::Key;
    // The steps are far enough apart that each is handled before the next. The Down key and the
    // tilted stick are never let go by themselves: the two release calls at pump 200 do it, and
    // only then does the pad go away, so releases and disconnect are recorded as separate events.
    const Pump player = [](int n, engine::Engine& e, testing_support::FakePlatform& p) {
        engine::Input& in = e.input();
        if (n == 5) in.QueuePointer(1, PointerPhase::Down, {640, 360});
        if (n == 6) in.QueuePointer(1, PointerPhase::Up, {640, 360});
        if (n == 60) e.SetScreenSize(1024, 600);
        if (n == 90) p.interrupted = true;
        if (n == 95) e.NoteSystemGesture();
        if (n == 100) p.fullscreenNow = true;
        if (n == 130) in.SetKey(Key::RightCtrl, true);
        if (n == 132) in.SetKey(Key::RightCtrl, false);
        if (n == 150) in.ConnectPad(77, "Fake pad");
        if (n == 160) in.SetPadButton(77, engine::PadButton::A, true);
        if (n == 162) in.SetPadButton(77, engine::PadButton::A, false);
        if (n == 170) in.SetPadStick(77, {0.5f, -0.25f});
        if (n == 180) in.SetKey(Key::Down, true);
        if (n == 200) {
            in.ReleaseAllKeys();
            in.ReleasePads();
        }
        if (n == 230) in.DisconnectPad(77);
    };
    std::string err;
    ASSERT_EQ(RunInProcess({"--frames", "300", "--prefs-dir", file("prefs"), "--state", file("played.json"),
                            "--record", file("r.replay")},
                           player, err),
              0)
        << err;
    const std::string recorded = ReadFile(file("r.replay"));
    // Shows that each kind of event reached the file. If one were not recorded, and had no effect
    // on the state either, the final comparison would not notice.
    for (const char* kind :
         {" size 1024 600\n", " int\n", " sg\n", " fs 1\n", " k 285 1\n", " pc 77 Fake pad\n", " pb 77 0 1\n",
          " ps 77 0.5 -0.25\n", " rk\n", " rp\n", " pd 77\n"})
        EXPECT_THAT(recorded, HasSubstr(kind));
    const json played = json::parse(ReadFile(file("played.json")));
    ASSERT_EQ(played["frontend"]["screen"], 2);
    // The fullscreen change is saved as a setting, so it is part of the state, and the replay must
    // reproduce it too.
    ASSERT_EQ(played["prefs"]["app.fullscreen"]["value"], 1);

    // Acts on each pump so that any leak has many chances to show. Even pumps press pointer 500
    // and odd ones lift pointer 501, which was never down; Escape comes on every third pump and
    // Return on the others; the width runs from 800 to 806. The button calls for pad 5 begin
    // before it is connected at pump 3.
    const Pump stranger = [](int n, engine::Engine& e, testing_support::FakePlatform& p) {
        engine::Input& in = e.input();
        in.QueuePointer(500 + n % 2, n % 2 ? PointerPhase::Up : PointerPhase::Down, {640, 360});
        in.SetKey(n % 3 ? Key::Return : Key::Escape, n % 2 == 0);
        if (n == 3) in.ConnectPad(5, "Someone else's pad");
        in.SetPadButton(5, engine::PadButton::B, n % 2 == 0);
        e.SetScreenSize(800 + n % 7, 480);
        p.interrupted = n % 10 == 0;
        p.fullscreenNow = n % 4 == 0;
    };
    // No frame count is given, so the length comes from the recording.
    ASSERT_EQ(RunInProcess({"--replay", file("r.replay"), "--state", file("replayed.json")}, stranger, err),
              0)
        << err;
    EXPECT_EQ(ReadFile(file("replayed.json")), ReadFile(file("played.json")));
}

}  // namespace
