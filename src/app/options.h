#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad_setup.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace game::app {

inline constexpr double kDefaultDt = 1.0 / 60.0;
inline constexpr double kMaxDt = 0.25;
inline constexpr int kMinScreenSide = 64;
inline constexpr int kMaxScreenSide = 8192;
inline constexpr uint64_t kMaxFrames = 1'000'000'000;
// The game's identifier with the advertising service unless --ad-game-id says otherwise.
inline constexpr const char* kDefaultAdGameId = "4817263";

struct PrefAssignment {
    std::string key;
    engine::PrefsStore::Value value;
};

struct ScreenshotRequest {
    uint64_t frame = 0;
    std::filesystem::path file;
};

// Everything the command line says, validated.
struct AppOptions {
    std::string scene = "Menu";
    bool fullscreen = false;
    int width = 1280, height = 720;
    bool headless = false;
    std::optional<uint64_t> frames;
    double dt = kDefaultDt;
    std::optional<std::filesystem::path> prefsDir;
    std::vector<PrefAssignment> prefs;
    std::vector<int> bots;  // player slots 1-4
    bool soak = false;
    bool testScenes = false;  // the Playground and Gallery scenes are offered too      // bots play match
                              // after match; the run reports on itself
    std::optional<std::filesystem::path> inputFile;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<std::filesystem::path> stateFile;
    uint32_t seed = 1;
    engine::LogLevel logLevel = engine::LogLevel::Info;  // lines below it are not printed
    AdChoice ads = AdChoice::Platform;
    std::string adGameId;  // never logged
};

// Each returns false with `error` set to a message that names what is wrong; none echoes the
// advert game id.
bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error);
bool ParseDt(std::string_view text, double& dt, std::string& error);
bool ParseLogLevel(std::string_view text, engine::LogLevel& level, std::string& error);
bool ParseBotSlots(std::string_view text, std::vector<int>& slots, std::string& error);
// "test" or "off".
bool ParseAdChoice(std::string_view text, AdChoice& choice, std::string& error);
bool ParseAdGameId(std::string_view text, std::string& id, std::string& error);
bool ParseScreenshot(std::string_view text, ScreenshotRequest& out, std::string& error);
// KEY=VALUE: "1" stores an integer, "1.0" or "1e0" a float.
bool ParsePrefAssignment(std::string_view text, PrefAssignment& out, std::string& error);
// Empty when `a` may be stored; otherwise why not: the game reads that key as the other type (a
// wrong-typed value would read as 0, and a skin of 0 is an absent player), or the key has a range of
// its own (cc.seatN: 0 to 3) and the value lies outside it.
std::string PrefTypeProblem(const PrefAssignment& a);

// Parses argv. Returns an exit code when the program should stop here (help, version, or an error,
// already printed to `out` or `err`), nothing when it should run.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace game::app
