/*
 * Takes a run from its options to an exit code. Start checks outside input, then builds the
 * catalog, preferences, platform, engine and session in that order, as the later ones use the
 * earlier. The caller then uses RunToEnd or repeated Tick calls, and last Finish, which reports
 * problems, flushes the settings and writes the state file. The engine and session are given plain
 * pointers to objects GameRun owns, so those must stay alive while either is in use.
 */
#include "app/game_run.h"

#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "app/ad_setup.h"
#include "app/bots.h"
#include "app/browser_loop.h"
#include "app/game_state.h"
#include "app/players.h"
#include "app/state_writer.h"
#include "assets/assets.h"
#include "assets/icon.h"
#include "engine/io/atomic_file.h"
#include "scenes/scenes.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/seats.h"

namespace game::app {
namespace {

constexpr const char* kPrefsFile = "prefs.json";
// Extra pad mappings a player may drop beside the preferences.
constexpr const char* kPadMappingsFile = "pad-mappings.txt";
// Exit codes: bad command line or input files, and a run that could not start or finish cleanly.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

}  // namespace

GameRun::GameRun(const AppOptions& options, const Environment& env) : options_(options), env_(env) {}

// Returns kExitUsage for bad options or files, kExitFailure when the display, platform or first
// scene fails, and std::nullopt when ready. RunToEnd, Tick and Finish dereference session_, which
// is made at the very end, so they need that last result.
std::optional<int> GameRun::Start() {
    const AppOptions& options = options_;
    std::ostream& err = *env_.err;

    // First, so that the plain command on a machine with no display says just that.
    if (!options.headless && !env_.displayAvailable()) {
        err << "cornerclash: no display available; run with --headless to play without a window\n";
        return kExitFailure;
    }

    // Everything read from outside is checked before anything is opened or written.
    if (options.inputFile) {
        std::vector<ScriptEvent> events;
        std::string error;
        if (!LoadInputScript(*options.inputFile, events, error)) {
            err << "cornerclash: --input: " << error << "\n";
            return kExitUsage;
        }
        scripted_.emplace(std::move(events));
    }
    if (options.prefsDir) {
        std::error_code ec;
        // A directory that does not exist yet passes. status follows links while is_symlink looks
        // at the link itself, so a link whose target is gone does not "exist" here and is caught
        // by the second test.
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

    const std::filesystem::path prefsDir = options.prefsDir ? *options.prefsDir : env_.userDataDir();

    // Output files are written at frame N or at exit: a directory that is missing or cannot be written
    // is better found now than after a long run.
    std::vector<std::pair<const char*, std::filesystem::path>> outputs;
    if (options.stateFile) outputs.emplace_back("--state", *options.stateFile);
    for (const auto& shot : options.screenshots) outputs.emplace_back("--screenshot", shot.file);
    // The settings file is ruled out first, so that neither a state nor a screenshot can be
    // written over it. An empty prefsDir skips that test, as the run then opens no settings file.
    for (const auto& [option, file] : outputs) {
        if (!prefsDir.empty() && engine::IsSettingsFileOrCopy(prefsDir / kPrefsFile, file)) {
            err << "cornerclash: " << option << ": " << engine::Shortened(file.string())
                << " is the settings file or one of its kept copies; choose another name\n";
            return kExitUsage;
        }
        if (std::string problem = engine::io::WriteProblem(file); !problem.empty()) {
            err << "cornerclash: " << option << ": " << engine::Shortened(file.string()) << " " << problem
                << "\n";
            return kExitUsage;
        }
    }

    log_.SetLevel(options.logLevel);
    prefs_ = std::make_unique<engine::PrefsStore>(log_);
    engine::PrefsStore& prefs = *prefs_;
    prefs.SetKeyTypes(keys::TypeOf);
    MarkStartUp("cc-start");
    assets::RegisterAll(catalog_.sprites, catalog_.sounds);
    MarkStartUp("cc-art-sound");
    const FrontEndSetup page = PageFrontEnd();
    RegisterScenes(catalog_, MatchSetup{options.adGameId, page.phone}, page);
    if (options.testScenes) RegisterTestScenes(catalog_);
    stateWriters_ = GameStateWriters();
    stateWriters_.insert(stateWriters_.end(), env_.stateWriters.begin(), env_.stateWriters.end());
    // Checked once the test scenes have had their chance to register, and before prefs.Open, so a
    // misspelt name ends the run with the settings still unopened.
    if (!catalog_.HasScene(options.scene)) {
        const bool testScene = options.scene == kPlaygroundScene || options.scene == kGalleryScene;
        err << "cornerclash: --scene: there is no scene named \"" << engine::Shortened(options.scene) << "\""
            << (testScene ? " (test scenes are offered with --test-scenes)" : "") << "\n";
        return kExitUsage;
    }

    if (prefsDir.empty())
        log_.Warning(
            "prefs: no per-user data directory (XDG_DATA_HOME and HOME are unset, empty or relative, or HOME "
            "is "
            "not a folder); "
            "settings are kept for this run only");
    else
        prefs.Open(prefsDir / kPrefsFile);
    // Applied after Open, so a --set value replaces the one read from the file. A value of the
    // wrong type is warned about and passed over, and the run goes on.
    for (const auto& a : options.prefs) {
        if (std::string problem = PrefTypeProblem(a); !problem.empty()) {
            log_.Warning("--set " + problem);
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
    // Read after the --set values, so kFullscreenKey set to 1 there counts too. A headless run
    // ignores both sources.
    po.fullscreen = !options.headless && (options.fullscreen || prefs.GetInt(kFullscreenKey) == 1);
    if (!options.headless) assets::PaintIcon(po.icon, 64);
    if (!prefsDir.empty()) po.padMappings = prefsDir / kPadMappingsFile;
    if (env_.cacheDir)
        if (std::filesystem::path cache = env_.cacheDir(); !cache.empty())
            po.pictureCache = cache / "pictures";
    po.sounds = &catalog_.sounds;
    Adverts adverts = MakeAdService(options.ads);
    // Only the service moves into ads_; adverts.overlay is still read when the engine is built
    // below.
    ads_ = std::move(adverts.service);
    std::string error;
    MarkStartUp("cc-prefs");
    platform_ = env_.createPlatform(po, log_, error);
    if (!platform_) {
        // The platform's message says what failed; a window's failure points at the way out.
        err << "cornerclash: " << (error.empty() ? "the platform could not start" : error)
            << (options.headless ? "\n" : "; run with --headless to play without a window\n");
        return kExitFailure;
    }

    MarkStartUp("cc-platform");
    engine_ = std::make_unique<engine::Engine>(
        log_, prefs, catalog_,
        engine::EngineServices{&platform_->renderer(), platform_->audio(), ads_.get(), adverts.overlay,
                               platform_->keyLabels()});
    engine::Engine& engine = *engine_;
    engine.SetSeed(options.seed);
    // These start as the requested size, but the engine is told what the platform reports, which
    // can differ, for example in fullscreen.
    int w = options.width, h = options.height;
    platform_->DrawableSize(w, h);
    engine.SetScreenSize(w, h);

    if (!options.bots.empty()) {
        // env_.botDriver, when set, replaces Bots::Make. Slots count from 1, so slot 3 marks
        // kCommandLineComputer[2], and a number outside 1-4 marks nothing.
        const BotDriverFactory factory = env_.botDriver ? env_.botDriver : &Bots::Make;
        bots_ = factory(engine, BotSetup{options.bots, options.seed, options.soak});
        // So that the match-end panel can say that a computer played there.
        for (int slot : options.bots)
            if (slot >= 1 && slot <= 4)
                engine.session().Set(seats::kCommandLineComputer[slot - 1], Bots::kNormal);
    }

    // Loaded once the seed, screen size and bots are in place, so the first scene starts with
    // them.
    if (!engine.LoadSceneNow(options.scene)) return kExitFailure;
    MarkStartUp("cc-scene");
    if (options.soak) {
        soak_.emplace();
        // The callback captures this, so the GameRun must not move or be destroyed while the
        // engine can still end a frame.
        engine.onFrameEnd = [this] { soak_->AfterFrame(*engine_); };
    }

    // The session gets addresses, not ownership, of scripted_, bots_ and players_. Input and bots
    // are null when the run has no script or no bots, whereas Players is made for every run that
    // gets this far.
    SessionConfig config;
    config.frames = options.frames;
    config.dt = options.dt;
    config.screenshots = options.screenshots;
    config.input = scripted_ ? &*scripted_ : nullptr;
    config.bots = bots_.get();
    players_ = std::make_unique<Players>(options.bots, options.seed);
    config.players = players_.get();
    session_ = std::make_unique<Session>(engine, *platform_, std::move(config));
    return std::nullopt;
}

void GameRun::RunToEnd() {
    if (options_.headless)
        session_->RunHeadless();
    else
        session_->RunDesktop(scheduler_);
}

// One frame for a caller that owns the loop; scheduler_ is a member so that pacing carries over
// from call to call.
bool GameRun::Tick() {
    return session_->PacedFrame(scheduler_, false);
}

// A snapshot that leaves the soak unfinished, usable once Start has succeeded. The JSON text is
// returned even if the file cannot be written; that failure goes to err and does not affect the
// exit code.
std::string GameRun::WriteStateNow() {
    nlohmann::json state = BuildState(*engine_, stateWriters_);
    if (soak_) state["soak"] = soak_->ToJson();
    if (players_) {
        state["players"] = players_->Describe(*engine_);
        state["focus"] = players_->DescribeFocus(*engine_);
    }
    if (options_.stateFile) {
        std::string stateError;
        if (!WriteStateFile(*options_.stateFile, state, stateError))
            *env_.err << "cornerclash: --state: " << stateError << "\n";
    }
    return state.dump();
}

int GameRun::Finish() {
    // A repeated call does nothing and returns 0 whatever the first returned, so the first result
    // is the one to keep.
    if (finished_) return 0;
    finished_ = true;
    std::ostream& err = *env_.err;
    int code = 0;
    // A failed screenshot sets the code but stops nothing: the soak, settings and state file are
    // still dealt with.
    for (const auto& problem : session_->Problems()) {
        err << "cornerclash: --screenshot: " << problem << "\n";
        code = kExitFailure;
    }
    if (soak_) {
        soak_->Finish(*engine_);
        *env_.out << soak_->Summary() << "\n";
    }
    // The store warns by itself when it cannot write; the run's settings are not lost to the run.
    prefs_->Flush();
    // A reader gone early (`| head -1`) costs what it would have read, not the run's files.
    if (env_.out->fail())
        err << "cornerclash: warning: the standard output was closed before the run ended; what was "
               "printed after that is lost\n";
    // Comes after soak_->Finish, so the file holds the soak's final result. A failed write here
    // makes the code 1, while a closed standard output only warns.
    if (options_.stateFile) {
        std::string stateError;
        nlohmann::json state = BuildState(*engine_, stateWriters_);
        if (soak_) state["soak"] = soak_->ToJson();
        if (players_) {
            state["players"] = players_->Describe(*engine_);
            state["focus"] = players_->DescribeFocus(*engine_);
        }
        if (!WriteStateFile(*options_.stateFile, state, stateError)) {
            err << "cornerclash: --state: " << stateError << "\n";
            code = kExitFailure;
        }
    }
    return code;
}

}  // namespace game::app
