#include "app/app.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <system_error>

#include "app/ad_setup.h"
#include "app/bot_driver.h"
#include "app/input_script.h"
#include "app/session.h"
#include "app/state_writer.h"
#include "app/step_scheduler.h"
#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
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
    if (d.empty()) return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
    if (d == "x11") return Set("DISPLAY");
    if (d == "wayland") return Set("WAYLAND_DISPLAY");
#endif
    // Any other driver (kmsdrm, dummy, offscreen...) is left for SDL to judge.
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
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            err << "cornerclash: --prefs-dir: " << options.prefsDir->string() << " is not a directory\n";
            return kExitUsage;
        }
    }

    engine::Log log;
    engine::PrefsStore prefs(log);
    engine::Engine engine(log, prefs);
    RegisterScenes(engine);
    if (!engine.HasScene(options.scene)) {
        err << "cornerclash: --scene: there is no scene named \"" << options.scene << "\"\n";
        return kExitUsage;
    }

    std::filesystem::path prefsDir = options.prefsDir ? *options.prefsDir : env.userDataDir();
    if (prefsDir.empty())
        log.Warning("prefs: no per-user data directory; settings are kept for this run only");
    else
        prefs.Open(prefsDir / kPrefsFile);
    for (const auto& a : options.prefs) {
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
    std::unique_ptr<engine::AdService> ads = MakeAdService(options.noAds);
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
        if (BotDriverFactory factory = RegisteredBotDriverFactory())
            bots = factory(engine, BotSetup{options.bots, options.seed});
        else
            log.Warning("--bots " + SlotList(options.bots) +
                        ": computer players are not available yet; those slots are left to people");
    }

    if (!engine.LoadSceneNow(options.scene)) return kExitFailure;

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
    // The store warns by itself when it cannot write; the run's settings are not lost to the run.
    prefs.Flush();
    if (options.stateFile) {
        std::string stateError;
        if (!WriteStateFile(*options.stateFile, BuildState(engine), stateError)) {
            err << "cornerclash: --state: " << stateError << "\n";
            code = kExitFailure;
        }
    }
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
