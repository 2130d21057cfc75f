#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include <vector>

#include "app/bot_driver.h"
#include "app/options.h"
#include "app/state_writer.h"
#include "engine/platform/platform.h"

namespace game::app {

// The game's entry point: parses the command line and runs the game.
int Main(int argc, char** argv);

// What a run needs from the machine, replaceable so tests can run the whole app on a fake platform.
struct Environment {
    std::function<std::unique_ptr<engine::Platform>(const engine::PlatformOptions&, engine::Log&,
                                                    std::string&)>
        createPlatform;
    std::function<std::filesystem::path()> userDataDir;
    // Where things that may be lost are kept between runs (the first frame's pictures); none when
    // unset or empty.
    std::function<std::filesystem::path()> cacheDir;
    // Asked before a window is opened, so a machine with no display gets one clear line.
    std::function<bool()> displayAvailable;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    // Computer players for --bots; none means the game's own.
    BotDriverFactory botDriver = nullptr;
    // Fields a tool adds to --state, after the game's own.
    std::vector<StateWriter> stateWriters;
};
Environment DefaultEnvironment();

// Runs the game with validated options; returns the process exit code.
int Run(const AppOptions& options, const Environment& env);

// Whether a window can be opened here, judged from the environment the way SDL would look for a
// display on Linux; elsewhere always true.
bool DisplayAvailable();

}  // namespace game::app
