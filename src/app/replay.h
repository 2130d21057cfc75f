#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad_setup.h"
#include "app/options.h"
#include "engine/core/input.h"

namespace engine {
class Engine;
}

namespace game::app {

// What a run began with, besides its input: everything its frames depend on.
struct ReplayStart {
    std::string version;  // the binary's version
    std::string build;    // its build identity; empty where it has none
    uint32_t seed = 1;
    double dt = kDefaultDt;
    int width = 1280, height = 720;  // the screen at the first frame, in pixels
    std::string scene = "Menu";
    bool testScenes = false;
    std::vector<int> bots;  // --bots
    bool soak = false;
    AdChoice ads = AdChoice::Platform;
    std::vector<PrefAssignment> prefs;  // the settings as they stood before the first scene
};

// One thing that reached the game from outside, and the frame it came before.
struct ReplayEvent {
    enum class Kind : uint8_t {
        Input,       // input: what the input received
        Screen,      // width, height: the screen's new size
        Interrupt,   // the player turned away (focus lost, page hidden)
        Gesture,     // the system took several touches back at once (a tablet's own gestures)
        Fullscreen,  // on: the window's fullscreen choice, stored as the player made it
    };
    uint64_t frame = 0;
    Kind kind = Kind::Input;
    engine::InputEvent input{};
    int width = 0, height = 0;
    bool on = false;
    bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
    ReplayStart start;
    uint64_t frames = 0;              // how many frames the run ran
    std::vector<ReplayEvent> events;  // in frame order, and in the order they came within a frame
};

// Bounds a file must keep; anything beyond them is refused, never cut short.
// Hours of four fingers moving at a touch screen's rate; held in memory, some 350 MB at the most.
inline constexpr std::uintmax_t kMaxReplayBytes = 128u << 20;
inline constexpr size_t kMaxReplayEvents = 4'000'000;
inline constexpr size_t kMaxReplayLine = 512;
inline constexpr size_t kMaxReplayPrefs = 4096;
inline constexpr size_t kMaxPadName = 128;
inline constexpr float kMaxReplayPixels = 1e6f;  // a mouse dragged far off the window, and more
inline constexpr int kMaxReplayScreenSide = 16384;

// The file's text. Numbers are written so that they read back to the same bits.
std::string WriteReplay(const Replay& replay);
// On failure returns false with `error` as "NAME:LINE: what is wrong" (or "NAME: ..." for the file
// as a whole), and leaves `out` alone.
bool ParseReplay(std::string_view text, std::string_view name, Replay& out, std::string& error);
// Reads and parses a file; refuses anything that is not a regular file within kMaxReplayBytes.
bool LoadReplay(const std::filesystem::path& file, Replay& out, std::string& error);
// Empty when a binary of this version and build may play `start`; otherwise why not, in one sentence.
std::string ReplayRefusal(const ReplayStart& start, std::string_view version, std::string_view build);

// Keeps what reaches the game from outside, frame by frame. The input is listened to between
// frames only: what the computers, pads' and key sets' fingers queue in a frame is theirs, and made
// again by them on replay.
class Recorder {
public:
    Recorder(engine::Engine& engine, ReplayStart start);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Right before `frame`'s computers and the frame itself: takes what came since the last one, and
    // stops listening until Resume.
    void Take(uint64_t frame);
    void Resume();
    // The player's fullscreen choice was stored; it counts as coming before the next frame.
    void NoteFullscreen(bool on);
    // The run so far, ended after `frames` frames.
    Replay Finish(uint64_t frames) const;

private:
    engine::Engine& engine_;
    Replay replay_;
    std::vector<engine::InputEvent> journal_;
    std::vector<bool> fullscreen_;
    int width_, height_;
    uint32_t interruptions_;
    uint32_t gestures_;
};

// Plays a recording's events into the engine, frame by frame.
class ReplayFeed {
public:
    explicit ReplayFeed(Replay replay) : replay_(std::move(replay)) {}
    // Everything the recording has before `frame` and not yet played.
    void BeforeFrame(engine::Engine& engine, uint64_t frame);
    uint64_t frames() const { return replay_.frames; }
    const ReplayStart& start() const { return replay_.start; }

private:
    Replay replay_;
    size_t next_ = 0;
};

}  // namespace game::app
