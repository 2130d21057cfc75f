#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/bot_driver.h"
#include "app/input_script.h"
#include "app/players.h"
#include "app/session.h"
#include "app/soak.h"
#include "app/state_writer.h"
#include "app/step_scheduler.h"
#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace game::app {

// One run of the game, everything its frames touch in one object. Kept on the heap, so that a loop
// the browser owns (which unwinds the stack that started it) can call back into it frame by frame.
class GameRun {
public:
    GameRun(const AppOptions& options, const Environment& env);
    ~GameRun() = default;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Checks the inputs and opens everything; an exit code when the run stops before its first frame.
    std::optional<int> Start();
    // Runs to the end in this call, the way the options ask (headless or paced on the desktop).
    void RunToEnd();
    // One displayed frame for a loop someone else paces; false once the run is over.
    bool Tick();
    // Writes what is due at the end (settings, --state) and tears down; returns the exit code.
    int Finish();

    // The --state summary of this moment, written to the --state file when one was asked for.
    std::string WriteStateNow();

    engine::Engine& engine() { return *engine_; }
    // Null before Start has opened it.
    engine::Platform* platform() { return platform_.get(); }
    const AppOptions& options() const { return options_; }

private:
    AppOptions options_;
    Environment env_;
    std::optional<ScriptedInput> scripted_;
    // Everything the run owns, in the order it is made. Members go in reverse, and that IS the
    // teardown order: whatever is used goes after what uses it. The engine goes before the platform,
    // so its scene lets go of the renderer and audio device while they live; the platform before the
    // catalog, whose sounds its audio thread reads until it is gone.
    engine::Log log_;
    std::unique_ptr<engine::PrefsStore> prefs_;
    engine::Catalog catalog_;
    std::unique_ptr<engine::AdService> ads_;  // the platform draws its card
    std::unique_ptr<engine::Platform> platform_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<BotDriver> bots_;
    std::unique_ptr<Players> players_;
    std::optional<SoakMonitor> soak_;
    std::unique_ptr<Session> session_;
    StepScheduler scheduler_;
    std::vector<StateWriter> stateWriters_;
    bool finished_ = false;
};

}  // namespace game::app
