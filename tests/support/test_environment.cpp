// Every test process runs headless and silent, with a data directory of its own, so that no test can
// touch a real user's settings.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/system.h"
#include "web/web_loop.h"

namespace {

struct TestEnvironment {
    TestEnvironment() {
        // As the game's own start does: the web build's C library needs setting up first.
        game::app::PrepareWeb();
        testing_support::SetEnv("SDL_VIDEODRIVER", "dummy", false);
        testing_support::SetEnv("SDL_AUDIODRIVER", "dummy", false);
        const std::filesystem::path made = testing_support::MakeTempDir("cchome-");
        if (!made.empty()) {
            home = made;
            const std::string text = made.string();
            testing_support::SetEnv("XDG_DATA_HOME", text.c_str());
            testing_support::SetEnv("XDG_CACHE_HOME", text.c_str());
            testing_support::SetEnv("HOME", text.c_str());
        }
    }
    ~TestEnvironment() {
        std::error_code ec;
        if (!home.empty()) std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path home;
};

const TestEnvironment environment;

}  // namespace
