// Start-up to the first frame: engine, art and sound registration, the scene built and its first
// frame stepped; then the same with an offscreen screen, to the first frame drawn and presented,
// beside a bare SDL process doing nothing but that (init, screen, renderer, present).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/game_run.h"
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

// What the game's own process does before its first picture is on screen: the run as the game
// starts it, headless (the same offscreen screen and software renderer as the floor below), to its
// first frame stepped, drawn and presented.
void BM_StartUpDrawn(benchmark::State& state) {
    bench::ScratchDir dir;
    std::ostringstream out, err;
    game::app::Environment env = game::app::DefaultEnvironment();
    env.userDataDir = [&] { return dir.path(); };
    env.out = &out;
    env.err = &err;
    game::app::AppOptions options;
    options.headless = true;
    options.width = 1280;
    options.height = 720;
    options.logLevel = engine::LogLevel::Error;
    double start = 0, first = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto run = std::make_unique<game::app::GameRun>(options, env);
        if (run->Start()) {
            state.SkipWithError(("the run did not start: " + err.str()).c_str());
            return;
        }
        const auto t1 = Clock::now();
        if (!run->Tick()) {
            state.SkipWithError("the run ended at its first frame");
            return;
        }
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t2));
        start += Seconds(t0, t1);
        first += Seconds(t1, t2);
        run.reset();  // not timed: quitting is another matter
    }
    using benchmark::Counter;
    state.counters["start_ms"] = Counter(start * 1e3, Counter::kAvgIterations);
    state.counters["first_drawn_ms"] = Counter(first * 1e3, Counter::kAvgIterations);
}
BENCHMARK(BM_StartUpDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: a bare SDL program getting the same offscreen screen to its first present.
void BM_BareSdl(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            state.SkipWithError("no SDL video");
            return;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        const auto t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}
BENCHMARK(BM_BareSdl)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const char* s : {game::scenes::kMenu, game::scenes::kRumble})
        benchmark::RegisterBenchmark((std::string("BM_StartUp/") + s).c_str(), BM_StartUp, s)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
