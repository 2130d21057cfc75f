// Start-up to the first frame: engine, art and sound registration, the scene built and its first
// frame stepped; then the same with an offscreen screen, to the first frame drawn and presented,
// beside a bare SDL process doing nothing but that (init, screen, renderer, present).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/game_run.h"
#include "assets/assets.h"
#include "assets/draw.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "match_rig.h"
#include "scenes/scenes.h"
#include "startup_child.h"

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
    env.cacheDir = nullptr;  // painted every time: this measures the run's own work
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
struct BareScreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

bool BareSdlFirstFrame(BareScreen& screen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    screen.surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    screen.renderer = screen.surface ? SDL_CreateSoftwareRenderer(screen.surface) : nullptr;
    if (!screen.renderer) return false;
    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(screen.renderer);
    SDL_RenderPresent(screen.renderer);
    return true;
}

void BM_BareSdl(benchmark::State& state) {
    for (auto _ : state) {
        BareScreen screen;
        const auto t0 = Clock::now();
        const bool ok = BareSdlFirstFrame(screen);
        const auto t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
        if (screen.surface) SDL_FreeSurface(screen.surface);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (!ok) {
            state.SkipWithError("no SDL video");
            return;
        }
    }
}
BENCHMARK(BM_BareSdl)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seconds from launching `program` with `args` (and `extraEnv` added to ours) to its exit, or a
// negative number when it failed.
double ProcessSeconds(const std::filesystem::path& program, std::vector<std::string> args,
                      std::vector<std::string> extraEnv = {}) {
    std::string path = program.string();
    std::vector<char*> argv{path.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (std::string& e : extraEnv) envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const auto t1 = Clock::now();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Seconds(t0, t1) : -1;
}

// A fresh process each, the way a player starts the game: loading its libraries, SDL, art and
// sound, the menu and its first frame drawn and presented; against a bare SDL process
// (bench/floor/), taking turns. Argument 0: this binary run again, which loads what the game loads
// and the benchmark library besides, its first frame's pictures kept from the run before, as on
// any start but the first; 1: the same with nothing kept and the pictures painted on one thread,
// as they were before bands; 2: the game's own binary, headless, told to leave at its first
// present, pictures kept; 3: the same with nothing kept (a first start, or a new build).
void BM_StartUpProcess(benchmark::State& state) {
    bench::ScratchDir dir;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path floor = self.parent_path() / "cc_bare_sdl";
    const std::filesystem::path real = self.parent_path() / "cornerclash";
    const std::filesystem::path cache = dir.path() / "cache";
    const int kind = static_cast<int>(state.range(0));
    auto start = [&] {
        if (kind == 2 || kind == 3)
            return ProcessSeconds(real,
                                  {"--headless", "--log-level", "error", "--prefs-dir", dir.path().string()},
                                  {"CC_EXIT_AT_FIRST_PRESENT=1", "XDG_CACHE_HOME=" + cache.string()});
        return ProcessSeconds(self, {kind == 1 ? "--startup-child=game-one-thread" : "--startup-child=game",
                                     dir.path().string()});
    };
    // What a first start keeps, for the kinds that start from it.
    if ((kind == 0 || kind == 2) && start() < 0) {
        state.SkipWithError("a start-up process failed");
        return;
    }
    double bare = 0, game = 0;
    for (auto _ : state) {
        std::error_code ec;
        if (kind == 3) std::filesystem::remove_all(cache, ec);
        const double b = ProcessSeconds(floor, {});
        const double g = start();
        if (b < 0 || g < 0) {
            state.SkipWithError("a start-up process failed");
            return;
        }
        bare += b;
        game += g;
        state.SetIterationTime(b + g);
    }
    using benchmark::Counter;
    state.counters["bare_sdl_ms"] = Counter(bare * 1e3, Counter::kAvgIterations);
    state.counters["game_ms"] = Counter(game * 1e3, Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? game / bare : 0;
}
BENCHMARK(BM_StartUpProcess)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const char* s : {game::scenes::kMenu, game::scenes::kRumble})
        benchmark::RegisterBenchmark((std::string("BM_StartUp/") + s).c_str(), BM_StartUp, s)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

namespace bench {

int RunStartUpChild(const char* name, const char* dataDir) {
    if (std::strcmp(name, "game-one-thread") == 0)
        game::assets::SetPaintThreads(1);
    else if (std::strcmp(name, "game") != 0)
        return 2;
    game::app::Environment env = game::app::DefaultEnvironment();
    std::ostringstream out;
    env.out = &out;
    // The benchmark's scratch directory, never the user's settings.
    const std::filesystem::path dir = dataDir;
    env.userDataDir = [dir] { return dir; };
    // Pictures kept beside, or nothing kept for the run on one thread.
    env.cacheDir = [dir, keep = std::strcmp(name, "game") == 0] {
        return keep ? dir / "cache" : std::filesystem::path();
    };
    game::app::AppOptions options;
    options.headless = true;
    options.logLevel = engine::LogLevel::Error;
    auto run = std::make_unique<game::app::GameRun>(options, env);
    // Out at the first present, as the floor is: what a process does on its way out is not start-up.
    if (run->Start() || !run->Tick()) std::_Exit(1);
    std::_Exit(0);
}

}  // namespace bench
