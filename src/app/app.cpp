#include "app/app.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <system_error>

#include "app/ad_setup.h"
#include "app/bot_driver.h"
#include "app/bots.h"
#include "app/game_state.h"
#include "app/input_script.h"
#include "app/session.h"
#include "app/soak.h"
#include "app/state_writer.h"
#include "app/step_scheduler.h"
#include "assets/assets.h"
#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/prefs/prefs_store.h"
#include "scenes/scenes.h"

namespace game::app {
namespace {

constexpr const char* kPrefsFile = "prefs.json";
// Exit codes: bad command line or input files, and a run that could not start or finish cleanly.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

std::string SlotList(const std::vector<int>& slots) {
    std::string s;
    for (int slot : slots) s += static_cast<char>('0' + slot);
    return s;
}

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string_view d = driver ? driver : "";
    // Wayland falls back on its default socket when WAYLAND_DISPLAY is unset.
    auto wayland = [] {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        return Set("WAYLAND_DISPLAY") ||
               (runtime && *runtime &&
                std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec));
    };
    if (d.empty()) return Set("DISPLAY") || wayland();
    if (d == "x11") return Set("DISPLAY");
    if (d == "wayland") return wayland();
#endif
    // Any other driver (kmsdrm, dummy...) is left for SDL to judge; if it fails, the platform's
    // message is passed on in one line just the same.
    return true;
}

Environment DefaultEnvironment() {
    Environment env;
    env.createPlatform = [](const engine::PlatformOptions& o, engine::Log& log, std::string& error) {
        return engine::Platform::Create(o, log, error);
    };
    env.userDataDir = [] { return engine::Platform::UserDataDir(); };
    env.displayAvailable = DisplayAvailable;
    env.out = &std::cout;
    env.err = &std::cerr;
    return env;
}

int Run(const AppOptions& options, const Environment& env) {
    std::ostream& err = *env.err;

    // First, so that the plain command on a machine with no display says just that.
    if (!options.headless && !env.displayAvailable()) {
        err << "cornerclash: no display available; run with --headless to play without a window\n";
        return kExitFailure;
    }

    // Everything read from outside is checked before anything is opened or written.
    std::optional<ScriptedInput> scripted;
    if (options.inputFile) {
        std::vector<ScriptEvent> events;
        std::string error;
        if (!LoadInputScript(*options.inputFile, events, error)) {
            err << "cornerclash: --input: " << error << "\n";
            return kExitUsage;
        }
        scripted.emplace(std::move(events));
    }
    if (options.prefsDir) {
        std::error_code ec;
        const auto status = std::filesystem::status(*options.prefsDir, ec);
        const char* problem = nullptr;
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
            problem = " is not a directory";
        else if (!std::filesystem::exists(status) && std::filesystem::is_symlink(*options.prefsDir, ec))
            problem = " is a link to a missing directory";
        if (problem) {
            err << "cornerclash: --prefs-dir: " << engine::Shortened(options.prefsDir->string()) << problem
                << "\n";
            return kExitUsage;
        }
    }

    // Output files are written at frame N or at exit: a directory that is missing or cannot be written
    // is better found now than after a long run.
    std::vector<std::pair<const char*, std::filesystem::path>> outputs;
    if (options.stateFile) outputs.emplace_back("--state", *options.stateFile);
    for (const auto& shot : options.screenshots) outputs.emplace_back("--screenshot", shot.file);
    for (const auto& [option, file] : outputs) {
        if (std::string problem = engine::io::WriteProblem(file); !problem.empty()) {
            err << "cornerclash: " << option << ": " << engine::Shortened(file.string()) << " " << problem
                << "\n";
            return kExitUsage;
        }
    }

    engine::Log log;
    log.SetLevel(options.logLevel);
    engine::PrefsStore prefs(log);
    engine::Engine engine(log, prefs);
    assets::RegisterAll(engine.sprites(), engine.sounds());
    RegisterScenes(engine);
    RegisterGameState();
    if (!engine.HasScene(options.scene)) {
        err << "cornerclash: --scene: there is no scene named \"" << engine::Shortened(options.scene)
            << "\"\n";
        return kExitUsage;
    }

    std::filesystem::path prefsDir = options.prefsDir ? *options.prefsDir : env.userDataDir();
    if (prefsDir.empty())
        log.Warning(
            "prefs: no per-user data directory (XDG_DATA_HOME and HOME are unset, empty or relative); "
            "settings are kept for this run only");
    else
        prefs.Open(prefsDir / kPrefsFile);
    for (const auto& a : options.prefs) {
        if (std::string problem = PrefTypeProblem(a); !problem.empty()) {
            log.Warning("--set " + problem);
            continue;
        }
        if (const int* i = std::get_if<int>(&a.value))
            prefs.SetInt(a.key, *i);
        else
            prefs.SetFloat(a.key, std::get<float>(a.value));
    }

    engine::PlatformOptions po;
    po.headless = options.headless;
    po.width = options.width;
    po.height = options.height;
    po.fullscreen = !options.headless && (options.fullscreen || prefs.GetInt(kFullscreenKey) == 1);
    // Made before the platform, which draws its card, and so outlived by it.
    std::unique_ptr<engine::AdService> ads = MakeAdService(options.ads);
    std::string error;
    std::unique_ptr<engine::Platform> platform = env.createPlatform(po, log, error);
    if (!platform) {
        // The platform's message says what failed; a window's failure points at the way out.
        err << "cornerclash: " << (error.empty() ? "the platform could not start" : error)
            << (options.headless ? "\n" : "; run with --headless to play without a window\n");
        return kExitFailure;
    }

    engine.SetSeed(options.seed);
    engine.SetAdGameId(options.adGameId);
    engine.SetAds(ads.get());
    platform->SetAdService(ads.get());
    engine.SetScreenSize(options.width, options.height);
    platform->Attach(engine);

    std::unique_ptr<BotDriver> bots;
    if (!options.bots.empty()) {
        // Our own bots, unless a test or tool registered another driver.
        BotDriverFactory factory = RegisteredBotDriverFactory();
        if (!factory) factory = &Bots::Make;
        if (factory)
            bots = factory(engine, BotSetup{options.bots, options.seed, options.soak});
        else
            log.Warning("--bots " + SlotList(options.bots) +
                        ": computer players are not available yet; those slots are left to people");
    }

    if (!engine.LoadSceneNow(options.scene)) return kExitFailure;
    std::optional<SoakMonitor> soak;
    if (options.soak) {
        soak.emplace();
        engine.onFrameEnd = [&engine, &soak] { soak->AfterFrame(engine); };
    }

    SessionConfig config;
    config.frames = options.frames;
    config.dt = options.dt;
    config.screenshots = options.screenshots;
    config.input = scripted ? &*scripted : nullptr;
    config.bots = bots.get();
    Session session(engine, *platform, std::move(config));
    if (options.headless) {
        session.RunHeadless();
    } else {
        StepScheduler scheduler;
        session.RunDesktop(scheduler);
    }

    int code = 0;
    for (const auto& problem : session.Problems()) {
        err << "cornerclash: --screenshot: " << problem << "\n";
        code = kExitFailure;
    }
    if (soak) {
        soak->Finish(engine);
        *env.out << soak->Summary() << "\n";
    }
    // The store warns by itself when it cannot write; the run's settings are not lost to the run.
    prefs.Flush();
    if (options.stateFile) {
        std::string stateError;
        nlohmann::json state = BuildState(engine);
        if (soak) state["soak"] = soak->ToJson();
        if (!WriteStateFile(*options.stateFile, state, stateError)) {
            err << "cornerclash: --state: " << stateError << "\n";
            code = kExitFailure;
        }
    }
    engine.onFrameEnd = nullptr;
    // The scene goes while the platform's renderer and audio it may still touch are alive.
    engine.LoadEmptyScene("");
    engine.SetRenderer(nullptr);
    engine.SetAudio(nullptr);
    engine.SetAds(nullptr);
    return code;
}

int Main(int argc, char** argv) {
    AppOptions options;
    Environment env = DefaultEnvironment();
    try {
        if (auto exit = ParseCommandLine(argc, argv, options, *env.out, *env.err)) return *exit;
        return Run(options, env);
    } catch (const std::exception& e) {
        *env.err << "cornerclash: internal error: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace game::app
