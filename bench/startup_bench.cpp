// Start-up to the first frame, no drawing: engine, art and sound registration (the sounds are
// synthesized here), the scene built, and its first frame stepped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "match_rig.h"
#include "scenes/scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct App {
    engine::Log log;
    engine::PrefsStore prefs{log};
    engine::Engine engine{log, prefs};
};

void BM_StartUp(benchmark::State& state, const char* scene) {
    bench::ScratchDir dir;
    double assets = 0, build = 0, first = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto app = std::make_unique<App>();
        app->log.SetQuiet(true);
        app->prefs.Open(dir.path() / "prefs.json");
        app->engine.SetScreenSize(1280, 720);
        game::assets::RegisterAll(app->engine.sprites(), app->engine.sounds());
        game::RegisterScenes(app->engine.catalog());
        const auto t1 = Clock::now();
        app->engine.LoadSceneNow(scene);
        const auto t2 = Clock::now();
        app->engine.Frame(bench::kFrameDt);
        const auto t3 = Clock::now();
        state.SetIterationTime(Seconds(t0, t3));
        assets += Seconds(t0, t1);
        build += Seconds(t1, t2);
        first += Seconds(t2, t3);
        app.reset();  // not timed: quitting is another matter
    }
    using benchmark::Counter;
    state.counters["engine_art_sound_ms"] = Counter(assets * 1e3, Counter::kAvgIterations);
    state.counters["scene_ms"] = Counter(build * 1e3, Counter::kAvgIterations);
    state.counters["first_frame_ms"] = Counter(first * 1e3, Counter::kAvgIterations);
}

const bool kRegistered = [] {
    for (const char* s : {game::scenes::kMenu, game::scenes::kRumble})
        benchmark::RegisterBenchmark((std::string("BM_StartUp/") + s).c_str(), BM_StartUp, s)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
