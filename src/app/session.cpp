#include "app/session.h"

#include "engine/core/log.h"

#include <algorithm>

#include "app/bot_driver.h"
#include "app/input_script.h"
#include "app/step_scheduler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs_store.h"

namespace game::app {
namespace {
// How often an unfocused window looks at its events.
constexpr double kIdlePoll = 0.05;
}  // namespace

Session::Session(engine::Engine& engine, engine::Platform& platform, SessionConfig config)
    : engine_(engine), platform_(platform), config_(std::move(config)), pacer_(platform.RefreshPeriod()) {
    std::stable_sort(
        config_.screenshots.begin(), config_.screenshots.end(),
        [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.frame < b.frame; });
    engine_.SetDrawEveryFrame(false);
    fullscreen_ = platform_.fullscreen();
}

bool Session::Finished() const {
    return engine_.quitRequested() || (config_.frames && engine_.frameCount() >= *config_.frames);
}

bool Session::Step(bool draw) {
    const uint64_t frame = engine_.frameCount();
    if (config_.input)
        config_.input->Inject(engine_.input(), frame, engine_.screenWidth(), engine_.screenHeight());
    if (config_.bots) config_.bots->BeforeFrame(engine_);
    if (config_.players) config_.players->BeforeFrame(engine_);
    const auto& shots = config_.screenshots;
    const bool shot = nextShot_ < shots.size() && shots[nextShot_].frame == frame;
    if (draw || shot) engine_.RequestDraw();
    engine_.Frame(static_cast<float>(config_.dt));
    for (; nextShot_ < shots.size() && shots[nextShot_].frame == frame; ++nextShot_) {
        if (!platform_.SaveScreenshot(shots[nextShot_].file))
            problems_.push_back("could not save the screenshot of frame " + std::to_string(frame) + " to " +
                                engine::Shortened(shots[nextShot_].file.string()));
    }
    return draw || shot;
}

void Session::PadsThenEvents(bool& open) {
    if (config_.input) config_.input->InjectPads(platform_, engine_.frameCount(), engine_.log());
    open = platform_.PumpEvents(engine_);
}

void Session::RunHeadless() {
    while (!Finished()) {
        bool open = true;
        PadsThenEvents(open);
        if (!open) break;
        if (Step(false)) platform_.Present();
    }
}

void Session::RunDesktop(StepScheduler& scheduler) {
    while (PacedFrame(scheduler, true)) {
    }
}

bool Session::PacedFrame(StepScheduler& scheduler, bool sleep) {
    if (Finished()) return false;
    const double start = platform_.Now();
    bool open = true;
    PadsThenEvents(open);
    if (!open) return false;
    if (platform_.TakeWentToBackground()) engine_.prefs().Flush();
    // Remember what the player chose with F11 or Alt+Enter.
    if (platform_.fullscreen() != fullscreen_) {
        fullscreen_ = platform_.fullscreen();
        engine_.prefs().SetInt(kFullscreenKey, fullscreen_ ? 1 : 0);
    }
    if (platform_.TakeSystemGesture()) engine_.NoteSystemGesture();
    if (platform_.TakeInterrupted()) {
        // One step at once, so whatever the game does about it (a match pauses) is on screen
        // while the player is away.
        engine_.Interrupt();
        if (Step(true)) platform_.Present();
    }
    const double now = platform_.Now();
    if (!platform_.ShouldStep()) {
        stepping_ = false;
        if (sleep) platform_.SleepUntil(now + kIdlePoll);
        return !Finished();
    }
    if (!stepping_) {
        scheduler.Restart(now);
        stepping_ = true;
    }
    // Where a browser paces the calls, or nothing paces a present, the step clock alone decides.
    const bool byDisplay = sleep && pacer_.active();
    if (byDisplay) pacer_.Catch(now);
    // A probe before any refresh was seen shows a step a little early: it must present to learn.
    const bool firstProbe = sleep && pacer_.probing() && !pacer_.active();
    const int steps = scheduler.Advance(byDisplay    ? pacer_.target()
                                        : firstProbe ? std::max(now, scheduler.NextStepTime())
                                                     : now);
    bool drawn = false;
    for (int i = 0; i < steps && !Finished(); ++i) drawn = Step(i == steps - 1) || drawn;
    if (drawn) {
        pacer_.WorkStarted(start);
        const double before = platform_.Now();
        platform_.Present();
        pacer_.Presented(before, platform_.Now());
    } else if (byDisplay) {
        pacer_.Skipped();
    }
    if (!sleep) return !Finished();
    if (pacer_.active() && !(pacer_.probing() && drawn))
        platform_.SleepUntil(pacer_.WakeTime());
    else if (!pacer_.probing())
        platform_.SleepUntil(scheduler.NextStepTime());
    return !Finished();
}

std::vector<std::string> Session::Problems() const {
    std::vector<std::string> out = problems_;
    for (size_t i = nextShot_; i < config_.screenshots.size(); ++i)
        out.push_back("the screenshot of frame " + std::to_string(config_.screenshots[i].frame) +
                      " was not taken: the run ended after " + std::to_string(engine_.frameCount()) +
                      " frames");
    return out;
}

}  // namespace game::app
