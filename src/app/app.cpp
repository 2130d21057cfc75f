#include "app/app.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <system_error>

#include "app/browser_loop.h"
#include "app/game_run.h"
#include "engine/platform/platform.h"

namespace game::app {
namespace {

constexpr int kExitFailure = 1;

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
    env.cacheDir = [] { return engine::Platform::UserCacheDir(); };
    env.displayAvailable = DisplayAvailable;
    env.out = &std::cout;
    env.err = &std::cerr;
    return env;
}

int Run(const AppOptions& options, const Environment& env) {
    auto run = std::make_unique<GameRun>(options, env);
    if (auto code = run->Start()) return *code;
    // For the start-up benchmark, which times this binary to its first picture: out at once after
    // the first present, as its bare SDL floor is (what a process does on its way out is not start-up).
    if (Set("CC_EXIT_AT_FIRST_PRESENT")) std::_Exit(run->Tick() ? 0 : kExitFailure);
    // A window in the browser: the page's animation frames drive the run from now on.
    if (!options.headless && StartBrowserLoop(run)) return 0;
    run->RunToEnd();
    return run->Finish();
}

int Main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that goes away (`| head -1`) must not end the run on the spot: the settings and the
    // state file are still saved, and a failed write to the closed output only fails that write.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    AppOptions options;
    PrepareBrowser();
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
