#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/display_pacer.h"
#include "app/options.h"
#include "scripts/match/match_facts.h"

namespace engine {
class Engine;
class Platform;
}  // namespace engine

namespace game::app {

class BotDriver;
class Recorder;
class ReplayFeed;
class ScriptedInput;
class StepScheduler;

// Pref key of the remembered fullscreen choice.
inline constexpr engine::IntKey kFullscreenKey = keys::kFullscreen;

struct SessionConfig {
    std::optional<uint64_t> frames;  // stop once this many frames have run
    double dt = kDefaultDt;
    std::vector<ScreenshotRequest> screenshots;
    ScriptedInput* input = nullptr;
    BotDriver* bots = nullptr;
    BotDriver* players = nullptr;  // pads, key sets and the computers chosen on the selection screen
    Recorder* recorder = nullptr;  // --record: keeps what comes from outside
    // --replay: plays what came from outside instead, and the window's own input is shut out.
    ReplayFeed* replay = nullptr;
};

// The frame loops. Each game frame: scripted input and bots queue their events, the engine runs
// one frame, and a screenshot named for that frame is saved before anything is presented.
class Session {
public:
    Session(engine::Engine& engine, engine::Platform& platform, SessionConfig config);

    // No pacing: frames back to back, each of exactly dt, drawn only when a screenshot needs it.
    void RunHeadless();
    // Game steps paced by `scheduler` on the platform's clock, drawn once per displayed frame, not
    // stepped while the window is unfocused or the app is in the background. On a vsynced display a
    // frame's work is timed from the display's refreshes (DisplayPacer); each frame runs the steps
    // due by the refresh that shows it, so game time still advances by exactly dt a step.
    void RunDesktop(StepScheduler& scheduler);
    // One pass of that loop, for a display that paces the calls itself (the browser's animation
    // frames) when `sleep` is false. False once the run is over.
    bool PacedFrame(StepScheduler& scheduler, bool sleep);

    // Screenshots that failed or were never reached, as messages; empty when all went well.
    std::vector<std::string> Problems() const;

private:
    bool Finished() const;
    // The script's pad events for the coming frame, then the platform's events.
    void PadsThenEvents(bool& open);
    // One game frame; returns whether it was drawn.
    bool Step(bool draw);

    engine::Engine& engine_;
    engine::Platform& platform_;
    SessionConfig config_;
    size_t nextShot_ = 0;
    bool stepping_ = false;
    bool fullscreen_ = false;
    DisplayPacer pacer_;
    std::vector<std::string> problems_;
};

}  // namespace game::app
