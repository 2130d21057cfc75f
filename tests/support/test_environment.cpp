// Every test process runs headless and silent, with a data directory of its own, so that no test can
// touch a real user's settings.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "web/web_loop.h"

namespace {

struct TestEnvironment {
    TestEnvironment() {
        // As the game's own start does: the web build's C library needs setting up first.
        game::app::PrepareWeb();
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string tmpl = (std::filesystem::temp_directory_path() / "cchome-XXXXXX").string();
        if (char* made = mkdtemp(tmpl.data())) {
            home = made;
            setenv("XDG_DATA_HOME", made, 1);
            setenv("XDG_CACHE_HOME", made, 1);
            setenv("HOME", made, 1);
        }
    }
    ~TestEnvironment() {
        std::error_code ec;
        if (!home.empty()) std::filesystem::remove_all(home, ec);
    }
    std::string home;
};

const TestEnvironment environment;

}  // namespace
